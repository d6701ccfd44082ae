#pragma once

class Database;

/// The connection's page cache set to another size for a scope, and back to the connection's own
/// size at its end.
///
/// A step that reads each page once or twice (the look-ups of a report's load) gains nothing from a
/// large cache and pays for every new page of it; a posting that reads and writes the same pages
/// again keeps the large one.
class PageCacheSize {
public:
    PageCacheSize(Database& db, int kibibytes);
    ~PageCacheSize();
    PageCacheSize(const PageCacheSize&) = delete;
    PageCacheSize& operator=(const PageCacheSize&) = delete;

private:
    Database& m_db;
};
