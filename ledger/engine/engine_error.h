#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the ledger engine. The number follows the host engine's numbering wherever the
/// program tells failures apart: 3024 (database file not found), 3265 (field not in the record
/// set), 3021 (no current record) and the few others listed below.
class EngineError : public std::runtime_error {
public:
    enum Number {
        Overflow = 6, ///< an amount beyond the range of a currency value
        NoCurrentRecord = 3021,
        DuplicateKey = 3022,
        FileNotFound = 3024,
        ReadOnly = 3027,
        InvalidOperation = 3251,
        NotUpdatable = 3164,
        RecordDeleted = 3167,
        InvalidBookmark = 3159,
        UpdateWithoutEdit = 3020,
        Locked = 3260,
        ItemNotFound = 3265,
        NotAnIndex = 3800,
        TableNotFound = 3078,
        SyntaxError = 3075,
        CriteriaSyntax = 3077,
        TypeMismatch = 3421,
        ObjectClosed = 3420,
        NotADatabase = 3343,
        CannotOpen = 3051,
        DiskError = 3043,
        Other = 3000,
    };

    EngineError(int number, const QString& description, const QString& operation = {},
                const QString& sql = {}, const QString& detail = {});

    int number() const { return m_number; }
    /// The text a message box shows for the failure.
    const QString& description() const { return m_description; }
    const QString& operation() const { return m_operation; }
    const QString& sql() const { return m_sql; }
    /// SQLite's own words for the failure, when it came from SQLite.
    const QString& detail() const { return m_detail; }

private:
    int m_number;
    QString m_description;
    QString m_operation;
    QString m_sql;
    QString m_detail;
};
