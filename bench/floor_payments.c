/* The prepared-statement floor of the owner and vendor payment road: the least work SQLite itself
 * needs for the same reads and output as pwcrv-cli select-payments and make-batch ACH --select all,
 * each statement prepared once and bound per row. The benchmark runs it beside the program on a copy
 * of the same ledger file and compares what both print and write.
 *
 *   floor_payments select LEDGER              prints one line per listed check, as the payment grid
 *                                             shows it: payee, CkID, date, remark, invoice, amount, ID
 *   floor_payments batch LEDGER SITEID FILE   writes the ACH line of every listed check that has one
 *                                             payee, with one keyed look-up of its owner or vendor,
 *                                             to disk before the file takes its name
 *
 * Names are compared without regard to case with NOCASE (the sample's names are ASCII), where the
 * program uses its own collation.
 */
#define FLOOR_NAME "floor_payments"
#include "floor_common.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The host's selection with the names keyed once: an owner by each of its two name pairs (the first
 * only with a token), a vendor by its name, and every check looks its trimmed payee up there. */
static const char* const selection =
    "SELECT c.CkID, c.CkPayee, c.CkDate, c.CkRemark, c.CkInvoice, c.CkAmount, -o.OwnerID AS IDField, "
    "c.CkAddress1, c.CkCity, c.CkST, c.CkZip "
    "FROM CheckEntered c CROSS JOIN (SELECT rowid AS r, trim(OFirstName1 || ' ' || OLastName1) COLLATE "
    "NOCASE AS k FROM Owners WHERE OACH = 'Y' COLLATE NOCASE AND trim(OACHID) <> '' UNION "
    "SELECT rowid, trim(OFirstName2 || ' ' || OLastName2) FROM Owners WHERE OACH = 'Y' COLLATE NOCASE) ok "
    "ON trim(c.CkPayee) = ok.k CROSS JOIN Owners o ON o.rowid = ok.r "
    "UNION ALL "
    "SELECT c.CkID, c.CkPayee, c.CkDate, c.CkRemark, c.CkInvoice, c.CkAmount, v.VenID, "
    "c.CkAddress1, c.CkCity, c.CkST, c.CkZip "
    "FROM CheckEntered c CROSS JOIN (SELECT DISTINCT rowid AS r, trim(VenName || ' ') COLLATE NOCASE AS k "
    "FROM Vendors WHERE VACH = 'Y' COLLATE NOCASE AND trim(VACHID) <> '') vk ON trim(c.CkPayee) = vk.k "
    "CROSS JOIN Vendors v ON v.rowid = vk.r WHERE c.CkVendorID = -1 "
    "ORDER BY CkPayee COLLATE NOCASE, CkDate";

enum Column {
    CkID,
    CkPayee,
    CkDate,
    CkRemark,
    CkInvoice,
    CkAmount,
    IDField,
    Address,
    City,
    State,
    Zip,
    Columns
};

struct Row {
    long long check;
    long long payee; /* IDField: an owner's number negated, a vendor's number */
    long long cents;
    char* text[Columns];
    int payees; /* how many payees the check's name matched */
    int firstOfCheck;
};

static char* copy(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return strdup(text ? (const char*)text : "");
}

/* A small open-addressing table from CkID to a count, for the checks of the selection. */
struct Counts {
    long long* keys;
    int* values;
    size_t size;
};

static int* countOf(struct Counts* counts, long long key)
{
    size_t at = (size_t)(key * 2654435761u) & (counts->size - 1);
    while (counts->keys[at] != 0 && counts->keys[at] != key)
        at = (at + 1) & (counts->size - 1);
    counts->keys[at] = key;
    return &counts->values[at];
}

/* Runs the selection once and marks the checks whose name matched more than one payee; each check is
 * listed at its first row only. */
static struct Row* select_rows(size_t* count)
{
    sqlite3_stmt* statement = prepare(selection);
    size_t capacity = 4096;
    struct Row* rows = malloc(capacity * sizeof *rows);
    *count = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (*count == capacity)
            rows = realloc(rows, (capacity *= 2) * sizeof *rows);
        struct Row* row = &rows[(*count)++];
        row->check = sqlite3_column_int64(statement, CkID);
        row->payee = sqlite3_column_int64(statement, IDField);
        row->cents = llround(sqlite3_column_double(statement, CkAmount) * 100.0);
        for (int c = 0; c < Columns; ++c)
            row->text[c] = copy(statement, c);
    }
    check(rc, "selection");
    sqlite3_finalize(statement);

    struct Counts counts = {NULL, NULL, 1};
    while (counts.size < *count * 2 + 2)
        counts.size *= 2;
    counts.keys = calloc(counts.size, sizeof *counts.keys);
    counts.values = calloc(counts.size, sizeof *counts.values);
    for (size_t i = 0; i < *count; ++i) {
        int* seen = countOf(&counts, rows[i].check);
        rows[i].firstOfCheck = *seen == 0;
        ++*seen;
    }
    for (size_t i = 0; i < *count; ++i)
        rows[i].payees = *countOf(&counts, rows[i].check);
    free(counts.keys);
    free(counts.values);
    return rows;
}

/* $1,234.56, or ($1,234.56) below zero. */
static void dollars(long long cents, char* out, size_t size)
{
    const int negative = cents < 0;
    const long long magnitude = negative ? -cents : cents;
    char whole[32], grouped[48];
    snprintf(whole, sizeof whole, "%lld", magnitude / 100);
    const size_t length = strlen(whole);
    size_t g = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped[g++] = ',';
        grouped[g++] = whole[i];
    }
    grouped[g] = '\0';
    snprintf(out, size, negative ? "($%s.%02lld)" : "$%s.%02lld", grouped, magnitude % 100);
}

/* yyyy-mm-dd to m/d/yyyy. */
static void shownDate(const char* text, char* out, size_t size)
{
    int year, month, day;
    if (sscanf(text, "%d-%d-%d", &year, &month, &day) == 3)
        snprintf(out, size, "%d/%d/%d", month, day, year);
    else
        snprintf(out, size, "%s", text);
}

static int select_payments(void)
{
    size_t count;
    struct Row* rows = select_rows(&count);
    for (size_t i = 0; i < count; ++i) {
        const struct Row* row = &rows[i];
        if (!row->firstOfCheck)
            continue;
        char amount[48], date[32];
        dollars(row->cents, amount, sizeof amount);
        shownDate(row->text[CkDate], date, sizeof date);
        /* A check whose name matched more than one payee is listed once, with no payee number. */
        if (row->payees > 1)
            printf("%s (more than one payee)|%lld|%s|%s|%s|%s|\n", row->text[CkPayee], row->check, date,
                   row->text[CkRemark], row->text[CkInvoice], amount);
        else
            printf("%s|%lld|%s|%s|%s|%s|%lld\n", row->text[CkPayee], row->check, date, row->text[CkRemark],
                   row->text[CkInvoice], amount, row->payee);
    }
    return 0;
}

/* The host's Trim: blanks only. Trims in place and returns the start. */
static char* trim(char* text)
{
    while (*text == ' ')
        ++text;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
    return text;
}

/* Trim(Left(value, length)) without the characters a batch field may not hold. */
static void field(const char* value, size_t length, const char* drop, char* out, size_t size)
{
    char buffer[512];
    snprintf(buffer, sizeof buffer, "%.*s", (int)(length < sizeof buffer - 1 ? length : sizeof buffer - 1),
             value);
    const char* trimmed = trim(buffer);
    size_t o = 0;
    for (const char* p = trimmed; *p && o + 1 < size; ++p)
        if (!strchr(drop, *p))
            out[o++] = *p;
    out[o] = '\0';
}

static void nameOrEmpty(const char* name, size_t length, char* out, size_t size)
{
    char buffer[256];
    snprintf(buffer, sizeof buffer, "%s", name);
    const char* trimmed = trim(buffer);
    field(*trimmed ? trimmed : "(empty)", length, "|\r\n", out, size);
}

static int batch(const char* siteId, const char* path)
{
    size_t count;
    struct Row* rows = select_rows(&count);

    /* Every check's state read again at once, as a listed check may have been posted since. */
    sqlite3_stmt* states = prepare("SELECT CkID, CkType FROM CheckEntered");
    long long largest = 0;
    for (size_t i = 0; i < count; ++i)
        if (rows[i].check > largest)
            largest = rows[i].check;
    char* posted = calloc((size_t)largest + 1, 1);
    char* waiting = calloc((size_t)largest + 1, 1);
    int rc;
    while ((rc = sqlite3_step(states)) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(states, 0);
        if (id < 0 || id > largest)
            continue;
        const unsigned char* type = sqlite3_column_text(states, 1);
        waiting[id] = 1;
        posted[id] = type && strcmp((const char*)type, "X") == 0;
    }
    check(rc, "states");

    sqlite3_stmt* owner =
        prepare("SELECT OwnerID, OFirstName1, OLastName1, OFirstName2, OLastName2, OPhone1, "
                "OEmail1, OACHID FROM Owners WHERE OwnerID = ?");
    sqlite3_stmt* vendor = prepare("SELECT VACHID FROM Vendors WHERE VenID = ?");
    /* Written beside its place and renamed once on disk, as the program writes every batch. */
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.partial", path);
    FILE* out = fopen(temporary, "wb");
    if (!out) {
        perror(temporary);
        return 1;
    }
    static char buffer[1 << 16];
    setvbuf(out, buffer, _IOFBF, sizeof buffer);
    int lineNumber = 0;
    for (size_t i = 0; i < count; ++i) {
        struct Row* row = &rows[i];
        if (!row->firstOfCheck || row->payees > 1 || !waiting[row->check] || posted[row->check])
            continue;
        char first[64], last[64], phone[128] = "", email[256] = "", token[128] = "", key[64];
        char payee[256];
        snprintf(payee, sizeof payee, "%s", row->text[CkPayee]);
        const char* trimmedPayee = trim(payee);
        if (row->payee < 0) {
            sqlite3_bind_int64(owner, 1, -row->payee);
            if (sqlite3_step(owner) != SQLITE_ROW) {
                sqlite3_reset(owner);
                continue;
            }
            /* The second pair names the payee only when both its halves are there. */
            int second = 0;
            if (sqlite3_column_type(owner, 3) != SQLITE_NULL &&
                sqlite3_column_type(owner, 4) != SQLITE_NULL) {
                char pair[256];
                snprintf(pair, sizeof pair, "%s %s", sqlite3_column_text(owner, 3),
                         sqlite3_column_text(owner, 4));
                second = strcmp(trim(pair), trimmedPayee) == 0;
            }
            const unsigned char* firstName = sqlite3_column_text(owner, second ? 3 : 1);
            const unsigned char* lastName = sqlite3_column_text(owner, second ? 4 : 2);
            nameOrEmpty(firstName ? (const char*)firstName : "", 18, first, sizeof first);
            nameOrEmpty(lastName ? (const char*)lastName : "", 30, last, sizeof last);
            const unsigned char* text;
            if ((text = sqlite3_column_text(owner, 5)))
                field((const char*)text, sizeof phone, "\",|\r\n", phone, sizeof phone);
            if ((text = sqlite3_column_text(owner, 6)))
                field((const char*)text, sizeof email, "\",|\r\n", email, sizeof email);
            if ((text = sqlite3_column_text(owner, 7)))
                snprintf(token, sizeof token, "%s", text);
            snprintf(key, sizeof key, "O%lldB%lld", sqlite3_column_int64(owner, 0), row->check);
            sqlite3_reset(owner);
        } else {
            sqlite3_bind_int64(vendor, 1, row->payee);
            if (sqlite3_step(vendor) != SQLITE_ROW) {
                sqlite3_reset(vendor);
                continue;
            }
            const unsigned char* text = sqlite3_column_text(vendor, 0);
            snprintf(token, sizeof token, "%s", text ? (const char*)text : "");
            nameOrEmpty("", 18, first, sizeof first);
            char name[64];
            snprintf(name, sizeof name, "%.30s", row->text[CkPayee]);
            nameOrEmpty(name, 30, last, sizeof last);
            snprintf(key, sizeof key, "V%lldB%lld", row->payee, row->check);
            sqlite3_reset(vendor);
        }
        char address[128], city[64], state[64], zip[64], amount[32];
        field(row->text[Address], 100, "\",|\r\n", address, sizeof address);
        field(row->text[City], 35, "\",|\r\n", city, sizeof city);
        field(row->text[State], 30, "\",|\r\n", state, sizeof state);
        field(row->text[Zip], 25, "\",|\r\n", zip, sizeof zip);
        const long long cents = row->cents < 0 ? -row->cents : row->cents;
        if (cents >= 100)
            snprintf(amount, sizeof amount, "%lld.%02lld", cents / 100, cents % 100);
        else
            snprintf(amount, sizeof amount, ".%02lld", cents);
        for (char* p = token; *p; ++p)
            if (*p == '|' || *p == '\r' || *p == '\n')
                memmove(p, p + 1, strlen(p)), --p;
        fprintf(out, "%d|%s|%s|%s|%s|%s|%s|%s|USA|%s|%s||%s|ACH|credit|%s|%s|||||||||||||||\r\n",
                ++lineNumber, siteId, first, last, address, city, state, zip, phone, email, key, amount,
                token);
    }
    if (fflush(out) != 0 || fdatasync(fileno(out)) != 0 || fclose(out) != 0 || rename(temporary, path) != 0) {
        perror(path);
        return 1;
    }
    return 0;
}

int main(int argc, char* argv[])
{
    const int selecting = argc == 3 && strcmp(argv[1], "select") == 0;
    const int batching = argc == 5 && strcmp(argv[1], "batch") == 0;
    if (!selecting && !batching) {
        fprintf(stderr, "usage: floor_payments select LEDGER | batch LEDGER SITEID FILE\n");
        return 2;
    }
    check(sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL), argv[2]);
    static char output[1 << 16];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    check(sqlite3_exec(db, "BEGIN", NULL, NULL, NULL), "BEGIN");
    const int status = selecting ? select_payments() : batch(argv[3], argv[4]);
    check(sqlite3_exec(db, "COMMIT", NULL, NULL, NULL), "COMMIT");
    sqlite3_close(db);
    return status;
}
