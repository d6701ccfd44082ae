#pragma once

#include <QString>

#include <cstdint>

/// The account category and account default settings of the three income kinds a rent payment
/// may post to, as the host preferences hold them.
struct IncomeAccounts {
    QString rentIncomeCategory;
    QString rentIncomeDefault;
    QString lateFeeCategory;
    QString lateFeeDefault;
    QString mgmtFeeCategory;
    QString mgmtFeeDefault;
};

/// The host keeps an income kind's ledger account as a category setting such as
/// "Rent Income;B-4010": after the first ";" the one-letter post-to kind, one more character, then
/// the account number. Its account default ("Rent Payment") is the standard remark of that kind.

/// AccountIDFromSetting: the account number of a category setting, 0 when the setting is empty.
std::int32_t AccountIDFromSetting(const QString& setting);

/// PostToFromSetting: the post-to kind letter of a category setting, empty when the setting is empty.
QString PostToFromSetting(const QString& setting);

/// DefaultRemark: the standard remark of an income kind, its account default setting trimmed.
QString DefaultRemark(const QString& accountDefault);

/// A category setting names an account: it holds a ";" and its account number is not 0. A setting
/// without one would post to account 0 under whatever letter happened to stand after its text.
bool isValidAccountCategory(const QString& setting);
