/* The prepared-statement floor of posting the processor's answer file: the least work SQLite itself
 * needs for the same reads and writes as pwcrv-cli post-processed and pwcrv-cli --yes post-answers,
 * each statement prepared once and bound per row. The benchmark runs it beside the program on a copy
 * of the same ledger file; its rows, balances, journal rows and run row match the program's.
 *
 *   floor_answers processed LEDGER ANSWERS SHA256   all of it in one transaction, the ledger lines
 *                                                   without a payment type (the payment screen's)
 *   floor_answers answers LEDGER ANSWERS SHA256     one transaction per check, the ledger lines
 *                                                   marked "ACH" (the menu's posting, every answer Yes)
 *
 * SHA256 is the answer file's, as sha256sum prints it: the run row keeps it.
 */
#define FLOOR_NAME "floor_answers"
#include "floor_common.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* MaxLine bounds one answer line read by fgets, MaxFields the fields kept from it, and MaxLines
   the distribution lines one check may have; Scale puts amounts in ten-thousandths, so 812.5 is
   held as 8125000. */
enum { MaxFields = 16, MaxLine = 4096, MaxLines = 64, Scale = 10000 };

/* A currency field in ten-thousandths, as the program's Currency holds it. */
static long long unitsOf(sqlite3_stmt* statement, int column)
{
    /* An integer 850 becomes 8500000 and a real 812.5 becomes llround(8125000.0), so 8125000; a
       NULL amount counts as zero, and any other type is read through SQLite's conversion to
       double. */
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column) * Scale;
    case SQLITE_NULL:
        return 0;
    default:
        return llround(sqlite3_column_double(statement, column) * Scale);
    }
}

/* A whole amount is stored as an integer, any other as a real, as the program binds a currency. */
static void bindUnits(sqlite3_stmt* statement, int index, long long units)
{
    /* 8500000 units is bound as the integer 850 and 8125000 as the real 812.5; C's remainder keeps
       the sign, so -8500000 is bound as -850. */
    if (units % Scale == 0)
        sqlite3_bind_int64(statement, index, units / Scale);
    else
        sqlite3_bind_double(statement, index, (double)units / Scale);
}

/* Joins entries with ";" (none before the first); snprintf keeps out terminated, cutting any text
   that does not fit in size. */
static void appendText(char* out, size_t size, const char* text)
{
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s%s", used ? ";" : "", text);
}

/* A balance the line moves: table, its key's column, the balance column. */
struct Target {
    /* Written into the balance entries of the journal's Effects text. */
    const char* table;
    /* Bound with the line's CkPostToID; the lowest rowid wins when several rows share the key. */
    sqlite3_stmt* find;   /* rowid and balance of the first row with the key */
    /* Parameters: the new balance, then the rowid that find returned. */
    sqlite3_stmt* update; /* the balance of that row */
    /* The column's name as the Effects text gives it; the statements carry their own. */
    const char* field;
};

/* A distribution line of the entered check, read before any of them is changed. */
struct Line {
    /* The SplitChecks rowid, used to mark the source line 'X' after it is posted. */
    long long rowid;
    /* Always zero or negative: the read amount's magnitude, negated. */
    long long amount; /* units */
    long long accountId;
    long long postToId;
    /* From CkType; it chooses which balances move, and eight bytes hold any of the one-letter
       kinds compared below. */
    char kind[8];
    /* Duplicated with sqlite3_value_dup so they outlive the reset of the lines statement; each is
       freed once its line is posted. */
    sqlite3_value* copied[6]; /* CkAccountID, CkPostToID, CkRemark, CkStatus, CkType, CkPostTo */
    /* CkRemark as text, empty when NULL; it becomes the ledger line's TransRemark. */
    char remark[256];
};

int main(int argc, char** argv)
{
    if (argc != 5 || (strcmp(argv[1], "processed") != 0 && strcmp(argv[1], "answers") != 0)) {
        fprintf(stderr, "usage: floor_answers processed|answers LEDGER ANSWERS SHA256\n");
        return 2;
    }
    /* Nonzero for "answers": one transaction per check and ledger lines with payment type "ACH". */
    const int perCheck = strcmp(argv[1], "answers") == 0;
    const char* sha256 = argv[4];
    /* Opens the shared connection from floor_common.h; the file must already exist, since the
       flags omit SQLITE_OPEN_CREATE. */
    check(sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL), argv[2]);
    /* Waits up to five seconds on a locked database before a statement fails. */
    sqlite3_busy_timeout(db, 5000);
    FILE* answers = fopen(argv[3], "r");
    if (!answers) {
        perror(argv[3]);
        return 1;
    }
    /* Only the name after the last '/' is kept for the run row's SourceFile. */
    const char* sourceFile = strrchr(argv[3], '/') ? strrchr(argv[3], '/') + 1 : argv[3];
    char computer[256] = "";
    /* Passing one byte less than the buffer leaves its zeroed last byte, so the name stays
       terminated even if gethostname truncates it. */
    gethostname(computer, sizeof computer - 1);
    const char* user = runUser();

    /* The journal and run tables, made by the first posting as the program makes them. */
    exec("BEGIN IMMEDIATE");
    /* In processed mode the BEGIN stays open, so table creation, every check and the final delete
       commit together at the end; in answers mode this commits at once and each check opens its
       own. */
    exec(journalTables);
    if (perCheck)
        exec("COMMIT");

    /* An unreversed CHECK journal row with the same reference means the answer was posted before,
       so running the file again posts nothing twice. */
    sqlite3_stmt* journaled = prepare("SELECT 1 FROM PaywickPostedPayments WHERE Kind = 'CHECK' AND "
                                      "Reference = ? AND ReversedBy IS NULL");
    /* Columns in order: 0 payee, 1 vendor, 2 amount, 3 date, 4 invoice, 5 remark, 6 number, 7
       type; type 'X' marks a check already posted. */
    sqlite3_stmt* entered = prepare("SELECT CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, CkRemark, "
                                    "CkNumber, CkType FROM CheckEntered WHERE CkID = ?");
    /* Marked rows stay until the one DELETE after the loop. */
    sqlite3_stmt* markEntered = prepare("UPDATE CheckEntered SET CkType = 'X' WHERE CkID = ?");
    /* Status 'P', split 'Y', type 'C' and empty post-to fields are fixed; the seven parameters
       come from the entered check. */
    sqlite3_stmt* printed = prepare(
        "INSERT INTO CheckDepPrinted (CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, "
        "CkSplit, CkAccountID, CkPostToID, CkPostTo, CkNumber, CkType) "
        "VALUES (?, ?, ?, ?, ?, ?, 'P', 'Y', NULL, NULL, '', ?, 'C')");
    /* SplitChecks has no index on CkNumber: its lines are read once, in one pass, into a temporary
     * table keyed by check (the program reads the set once too), rather than scanned per check. */
    exec("PRAGMA temp_store = MEMORY");
    /* The copy is taken once before any posting; its CkNumber is matched with the entered check's
       CkID, and LineRow keeps the source rowid. */
    exec("CREATE TEMP TABLE CheckLines AS SELECT rowid AS LineRow, CkNumber, CkAmount, CkAccountID, "
         "CkPostToID, CkRemark, CkStatus, CkType, CkPostTo FROM SplitChecks;"
         "CREATE INDEX temp.CheckLinesKey ON CheckLines (CkNumber, LineRow)");
    /* Ordered by LineRow, so the printed lines and ledger rows follow the lines' order in
       SplitChecks. */
    sqlite3_stmt* lines =
        prepare("SELECT LineRow, CkAmount, CkAccountID, CkPostToID, CkRemark, CkStatus, "
                "CkType, CkPostTo FROM temp.CheckLines WHERE CkNumber = ? ORDER BY LineRow");
    sqlite3_stmt* printedLine =
        prepare("INSERT INTO SplitPrintedChecks (CkNumber, CkAmount, CkAccountID, CkPostToID, CkRemark, "
                "CkStatus, CkType, CkPostTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    /* Updates the source table by the rowid copied into LineRow; the temporary copy is never
       changed. */
    sqlite3_stmt* markLine = prepare("UPDATE SplitChecks SET CkType = 'X' WHERE rowid = ?");
    /* The owner of a property, the first row by rowid when PropID repeats. */
    sqlite3_stmt* property =
        prepare("SELECT POwnerID FROM Properties WHERE PropID = ? ORDER BY rowid LIMIT 1");
    /* The property of a tenant, used to reach the owner for tenant and unit lines. */
    sqlite3_stmt* tenant = prepare("SELECT TPropID FROM Tenants WHERE TenantID = ? ORDER BY rowid LIMIT 1");
    /* Eleven parameters: amount, date, account, post-to, status, remark, payment type, then the
       owner, property, tenant and unit ids. */
    sqlite3_stmt* ledger = prepare(
        "INSERT INTO Transactions (TransAmount, TransDate, TransAccountID, TransPostToID, TransStatus, "
        "TransType, TransTax, TransRemark, TransCheckNumber, TransPmtType, TransOID, TransPID, TransTID, "
        "TransUID) VALUES (?, ?, ?, ?, ?, 'C', 'N', ?, NULL, ?, ?, ?, ?, ?)");
    /* Inserted with the first posted check only; later checks update it through runCount. */
    sqlite3_stmt* runRow =
        prepare("INSERT INTO PaywickRuns (Kind, StartedAt, FinishedAt, Computer, UserName, "
                "SourceFile, SourceSha256, Payments, Total, Deposit, ReversalOf) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', NULL)");
    sqlite3_stmt* runCount =
        prepare("UPDATE PaywickRuns SET Payments = ?, Total = ?, FinishedAt = ? WHERE RunID = ?");
    /* One row per posted check, keyed by the answer's reference. */
    sqlite3_stmt* journal =
        prepare("INSERT INTO PaywickPostedPayments (Kind, Reference, PostedAt, PaymentDate, Amount, Payee, "
                "Detail, RunID, Effects) VALUES ('CHECK', ?, ?, ?, ?, ?, ?, ?, ?)");
    struct Target owners = {"Owners",
                            prepare("SELECT rowid, OCurrBal FROM Owners WHERE OwnerID = ? "
                                    "ORDER BY rowid LIMIT 1"),
                            prepare("UPDATE Owners SET OCurrBal = ? WHERE rowid = ?"), "OCurrBal"};
    struct Target properties = {"Properties",
                                prepare("SELECT rowid, PCurrBal FROM Properties WHERE PropID = ? "
                                        "ORDER BY rowid LIMIT 1"),
                                prepare("UPDATE Properties SET PCurrBal = ? WHERE rowid = ?"), "PCurrBal"};
    struct Target tenants = {"Tenants",
                             prepare("SELECT rowid, TCurrBal FROM Tenants WHERE TenantID = ? "
                                     "ORDER BY rowid LIMIT 1"),
                             prepare("UPDATE Tenants SET TCurrBal = ? WHERE rowid = ?"), "TCurrBal"};
    /* Units are found by UTenantID, so a unit line's CkPostToID is a tenant id. */
    struct Target units = {"Units",
                           prepare("SELECT rowid, UCurrBal FROM Units WHERE UTenantID = ? "
                                   "ORDER BY rowid LIMIT 1"),
                           prepare("UPDATE Units SET UCurrBal = ? WHERE rowid = ?"), "UCurrBal"};

    /* Taken before the first answer line is read; the run row keeps it as StartedAt. */
    char startedAt[32];
    localNow(startedAt, sizeof startedAt);
    /* Zero until the first posted check inserts the run row. */
    long long runId = 0;
    long long payments = 0;
    long long total = 0;
    char text[MaxLine];
    /* Refilled for each check; only the first lineCount entries hold that check's lines. */
    struct Line line[MaxLines];
    while (fgets(text, sizeof text, answers)) {
        char* fields[MaxFields];
        int count = 0;
        /* Splits in place on '|' and stops at the line's end, writing '\0' over each separator;
           "a|b|c\n" gives three fields, and fields past MaxFields are dropped while scanning
           continues. */
        for (char *p = text, *start = text;; ++p)
            if (*p == '|' || *p == '\0' || *p == '\n' || *p == '\r') {
                const char end = *p;
                *p = '\0';
                if (count < MaxFields)
                    fields[count++] = start;
                if (end != '|')
                    break;
                start = p + 1;
            }
        /* Only lines with at least seven fields whose fourth field is "Y" and fifth "ACCEPT" are
           posted. */
        if (count < 7 || strcmp(fields[3], "Y") != 0 || strcmp(fields[4], "ACCEPT") != 0)
            continue;
        const char* key = fields[6];
        /* The search for 'B' starts at the key's second character; for a key "T12B345" the check
           id is 345 and the payee written to the journal is "T12". */
        const char* b = strchr(key + 1, 'B');
        if (!key[0] || !b)
            continue;
        const long long checkId = atoll(b + 1);
        sqlite3_bind_text(journaled, 1, key, -1, SQLITE_STATIC);
        const int posted = sqlite3_step(journaled) == SQLITE_ROW;
        sqlite3_reset(journaled);
        if (posted)
            continue;

        /* Each check and everything it writes commit or fail together in answers mode. */
        if (perCheck)
            exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(entered, 1, checkId);
        /* A check with no entered row, or one already marked 'X', is skipped; in answers mode its
           opened transaction is committed empty. */
        if (sqlite3_step(entered) != SQLITE_ROW ||
            (sqlite3_column_text(entered, 7) &&
             strcmp((const char*)sqlite3_column_text(entered, 7), "X") == 0)) {
            sqlite3_reset(entered);
            if (perCheck)
                exec("COMMIT");
            continue;
        }
        sqlite3_bind_int64(markEntered, 1, checkId);
        run(markEntered);

        /* The payment's date without a time of day, on the printed check and every ledger line. */
        char date[16] = "";
        /* "%.10s" keeps the first ten characters; a NULL date leaves date empty and binds NULL to
           the printed check and ledger lines. */
        const unsigned char* day = sqlite3_column_text(entered, 3);
        if (day)
            snprintf(date, sizeof date, "%.10s", (const char*)day);
        const long long amount = unitsOf(entered, 2);
        /* Payee, vendor, invoice, remark and number are bound as stored values, so their types
           pass through unchanged. */
        sqlite3_bind_value(printed, 1, sqlite3_column_value(entered, 0));
        sqlite3_bind_value(printed, 2, sqlite3_column_value(entered, 1));
        bindUnits(printed, 3, amount);
        if (day)
            sqlite3_bind_text(printed, 4, date, -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(printed, 4);
        sqlite3_bind_value(printed, 5, sqlite3_column_value(entered, 4));
        sqlite3_bind_value(printed, 6, sqlite3_column_value(entered, 5));
        sqlite3_bind_value(printed, 7, sqlite3_column_value(entered, 6));
        run(printed);
        /* Reset only after the insert, since the bound values are read from entered's current row. */
        sqlite3_reset(entered);
        /* The new printed check's rowid becomes its lines' CkNumber, the journal's Detail and the
           "Check:" effect. */
        const long long printedId = sqlite3_last_insert_rowid(db);

        int lineCount = 0;
        sqlite3_bind_int64(lines, 1, checkId);
        while (sqlite3_step(lines) == SQLITE_ROW) {
            /* Stops the whole run rather than post only part of a check. */
            if (lineCount == MaxLines) {
                /* A check's lines beyond the room would go unposted, and the floor would post less. */
                fprintf(stderr, "check %lld has more than %d distribution lines\n", checkId, (int)MaxLines);
                exit(1);
            }
            struct Line* l = &line[lineCount++];
            l->rowid = sqlite3_column_int64(lines, 0);
            /* Both 100 and -100 become -1000000 units. */
            l->amount = -llabs(unitsOf(lines, 1));
            l->accountId = sqlite3_column_int64(lines, 2);
            l->postToId = sqlite3_column_int64(lines, 3);
            snprintf(l->remark, sizeof l->remark, "%s",
                     sqlite3_column_text(lines, 4) ? (const char*)sqlite3_column_text(lines, 4) : "");
            snprintf(l->kind, sizeof l->kind, "%s",
                     sqlite3_column_text(lines, 7) ? (const char*)sqlite3_column_text(lines, 7) : "");
            /* Result columns 2 to 7: account, post-to, remark, status, type and post-to text,
               copied as they are into the printed line. */
            for (int c = 0; c < 6; ++c)
                l->copied[c] = sqlite3_value_dup(sqlite3_column_value(lines, 2 + c));
        }
        sqlite3_reset(lines);

        char transactionsText[1024] = "";
        char balancesText[2048] = "";
        /* Every line is printed and marked 'X'; only lines of a known kind whose rows are all
           found move balances and get a ledger row. */
        for (int n = 0; n < lineCount; ++n) {
            const struct Line* l = &line[n];
            sqlite3_bind_int64(printedLine, 1, printedId);
            bindUnits(printedLine, 2, l->amount);
            for (int c = 0; c < 6; ++c)
                sqlite3_bind_value(printedLine, 3 + c, l->copied[c]);
            run(printedLine);

            const char* k = l->kind;
            struct Target* targets[2] = {NULL, NULL};
            /* O, P, T and U move one balance each; B moves both the tenant's and the unit's; any
               other kind moves none. */
            if (strcmp(k, "O") == 0)
                targets[0] = &owners;
            else if (strcmp(k, "P") == 0)
                targets[0] = &properties;
            else if (strcmp(k, "T") == 0)
                targets[0] = &tenants;
            else if (strcmp(k, "U") == 0)
                targets[0] = &units;
            else if (strcmp(k, "B") == 0)
                targets[0] = &tenants, targets[1] = &units;
            if (targets[0]) {
                /* Every row the line touches is found before any is changed. */
                long long rows[2] = {0, 0};
                long long balances[2] = {0, 0};
                int found = 1;
                /* The search stops at the first missing row, and found stays zero, so no balance
                   of the line changes. */
                for (int t = 0; t < 2 && targets[t] && found; ++t) {
                    sqlite3_stmt* find = targets[t]->find;
                    sqlite3_bind_int64(find, 1, l->postToId);
                    found = sqlite3_step(find) == SQLITE_ROW;
                    if (found) {
                        rows[t] = sqlite3_column_int64(find, 0);
                        balances[t] = unitsOf(find, 1);
                    }
                    sqlite3_reset(find);
                }
                long long ids[4] = {0, 0, 0, 0}; /* owner, property, tenant, unit */
                /* An owner line fills only the owner id; the other three stay zero. */
                if (found && strcmp(k, "O") == 0) {
                    ids[0] = l->postToId;
                } else if (found && strcmp(k, "P") == 0) {
                    sqlite3_bind_int64(property, 1, l->postToId);
                    found = sqlite3_step(property) == SQLITE_ROW;
                    ids[0] = found ? sqlite3_column_int64(property, 0) : 0;
                    ids[1] = l->postToId;
                    sqlite3_reset(property);
                } else if (found) {
                    sqlite3_bind_int64(tenant, 1, l->postToId);
                    found = sqlite3_step(tenant) == SQLITE_ROW;
                    const long long propId = found ? sqlite3_column_int64(tenant, 0) : 0;
                    sqlite3_reset(tenant);
                    if (found) {
                        sqlite3_bind_int64(property, 1, propId);
                        found = sqlite3_step(property) == SQLITE_ROW;
                        ids[0] = found ? sqlite3_column_int64(property, 0) : 0;
                        sqlite3_reset(property);
                    }
                    ids[1] = propId;
                    ids[2] = ids[3] = l->postToId;
                }
                if (found) {
                    for (int t = 0; t < 2 && targets[t]; ++t) {
                        /* The line's negative amount is added: a balance of 500 with a line of
                           -100 is written as 400. */
                        bindUnits(targets[t]->update, 1, balances[t] + l->amount);
                        sqlite3_bind_int64(targets[t]->update, 2, rows[t]);
                        run(targets[t]->update);
                        char change[160], amountText[32];
                        generalText(l->amount, amountText, sizeof amountText);
                        /* For example "Balance:Tenants:7:TCurrBal:-100", one entry per balance
                           moved. */
                        snprintf(change, sizeof change, "Balance:%s:%lld:%s:%s", targets[t]->table,
                                 l->postToId, targets[t]->field, amountText);
                        appendText(balancesText, sizeof balancesText, change);
                    }
                    /* The amount is already negative, so the ledger gets it unchanged. */
                    bindUnits(ledger, 1, -llabs(l->amount));
                    if (day)
                        sqlite3_bind_text(ledger, 2, date, -1, SQLITE_STATIC);
                    else
                        sqlite3_bind_null(ledger, 2);
                    sqlite3_bind_int64(ledger, 3, l->accountId);
                    sqlite3_bind_int64(ledger, 4, l->postToId);
                    sqlite3_bind_text(ledger, 5, k, -1, SQLITE_STATIC);
                    sqlite3_bind_text(ledger, 6, l->remark, -1, SQLITE_STATIC);
                    /* Payment type "ACH" for the answers posting, NULL for the processed one. */
                    if (perCheck)
                        sqlite3_bind_text(ledger, 7, "ACH", -1, SQLITE_STATIC);
                    else
                        sqlite3_bind_null(ledger, 7);
                    /* Parameters 8 to 11 take the owner, property, tenant and unit ids, zero where
                       the kind leaves them unset. */
                    for (int i = 0; i < 4; ++i)
                        sqlite3_bind_int64(ledger, 8 + i, ids[i]);
                    run(ledger);
                    char row[48];
                    snprintf(row, sizeof row, "Transactions:%lld", sqlite3_last_insert_rowid(db));
                    appendText(transactionsText, sizeof transactionsText, row);
                }
            }
            /* Marked even when no balance moved, so the line is not read as unposted again. */
            sqlite3_bind_int64(markLine, 1, l->rowid);
            run(markLine);
            for (int c = 0; c < 6; ++c)
                sqlite3_value_free(l->copied[c]);
        }

        /* The journal row and the run's count, in the check's own transaction. */
        char now[32], amountText[32], totalText[32], payee[64], detail[32], effects[4096];
        localNow(now, sizeof now);
        generalText(amount, amountText, sizeof amountText);
        /* The run counts the check's full entered amount, whatever its lines posted. */
        ++payments;
        total += amount;
        generalText(total, totalText, sizeof totalText);
        /* The first posted check inserts the run row with a count of one; each later check updates
           its count, total and finish time. */
        if (runId == 0) {
            sqlite3_bind_text(runRow, 1, perCheck ? "ANSWERS" : "PROCESSED", -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 2, startedAt, -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 3, now, -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 4, computer, -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 5, user, -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 6, sourceFile, -1, SQLITE_STATIC);
            sqlite3_bind_text(runRow, 7, sha256, -1, SQLITE_STATIC);
            sqlite3_bind_int64(runRow, 8, payments);
            sqlite3_bind_text(runRow, 9, totalText, -1, SQLITE_STATIC);
            run(runRow);
            runId = sqlite3_last_insert_rowid(db);
        } else {
            sqlite3_bind_int64(runCount, 1, payments);
            sqlite3_bind_text(runCount, 2, totalText, -1, SQLITE_STATIC);
            sqlite3_bind_text(runCount, 3, now, -1, SQLITE_STATIC);
            sqlite3_bind_int64(runCount, 4, runId);
            run(runCount);
        }
        /* The text before the 'B' found above, cut to the buffer. */
        snprintf(payee, sizeof payee, "%.*s", (int)(b - key), key);
        snprintf(detail, sizeof detail, "%lld", printedId);
        /* Effects lists the ledger rows, then the printed check, then the balances:
           "Transactions:10;Transactions:11;Check:5;Balance:Tenants:7:TCurrBal:-100". */
        snprintf(effects, sizeof effects, "%s", transactionsText);
        char checkText[48];
        snprintf(checkText, sizeof checkText, "Check:%lld", printedId);
        appendText(effects, sizeof effects, checkText);
        if (balancesText[0])
            appendText(effects, sizeof effects, balancesText);
        sqlite3_bind_text(journal, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 2, now, -1, SQLITE_STATIC);
        /* An empty text when the check had no date, where the ledger lines got NULL. */
        sqlite3_bind_text(journal, 3, date, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 4, amountText, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 5, payee, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 6, detail, -1, SQLITE_STATIC);
        sqlite3_bind_int64(journal, 7, runId);
        sqlite3_bind_text(journal, 8, effects, -1, SQLITE_STATIC);
        run(journal);
        /* The journal row commits with the check's own writes in answers mode. */
        if (perCheck)
            exec("COMMIT");
    }
    fclose(answers);

    /* The posted entered checks removed in one statement. */
    if (perCheck)
        exec("BEGIN IMMEDIATE");
    /* Removes every entered check marked 'X', those marked by earlier runs included. */
    exec("DELETE FROM CheckEntered WHERE CkType = 'X'");
    exec("COMMIT");

    /* Every prepared statement, the Target pairs included, is finalized before the connection
       closes. */
    sqlite3_stmt* all[] = {journaled,       entered,           markEntered,  printed,        lines,
                           printedLine,     markLine,          property,     tenant,         ledger,
                           runRow,          runCount,          journal,      owners.find,    owners.update,
                           properties.find, properties.update, tenants.find, tenants.update, units.find,
                           units.update};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i)
        sqlite3_finalize(all[i]);
    /* Return codes are not checked; the commit has already run. */
    sqlite3_close(db);
    return 0;
}
