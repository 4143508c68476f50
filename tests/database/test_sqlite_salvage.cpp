// The salvage reader against files SQLite wrote, then damaged page by page:
// what it reads must be what SQLite read before the damage, less the rows of
// the pages lost, and never a row that was deleted.

#include "database/database.h"
#include "database/sqlite_salvage.h"
#include "support/damaged_file.h"
#include "support/velmora_test.h"

#include <QFile>
#include <QRandomGenerator>

#include <limits>

using namespace platform;
using namespace Qt::StringLiterals;
namespace damage = testsupport::damage;

namespace {

// Two tables of the same shape (receipts and advances), one with an index that
// names its rows, one without, and a table of every kind of value.
const QString schema =
    uR"(
CREATE TABLE Eleves (Num INTEGER PRIMARY KEY AUTOINCREMENT, nom TEXT, classe INTEGER NOT NULL,
                     montant REAL, note TEXT);
CREATE TABLE Recus (Num_recu INTEGER NOT NULL, num_eleve INTEGER NOT NULL, montant REAL);
CREATE TABLE Avances (Num_recu INTEGER NOT NULL, num_eleve INTEGER NOT NULL, montant REAL);
CREATE TABLE Valeurs (v);
)"_s;

// Indexes made last, so that their pages lie at the end of the file.
const QString indexes = u"CREATE INDEX I_Eleves_Nom ON Eleves(nom, classe);"_s;

QString rowText(const QVariantList& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts.append(v.isNull() ? u"∅"_s : QString::fromLatin1(v.typeName()) + u':' + v.toString());
    return parts.join(u'|');
}

using Rows = QMap<qint64, QString>;

// The first rows where two readings differ, for the message of a failure.
std::string differences(const Rows& got, const Rows& expected)
{
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend() && out.size() < 5; ++it) {
        if (!got.contains(it.key()))
            out.append(u"missing %1: %2"_s.arg(it.key()).arg(it.value().left(80)));
        else if (got.value(it.key()) != it.value())
            out.append(
                u"%1: %2 instead of %3"_s.arg(it.key()).arg(got.value(it.key()).left(80), it.value().left(80)));
    }
    for (auto it = got.cbegin(); it != got.cend() && out.size() < 5; ++it) {
        if (!expected.contains(it.key()))
            out.append(u"extra %1: %2"_s.arg(it.key()).arg(it.value().left(80)));
    }
    return out.join(u'\n').toStdString();
}

class Salvage : public testsupport::VelmoraTest {
protected:
    QString file() const { return path(u"annee.db"_s); }

    void SetUp() override
    {
        VelmoraTest::SetUp();
        Result<Database> db = createDatabase(file());
        ASSERT_TRUE(db.ok());
        db_ = db.value();
        ASSERT_TRUE(db_.executeScript(schema).ok());
        Result<Transaction> t = db_.begin();
        for (int i = 1; i <= 400; ++i)
            ASSERT_TRUE(db_.execute(u"INSERT INTO Eleves (nom, classe, montant, note) VALUES (?, ?, ?, ?)"_s,
                                    {u"Élève %1 بن علي"_s.arg(i), i % 12, i * 10.25, i % 50 ? QVariant() : u"n"_s})
                            .ok());
        for (int i = 1; i <= 2000; ++i)
            ASSERT_TRUE(db_.execute(u"INSERT INTO Recus VALUES (?, ?, ?)"_s, {i, 1 + i % 400, 100 + i}).ok());
        for (int i = 1; i <= 1500; ++i)
            ASSERT_TRUE(db_.execute(u"INSERT INTO Avances VALUES (?, ?, ?)"_s, {i, 1 + i % 400, 50 + i}).ok());
        const QVariantList valeurs = {0,
                                      1,
                                      -1,
                                      127,
                                      -129,
                                      40000,
                                      -8388609,
                                      qlonglong(1) << 31,
                                      -(qlonglong(1) << 40),
                                      qlonglong(1) << 62,
                                      std::numeric_limits<qlonglong>::min(),
                                      1500.5,
                                      -0.25,
                                      1e300,
                                      u""_s,
                                      u"ملاحظة"_s,
                                      QVariant(),
                                      QByteArray("\x00\x01\xff", 3),
                                      u"x"_s.repeated(10'000) + u"fin"_s};
        for (const QVariant& v : valeurs)
            ASSERT_TRUE(db_.execute(u"INSERT INTO Valeurs VALUES (?)"_s, {v}).ok());
        ASSERT_TRUE(t.value().commit().ok());
        ASSERT_TRUE(db_.executeScript(indexes).ok());
        Result<QList<salvage::Shape>> s = salvage::shapesOf(db_);
        ASSERT_TRUE(s.ok());
        shapes_ = s.value();
        for (const char* table : {"Eleves", "Recus", "Avances", "Valeurs"})
            before_.insert(QString::fromLatin1(table), rows(QString::fromLatin1(table)));
        ASSERT_TRUE(db_.close().ok());
    }

    // rowid and values of every row, as SQLite reads them.
    Rows rows(const QString& table)
    {
        Rows m;
        Result<Recordset> r = db_.openQuery(u"SELECT rowid, * FROM "_s + table);
        EXPECT_TRUE(r.ok());
        for (Recordset& s = r.value(); !s.eof(); s.moveNext()) {
            QVariantList v;
            for (int i = 1; i < s.fieldCount(); ++i)
                v.append(s.value(i));
            m.insert(s.value(0).toLongLong(), rowText(v));
        }
        return m;
    }

    // The same, as the reader found them; the rowid alias reads as the rowid.
    static Rows found(const salvage::Table& t, bool alias)
    {
        Rows m;
        for (const salvage::Row& r : t.rows) {
            QVariantList v = r.values;
            if (alias && !v.isEmpty())
                v[0] = qlonglong(r.rowid);
            m.insert(r.rowid, rowText(v));
        }
        return m;
    }

    salvage::File read(const QList<salvage::Shape>& shapes)
    {
        Result<salvage::File> f = salvage::read(file(), shapes);
        EXPECT_TRUE(f.ok()) << (f.ok() ? "" : f.error().description.toStdString());
        return f.ok() ? f.value() : salvage::File{};
    }
    salvage::File read() { return read(shapes_); }

    QList<qint64> rowidsOnLeaf(const QString& table, int page)
    {
        return damage::rowidsOnLeaf(file(), table, page);
    }

    QMap<QString, Rows> before_;
    QList<salvage::Shape> shapes_;
    Database db_;
};

}  // namespace

TEST_F(Salvage, ASoundFileReadsAsSqliteReadsIt)
{
    const salvage::File f = read();
    EXPECT_TRUE(f.whole());
    EXPECT_TRUE(salvage::readsWhole(file(), shapes_).value());
    EXPECT_EQ(f.pageSize, 4096);
    for (const char* name : {"Eleves", "Recus", "Avances", "Valeurs"}) {
        const QString table = QString::fromLatin1(name);
        ASSERT_NE(f.table(table), nullptr) << name;
        EXPECT_EQ(differences(found(*f.table(table), table == u"Eleves"_s), before_.value(table)), "") << name;
    }
    ASSERT_NE(f.table(u"sqlite_sequence"_s), nullptr);
    EXPECT_EQ(f.table(u"Eleves"_s)->columns,
              (QStringList{u"Num"_s, u"nom"_s, u"classe"_s, u"montant"_s, u"note"_s}));
}

// A tree whose interior page is lost: its leaves hang from nothing, and go back
// to their table by its index, or by the key range the lost branch held.
TEST_F(Salvage, LeavesOfALostRootGoBackToTheirTable)
{
    for (const QString& table : {u"Eleves"_s, u"Recus"_s, u"Avances"_s}) {
        SCOPED_TRACE(table.toStdString());
        const QByteArray whole = readFile(u"annee.db"_s);
        const int root = damage::rootPage(file(), table);
        ASSERT_GT(damage::treePages(file(), table).size(), 2) << "the root must be an interior page";
        damage::zeroPage(file(), root);
        const salvage::File f = read();
        const salvage::Table* t = f.table(table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(differences(found(*t, table == u"Eleves"_s), before_.value(table)), "");
        EXPECT_EQ(t->pagesLost, 1);
        EXPECT_EQ(t->rowsAdopted, before_.value(table).size());
        EXPECT_TRUE(f.strays.empty());
        writeFile(u"annee.db"_s, whole);
    }
}

// An older copy of a leaf on a page no tree reaches: its rows are the
// table's own, named by its index, and of each row found twice the copy its
// tree reached is kept, once, in key order.
TEST_F(Salvage, ARowFoundTwiceKeepsTheCopyItsTreeReached)
{
    const QList<int> leaves = damage::leafPages(file(), u"Eleves"_s);
    const int copied = leaves.at(1), lost = leaves.at(3);
    const QList<qint64> onCopied = rowidsOnLeaf(u"Eleves"_s, copied);
    const QList<qint64> onLost = rowidsOnLeaf(u"Eleves"_s, lost);
    const QByteArray current = readFile(u"annee.db"_s);
    {
        // Other amounts of the same size, so that the page keeps its rows.
        Database db = openDatabaseFile(file(), false).value();
        ASSERT_TRUE(
            db.execute(u"UPDATE Eleves SET montant = montant + 0.5 WHERE Num BETWEEN ? AND ? AND Num % 4 != 0"_s,
                       {onCopied.first(), onCopied.last()})
                .ok());
        ASSERT_TRUE(db.close().ok());
    }
    ASSERT_EQ(rowidsOnLeaf(u"Eleves"_s, copied), onCopied);
    const QByteArray older = readFile(u"annee.db"_s).mid(qint64(copied - 1) * 4096, 4096);
    ASSERT_NE(older, current.mid(qint64(copied - 1) * 4096, 4096));
    writeFile(u"annee.db"_s, current + older);  // a page of its own past the file's end
    damage::zeroPage(file(), lost);
    const salvage::File f = read();
    const salvage::Table* t = f.table(u"Eleves"_s);
    Rows expected = before_.value(u"Eleves"_s);
    for (qint64 k : onLost)
        expected.remove(k);
    EXPECT_EQ(differences(found(*t, true), expected), "");
    EXPECT_EQ(t->rowsAdopted, onCopied.size());
    EXPECT_TRUE(f.strays.empty());
    for (size_t i = 1; i < t->rows.size(); ++i)
        ASSERT_LT(t->rows[i - 1].rowid, t->rows[i].rowid);
}

TEST_F(Salvage, ALostLeafLosesItsRowsOnlyAndTheIndexNamesThem)
{
    const int leaf = damage::leafPages(file(), u"Eleves"_s).at(2);
    const QList<qint64> lost = rowidsOnLeaf(u"Eleves"_s, leaf);
    ASSERT_FALSE(lost.isEmpty());
    damage::zeroPage(file(), leaf);
    const salvage::File f = read();
    Rows expected = before_.value(u"Eleves"_s);
    for (qint64 k : lost)
        expected.remove(k);
    EXPECT_EQ(differences(found(*f.table(u"Eleves"_s), true), expected), "");
    EXPECT_FALSE(f.table(u"Eleves"_s)->whole());
    // The index of the table that lost rows is read whole: one entry a row it held.
    ASSERT_EQ(f.indexes.size(), 1u);
    EXPECT_TRUE(f.indexes[0].whole);
    EXPECT_EQ(qsizetype(f.indexes[0].entries.size()), before_.value(u"Eleves"_s).size());
}

// A dropped table's pages go to the free list whole, rows and all.
TEST_F(Salvage, RowsOnTheFreeListNeverComeBack)
{
    {
        Database db = openDatabaseFile(file(), false).value();
        ASSERT_TRUE(db.execute(u"PRAGMA secure_delete = OFF"_s).ok());
        ASSERT_TRUE(db.execute(u"DROP TABLE Avances"_s).ok());
        ASSERT_TRUE(db.close().ok());
    }
    // Advance 1000 of pupil 201, 1050: its record is still in the file, on a free page.
    ASSERT_TRUE(readFile(u"annee.db"_s).contains(QByteArray::fromHex("0402020203e800c9041a")));
    // The receipts' root lost, their leaves hang from nothing, as the free pages do.
    damage::zeroPage(file(), damage::rootPage(file(), u"Recus"_s));
    const salvage::File f = read();
    EXPECT_GT(f.freePages, 3);
    EXPECT_EQ(differences(found(*f.table(u"Recus"_s), false), before_.value(u"Recus"_s)), "");
    EXPECT_TRUE(f.table(u"Avances"_s)->rows.empty());
    EXPECT_TRUE(f.strays.empty());
}

// With the free list lost too, its pages look like leaves of nothing: a table
// whose index is read whole takes only the rows the index names.
TEST_F(Salvage, RowsOfALostFreeListAreNotTakenAgainstTheIndex)
{
    {
        Database db = openDatabaseFile(file(), false).value();
        ASSERT_TRUE(
            db.executeScript(u"PRAGMA secure_delete = OFF;"
                             "CREATE TABLE Anciens (Num INTEGER PRIMARY KEY, nom TEXT, classe INTEGER NOT NULL, "
                             "montant REAL, note TEXT);"
                             "INSERT INTO Anciens SELECT Num + 1000, nom, classe, montant, note FROM Eleves;"
                             "DROP TABLE Anciens;"_s)
                .ok());
        ASSERT_TRUE(db.close().ok());
    }
    const QByteArray header = readFile(u"annee.db"_s).left(100);
    const int trunk =
        (quint8(header[32]) << 24) | (quint8(header[33]) << 16) | (quint8(header[34]) << 8) | quint8(header[35]);
    ASSERT_GT(trunk, 0);
    damage::zeroPage(file(), trunk);
    damage::zeroPage(file(), damage::rootPage(file(), u"Eleves"_s));
    const salvage::File f = read();
    EXPECT_EQ(differences(found(*f.table(u"Eleves"_s), true), before_.value(u"Eleves"_s)), "");
    EXPECT_FALSE(f.strays.empty());
    for (const salvage::Stray& s : f.strays)
        EXPECT_EQ(s.candidates, QStringList{u"Eleves"_s});  // told, not taken
}

TEST_F(Salvage, AFileCutShortKeepsTheTablesItStillHolds)
{
    // The index was made last: its pages are the file's end.
    const QList<int> indexPages = damage::treePages(file(), u"I_Eleves_Nom"_s);
    const int first = *std::min_element(indexPages.begin(), indexPages.end());
    ASSERT_EQ(first + indexPages.size() - 1, damage::pageCount(file()));
    damage::cutShort(file(), first - 1);
    const salvage::File f = read();
    EXPECT_EQ(f.pagesInHeader, first + indexPages.size() - 1);
    for (const char* name : {"Eleves", "Recus", "Avances", "Valeurs"}) {
        const QString table = QString::fromLatin1(name);
        EXPECT_EQ(differences(found(*f.table(table), table == u"Eleves"_s), before_.value(table)), "") << name;
        EXPECT_TRUE(f.table(table)->whole()) << name;
    }
}

TEST_F(Salvage, WithoutHeaderAndSchemaTablesAreFoundWhereTheSchemaPutsThem)
{
    damage::zeroPage(file(), 1);
    const salvage::File f = read();
    EXPECT_FALSE(f.headerWhole);
    EXPECT_EQ(f.pageSize, 4096);
    for (const char* name : {"Eleves", "Recus", "Avances", "Valeurs"}) {
        const QString table = QString::fromLatin1(name);
        ASSERT_NE(f.table(table), nullptr) << name;
        EXPECT_EQ(differences(found(*f.table(table), table == u"Eleves"_s), before_.value(table)), "") << name;
    }

    // Without those places, no tree is reached, and without the header the
    // free list is unknown: a page it held may be deleted rows of any key, so
    // no page is given by its key range. Every row is said, with the tables
    // whose shape it fits, and none is taken.
    QList<salvage::Shape> unplaced = shapes_;
    for (salvage::Shape& s : unplaced) {
        s.root = 0;
        for (salvage::IndexShape& i : s.indexes)
            i.root = 0;
    }
    const salvage::File g = read(unplaced);
    EXPECT_FALSE(g.freeListWhole);
    QMap<QString, qsizetype> strays;
    for (const salvage::Stray& s : g.strays)
        strays[s.candidates.join(u'|')] += qsizetype(s.rows.size());
    for (const char* name : {"Eleves", "Recus", "Avances"})
        EXPECT_TRUE(g.table(QString::fromLatin1(name))->rows.empty()) << name;
    EXPECT_EQ(strays.value(u"Recus|Avances"_s),
              before_.value(u"Recus"_s).size() + before_.value(u"Avances"_s).size());
    EXPECT_EQ(strays.value(u"Eleves"_s), before_.value(u"Eleves"_s).size());
}

TEST_F(Salvage, ALostOverflowPageLeavesTheLeadingValuesOfItsRow)
{
    Database db = openDatabaseFile(file(), true).value();
    const int overflow =
        db.scalar(u"SELECT max(pageno) FROM dbstat WHERE name = 'Valeurs' AND pagetype = 'overflow'"_s)
            .value()
            .toInt();
    ASSERT_TRUE(db.close().ok());
    ASSERT_GT(overflow, 0);
    damage::zeroPage(file(), overflow);
    const salvage::File f = read();
    // SQLite's own check does not look inside that page: the reader tells,
    // with or without keeping the rows.
    EXPECT_FALSE(f.whole());
    EXPECT_FALSE(salvage::readsWhole(file(), shapes_).value());
    const salvage::Table* t = f.table(u"Valeurs"_s);
    const auto partial =
        std::find_if(t->rows.begin(), t->rows.end(), [](const salvage::Row& r) { return r.partial; });
    ASSERT_NE(partial, t->rows.end());
    EXPECT_EQ(partial->columns, 1);
    EXPECT_TRUE(partial->values.isEmpty());  // the one value ran onto the lost page
    EXPECT_EQ(t->rows.size(), size_t(before_.value(u"Valeurs"_s).size()));
}

TEST_F(Salvage, WhatIsNoDatabaseIsRefused)
{
    QRandomGenerator random(7);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    for (const QByteArray& bytes : {noise, QByteArray(), QByteArray(8192, 'x'), QByteArray(100, '\0')}) {
        const Result<salvage::File> f = salvage::read(QByteArrayView(bytes), shapes_);
        ASSERT_FALSE(f.ok()) << bytes.size();
        EXPECT_EQ(f.error().number, dberr::NotADatabase);
    }
}

// A page that points at itself ends the walk there; the branch it hid comes
// back by its key range.
TEST_F(Salvage, APageThatPointsAtItselfIsReadOnce)
{
    const int root = damage::rootPage(file(), u"Recus"_s);
    const QList<qint64> last = rowidsOnLeaf(u"Recus"_s, damage::leafPages(file(), u"Recus"_s).last());
    const char self[4] = {char(root >> 24), char(root >> 16), char(root >> 8), char(root)};
    damage::overwrite(file(), qint64(root - 1) * 4096 + 8, QByteArray(self, 4));  // its right-most child
    const salvage::File f = read();
    const salvage::Table* t = f.table(u"Recus"_s);
    EXPECT_EQ(differences(found(*t, false), before_.value(u"Recus"_s)), "");
    EXPECT_EQ(t->pagesLost, 1);
    EXPECT_EQ(t->rowsAdopted, last.size());
}

TEST(SalvageColumns, ColumnNamesComeFromTheCreateStatementOnly)
{
    EXPECT_EQ(salvage::columnNames(u"CREATE TABLE t (a INTEGER, \"b c\" TEXT COLLATE FRANCAIS, d)"_s),
              (QStringList{u"a"_s, u"b c"_s, u"d"_s}));
    for (const QString& sql : {u"CREATE TABLE t AS SELECT 1 AS a"_s, u"CREATE TABLE t (a); DROP TABLE t"_s,
                               u"SELECT 1"_s, u"CREATE TABLE t (a"_s, QString()})
        EXPECT_TRUE(salvage::columnNames(sql).isEmpty()) << sql.toStdString();
}
