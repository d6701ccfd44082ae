/*
 * Splits a trimmed host category setting into its account number and its post-to letter, and
 * checks that the setting names an account.
 */
#include "account_settings.h"

#include "base/vb_text.h"

#include <limits>

std::int32_t AccountIDFromSetting(const QString& setting)
{
    const QString text = Vb::trim(setting);
    if (text.isEmpty())
        return 0;
    const qsizetype semicolon = Vb::inStr(text, u";");
    // Keeps the last size minus semicolon minus 2 characters, which passes over the post-to letter
    // and the character after it: in "Rent Income;B-4010" the ";" stands at 12 of 18, leaving
    // "4010".
    const double value = Vb::val(Vb::right(text, text.size() - semicolon - 2));
    // The host converts to a 32-bit integer; a number beyond that range names no account.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return 0;
    return std::int32_t(value);
}

QString PostToFromSetting(const QString& setting)
{
    const QString text = Vb::trim(setting);
    if (text.isEmpty())
        return {};
    return Vb::mid(text, Vb::inStr(text, u";") + 1, 1);
}

QString DefaultRemark(const QString& accountDefault)
{
    return Vb::trim(accountDefault);
}

bool isValidAccountCategory(const QString& setting)
{
    const QString text = Vb::trim(setting);
    return !text.isEmpty() && Vb::inStr(text, u";") > 0 && AccountIDFromSetting(text) != 0;
}
