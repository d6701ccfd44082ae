#pragma once

#include "field_value.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

/// Reading the host's Access SQL texts and turning them into SQLite's dialect.
///
/// The program keeps its query texts exactly as the host writes them; this translation is done on
/// tokens, never by replacing substrings, so that a literal or a name that happens to contain a
/// keyword is left alone.
namespace AccessSql {

struct Token {
    enum class Kind { Word, Number, String, Identifier, Symbol, Space };
    Kind kind;
    QString text; ///< strings and quoted identifiers without their quotes
};

/// Throws EngineError (SyntaxError) for an unterminated literal or quoted name.
QList<Token> tokenize(QStringView sql);

struct TableRef {
    QString name;
    QString alias;
    QString reference() const { return alias.isEmpty() ? name : alias; }
};

struct Translation {
    /// The SQLite text: DISTINCTROW dropped, double-quoted literals single-quoted, "+" and "&"
    /// joining strings turned into "||", nested inner joins laid flat so that every table stays
    /// reachable by name, and the ORDER BY of a UNION naming its result columns.
    QString sql;
    /// The same query with the rowid of each base table appended to its select list, so that an
    /// edited row can be written back to the table it came from. Empty when rows cannot be tied to
    /// base rows (a UNION, DISTINCT, GROUP BY or an aggregate).
    QString keyedSql;
    /// The base tables behind keyedSql's rowid columns, in their order.
    QList<TableRef> tables;
};

/// The declared kind of a column of a table, FieldKind::Unknown when there is no such column.
using ColumnKinds = std::function<FieldKind(const QString& table, const QString& column)>;

/// Where SQLite and the host's engine read the same text differently, the host wins: "&" takes
/// Null as empty text; "+" joins two texts (a literal, a text column by its declared kind, a text
/// function) and adds anything else; a comparison of Val(...) with a quoted number compares
/// numbers; and a comparison that involves text ignores case (collation vb_text). Without
/// `columnKinds`, only literals and text functions are known to be text.
Translation translate(QStringView accessSql, const ColumnKinds& columnKinds = {});

/// A FindFirst criterion: "Val(<field>) = '<n>'" (numeric) or "<field> = <value>" (text).
struct Criterion {
    QString field;
    bool numeric = false;
    QString value;
};

/// Throws EngineError (CriteriaSyntax) for any other form.
Criterion parseCriterion(QStringView criteria);

} // namespace AccessSql
