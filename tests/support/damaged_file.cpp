/*
 * Reads a closed SQLite file's raw bytes to find its structures, then damages them in place. The
 * finders parse the file header, the b-tree page headers and the first free-list trunk directly,
 * and ask sqlite3 only for a root page and for leaf cell counts, so they must run while the file
 * is whole. The page numbers they return then feed zeroPage, cutShort and overwrite.
 */
#include "support/damaged_file.h"

#include "database/database.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport::damage {
namespace {

// Uses EXPECT because gtest's fatal assertions need a void function; an unreadable file gives
// empty bytes.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

quint32 be32(const QByteArray& b, qint64 at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

quint16 be16(const QByteArray& b, qint64 at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

void walk(const QByteArray& bytes, int size, int page, QList<int>& interior, QList<int>& leaves)
{
    const qint64 base = qint64(page - 1) * size;
    // Page 1 begins with the 100-byte file header, so its b-tree header starts after it.
    const qint64 head = base + (page == 1 ? 100 : 0);
    const quint8 kind = quint8(bytes[head]);
    // 0x0d and 0x0a are the table and index leaf kinds; any other kind is walked as an interior
    // page.
    if (kind == 0x0d || kind == 0x0a) {
        leaves.append(page);
        return;
    }
    interior.append(page);
    // An interior header holds its cell count at offset 3, its right-most child at 8 and its cell
    // pointers from 12. Each cell opens with its left child's page number, so the leaves are
    // reached in key order.
    const int cells = be16(bytes, head + 3);
    for (int i = 0; i < cells; ++i)
        walk(bytes, size, int(be32(bytes, base + be16(bytes, head + 12 + 2 * i))), interior, leaves);
    walk(bytes, size, int(be32(bytes, head + 8)), interior, leaves);
}

}  // namespace

int pageSize(const QString& file)
{
    const QByteArray b = readAll(file);
    const int size = be16(b, 16);
    // The two-byte field cannot hold 65536, so SQLite writes 1 for it.
    return size == 1 ? 65536 : size;
}

int pageCount(const QString& file)
{
    return int(QFile(file).size() / pageSize(file));
}

int rootPage(const QString& file, const QString& table)
{
    sqlite3* db = nullptr;
    int root = 0;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // With no matching name, root stays 0, and the expectation below reports it as a failure.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ? COLLATE NOCASE", -1, &st,
                           nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            root = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    EXPECT_GT(root, 0) << "no table " << table.toStdString();
    return root;
}

QList<int> treePages(const QString& file, const QString& table)
{
    const QByteArray bytes = readAll(file);
    QList<int> interior, leaves;
    walk(bytes, pageSize(file), rootPage(file, table), interior, leaves);
    return interior + leaves;
}

QList<int> leafPages(const QString& file, const QString& table)
{
    const QByteArray bytes = readAll(file);
    QList<int> interior, leaves;
    walk(bytes, pageSize(file), rootPage(file, table), interior, leaves);
    return leaves;
}

QList<qint64> rowidsOnLeaf(const QString& file, const QString& table, int page)
{
    QList<qint64> rowids;
    QList<int> cells;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT rowid FROM \"" + name + "\" ORDER BY rowid").constData(), -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            rowids.append(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT ncell FROM dbstat WHERE pageno = ?", -1, &st, nullptr);
        // dbstat's cell count for each leaf, taken in the key order that leafPages returns them.
        for (int leaf : leafPages(file, table)) {
            sqlite3_bind_int(st, 1, leaf);
            cells.append(sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    const QList<int> leaves = leafPages(file, table);
    // The rowids of all leaves come as one sorted list, so a leaf's share starts after the cells
    // of every leaf before it: leaves 3, 5 and 7 with 10, 12 and 8 cells give page 7 the rowids at
    // positions 22 to 29.
    qsizetype at = 0;
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        if (leaves.at(i) == page)
            return rowids.mid(at, cells.at(i));
        at += cells.at(i);
    }
    ADD_FAILURE() << "page " << page << " is no leaf of " << table.toStdString();
    return {};
}

int freeListTrunk(const QString& file)
{
    return int(be32(readAll(file), 32));
}

QList<int> freeListLeaves(const QString& file)
{
    const QByteArray b = readAll(file);
    const int trunk = freeListTrunk(file);
    QList<int> leaves;
    if (trunk <= 0)
        return leaves;
    const qint64 at = qint64(trunk - 1) * pageSize(file);
    // A trunk holds its leaf count at offset 4 and the leaf numbers from 8; later trunks are not
    // followed.
    for (quint32 i = 0; i < be32(b, at + 4); ++i)
        leaves.append(int(be32(b, at + 8 + 4 * i)));
    return leaves;
}

void leaveHotJournal(const QString& file, const QString& sql)
{
    const QString journal = platform::journalOf(file);
    const QString killed = file + QStringLiteral(".tue");
    {
        platform::Result<platform::Database> db = platform::openDatabaseFile(file, false);
        ASSERT_TRUE(db.ok()) << db.error().description.toStdString();
        // A two-page cache makes SQLite spill changed pages into the file before commit, so the
        // copies hold written data beside the journal that undoes it.
        ASSERT_TRUE(db.value().execute(QStringLiteral("PRAGMA cache_size = 2")).ok());
        platform::Result<platform::Transaction> t = db.value().begin();
        ASSERT_TRUE(t.ok());
        const platform::Status s = db.value().executeScript(sql);
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
        // The moment of the kill: what the disk holds of both files.
        ASSERT_TRUE(QFile::exists(journal));
        // QFile::copy does not replace an existing file, so copies left by an earlier run are
        // removed first.
        QFile::remove(killed);
        QFile::remove(killed + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(file, killed));
        ASSERT_TRUE(QFile::copy(journal, killed + QStringLiteral("-journal")));
        // The copies were taken mid-transaction; only after this rollback and the close do they
        // replace the file and its journal.
        t.value().rollback();
        ASSERT_TRUE(db.value().close().ok());
    }
    // Equal bytes mean no page spilled, which would leave the journal nothing to replay.
    ASSERT_NE(readAll(file), readAll(killed)) << "the transaction wrote nothing into the file";
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(killed, file));
    ASSERT_TRUE(QFile::rename(killed + QStringLiteral("-journal"), journal));
}

void zeroPage(const QString& file, int page)
{
    // Page n starts at (n - 1) times the page size: with 4096-byte pages, page 3 starts at 8192.
    overwrite(file, qint64(page - 1) * pageSize(file), QByteArray(pageSize(file), '\0'));
}

void cutShort(const QString& file, int pagesKept)
{
    const qint64 size = qint64(pagesKept) * pageSize(file);
    QFile f(file);
    ASSERT_TRUE(f.resize(size)) << file.toStdString();
}

void overwrite(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace testsupport::damage
