#include "ledger/engine/database.h"
#include "ledger/engine/grouped_commit.h"
#include "ledger/engine/unit_of_work.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

namespace {

/// A run of small units through GroupedCommit on a real ledger file, on a clock the test moves:
/// each unit takes unitMs, each commit of a group commitMs (the clock moves while the commit is
/// announced, before the group reads it again). Records, for every group, how long it held the
/// write lock (from the BEGIN that took it to the end of its COMMIT) and how many units it held.
struct GroupedRun {
    int lockMs;
    std::vector<int> unitMs; ///< one per unit
    int commitMs;

    std::vector<std::int64_t> holds;
    std::vector<std::int64_t> gaps; ///< how long the file was free before each group but the first
    std::vector<int> unitsPerGroup;
    std::int64_t reportedLongest = 0;
    QString rowsLanded;

    void run()
    {
        TempFolder folder;
        const QString path = writeLedger(folder.path(), QString());
        Database db(path, 200);
        std::int64_t clock = 0;
        QObject::connect(&db, &Database::ledgerChanged, [&] { clock += commitMs; });
        GroupedCommit group(
            db, lockMs, [&clock] { return clock; }, [&clock](std::int64_t ms) { clock += ms; });
        std::int64_t groupStart = 0;
        std::int64_t committedAt = -1;
        int units = 0;
        QObject::connect(&db, &Database::ledgerChanged, [&] {
            // Connected second: called once the commit's time has passed.
            holds.push_back(clock - groupStart);
            committedAt = clock;
            unitsPerGroup.push_back(units);
            units = 0;
        });
        for (std::size_t n = 0; n < unitMs.size(); ++n) {
            const bool opens = sqlite3_get_autocommit(db.handle());
            group.begin();
            if (opens) {
                // The group's BEGIN has just taken the lock; the clock moves only in units, commits
                // and waits.
                groupStart = clock;
                if (committedAt >= 0)
                    gaps.push_back(groupStart - committedAt);
            }
            {
                UnitOfWork unit(db);
                db.execute(QStringLiteral("INSERT INTO Transactions (TransAmount) VALUES (?)"),
                           {FieldValue(std::int64_t(n + 1))});
                clock += unitMs[n];
                unit.commit();
            }
            ++units;
            group.next();
        }
        group.release();
        reportedLongest = group.longestHoldMilliseconds();
        rowsLanded = SqlProbe(path).value(QStringLiteral("SELECT count(*) FROM Transactions"));
    }
};

std::vector<int> same(int count, int ms)
{
    return std::vector<int>(std::size_t(count), ms);
}

} // namespace

TEST(GroupedCommitTest, AGroupLetsTheLockGoBeforeItsUnitsAndCommitCarryItPastTheTime)
{
    struct Case {
        const char* what;
        int lockMs;
        std::vector<int> unitMs;
        int commitMs;
        std::int64_t longestAfterFirst; ///< the longest hold of any group but the first
        int fewestUnitsAfterFirst;      ///< groups stay large enough to spare commits
        int unitsOfLastFullGroup = 0;   ///< at least this many in the group before the last (0: any)
    };
    const Case cases[] = {
        // A slow commit (a loaded machine, a host reading the file): the groups shrink to make room.
        {"slow commit", 200, same(60, 30), 90, 200, 3},
        {"commit as long as the time", 200, same(40, 10), 200, 220, 1},
        // A quick commit leaves the groups near the whole time.
        {"quick commit", 200, same(200, 10), 5, 200, 17},
        // One unit slowed for a moment shrinks the next groups, not every one after it: they grow
        // back to their size before it.
        {"one slow unit", 200,
         [] {
             std::vector<int> units = same(120, 10);
             units[30] = 120;
             return units;
         }(),
         10, 200 + 120, 10, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupedRun run{c.lockMs, c.unitMs, c.commitMs, {}, {}, {}, 0, {}};
        run.run();
        EXPECT_EQ(run.rowsLanded, QString::number(c.unitMs.size())) << "every unit landed";
        ASSERT_GE(run.holds.size(), 2u);
        // The first group knows nothing of the commit yet: it guesses a quarter of the time.
        EXPECT_LE(run.holds.front(), c.lockMs + std::max(0, c.commitMs - c.lockMs / 4));
        const std::int64_t longest = *std::max_element(run.holds.begin() + 1, run.holds.end());
        EXPECT_LE(longest, c.longestAfterFirst);
        EXPECT_EQ(run.reportedLongest, *std::max_element(run.holds.begin(), run.holds.end()));
        // A waiting program gets the file between two groups.
        ASSERT_EQ(run.gaps.size(), run.holds.size() - 1);
        EXPECT_GE(*std::min_element(run.gaps.begin(), run.gaps.end()), c.lockMs / 20);
        // The last group holds whatever was left; the others are judged for their size.
        for (std::size_t g = 1; g + 1 < run.unitsPerGroup.size(); ++g)
            EXPECT_GE(run.unitsPerGroup[g], c.fewestUnitsAfterFirst) << "group " << g;
        ASSERT_GE(run.unitsPerGroup.size(), 2u);
        EXPECT_GE(run.unitsPerGroup[run.unitsPerGroup.size() - 2], c.unitsOfLastFullGroup);
    }
}

TEST(GroupedCommitTest, AUnitLongerThanTheTimeAndNoTimeAtAllCommitEveryUnitOnItsOwn)
{
    for (const auto& [lockMs, unitMs] : {std::pair{200, 250}, std::pair{0, 1}}) {
        SCOPED_TRACE(lockMs);
        GroupedRun run{lockMs, same(5, unitMs), 10, {}, {}, {}, 0, {}};
        run.run();
        EXPECT_EQ(run.unitsPerGroup, std::vector<int>(5, 1));
        EXPECT_EQ(run.rowsLanded, u"5");
    }
}
