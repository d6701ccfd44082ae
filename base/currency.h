#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

/// Money as the host keeps it: a signed 64-bit count of ten-thousandths.
///
/// Amounts never live in a double inside the program; a double appears only at the storage
/// boundary (fromDouble, toDouble), where the host file may hold a REAL.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    /// The display and file formats the system uses.
    enum class Format {
        Dollars,    ///< "$##,##0.00": 1234.5 -> $1,234.50, -3 -> -$3.00
        Accounting, ///< "$###,###0.00;($###,###0.00)": negatives in parentheses
        Plain,      ///< "###.00": no separator, no leading zero below one (0.5 -> .50)
        Grid,       ///< the grid's named "Currency" format: $1,234.50 and ($1,234.50)
        General,    ///< general number: 850 -> 850, 812.5 -> 812.5, 0.5 -> 0.5
    };

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    /// A whole amount. Throws std::range_error, naming the value, when it lies outside the range.
    static Currency fromWhole(std::int64_t whole);

    /// Rounds a stored REAL to four decimals, half away from zero. Throws std::range_error when the
    /// value is not finite or lies outside the range of the type.
    static Currency fromDouble(double value);

    /// Exact parse of plain decimal text: blanks around, an optional sign, digits, an optional point
    /// and decimals (rounded half away from zero past the fourth). Nothing else is accepted.
    static std::optional<Currency> parse(QStringView text);

    /// The leading numeric value of a text by VB's Val rules, held exactly (no binary rounding).
    /// Throws std::range_error when the number does not fit.
    static Currency fromVal(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    constexpr bool isWhole() const { return m_units % Scale == 0; }

    /// abs, negation, sums and differences throw std::range_error, naming the values, when the result
    /// lies outside the range: money never wraps around.
    Currency abs() const;
    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    /// A percentage of this amount (8 % of 500.00 is 40.00), rounded half away from zero.
    Currency percent(Currency rate) const;

    constexpr auto operator<=>(const Currency&) const = default;

    QString toText(Format format) const;

private:
    constexpr explicit Currency(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};
