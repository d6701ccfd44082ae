#pragma once

#include <QString>

/// The two kinds of payee that are enrolled for ACH payments: owners and vendors. Their screens,
/// templates and token imports are twins that differ only in the names below.
enum class PayeeKind { Owner, Vendor };

/// What tells an owner apart from a vendor in the ledger file, the files and the texts.
struct PayeeTraits {
    QString letter;     ///< "O" or "V": the first letter of a payee key such as O12
    QString word;       ///< "Owner" or "Vendor"
    QString plural;     ///< "Owners" or "Vendors"
    QString table;      ///< the ledger table
    QString idField;    ///< the payee number
    QString flagField;  ///< "Y" when the payee is paid by ACH
    QString tokenField; ///< the processor's token for the payee's bank account

    static const PayeeTraits& of(PayeeKind kind);
    /// The participating payees, as the templates read them.
    QString participatingQuery() const;
};
