#pragma once

#include "batch_settings.h"
#include "ledger/engine/recordset.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class Database;
class Dialogs;
class Platform;

/// How a press of "&CREATE Payment File Now" ended.
enum class BatchOutcome {
    Written,         ///< the batch file was written and the processor's application started
    NothingSelected, ///< no row was selected; nothing was written
    NothingToWrite,  ///< every selected row was left out; nothing was written
    WriteFailed,     ///< the file could not be written; an earlier batch of that name is as it was
    NoSiteId         ///< an ACH batch without the company's site ID; nothing was written
};

/// The payment batch file writer: one line per selected entered check, in ACH or card layout, for
/// the processor's batch application, which it then starts.
///
/// A batch never pays a check twice or pays a check that is no longer waiting: a bookmark selected
/// twice is written once; a check that matches more than one enrolled payee (namesakes, or an owner
/// and a vendor of one name) is left out, since the file cannot say which of them to pay; a check
/// that was removed or posted since the screen listed it is left out. What was left out is listed in
/// one message after writing.
class PaymentBatchWriter {
public:
    PaymentBatchWriter(Database& db, Dialogs& dialogs, Platform& platform, BatchSettings settings);

    /// rows: the screen's record set (none when its query failed); selected: the selected rows in selection
    /// order; payeesOfCheck: for each CkID of the screen's rows, the payees ("O12", "V3") of its rows.
    BatchOutcome write(Recordset* rows, const QList<Recordset::Bookmark>& selected,
                       const QHash<qint64, QStringList>& payeesOfCheck);

    /// Told how far the writing is: selected rows done of all.
    void setProgress(std::function<void(qint64 done, qint64 total)> progress)
    {
        m_progress = std::move(progress);
    }

    /// The file the batch goes to in the current mode.
    QString outputPath() const;

private:
    Database& m_db;
    Dialogs& m_dialogs;
    Platform& m_platform;
    BatchSettings m_settings;
    std::function<void(qint64 done, qint64 total)> m_progress;
};
