#pragma once

// The database engine: a thin layer over QtSql and SQLite that gives the
// procedures what they expect of the old engine — a workspace that opens the
// database files, transactions, statements with bound parameters, and
// recordsets that move, seek on a named index, find, add, edit and delete.
//
// A recordset reads its rows when it opens and releases every statement at
// once, so no open recordset keeps the file locked and a closed database is one
// self-contained file.

#include "platform/error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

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
}  // namespace dberr

struct Connection;
class Recordset;
class Transaction;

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
    // A query recordset: the rows of a query. A plain "select * from TABLE ..."
    // gives editable rows; any other query gives read-only rows.
    Result<Recordset> openQuery(const QString& sql, const QVariantList& params = {});
    // The first column of the first row; Null when there is no row or the value is Null
    // (a sum over no rows).
    Result<QVariant> scalar(const QString& sql, const QVariantList& params = {});

    // Another database file beside this one, reached as alias.TABLE in statements,
    // so that one transaction spans both files.
    Status attach(const QString& path, const QString& alias);
    Status detach(const QString& alias);

    // Starts a transaction; it rolls back unless committed.
    Result<Transaction> begin();

    // Schema: whether a table has a field, and adding a text field.
    Result<bool> hasField(const QString& table, const QString& field);
    Status addTextField(const QString& table, const QString& field, int size);
    Result<QStringList> fieldNames(const QString& table);

    // Closes the file. Fails when the file is left with a journal beside it.
    Status close();

    // The next key that an AUTOINCREMENT table gives, known before the row is stored.
    Result<qint64> nextKey(const QString& table);

    // Built by the engine only (Connection is its own).
    explicit Database(std::shared_ptr<Connection> c) : c_(std::move(c)) {}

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

class Recordset {
public:
    Recordset() = default;

    // Position.
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    int absolutePosition() const { return pos_; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);

    // Fields of the current row, by name (without regard to case) or position.
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when the recordset has no such field
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    bool isNull(const QString& field) const;

    // Editing: addNew or edit, setValue, then update (or cancelUpdate).
    Status addNew();
    Status edit();
    void setValue(const QString& field, const QVariant& value);
    Status update();
    void cancelUpdate();
    bool editing() const { return mode_ != Mode::None; }
    // Deletes the current row; the position stays between its neighbours.
    Status deleteCurrent();
    // Key of the row stored by the last update.
    qint64 lastModified() const { return lastModified_; }
    // Moves to the row with this key; false when the recordset has none.
    bool moveToKey(qint64 key);
    qint64 currentKey() const;

    // Table recordsets: the index (found without regard to case) and seek "=".
    Status setIndex(const QString& indexName);
    Status seek(const QVariantList& key);
    Status seek(const QVariant& key) { return seek(QVariantList{key}); }
    bool noMatch() const { return noMatch_; }

    // Query recordsets: the first row whose field equals the value, from the start.
    bool findFirst(const QString& field, const QVariant& value);
    bool findNext(const QString& field, const QVariant& value);

    bool editable() const { return !table_.isEmpty(); }
    QString table() const { return table_; }

private:
    friend class Database;
    enum class Mode { None, Add, Edit };
    struct Row {
        qint64 key = -1;
        QVariantList values;
    };

    Status loadRows(const QString& sql, const QVariantList& params);
    bool current() const { return pos_ >= 0 && pos_ < int(rows_.size()); }
    Status refreshRow(Row& row);
    bool matches(int row, int field, const QVariant& value) const;

    std::shared_ptr<Connection> c_;
    QString table_;  // editable source table, empty for read-only rows
    bool isTable_ = false;
    QStringList fields_;
    QHash<QString, int> fieldIndex_;  // lower-case name -> position
    std::vector<Row> rows_;
    int pos_ = -1;
    bool noMatch_ = false;
    QStringList indexColumns_;
    Mode mode_ = Mode::None;
    QVariantList buffer_;
    std::vector<bool> changed_;
    qint64 lastModified_ = -1;
};

class Workspace {
public:
    Workspace() = default;

    // The workspace of a user, checked against the workgroup file.
    static Result<Workspace> create(const QString& name, const QString& user, const QString& password,
                                    const QString& workgroupFile);

    bool isValid() const { return !name_.isEmpty(); }
    QString name() const { return name_; }
    QString user() const { return user_; }

    // Opens a database file. A missing file, or a file that is not a database,
    // fails; nothing is created.
    Result<Database> openDatabase(const QString& path, bool readOnly = false) const;

private:
    QString name_;
    QString user_;
};

// Opens a file outside any workspace: the engine's own files (the workgroup
// file, checks and repairs), never the school's data.
Result<Database> openDatabaseFile(const QString& path, bool readOnly);

// Creates a new, empty database file (the schema is the caller's).
Result<Database> createDatabase(const QString& path);

// Runs SQLite's own check of a file through our connection; "ok" when sound.
Result<QString> integrityCheck(const QString& path);

}  // namespace platform
