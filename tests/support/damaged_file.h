#pragma once

#include <QList>
#include <QString>

namespace testsupport {

// Ways to damage a closed SQLite file as a power cut or a failing disk would,
// for the tests of what the program tells the user and what a repair keeps.
namespace damage {

int pageSize(const QString& file);
int pageCount(const QString& file);
// The root page of a table or index, read from the schema while the file is whole.
int rootPage(const QString& file, const QString& table);
// Every page of a table's tree (interior pages first, then leaves in key order),
// walked while the file is whole.
QList<int> treePages(const QString& file, const QString& table);
QList<int> leafPages(const QString& file, const QString& table);
// The rowids on one leaf page of a table, as SQLite counts the cells of its
// leaves in key order, read while the file is whole.
QList<qint64> rowidsOnLeaf(const QString& file, const QString& table, int page);
// The pages of the free list: its first trunk, and the leaves that trunk names.
int freeListTrunk(const QString& file);
QList<int> freeListLeaves(const QString& file);
// A transaction killed while SQLite writes it: `sql` runs in one transaction
// with so small a cache that its pages reach the file, and the file and its
// journal are left as they stood at that moment (the hot journal undoes it).
void leaveHotJournal(const QString& file, const QString& sql);
// Page numbers count from 1, as SQLite counts them.
void zeroPage(const QString& file, int page);
void cutShort(const QString& file, int pagesKept);
void overwrite(const QString& file, qint64 offset, const QByteArray& bytes);

}  // namespace damage
}  // namespace testsupport
