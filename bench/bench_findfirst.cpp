// Opens the tenant join of a program folder and finds every tenant once by
// FindFirst "Val(TenantID) = '<n>'", in a shuffled order. Prints the time of the opening, of the
// finds, and the peak memory of the whole process.
//
//   bench_findfirst FOLDER
#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"
#include "ledger/host_queries.h"

#include <QDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_findfirst FOLDER\n");
        return 2;
    }
    Database db(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("rmdatafl.mdb")));
    const auto start = std::chrono::steady_clock::now();
    Recordset tenants = db.openRecordset(HostQueries::tenantJoin());
    const auto opened = std::chrono::steady_clock::now();

    std::vector<std::int64_t> ids;
    for (const auto& row : db.query(QStringLiteral("SELECT TenantID FROM Tenants")))
        ids.push_back(row.at(0).toLong());
    std::shuffle(ids.begin(), ids.end(), std::mt19937_64(1));

    const auto findStart = std::chrono::steady_clock::now();
    std::size_t found = 0;
    for (std::int64_t id : ids) {
        tenants.findFirst(QStringLiteral("Val(TenantID) = '%1'").arg(id));
        found += tenants.noMatch() ? 0 : 1;
    }
    const auto end = std::chrono::steady_clock::now();

    // The same finds, each followed by reading a field of the found row, as the payment import does.
    std::int64_t check = 0;
    for (std::int64_t id : ids) {
        tenants.findFirst(QStringLiteral("Val(TenantID) = '%1'").arg(id));
        check += tenants.field(QStringLiteral("PropID")).toLong();
    }
    const auto readEnd = std::chrono::steady_clock::now();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("rows=%lld finds=%zu found=%zu open_ms=%.1f finds_ms=%.1f finds_with_field_read_ms=%.1f "
                "peak_rss_mb=%.1f (checksum %lld)\n",
                static_cast<long long>(tenants.recordCount()), ids.size(), found, ms(opened - start),
                ms(end - findStart), ms(readEnd - end), usage.ru_maxrss / 1024.0,
                static_cast<long long>(check));
    return found == ids.size() ? 0 : 1;
}
