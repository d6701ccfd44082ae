#pragma once

#include "base/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

/// The kinds of field the ledger schema declares; the engine reads and writes each by its kind.
enum class FieldKind { Long, Currency, Date, Text, Double, Unknown };

/// One field's value as the program sees it. Null is kept apart from empty text; a Currency, Long,
/// Date or text value written to a field of its kind reads back unchanged.
class FieldValue {
public:
    enum class Type { Null, Long, Currency, Double, Date, DateTime, Text };

    FieldValue() = default;
    FieldValue(std::int64_t value) : m_value(value) {}
    FieldValue(int value) : m_value(std::int64_t(value)) {}
    FieldValue(Currency value) : m_value(value) {}
    FieldValue(double value) : m_value(value) {}
    FieldValue(const QDate& value) : m_value(value) {}
    /// Kept as its date and time of day alone (see zoneless()).
    FieldValue(const QDateTime& value) : m_value(zoneless(value.date(), value.time())) {}
    FieldValue(const QString& value) : m_value(value) {}
    FieldValue(const char* value) : m_value(QString::fromUtf8(value)) {}

    static FieldValue null() { return {}; }

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    /// The value as text, the way the host's language turns it into a string: Null gives empty
    /// text, a date m/d/yyyy, an amount its general number form.
    QString toText() const;
    /// A whole number as the host's Long takes it: a Long as it is stored, amounts rounded half to
    /// even, text by Val; Null gives 0. An amount, a REAL or a text beyond the Long's 32-bit range
    /// throws EngineError 6 (Overflow), as the host refuses it, never a wrapped number.
    std::int64_t toLong() const;
    /// A floating-point number, for a REAL field; Null gives 0.
    double toDouble() const;
    /// An amount: exact for Long and Currency, rounded for a REAL, text by Val; Null gives 0.
    Currency toCurrency() const;
    /// A date; text in m/d/yyyy or yyyy-mm-dd form is read; anything else gives an invalid date.
    QDate toDate() const;
    QDateTime toDateTime() const;

    bool operator==(const FieldValue& other) const = default;

    /// `value` without its fraction, as a whole number of the host's Long; beyond the Long's 32-bit
    /// range (or not a number) throws EngineError 6 (Overflow), naming the field `what` when given.
    static std::int64_t longFrom(double value, const QString& what = {});
    /// Throws EngineError 6 (Overflow) when `value` is beyond the Long's range, naming the field.
    static std::int64_t checkedLong(std::int64_t value, const QString& what = {});

    /// A date and time of day as the host keeps them: with no time zone. They are held as UTC, which
    /// no local rule moves: a time in a daylight-saving gap (2:30 on the night the clocks go forward)
    /// stays the time it was given, and no time-zone file is read to make it.
    static QDateTime zoneless(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }
    /// A zoneless date and time as ISO text without a zone ("2026-12-01T09:15:00").
    static QString isoText(const QDateTime& value);

    /// Text of a date the host way (m/d/yyyy), and the storage text of dates.
    static QString hostDateText(const QDate& date);
    static QDateTime parseDateText(const QString& text, bool* hasTime = nullptr);
    /// The same reading for values on their way out of the file: a date without a time of day is
    /// given as a date alone, with no date-time (and so no time zone) made for it. Invalid when the
    /// text is no date; withTime is set when the text carries a time.
    static QDate parseStoredDate(const QString& text, bool* hasTime, QDateTime* withTime);

private:
    std::variant<std::monostate, std::int64_t, Currency, double, QDate, QDateTime, QString> m_value;
};

// Its one member is a variant of values Qt moves by copying their bytes, so a list of them (the rows
// a record set keeps) grows by reallocating its block instead of moving every value.
Q_DECLARE_TYPEINFO(FieldValue, Q_RELOCATABLE_TYPE);
