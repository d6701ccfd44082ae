/*
 * Checks that the query translator rewrites the host's SQL into SQLite text: every name goes in
 * brackets, text comparisons gain COLLATE vb_text, & becomes ifnull-guarded ||, and functions such
 * as Right, Mid and Left map onto vb_ helpers. Each table-driven test passes host text to
 * translate and compares the returned sql, keyedSql or tables. Refusal tests expect an EngineError
 * numbered SyntaxError whose description opens with the host's wording. The join tests pin the
 * flattened inner-join form, the per-table rowid columns in keyedSql, and the key-set rewrite
 * chosen when a ColumnKinds lookup is given. The last test covers parseCriterion, which reads a
 * find's criterion.
 */
#include "ledger/engine/access_sql.h"
#include "ledger/engine/engine_error.h"

#include <gtest/gtest.h>

namespace {

using AccessSql::translate;

// The comparison is on the whole string, so the spacing is part of what is pinned, such as '- 1'
// for '-1' and ', 2' after a comma. So is the exact place of COLLATE vb_text, after the compared
// literal.
TEST(AccessSqlTranslation, TurnsTheHostFormsIntoSqliteWithEveryNameInBrackets)
{
    struct Case {
        const char* access;
        const char* sqlite;
    };
    // DISTINCTROW is dropped. A double-quoted literal becomes single-quoted with its doubled
    // quotes undone. A quoted literal compared with Val() is itself wrapped in Val(), on either
    // side. Words inside a literal, such as FROM, are left as they are. Only an equality against a
    // text literal gains COLLATE vb_text; '= 5' does not.
    const Case cases[] = {
        {"SELECT * FROM CheckDepPrinted WHERE CkType = 'D'",
         "SELECT * FROM [CheckDepPrinted] WHERE [CkType] = 'D' COLLATE vb_text"},
        {"SELECT DISTINCTROW Owners.* FROM Owners", "SELECT [Owners].* FROM [Owners]"},
        {"SELECT * FROM Vendors WHERE Trim(VenName + \" \") = 'Ace'",
         "SELECT * FROM [Vendors] WHERE Trim([VenName] || ' ') = 'Ace' COLLATE vb_text"},
        {"SELECT a & b FROM t", "SELECT ifnull([a], '') || ifnull([b], '') FROM [t]"},
        {"SELECT a & \" \" & Trim(c) FROM t",
         "SELECT ifnull([a], '') || ifnull(' ', '') || ifnull(Trim([c]), '') FROM [t]"},
        {"SELECT * FROM t WHERE Val(CkID) = '3' AND '7' <> Val(x) AND n = 5",
         "SELECT * FROM [t] WHERE Val([CkID]) = Val('3') AND Val('7') <> Val([x]) AND [n] = 5"},
        {"SELECT x + 1 FROM t", "SELECT [x] + 1 FROM [t]"},
        {"SELECT [Odd Name] FROM t WHERE c = \"say \"\"hi\"\"\"",
         "SELECT [Odd Name] FROM [t] WHERE [c] = 'say \"hi\"' COLLATE vb_text"},
        {"SELECT * FROM t WHERE c = 'it''s FROM DISTINCTROW'",
         "SELECT * FROM [t] WHERE [c] = 'it''s FROM DISTINCTROW' COLLATE vb_text"},
        // A name may hold a closing bracket only between backticks.
        {"SELECT `a]b` FROM t", "SELECT `a]b` FROM [t]"},
        {"SELECT Val(Owners.OwnerID * -1) as IDField FROM Owners",
         "SELECT Val([Owners].[OwnerID] * - 1) as [IDField] FROM [Owners]"},
        {"SELECT * FROM t WHERE c IS NOT NULL ORDER BY d DESC, e ASC",
         "SELECT * FROM [t] WHERE [c] IS NOT NULL ORDER BY [d] DESC, [e] ASC"},
        {"SELECT Count(*) AS N FROM t", "SELECT Count(*) AS [N] FROM [t]"},
        {"SELECT Right(a, 2), Mid(a, 2, 1), LTrim(a), RTrim(a) FROM t",
         "SELECT vb_right([a], 2), vb_mid([a], 2, 1), LTrim([a]), RTrim([a]) FROM [t]"},
        // A word after a qualifier is always a name, even one SQLite reserves.
        {"SELECT t.Order FROM t", "SELECT [t].[Order] FROM [t]"},
    };
    // The host text follows the failure message so the failing case is named.
    for (const Case& c : cases)
        EXPECT_EQ(translate(QString::fromLatin1(c.access)).sql, QString::fromLatin1(c.sqlite)) << c.access;
}

// Each why names a way SQLite would read the text with another meaning than the host, so translate
// must throw rather than return SQL that runs.
TEST(AccessSqlTranslation, RefusesWhatItWouldNotReadAsTheHostDoes)
{
    struct Case {
        const char* why;
        const char* access;
    };
    const Case cases[] = {
        {"Like's wildcards are not SQLite's", "SELECT * FROM Tenants WHERE TLastName1 Like \"*x*\""},
        {"SQLite's format() is another function",
         "SELECT Format(CkDate, \"mm/dd/yyyy\") AS D FROM CheckEntered"},
        {"Nz is unknown here", "SELECT Nz(CkAmount, 0) AS A FROM CheckEntered"},
        {"a date literal", "SELECT * FROM CheckEntered WHERE CkDate = #12/13/2026#"},
        {"the ! qualifier", "SELECT Owners!OwnerID FROM Owners"},
        {"TOP", "SELECT TOP 5 * FROM Owners"},
        {"/ divides whole numbers as whole numbers in SQLite", "SELECT CkAmount / 2 AS H FROM CheckEntered"},
        {"DISTINCT tells text apart by case in SQLite", "SELECT DISTINCT CkPayee FROM CheckEntered"},
        {"GROUP BY tells text apart by case in SQLite",
         "SELECT CkPayee, Count(*) AS N FROM CheckEntered GROUP BY CkPayee"},
        {"IN", "SELECT * FROM Tenants WHERE TenantID IN (1, 2)"},
        {"BETWEEN", "SELECT * FROM Owners WHERE OwnerID BETWEEN 1 AND 3"},
        {"an outer join",
         "SELECT * FROM Owners LEFT JOIN Properties ON Owners.OwnerID = Properties.POwnerID"},
        {"a function named in brackets", "SELECT [Format](CkDate) AS D FROM CheckEntered"},
        {"a qualified function", "SELECT Owners.Trim(OFirstName1) FROM Owners"},
        {"a hexadecimal number", "SELECT &H10 AS N FROM Owners"},
        {"True is -1 to the host and 1 to SQLite", "SELECT * FROM Owners WHERE OACH = True"},
        {"Mod", "SELECT OwnerID Mod 2 AS N FROM Owners"},
        {"a parameter", "SELECT * FROM Owners WHERE OwnerID = ?"},
        {"SQLite's own joining of texts", "SELECT OFirstName1 || OLastName1 AS N FROM Owners"},
        {"a second statement", "SELECT * FROM Owners; DELETE FROM Owners"},
        {"a function the host has and SQLite names otherwise", "SELECT UCase(OLastName1) AS N FROM Owners"},
        {"SQLite's own functions", "SELECT ifnull(OLastName1, '') AS N FROM Owners"},
        {"a collation", "SELECT * FROM Owners ORDER BY OLastName1 COLLATE NOCASE"},
    };
    // A case passes only by throwing EngineError. A return, even of valid SQL, is recorded as a
    // failure, and an exception of any other type escapes the catch.
    for (const Case& c : cases) {
        try {
            translate(QString::fromLatin1(c.access));
            ADD_FAILURE() << "translated " << c.access << " (" << c.why << ")";
        } catch (const EngineError& error) {
            // Every refusal carries the same number and a description in the host's words, so a
            // caller can handle all of them as one syntax error.
            EXPECT_EQ(error.number(), EngineError::SyntaxError) << c.access;
            EXPECT_TRUE(error.description().startsWith(u"Syntax error in query expression")) << c.access;
        }
    }
}

// Nested parenthesised INNER JOINs come out as one flat chain. Every ON condition moves to the
// last join, each in parentheses and joined by AND, innermost first: Properties–Tenants, then
// Owners–Properties, then Tenants–Units.
TEST(AccessSqlTranslation, LaysNestedInnerJoinsFlatAndKeysEveryBaseTable)
{
    const auto t = translate(u"SELECT DISTINCTROW Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners "
                             u"INNER JOIN (Properties INNER "
                             u"JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON Owners.OwnerID = "
                             u"Properties.POwnerID) INNER JOIN "
                             u"Units ON Tenants.TenantID = Units.UTenantID WHERE Trim(Left(Tenants.TACH,1)) "
                             u"= 'Y' ORDER BY PropName, "
                             u"UAddress");
    EXPECT_EQ(t.sql,
              u"SELECT [Owners].*, [Properties].*, [Tenants].*, [Units].* FROM [Owners] INNER JOIN "
              u"[Properties] INNER JOIN [Tenants] INNER JOIN [Units] ON ([Properties].[PropID] = "
              u"[Tenants].[TPropID]) AND ([Owners].[OwnerID] = [Properties].[POwnerID]) AND "
              u"([Tenants].[TenantID] = [Units].[UTenantID]) WHERE Trim(vb_left([Tenants].[TACH], 1)) = "
              u"'Y' COLLATE vb_text ORDER BY [PropName], [UAddress]");
    // tables lists the base tables in FROM-clause order, Owners first and Units fourth.
    ASSERT_EQ(t.tables.size(), 4);
    EXPECT_EQ(t.tables[0].name, u"Owners");
    EXPECT_EQ(t.tables[3].name, u"Units");
    // keyedSql adds each base table's rowid as a column named __rowid_ plus the table's position,
    // so Units, at position 3, gets __rowid_3 just before FROM.
    EXPECT_TRUE(t.keyedSql.contains(u"[Units].rowid AS [__rowid_3] FROM [Owners]"));
}

// The bracketed table and alias, each holding a blank, must stay whole through the flattening; AS
// is dropped and the alias follows the table.
TEST(AccessSqlTranslation, KeepsANameWithBlanksWholeWhenItLaysAJoinFlat)
{
    const auto t = translate(u"SELECT * FROM ([Customers Archive] AS [Old Ones] INNER JOIN Owners ON "
                             u"[Old Ones].OwnerRef = Owners.OwnerID)");
    EXPECT_EQ(t.sql, u"SELECT * FROM [Customers Archive] [Old Ones] INNER JOIN [Owners] ON ([Old "
                     u"Ones].[OwnerRef] = [Owners].[OwnerID])");
    ASSERT_EQ(t.tables.size(), 2);
    EXPECT_EQ(t.tables[0].name, u"Customers Archive");
    // tables keeps the real table name, while keyedSql reaches the rowid through the alias,
    // position 0.
    EXPECT_TRUE(t.keyedSql.contains(u"[Old Ones].rowid AS [__rowid_0]"));
}

// In a UNION, ORDER BY terms lose their table qualifier so they name result columns. No keyedSql
// is produced, since a union row is not tied to one base row.
TEST(AccessSqlTranslation, UnionOrderByNamesResultColumnsAndKeepsNoKeys)
{
    const auto t =
        translate(u"SELECT CheckEntered.*, Owners.OwnerID as IDField FROM CheckEntered INNER JOIN Owners ON "
                  u"(CheckEntered.CkPayee = Owners.OLastName1) UNION ALL SELECT CheckEntered.*, "
                  u"Vendors.VenID as IDField FROM CheckEntered INNER JOIN Vendors ON (CkPayee = VenName) "
                  u"WHERE CKVendorID = -1 ORDER BY CheckEntered.CkDate,CheckEntered.CkPayee");
    EXPECT_TRUE(t.sql.endsWith(u"WHERE [CKVendorID] = - 1 ORDER BY [CkDate], [CkPayee]"))
        << t.sql.toStdString();
    EXPECT_TRUE(t.keyedSql.isEmpty());
    // A count over a table also gets no keyed form.
    EXPECT_TRUE(translate(u"SELECT count(*) FROM Tenants").keyedSql.isEmpty());
}

// A ColumnKinds lookup tells the translator which table a bare name belongs to and whether it
// holds text or a Long. With that it can rewrite a join on computed equalities into a derived
// table __keys. __keys holds each keyed-table rowid with its computed value. It is cross-joined to
// the other table on that value, then back to the keyed table by rowid.
TEST(AccessSqlTranslation, KeysAJoinOnComputedEqualitiesOverASetOfKeysAndLeavesOtherJoinsAlone)
{
    // Two small tables whose columns the translator may look up; "Memo" is in both.
    const AccessSql::ColumnKinds kinds = [](const QString& table, const QString& column) {
        const QStringList checks{"CkID", "Payee", "Memo", "Kind"};
        const QStringList owners{"OwnerID", "First1", "Last1", "First2", "Last2", "Ach", "Memo"};
        // Any table name other than Checks, Units included, is looked up in the owners' list. A
        // column outside its list is Unknown; CkID, OwnerID and Kind are Long, and the rest Text.
        const QStringList& columns = table == u"Checks" ? checks : owners;
        if (!columns.contains(column))
            return FieldKind::Unknown;
        return column == u"CkID" || column == u"OwnerID" || column == u"Kind" ? FieldKind::Long
                                                                              : FieldKind::Text;
    };
    struct Case {
        const char* why;
        const char* access;
        const char* sqlite; ///< nullptr: the join is left as the plain translation writes it
    };
    // In each expected text the keyed table appears twice. Inside __keys it gives its rowid as
    // __key_row and the computed side as __key. After __keys it is joined again on rowid, so its
    // columns are still its own.
    const Case cases[] = {
        {"an OR of two name pairs, each with a filter on the keyed table: one set of keys, each owner's "
         "key once per pair, so an owner whose pairs read alike matches a check once",
         "SELECT Checks.*, Owners.OwnerID FROM Checks INNER JOIN Owners ON (Trim(Checks.Payee) = "
         "Trim(Owners.First1 + \" \" + Owners.Last1) AND Owners.Ach = 'Y') OR (Trim(Checks.Payee) = "
         "Trim(Owners.First2 + \" \" + Owners.Last2) AND Owners.Ach = 'Y') WHERE Checks.Kind = 1",
         "SELECT [Checks].*, [Owners].[OwnerID] FROM [Checks] CROSS JOIN (SELECT [Owners].rowid AS "
         "[__key_row], (Trim([Owners].[First1] || ' ' || [Owners].[Last1])) COLLATE vb_text AS [__key] "
         "FROM [Owners] WHERE ([Owners].[Ach] = 'Y' COLLATE vb_text) UNION SELECT [Owners].rowid, "
         "(Trim([Owners].[First2] || ' ' || [Owners].[Last2])) COLLATE vb_text FROM [Owners] WHERE "
         "([Owners].[Ach] = 'Y' COLLATE vb_text)) [__keys] ON (Trim([Checks].[Payee])) = [__keys].[__key] "
         "COLLATE vb_text CROSS JOIN [Owners] ON [Owners].rowid = [__keys].[__key_row] WHERE "
         "[Checks].[Kind] = 1"},
        {"one computed equality: the keys are DISTINCT, which also keeps SQLite from folding them back",
         "SELECT c.CkID FROM Checks AS c INNER JOIN Owners o ON Trim(c.Payee) = Trim(o.Last1)",
         "SELECT [c].[CkID] FROM [Checks] [c] CROSS JOIN (SELECT DISTINCT [o].rowid AS [__key_row], "
         "(Trim([o].[Last1])) COLLATE vb_text AS [__key] FROM [Owners] [o]) [__keys] ON (Trim([c].[Payee])) "
         "= [__keys].[__key] COLLATE vb_text CROSS JOIN [Owners] [o] ON [o].rowid = [__keys].[__key_row]"},
        {"the filtered table written first is the keyed one; bare names placed by their tables; a number "
         "comparison keeps its own collation",
         "SELECT CkID FROM Owners INNER JOIN Checks ON Val(OwnerID * -1) = Kind + 0 AND Ach = 'Y'",
         "SELECT [CkID] FROM [Checks] CROSS JOIN (SELECT DISTINCT [Owners].rowid AS [__key_row], "
         "(Val([OwnerID] * - 1)) AS [__key] FROM [Owners] WHERE ([Ach] = 'Y' COLLATE vb_text)) [__keys] ON "
         "([Kind] + 0) = [__keys].[__key] CROSS JOIN [Owners] ON [Owners].rowid = [__keys].[__key_row]"},
        {"an OR term that compares two columns of one table",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON Trim(Checks.Payee) = Trim(Owners.Last1) OR "
         "Owners.First2 = Owners.Last2",
         nullptr},
        {"plain columns: SQLite's indexes serve them",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON Checks.Kind = Owners.OwnerID", nullptr},
        {"the terms look up different values of the checks",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON Trim(Checks.Payee) = Trim(Owners.Last1) OR "
         "Trim(Checks.Memo) = Trim(Owners.Last2)",
         nullptr},
        {"filters on both tables",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON Trim(Checks.Payee) = "
         "Trim(Owners.Last1) AND Checks.Kind = 1 AND Owners.Ach = 'Y'",
         nullptr},
        {"a name in both tables",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON Trim(Memo) = "
         "Trim(Owners.Last1)",
         nullptr},
        {"a NOT binds otherwise than the keyed join",
         "SELECT Checks.CkID FROM Checks INNER JOIN Owners ON "
         "NOT Trim(Checks.Payee) = Trim(Owners.Last1)",
         nullptr},
        {"every column of the query would take the keys' columns too",
         "SELECT * FROM Checks INNER JOIN Owners ON Trim(Checks.Payee) = Trim(Owners.Last1)", nullptr},
        {"three tables",
         "SELECT Checks.CkID FROM (Checks INNER JOIN Owners ON Trim(Checks.Payee) = "
         "Trim(Owners.Last1)) INNER JOIN Units ON Units.UOwnerID = Owners.OwnerID",
         nullptr},
    };
    for (const Case& c : cases) {
        const QString access = QString::fromLatin1(c.access);
        const AccessSql::Translation t = translate(access, kinds);
        if (c.sqlite) {
            EXPECT_EQ(t.sql, QString::fromLatin1(c.sqlite)) << c.why;
            // The base tables keep their rowids, so an edit through the join lands in its table.
            EXPECT_TRUE(t.keyedSql.contains(u"rowid AS [__rowid_1] FROM")) << c.why;
            // Only the two base tables are listed; __keys is not one of them.
            EXPECT_EQ(t.tables.size(), 2) << c.why;
        } else {
            // For a rewrite that must not happen, only the absence of the key-set form is checked,
            // not the whole text.
            EXPECT_FALSE(t.sql.contains(u"__key")) << c.why << ": " << t.sql.toStdString();
        }
    }

    // The sort of a UNION: text without regard to case, as the host sorts it; numbers as they are.
    const AccessSql::Translation sorted =
        translate(u"SELECT Payee, CkID FROM Checks UNION ALL SELECT Last1, OwnerID FROM Owners ORDER BY "
                  u"Checks.Payee DESC, Checks.CkID",
                  kinds);
    // The lookup marks Payee as text and CkID as a Long, so only Payee gains COLLATE vb_text,
    // placed before DESC. The Checks qualifier is dropped as in any UNION ORDER BY.
    EXPECT_TRUE(sorted.sql.endsWith(u"ORDER BY [Payee] COLLATE vb_text DESC, [CkID]"))
        << sorted.sql.toStdString();
}

// A literal with no closing quote must throw rather than run on to the end of the text.
TEST(AccessSqlTranslation, RefusesAnUnterminatedLiteral)
{
    EXPECT_THROW(translate(u"SELECT * FROM t WHERE c = 'open"), EngineError);
}

// parseCriterion accepts only field = value, with the field optionally wrapped in Val() to mark a
// numeric comparison. The value may be a quoted literal or a bare number and comes back without
// quotes; a qualified field keeps its table prefix.
TEST(AccessSqlCriteria, ReadsTheFindFormsAndRefusesOthers)
{
    const auto numeric = AccessSql::parseCriterion(u"Val(CkID) = '2045'");
    EXPECT_TRUE(numeric.numeric);
    EXPECT_EQ(numeric.field, u"CkID");
    EXPECT_EQ(numeric.value, u"2045");
    const auto qualified = AccessSql::parseCriterion(u"Val(Tenants.TenantID) = '0'");
    EXPECT_EQ(qualified.field, u"Tenants.TenantID");
    const auto text = AccessSql::parseCriterion(u"CkType = 'X'");
    EXPECT_FALSE(text.numeric);
    EXPECT_EQ(text.value, u"X");
    EXPECT_EQ(AccessSql::parseCriterion(u"CkNumber = -5").value, u"-5");
    // Each rejected form must throw CriteriaSyntax, not the query SyntaxError: empty text, a
    // missing value, an operator other than =, a trailing OR, an unclosed Val(, and a field
    // compared with another field.
    for (const char16_t* bad : {u"", u"Val(CkID) = ", u"CkID > '3'", u"Val(CkID) = '3' OR 1 = 1",
                                u"Val(CkID = '3'", u"CkID = OtherField"}) {
        try {
            AccessSql::parseCriterion(QString::fromUtf16(bad));
            ADD_FAILURE() << "accepted " << QString::fromUtf16(bad).toStdString();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.number(), EngineError::CriteriaSyntax);
        }
    }
}

} // namespace
