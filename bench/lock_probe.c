/* How long another program keeps a ledger file's write lock: tries BEGIN IMMEDIATE with no busy
 * timeout in a loop, about every half millisecond, and times each stretch in which every try was
 * refused. A benchmark starts it beside the program it measures and stops it with SIGINT or SIGTERM;
 * it then prints the longest stretch, the number of stretches and their sum:
 *
 *   lock_probe LEDGER      ->  longest 0.212 s, 17 holds, 2.904 s held in all
 *
 * Its own lock lasts only from BEGIN IMMEDIATE to the ROLLBACK right after it, so the measured program
 * meets it rarely and for microseconds (its busy handler waits that out).
 */
#include <sqlite3.h>

#include <signal.h>
#include <stdio.h>
#include <time.h>

static volatile sig_atomic_t stopping = 0;

static void stop(int signal)
{
    (void)signal;
    stopping = 1;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lock_probe LEDGER\n");
        return 2;
    }
    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "lock_probe: %s: %s\n", argv[1], sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_busy_timeout(db, 0);
    signal(SIGINT, stop);
    signal(SIGTERM, stop);

    const struct timespec pause = {0, 500000};
    double heldSince = 0, longest = 0, total = 0;
    long holds = 0;
    while (!stopping) {
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", NULL, NULL, NULL);
        const double at = now();
        if (rc == SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", NULL, NULL, NULL);
            if (heldSince > 0) {
                const double held = at - heldSince;
                longest = held > longest ? held : longest;
                total += held;
                ++holds;
                heldSince = 0;
            }
        } else if (heldSince == 0) {
            heldSince = at;
        }
        nanosleep(&pause, NULL);
    }
    if (heldSince > 0) { /* still held when told to stop */
        const double held = now() - heldSince;
        longest = held > longest ? held : longest;
        total += held;
        ++holds;
    }
    printf("longest %.3f s, %ld holds, %.3f s held in all\n", longest, holds, total);
    sqlite3_close(db);
    return 0;
}
