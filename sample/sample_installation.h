#pragma once

#include <QString>

#include <cstdint>

/// A complete program folder for trying the program and for tests and benchmarks: the host's
/// ledger file with realistic, consistent data, the host preferences file, and the processor's
/// files (a tenant payment report and an answer file) made for that data. The same seed gives the
/// same files.
struct SampleOptions {
    int tenants = 40;
    std::uint64_t seed = 1;
};

struct SampleSummary {
    int owners = 0;
    int properties = 0;
    int tenants = 0;
    int units = 0;
    int vendors = 0;
    int enteredChecks = 0;
    int splitLines = 0;
    int exportLines = 0;
    int answerLines = 0;
};

namespace SampleInstallation {

/// The host schema as SQLite statements.
QString hostSchemaSql();

/// Writes the folder (created when missing). Throws std::runtime_error when the folder already
/// holds a ledger file, so that nobody's books are ever overwritten by a sample.
SampleSummary write(const QString& folder, const SampleOptions& options);

} // namespace SampleInstallation
