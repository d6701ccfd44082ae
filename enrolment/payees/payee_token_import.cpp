#include "payee_token_import.h"

#include "base/answer_file.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/file_error.h"
#include "ledger/engine/database.h"
#include "ledger/engine/unit_of_work.h"
#include "payee_directory.h"
#include "payee_refused_line.h"
#include "payee_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace PayeeTokenImport {

namespace {

/// A field without the blanks around it, nor the carriage return that ends the last field of a line
/// written with CR LF.
QString cleaned(QStringView text)
{
    return text.trimmed().toString();
}

struct TokenLine {
    int lineNumber;
    qint64 payee;
    QString token;
    QString key;
};

} // namespace

Outcome run(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs)
{
    const PayeeTraits& traits = PayeeTraits::of(kind);
    const QString path = settings.workPath(settings.files(kind).answerFile);
    if (!QFileInfo::exists(path)) {
        dialogs.message(QStringLiteral("Could not find the answer file: ") + QDir::toNativeSeparators(path),
                        QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return Outcome::FileMissing;
    }

    const AnswerFile answers = AnswerFile::read(path);
    const PayeeDirectory payees(settings.db, kind);
    QList<TokenLine> tokens;
    QList<PayeeRefusedLine> refused;
    for (const AnswerFile::Line& line : answers.lines()) {
        const auto field = [&line](int number) { return cleaned(line.field(number)); };
        const int lineNumber = line.number;
        const QString key = field(AnswerField::PayeeKey);
        if (field(AnswerField::Result) != u"ACCEPT" || field(AnswerField::Success) != u"Y") {
            refused.append({lineNumber, key, QStringLiteral("the processor did not accept it")});
            continue;
        }
        if (!payees.names(key)) {
            refused.append(
                {lineNumber, key, QStringLiteral("the payee key names no ") + traits.word.toLower()});
            continue;
        }
        const QString token = field(AnswerField::Token);
        if (token.isEmpty()) {
            refused.append({lineNumber, key, QStringLiteral("the line holds no token")});
            continue;
        }
        tokens.append({lineNumber, *PayeeDirectory::numberOfKey(kind, key), token, key});
    }

    // A payee named on two lines (O2 and O02 are one owner) has two tokens, and which one the
    // processor holds cannot be told from the file: both lines are refused.
    QHash<qint64, QList<int>> linesOfPayee;
    for (const TokenLine& line : tokens)
        linesOfPayee[line.payee].append(line.lineNumber);
    QList<TokenLine> storing;
    for (const TokenLine& line : tokens) {
        const QList<int>& lines = linesOfPayee.value(line.payee);
        if (lines.size() == 1) {
            storing.append(line);
            continue;
        }
        QStringList others;
        for (const int other : lines)
            if (other != line.lineNumber)
                others.append(QString::number(other));
        refused.append(
            {line.lineNumber, line.key,
             QStringLiteral("the payee is also named on line %1").arg(others.join(QStringLiteral(", ")))});
    }
    std::sort(refused.begin(), refused.end(), [](const PayeeRefusedLine& a, const PayeeRefusedLine& b) {
        return a.lineNumber < b.lineNumber;
    });

    if (!storing.isEmpty()) {
        // One statement, prepared once, by the payee's key: a search of the whole table per token
        // would grow with the square of the owners.
        const QString store = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                  .arg(traits.table, traits.tokenField, traits.idField);
        UnitOfWork work(settings.db);
        for (const TokenLine& line : storing)
            settings.db.execute(store, {FieldValue(line.token), FieldValue(std::int64_t(line.payee))});
        work.commit();
    }

    // Once tokens are stored the file is kept under a new name, so the import button turns to the
    // template again and the same answers are not offered twice. A file that stored nothing stays
    // where it is, to be corrected or answered again.
    QString closing;
    if (storing.isEmpty()) {
        closing = QStringLiteral("Nothing was stored, so the answer file was left as it is: ") +
                  QDir::toNativeSeparators(path);
    } else {
        const QString importedPath = path + QStringLiteral(".imported");
        closing =
            QStringLiteral("The answer file was renamed to ") + QDir::toNativeSeparators(importedPath) + u'.';
        if (QFileInfo::exists(importedPath))
            QFile::remove(importedPath);
        if (!QFile::rename(path, importedPath))
            closing = QStringLiteral("The answer file could not be renamed; rename or remove ") +
                      QDir::toNativeSeparators(path) + QStringLiteral(" before the next import.");
    }

    const QString stored = QStringLiteral("Token IDs stored for %1 %2.")
                               .arg(storing.size())
                               .arg((storing.size() == 1 ? traits.word : traits.plural).toLower());
    if (refused.isEmpty())
        dialogs.message(stored + u'\r' + closing, QStringLiteral("Paywick"), Dialogs::Icon::Information);
    else
        dialogs.listMessage(stored + QStringLiteral(" These lines were not imported:"),
                            PayeeRefusedLine::texts(refused), closing, QStringLiteral("Paywick"),
                            Dialogs::Icon::Information);
    qCInfo(lcEnrolment).noquote() << "tokens imported from" << path << "for" << storing.size() << "payees,"
                                  << refused.size() << "lines refused";
    return Outcome::Imported;
}

} // namespace PayeeTokenImport
