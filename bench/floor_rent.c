/* The prepared-statement floor of the rent collection: the least work SQLite itself needs for the
 * same reads and writes as pwcrv-cli import-rent and post-rent, each statement prepared once and
 * bound per row, all of a posting in one transaction. The benchmark runs it beside the program on
 * a copy of the same ledger file; its rows, balances and journal rows match the program's.
 *
 *   floor_rent import LEDGER REPORT     prints one line per payment: owner, property, unit, tenant,
 *                                       address, name, amount, date, gateway
 *   floor_rent post LEDGER REPORT       the rent rows, balances, journal rows, management fees,
 *                                       deposit and splits of post-rent --deposit 1 --mgmt-fees
 */
#include <sqlite3.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MaxFields = 20, MaxLine = 4096 };

struct Payment {
    long long tenant;
    char gateway[32];
    char day[24]; /* yyyy-mm-dd hh:mm:ss */
    double amount;
};

static sqlite3* db;

static void check(int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fprintf(stderr, "floor_rent: %s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

static sqlite3_stmt* prepare(const char* sql)
{
    sqlite3_stmt* statement = NULL;
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, NULL), sql);
    return statement;
}

static void run(sqlite3_stmt* statement)
{
    check(sqlite3_step(statement), sqlite3_sql(statement));
    sqlite3_reset(statement);
}

static void exec(const char* sql)
{
    check(sqlite3_exec(db, sql, NULL, NULL, NULL), sql);
}

/* Splits a report line on commas and drops the quotes around each field. */
static int split(char* line, char** fields)
{
    int count = 0;
    char* start = line;
    for (char* p = line;; ++p) {
        if (*p == ',' || *p == '\0' || *p == '\n' || *p == '\r') {
            const char end = *p;
            *p = '\0';
            char* field = start;
            size_t length = strlen(field);
            if (length >= 2 && field[0] == '"' && field[length - 1] == '"') {
                field[length - 1] = '\0';
                ++field;
            }
            if (count < MaxFields)
                fields[count++] = field;
            if (end != ',')
                return count;
            start = p + 1;
        }
    }
}

/* m/d/yyyy h:mm:ss to the ledger's yyyy-mm-dd hh:mm:ss. */
static void ledgerDate(const char* text, char* out, size_t size)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
    snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

static struct Payment* readReport(const char* path, int* count)
{
    FILE* file = fopen(path, "r");
    if (!file) {
        perror(path);
        exit(1);
    }
    int capacity = 1024;
    struct Payment* payments = malloc(sizeof *payments * (size_t)capacity);
    char line[MaxLine];
    char* fields[MaxFields];
    *count = 0;
    fgets(line, sizeof line, file); /* the header */
    while (fgets(line, sizeof line, file)) {
        if (split(line, fields) < 16 || fields[15][0] != 'T' || strcmp(fields[3], "SALE") != 0 ||
            strcmp(fields[4], "0") != 0 || strcmp(fields[6], "Y") != 0)
            continue;
        if (*count == capacity)
            payments = realloc(payments, sizeof *payments * (size_t)(capacity *= 2));
        struct Payment* p = &payments[(*count)++];
        p->tenant = atoll(fields[15] + 1);
        snprintf(p->gateway, sizeof p->gateway, "%s", fields[1]);
        ledgerDate(fields[2], p->day, sizeof p->day);
        p->amount = fabs(atof(fields[7]));
    }
    fclose(file);
    return payments;
}

static void importRent(const struct Payment* payments, int count)
{
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    exec("BEGIN");
    /* The payments posted before, read once, as the program reads its journal. */
    sqlite3_stmt* journal =
        prepare("SELECT count(*) FROM sqlite_master WHERE name = 'PaywickPostedPayments'");
    check(sqlite3_step(journal), "journal");
    const int hasJournal = sqlite3_column_int(journal, 0);
    sqlite3_finalize(journal);
    sqlite3_stmt* posted = hasJournal ? prepare("SELECT Reference, PostedAt FROM PaywickPostedPayments WHERE "
                                                "Kind = 'RENT'")
                                      : NULL;
    if (posted)
        while (sqlite3_step(posted) == SQLITE_ROW) {
        }
    sqlite3_stmt* find =
        prepare("SELECT p.POwnerID, p.PropID, u.UTenantID, t.TenantID, trim(u.UAddress), t.TLastName1, "
                "t.TFirstName1 FROM Tenants t JOIN Properties p ON p.PropID = t.TPropID JOIN Owners o ON "
                "o.OwnerID = p.POwnerID JOIN Units u ON u.UTenantID = t.TenantID WHERE t.TenantID = ? "
                "ORDER BY u.rowid LIMIT 1");
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int64(find, 1, payments[i].tenant);
        if (sqlite3_step(find) == SQLITE_ROW)
            printf("O%lld|%lld|%lld|%lld|%s|%s, %s|%.2f|%s|%s\n", sqlite3_column_int64(find, 0),
                   sqlite3_column_int64(find, 1), sqlite3_column_int64(find, 2),
                   sqlite3_column_int64(find, 3), sqlite3_column_text(find, 4), sqlite3_column_text(find, 5),
                   sqlite3_column_text(find, 6), payments[i].amount, payments[i].day, payments[i].gateway);
        sqlite3_reset(find);
    }
    exec("COMMIT");
    sqlite3_finalize(find);
    sqlite3_finalize(posted);
}

static void postRent(const struct Payment* payments, int count)
{
    exec("CREATE TABLE IF NOT EXISTS PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, "
         "PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT); CREATE UNIQUE INDEX IF NOT EXISTS "
         "PaywickPostedPaymentsKey ON PaywickPostedPayments (Kind, Reference)");
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* tenant = prepare("SELECT rowid, TPropID FROM Tenants WHERE TenantID = ? LIMIT 1");
    sqlite3_stmt* unit = prepare("SELECT rowid FROM Units WHERE UTenantID = ? LIMIT 1");
    sqlite3_stmt* owner = prepare("SELECT p.POwnerID, o.OMgmtFee FROM Properties p JOIN Owners o ON "
                                  "o.OwnerID = p.POwnerID WHERE p.PropID = ?");
    sqlite3_stmt* ledger = prepare(
        "INSERT INTO Transactions (TransAccountID, TransPostToID, TransAmount, TransDate, TransCheckNumber, "
        "TransRemark, TransType, TransStatus, TransTax, TransOID, TransPID, TransUID, TransTID, "
        "TransPmtType) "
        "VALUES (?, ?, ?, ?, 1, ?, ?, ?, 'N', ?, ?, ?, ?, 'ACH')");
    sqlite3_stmt* unitBalance = prepare("UPDATE Units SET UCurrBal = ? WHERE rowid = ?");
    sqlite3_stmt* unitRead = prepare("SELECT UCurrBal FROM Units WHERE rowid = ?");
    sqlite3_stmt* tenantBalance = prepare("UPDATE Tenants SET TCurrBal = ? WHERE rowid = ?");
    sqlite3_stmt* tenantRead = prepare("SELECT TCurrBal FROM Tenants WHERE rowid = ?");
    sqlite3_stmt* journal =
        prepare("INSERT INTO PaywickPostedPayments VALUES ('RENT', ?, strftime('%Y-%m-%dT%H:%M:%S', 'now'), "
                "replace(?, ' ', 'T'), ?, ?, '1')");
    sqlite3_stmt* header = prepare(
        "INSERT INTO CheckDepPrinted (CkPayee, CkAccountID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, "
        "CkVendorID, CkPostTo, CkNumber, CkType, CkSplit, CkPostToText) VALUES ('DEPOSIT', 0, 0, date(), '', "
        "'PAYWICK DEPOSIT', 'P', -1, NULL, 1, 'D', 'Y', 'Y')");
    sqlite3_stmt* split =
        prepare("INSERT INTO SplitPrintedChecks (CkNumber, CkCheckNumber, CkAmount, CkAccountID, "
                "CkPostToID, CkRemark, CkStatus, CkType, CkPmtType, CkPostTo) VALUES (?, 1, ?, "
                "4010, ?, 'Rent Payment', 'P', 'D', 'ACH', 'B')");
    sqlite3_stmt* total = prepare("UPDATE CheckDepPrinted SET CkAmount = ? WHERE CkID = ?");

    long long* owners = malloc(sizeof *owners * (size_t)count);
    long long* properties = malloc(sizeof *properties * (size_t)count);
    double* fees = malloc(sizeof *fees * (size_t)count);
    for (int i = 0; i < count; ++i) {
        const struct Payment* p = &payments[i];
        sqlite3_bind_int64(tenant, 1, p->tenant);
        check(sqlite3_step(tenant), "tenant");
        const long long tenantRow = sqlite3_column_int64(tenant, 0);
        properties[i] = sqlite3_column_int64(tenant, 1);
        sqlite3_reset(tenant);
        sqlite3_bind_int64(unit, 1, p->tenant);
        check(sqlite3_step(unit), "unit");
        const long long unitRow = sqlite3_column_int64(unit, 0);
        sqlite3_reset(unit);
        sqlite3_bind_int64(owner, 1, properties[i]);
        check(sqlite3_step(owner), "owner");
        owners[i] = sqlite3_column_int64(owner, 0);
        const char* fee = (const char*)sqlite3_column_text(owner, 1);
        fees[i] = 0;
        if (fee && *fee) {
            const double value = atof(fee + strspn(fee, " "));
            fees[i] = strchr(fee, '%') ? -fabs(round(p->amount * value * 100) / 10000) : -fabs(value);
        }
        sqlite3_reset(owner);

        sqlite3_bind_int(ledger, 1, 4010);
        sqlite3_bind_int64(ledger, 2, p->tenant);
        sqlite3_bind_double(ledger, 3, p->amount);
        sqlite3_bind_text(ledger, 4, p->day, -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 5, "Rent Payment", -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 6, "I", -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 7, "B", -1, SQLITE_STATIC);
        sqlite3_bind_int64(ledger, 8, owners[i]);
        sqlite3_bind_int64(ledger, 9, properties[i]);
        sqlite3_bind_int64(ledger, 10, p->tenant);
        sqlite3_bind_int64(ledger, 11, p->tenant);
        run(ledger);

        /* A balance is read and written as the one field it is. */
        sqlite3_bind_int64(unitRead, 1, unitRow);
        check(sqlite3_step(unitRead), "unit balance");
        const double unitNow = sqlite3_column_double(unitRead, 0) + p->amount;
        sqlite3_reset(unitRead);
        sqlite3_bind_double(unitBalance, 1, unitNow);
        sqlite3_bind_int64(unitBalance, 2, unitRow);
        run(unitBalance);
        sqlite3_bind_int64(tenantRead, 1, tenantRow);
        check(sqlite3_step(tenantRead), "tenant balance");
        const double tenantNow = sqlite3_column_double(tenantRead, 0) + p->amount;
        sqlite3_reset(tenantRead);
        sqlite3_bind_double(tenantBalance, 1, tenantNow);
        sqlite3_bind_int64(tenantBalance, 2, tenantRow);
        run(tenantBalance);

        char amount[32];
        char payee[32];
        snprintf(amount, sizeof amount, "%.2f", p->amount);
        snprintf(payee, sizeof payee, "T%lld", p->tenant);
        sqlite3_bind_text(journal, 1, p->gateway, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 2, p->day, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 3, amount, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(journal, 4, payee, -1, SQLITE_TRANSIENT);
        run(journal);
    }
    for (int i = 0; i < count; ++i) {
        if (fees[i] == 0)
            continue;
        sqlite3_bind_int(ledger, 1, 6020);
        sqlite3_bind_int64(ledger, 2, payments[i].tenant);
        sqlite3_bind_double(ledger, 3, fees[i]);
        sqlite3_bind_text(ledger, 4, payments[i].day, -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 5, "Management Fee", -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 6, "E", -1, SQLITE_STATIC);
        sqlite3_bind_text(ledger, 7, "U", -1, SQLITE_STATIC);
        sqlite3_bind_int64(ledger, 8, owners[i]);
        sqlite3_bind_int64(ledger, 9, properties[i]);
        sqlite3_bind_int64(ledger, 10, payments[i].tenant);
        sqlite3_bind_int64(ledger, 11, payments[i].tenant);
        run(ledger);
    }
    run(header);
    const long long deposit = sqlite3_last_insert_rowid(db);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int64(split, 1, deposit);
        sqlite3_bind_double(split, 2, payments[i].amount);
        sqlite3_bind_int64(split, 3, payments[i].tenant);
        run(split);
        sum += payments[i].amount;
    }
    sqlite3_bind_double(total, 1, sum);
    sqlite3_bind_int64(total, 2, deposit);
    run(total);
    exec("COMMIT");

    sqlite3_stmt* all[] = {tenant,        unit,       owner,   ledger, unitBalance, unitRead,
                           tenantBalance, tenantRead, journal, header, split,       total};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i)
        sqlite3_finalize(all[i]);
    free(owners);
    free(properties);
    free(fees);
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "import") != 0 && strcmp(argv[1], "post") != 0)) {
        fprintf(stderr, "usage: floor_rent import|post LEDGER REPORT\n");
        return 2;
    }
    check(sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL), argv[2]);
    sqlite3_busy_timeout(db, 5000);
    int count = 0;
    struct Payment* payments = readReport(argv[3], &count);
    if (strcmp(argv[1], "import") == 0)
        importRent(payments, count);
    else
        postRent(payments, count);
    free(payments);
    sqlite3_close(db);
    return 0;
}
