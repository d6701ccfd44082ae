#include "page_cache_size.h"

#include "database.h"

#include <sqlite3.h>

#include <string>

namespace {

void setCacheSize(Database& db, int kibibytes)
{
    // A setting of this connection only; the file's own settings stay as the host made them.
    const std::string pragma = "PRAGMA cache_size = -" + std::to_string(kibibytes);
    sqlite3_exec(db.handle(), pragma.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

PageCacheSize::PageCacheSize(Database& db, int kibibytes) : m_db(db)
{
    setCacheSize(m_db, kibibytes);
}

PageCacheSize::~PageCacheSize()
{
    setCacheSize(m_db, Database::pageCacheKibibytes);
}
