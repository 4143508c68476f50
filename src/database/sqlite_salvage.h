#pragma once

// Reads what can still be read of a damaged SQLite database file, straight
// from its bytes by the published file format, without SQLite's own checks
// stopping at the first bad page.
//
// Each table's tree is walked from its root while its pages are whole. Table
// pages that no tree reaches any more (their parent page is lost) are given
// back to a table by the evidence they carry: the table's surviving indexes
// name their rows, or the key range of the lost branch holds them while the
// free list is whole (a page it lost may hold deleted rows). Pages on the free
// list hold deleted rows and are never read. Every offset, length and page
// number comes from a file that may be hostile: each is checked before use,
// and every loop is bounded.
//
// One walk notes where each table's rows lie, page by page, without keeping
// them (`open`); the rows are then read table by table, in key order, as they
// are needed (`Reading::rows`): what a salvage holds does not grow with the file.

#include "platform/error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Database;
}

namespace platform::salvage {

// How a column stores its values (SQLite's type affinity).
enum class Affinity { Integer, Real, Text, Numeric, Blob };

struct Column {
    QString name;
    Affinity affinity = Affinity::Blob;
    bool notNull = false;
    bool rowidAlias = false;  // INTEGER PRIMARY KEY: stored as Null, the rowid is its value
};

struct IndexShape {
    QString name;
    QStringList columns;  // the table's columns it holds, in order
    int root = 0;         // where the index starts in a file made from the same schema
};

// What a table of the expected schema looks like, so that its rows are known
// again on pages no tree reaches.
struct Shape {
    QString table;
    QList<Column> columns;
    QList<IndexShape> indexes;
    int root = 0;  // where the table starts in a file made from the same schema
};

struct Row {
    qint64 rowid = 0;
    QVariantList values;   // the columns read whole, in the record's order
    int columns = 0;       // columns the record holds
    bool partial = false;  // its overflow pages were lost: only the leading values are here
};

struct Table {
    QString name;
    QString sql;            // its CREATE statement, empty when its schema row is lost
    QStringList columns;    // column names in record order, from sql or the expected shape
    int root = 0;           // 0 when neither the schema nor the expected shape found it
    std::vector<Row> rows;  // ascending rowid, one copy of each (kept by read() alone)
    int pagesLost = 0;      // pages of its tree that could not be read
    int cellsLost = 0;      // rows on readable pages whose bytes make no record
    int rowsAdopted = 0;    // rows found on pages the tree no longer reached
    int rowsPartial = 0;    // rows read in part (counted even when the rows are not kept)
    bool found = true;      // false: the expected table is missing from a whole schema
    bool whole() const { return found && pagesLost == 0 && cellsLost == 0 && root > 0; }
};

// A surviving index of a table that lost pages: one entry per row it knew.
struct Index {
    QString name;
    QString table;
    QStringList columns;
    std::vector<QVariantList> entries;  // the indexed values, then the rowid (kept by read() alone)
    bool whole = true;                  // every page of its tree was read
};

// Rows on a page (or branch) that no table could take.
struct Stray {
    int page = 0;
    qsizetype count = 0;     // rows it holds
    std::vector<Row> rows;   // kept by read() alone
    QStringList candidates;  // tables whose shape they fit (empty: none)
};

struct File {
    int pageSize = 0;
    int reserved = 0;
    int encoding = 1;          // 1 UTF-8, 2 UTF-16le, 3 UTF-16be
    qint64 pages = 0;          // whole pages in the file
    qint64 pagesInHeader = 0;  // as the header says (more when the file was cut short)
    bool headerWhole = false;
    bool schemaWhole = false;
    int freePages = 0;
    bool freeListWhole = false;  // every page the header counts free was found on the list
    std::vector<Table> tables;
    std::vector<Index> indexes;
    std::vector<Stray> strays;

    const Table* table(const QString& name) const;
    bool whole() const;  // header, schema and every table read whole, nothing stray
};

class Reader;

// A file walked once: what was found of it (File, without rows, entries or
// strays' rows), and its rows read again from its pages on demand.
class Reading {
public:
    Reading(Reading&&) noexcept;
    Reading& operator=(Reading&&) noexcept;
    ~Reading();

    const File& file() const;
    // The rows of a table of file().tables, ascending rowid, one copy of each
    // (the one its tree reached first), as read() gives them; `take` returns
    // false to stop.
    void rows(size_t table, const std::function<bool(Row&&)>& take);
    void rows(const QString& table, const std::function<bool(Row&&)>& take);
    // The entries of an index of file().indexes, in its tree's order.
    void entries(size_t index, const std::function<void(QVariantList&&)>& take);
    // The rows of a stray of file().strays, as its pages hold them.
    void strayRows(size_t stray, const std::function<void(Row&&)>& take);

private:
    friend Result<Reading> open(const QString& path, const QList<Shape>& expected);
    friend Result<Reading> open(QByteArrayView bytes, const QList<Shape>& expected);
    explicit Reading(std::unique_ptr<Reader> reader);
    std::unique_ptr<Reader> reader_;
};

// Walks a file. A file whose bytes show no page of a database fails with the
// engine's "not a database" error and is left as it is. The bytes given must
// outlive the Reading; a file is mapped, and its pages let go as they are read.
Result<Reading> open(const QString& path, const QList<Shape>& expected);
Result<Reading> open(QByteArrayView bytes, const QList<Shape>& expected);

// Reads a file whole: every row, entry and stray row kept.
Result<File> read(const QString& path, const QList<Shape>& expected);
Result<File> read(QByteArrayView bytes, const QList<Shape>& expected);

// Whether a file reads whole, as File::whole says: open(path).file().whole().
// For a file SQLite's own check finds sound, which does not look inside the
// last page of a long text.
Result<bool> readsWhole(const QString& path, const QList<Shape>& expected);

// The tables of a sound database (a file made from the expected schema), with
// their columns, indexes and root pages.
Result<QList<Shape>> shapesOf(Database& schema);

// The column names of a CREATE TABLE statement, in order; empty when the
// statement cannot be read as one.
QStringList columnNames(const QString& createTable);

}  // namespace platform::salvage
