#pragma once

// The database engine: a thin layer over QtSql and SQLite that gives the
// procedures what they expect of the old engine — a workspace that opens the
// database files (workspace.h), transactions, statements with bound
// parameters, and recordsets (recordset.h).
//
// No statement is left open between calls, so a closed database is one
// self-contained file.

#include "database/recordset.h"
#include "database/table_shapes.h"
#include "database/workspace.h"
#include "platform/error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3_stmt;

namespace platform {

namespace dberr {
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int AccountInvalid = 3029;
constexpr int CannotOpen = 3051;
constexpr int TableNotFound = 3078;
constexpr int NotUpdatable = 3027;
constexpr int UpdateWithoutEdit = 3020;
constexpr int DiskFull = 3035;
constexpr int InvalidArgument = 3001;
constexpr int NotADatabase = 3343;
constexpr int ItemNotFound = 3265;
constexpr int IndexNotFound = 3800;
constexpr int Generic = 3146;
constexpr int Locked = 3218;
}  // namespace dberr

struct Connection;
class Transaction;
class Statement;

// A row of a forward read, valid while it is handed over: its values by
// position, each read as a query recordset gives it.
class Row {
public:
    int count() const;
    QVariant value(int index) const;
    bool isNull(int index) const;
    // The value read straight as a text, a number or a whole number, as
    // value(index).toString(), toDouble() or toLongLong() give it, without
    // the QVariant between (a long list's hundred thousand rows).
    QString text(int index) const;
    double real(int index) const;
    qint64 integer(int index) const;

    explicit Row(sqlite3_stmt* statement) : s_(statement) {}

private:
    friend class SharedTexts;
    sqlite3_stmt* s_;
};

// The texts of a long forward read in an order that brings equal texts
// together (by date): a text equal to the one before it in its column is the
// same shared string, not a new copy.
class SharedTexts {
public:
    // As row.text(index) gives it.
    QString text(const Row& row, int index);

private:
    struct Last {
        QByteArray bytes;
        QString text;
    };
    QHash<int, Last> last_;
};

class Database {
public:
    Database() = default;

    bool isOpen() const;
    QString path() const;

    // Runs a statement; any error fails it (nothing is half done inside a transaction).
    Status execute(const QString& sql, const QVariantList& params = {});
    // Several statements at once, without parameters (schema scripts).
    Status executeScript(const QString& sql);
    // Rows changed by the last execute.
    int rowsAffected() const;

    // A table recordset: every row of the table, in key order, searchable with
    // a named index and seek.
    Result<Recordset> openTable(const QString& table);
    // The same, its name and fields as `shape` says (from tableShapes): no schema read.
    Result<Recordset> openTable(const TableShape& shape);
    // A query recordset: the rows of a query. A plain "select * from TABLE ..."
    // gives editable rows; any other query gives read-only rows.
    Result<Recordset> openQuery(const QString& sql, const QVariantList& params = {});
    // A forward read: each row of the query handed to `each` as it is read,
    // none kept, for a list read once from start to end. `each` runs no
    // statement of its own on this database.
    Status read(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& each);
    // The first column of the first row; Null when there is no row or the value is Null
    // (a sum over no rows).
    Result<QVariant> scalar(const QString& sql, const QVariantList& params = {});
    // Whether the query gives a row: it stops at the first, and no row is kept
    // (a year's half million payments are not read to learn there is one).
    Result<bool> hasRow(const QString& sql, const QVariantList& params = {});

    // Another database file beside this one, reached as alias.TABLE in statements,
    // so that one transaction spans both files.
    Status attach(const QString& path, const QString& alias);
    Status detach(const QString& alias);
    // The database compacted into a new file `path` (SQLite's VACUUM INTO,
    // which attaches that file as it writes it).
    Status compactInto(const QString& path);

    // Starts a transaction; it rolls back unless committed.
    Result<Transaction> begin();
    // Runs `work`, whose statements read, with the file held once for all of
    // them (a deferred transaction, ended when it returns) rather than taken
    // and let go at each; inside a transaction, as it is.
    Status readTogether(const std::function<Status()>& work);

    // A statement prepared once, to be run again and again with new values.
    Result<Statement> prepare(const QString& sql);

    // Schema: whether a table has a field, and adding a text field.
    Result<bool> hasField(const QString& table, const QString& field);
    Status addTextField(const QString& table, const QString& field, int size);
    Result<QStringList> fieldNames(const QString& table);
    // Every table's shape, read in one query; taken from the record of the
    // files found whole while the file is in the state it was found in, and
    // kept there when it is.
    Result<std::shared_ptr<const TableShapes>> tableShapes();

    // Closes the file. Fails when the file is left with a journal beside it.
    Status close();

    // The next key that an AUTOINCREMENT table gives, known before the row is stored.
    Result<qint64> nextKey(const QString& table);

    // Built by the engine only (Connection is its own).
    explicit Database(std::shared_ptr<Connection> c);

private:
    std::shared_ptr<Connection> c_;
};

class Transaction {
public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

    Status commit();
    void rollback();
    bool active() const { return active_; }

private:
    friend class Database;
    Transaction(std::shared_ptr<Connection> c, int level) : c_(std::move(c)), level_(level), active_(true) {}
    std::shared_ptr<Connection> c_;
    int level_ = 0;  // 0 the transaction itself, above it a savepoint inside it
    bool active_ = false;
};

// A statement prepared once and run again with new values, each bound in
// place: a write of many rows makes no list of values for each. It is the
// connection's own (kept for the next call of the same text) and holds no
// lock between runs; a statement of a closed database fails.
class Statement {
public:
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    // Values by position, from 1, for the next run.
    void bindNull(int index);
    void bind(int index, qint64 value);
    // A text is stored in its composed form, as execute stores it.
    void bind(int index, const QString& text);
    // Runs it with the values bound since the last run (a value left unbound
    // is Null), then clears them. A value that could not be bound fails it.
    Status run();
    // The key of the row the last run inserted (SQLite's rowid).
    qint64 insertedKey() const { return insertedKey_; }

private:
    friend class Database;
    Statement(std::shared_ptr<Connection> c, sqlite3_stmt* s) : c_(std::move(c)), s_(s) {}
    void keep(int rc);
    std::shared_ptr<Connection> c_;
    sqlite3_stmt* s_ = nullptr;
    int failed_ = 0;  // SQLite's code of the first value refused since the last run
    qint64 insertedKey_ = 0;
};

// Opens a file outside any workspace: the engine's own files (the workgroup
// file, checks), and the program's files before its workspace is open (the
// program's one road to them does so).
Result<Database> openDatabaseFile(const QString& path, bool readOnly);

// Creates a new, empty database file (the schema is the caller's).
Result<Database> createDatabase(const QString& path);

// Runs SQLite's own check of a file through our connection; "ok" when sound.
Result<QString> integrityCheck(const QString& path);

// What keeps a database file from opening although it need not be damaged.
enum class Obstacle {
    None,
    JournalRights,   // a transaction cut short: its journal is another account's
    FileRights,      // a transaction cut short: this account may not write the file back
    ReadOnlyFolder,  // a journal beside the file, and the folder refuses to delete it
    InUse,           // another program holds the file (a transaction of its own)
};
// Looked for before the file is opened, so that nothing is played back or
// changed when this account cannot finish it: a journal beside the file that
// SQLite would have to play back (or delete) and cannot, or a lock of another
// process. A journal SQLite ignores (empty, or a committed one) in a folder
// that lets it go is no obstacle.
Obstacle openingObstacle(const QString& path);
// The journal SQLite keeps beside a database file during a transaction.
QString journalOf(const QString& path);

// SQLite's quick check of a file, made on a thread of its own while the
// start-up goes on with other work; the opening that follows takes its answer.
void quickCheckAhead(const QString& path);
// That answer ("ok", or what is wrong), waited for; empty when no check was
// made ahead of this file or the file has changed since it began. Taken once.
QString takeQuickCheck(const QString& path);

}  // namespace platform
