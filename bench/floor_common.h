/* What every prepared-statement floor shares: its one connection, statements prepared once and kept,
 * and a failure that names the floor and the statement and stops the run. Each floor is a single
 * source file that defines FLOOR_NAME and includes this once. */
#ifndef FLOOR_COMMON_H
#define FLOOR_COMMON_H

#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>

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

#endif
