#pragma once

#include "ledger/engine/database.h"
#include "ledger/engine/recordset.h"

#include <QString>

#include <memory>
#include <optional>

/// The data control a grid is bound to: a record source (a query text or a table name) on the
/// ledger file, opened as a record set on refresh.
///
/// The data control works on the program's one open ledger connection when its database name is
/// that connection's file, and opens a connection of its own otherwise.
class DataControl {
public:
    explicit DataControl(Database* shared = nullptr) : m_shared(shared) {}

    void setDatabaseName(const QString& path) { m_databaseName = path; }
    const QString& databaseName() const { return m_databaseName; }
    void setRecordSource(const QString& source) { m_recordSource = source; }
    const QString& recordSource() const { return m_recordSource; }
    void setRecordsetType(RecordsetType type) { m_type = type; }
    void setConnect(const QString& connect) { m_connect = connect; }

    /// Runs the record source again; the record set is replaced.
    void refresh();
    bool hasRecordset() const { return m_recordset.has_value(); }
    /// The live record set of the rows shown. EngineError 3420 before the first refresh.
    Recordset& recordset();

private:
    Database& database();

    Database* m_shared;
    std::unique_ptr<Database> m_own;
    QString m_databaseName;
    QString m_recordSource;
    QString m_connect;
    RecordsetType m_type = RecordsetType::Dynaset;
    std::optional<Recordset> m_recordset;
};
