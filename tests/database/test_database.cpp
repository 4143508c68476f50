/*
 * Tests the database layer over SQLite files: table and query recordsets with their moves, seeks,
 * edits and finds, forward reads and prepared statements, the error numbers statements give,
 * transactions nested as savepoints, the FRANCAIS collation and the commence function,
 * autoincrement keys, the journal and the locks, and missing, damaged and read-only files. The
 * suite builds one workgroup file and one Workspace, shared by every test through static pointers.
 * Each test then makes ECOLE.VDB from schema and opens it as db_, and TearDown closes it. Closing
 * an already closed database is expected to succeed, so TearDown's check also holds after a test
 * closed db_ itself.
 */
#include "database/database.h"
#include "database/workgroup.h"
#include "support/ordinary_user.h"
#include "support/velmora_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <sys/stat.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// The file each test starts from. Pupils holds Num 1 to 3 (Benali 1500.5 'bourse', Dupont 200 with
// a Null remarque, Haddad 0 'frère'), and nom carries the FRANCAIS collation, so its index I_Nom
// follows it. I_Pupils indexes the key, which gives seek an index to name. Paiements holds 500 and
// 250.25 for pupil 1 and 100 for pupil 3, so pupil 1 sums to 750.25, pupil 2 has no payment and
// the whole table sums to 850.25.
const QString schema =
    u"CREATE TABLE Pupils (Num INTEGER PRIMARY KEY AUTOINCREMENT, "
    "nom VARCHAR(20) COLLATE FRANCAIS, montant REAL, remarque TEXT);"
    "CREATE INDEX I_Pupils ON Pupils(Num);"
    "CREATE INDEX I_Nom ON Pupils(nom);"
    "CREATE TABLE Paiements (NumP INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Num INTEGER NOT NULL, montant REAL NOT NULL);"
    "INSERT INTO Pupils (nom, montant, remarque) VALUES ('Benali', 1500.5, 'bourse');"
    "INSERT INTO Pupils (nom, montant, remarque) VALUES ('Dupont', 200, NULL);"
    "INSERT INTO Pupils (nom, montant, remarque) VALUES ('Haddad', 0, 'frère');"
    "INSERT INTO Paiements (Num, montant) VALUES (1, 500), (1, 250.25), (3, 100);"_s;

// The values of one field over every row, from the first, joined with "|".
std::string columnOf(Recordset& r, const QString& field)
{
    // Moves the recordset back to its first row before reading, so the caller's position is lost
    // and the recordset is left at eof. Nulls show as "<null>", so a Null can be told from an
    // empty text in the joined string.
    QStringList values;
    for (r.moveFirst(); !r.eof(); r.moveNext())
        values.append(r.isNull(field) ? u"<null>"_s : r.value(field).toString());
    return values.join(u'|').toStdString();
}

}  // namespace

class DatabaseTest : public testsupport::VelmoraTest {
protected:
    // Writes a workgroup file with the Admin account, then creates the Workspace with the same
    // credentials. If either ASSERT fails, workspace_ stays null, and SetUp's ASSERT_NE stops
    // every test of the suite before it touches it.
    static void SetUpTestSuite()
    {
        // One workgroup file for the whole suite.
        workgroupDir_ = new QTemporaryDir;
        const QString workgroup = workgroupDir_->filePath(u"SYSTEM.VDW"_s);
        ASSERT_TRUE(writeWorkgroup(workgroup, u"Admin"_s, u"secret"_s).ok());
        Result<Workspace> w = Workspace::create(u"Principal"_s, u"Admin"_s, u"secret"_s, workgroup);
        ASSERT_TRUE(w.ok()) << w.error().description.toStdString();
        workspace_ = new Workspace(w.value());
    }
    // Frees what SetUpTestSuite allocated, so the Workspace goes before the folder that holds its
    // workgroup file.
    static void TearDownTestSuite()
    {
        delete workspace_;
        delete workgroupDir_;
    }

    // Every test gets ECOLE.VDB made anew from schema and opened as db_, so changes made by one
    // test never reach the next.
    void SetUp() override
    {
        VelmoraTest::SetUp();
        ASSERT_NE(workspace_, nullptr);
        makeDatabase(file(), schema);
        db_ = open(file());
        ASSERT_TRUE(db_.isOpen());
    }
    void TearDown() override
    {
        EXPECT_TRUE(db_.close().ok());
        VelmoraTest::TearDown();
    }

    QString file() const { return path(u"ECOLE.VDB"_s); }

    // Creates the file, runs the script on it and closes it, so tests reach the file only through
    // a connection the workspace opens.
    static void makeDatabase(const QString& file, const QString& script)
    {
        Result<Database> db = createDatabase(file);
        ASSERT_TRUE(db.ok()) << db.error().description.toStdString();
        const Status s = db.value().executeScript(script);
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
        ASSERT_TRUE(db.value().close().ok());
    }

    // A failed open is recorded as a non-fatal failure and yields a default Database, so the test
    // goes on and fails at its next use rather than stopping here. table and query below do the
    // same with an empty Recordset, and count returns -1.
    static Database open(const QString& file, bool readOnly = false)
    {
        Result<Database> db = workspace_->openDatabase(file, readOnly);
        EXPECT_TRUE(db.ok()) << db.error().description.toStdString();
        return db.ok() ? db.value() : Database();
    }

    static Recordset table(Database& db, const QString& name)
    {
        Result<Recordset> r = db.openTable(name);
        EXPECT_TRUE(r.ok()) << r.error().description.toStdString();
        return r.ok() ? r.value() : Recordset();
    }

    static Recordset query(Database& db, const QString& sql, const QVariantList& params = {})
    {
        Result<Recordset> r = db.openQuery(sql, params);
        EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error().description.toStdString();
        return r.ok() ? r.value() : Recordset();
    }

    static qint64 count(Database& db, const QString& sql, const QVariantList& params = {})
    {
        Result<QVariant> v = db.scalar(sql, params);
        EXPECT_TRUE(v.ok()) << sql.toStdString() << ": " << v.error().description.toStdString();
        return v.ok() ? v.value().toLongLong() : -1;
    }

    // The file's rows, read through a fresh connection once db_ is closed.
    qint64 countInFile(const QString& file, const QString& sql)
    {
        // Uses a connection of its own, closed before returning, so it reads what reached the
        // file. Callers close db_ first, which also rolls back anything db_ still had open.
        Database other = open(file);
        const qint64 n = count(other, sql);
        EXPECT_TRUE(other.close().ok());
        return n;
    }

    QStringList journals() const
    {
        QStringList found;
        // Hidden files are listed too. Any name that looks like SQLite's rollback journal
        // ("-journal"), a super-journal of a commit over several files ("-mj") or a WAL file
        // counts, so an empty list means no commit or rollback left anything beside the file.
        for (const QString& name : QDir(folder()).entryList(QDir::Files | QDir::Hidden)) {
            if (name.contains(u"journal"_s) || name.contains(u"-mj"_s) || name.endsWith(u"-wal"_s))
                found.append(name);
        }
        return found;
    }

    static const Workspace& workspace() { return *workspace_; }

    Database db_;

private:
    // Raw pointers shared by the whole suite, set in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static inline QTemporaryDir* workgroupDir_ = nullptr;
    static inline Workspace* workspace_ = nullptr;
};

// ------------------------------------------------------------ table recordsets

TEST_F(DatabaseTest, SetIndexFindsTheIndexInAnyCaseAndSeekFindsTheRow)
{
    // The index name differs only in case, and so does the table name from the second pass on, so
    // both lookups are expected to ignore case. Seeking key 99 still returns ok; only noMatch
    // reports the miss. Seeking with a qlonglong QVariant finds the row as the plain int does.
    for (const QString& name : {u"I_Pupils"_s, u"I_PUPILS"_s, u"i_pupils"_s}) {
        SCOPED_TRACE(name.toStdString());
        Recordset r = table(db_, name == u"I_Pupils"_s ? u"Pupils"_s : u"PUPILS"_s);
        ASSERT_TRUE(r.setIndex(name).ok());

        ASSERT_TRUE(r.seek(2).ok());
        EXPECT_FALSE(r.noMatch());
        EXPECT_EQ(r.value(u"nom"_s).toString(), u"Dupont"_s);

        ASSERT_TRUE(r.seek(99).ok());
        EXPECT_TRUE(r.noMatch());

        ASSERT_TRUE(r.seek(QVariant(qlonglong(3))).ok());
        EXPECT_FALSE(r.noMatch());
        EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);
    }

    Recordset r = table(db_, u"Pupils"_s);
    // seek is refused until setIndex has chosen an index. An unknown index gives IndexNotFound,
    // and a two-value key on the one-column I_Pupils gives InvalidArgument, not a partial match.
    EXPECT_EQ(r.seek(1).number(), dberr::InvalidArgument);  // no index yet
    EXPECT_EQ(r.setIndex(u"I_Absent"_s).number(), dberr::IndexNotFound);
    ASSERT_TRUE(r.setIndex(u"I_Pupils"_s).ok());
    EXPECT_EQ(r.seek(QVariantList{1, 2}).number(), dberr::InvalidArgument);
    EXPECT_EQ(db_.openTable(u"Absente"_s).error().number, dberr::TableNotFound);
}

// A table recordset opens on its first row. The third moveNext from it reaches eof, and there
// value() is an invalid QVariant. A further moveNext stays at eof, and movePrevious comes back to
// the last row.
TEST_F(DatabaseTest, MovesStopAtBofAndEof)
{
    Recordset r = table(db_, u"Pupils"_s);
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_FALSE(r.bof());
    EXPECT_FALSE(r.eof());
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Benali"_s);

    r.moveNext();
    r.moveNext();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);
    r.moveNext();
    EXPECT_TRUE(r.eof());
    EXPECT_FALSE(r.value(u"nom"_s).isValid());
    r.moveNext();  // past the end stays at the end
    EXPECT_TRUE(r.eof());
    r.movePrevious();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);

    // movePrevious from the first row gives bof without eof. move(-2) from the last of three rows
    // lands on the first. move(10) runs past the end into eof. None of these moves changes
    // recordCount.
    r.moveFirst();
    r.movePrevious();
    EXPECT_TRUE(r.bof());
    EXPECT_FALSE(r.eof());
    r.moveLast();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);
    r.move(-2);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Benali"_s);
    r.move(10);
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(r.recordCount(), 3);

    // An empty table gives bof and eof at once, moves keep it at eof, and its three fields are
    // still known.
    ASSERT_TRUE(db_.execute(u"DELETE FROM Paiements"_s).ok());
    Recordset empty = table(db_, u"Paiements"_s);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    empty.moveNext();
    empty.moveLast();
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.fieldCount(), 3);
}

// fieldName gives the names as the schema stores them ("Num", "nom"), while fieldIndex and value
// take a name in any case. An unknown name gives -1, and an unknown name or position 7 (past the
// four fields) gives an invalid QVariant.
TEST_F(DatabaseTest, FieldsByNameInAnyCaseAndByPosition)
{
    Recordset r = table(db_, u"Pupils"_s);
    ASSERT_EQ(r.fieldCount(), 4);
    EXPECT_EQ(r.fieldName(0), u"Num"_s);
    EXPECT_EQ(r.fieldName(1), u"nom"_s);
    EXPECT_EQ(r.fieldIndex(u"MONTANT"_s), 2);
    EXPECT_EQ(r.fieldIndex(u"Remarque"_s), 3);
    EXPECT_EQ(r.fieldIndex(u"absent"_s), -1);

    EXPECT_EQ(r.value(u"NUM"_s).toLongLong(), 1);
    EXPECT_EQ(r.value(u"Nom"_s).toString(), u"Benali"_s);
    EXPECT_EQ(r.value(u"nOM"_s), r.value(1));
    EXPECT_DOUBLE_EQ(r.value(2).toDouble(), 1500.5);
    EXPECT_EQ(r.value(u"remarque"_s).toString(), u"bourse"_s);
    EXPECT_FALSE(r.isNull(u"REMARQUE"_s));
    EXPECT_FALSE(r.value(u"absent"_s).isValid());
    EXPECT_FALSE(r.value(7).isValid());

    // Row 2 has a Null remarque and row 3 a montant of 0. isNull tells these apart, and a Null
    // read by position is a null QVariant.
    r.moveNext();
    EXPECT_TRUE(r.isNull(u"Remarque"_s));
    EXPECT_TRUE(r.value(3).isNull());
    EXPECT_FALSE(r.isNull(u"montant"_s));  // zero is no Null
    r.moveNext();
    EXPECT_EQ(r.value(u"remarque"_s).toString(), u"frère"_s);
    EXPECT_FALSE(r.isNull(u"montant"_s));
    EXPECT_EQ(r.value(u"montant"_s).toDouble(), 0.0);
}

// After update, the new row gets key 4, the next after the three schema rows, and recordCount
// rises to 4. The recordset stays on the row it stood on (Benali) until moveToKey reaches the new
// one through lastModified.
TEST_F(DatabaseTest, AddNewAndEditStoreTheRow)
{
    Recordset r = table(db_, u"Pupils"_s);
    ASSERT_TRUE(r.addNew().ok());
    EXPECT_TRUE(r.editing());
    r.setValue(u"NOM"_s, u"Zerrouki"_s);
    r.setValue(u"montant"_s, 12.75);
    ASSERT_TRUE(r.update().ok());
    EXPECT_FALSE(r.editing());
    EXPECT_EQ(r.lastModified(), 4);
    EXPECT_EQ(r.recordCount(), 4);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Benali"_s);  // the position stays where it was

    ASSERT_TRUE(r.moveToKey(r.lastModified()));
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Zerrouki"_s);
    EXPECT_DOUBLE_EQ(r.value(u"montant"_s).toDouble(), 12.75);
    EXPECT_TRUE(r.isNull(u"remarque"_s));

    // Setting a field to an invalid QVariant stores Null, as the later count on "montant IS NULL"
    // confirms.
    ASSERT_TRUE(r.edit().ok());
    r.setValue(u"remarque"_s, u"réinscrit"_s);
    r.setValue(u"montant"_s, QVariant());
    ASSERT_TRUE(r.update().ok());
    EXPECT_EQ(r.value(u"remarque"_s).toString(), u"réinscrit"_s);
    EXPECT_TRUE(r.isNull(u"montant"_s));

    // An edit given up changes nothing.
    ASSERT_TRUE(r.edit().ok());
    // Between edit and cancelUpdate, value() already shows the pending change. cancelUpdate puts
    // back the stored value.
    r.setValue(u"nom"_s, u"Autre"_s);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Autre"_s);
    r.cancelUpdate();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Zerrouki"_s);

    // Reopening reads from the file: row 4 has every value of the last update that was kept, and
    // none of the cancelled one.
    ASSERT_TRUE(db_.close().ok());
    db_ = open(file());
    EXPECT_EQ(count(db_,
                    u"SELECT count(*) FROM Pupils WHERE nom = 'Zerrouki' AND montant IS NULL "
                    "AND remarque = 'réinscrit' AND Num = 4"_s),
              1);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 4);
}

TEST_F(DatabaseTest, EditWritesOnlyTheFieldsItChanged)
{
    // The recordset read row 2 before the UPDATE below. edit is expected to read the row again,
    // since remarque already shows the other change. update then writes montant alone, so
    // 'transféré' survives beside the new montant of 300.
    Recordset r = table(db_, u"Pupils"_s);
    r.moveNext();
    // Another user changes the row after this recordset read it.
    ASSERT_TRUE(db_.execute(u"UPDATE Pupils SET remarque = 'transféré' WHERE Num = 2"_s).ok());
    ASSERT_TRUE(r.edit().ok());
    EXPECT_EQ(r.value(u"remarque"_s).toString(), u"transféré"_s);
    r.setValue(u"montant"_s, 300);
    ASSERT_TRUE(r.update().ok());
    EXPECT_EQ(count(db_,
                    u"SELECT count(*) FROM Pupils WHERE Num = 2 AND montant = 300 "
                    "AND remarque = 'transféré'"_s),
              1);
}

TEST_F(DatabaseTest, DeleteLeavesThePositionBeforeTheNextRow)
{
    // Deleting the second row lowers recordCount to 2 and leaves the position before the next row,
    // so one moveNext reaches Haddad rather than skipping past it.
    Recordset r = table(db_, u"Pupils"_s);
    r.moveNext();
    ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_EQ(r.recordCount(), 2);
    r.moveNext();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);

    // The first row: the recordset stands before the start, and moveNext reaches the next.
    r.moveFirst();
    // Deleting the first row leaves bof set, and the next moveNext reaches the row that followed.
    ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_TRUE(r.bof());
    r.moveNext();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Haddad"_s);

    // The last row: moveNext reaches the end.
    ASSERT_TRUE(r.deleteCurrent().ok());
    // Deleting the last row left the recordset before the end, so moveNext gives eof. With no
    // current row, deleteCurrent and edit both give NoCurrentRecord.
    r.moveNext();
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(r.recordCount(), 0);
    EXPECT_EQ(r.deleteCurrent().number(), dberr::NoCurrentRecord);
    EXPECT_EQ(r.edit().number(), dberr::NoCurrentRecord);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 0);
}

TEST_F(DatabaseTest, MisusedEditsGiveErrorsNotCrashes)
{
    // update with no edit or addNew in progress gives UpdateWithoutEdit.
    Recordset r = table(db_, u"Pupils"_s);
    EXPECT_EQ(r.update().number(), dberr::UpdateWithoutEdit);

    // A row deleted in the middle of its edit is not written back.
    r.moveNext();
    // deleteCurrent during an edit ends that edit, so the later update gives UpdateWithoutEdit, no
    // row named Fantôme is written back, and two of the three rows remain.
    ASSERT_TRUE(r.edit().ok());
    r.setValue(u"nom"_s, u"Fantôme"_s);
    ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_EQ(r.update().number(), dberr::UpdateWithoutEdit);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils WHERE nom = 'Fantôme'"_s), 0);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 2);

    // A refused row leaves the recordset as it was.
    ASSERT_TRUE(r.addNew().ok());
    // The addNew takes key 1, which Benali still holds, so update gives DuplicateKey and
    // recordCount stays at 2.
    r.setValue(u"Num"_s, 1);  // a key already taken
    const Status s = r.update();
    EXPECT_EQ(s.number(), dberr::DuplicateKey);
    EXPECT_EQ(r.recordCount(), 2);
}

TEST_F(DatabaseTest, RowsStoredElsewhereAreSeen)
{
    // r opens before any change below. It is expected to see, through seek, a row added by another
    // recordset (key 4), a row inserted by execute (key 5) and a row updated by execute.
    Recordset r = table(db_, u"Pupils"_s);
    ASSERT_TRUE(r.setIndex(u"I_Pupils"_s).ok());

    Recordset other = table(db_, u"Pupils"_s);
    ASSERT_TRUE(other.addNew().ok());
    other.setValue(u"nom"_s, u"Mansouri"_s);
    ASSERT_TRUE(other.update().ok());
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom, montant) VALUES (?, ?)"_s, {u"Ouali"_s, 80.0}).ok());
    ASSERT_TRUE(db_.execute(u"UPDATE Pupils SET montant = 999 WHERE Num = 2"_s).ok());

    ASSERT_TRUE(r.seek(other.lastModified()).ok());
    EXPECT_FALSE(r.noMatch());
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Mansouri"_s);
    ASSERT_TRUE(r.seek(5).ok());
    EXPECT_FALSE(r.noMatch());
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Ouali"_s);
    EXPECT_DOUBLE_EQ(r.value(u"montant"_s).toDouble(), 80.0);

    // A row changed since the recordset opened shows its new values when reached.
    ASSERT_TRUE(r.seek(2).ok());
    // Row 2 was read as 200 when the recordset opened, and seek now shows the 999 written after.
    EXPECT_DOUBLE_EQ(r.value(u"montant"_s).toDouble(), 999.0);

    // A row deleted elsewhere is no longer found.
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils WHERE Num = 3"_s).ok());
    // The seek itself returns ok; only noMatch reports the row deleted by the other statement.
    ASSERT_TRUE(r.seek(3).ok());
    EXPECT_TRUE(r.noMatch());
}

// ------------------------------------------------------------ query recordsets

TEST_F(DatabaseTest, SelectStarQueryIsEditable)
{
    // A "select *" on a single table is editable, and table() names that table. The filter montant
    // >= 100 keeps Benali (1500.5) and Dupont (200) and leaves out Haddad (0); the descending
    // order on nom puts Dupont first.
    Recordset r = query(db_, u"select * from Pupils where montant >= ? order by nom desc"_s, {100});
    EXPECT_TRUE(r.editable());
    EXPECT_EQ(r.table(), u"Pupils"_s);
    EXPECT_EQ(r.recordCount(), 2);
    ASSERT_EQ(r.fieldCount(), 4);  // the key the engine adds is no field
    EXPECT_EQ(r.fieldName(0), u"Num"_s);
    EXPECT_EQ(columnOf(r, u"nom"_s), "Dupont|Benali");

    // The edit writes the new montant through the query recordset and leaves the other fields as
    // they were.
    r.moveFirst();
    ASSERT_TRUE(r.edit().ok());
    r.setValue(u"MONTANT"_s, 250.5);
    ASSERT_TRUE(r.update().ok());
    EXPECT_DOUBLE_EQ(r.value(u"montant"_s).toDouble(), 250.5);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"Dupont"_s);

    // The row added through the query gets key 4, the first free key.
    ASSERT_TRUE(r.addNew().ok());
    r.setValue(u"nom"_s, u"Saidi"_s);
    r.setValue(u"montant"_s, 120);
    ASSERT_TRUE(r.update().ok());
    EXPECT_EQ(r.lastModified(), 4);

    // The second row in query order is Benali. Afterwards the recordset holds Dupont and then
    // Saidi: the added row comes after the rows read at opening, not in the query's descending
    // order on nom.
    r.moveFirst();
    r.moveNext();
    ASSERT_TRUE(r.deleteCurrent().ok());  // Benali

    EXPECT_EQ(columnOf(r, u"nom"_s), "Dupont|Saidi");
    // A fresh query over the whole table confirms the edit (250.5), the insert (120) and the
    // delete, with Haddad untouched at 0.
    Recordset again = query(db_, u"SELECT * FROM Pupils ORDER BY Num"_s);
    EXPECT_EQ(columnOf(again, u"nom"_s), "Dupont|Haddad|Saidi");
    EXPECT_EQ(columnOf(again, u"montant"_s), "250.5|0|120");

    // A query without rows still knows its fields and can add one.
    Recordset none = query(db_, u"select * from Pupils where Num = ?"_s, {42});
    // Num 42 matches no row, yet the field list is known and addNew can still store a row through
    // it.
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.fieldIndex(u"remarque"_s), 3);
    ASSERT_TRUE(none.addNew().ok());
    none.setValue(u"nom"_s, u"Touati"_s);
    ASSERT_TRUE(none.update().ok());
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils WHERE nom = 'Touati'"_s), 1);
}

TEST_F(DatabaseTest, OtherQueriesAreReadOnly)
{
    // Each query reads more than the rows of one table as they are: an aggregate, a list of
    // columns, a join in several spellings, a schema-qualified name, a grouping or a union. Worked
    // counts: Num 1 has two payments and Num 3 one, so the inner join gives 3. The LEFT JOIN adds
    // Dupont with no payment, giving 4. The union adds 'X' to the three names, giving 4.
    const struct {
        const char* sql;
        int rows;
    } cases[] = {
        {"select sum(montant) as S1 from Paiements where Num = 1", 1},
        {"select nom, montant from Pupils", 3},
        {"select * from Pupils inner join Paiements on Paiements.Num = Pupils.Num", 3},
        {"SELECT * FROM Pupils p JOIN Paiements a ON a.Num = p.Num WHERE a.montant > 200", 2},
        {"select * from Pupils, Paiements where Paiements.Num = Pupils.Num", 3},
        {"select * from Pupils p, Paiements a where a.Num = p.Num", 3},
        {"select * from Pupils as p, Paiements as a where a.Num = p.Num", 3},
        {"select * from main.Pupils", 3},
        {"select p.nom, a.montant from Pupils p left join Paiements a on a.Num = p.Num", 4},
        {"select Num, count(*) from Paiements group by Num", 2},
        {"select * from Paiements group by Num", 2},
        {"select nom from Pupils union select 'X'", 4},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        Recordset r = query(db_, sql);
        // Every such recordset is expected to refuse addNew, edit and deleteCurrent with
        // NotUpdatable, and the counts that follow confirm nothing changed.
        EXPECT_FALSE(r.editable());
        EXPECT_EQ(r.recordCount(), c.rows);
        EXPECT_EQ(r.addNew().number(), dberr::NotUpdatable);
        EXPECT_EQ(r.edit().number(), dberr::NotUpdatable);
        EXPECT_EQ(r.deleteCurrent().number(), dberr::NotUpdatable);
    }
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Paiements"_s), 3);

    // 500 + 250.25 = 750.25. The field name keeps the alias as written (S1), while value() finds
    // it as "s1".
    Recordset sum = query(db_, u"select sum(montant) as S1 from Paiements where Num = ?"_s, {1});
    EXPECT_DOUBLE_EQ(sum.value(u"s1"_s).toDouble(), 750.25);
    EXPECT_EQ(sum.fieldName(0), u"S1"_s);
}

TEST_F(DatabaseTest, ScalarGivesNullOnNoRowsOrNullSum)
{
    // scalar returns the first column of the first row: pupil 1's payments, 500 + 250.25 = 750.25.
    const Result<QVariant> sum = db_.scalar(u"select sum(montant) as S1 from Paiements where Num = ?"_s, {1});
    ASSERT_TRUE(sum.ok());
    EXPECT_DOUBLE_EQ(sum.value().toDouble(), 750.25);

    // Pupil 2 has no payment, so sum gives one row holding Null, and scalar gives a null QVariant.
    const Result<QVariant> none = db_.scalar(u"select sum(montant) as S1 from Paiements where Num = ?"_s, {2});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isNull());

    // With no row at all, scalar also gives a null QVariant rather than an error, so a caller
    // cannot tell the two cases apart by the value.
    const Result<QVariant> noRow = db_.scalar(u"select nom from Pupils where Num = ?"_s, {9});
    ASSERT_TRUE(noRow.ok());
    EXPECT_TRUE(noRow.value().isNull());

    // The aggregate through a recordset: one row, Null.
    Recordset r = query(db_, u"select sum(montant) as S1 from Paiements where Num = ?"_s, {2});
    // Through a recordset the same aggregate shows its single row, with S1 Null.
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_TRUE(r.isNull(u"S1"_s));

    // A "?" with no bound value gives InvalidArgument.
    EXPECT_EQ(db_.scalar(u"select nom from Pupils where Num = ?"_s).error().number, dberr::InvalidArgument);
}

// Whether a query gives a row is asked of its first row alone: a row past
// it that would fail the statement (an overflow) is never reached, and the
// file is left free for another connection's write.
TEST_F(DatabaseTest, HasRowStopsAtTheFirstRowAndHoldsNothing)
{
    // Row 1 yields 0. Every later row would compute the absolute value of the smallest 64-bit
    // integer, which SQLite refuses as an integer overflow. scalar is expected to fail on this
    // statement, and hasRow is expected to answer true from the first row alone.
    const QString failsPastTheFirst =
        u"select Num, CASE WHEN Num = 1 THEN 0 ELSE abs(-9223372036854775807 - 1) END from Pupils order by Num"_s;
    EXPECT_FALSE(db_.scalar(failsPastTheFirst).ok());
    const Result<bool> first = db_.hasRow(failsPastTheFirst);
    ASSERT_TRUE(first.ok()) << first.error().description.toStdString();
    EXPECT_TRUE(first.value());

    EXPECT_TRUE(db_.hasRow(u"select * from Pupils where Num = ?"_s, {2}).value());
    EXPECT_FALSE(db_.hasRow(u"select * from Pupils where Num = ?"_s, {9}).value());
    EXPECT_FALSE(db_.hasRow(u"select * from Paiements where Num = 99"_s).value());
    // A parameter left unbound and an unknown table give the same errors as scalar and openQuery
    // do.
    EXPECT_EQ(db_.hasRow(u"select * from Pupils where Num = ?"_s).error().number, dberr::InvalidArgument);
    EXPECT_EQ(db_.hasRow(u"select * from Absente"_s).error().number, dberr::TableNotFound);

    // A second connection inserts and closes at once, which shows the hasRow calls above left no
    // lock on the file. The DELETE then removes the row again for the rest of the test.
    Database other = open(file());
    const Status inserted = other.execute(u"INSERT INTO Pupils (nom) VALUES ('Autre poste')"_s);
    EXPECT_TRUE(inserted.ok()) << inserted.description().toStdString();
    ASSERT_TRUE(other.close().ok());
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils WHERE nom = 'Autre poste'"_s).ok());
}

TEST_F(DatabaseTest, AForwardReadHandsEachRowAsAQueryRecordsetReadsIt)
{
    // The callback sees each row as a Row, typed as the recordset types it. Num is a qlonglong,
    // the REAL column montant is a double even for the whole 200, and a Null is a null value.
    const QString sql = u"select Num, nom, montant, remarque from Pupils where Num >= ? order by Num"_s;
    QStringList rows;
    ASSERT_TRUE(db_.read(sql, {2},
                         [&](const Row& r) {
                             QStringList values;
                             for (int i = 0; i < r.count(); ++i)
                                 values.append(r.isNull(i) ? u"<null>"_s
                                                           : QString::fromUtf8(r.value(i).typeName()) + u':' +
                                                                 r.value(i).toString());
                             rows.append(values.join(u'|'));
                         })
                    .ok());
    EXPECT_EQ(rows, QStringList({u"qlonglong:2|QString:Dupont|double:200|<null>"_s,
                                 u"qlonglong:3|QString:Haddad|double:0|QString:frère"_s}));
    // Read straight as a text, a number or a whole number, each value is what
    // its QVariant gives, whatever it is stored as.
    const QString tous = u"select 7, 2.5, 'douze', '3.25', NULL, x'41'"_s;
    ASSERT_TRUE(db_.read(tous, {},
                         [&](const Row& r) {
                             for (int i = 0; i < r.count() + 1; ++i) {
                                 EXPECT_EQ(r.text(i), r.value(i).toString()) << i;
                                 EXPECT_EQ(r.real(i), r.value(i).toDouble()) << i;
                                 EXPECT_EQ(r.integer(i), r.value(i).toLongLong()) << i;
                             }
                         })
                    .ok());
    // Shared texts are the row's own texts, whatever came before them in their column.
    const QString suite =
        u"select 'Ali' union all select 'Ali' union all select 'Alo' union all select 'Alé' "
        "union all select NULL union all select 12 union all select '12' union all select '' "
        "union all select 'Ali'"_s;
    // The nine values include repeats of 'Ali', a text close to it ('Alo', 'Alé'), a Null, the
    // integer 12 beside the text '12', and an empty text. SharedTexts must give back exactly what
    // r.text gives each time, including whether the text is null.
    platform::SharedTexts partages;
    QStringList lus, partagees;
    ASSERT_TRUE(db_.read(suite, {},
                         [&](const Row& r) {
                             lus.append(r.text(0));
                             partagees.append(partages.text(r, 0));
                             EXPECT_EQ(partagees.last().isNull(), lus.last().isNull()) << lus.size();
                         })
                    .ok());
    EXPECT_EQ(partagees, lus);
    EXPECT_EQ(lus.size(), 9);
    // The same values as the recordset's.
    Recordset q = query(db_, sql, {2});
    // The recordset types montant as a double too, and reads the same Null remarque.
    EXPECT_EQ(q.value(2).typeId(), QMetaType::Double);
    EXPECT_TRUE(q.isNull(u"remarque"_s));

    // No row, nothing handed over; a statement at fault says why, and the next read works.
    int calls = 0;
    // Num >= 9 matches no row, and a missing table and a missing parameter fail before any row, so
    // the callback has not run yet. Num >= 1 then gives the three pupils, one call each.
    EXPECT_TRUE(db_.read(sql, {9}, [&](const Row&) { ++calls; }).ok());
    EXPECT_EQ(db_.read(u"select * from Absente"_s, {}, [&](const Row&) { ++calls; }).number(),
              dberr::TableNotFound);
    EXPECT_EQ(db_.read(sql, {}, [&](const Row&) { ++calls; }).number(), dberr::InvalidArgument);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(db_.read(sql, {1}, [&](const Row&) { ++calls; }).ok());
    EXPECT_EQ(calls, 3);
    // A read leaves no lock behind: another connection writes at once.
    Database other = open(file());
    // The second connection deletes at once, which shows no read above left a lock. Once db_ is
    // closed, read returns a failure and does not call the callback.
    EXPECT_TRUE(other.execute(u"DELETE FROM Paiements"_s).ok());
    ASSERT_TRUE(other.close().ok());
    ASSERT_TRUE(db_.close().ok());
    EXPECT_FALSE(db_.read(sql, {1}, [&](const Row&) { ++calls; }).ok());
}

TEST_F(DatabaseTest, APreparedStatementRunsAgainWithEachRowsValues)
{
    // bind numbers parameters from 1, the first "?". The first run stores the decomposed name in
    // its composed form.
    Result<Statement> insert = db_.prepare(u"INSERT INTO Pupils (nom, montant, remarque) VALUES (?, ?, ?)"_s);
    ASSERT_TRUE(insert.ok());
    Statement& s = insert.value();
    s.bind(1, u"Zerou\u0301"_s);  // stored composed, as execute stores it
    s.bind(2, qint64(12));
    s.bind(3, u"note"_s);
    ASSERT_TRUE(s.run().ok());
    // What the last run bound is gone: a value not bound again is Null.
    s.bind(1, u"Martin"_s);
    // After a run its bound values are gone: only nom is bound again, so the second row stores a
    // Null montant and a Null remarque. rowsAffected counts the one row of that run, and the new
    // rows take keys 4 and 5, hence Num > 3.
    ASSERT_TRUE(s.run().ok());
    EXPECT_EQ(db_.rowsAffected(), 1);
    Recordset q = query(db_, u"select * from Pupils where Num > 3 order by Num"_s);
    EXPECT_EQ(columnOf(q, u"nom"_s), u"Zeroú|Martin"_s.toStdString());
    EXPECT_EQ(columnOf(q, u"montant"_s), "12|<null>");
    EXPECT_EQ(columnOf(q, u"remarque"_s), "note|<null>");

    // A value the statement refuses, or one bound where it has no place,
    // fails the run and writes nothing; the next run works.
    Result<Statement> payment = db_.prepare(u"INSERT INTO Paiements (Num, montant) VALUES (?, ?)"_s);
    // Only Num is bound, so montant is Null and breaks its NOT NULL. That breach is reported as
    // DuplicateKey, as in the execute cases below.
    ASSERT_TRUE(payment.ok());
    payment.value().bind(1, qint64(2));
    EXPECT_EQ(payment.value().run().number(), dberr::DuplicateKey);
    // Position 3 has no "?" in this statement, so the run fails. The next run, with both values
    // bound, stores exactly one row, which shows the failed runs wrote nothing.
    payment.value().bind(3, qint64(1));
    EXPECT_FALSE(payment.value().run().ok());
    payment.value().bind(1, qint64(2));
    payment.value().bind(2, qint64(40));
    EXPECT_TRUE(payment.value().run().ok());
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Paiements WHERE Num = 2"_s), 1);

    EXPECT_EQ(db_.prepare(u"INSERT INTO Absente VALUES (?)"_s).error().number, dberr::TableNotFound);
    // A statement prepared before close fails to run after it, and prepare itself fails on the
    // closed connection.
    ASSERT_TRUE(db_.close().ok());
    payment.value().bind(1, qint64(2));
    EXPECT_FALSE(payment.value().run().ok());
    EXPECT_FALSE(db_.prepare(u"select 1"_s).ok());
}

TEST_F(DatabaseTest, FindFirstAndFindNextWalkTheMatches)
{
    // Payments 1 and 2 belong to pupil 1 and payment 3 to pupil 3. findNext goes on from the
    // current row, so the third call finds nothing: it returns false, and noMatch is set.
    Recordset r = query(db_, u"select * from Paiements order by NumP"_s);
    ASSERT_TRUE(r.findFirst(u"Num"_s, 1));
    EXPECT_FALSE(r.noMatch());
    EXPECT_EQ(r.value(u"NumP"_s).toLongLong(), 1);
    ASSERT_TRUE(r.findNext(u"NUM"_s, 1));
    EXPECT_EQ(r.value(u"NumP"_s).toLongLong(), 2);
    EXPECT_FALSE(r.findNext(u"Num"_s, 1));
    EXPECT_TRUE(r.noMatch());

    // findFirst starts again from the first row, not from the current one.
    r.moveLast();
    // findFirst starts over from the first row even when the recordset stands on the last. A field
    // name in any case works, and an unknown field simply returns false.
    ASSERT_TRUE(r.findFirst(u"num"_s, qlonglong(1)));
    EXPECT_EQ(r.value(u"NumP"_s).toLongLong(), 1);
    ASSERT_TRUE(r.findFirst(u"Num"_s, 3));
    EXPECT_EQ(r.value(u"NumP"_s).toLongLong(), 3);
    EXPECT_FALSE(r.findFirst(u"Num"_s, 99));
    EXPECT_TRUE(r.noMatch());
    EXPECT_FALSE(r.findFirst(u"absent"_s, 1));

    // Text keys follow the collation; Null finds Null.
    Recordset p = query(db_, u"select nom, remarque from Pupils order by Num"_s);
    // Text keys compare through the column's collation. HADDAD and FRÈRE match regardless of case,
    // "frere" does not match because accents count, and an invalid QVariant finds the first row
    // whose remarque is Null (Dupont's).
    ASSERT_TRUE(p.findFirst(u"nom"_s, u"HADDAD"_s));
    EXPECT_EQ(p.value(u"nom"_s).toString(), u"Haddad"_s);
    ASSERT_TRUE(p.findFirst(u"remarque"_s, QVariant()));
    EXPECT_EQ(p.value(u"nom"_s).toString(), u"Dupont"_s);
    ASSERT_TRUE(p.findFirst(u"remarque"_s, u"FRÈRE"_s));
    EXPECT_EQ(p.value(u"nom"_s).toString(), u"Haddad"_s);
    EXPECT_FALSE(p.findFirst(u"remarque"_s, u"frere"_s));
}

// ------------------------------------------------------------ statements and errors

TEST_F(DatabaseTest, ExecuteReportsTheErrorNumberAndDescription)
{
    // Each statement fails in a different way and is expected to give its own number, with the
    // named text somewhere in the description. A NOT NULL breach on Paiements.montant is reported
    // as DuplicateKey, like the duplicate primary key. Too few parameters give InvalidArgument,
    // with "paramètres" in the message.
    const struct {
        const char* sql;
        QVariantList params;
        int number;
        const char* inDescription;
    } cases[] = {
        {"SELEC * FROM Pupils", {}, dberr::Generic, "syntax error"},
        {"INSERT INTO Pupils (Num, nom) VALUES (?, ?)", {1, u"Double"_s}, dberr::DuplicateKey, "Pupils.Num"},
        {"INSERT INTO Paiements (Num, montant) VALUES (?, ?)",
         {1, QVariant()},
         dberr::DuplicateKey,
         "Paiements.montant"},
        {"INSERT INTO Absente VALUES (1)", {}, dberr::TableNotFound, "Absente"},
        {"UPDATE Pupils SET inconnu = 1", {}, dberr::ItemNotFound, "inconnu"},
        {"UPDATE Pupils SET nom = ? WHERE Num = ?", {u"X"_s}, dberr::InvalidArgument, "paramètres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Status s = db_.execute(QString::fromUtf8(c.sql), c.params);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.number(), c.number);
        EXPECT_TRUE(s.description().contains(QString::fromUtf8(c.inDescription))) << s.description().toStdString();
    }
    // The refused statements changed nothing and left the connection usable.
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);
    // After the refusals the connection still works: the count is unchanged, an UPDATE with both
    // parameters touches the one row with Num 2, and openQuery reports the same errors as execute.
    ASSERT_TRUE(db_.execute(u"UPDATE Pupils SET nom = ? WHERE Num = ?"_s, {u"Dupond"_s, 2}).ok());
    EXPECT_EQ(db_.rowsAffected(), 1);
    EXPECT_EQ(db_.openQuery(u"select * from Absente"_s).error().number, dberr::TableNotFound);
    EXPECT_EQ(db_.openQuery(u"select nom from Pupils where Num = ?"_s).error().number, dberr::InvalidArgument);
}

// ------------------------------------------------------------ transactions

TEST_F(DatabaseTest, GuardOutOfScopeRollsBackAndLeavesTheFileUnchanged)
{
    // The file's bytes before any change, compared after the rollback, so that nothing at all has
    // reached the disk.
    const QByteArray before = readFile(u"ECOLE.VDB"_s);
    {
        // The Transaction guard goes out of scope without commit at the closing brace. Inside, the
        // connection already sees its own changes: four pupils.
        Result<Transaction> t = db_.begin();
        ASSERT_TRUE(t.ok());
        EXPECT_TRUE(t.value().active());
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('Perdu')"_s).ok());
        ASSERT_TRUE(db_.execute(u"DELETE FROM Paiements"_s).ok());
        EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 4);
    }
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Paiements"_s), 3);
    EXPECT_EQ(readFile(u"ECOLE.VDB"_s), before);

    // A committed transaction stays; a second commit is refused.
    Result<Transaction> t = db_.begin();
    // After commit the guard is no longer active, and a second commit fails. The file differs from
    // before once closed, and holds 'Gardé' but not 'Perdu', so the IN count is 1.
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('Gardé')"_s).ok());
    ASSERT_TRUE(t.value().commit().ok());
    EXPECT_FALSE(t.value().active());
    EXPECT_FALSE(t.value().commit().ok());
    ASSERT_TRUE(db_.close().ok());
    EXPECT_NE(readFile(u"ECOLE.VDB"_s), before);
    EXPECT_EQ(countInFile(file(), u"SELECT count(*) FROM Pupils WHERE nom IN ('Gardé', 'Perdu')"_s), 1);
    EXPECT_EQ(countInFile(file(), u"SELECT count(*) FROM Pupils WHERE nom = 'Gardé'"_s), 1);
}

TEST_F(DatabaseTest, OneTransactionSpansAnAttachedFile)
{
    // A second file whose table has the same collation, attached under the alias arc. The attached
    // file is also expected to use the delete journal mode.
    const QString archive = path(u"ARCHIVE.VDB"_s);
    makeDatabase(archive,
                 u"CREATE TABLE Archives (Num INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "nom VARCHAR(20) COLLATE FRANCAIS)"_s);
    ASSERT_TRUE(db_.attach(archive, u"arc"_s).ok());
    EXPECT_EQ(db_.scalar(u"PRAGMA arc.journal_mode"_s).value().toString(), u"delete"_s);

    const QByteArray mainBefore = readFile(u"ECOLE.VDB"_s);
    const QByteArray archiveBefore = readFile(u"ARCHIVE.VDB"_s);
    {
        // One transaction writes to both files. Dropped without commit, it leaves both files byte
        // for byte as they were, and the counts show the archive empty again and the three pupils
        // back.
        Result<Transaction> t = db_.begin();
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(db_.execute(u"INSERT INTO arc.Archives (nom) SELECT nom FROM Pupils"_s).ok());
        ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
        EXPECT_EQ(count(db_, u"SELECT count(*) FROM arc.Archives"_s), 3);
    }
    EXPECT_EQ(readFile(u"ECOLE.VDB"_s), mainBefore);
    EXPECT_EQ(readFile(u"ARCHIVE.VDB"_s), archiveBefore);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM arc.Archives"_s), 0);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);

    {
        // Num < 3 moves Benali and Dupont into the archive and leaves only Haddad. After detach,
        // arc no longer resolves (TableNotFound), and closing leaves no journal beside either
        // file.
        Result<Transaction> t = db_.begin();
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(db_.execute(u"INSERT INTO arc.Archives (nom) SELECT nom FROM Pupils WHERE Num < 3"_s).ok());
        ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils WHERE Num < 3"_s).ok());
        ASSERT_TRUE(t.value().commit().ok());
    }
    ASSERT_TRUE(db_.detach(u"arc"_s).ok());
    EXPECT_EQ(db_.scalar(u"SELECT count(*) FROM arc.Archives"_s).error().number, dberr::TableNotFound);
    ASSERT_TRUE(db_.close().ok());
    EXPECT_TRUE(journals().isEmpty()) << journals().join(u' ').toStdString();
    EXPECT_EQ(countInFile(file(), u"SELECT count(*) FROM Pupils"_s), 1);
    // The archive's nom column uses FRANCAIS, so 'benali' and 'DUPONT' match the names stored as
    // Benali and Dupont, and both are counted.
    EXPECT_EQ(countInFile(archive, u"SELECT count(*) FROM Archives WHERE nom IN ('benali', 'DUPONT')"_s), 2);

    // Attaching a file that does not exist gives FileNotFound and creates no file. An alias
    // holding SQL text gives InvalidArgument.
    db_ = open(file());
    EXPECT_EQ(db_.attach(path(u"ABSENT.VDB"_s), u"abs"_s).number(), dberr::FileNotFound);
    EXPECT_FALSE(QFile::exists(path(u"ABSENT.VDB"_s)));
    EXPECT_EQ(db_.attach(archive, u"a; DROP TABLE Pupils"_s).number(), dberr::InvalidArgument);
}

// A file is attached only by attach (and compactInto), which check what
// they reach: an ATTACH in a statement is refused whatever road runs it, a
// statement the engine kept after its own attach included.
TEST_F(DatabaseTest, AFileIsAttachedOnlyByTheEngine)
{
    const QString other = path(u"AUTRE.VDB"_s);
    makeDatabase(other, u"CREATE TABLE Autres (nom TEXT)"_s);
    const QString attach = u"ATTACH DATABASE ? AS ext"_s;
    const auto refused = [](const Status& s) {
        return !s.ok() && s.error().description.contains(u"ne s'attache que par le moteur"_s);
    };
    EXPECT_TRUE(refused(db_.execute(attach, {other})));
    EXPECT_TRUE(refused(db_.executeScript(u"ATTACH DATABASE '%1' AS ext"_s.arg(other))));
    EXPECT_TRUE(refused(db_.openQuery(u"attach '%1' as ext"_s.arg(other)).status()));
    EXPECT_EQ(db_.scalar(u"SELECT count(*) FROM pragma_database_list"_s).value().toInt(), 1);

    // Through the engine's attach the file is reached. A DETACH in a statement is refused like an
    // ATTACH, so only the engine's detach releases it.
    ASSERT_TRUE(db_.attach(other, u"ext"_s).ok());
    EXPECT_EQ(db_.scalar(u"SELECT count(*) FROM ext.Autres"_s).value().toInt(), 0);
    EXPECT_TRUE(refused(db_.execute(u"DETACH DATABASE ext"_s)));
    ASSERT_TRUE(db_.detach(u"ext"_s).ok());
    // The engine's own statement is not kept for a later call of the same text.
    EXPECT_TRUE(refused(db_.execute(u"ATTACH DATABASE ? AS ext"_s, {other})));
    // A VACUUM INTO in a statement is refused and writes no file. compactInto writes the copy, and
    // the copy holds the three pupils.
    EXPECT_TRUE(refused(db_.execute(u"VACUUM INTO ?"_s, {path(u"COPIE.VDB"_s)})));
    EXPECT_FALSE(QFile::exists(path(u"COPIE.VDB"_s)));
    ASSERT_TRUE(db_.compactInto(path(u"COPIE.VDB"_s)).ok());
    EXPECT_EQ(countInFile(path(u"COPIE.VDB"_s), u"SELECT count(*) FROM Pupils"_s), 3);
    // SQLite's own temporary database, as a VACUUM in place attaches it.
    EXPECT_TRUE(db_.executeScript(u"VACUUM"_s).ok());
}

TEST_F(DatabaseTest, NestedTransactionsAreSavepoints)
{
    // names lists the pupils added here, those with Num above 3, in key order.
    const auto names = [this] {
        Recordset r = query(db_, u"select nom from Pupils where Num > 3 order by Num"_s);
        return columnOf(r, u"nom"_s);
    };
    {
        // Each inner begin nests inside the outer transaction. Dropping the inner guard undoes B
        // alone, and an explicit rollback undoes C and makes that guard inactive.
        Result<Transaction> outer = db_.begin();
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('A')"_s).ok());
        {
            Result<Transaction> inner = db_.begin();
            ASSERT_TRUE(inner.ok());
            ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('B')"_s).ok());
            EXPECT_EQ(names(), "A|B");
        }
        EXPECT_EQ(names(), "A");
        {
            Result<Transaction> inner = db_.begin();
            ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('C')"_s).ok());
            inner.value().rollback();
            EXPECT_FALSE(inner.value().active());
        }
        {
            // E's guard is dropped without commit, so E goes while D, committed at the inner
            // level, stays. After this block the outer transaction holds A and D.
            Result<Transaction> inner = db_.begin();
            ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('D')"_s).ok());
            {
                Result<Transaction> deepest = db_.begin();
                ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('E')"_s).ok());
            }
            ASSERT_TRUE(inner.value().commit().ok());
        }
        EXPECT_EQ(names(), "A|D");
        ASSERT_TRUE(outer.value().commit().ok());
    }
    // A committed savepoint still goes when its outer transaction rolls back.
    {
        // G was committed at the inner level, yet rolling back the outer transaction undoes both F
        // and G.
        Result<Transaction> outer = db_.begin();
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('F')"_s).ok());
        Result<Transaction> inner = db_.begin();
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('G')"_s).ok());
        ASSERT_TRUE(inner.value().commit().ok());
        outer.value().rollback();
    }
    // The outer level committed while an inner guard still lives keeps both writes.
    {
        // Committing the outer level while the inner guard still lives keeps H, and the inner
        // commit that follows is refused.
        Result<Transaction> outer = db_.begin();
        Result<Transaction> inner = db_.begin();
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('H')"_s).ok());
        ASSERT_TRUE(outer.value().commit().ok());
        EXPECT_FALSE(inner.value().commit().ok());
    }
    ASSERT_TRUE(db_.close().ok());
    // Reopening shows what reached the file: A, D and H, and none of B, C, E, F or G.
    db_ = open(file());
    EXPECT_EQ(names(), "A|D|H");
    // Nothing is left open: a fresh transaction starts at the outer level.
    Result<Transaction> t = db_.begin();
    // A fresh begin and commit succeed, so no savepoint was left open by the guards above.
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.value().commit().ok());
}

// ------------------------------------------------------------ collation and commence

TEST_F(DatabaseTest, NamesSortWithoutCaseWithAccentsBesideTheirLetters)
{
    // The expected order ignores case and puts accented letters beside their plain ones. Worked:
    // "Eléonore" comes before "eleve" because o < v at the fourth letter. "eleve" and "élève"
    // differ only by accents, with the plain one first. "ELF" comes before "Élise" because f < i.
    // "Zoe" comes before "zoé".
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    for (const QString& name : {u"zoé"_s, u"ELF"_s, u"Élise"_s, u"eleve"_s, u"Zoe"_s, u"élève"_s, u"Eléonore"_s})
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (?)"_s, {name}).ok());

    const std::string expected = "Eléonore|eleve|élève|ELF|Élise|Zoe|zoé";
    // Through the index on nom, and through a sort of the rows themselves.
    Recordset indexed = query(db_, u"select nom from Pupils order by nom"_s);
    EXPECT_EQ(columnOf(indexed, u"nom"_s), expected);
    // Concatenating '' turns nom into an expression, so this sort orders the rows through the
    // collation itself instead of through the index, and the two orders must agree.
    Recordset collated = query(db_, u"select nom from Pupils order by nom || '' collate FRANCAIS, Num"_s);
    EXPECT_EQ(columnOf(collated, u"nom"_s), expected);

    ASSERT_TRUE(db_.close().ok());
    // After closing, integrityCheck says ok, which requires I_Nom to be stored in the collation's
    // order.
    EXPECT_EQ(integrityCheck(file()).value(), u"ok"_s);  // the index is in collation order
}

TEST_F(DatabaseTest, EqualityIgnoresCaseButNotAccents)
{
    // Three names are added beside the schema's Benali, Dupont and Haddad.
    for (const QString& name : {u"eleve"_s, u"élève"_s, u"Élise"_s})
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (?)"_s, {name}).ok());

    // Equality ignores case but not accents. 'ELEVE' matches eleve and not élève, and 'ÉLÈVE'
    // matches élève. 'Elève' matches nothing because its first E lacks the accent. 'élise' matches
    // Élise, while 'elise' does not. The range from 'E' to 'F' holds all three new names.
    const struct {
        const char* sql;
        QVariantList params;
        const char* found;
    } cases[] = {
        {"select nom from Pupils where nom = 'ELEVE' order by Num", {}, "eleve"},
        {"select nom from Pupils where nom = ? order by Num", {u"ÉLÈVE"_s}, "élève"},
        {"select nom from Pupils where nom = ? order by Num", {u"Elève"_s}, ""},
        {"select nom from Pupils where nom = ? order by Num", {u"élise"_s}, "Élise"},
        {"select nom from Pupils where nom = ? order by Num", {u"elise"_s}, ""},
        {"select nom from Pupils where nom >= 'E' and nom < 'F' order by Num", {}, "eleve|élève|Élise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset r = query(db_, QString::fromUtf8(c.sql), c.params);
        EXPECT_EQ(columnOf(r, u"nom"_s), c.found);
    }

    // Seek on the text index follows the same rule.
    Recordset t = table(db_, u"Pupils"_s);
    // seek on the text index follows the same rule: ÉLISE and dUPONT are found whatever their
    // case, and Elise, without its accent, is not found.
    ASSERT_TRUE(t.setIndex(u"i_nom"_s).ok());
    ASSERT_TRUE(t.seek(u"ÉLISE"_s).ok());
    EXPECT_FALSE(t.noMatch());
    EXPECT_EQ(t.value(u"nom"_s).toString(), u"Élise"_s);
    ASSERT_TRUE(t.seek(u"dUPONT"_s).ok());
    EXPECT_EQ(t.value(u"Num"_s).toLongLong(), 2);
    ASSERT_TRUE(t.seek(u"Elise"_s).ok());
    EXPECT_TRUE(t.noMatch());
}

TEST_F(DatabaseTest, DecomposedTextsAreTheComposedOnesAndJoinedLettersSortAsTheirTwo)
{
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    // The decomposed form: E followed by a combining acute accent, which normalizes to the single
    // letter É.
    const QString decompose = u"E\u0301LISE"_s;  // an É as some systems paste it
    ASSERT_EQ(decompose.normalized(QString::NormalizationForm_C), u"ÉLISE"_s);
    // Stored from a bound value: in its composed form.
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (?)"_s, {decompose}).ok());
    // A decomposed value bound as a parameter is stored in its composed form.
    Recordset stored = query(db_, u"select nom from Pupils"_s);
    EXPECT_EQ(columnOf(stored, u"nom"_s), "ÉLISE");
    // Written decomposed by another program: still equal and a prefix.
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('"_s + u"Be\u0301ne\u0301dicte"_s + u"')"_s).ok());
    // Here the decomposed text is written into the SQL itself rather than bound. It still equals
    // the composed 'BÉNÉDICTE', and commence matches it with a composed prefix ("bé") or a
    // decomposed one ("él" for ÉLISE), so the count is 2.
    Recordset same = query(db_, u"select count(*) as n from Pupils where nom = ?"_s, {u"BÉNÉDICTE"_s});
    EXPECT_EQ(columnOf(same, u"n"_s), "1");
    Recordset prefix = query(
        db_,
        u"select count(*) as n from Pupils where commence(nom, ?) or commence(nom, '"_s + u"e\u0301l"_s + u"')"_s,
        {u"bé"_s});
    EXPECT_EQ(columnOf(prefix, u"n"_s), "2");

    // Æ sorts where AE would, between AD and AF. Œ sorts among the OE spellings, between ODE and
    // OF. "oeuvre" comes before "ŒUVRE" even though it was inserted after it. The integrity check
    // again confirms the index follows this order.
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    for (const QString& name : {u"OF"_s, u"ŒUVRE"_s, u"AF"_s, u"ODE"_s, u"Æsope"_s, u"AD"_s, u"oeuvre"_s})
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (?)"_s, {name}).ok());
    Recordset sorted = query(db_, u"select nom from Pupils order by nom, Num"_s);
    EXPECT_EQ(columnOf(sorted, u"nom"_s), "AD|Æsope|AF|ODE|oeuvre|ŒUVRE|OF");
    ASSERT_TRUE(db_.close().ok());
    EXPECT_EQ(integrityCheck(file()).value(), u"ok"_s);
}

TEST_F(DatabaseTest, CommenceFindsAPrefixWithoutRegardToCase)
{
    // These four names join the schema's three pupils, and a Null name is added as well.
    for (const QString& name : {u"D'Alembert"_s, u"Dalton"_s, u"d'Artois"_s, u"Ébrard"_s})
        ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (?)"_s, {name}).ok());
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES (NULL)"_s).ok());

    // commence ignores case: "d'a" finds both apostrophe names, "D'AL" only D'Alembert, and "d"
    // also finds the schema's Dupont. "éb" finds Ébrard. A Null prefix matches nothing.
    const struct {
        QVariant prefix;
        const char* found;
    } cases[] = {
        {u"d'a"_s, "D'Alembert|d'Artois"},
        {u"D'AL"_s, "D'Alembert"},
        {u"da"_s, "Dalton"},
        {u"d"_s, "Dupont|D'Alembert|Dalton|d'Artois"},
        {u"éb"_s, "Ébrard"},
        {u"x"_s, ""},
        {QVariant(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.toString().toStdString());
        Recordset r = query(db_, u"select nom from Pupils where commence(nom, ?) order by Num"_s, {c.prefix});
        EXPECT_EQ(columnOf(r, u"nom"_s), c.found);
    }
    // An empty prefix matches each of the seven named rows (three from the schema, four added
    // here) but not the row with the Null name, so the count is 7 and not 8.
    EXPECT_EQ(count(db_, u"select count(*) from Pupils where commence(nom, '')"_s), 7);
}

// ------------------------------------------------------------ keys

TEST_F(DatabaseTest, AutoincrementKeysAreNeverReused)
{
    // With keys 1 to 3 used, nextKey gives 4, and still gives 4 after key 3 is deleted:
    // AUTOINCREMENT never hands out a deleted key again. The table name is matched in any case.
    EXPECT_EQ(db_.nextKey(u"Pupils"_s).value(), 4);
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils WHERE Num = 3"_s).ok());
    EXPECT_EQ(db_.nextKey(u"PUPILS"_s).value(), 4);

    Recordset r = table(db_, u"Pupils"_s);
    ASSERT_TRUE(r.addNew().ok());
    r.setValue(u"nom"_s, u"Nouveau"_s);
    ASSERT_TRUE(r.update().ok());
    EXPECT_EQ(r.lastModified(), 4);

    // After every row is deleted, the next key is still 5, since 4 was used, and the counter
    // survives a close and reopen. count reads the Num value itself here.
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    EXPECT_EQ(db_.nextKey(u"Pupils"_s).value(), 5);
    ASSERT_TRUE(db_.close().ok());
    db_ = open(file());
    EXPECT_EQ(db_.nextKey(u"Pupils"_s).value(), 5);
    ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('Suivant')"_s).ok());
    EXPECT_EQ(count(db_, u"SELECT Num FROM Pupils WHERE nom = 'Suivant'"_s), 5);

    // A table never filled starts at 1.
    ASSERT_TRUE(db_.executeScript(u"CREATE TABLE Vide (Num INTEGER PRIMARY KEY AUTOINCREMENT, x TEXT)"_s).ok());
    // A table never filled starts at 1. A missing table gives TableNotFound.
    EXPECT_EQ(db_.nextKey(u"Vide"_s).value(), 1);
    EXPECT_EQ(db_.nextKey(u"Absente"_s).error().number, dberr::TableNotFound);
}

// ------------------------------------------------------------ the file

TEST_F(DatabaseTest, JournalIsDeletedAndWritesAreSynchronous)
{
    // The connection uses a rollback journal that is deleted after each commit, and synchronous
    // writes.
    EXPECT_EQ(db_.scalar(u"PRAGMA journal_mode"_s).value().toString(), u"delete"_s);
    EXPECT_EQ(db_.scalar(u"PRAGMA synchronous"_s).value().toInt(), 2);  // FULL

    {
        Result<Transaction> t = db_.begin();
        ASSERT_TRUE(db_.execute(u"UPDATE Pupils SET montant = montant + 1"_s).ok());
        EXPECT_TRUE(QFile::exists(file() + u"-journal"_s));  // a rollback journal, no WAL
        ASSERT_TRUE(t.value().commit().ok());
    }
    EXPECT_TRUE(journals().isEmpty()) << journals().join(u' ').toStdString();

    // Closing in the middle of a transaction rolls it back and leaves no journal.
    Result<Transaction> t = db_.begin();
    // Closing while the transaction is open rolls it back. The guard's later commit is refused, no
    // journal remains, and the file still holds the three pupils.
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    ASSERT_TRUE(db_.close().ok());
    EXPECT_FALSE(t.value().commit().ok());
    EXPECT_TRUE(journals().isEmpty()) << journals().join(u' ').toStdString();
    EXPECT_EQ(countInFile(file(), u"SELECT count(*) FROM Pupils"_s), 3);
}

TEST_F(DatabaseTest, OpenRecordsetsLeaveTheFileWritableByAnotherConnection)
{
    // Four recordsets stay open on db_: a table positioned by seek, a query moved past its first
    // row, a query with no row, and an aggregate. None of them may keep the other connection from
    // writing.
    Recordset t = table(db_, u"Pupils"_s);
    ASSERT_TRUE(t.setIndex(u"I_Pupils"_s).ok());
    ASSERT_TRUE(t.seek(2).ok());
    Recordset q = query(db_, u"select * from Pupils order by nom"_s);
    q.moveNext();
    Recordset none = query(db_, u"select * from Paiements where Num = 99"_s);
    Recordset sum = query(db_, u"select sum(montant) from Paiements"_s);
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);

    // The other connection writes both directly and inside its own transaction, and each write
    // must succeed while db_'s recordsets stay open.
    Database other = open(file());
    ASSERT_TRUE(other.isOpen());
    const Status inserted = other.execute(u"INSERT INTO Pupils (nom) VALUES ('Autre poste')"_s);
    EXPECT_TRUE(inserted.ok()) << inserted.description().toStdString();
    {
        Result<Transaction> tr = other.begin();
        ASSERT_TRUE(tr.ok()) << tr.error().description.toStdString();
        ASSERT_TRUE(other.execute(u"UPDATE Pupils SET montant = 5 WHERE Num = 2"_s).ok());
        const Status committed = tr.value().commit();
        EXPECT_TRUE(committed.ok()) << committed.description().toStdString();
    }
    ASSERT_TRUE(other.close().ok());

    // And this connection sees what the other wrote.
    ASSERT_TRUE(t.seek(4).ok());
    // The table recordset opened before the other connection's writes reaches both of them by
    // seek. The final DELETE removes row 4 again.
    EXPECT_EQ(t.value(u"nom"_s).toString(), u"Autre poste"_s);
    ASSERT_TRUE(t.seek(2).ok());
    EXPECT_DOUBLE_EQ(t.value(u"montant"_s).toDouble(), 5.0);
    ASSERT_TRUE(db_.execute(u"DELETE FROM Pupils WHERE Num = 4"_s).ok());
}

TEST_F(DatabaseTest, ReadsTakenTogetherLetTheFileGoWhateverTheyMeet)
{
    // other stays open across both cases, and its UPDATE succeeding after each readTogether shows
    // the reads let the file go.
    Database other = open(file());
    ASSERT_TRUE(other.isOpen());
    const auto writable = [&] { return other.execute(u"UPDATE Pupils SET montant = 7 WHERE Num = 1"_s); };
    const struct {
        const char* cas;
        Status fin;
    } cas[] = {{"read whole", {}}, {"stopped by a failure", platform::makeError(3021, u"introuvable"_s)}};
    // The callback's Status is what readTogether returns, whether it is an empty Status or an
    // error made for the test. In both cases the reads inside complete, giving three rows.
    for (const auto& c : cas) {
        int lues = 0;
        Recordset t;
        const Status s = db_.readTogether([&]() -> Status {
            t = table(db_, u"Pupils"_s);
            lues = count(db_, u"SELECT count(*) FROM Pupils"_s);
            return c.fin;
        });
        EXPECT_EQ(s.number(), c.fin.number()) << c.cas;
        EXPECT_EQ(lues, 3) << c.cas;
        EXPECT_EQ(t.recordCount(), 3) << c.cas;
        const Status apres = writable();
        EXPECT_TRUE(apres.ok()) << c.cas << ": " << apres.description().toStdString();
    }
    // Inside a transaction the reads are its own, and a write in them is kept with it.
    {
        // Inside a transaction, readTogether runs in it: the UPDATE made in the callback is
        // committed with the transaction, so montant reads 9.
        Result<Transaction> tr = db_.begin();
        ASSERT_TRUE(tr.ok());
        ASSERT_TRUE(
            db_.readTogether([&] { return db_.execute(u"UPDATE Pupils SET montant = 9 WHERE Num = 2"_s); }).ok());
        ASSERT_TRUE(tr.value().commit().ok());
    }
    EXPECT_EQ(count(db_, u"SELECT montant FROM Pupils WHERE Num = 2"_s), 9);
    ASSERT_TRUE(other.close().ok());
}

TEST_F(DatabaseTest, OpeningAMissingFileCreatesNothing)
{
    // Opening a missing file, for writing or for reading, gives FileNotFound with the file's name
    // in the description and creates no file. integrityCheck behaves the same.
    const QString missing = path(u"ABSENT.VDB"_s);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        const Result<Database> r = workspace().openDatabase(missing, readOnly);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().number, dberr::FileNotFound);
        EXPECT_TRUE(r.error().description.contains(u"ABSENT.VDB"_s)) << r.error().description.toStdString();
        EXPECT_FALSE(QFile::exists(missing));
    }
    EXPECT_EQ(integrityCheck(missing).error().number, dberr::FileNotFound);
    EXPECT_FALSE(QFile::exists(missing));
    // createDatabase refuses a file that exists, and a Workspace made by its default constructor
    // cannot open a file (AccountInvalid).
    EXPECT_EQ(createDatabase(file()).error().number, err::FileExists);
    EXPECT_EQ(Workspace().openDatabase(file()).error().number, dberr::AccountInvalid);
}

TEST_F(DatabaseTest, FilesThatAreNoSoundDatabaseAreRefused)
{
    // A file of several pages, so that a cut can fall inside it.
    {
        // 200 rows of about 90 bytes each, committed at once, make the file larger than eight
        // pages of 4096 bytes, so each cut below falls inside the file.
        Result<Transaction> t = db_.begin();
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(db_.execute(u"INSERT INTO Pupils (nom, remarque) VALUES (?, ?)"_s,
                                    {u"Élève %1"_s.arg(i), QString(80, u'x')})
                            .ok());
        ASSERT_TRUE(t.value().commit().ok());
    }
    ASSERT_TRUE(db_.close().ok());
    const QByteArray sound = readFile(u"ECOLE.VDB"_s);
    ASSERT_GT(sound.size(), 8 * 4096);

    // A fixed byte pattern, the same on every run, that is no database.
    QByteArray garbage(10000, Qt::Uninitialized);
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // Arbitrary bytes, plain text, an empty file, and the sound file cut at several points, from
    // inside its header to inside its last page. Each one must be refused as NotADatabase in both
    // modes with a description, fail the integrity check, and be left byte for byte as written.
    // The empty file is refused too and is not taken as a new database.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", garbage},
        {"text", QByteArrayLiteral("Ceci n'est pas une base de données.\r\n")},
        {"empty", QByteArray()},
        {"half a header", sound.left(50)},
        {"header only", sound.left(100)},
        {"first page", sound.left(4096)},
        {"half", sound.left(sound.size() / 2)},
        {"all but the last page", sound.left(sound.size() - 4096)},
        {"cut inside a page", sound.left(sound.size() - 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(u"ABIME.VDB"_s, c.bytes);
        const QString damaged = path(u"ABIME.VDB"_s);
        for (const bool readOnly : {false, true}) {
            const Result<Database> r = workspace().openDatabase(damaged, readOnly);
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().number, dberr::NotADatabase) << r.error().description.toStdString();
            EXPECT_FALSE(r.error().description.isEmpty());
        }
        EXPECT_FALSE(integrityCheck(damaged).ok());
        EXPECT_EQ(readFile(u"ABIME.VDB"_s), c.bytes);  // refused, not repaired
    }
    // None of the refused opens left a journal, and db_ is reopened on the sound file for
    // TearDown.
    EXPECT_TRUE(journals().isEmpty()) << journals().join(u' ').toStdString();
    db_ = open(file());
}

TEST_F(DatabaseTest, ReadOnlyFileOpensForReading)
{
    // The file is made read-only for everyone before db_ is reopened read-only.
    ASSERT_TRUE(db_.close().ok());
    const QByteArray before = readFile(u"ECOLE.VDB"_s);
    ASSERT_TRUE(QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // Reading works: the table, a seek through I_Nom, a sum over the three payments (500 + 250.25
    // + 100 = 850.25), and the order of nom through its index.
    db_ = open(file(), true);
    ASSERT_TRUE(db_.isOpen());
    Recordset r = table(db_, u"Pupils"_s);
    EXPECT_EQ(r.recordCount(), 3);
    ASSERT_TRUE(r.setIndex(u"I_Nom"_s).ok());
    ASSERT_TRUE(r.seek(u"HADDAD"_s).ok());
    EXPECT_EQ(r.value(u"remarque"_s).toString(), u"frère"_s);
    EXPECT_EQ(columnOf(r, u"nom"_s), "Benali|Dupont|Haddad");
    EXPECT_DOUBLE_EQ(db_.scalar(u"select sum(montant) from Paiements"_s).value().toDouble(), 850.25);

    // Writes are refused with CannotOpen, whether through execute or through a recordset's update.
    // The edit itself starts; only the update is refused.
    EXPECT_EQ(db_.execute(u"INSERT INTO Pupils (nom) VALUES ('Interdit')"_s).number(), dberr::CannotOpen);
    r.moveFirst();
    ASSERT_TRUE(r.edit().ok());
    r.setValue(u"nom"_s, u"Interdit"_s);
    EXPECT_EQ(r.update().number(), dberr::CannotOpen);
    // The file is byte for byte as before, no journal was made, and the integrity check passes.
    ASSERT_TRUE(db_.close().ok());
    EXPECT_EQ(readFile(u"ECOLE.VDB"_s), before);
    EXPECT_TRUE(journals().isEmpty()) << journals().join(u' ').toStdString();
    EXPECT_EQ(integrityCheck(file()).value(), u"ok"_s);
    // Owner write permission is given back to the file.
    ASSERT_TRUE(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner));
}

// A writable file in a folder that is not: the journal cannot be made there,
// and the user is told the folder, not the file, is read-only.
TEST_F(DatabaseTest, AReadOnlyFolderIsNamedWhenItsWritableFileCannotBeWritten)
{
    // The folder is made read-only (0555) while the file itself stays writable. The open, the
    // refused INSERT and the close all happen within OrdinaryUser's scope.
    ASSERT_TRUE(db_.close().ok());
    const QByteArray before = readFile(u"ECOLE.VDB"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    {
        testsupport::OrdinaryUser user(folder());
        ASSERT_TRUE(user.bound());
        db_ = open(file());
        ASSERT_TRUE(db_.isOpen());
        const Status s = db_.execute(u"INSERT INTO Pupils (nom) VALUES ('Interdit')"_s);
        EXPECT_EQ(s.number(), dberr::CannotOpen);
        // The message names the folder in the platform's separators, and names the file whose
        // journal cannot be created.
        EXPECT_EQ(s.description(),
                  u"Écriture impossible : le dossier %1 est en lecture seule, le journal de "
                  "ECOLE.VDB ne peut pas y être créé."_s.arg(QDir::toNativeSeparators(folder())));
        EXPECT_TRUE(db_.close().ok());
    }
    // The folder's permissions are restored (0755). The file is checked unchanged, then reopened
    // for TearDown.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    EXPECT_EQ(readFile(u"ECOLE.VDB"_s), before);
    db_ = open(file());
}

TEST_F(DatabaseTest, ClosedDatabaseAndItsRecordsetsGiveErrorsNotCrashes)
{
    Recordset t = table(db_, u"Pupils"_s);
    ASSERT_TRUE(t.setIndex(u"I_Pupils"_s).ok());
    Recordset q = query(db_, u"select * from Pupils order by Num"_s);
    // A copy of a Database is a second handle on the same connection, so closing db_ closes copy
    // too.
    Database copy = db_;  // another handle on the same connection
    Result<Transaction> pending = db_.begin();
    ASSERT_TRUE(pending.ok());

    // db_ is closed with a transaction still pending. Closing again, closing the copy, and closing
    // a default Database all succeed.
    ASSERT_TRUE(db_.close().ok());
    EXPECT_FALSE(db_.isOpen());
    EXPECT_FALSE(copy.isOpen());
    EXPECT_TRUE(db_.close().ok());
    EXPECT_TRUE(copy.close().ok());
    EXPECT_TRUE(Database().close().ok());

    // Every operation on the closed connection returns a failure rather than crashing. The
    // transaction begun before the close can no longer commit.
    EXPECT_FALSE(db_.execute(u"DELETE FROM Pupils"_s).ok());
    EXPECT_FALSE(db_.executeScript(u"DELETE FROM Pupils"_s).ok());
    EXPECT_FALSE(db_.openTable(u"Pupils"_s).ok());
    EXPECT_FALSE(db_.openQuery(u"select * from Pupils"_s).ok());
    EXPECT_FALSE(db_.scalar(u"select 1"_s).ok());
    EXPECT_FALSE(db_.begin().ok());
    EXPECT_FALSE(db_.nextKey(u"Pupils"_s).ok());
    EXPECT_FALSE(db_.fieldNames(u"Pupils"_s).ok());
    EXPECT_FALSE(db_.addTextField(u"Pupils"_s, u"x"_s, 10).ok());
    EXPECT_FALSE(db_.attach(path(u"ECOLE.VDB"_s), u"b"_s).ok());
    EXPECT_FALSE(Database().execute(u"select 1"_s).ok());
    EXPECT_FALSE(pending.value().commit().ok());

    // On recordsets of a closed connection, moves, value and findFirst are only required not to
    // crash. seek, setIndex, edit and deleteCurrent must fail. addNew may start, but its update
    // must then fail.
    for (Recordset* r : {&t, &q}) {
        r->moveNext();
        r->moveLast();
        r->moveFirst();
        (void)r->value(u"nom"_s);
        EXPECT_FALSE(r->seek(1).ok());
        EXPECT_FALSE(r->setIndex(u"I_Pupils"_s).ok());
        EXPECT_FALSE(r->edit().ok());
        EXPECT_FALSE(r->deleteCurrent().ok());
        if (r->addNew().ok()) {
            r->setValue(u"nom"_s, u"Après"_s);
            EXPECT_FALSE(r->update().ok());
        }
        (void)r->findFirst(u"nom"_s, u"Benali"_s);
    }
    // A default-constructed Recordset stands at eof and refuses edit and seek.
    Recordset empty;
    empty.moveNext();
    EXPECT_TRUE(empty.eof());
    EXPECT_FALSE(empty.edit().ok());
    EXPECT_FALSE(empty.seek(1).ok());

    // The reopened file still holds the three pupils, so nothing from the pending transaction
    // reached it.
    db_ = open(file());
    EXPECT_EQ(count(db_, u"SELECT count(*) FROM Pupils"_s), 3);
}

// The start-up checks the year ahead on a thread; the opening takes that
// answer only for the same file, unchanged since the check began.
TEST_F(DatabaseTest, AQuickCheckAheadAnswersOnlyForTheFileAsItWasChecked)
{
    // Each quickCheckAhead starts a check that takeQuickCheck hands over once. A second take of
    // the same file gives an empty string.
    const QString other = path(u"AUTRE.VDB"_s);
    makeDatabase(other, schema);
    quickCheckAhead(file());
    EXPECT_EQ(takeQuickCheck(file()), u"ok"_s);
    EXPECT_EQ(takeQuickCheck(file()), QString()) << "taken once";
    // The answer for one file is not given for another.
    quickCheckAhead(file());
    EXPECT_EQ(takeQuickCheck(other), QString()) << "another file";
    // A row committed after the check began changes the file, so the check's answer is discarded.
    quickCheckAhead(file());
    ASSERT_TRUE(db_.execute(u"INSERT INTO Paiements (Num, montant) VALUES (2, 10)"_s).ok());
    EXPECT_EQ(takeQuickCheck(file()), QString()) << "a row committed since";
    // A transaction's journal beside it is the opening's to play back first.
    QFile journal(journalOf(other));
    // An empty journal file beside AUTRE.VDB is enough for takeQuickCheck to give no answer.
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    quickCheckAhead(other);
    EXPECT_EQ(takeQuickCheck(other), QString()) << "a journal beside it";
}

TEST_F(DatabaseTest, IntegrityCheckSaysOkOnASoundFile)
{
    // db_ is closed before the check and reopened afterwards for TearDown.
    ASSERT_TRUE(db_.close().ok());
    const Result<QString> check = integrityCheck(file());
    ASSERT_TRUE(check.ok()) << check.error().description.toStdString();
    EXPECT_EQ(check.value(), u"ok"_s);
    db_ = open(file());
}
