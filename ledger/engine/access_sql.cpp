#include "access_sql.h"

#include "engine_error.h"

#include <QHash>
#include <QSet>

#include <optional>

#include <sqlite3.h>

namespace AccessSql {

namespace {

using Kind = Token::Kind;
using Tokens = QList<Token>;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isWord(const Token& t, QStringView word)
{
    return t.kind == Kind::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, QStringView symbol)
{
    return t.kind == Kind::Symbol && t.text == symbol;
}

/// The words of the host's query texts that SQLite reads the same way. Every other word is a name
/// or a function, or is refused: a translation that guessed would give a silent wrong answer.
const QSet<QString>& keywords()
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCTROW"), QStringLiteral("FROM"),
        QStringLiteral("WHERE"),  QStringLiteral("INNER"),       QStringLiteral("JOIN"),
        QStringLiteral("ON"),     QStringLiteral("AND"),         QStringLiteral("OR"),
        QStringLiteral("NOT"),    QStringLiteral("AS"),          QStringLiteral("ORDER"),
        QStringLiteral("BY"),     QStringLiteral("ASC"),         QStringLiteral("DESC"),
        QStringLiteral("UNION"),  QStringLiteral("ALL"),         QStringLiteral("IS"),
        QStringLiteral("NULL")};
    return words;
}

/// The host's functions that give the host's answer here: Left, Right, Mid and Val are registered
/// with the host's rules, SQLite's trims take blanks alone as the host's do, and Count counts alike.
const QSet<QString>& functions()
{
    static const QSet<QString> names = {
        QStringLiteral("TRIM"),  QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("MID"),   QStringLiteral("VAL"),   QStringLiteral("COUNT")};
    return names;
}

/// Words that mean something to the host's engine or to SQLite and are not carried over: as names
/// they would change the query's meaning without a word of warning.
bool isReservedWord(const QString& word)
{
    static const QSet<QString> hostWords = {
        QStringLiteral("TOP"),         QStringLiteral("PERCENT"),   QStringLiteral("MOD"),
        QStringLiteral("XOR"),         QStringLiteral("EQV"),       QStringLiteral("IMP"),
        QStringLiteral("TRUE"),        QStringLiteral("FALSE"),     QStringLiteral("YES"),
        QStringLiteral("PIVOT"),       QStringLiteral("TRANSFORM"), QStringLiteral("PARAMETERS"),
        QStringLiteral("OWNERACCESS"), QStringLiteral("DISALLOW")};
    const QByteArray utf8 = word.toUtf8();
    return hostWords.contains(word.toUpper()) ||
           sqlite3_keyword_check(utf8.constData(), int(utf8.size())) != 0;
}

[[noreturn]] void refuse(QStringView sql, const QString& what)
{
    throw EngineError(EngineError::SyntaxError,
                      QStringLiteral("Syntax error in query expression (%1 is not supported).").arg(what),
                      QStringLiteral("OpenRecordset"), sql.toString());
}

/// Reads every word as a keyword, a function or a name (a name becomes an identifier, written in
/// brackets), and refuses whatever the translation would not carry over faithfully: the host's
/// functions and operators beyond the ones its query texts use, its date literals (#...#), its
/// "!" qualifier, TOP, Like, and SQLite's own syntax.
Tokens readWords(Tokens t, QStringView sql)
{
    static const QSet<QString> symbols = {QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                          QStringLiteral("."),  QStringLiteral("*"),  QStringLiteral("="),
                                          QStringLiteral("<>"), QStringLiteral("<"),  QStringLiteral(">"),
                                          QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("+"),
                                          QStringLiteral("-"),  QStringLiteral("&")};
    for (qsizetype i = 0; i < t.size(); ++i) {
        Token& tok = t[i];
        const bool call = i + 1 < t.size() && isSymbol(t[i + 1], u"(");
        const bool qualified =
            (i > 0 && isSymbol(t[i - 1], u".")) || (i + 1 < t.size() && isSymbol(t[i + 1], u"."));
        switch (tok.kind) {
        case Kind::Symbol:
            if (!symbols.contains(tok.text))
                refuse(sql, QStringLiteral("the character %1").arg(tok.text));
            break;
        case Kind::Identifier:
            // SQLite would call a function named in brackets.
            if (call)
                refuse(sql, QStringLiteral("the function %1").arg(tok.text));
            break;
        case Kind::Word: {
            const QString upper = tok.text.toUpper();
            if (qualified) {
                if (call)
                    refuse(sql, QStringLiteral("the function %1").arg(tok.text));
                tok.kind = Kind::Identifier;
            } else if (keywords().contains(upper) || (call && functions().contains(upper))) {
                break;
            } else if (isReservedWord(tok.text)) {
                refuse(sql, QStringLiteral("the word %1").arg(tok.text));
            } else if (call) {
                refuse(sql, QStringLiteral("the function %1").arg(tok.text));
            } else {
                tok.kind = Kind::Identifier;
            }
            break;
        }
        default:
            break;
        }
    }
    // "&" joins two operands; one that starts an operand is the host's hexadecimal or octal number
    // (&H10, &O17), which SQLite would read as something else.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isSymbol(t[i], u"&"))
            continue;
        const bool ends = i > 0 && (t[i - 1].kind == Kind::Identifier || t[i - 1].kind == Kind::String ||
                                    t[i - 1].kind == Kind::Number || isSymbol(t[i - 1], u")"));
        const bool starts = i + 1 < t.size() && t[i + 1].kind != Kind::Symbol && !isWord(t[i + 1], u"AND") &&
                            !isWord(t[i + 1], u"OR");
        const bool opens = i + 1 < t.size() && (isSymbol(t[i + 1], u"(") || isSymbol(t[i + 1], u"-"));
        if (!ends || !(starts || opens))
            refuse(sql, QStringLiteral("the character &"));
    }
    return t;
}

QString quoted(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString render(const Tokens& tokens)
{
    QString out;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Kind::String:
            out += quoted(t.text, u'\'');
            break;
        case Kind::Identifier:
            // Never in double quotes: SQLite reads a double-quoted name that matches no column as
            // a text, so a misspelt name would quietly compare against its own spelling.
            out += t.text.contains(u']') ? quoted(t.text, u'`') : u'[' + t.text + u']';
            break;
        case Kind::Space:
            out += u' ';
            break;
        default:
            out += t.text;
        }
    }
    return out;
}

/// Tokens without the blanks, which the structural passes below do not need.
Tokens withoutSpace(const Tokens& tokens)
{
    Tokens out;
    for (const Token& t : tokens)
        if (t.kind != Kind::Space)
            out.append(t);
    return out;
}

/// Renders tokens with one blank between words, and none around punctuation that needs none.
QString renderSpaced(const Tokens& tokens)
{
    Tokens spaced;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i > 0) {
            const Token& prev = tokens[i - 1];
            const bool tight = isSymbol(t, u".") || isSymbol(prev, u".") || isSymbol(t, u",") ||
                               isSymbol(t, u")") || isSymbol(prev, u"(") ||
                               (isSymbol(t, u"(") && prev.kind == Kind::Word && !isWord(prev, u"ON") &&
                                !isWord(prev, u"JOIN") && !isWord(prev, u"FROM") && !isWord(prev, u"AND") &&
                                !isWord(prev, u"OR") && !isWord(prev, u"WHERE") && !isWord(prev, u"NOT") &&
                                !isWord(prev, u"IN") && !isWord(prev, u"SELECT"));
            if (!tight)
                spaced.append({Kind::Space, QStringLiteral(" ")});
        }
        spaced.append(t);
    }
    return render(spaced);
}

const QSet<QString>& clauseWords()
{
    static const QSet<QString> words = {QStringLiteral("WHERE"), QStringLiteral("GROUP"),
                                        QStringLiteral("ORDER"), QStringLiteral("HAVING"),
                                        QStringLiteral("UNION"), QStringLiteral("LIMIT")};
    return words;
}

/// Parses a FROM clause made of inner joins only, nested in parentheses or not.
class JoinParser {
public:
    explicit JoinParser(Tokens tokens) : m_t(std::move(tokens)) {}

    bool parse()
    {
        if (!parseJoin())
            return false;
        return m_i == m_t.size();
    }

    QList<TableRef> tables;
    QList<Tokens> conditions;

private:
    bool atEnd() const { return m_i >= m_t.size(); }

    bool parseJoin()
    {
        if (!parsePrimary())
            return false;
        while (!atEnd() && !isSymbol(m_t[m_i], u")")) {
            if (isWord(m_t[m_i], u"INNER"))
                ++m_i;
            if (atEnd() || !isWord(m_t[m_i], u"JOIN"))
                return false;
            ++m_i;
            if (!parsePrimary())
                return false;
            if (atEnd() || !isWord(m_t[m_i], u"ON"))
                return false;
            ++m_i;
            Tokens condition;
            int depth = 0;
            while (!atEnd()) {
                const Token& t = m_t[m_i];
                if (depth == 0 && (isSymbol(t, u")") || isWord(t, u"INNER") || isWord(t, u"JOIN") ||
                                   isWord(t, u"LEFT") || isWord(t, u"RIGHT") || isWord(t, u"CROSS")))
                    break;
                if (isSymbol(t, u"("))
                    ++depth;
                else if (isSymbol(t, u")"))
                    --depth;
                condition.append(t);
                ++m_i;
            }
            if (condition.isEmpty())
                return false;
            conditions.append(condition);
        }
        return true;
    }

    bool parsePrimary()
    {
        if (atEnd())
            return false;
        if (isSymbol(m_t[m_i], u"(")) {
            ++m_i;
            if (!parseJoin() || atEnd() || !isSymbol(m_t[m_i], u")"))
                return false;
            ++m_i;
            return true;
        }
        const Token& name = m_t[m_i];
        if (name.kind != Kind::Identifier)
            return false;
        TableRef ref{name.text, {}};
        ++m_i;
        if (!atEnd() && isWord(m_t[m_i], u"AS"))
            ++m_i;
        if (!atEnd() && m_t[m_i].kind == Kind::Identifier) {
            ref.alias = m_t[m_i].text;
            ++m_i;
        }
        tables.append(ref);
        return true;
    }

    Tokens m_t;
    qsizetype m_i = 0;
};

struct Arm {
    Tokens tokens; ///< without blanks
    QList<TableRef> tables;
    /// The ON conditions of the joins, in the order they were written.
    QList<Tokens> conditions;
    bool flattened = false;
};

/// The first token from `start` on, outside any parentheses, that `matches`; -1 when none does.
template <typename Match> qsizetype findOutsideParentheses(const Tokens& t, qsizetype start, Match matches)
{
    int depth = 0;
    for (qsizetype i = start; i < t.size(); ++i) {
        if (isSymbol(t[i], u"("))
            ++depth;
        else if (isSymbol(t[i], u")"))
            --depth;
        else if (depth == 0 && matches(t[i]))
            return i;
    }
    return -1;
}

qsizetype findFrom(const Tokens& t)
{
    return findOutsideParentheses(t, 0, [](const Token& token) { return isWord(token, u"FROM"); });
}

/// Lays a FROM clause of nested inner joins flat: SQLite hides the rowid of a table inside a
/// parenthesised join, and inner joins do not depend on their nesting.
void flattenFrom(Arm& arm)
{
    Tokens& t = arm.tokens;
    const qsizetype from = findFrom(t);
    if (from < 0)
        return;
    qsizetype end = findOutsideParentheses(t, from + 1, [](const Token& token) {
        return token.kind == Kind::Word && clauseWords().contains(token.text.toUpper());
    });
    if (end < 0)
        end = t.size();
    JoinParser parser(t.mid(from + 1, end - from - 1));
    if (!parser.parse())
        return;
    Tokens flat;
    for (qsizetype k = 0; k < parser.tables.size(); ++k) {
        if (k > 0) {
            flat.append({Kind::Word, QStringLiteral("INNER")});
            flat.append({Kind::Word, QStringLiteral("JOIN")});
        }
        const TableRef& ref = parser.tables[k];
        flat.append({Kind::Identifier, ref.name});
        if (!ref.alias.isEmpty())
            flat.append({Kind::Identifier, ref.alias});
    }
    for (qsizetype k = 0; k < parser.conditions.size(); ++k) {
        flat.append(k == 0 ? Token{Kind::Word, QStringLiteral("ON")}
                           : Token{Kind::Word, QStringLiteral("AND")});
        flat.append({Kind::Symbol, QStringLiteral("(")});
        flat.append(parser.conditions[k]);
        flat.append({Kind::Symbol, QStringLiteral(")")});
    }
    t = t.mid(0, from + 1) + flat + t.mid(end);
    arm.tables = parser.tables;
    arm.conditions = parser.conditions;
    arm.flattened = true;
}

bool tiesRowsToTables(const Tokens& t)
{
    static const QSet<QString> aggregates = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"),   QStringLiteral("AVG"), QStringLiteral("MIN"),
        QStringLiteral("MAX"),   QStringLiteral("FIRST"), QStringLiteral("LAST")};
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (isWord(t[i], u"DISTINCT") || isWord(t[i], u"GROUP"))
            return false;
        if (t[i].kind == Kind::Word && aggregates.contains(t[i].text.toUpper()) && i + 1 < t.size() &&
            isSymbol(t[i + 1], u"("))
            return false;
    }
    return true;
}

/// The ORDER BY of a UNION may only name result columns: "CheckEntered.CkDate" becomes "CkDate".
void unqualifyFinalOrderBy(Tokens& t)
{
    // The last ORDER outside parentheses is the one that sorts the whole union.
    const auto isOrder = [](const Token& token) { return isWord(token, u"ORDER"); };
    qsizetype order = -1;
    for (qsizetype at = findOutsideParentheses(t, 0, isOrder); at >= 0;
         at = findOutsideParentheses(t, at + 1, isOrder))
        order = at;
    if (order < 0)
        return;
    for (qsizetype i = order; i + 2 < t.size();) {
        if ((t[i].kind == Kind::Word || t[i].kind == Kind::Identifier) && isSymbol(t[i + 1], u".") &&
            (t[i + 2].kind == Kind::Word || t[i + 2].kind == Kind::Identifier)) {
            t.remove(i, 2);
        } else {
            ++i;
        }
    }
}

/// The matching parenthesis of the one at `at`, searching forward or backward; -1 when none.
qsizetype matching(const Tokens& t, qsizetype at, int step)
{
    int depth = 0;
    for (qsizetype i = at; i >= 0 && i < t.size(); i += step) {
        if (isSymbol(t[i], u"("))
            depth += step;
        else if (isSymbol(t[i], u")"))
            depth -= step;
        if (depth == 0)
            return i;
    }
    return -1;
}

/// A name or the name of a function: once the words are read, a word is a keyword, a function or
/// one the translation writes itself.
bool isNameToken(const Token& t)
{
    if (t.kind == Kind::Identifier)
        return true;
    return t.kind == Kind::Word && !keywords().contains(t.text.toUpper()) && !isWord(t, u"COLLATE");
}

/// The operand right before the operator at `op`, as the half-open range [begin, op): a literal, a
/// (qualified) name, a function call or a parenthesised expression. Empty when there is none.
std::pair<qsizetype, qsizetype> operandBefore(const Tokens& t, qsizetype op)
{
    const qsizetype j = op - 1;
    if (j < 0)
        return {op, op};
    if (isSymbol(t[j], u")")) {
        const qsizetype open = matching(t, j, -1);
        if (open < 0)
            return {op, op};
        return {open > 0 && t[open - 1].kind == Kind::Word && isNameToken(t[open - 1]) ? open - 1 : open, op};
    }
    if (t[j].kind == Kind::String || t[j].kind == Kind::Number)
        return {j, op};
    if (!isNameToken(t[j]))
        return {op, op};
    qsizetype begin = j;
    while (begin >= 2 && isSymbol(t[begin - 1], u".") && isNameToken(t[begin - 2]))
        begin -= 2;
    return {begin, op};
}

/// The operand right after the operator at `op`, as [op + 1, end).
std::pair<qsizetype, qsizetype> operandAfter(const Tokens& t, qsizetype op)
{
    const qsizetype j = op + 1;
    if (j >= t.size())
        return {j, j};
    if (isSymbol(t[j], u"(")) {
        const qsizetype close = matching(t, j, 1);
        return close < 0 ? std::pair{j, j} : std::pair{j, close + 1};
    }
    if (t[j].kind == Kind::String || t[j].kind == Kind::Number)
        return {j, j + 1};
    if (!isNameToken(t[j]))
        return {j, j};
    if (j + 1 < t.size() && isSymbol(t[j + 1], u"(")) {
        const qsizetype close = matching(t, j + 1, 1);
        return close < 0 ? std::pair{j, j} : std::pair{j, close + 1};
    }
    qsizetype end = j + 1;
    while (end + 1 < t.size() && isSymbol(t[end], u".") && isNameToken(t[end + 1]))
        end += 2;
    return {j, end};
}

/// What an operand is known to hold.
enum class Holds { Unknown, Text, Other };

/// The tables a query names after FROM and JOIN, by alias and by name.
class QueryTables {
public:
    QueryTables(const Tokens& t, const ColumnKinds& kinds) : m_kinds(kinds)
    {
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (!isWord(t[i], u"FROM") && !isWord(t[i], u"JOIN"))
                continue;
            qsizetype n = i + 1;
            while (n < t.size() && isSymbol(t[n], u"("))
                ++n;
            if (n >= t.size() || !isNameToken(t[n]))
                continue;
            const QString table = t[n].text;
            m_tables.append(table);
            m_byName.insert(table.toLower(), table);
            qsizetype a = n + 1;
            if (a < t.size() && isWord(t[a], u"AS"))
                ++a;
            if (a < t.size() && isNameToken(t[a]))
                m_byName.insert(t[a].text.toLower(), table);
        }
    }

    FieldKind kind(const QString& qualifier, const QString& column) const
    {
        if (!m_kinds)
            return FieldKind::Unknown;
        if (!qualifier.isEmpty())
            return m_kinds(m_byName.value(qualifier.toLower(), qualifier), column);
        FieldKind found = FieldKind::Unknown;
        for (const QString& table : m_tables) {
            const FieldKind k = m_kinds(table, column);
            if (k == FieldKind::Unknown)
                continue;
            if (found != FieldKind::Unknown && found != k)
                return FieldKind::Unknown;
            found = k;
        }
        return found;
    }

private:
    ColumnKinds m_kinds;
    QStringList m_tables;
    QHash<QString, QString> m_byName;
};

bool isTextFunction(const Token& name)
{
    static const QSet<QString> functions = {QStringLiteral("TRIM"),    QStringLiteral("LTRIM"),
                                            QStringLiteral("RTRIM"),   QStringLiteral("LEFT"),
                                            QStringLiteral("RIGHT"),   QStringLiteral("MID"),
                                            QStringLiteral("VB_LEFT"), QStringLiteral("VB_RIGHT"),
                                            QStringLiteral("VB_MID"),  QStringLiteral("IFNULL")};
    return name.kind == Kind::Word && functions.contains(name.text.toUpper());
}

Holds holds(const Tokens& t, std::pair<qsizetype, qsizetype> range, const QueryTables& tables)
{
    const auto [begin, end] = range;
    if (begin >= end)
        return Holds::Unknown;
    const Token& first = t[begin];
    if (end - begin == 1 && first.kind == Kind::String)
        return Holds::Text;
    if (end - begin == 1 && first.kind == Kind::Number)
        return Holds::Other;
    if (isSymbol(first, u"("))
        return holds(t, {begin + 1, end - 1}, tables);
    if (begin + 1 < end && isSymbol(t[begin + 1], u"(")) {
        if (isTextFunction(first))
            return Holds::Text;
        return isWord(first, u"Val") ? Holds::Other : Holds::Unknown;
    }
    // A name, perhaps qualified: its declared kind tells.
    bool names = true;
    for (qsizetype i = begin; i < end; ++i)
        names = names && ((i - begin) % 2 == 0 ? isNameToken(t[i]) : isSymbol(t[i], u"."));
    if (!names)
        return Holds::Unknown;
    const QString column = t[end - 1].text;
    const QString qualifier = end - begin >= 3 ? t[end - 3].text : QString();
    switch (tables.kind(qualifier, column)) {
    case FieldKind::Text:
        return Holds::Text;
    case FieldKind::Unknown:
        return Holds::Unknown;
    default:
        return Holds::Other;
    }
}

bool isComparison(const Token& t)
{
    return t.kind == Kind::Symbol && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" ||
                                      t.text == u"<=" || t.text == u">=" || t.text == u"!=");
}

bool isValCall(const Tokens& t, std::pair<qsizetype, qsizetype> range)
{
    return range.second - range.first >= 3 && isWord(t[range.first], u"Val") &&
           isSymbol(t[range.first + 1], u"(");
}

/// "a & b": the host's engine takes a Null side as empty text, where SQLite's "||" gives Null.
Tokens joinTextTakingNullAsEmpty(Tokens t)
{
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (!isSymbol(t[i], u"&"))
            continue;
        const auto after = operandAfter(t, i);
        const auto before = operandBefore(t, i);
        if (after.first >= after.second || before.first >= before.second) {
            t[i] = {Kind::Symbol, QStringLiteral("||")};
            continue;
        }
        const Tokens open{{Kind::Word, QStringLiteral("ifnull")}, {Kind::Symbol, QStringLiteral("(")}};
        const Tokens close{{Kind::Symbol, QStringLiteral(",")},
                           {Kind::String, QString()},
                           {Kind::Symbol, QStringLiteral(")")}};
        // In a chain, the operand shared with the next "&" is already taken care of.
        const auto wrapped = [&](std::pair<qsizetype, qsizetype> range) {
            const Tokens operand = t.mid(range.first, range.second - range.first);
            return isWord(operand.front(), u"ifnull") ? operand : open + operand + close;
        };
        Tokens out = t.mid(0, before.first) + wrapped(before);
        out.append({Kind::Symbol, QStringLiteral("||")});
        out += wrapped(after) + t.mid(after.second);
        t = out;
    }
    return t;
}

/// Comparisons as the host's engine makes them: Val(...) against a quoted number compares numbers,
/// and a comparison that involves text ignores case.
Tokens compareAsTheHost(Tokens t, const QueryTables& tables)
{
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (!isComparison(t[i]))
            continue;
        auto before = operandBefore(t, i);
        auto after = operandAfter(t, i);
        if (before.first >= before.second || after.first >= after.second)
            continue;
        if (isValCall(t, before) && after.second - after.first == 1 && t[after.first].kind == Kind::String) {
            t.insert(after.second, {Kind::Symbol, QStringLiteral(")")});
            t.insert(after.first, {Kind::Symbol, QStringLiteral("(")});
            t.insert(after.first, {Kind::Word, QStringLiteral("Val")});
            continue;
        }
        if (isValCall(t, after) && before.second - before.first == 1 &&
            t[before.first].kind == Kind::String) {
            t.insert(before.second, {Kind::Symbol, QStringLiteral(")")});
            t.insert(before.first, {Kind::Symbol, QStringLiteral("(")});
            t.insert(before.first, {Kind::Word, QStringLiteral("Val")});
            continue;
        }
        const Holds left = holds(t, before, tables);
        const Holds right = holds(t, after, tables);
        if ((left == Holds::Text || right == Holds::Text) && left != Holds::Other && right != Holds::Other &&
            !(after.second < t.size() && isWord(t[after.second], u"COLLATE"))) {
            t.insert(after.second, {Kind::Word, QStringLiteral("vb_text")});
            t.insert(after.second, {Kind::Word, QStringLiteral("COLLATE")});
        }
    }
    return t;
}

/// The host's engine sorts text without regard to case: a sort key of a UNION that holds text sorts
/// with the collation vb_text, numbers and dates as they are. (A single SELECT's ORDER BY is left
/// to SQLite's order of code points, which the screens that list base rows show today.)
Tokens sortAsTheHost(Tokens t, const QueryTables& tables)
{
    const auto isOrder = [](const Token& token) { return isWord(token, u"ORDER"); };
    for (qsizetype order = findOutsideParentheses(t, 0, isOrder); order >= 0;
         order = findOutsideParentheses(t, order + 1, isOrder)) {
        if (order + 1 >= t.size() || !isWord(t[order + 1], u"BY"))
            continue;
        qsizetype begin = order + 2;
        while (begin < t.size()) {
            qsizetype end = begin;
            int depth = 0;
            for (; end < t.size(); ++end) {
                if (isSymbol(t[end], u"("))
                    ++depth;
                else if (isSymbol(t[end], u")"))
                    --depth;
                if (depth < 0 || (depth == 0 && (isSymbol(t[end], u",") || isWord(t[end], u"ASC") ||
                                                 isWord(t[end], u"DESC") || isWord(t[end], u"COLLATE") ||
                                                 (t[end].kind == Kind::Word &&
                                                  clauseWords().contains(t[end].text.toUpper())))))
                    break;
            }
            const bool collated = end < t.size() && isWord(t[end], u"COLLATE");
            if (!collated && holds(t, {begin, end}, tables) == Holds::Text) {
                t.insert(end, {Kind::Word, QStringLiteral("vb_text")});
                t.insert(end, {Kind::Word, QStringLiteral("COLLATE")});
                end += 2;
            }
            while (end < t.size() && !isSymbol(t[end], u",") && !isSymbol(t[end], u")") &&
                   !(t[end].kind == Kind::Word && clauseWords().contains(t[end].text.toUpper())))
                ++end;
            if (end >= t.size() || !isSymbol(t[end], u","))
                break;
            begin = end + 1;
        }
    }
    return t;
}

/// `t` without the parentheses that enclose the whole of it.
Tokens unwrapped(Tokens t)
{
    while (t.size() >= 2 && isSymbol(t.front(), u"(") && matching(t, 0, 1) == t.size() - 1)
        t = t.mid(1, t.size() - 2);
    return t;
}

/// `whole`, unwrapped, cut at every `word` outside parentheses, each piece unwrapped.
QList<Tokens> splitOutsideParentheses(const Tokens& whole, QStringView word)
{
    const Tokens t = unwrapped(whole);
    const auto isCut = [word](const Token& token) { return isWord(token, word); };
    QList<Tokens> pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = findOutsideParentheses(t, start, isCut);
        const qsizetype end = at < 0 ? t.size() : at;
        pieces.append(unwrapped(t.mid(start, end - start)));
        if (at < 0)
            return pieces;
        start = at + 1;
    }
}

/// Which of a join's tables an expression reads, one bit per table; -1 when a name cannot be
/// placed (a qualifier that names neither table, a bare column that both or neither table has, a
/// column whose table is not known) or the expression holds a query of its own.
int tablesRead(const Tokens& t, const QList<TableRef>& tables, const ColumnKinds& kinds)
{
    int read = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (isWord(t[i], u"SELECT"))
            return -1;
        if (t[i].kind != Kind::Identifier)
            continue;
        int table = -1;
        if (i + 2 < t.size() && isSymbol(t[i + 1], u".")) {
            for (qsizetype k = 0; k < tables.size(); ++k)
                if (tables[k].reference().compare(t[i].text, Qt::CaseInsensitive) == 0)
                    table = int(k);
            i += 2;
        } else {
            if (!kinds)
                return -1;
            for (qsizetype k = 0; k < tables.size(); ++k) {
                if (kinds(tables[k].name, t[i].text) == FieldKind::Unknown)
                    continue;
                if (table >= 0)
                    return -1;
                table = int(k);
            }
        }
        if (table < 0)
            return -1;
        read |= 1 << table;
    }
    return read;
}

bool isBareColumn(const Tokens& t)
{
    return (t.size() == 1 && t[0].kind == Kind::Identifier) ||
           (t.size() == 3 && t[0].kind == Kind::Identifier && isSymbol(t[1], u".") &&
            t[2].kind == Kind::Identifier);
}

/// One term of a join condition read as an equality between an expression over each of the two
/// tables, with the term's other factors each reading one table alone.
struct EqualityTerm {
    Tokens sides[2];
    QList<Tokens> filters[2];
    bool textComparison = false; ///< compared as the host compares text (collation vb_text)
};

std::optional<EqualityTerm> equalityTerm(const Tokens& term, const QList<TableRef>& tables,
                                         const ColumnKinds& kinds)
{
    EqualityTerm out;
    bool equality = false;
    for (Tokens factor : splitOutsideParentheses(term, u"AND")) {
        const int reads = tablesRead(factor, tables, kinds);
        if (reads == 1 || reads == 2) {
            out.filters[reads - 1].append(factor);
            continue;
        }
        if (reads != 3 || equality)
            return std::nullopt;
        const qsizetype n = factor.size();
        if (n >= 2 && isWord(factor[n - 2], u"COLLATE") && isWord(factor[n - 1], u"vb_text")) {
            out.textComparison = true;
            factor.resize(n - 2);
        }
        // One "=" outside parentheses, and nothing there but operands and operators: a NOT, IS or
        // COLLATE would bind otherwise than the rewritten join.
        qsizetype at = -1;
        int depth = 0;
        for (qsizetype i = 0; i < factor.size(); ++i) {
            const Token& tok = factor[i];
            if (isSymbol(tok, u"(")) {
                ++depth;
            } else if (isSymbol(tok, u")")) {
                --depth;
            } else if (depth == 0 && isComparison(tok)) {
                if (at >= 0 || tok.text != u"=")
                    return std::nullopt;
                at = i;
            } else if (depth == 0 && tok.kind == Kind::Word &&
                       !(i + 1 < factor.size() && isSymbol(factor[i + 1], u"("))) {
                return std::nullopt;
            }
        }
        if (at < 0)
            return std::nullopt;
        const Tokens left = factor.mid(0, at);
        const Tokens right = factor.mid(at + 1);
        const int leftReads = tablesRead(left, tables, kinds);
        const int rightReads = tablesRead(right, tables, kinds);
        if (!((leftReads == 1 && rightReads == 2) || (leftReads == 2 && rightReads == 1)))
            return std::nullopt;
        out.sides[leftReads - 1] = left;
        out.sides[rightReads - 1] = right;
        equality = true;
    }
    if (!equality)
        return std::nullopt;
    return out;
}

void appendTable(Tokens& t, const TableRef& table)
{
    t.append({Kind::Identifier, table.name});
    if (!table.alias.isEmpty())
        t.append({Kind::Identifier, table.alias});
}

void appendRowid(Tokens& t, const QString& reference)
{
    t.append({Kind::Identifier, reference});
    t.append({Kind::Symbol, QStringLiteral(".")});
    t.append({Kind::Word, QStringLiteral("rowid")});
}

/// An inner join of two tables on equalities of computed values (trimmed or joined names) gives
/// SQLite nothing to look up: it compares every row of one table with every row of the other.
/// When the ON is a disjunction of terms, each an equality between one and the same expression over
/// one table (the probe) and an expression over the other (the keyed table), with filters on the
/// keyed table alone, the keyed table's values are computed once into a set of keys, each with its
/// row, and the probe's rows look their value up there (SQLite indexes the set on the fly):
///
///   FROM P CROSS JOIN (SELECT K.rowid AS __key_row, (k1) AS __key FROM K WHERE f1
///                      UNION SELECT K.rowid, (k2) FROM K WHERE f2) __keys
///        ON (p) = __keys.__key CROSS JOIN K ON K.rowid = __keys.__key_row
///
/// The rows are those of the join: a Null value matches nothing; the set keeps each row's key once
/// (UNION, or DISTINCT for one term), compared as the join compared it, so a row pair that meets
/// two terms comes once, as with OR. The probe leads, so rows come in its order as before.
/// A join on plain columns is left to SQLite's indexes; any other form is left as written.
void keyJoinOnComputedEquality(Arm& arm, const ColumnKinds& kinds)
{
    if (!arm.flattened || arm.tables.size() != 2 || arm.conditions.size() != 1)
        return;
    Tokens& t = arm.tokens;
    const qsizetype from = findFrom(t);
    // The set's columns must not reach a select list that takes every column.
    for (qsizetype i = 1; i < from; ++i)
        if (isSymbol(t[i], u"*") && (isWord(t[i - 1], u"SELECT") || isSymbol(t[i - 1], u",")))
            return;
    QList<EqualityTerm> terms;
    for (const Tokens& term : splitOutsideParentheses(arm.conditions.front(), u"OR")) {
        std::optional<EqualityTerm> read = equalityTerm(term, arm.tables, kinds);
        if (!read)
            return;
        terms.append(*read);
    }
    if (terms.size() == 1 && isBareColumn(terms.front().sides[0]) && isBareColumn(terms.front().sides[1]))
        return;
    const auto keyedSide = [&terms]() -> int {
        for (const int keyed : {1, 0}) {
            const int probe = 1 - keyed;
            bool fits = true;
            for (const EqualityTerm& term : terms) {
                fits = fits && term.filters[probe].isEmpty() &&
                       term.textComparison == terms.front().textComparison &&
                       render(term.sides[probe]) == render(terms.front().sides[probe]);
            }
            if (fits)
                return keyed;
        }
        return -1;
    };
    const int keyed = keyedSide();
    if (keyed < 0)
        return;
    const int probe = 1 - keyed;
    const TableRef& keyTable = arm.tables[keyed];
    const Tokens collate{{Kind::Word, QStringLiteral("COLLATE")}, {Kind::Word, QStringLiteral("vb_text")}};
    const Token keys{Kind::Identifier, QStringLiteral("__keys")};
    const Token keyRow{Kind::Identifier, QStringLiteral("__key_row")};
    const Token key{Kind::Identifier, QStringLiteral("__key")};
    const Token dot{Kind::Symbol, QStringLiteral(".")};
    const bool text = terms.front().textComparison;

    Tokens join;
    appendTable(join, arm.tables[probe]);
    join += Tokens{{Kind::Word, QStringLiteral("CROSS")},
                   {Kind::Word, QStringLiteral("JOIN")},
                   {Kind::Symbol, QStringLiteral("(")}};
    for (qsizetype n = 0; n < terms.size(); ++n) {
        if (n > 0)
            join.append({Kind::Word, QStringLiteral("UNION")});
        join.append({Kind::Word, QStringLiteral("SELECT")});
        if (terms.size() == 1)
            join.append({Kind::Word, QStringLiteral("DISTINCT")}); // also keeps SQLite from undoing the set
        appendRowid(join, keyTable.reference());
        if (n == 0)
            join += Tokens{{Kind::Word, QStringLiteral("AS")}, keyRow};
        join.append({Kind::Symbol, QStringLiteral(",")});
        join.append({Kind::Symbol, QStringLiteral("(")});
        join += terms[n].sides[keyed];
        join.append({Kind::Symbol, QStringLiteral(")")});
        if (text)
            join += collate;
        if (n == 0)
            join += Tokens{{Kind::Word, QStringLiteral("AS")}, key};
        join.append({Kind::Word, QStringLiteral("FROM")});
        appendTable(join, keyTable);
        const QList<Tokens>& filters = terms[n].filters[keyed];
        for (qsizetype f = 0; f < filters.size(); ++f) {
            join.append({Kind::Word, f == 0 ? QStringLiteral("WHERE") : QStringLiteral("AND")});
            join.append({Kind::Symbol, QStringLiteral("(")});
            join += filters[f];
            join.append({Kind::Symbol, QStringLiteral(")")});
        }
    }
    join.append({Kind::Symbol, QStringLiteral(")")});
    join.append(keys);
    join.append({Kind::Word, QStringLiteral("ON")});
    join.append({Kind::Symbol, QStringLiteral("(")});
    join += terms.front().sides[probe];
    join.append({Kind::Symbol, QStringLiteral(")")});
    join += Tokens{{Kind::Symbol, QStringLiteral("=")}, keys, dot, key};
    if (text)
        join += collate;
    join += Tokens{{Kind::Word, QStringLiteral("CROSS")}, {Kind::Word, QStringLiteral("JOIN")}};
    appendTable(join, keyTable);
    join.append({Kind::Word, QStringLiteral("ON")});
    appendRowid(join, keyTable.reference());
    join += Tokens{{Kind::Symbol, QStringLiteral("=")}, keys, dot, keyRow};

    qsizetype end = findOutsideParentheses(t, from + 1, [](const Token& token) {
        return token.kind == Kind::Word && clauseWords().contains(token.text.toUpper());
    });
    if (end < 0)
        end = t.size();
    t = t.mid(0, from + 1) + join + t.mid(end);
}

} // namespace

QList<Token> tokenize(QStringView sql)
{
    Tokens tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tokens.append({Kind::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql[i++];
            }
            if (!closed)
                throw EngineError(EngineError::SyntaxError,
                                  QStringLiteral("Syntax error in string in query expression."),
                                  QStringLiteral("OpenRecordset"), sql.toString());
            // Access reads a double-quoted text as a literal, like a single-quoted one.
            const bool literal = c == u'\'' || c == u'"';
            tokens.append({literal ? Kind::String : Kind::Identifier, text});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit() &&
                                   (tokens.isEmpty() || tokens.back().kind != Kind::Word))) {
            qsizetype start = i;
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            tokens.append({Kind::Number, sql.mid(start, i - start).toString()});
        } else if (isWordChar(c)) {
            qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({Kind::Word, sql.mid(start, i - start).toString()});
        } else {
            static const QStringView pairs[] = {u"<>", u"<=", u">=", u"||", u"!="};
            QString symbol(c);
            for (QStringView pair : pairs)
                if (sql.mid(i, 2) == pair)
                    symbol = pair.toString();
            i += symbol.size();
            tokens.append({Kind::Symbol, symbol});
        }
    }
    return tokens;
}

Translation translate(QStringView accessSql, const ColumnKinds& columnKinds)
{
    const Tokens all = readWords(withoutSpace(tokenize(accessSql)), accessSql);
    const QueryTables tables(all, columnKinds);

    // Access joins text with "&", and with "+" when a text is involved; SQLite only with "||".
    Tokens t;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Token& tok = all[i];
        if (isWord(tok, u"DISTINCTROW"))
            continue;
        // LEFT and RIGHT are join words to SQLite; the host's text functions go by other names there.
        if (tok.kind == Kind::Word && i + 1 < all.size() && isSymbol(all[i + 1], u"(") &&
            (isWord(tok, u"Left") || isWord(tok, u"Right") || isWord(tok, u"Mid"))) {
            t.append({Kind::Word, QStringLiteral("vb_") + tok.text.toLower()});
            continue;
        }
        if (isSymbol(tok, u"+")) {
            const bool textBefore = i > 0 && all[i - 1].kind == Kind::String;
            const bool textAfter = i + 1 < all.size() && all[i + 1].kind == Kind::String;
            const bool bothText = holds(all, operandBefore(all, i), tables) == Holds::Text &&
                                  holds(all, operandAfter(all, i), tables) == Holds::Text;
            if (textBefore || textAfter || bothText) {
                t.append({Kind::Symbol, QStringLiteral("||")});
                continue;
            }
        }
        t.append(tok);
    }
    t = compareAsTheHost(joinTextTakingNullAsEmpty(t), tables);

    // Split into the arms of a UNION at parenthesis depth 0.
    QList<Arm> arms;
    QList<Tokens> joiners;
    Arm current;
    int depth = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (isSymbol(t[i], u"("))
            ++depth;
        else if (isSymbol(t[i], u")"))
            --depth;
        if (depth == 0 && isWord(t[i], u"UNION")) {
            Tokens joiner{t[i]};
            if (i + 1 < t.size() && isWord(t[i + 1], u"ALL"))
                joiner.append(t[++i]);
            arms.append(current);
            joiners.append(joiner);
            current = Arm();
            continue;
        }
        current.tokens.append(t[i]);
    }
    arms.append(current);

    for (Arm& arm : arms)
        flattenFrom(arm);
    // Whether rows are tied to base rows is read from the query as written, not from its rewritten joins.
    const bool tied = tiesRowsToTables(arms.front().tokens);
    for (Arm& arm : arms)
        keyJoinOnComputedEquality(arm, columnKinds);
    const bool compound = arms.size() > 1;
    if (compound) {
        arms.back().tokens = sortAsTheHost(arms.back().tokens, tables);
        unqualifyFinalOrderBy(arms.back().tokens);
    }

    Tokens joined;
    for (qsizetype a = 0; a < arms.size(); ++a) {
        if (a > 0)
            joined += joiners[a - 1];
        joined += arms[a].tokens;
    }

    Translation result;
    result.sql = renderSpaced(joined);
    if (compound || !tied)
        return result;

    Arm& only = arms.front();
    if (!only.flattened)
        return result; // nothing after FROM that we could read
    const qsizetype from = findFrom(only.tokens);
    Tokens keys;
    for (qsizetype k = 0; k < only.tables.size(); ++k) {
        keys.append({Kind::Symbol, QStringLiteral(",")});
        keys.append({Kind::Identifier, only.tables[k].reference()});
        keys.append({Kind::Symbol, QStringLiteral(".")});
        keys.append({Kind::Word, QStringLiteral("rowid")});
        keys.append({Kind::Word, QStringLiteral("AS")});
        keys.append({Kind::Identifier, QStringLiteral("__rowid_%1").arg(k)});
    }
    Tokens keyed = only.tokens.mid(0, from) + keys + only.tokens.mid(from);
    result.keyedSql = renderSpaced(keyed);
    result.tables = only.tables;
    return result;
}

Criterion parseCriterion(QStringView criteria)
{
    const Tokens t = withoutSpace(tokenize(criteria));
    const auto fail = [&]() -> Criterion {
        throw EngineError(EngineError::CriteriaSyntax,
                          QStringLiteral("Syntax error (missing operator) in expression."),
                          QStringLiteral("FindFirst"), criteria.toString());
    };
    qsizetype i = 0;
    Criterion result;
    const bool isVal = t.size() > 2 && isWord(t[0], u"Val") && isSymbol(t[1], u"(");
    if (isVal) {
        result.numeric = true;
        i = 2;
    }
    const auto fieldPart = [&](qsizetype at) {
        return at < t.size() && (t[at].kind == Kind::Word || t[at].kind == Kind::Identifier);
    };
    if (!fieldPart(i))
        return fail();
    result.field = t[i++].text;
    if (i + 1 < t.size() && isSymbol(t[i], u".") && fieldPart(i + 1)) {
        result.field += u'.' + t[i + 1].text;
        i += 2;
    }
    if (isVal) {
        if (i >= t.size() || !isSymbol(t[i], u")"))
            return fail();
        ++i;
    }
    if (i >= t.size() || !isSymbol(t[i], u"="))
        return fail();
    ++i;
    if (i >= t.size())
        return fail();
    if (t[i].kind == Kind::String || t[i].kind == Kind::Number) {
        result.value = t[i].text;
    } else if (isSymbol(t[i], u"-") && i + 1 < t.size() && t[i + 1].kind == Kind::Number) {
        result.value = u'-' + t[++i].text;
    } else {
        return fail();
    }
    if (i + 1 != t.size())
        return fail();
    return result;
}

} // namespace AccessSql
