#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class Database;
class PostingLookups;

/// The owner, property, tenant and unit ids of a ledger line, in that order. The unit id is its
/// tenant's id, since a unit is found through its tenant.
using PostToIds = std::array<std::int64_t, 4>;

/// ResolvePostTo: walks from the post-to id up the ledger by the post-to kind letter (compared
/// exactly): "O" gives (id, 0, 0, 0) without reading; "P" the property's owner; "T", "U" and "B" the
/// tenant's property and its owner; any other letter (0, 0, 0, 0). Empty when a row on the way is
/// missing (a property that is not there, a tenant whose property is not there), so that no ledger
/// line is ever written with ids that were not found.
std::optional<PostToIds> ResolvePostTo(Database& db, std::int64_t id, const QString& kind);
/// The same, seeking through table sets that a run of postings keeps open.
std::optional<PostToIds> ResolvePostTo(PostingLookups& lookups, std::int64_t id, const QString& kind);

/// A running balance that a posting of a kind changes: the table, the index its key is sought on,
/// and the balance field.
struct BalanceTarget {
    QString table;
    QString index;
    QString field;
};

/// The balances a kind changes, in the order they are changed: "B" changes the tenant, then the
/// unit; an unknown letter changes none.
QList<BalanceTarget> balanceTargets(const QString& kind);
