/* What every prepared-statement floor shares: its one connection, statements prepared once and kept,
 * and a failure that names the floor and the statement and stops the run. Each floor is a single
 * source file that defines FLOOR_NAME and includes this once. */
#ifndef FLOOR_COMMON_H
#define FLOOR_COMMON_H

#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static sqlite3* db;

static inline void check(int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fprintf(stderr, FLOOR_NAME ": %s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

static inline sqlite3_stmt* prepare(const char* sql)
{
    sqlite3_stmt* statement = NULL;
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, NULL), sql);
    return statement;
}

/* Steps a statement that returns no rows and makes it ready for the next bindings. */
static inline void run(sqlite3_stmt* statement)
{
    check(sqlite3_step(statement), sqlite3_sql(statement));
    sqlite3_reset(statement);
}

static inline void exec(const char* sql)
{
    check(sqlite3_exec(db, sql, NULL, NULL, NULL), sql);
}

/* The journal's and the runs' tables, as the program's first posting makes them. */
static const char journalTables[] =
    "CREATE TABLE IF NOT EXISTS main.PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, "
    "PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, RunID INTEGER, Effects TEXT, ReversedBy "
    "INTEGER);"
    "CREATE UNIQUE INDEX IF NOT EXISTS main.PaywickPostedPaymentsKey ON PaywickPostedPayments (Kind, "
    "Reference) WHERE ReversedBy IS NULL;"
    "CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsRun ON PaywickPostedPayments (RunID);"
    "CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsReversed ON PaywickPostedPayments (ReversedBy) "
    "WHERE ReversedBy IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS main.PaywickRuns (RunID INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT, "
    "StartedAt TEXT, FinishedAt TEXT, Computer TEXT, UserName TEXT, SourceFile TEXT, SourceSha256 TEXT, "
    "Payments INTEGER, Total TEXT, Deposit TEXT, ReversalOf INTEGER)";

/* An amount of ten-thousandths as the journal writes it: no trailing zeros, at most four decimals
 * (850, 812.5, -0.25). */
static inline void generalText(long long units, char* out, size_t size)
{
    const unsigned long long magnitude =
        units < 0 ? 0ULL - (unsigned long long)units : (unsigned long long)units;
    char fraction[8];
    snprintf(fraction, sizeof fraction, "%04llu", magnitude % 10000);
    for (size_t n = strlen(fraction); n > 0 && fraction[n - 1] == '0'; --n)
        fraction[n - 1] = '\0';
    snprintf(out, size, "%s%llu%s%s", units < 0 ? "-" : "", magnitude / 10000, fraction[0] ? "." : "",
             fraction);
}

/* This second's local time as the journal writes it. */
static inline void localNow(char* out, size_t size)
{
    const time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    strftime(out, size, "%Y-%m-%dT%H:%M:%S", &local);
}

/* The user a run's row names, found as the program finds it: the first of USER, USERNAME and LOGNAME
 * that is set and not empty. */
static inline const char* runUser(void)
{
    const char* names[] = {"USER", "USERNAME", "LOGNAME"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        const char* user = getenv(names[i]);
        if (user && *user)
            return user;
    }
    return "";
}

#endif
