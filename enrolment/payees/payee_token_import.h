#pragma once

#include "payee_kind.h"

class Dialogs;
struct PayeeSettings;

/// Brings the tokens that the processor returns for the uploaded bank details into the ledger file:
/// each accepted answer line that names a payee stores its token in OACHID or VACHID. Each line
/// stands alone; lines that cannot be taken are listed with the reason. All tokens are stored in one
/// unit of work, and the answer file is then renamed with ".imported" appended, so it is not
/// offered again.
namespace PayeeTokenImport {

/// Where the answer lines carry what the import reads, counted from 1. The processor does not
/// publish this layout: the success flag and the result stand where the payment answers have them,
/// and the payee key and the token in the two places below. Should the processor put them
/// elsewhere, these numbers are the only thing to change.
namespace AnswerField {
constexpr int Success = 4;  ///< "Y" when the enrolment went through
constexpr int Result = 5;   ///< "ACCEPT" when the processor accepted it
constexpr int PayeeKey = 7; ///< the payee key of the upload line: "O12", "V7"
constexpr int Token = 8;    ///< the token for the payee's bank account
} // namespace AnswerField

enum class Outcome {
    Imported,   ///< the lines were read, the tokens stored and the file renamed
    FileMissing ///< there is no answer file; nothing changed
};

Outcome run(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs);

} // namespace PayeeTokenImport
