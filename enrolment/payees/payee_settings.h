#pragma once

#include "payee_kind.h"

#include <QString>

class Database;

/// The exchange files of one kind of payee, as bare names in the working folder.
struct PayeeFiles {
    QString templateFile; ///< the spreadsheet template the user fills in with bank details
    QString uploadFile;   ///< the processor's upload file made from the filled-in template
    QString answerFile;   ///< the processor's answer with the tokens
};

/// What the enrolment of owners and vendors takes from the process-wide settings. The texts are
/// referred to, not copied, because the site ID can be reset while an enrolment screen is open.
struct PayeeSettings {
    Database& db;
    const QString& programFolder;
    const QString& workFolder;
    const QString& siteId;
    bool onVirtualServer;
    PayeeFiles owner;
    PayeeFiles vendor;

    const PayeeFiles& files(PayeeKind kind) const { return kind == PayeeKind::Owner ? owner : vendor; }
    /// A file of the working folder by its bare name.
    QString workPath(const QString& name) const;
};
