#pragma once

#include <QString>

class Database;

/// The SQL condition a row of an entered-check table meets once the check posting has marked it:
/// CkType "X", in capitals, whatever the column's collation (the host's engine would find "x" too,
/// and a mark the host or a user typed is not this program's).
QString postedMarkCondition();

/// Removes the rows of an entered-check table (CheckEntered, SplitChecks) that the check posting
/// marked "X": the ones a run posted, and any left by a run that was ended before its clean-up.
/// They are deleted by one statement for each slice of 500, the slices grouped so that they neither
/// pay a commit each nor hold the ledger file locked for longer than the given time at once. Returns
/// how many rows were removed.
int removePostedRows(Database& db, const QString& table, int lockMilliseconds);
