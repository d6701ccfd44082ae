/*
 * Sets the connection's page cache size for a scope, then restores Database::pageCacheKibibytes on
 * destruction.
 */
#include "page_cache_size.h"

#include "database.h"

PageCacheSize::PageCacheSize(Database& db, int kibibytes) : m_db(db)
{
    m_db.setPageCacheKibibytes(kibibytes);
}

PageCacheSize::~PageCacheSize()
{
    m_db.setPageCacheKibibytes(Database::pageCacheKibibytes);
}
