/* The prepared-statement floor of the rent collection: the least work SQLite itself needs for the
 * same reads and writes as pwcrv-cli import-rent and post-rent, each statement prepared once and
 * bound per row, all of a posting in one transaction. The benchmark runs it beside the program on
 * a copy of the same ledger file; its rows, balances, journal rows (with their run and effects) and
 * run row match the program's.
 *
 *   floor_rent import LEDGER REPORT     prints one line per payment: owner, property, unit, tenant,
 *                                       address, name, amount, date, gateway
 *   floor_rent post LEDGER REPORT       the rent rows, balances, management fees, deposit and
 *                                       splits of post-rent --deposit 1 --mgmt-fees, the run's row
 *                                       in PaywickRuns and a journal row per payment naming its run
 *                                       and every row and balance it wrote
 */
#define FLOOR_NAME "floor_rent"
#include "floor_common.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* MaxFields caps how many fields split keeps per line; MaxLine sizes the fgets buffer, so a report
   line must fit in 4095 characters plus its terminator. */
enum { MaxFields = 20, MaxLine = 4096 };

struct Payment {
    /* The tenant number taken from the report's sixteenth field after its leading T, e.g. "T1207"
       gives 1207. */
    long long tenant;
    char gateway[32];
    char day[24]; /* yyyy-mm-dd hh:mm:ss */
    /* Never negative, as readReport stores the absolute value of the report's amount. */
    double amount;
};

/* Splits a report line on commas and drops the quotes around each field. */
static int split(char* line, char** fields)
{
    int count = 0;
    char* start = line;
    /* The loop has no end test of its own: it stops at the first NUL, CR or LF, so the last field
       of a line ends at the line break fgets keeps. */
    for (char* p = line;; ++p) {
        if (*p == ',' || *p == '\0' || *p == '\n' || *p == '\r') {
            /* The delimiter is saved before it is overwritten, as it decides below whether another
               field follows. */
            const char end = *p;
            *p = '\0';
            char* field = start;
            size_t length = strlen(field);
            /* Quotes come off only when both ends have one, so "abc" becomes abc while "abc keeps
               its quote; a field that is a single quote character is kept as it is. */
            if (length >= 2 && field[0] == '"' && field[length - 1] == '"') {
                field[length - 1] = '\0';
                ++field;
            }
            /* Fields past MaxFields are still cut but not stored, so the count returned never
               exceeds MaxFields. */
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
    /* Parts that sscanf cannot read stay at zero, so a date with no time such as 3/5/2024 becomes
       2024-03-05 00:00:00. */
    sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
    snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

/* Reads the payments from the report, exiting the process with status 1 when the file cannot be
   opened; the caller frees the returned array. */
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
    /* The first line is the header and is read and dropped without being checked. */
    fgets(line, sizeof line, file); /* the header */
    while (fgets(line, sizeof line, file)) {
        /* A line counts as a payment only with at least 16 fields, a tenant reference beginning
           with T, type SALE, field 4 equal to 0 and field 6 equal to Y; any other line is skipped
           silently. */
        if (split(line, fields) < 16 || fields[15][0] != 'T' || strcmp(fields[3], "SALE") != 0 ||
            strcmp(fields[4], "0") != 0 || strcmp(fields[6], "Y") != 0)
            continue;
        /* Capacity doubles from 1024, so the 1025th payment causes one realloc to 2048. */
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

/* Prints, inside one transaction, a line per payment whose tenant resolves through property, owner
   and unit, such as O12|34|56|56|12 Main St|Doe, Jane|1250.00|2024-03-05 14:02:00|G123; a tenant
   that does not resolve prints nothing. */
static void importRent(const struct Payment* payments, int count)
{
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    exec("BEGIN");
    /* The payments posted before, read once, as the program reads its journal. */
    sqlite3_stmt* journal =
        prepare("SELECT count(*) FROM sqlite_master WHERE name = 'PaywickPostedPayments'");
    /* sqlite_master is consulted first, so a ledger without the journal table is read without
       preparing a statement against a missing table. */
    check(sqlite3_step(journal), "journal");
    const int hasJournal = sqlite3_column_int(journal, 0);
    sqlite3_finalize(journal);
    sqlite3_stmt* posted = hasJournal ? prepare("SELECT Reference, PostedAt FROM PaywickPostedPayments WHERE "
                                                "Kind = 'RENT'")
                                      : NULL;
    /* The journal rows are stepped through and dropped; none of them filters the payments printed
       below. */
    if (posted)
        while (sqlite3_step(posted) == SQLITE_ROW) {
        }
    /* Joining Owners means a tenant whose property names no existing owner is not printed; ORDER
       BY u.rowid LIMIT 1 picks the earliest unit of a tenant that has several. */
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
        /* Reset after each payment, matched or not, so the statement can be bound again for the
           next tenant. */
        sqlite3_reset(find);
    }
    exec("COMMIT");
    sqlite3_finalize(find);
    /* posted is NULL when there is no journal table, and SQLite treats finalizing a NULL statement
       as a no-op. */
    sqlite3_finalize(posted);
}

/* SHA-256 of a file's bytes as lower-case hex, as a run records its source file. */
static const uint32_t shaK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

/* Rotates a 32-bit word right by n; n must lie between 1 and 31, which every use below keeps. */
#define ROR(x, n) (((x) >> (n)) | ((x) << (32 - (n))))

/* One SHA-256 compression: the 64-byte block is read as sixteen big-endian words, widened to the
   64-word schedule, mixed through 64 rounds with shaK, and added into the eight state words of h. */
static void shaBlock(uint32_t* h, const unsigned char* block)
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t)block[4 * i] << 24 | (uint32_t)block[4 * i + 1] << 16 |
               (uint32_t)block[4 * i + 2] << 8 | block[4 * i + 3];
    for (int i = 16; i < 64; ++i)
        w[i] = w[i - 16] + (ROR(w[i - 15], 7) ^ ROR(w[i - 15], 18) ^ (w[i - 15] >> 3)) + w[i - 7] +
               (ROR(w[i - 2], 17) ^ ROR(w[i - 2], 19) ^ (w[i - 2] >> 10));
    /* k holds the eighth working word here; the round constants come from shaK. */
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = k + (ROR(e, 6) ^ ROR(e, 11) ^ ROR(e, 25)) + ((e & f) ^ (~e & g)) + shaK[i] + w[i];
        const uint32_t t2 = (ROR(a, 2) ^ ROR(a, 13) ^ ROR(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

/* Hashes the file in 64-byte blocks and writes 64 hex digits plus a terminator into hex, which
   must hold at least 65 bytes; an unreadable file exits the process. */
static void fileSha256(const char* path, char* hex)
{
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char block[64];
    uint64_t length = 0;
    size_t filled = 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        perror(path);
        exit(1);
    }
    /* fread may return short counts, so bytes accumulate in block until it is full, and only full
       blocks are compressed inside this loop. */
    for (size_t got; (got = fread(block + filled, 1, sizeof block - filled, file)) > 0;) {
        filled += got;
        length += got;
        if (filled == sizeof block) {
            shaBlock(h, block);
            filled = 0;
        }
    }
    fclose(file);
    block[filled++] = 0x80;
    /* The 0x80 marker and the 8-byte length must share the last block; when more than 56 bytes are
       used, e.g. a 60-byte file leaving 61, that block is zero-filled and compressed and the
       length goes into a fresh block. */
    if (filled > 56) {
        memset(block + filled, 0, sizeof block - filled);
        shaBlock(h, block);
        filled = 0;
    }
    memset(block + filled, 0, 56 - filled);
    /* The message length in bits, big-endian, fills the block's last eight bytes: a 3-byte file
       stores 24. */
    for (int i = 0; i < 8; ++i)
        block[56 + i] = (unsigned char)((length * 8) >> (56 - 8 * i));
    shaBlock(h, block);
    for (int i = 0; i < 8; ++i)
        sprintf(hex + 8 * i, "%08x", h[i]);
}

/* The report's hash and the start time are taken before the write lock; everything after BEGIN
   IMMEDIATE writes in order rent rows and balances, fee rows, one deposit header with a split per
   payment, the run row, then a journal row per payment that refers to it. */
static void postRent(const struct Payment* payments, int count, const char* reportPath)
{
    char sha[65];
    fileSha256(reportPath, sha);
    char startedAt[32];
    localNow(startedAt, sizeof startedAt);
    /* IMMEDIATE takes the write lock before any read, so the balances read below cannot change
       under the posting; main's busy timeout lets it wait for another writer. */
    exec("BEGIN IMMEDIATE");
    /* journalTables runs inside the same transaction and before the statements naming PaywickRuns
       and PaywickPostedPayments are prepared. */
    exec(journalTables);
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
    sqlite3_stmt* header = prepare(
        "INSERT INTO CheckDepPrinted (CkPayee, CkAccountID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, "
        "CkVendorID, CkPostTo, CkNumber, CkType, CkSplit, CkPostToText) VALUES ('DEPOSIT', 0, 0, date(), '', "
        "'PAYWICK DEPOSIT', 'P', -1, NULL, 1, 'D', 'Y', 'Y')");
    sqlite3_stmt* split =
        prepare("INSERT INTO SplitPrintedChecks (CkNumber, CkCheckNumber, CkAmount, CkAccountID, "
                "CkPostToID, CkRemark, CkStatus, CkType, CkPmtType, CkPostTo) VALUES (?, 1, ?, "
                "4010, ?, 'Rent Payment', 'P', 'D', 'ACH', 'B')");
    sqlite3_stmt* total = prepare("UPDATE CheckDepPrinted SET CkAmount = ? WHERE CkID = ?");
    sqlite3_stmt* runRow = prepare(
        "INSERT INTO PaywickRuns (Kind, StartedAt, FinishedAt, Computer, UserName, SourceFile, SourceSha256, "
        "Payments, Total, Deposit, ReversalOf) VALUES ('RENT', ?, ?, ?, ?, ?, ?, ?, ?, '1', NULL)");
    sqlite3_stmt* journal =
        prepare("INSERT INTO PaywickPostedPayments (Kind, Reference, PostedAt, PaymentDate, "
                "Amount, Payee, Detail, RunID, Effects) VALUES ('RENT', ?, ?, "
                "replace(?, ' ', 'T'), ?, ?, '1', ?, ?)");

    /* One slot per payment, so the later passes and the journal can refer back to what the first
       pass found and wrote. */
    long long* owners = malloc(sizeof *owners * (size_t)count);
    long long* properties = malloc(sizeof *properties * (size_t)count);
    double* fees = malloc(sizeof *fees * (size_t)count);
    long long* rentRows = malloc(sizeof *rentRows * (size_t)count);
    long long* feeRows = malloc(sizeof *feeRows * (size_t)count);
    long long* splitRows = malloc(sizeof *splitRows * (size_t)count);
    for (int i = 0; i < count; ++i) {
        const struct Payment* p = &payments[i];
        sqlite3_bind_int64(tenant, 1, p->tenant);
        /* The columns below are read as though a row came back; tenant, unit and owner are each
           taken as their first match. */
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
        /* A NULL or empty fee means no fee; a fee containing % is a percentage of the amount
           rounded to the cent, e.g. 1250.00 at "8%" gives round(1250*8*100)/10000 = 100 and a fee
           of -100, while "35" gives -35. The stored fee is never positive. */
        if (fee && *fee) {
            const double value = atof(fee + strspn(fee, " "));
            fees[i] = strchr(fee, '%') ? -fabs(round(p->amount * value * 100) / 10000) : -fabs(value);
        }
        sqlite3_reset(owner);

        /* Bindings persist across resets, so all eleven parameters are set on each use; the rent
           row and its fee row share this one statement. */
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
        /* Read straight after the insert, before any other statement inserts, so it is this
           payment's Transactions rowid. */
        rentRows[i] = sqlite3_last_insert_rowid(db);

        /* A balance is read and written as the one field it is. */
        sqlite3_bind_int64(unitRead, 1, unitRow);
        check(sqlite3_step(unitRead), "unit balance");
        /* Each balance goes up by the payment amount; with two payments for one tenant, the second
           read sees the first write because both are in this transaction. */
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
    }
    /* Fee rows are written in a pass of their own after every rent row, so all rent rowids come
       before all fee rowids; a zero fee writes no row and leaves feeRows at 0, which the journal
       reads as no fee. */
    for (int i = 0; i < count; ++i) {
        feeRows[i] = 0;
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
        feeRows[i] = sqlite3_last_insert_rowid(db);
    }
    /* The header is inserted with amount 0 and corrected once all splits are in; the UPDATE finds
       it by CkID equal to the rowid taken here. */
    run(header);
    const long long deposit = sqlite3_last_insert_rowid(db);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int64(split, 1, deposit);
        sqlite3_bind_double(split, 2, payments[i].amount);
        sqlite3_bind_int64(split, 3, payments[i].tenant);
        run(split);
        splitRows[i] = sqlite3_last_insert_rowid(db);
        /* With no payments the header keeps a total of 0 and the run row below is still written,
           with 0 payments. */
        sum += payments[i].amount;
    }
    sqlite3_bind_double(total, 1, sum);
    sqlite3_bind_int64(total, 2, deposit);
    run(total);

    /* The run's row, then each payment's journal row naming the run and what the payment wrote. */
    char host[256] = "";
    /* host starts empty and gets one byte less than its size, so it stays terminated even if the
       name is cut or the call fails. */
    gethostname(host, sizeof host - 1);
    const char* user = runUser();
    const char* name = strrchr(reportPath, '/');
    char totalText[32];
    char finishedAt[32];
    /* The total goes to generalText as a count of ten-thousandths, e.g. 1250.5 becomes 12505000. */
    generalText(llround(sum * 10000), totalText, sizeof totalText);
    localNow(finishedAt, sizeof finishedAt);
    sqlite3_bind_text(runRow, 1, startedAt, -1, SQLITE_STATIC);
    sqlite3_bind_text(runRow, 2, finishedAt, -1, SQLITE_STATIC);
    sqlite3_bind_text(runRow, 3, host, -1, SQLITE_STATIC);
    sqlite3_bind_text(runRow, 4, user, -1, SQLITE_STATIC);
    /* SourceFile is the report's base name, the text after the last slash, or the whole path when
       it has none. */
    sqlite3_bind_text(runRow, 5, name ? name + 1 : reportPath, -1, SQLITE_STATIC);
    sqlite3_bind_text(runRow, 6, sha, -1, SQLITE_STATIC);
    sqlite3_bind_int(runRow, 7, count);
    sqlite3_bind_text(runRow, 8, totalText, -1, SQLITE_STATIC);
    run(runRow);
    /* Every journal row below carries this run's rowid. */
    const long long runId = sqlite3_last_insert_rowid(db);
    for (int i = 0; i < count; ++i) {
        const struct Payment* p = &payments[i];
        char amount[32];
        char payee[32];
        char effects[512];
        char fee[48] = "";
        generalText(llround(p->amount * 10000), amount, sizeof amount);
        snprintf(payee, sizeof payee, "T%lld", p->tenant);
        if (feeRows[i])
            snprintf(fee, sizeof fee, ";Transactions:%lld", feeRows[i]);
        /* Effects lists, separated by semicolons, the rent row, the fee row when there is one, the
           deposit, the split and the two balance changes, each balance keyed by the tenant number
           and given the payment amount rather than the new balance. */
        snprintf(effects, sizeof effects,
                 "Transactions:%lld%s;Deposit:%lld;Split:%lld;Balance:Units:%lld:UCurrBal:%s;"
                 "Balance:Tenants:%lld:TCurrBal:%s",
                 rentRows[i], fee, deposit, splitRows[i], p->tenant, amount, p->tenant, amount);
        sqlite3_bind_text(journal, 1, p->gateway, -1, SQLITE_STATIC);
        sqlite3_bind_text(journal, 2, finishedAt, -1, SQLITE_STATIC);
        /* PaymentDate gets the day with its space replaced by T in the SQL, e.g.
           2024-03-05T14:02:00. */
        sqlite3_bind_text(journal, 3, p->day, -1, SQLITE_STATIC);
        /* amount, payee and effects are loop locals rewritten each payment, so they are bound as
           transient for SQLite to copy; gateway, day and finishedAt outlive the step and are bound
           as static. */
        sqlite3_bind_text(journal, 4, amount, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(journal, 5, payee, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(journal, 6, runId);
        sqlite3_bind_text(journal, 7, effects, -1, SQLITE_TRANSIENT);
        run(journal);
    }
    /* Statements are finalized only after the commit, then the per-payment arrays are freed. */
    exec("COMMIT");

    sqlite3_stmt* all[] = {tenant,     unit,   owner, ledger, unitBalance, unitRead, tenantBalance,
                           tenantRead, header, split, total,  runRow,      journal};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i)
        sqlite3_finalize(all[i]);
    free(owners);
    free(properties);
    free(fees);
    free(rentRows);
    free(feeRows);
    free(splitRows);
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "import") != 0 && strcmp(argv[1], "post") != 0)) {
        fprintf(stderr, "usage: floor_rent import|post LEDGER REPORT\n");
        return 2;
    }
    check(sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL), argv[2]);
    /* Lets the BEGIN IMMEDIATE of a post wait up to 5000 ms for another writer's lock instead of
       failing at once. */
    sqlite3_busy_timeout(db, 5000);
    int count = 0;
    /* The report is read and filtered before either mode runs, so import and post see the same
       payments. */
    struct Payment* payments = readReport(argv[3], &count);
    if (strcmp(argv[1], "import") == 0)
        importRent(payments, count);
    else
        postRent(payments, count, argv[3]);
    free(payments);
    sqlite3_close(db);
    return 0;
}
