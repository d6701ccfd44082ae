#pragma once

/// The columns of the review list, numbered from 1 as the review array numbers them; array column k
/// is grid column k - 1. Columns 13 to 16 stay empty.
enum DownloadColumn {
    DownloadColumnOID = 1,
    DownloadColumnPID,
    DownloadColumnUID,
    DownloadColumnTID,
    DownloadColumnAddress,
    DownloadColumnTenantName,
    DownloadColumnAmount,
    DownloadColumnDate,
    DownloadColumnGatewayID,
    DownloadColumnDepositDate,
    DownloadColumnMethod,
    DownloadColumnTransType,
    DownloadColumnCount = 16
};
