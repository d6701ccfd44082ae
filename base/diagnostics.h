#pragma once

#include <QLoggingCategory>

/// What the program did, on demand and never in a file: one logging category per subsystem,
/// silent until `pwcrv-cli --verbose` or QT_LOGGING_RULES (such as "pwcrv.*=true") turns it on.
/// Events are info lines, failures warnings. No line ever holds a bank account or routing number,
/// a processor token or a whole e-mail address: say which line or payee, never its numbers.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)   // pwcrv.startup: start-up and the main menu
Q_DECLARE_LOGGING_CATEGORY(lcLedger)    // pwcrv.ledger: the answer posting
Q_DECLARE_LOGGING_CATEGORY(lcDownload)  // pwcrv.download: the rent posting and its deposit
Q_DECLARE_LOGGING_CATEGORY(lcPayments)  // pwcrv.payments: the payment batches and the screen's posting
Q_DECLARE_LOGGING_CATEGORY(lcEnrolment) // pwcrv.enrolment: the enrolment files and tokens

namespace Diagnostics {

/// Writes each enabled line to standard error as "<UTC ISO time> <category> <text>". Both programs
/// install it first thing; with every category off it prints nothing of the program's own.
void install();

/// Turns every category of the program on, as --verbose does.
void enableAll();

} // namespace Diagnostics
