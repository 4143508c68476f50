#pragma once

// The connection behind Database and Recordset: SQLite's handle on a file
// opened by QtSql, the statements kept for the next call, and the record of
// the rows written through it, by which recordsets keep their find indexes
// true. For the engine's own files only.

#include "database/database.h"
#include "platform/error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The rows written through one connection, as (table, key), in order. Rows of
// a table changed here since a recordset last looked are all it must read
// again; what the record cannot tell (a rollback, another connection's
// commit, entries dropped when it grew too long) bumps the epoch instead, and
// every index starts again from the file.
struct ChangeLog {
    bool recording = false;  // from the first find index on
    quint64 epoch = 0;
    quint64 start = 0;  // sequence number of entries.front()
    std::vector<std::pair<int, qint64>> entries;
    std::vector<QByteArray> tables;

    quint64 end() const { return start + entries.size(); }
    int tableId(const QByteArray& name);
    void record(const char* table, qint64 key);
    void forget() { ++epoch; }
};

struct Connection {
    QString name;
    QString path;
    sqlite3* handle = nullptr;
    bool open = false;
    int rowsAffected = 0;
    int depth = 0;  // transactions in progress (savepoints inside the outer one)
    // While Database::attach or detach runs: the only statements that may
    // attach or detach a file.
    bool attaching = false;
    QHash<QString, sqlite3_stmt*> statements;
    ChangeLog changes;

    ~Connection() { shut(); }
    void finalizeAll();
    void shut();
};

Error sqliteError(int code, const QString& message);
Error lastError(const Connection& c);
Error closedError();
bool validIdentifier(const QString& name);
QString quoted(const QString& identifier);

// A prepared statement of the connection, kept for the next call.
Result<sqlite3_stmt*> prepare(Connection& c, const QString& sql);
// A statement prepared for one use; the caller finalises it.
Result<sqlite3_stmt*> prepareOnce(Connection& c, const QString& sql);
Status bind(Connection& c, sqlite3_stmt* s, const QVariantList& params);
QVariant column(sqlite3_stmt* s, int i);
Status runScript(Connection& c, const QString& sql);
// Prepared, run and finalised at once, never kept for the next call.
Status runOnce(Connection& c, const QString& sql, const QVariantList& params = {});
Result<std::shared_ptr<Connection>> connect(const QString& path, bool readOnly, bool create);

// Runs a statement to its end, calling onRow for every row; the statement is
// reset afterwards so that it holds no lock on the file.
template <class OnRow>
Status run(Connection& c, const QString& sql, const QVariantList& params, OnRow onRow)
{
    Result<sqlite3_stmt*> prepared = prepare(c, sql);
    if (!prepared.ok())
        return prepared.error();
    sqlite3_stmt* s = prepared.value();
    if (Status b = bind(c, s, params); !b.ok()) {
        sqlite3_reset(s);
        return b;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        onRow(s);
    Status result;
    if (rc != SQLITE_DONE)
        result = lastError(c);
    c.rowsAffected = sqlite3_changes(c.handle);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result;
}

inline Status run(Connection& c, const QString& sql, const QVariantList& params = {})
{
    return run(c, sql, params, [](sqlite3_stmt*) {});
}

}  // namespace platform
