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
/// (field 5 "ACCEPT" and field 4 "Y") through PostEnteredCheck. An accepted line that cannot be
/// posted (a payment key without "B" after its first character, a check that is not there or was
/// already posted) is passed over, and all such lines are listed in one message after the run.
/// cancelAllPosting is cleared when the run starts.
ResultPostingOutcome PostProcessedPayments(Database& db, Dialogs& dialogs, bool& cancelAllPosting,
                                           const QString& answerFilePath);
