#pragma once

#include <QString>

class Database;
class Dialogs;

/// How a run of PostProcessedPayments ended.
enum class ResultPostingOutcome {
    Completed,  ///< every line read, the posted entered checks removed, the closing message shown
    Cancelled,  ///< the user answered Cancel: the run ended at once
    FileMissing ///< there was no answer file; nothing was posted
};

/// PostProcessedPayments: reads the processor's answer file and posts every accepted payment
/// (field 5 "ACCEPT" and field 4 "Y") through PostEnteredCheck, recording each posted payment key
/// in the journal beside the answer file in the check's own unit of work. An accepted line that
/// cannot be posted (a payment key without "B" after its first character, a check that is not
/// there, or a payment already posted, which the journal tells even after the entered check is
/// gone) is passed over; after the run, such lines are listed in one message, and the lines the
/// processor did not accept in another, so the user knows which payments to handle by hand. The
/// entered checks marked "X" are removed in one unit of work. cancelAllPosting is cleared when the
/// run starts. Throws FileError when the journal cannot be opened: nothing is posted without it.
ResultPostingOutcome PostProcessedPayments(Database& db, Dialogs& dialogs, bool& cancelAllPosting,
                                           const QString& answerFilePath);
