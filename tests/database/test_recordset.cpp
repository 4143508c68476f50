#include "database/database.h"
#include "database/sqlite_functions.h"
#include "support/velmora_test.h"

#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// What a find must give: the rule of equality, applied row by row.
bool sameValue(const QVariant& stored, const QVariant& wanted)
{
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    const auto numeric = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ||
               v.typeId() == QMetaType::Int;
    };
    if (numeric(stored) && numeric(wanted))
        return stored.toDouble() == wanted.toDouble();
    return compareText(stored.toString(), wanted.toString()) == 0;
}

// The keys of the rows a walk from the first row finds equal, in order.
std::vector<qint64> walked(Recordset& r, const QString& field, const QVariant& wanted)
{
    std::vector<qint64> keys;
    int position = 0;
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        EXPECT_EQ(r.absolutePosition(), position++);
        if (!r.value(u"Num"_s).isValid())
            continue;  // deleted by another statement: no row to match
        if (sameValue(r.value(field), wanted))
            keys.push_back(r.currentKey());
    }
    EXPECT_EQ(position, r.recordCount());
    return keys;
}

// The keys findFirst and findNext reach, in order.
std::vector<qint64> found(Recordset& r, const QString& field, const QVariant& wanted)
{
    std::vector<qint64> keys;
    for (bool hit = r.findFirst(field, wanted); hit; hit = r.findNext(field, wanted)) {
        EXPECT_TRUE(sameValue(r.value(field), wanted));
        keys.push_back(r.currentKey());
        if (keys.size() > 1000)
            break;
    }
    EXPECT_TRUE(r.noMatch());
    return keys;
}

std::string text(const std::vector<qint64>& keys)
{
    std::string s;
    for (const qint64 k : keys)
        s += std::to_string(k) + ' ';
    return s;
}

// A number on "montant" is found through the file's index, on "reste" (the
// same amounts, no index) through the recordset's own.
const QString schema =
    u"CREATE TABLE Eleves (Num INTEGER PRIMARY KEY AUTOINCREMENT, nom VARCHAR(20) COLLATE FRANCAIS, "
    "montant REAL, note, reste REAL);"
    "CREATE INDEX I_Eleves ON Eleves(Num);"
    "CREATE INDEX I_Eleves_montant ON Eleves(montant);"_s;

}  // namespace

class RecordsetTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        Result<Database> created = createDatabase(path(u"ECOLE.VDB"_s));
        ASSERT_TRUE(created.ok());
        db_ = created.value();
        ASSERT_TRUE(db_.executeScript(schema).ok());
    }
    void TearDown() override
    {
        EXPECT_TRUE(db_.close().ok());
        VelmoraTest::TearDown();
    }

    void insert(const QVariant& nom, const QVariant& montant = QVariant())
    {
        ASSERT_TRUE(
            db_.execute(u"INSERT INTO Eleves (nom, montant, reste) VALUES (?, ?, ?)"_s, {nom, montant, montant})
                .ok());
    }

    Database db_;
};

// Finds go through the file's index or an index built once per field;
// whatever is written, by the recordset itself, by another statement, by
// another connection, or undone by a rollback, they must reach the very rows
// a walk over every row reaches.
TEST_F(RecordsetTest, FindsAgreeWithAWalkWhateverIsWritten)
{
    const QVariantList names = {u"Benali"_s, u"BENALI"_s, u"Élise"_s, u"élise"_s, u"Elise"_s,
                                u"12"_s,     12,          QVariant(), u""_s};
    const QVariantList amounts = {12, 12.5, u"12"_s, 0, -0.0, QVariant(), 1e15 + 1};
    std::mt19937 random(20240915);
    const auto pick = [&random](const QVariantList& from) { return from.at(int(random() % from.size())); };
    for (int i = 0; i < 60; ++i)
        insert(pick(names), pick(amounts));

    for (const bool table : {true, false}) {
        SCOPED_TRACE(table ? "table" : "query");
        Result<Recordset> opened =
            table ? db_.openTable(u"Eleves"_s) : db_.openQuery(u"select * from Eleves order by montant, Num"_s);
        ASSERT_TRUE(opened.ok());
        Recordset r = opened.value();
        // A query recordset shows the rows as it read them: writes elsewhere are for tables.
        const int kinds = table ? 9 : 3;
        for (int step = 0; step < 150; ++step) {
            const int kind = int(random() % kinds);
            SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
            const int row = r.recordCount() > 0 ? int(random() % r.recordCount()) : 0;
            r.moveFirst();
            r.move(row);
            switch (kind) {
            case 0:  // edited through the recordset
                if (r.edit().ok()) {
                    const QVariant amount = pick(amounts);
                    r.setValue(u"nom"_s, pick(names));
                    r.setValue(u"montant"_s, amount);
                    r.setValue(u"reste"_s, amount);
                    ASSERT_TRUE(r.update().ok());
                }
                break;
            case 1:  // deleted through the recordset
                if (!r.eof()) {
                    ASSERT_TRUE(r.deleteCurrent().ok());
                }
                break;
            case 2: {  // added through the recordset
                const QVariant amount = pick(amounts);
                ASSERT_TRUE(r.addNew().ok());
                r.setValue(u"nom"_s, pick(names));
                r.setValue(u"montant"_s, amount);
                r.setValue(u"reste"_s, amount);
                ASSERT_TRUE(r.update().ok());
                break;
            }
            case 3: {  // changed by a statement
                const QVariant amount = pick(amounts);
                ASSERT_TRUE(db_.execute(u"UPDATE Eleves SET nom = ?, montant = ?, reste = ? WHERE Num = ?"_s,
                                        {pick(names), amount, amount, r.currentKey()})
                                .ok());
                break;
            }
            case 4:  // several rows deleted by a statement
                ASSERT_TRUE(
                    db_.execute(u"DELETE FROM Eleves WHERE nom = ? AND Num % 3 = 0"_s, {pick(names)}).ok());
                break;
            case 5: {  // written through the recordset, then rolled back
                Result<Transaction> t = db_.begin();
                ASSERT_TRUE(t.ok());
                if (r.edit().ok()) {
                    r.setValue(u"nom"_s, pick(names));
                    ASSERT_TRUE(r.update().ok());
                }
                const QVariant amount = pick(amounts);
                ASSERT_TRUE(db_.execute(u"UPDATE Eleves SET montant = ?, reste = ? WHERE Num % 7 = ?"_s,
                                        {amount, amount, int(random() % 7)})
                                .ok());
                (void)r.findFirst(u"nom"_s, pick(names));  // the index follows the transaction...
                t.value().rollback();                      // ...and must forget it
                break;
            }
            case 6: {  // changed by another connection
                Result<Database> other = openDatabaseFile(path(u"ECOLE.VDB"_s), false);
                ASSERT_TRUE(other.ok());
                ASSERT_TRUE(other.value()
                                .execute(u"UPDATE Eleves SET nom = ? WHERE Num % 5 = ?"_s,
                                         {pick(names), int(random() % 5)})
                                .ok());
                ASSERT_TRUE(other.value().close().ok());
                break;
            }
            case 7:  // a nested transaction rolled back
            {
                Result<Transaction> outer = db_.begin();
                {
                    Result<Transaction> inner = db_.begin();
                    ASSERT_TRUE(db_.execute(u"UPDATE Eleves SET nom = ? WHERE Num % 4 = 0"_s, {pick(names)}).ok());
                    (void)r.findFirst(u"nom"_s, pick(names));
                }
                ASSERT_TRUE(outer.value().commit().ok());
                break;
            }
            case 8:  // added by a statement: no row of the recordset's
                insert(pick(names), pick(amounts));
                break;
            }
            for (int probe = 0; probe < 4; ++probe) {
                const int by = int(random() % 3);
                const QString field = by == 0 ? u"nom"_s : by == 1 ? u"MONTANT"_s : u"Reste"_s;
                const QVariant wanted = pick(by == 0 ? names : amounts);
                SCOPED_TRACE(field.toStdString() + " = " + wanted.toString().toStdString());
                ASSERT_EQ(text(found(r, field, wanted)), text(walked(r, field, wanted)));
            }
        }
    }
}

TEST_F(RecordsetTest, FindComparesNumbersAndTextsAsTheWalkDid)
{
    // The column "note" has no type: each value keeps the type it was stored with.
    const struct {
        QVariant stored;
        QVariant wanted;
        bool match;
    } cases[] = {
        {12, 12.0, true},
        {12, u"12"_s, true},
        {u"12"_s, 12, true},
        {12.5, u"12.5"_s, true},
        {u"12.50"_s, 12.5, false},
        {0.0, -0.0, true},
        {0, u"0"_s, true},
        {1e20, u"1E+20"_s, true},
        {u"Élise"_s, u"éLISE"_s, true},
        {u"Élise"_s, u"Elise"_s, false},
        {u""_s, QVariant(), false},
        {QVariant(), QVariant(), true},
        {QVariant(), u""_s, false},
        {u"abc"_s, 0, false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(db_.execute(u"INSERT INTO Eleves (note) VALUES (?)"_s, {c.stored}).ok());
    Recordset query = db_.openQuery(u"select Num, note from Eleves order by Num"_s).value();
    Recordset table = db_.openTable(u"Eleves"_s).value();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.stored.toString().toStdString() + " / " + c.wanted.toString().toStdString());
        for (Recordset* r : {&query, &table}) {
            // Only this row: the search starts just before it.
            r->moveFirst();
            r->move(i - 1);
            const bool hit = r->findNext(u"note"_s, c.wanted) && r->value(u"Num"_s).toInt() == i + 1;
            EXPECT_EQ(hit, c.match);
        }
    }
}

TEST_F(RecordsetTest, MovesStepOverDeletedRows)
{
    for (int i = 1; i <= 8; ++i)
        insert(u"E%1"_s.arg(i));
    Recordset r = db_.openTable(u"Eleves"_s).value();
    const auto names = [&r] {
        QStringList all;
        for (r.moveFirst(); !r.eof(); r.moveNext())
            all.append(r.value(u"nom"_s).toString());
        return all.join(u' ').toStdString();
    };

    // Every other row deleted during a walk.
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        ASSERT_TRUE(r.deleteCurrent().ok());
        EXPECT_FALSE(r.value(u"nom"_s).isValid());  // no current row in between
        r.moveNext();
    }
    EXPECT_EQ(names(), "E2 E4 E6 E8");
    EXPECT_EQ(r.recordCount(), 4);

    r.moveLast();
    EXPECT_EQ(r.absolutePosition(), 3);
    r.movePrevious();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E6"_s);
    EXPECT_EQ(r.absolutePosition(), 2);
    r.move(-2);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E2"_s);
    r.move(3);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E8"_s);

    // The first and the last rows gone: the ends are the rows beside them.
    ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_TRUE(r.eof());
    r.moveNext();
    EXPECT_TRUE(r.eof());
    r.movePrevious();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E6"_s);
    r.moveFirst();
    ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_TRUE(r.bof());
    EXPECT_EQ(r.absolutePosition(), -1);
    r.movePrevious();
    EXPECT_TRUE(r.bof());
    r.moveNext();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E4"_s);
    r.moveFirst();
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E4"_s);
    EXPECT_FALSE(r.moveToKey(1));
    EXPECT_TRUE(r.moveToKey(6));
    EXPECT_EQ(r.absolutePosition(), 1);
    EXPECT_EQ(names(), "E4 E6");
}

TEST_F(RecordsetTest, EachMatchIsReachedOnceWhileTheMatchesChange)
{
    for (int i = 1; i <= 30; ++i)
        insert(i % 3 == 0 ? u"Reste"_s : u"Cible"_s, i);
    Recordset r = db_.openTable(u"Eleves"_s).value();

    // Each match edited away as it is found, then the matches deleted one by one.
    int edited = 0;
    for (bool hit = r.findFirst(u"nom"_s, u"cible"_s); hit; hit = r.findNext(u"nom"_s, u"cible"_s)) {
        ASSERT_TRUE(r.edit().ok());
        r.setValue(u"nom"_s, u"Vu"_s);
        ASSERT_TRUE(r.update().ok());
        ++edited;
    }
    EXPECT_EQ(edited, 20);
    int deleted = 0;
    while (r.findFirst(u"nom"_s, u"VU"_s)) {
        ASSERT_TRUE(r.deleteCurrent().ok());
        ASSERT_LE(++deleted, 20);
    }
    EXPECT_EQ(deleted, 20);
    EXPECT_EQ(r.recordCount(), 10);
    EXPECT_EQ(db_.scalar(u"SELECT count(*) FROM Eleves"_s).value().toInt(), 10);

    // A find without a match leaves the position where it was.
    r.moveFirst();
    r.moveNext();
    EXPECT_FALSE(r.findNext(u"nom"_s, u"Cible"_s));
    EXPECT_EQ(r.absolutePosition(), 1);
    EXPECT_EQ(r.value(u"montant"_s).toInt(), 6);
}

TEST_F(RecordsetTest, FindsStayTrueAfterMoreWritesThanTheChangeLogKeeps)
{
    for (int i = 1; i <= 3; ++i)
        insert(u"Avant"_s, i);
    Recordset r = db_.openTable(u"Eleves"_s).value();
    ASSERT_TRUE(r.findFirst(u"nom"_s, u"Avant"_s));  // the index is built

    // A long write elsewhere: more rows than the log of written rows holds,
    // with a change of a row of the recordset among the first.
    ASSERT_TRUE(db_.execute(u"UPDATE Eleves SET nom = 'Après' WHERE Num = 2"_s).ok());
    ASSERT_TRUE(db_.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
                            "INSERT INTO Eleves (nom) SELECT 'Ajout' FROM n"_s)
                    .ok());
    ASSERT_TRUE(r.findFirst(u"nom"_s, u"après"_s));
    EXPECT_EQ(r.currentKey(), 2);
    ASSERT_TRUE(r.findFirst(u"nom"_s, u"avant"_s));
    EXPECT_EQ(r.currentKey(), 1);
    ASSERT_TRUE(r.findNext(u"nom"_s, u"avant"_s));
    EXPECT_EQ(r.currentKey(), 3);
    EXPECT_FALSE(r.findNext(u"nom"_s, u"avant"_s));
    EXPECT_FALSE(r.findFirst(u"nom"_s, u"Ajout"_s));  // rows stored elsewhere are not the recordset's
}

// A table recordset reads its keys when a move first needs them: a seek or a
// find by number on an indexed field goes by the file's index. Rows stored
// elsewhere since it opened are none of its rows; a row deleted elsewhere
// before its keys are read is not one either, but the row it stands on keeps
// its place.
TEST_F(RecordsetTest, ATableFindsBeforeReadingItsKeysAndMovesAsIfItHadReadThem)
{
    for (int i = 1; i <= 10; ++i)
        insert(u"E%1"_s.arg(i), i % 4);
    Recordset r = db_.openTable(u"Eleves"_s).value();
    EXPECT_EQ(r.currentKey(), 1);
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E1"_s);

    insert(u"Ajout"_s, 2);  // key 11, stored elsewhere
    ASSERT_TRUE(r.findFirst(u"montant"_s, 2));
    EXPECT_EQ(r.currentKey(), 2);
    ASSERT_TRUE(r.findNext(u"montant"_s, 2.0));
    EXPECT_EQ(r.currentKey(), 6);
    ASSERT_TRUE(r.findNext(u"montant"_s, 2));
    EXPECT_EQ(r.currentKey(), 10);
    EXPECT_FALSE(r.findNext(u"montant"_s, 2));
    EXPECT_EQ(r.currentKey(), 10);

    ASSERT_TRUE(r.setIndex(u"I_Eleves"_s).ok());
    ASSERT_TRUE(r.seek(7).ok());
    EXPECT_EQ(r.value(u"nom"_s).toString(), u"E7"_s);
    Result<Database> other = openDatabaseFile(path(u"ECOLE.VDB"_s), false);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value().execute(u"DELETE FROM Eleves WHERE Num IN (3, 7)"_s).ok());
    ASSERT_TRUE(other.value().close().ok());

    // The keys read now: 1 to 10 but 3, and 7 where the recordset stands.
    EXPECT_EQ(r.absolutePosition(), 5);
    EXPECT_EQ(r.recordCount(), 9);
    r.moveNext();
    EXPECT_EQ(r.currentKey(), 8);
    r.moveLast();
    EXPECT_EQ(r.currentKey(), 10);
    EXPECT_FALSE(r.findFirst(u"nom"_s, u"ajout"_s));
    EXPECT_FALSE(r.findFirst(u"montant"_s, 3));  // keys 3 and 7, both gone
    EXPECT_EQ(r.currentKey(), 10);
}

// Whether a table recordset is empty is known without its keys, and agrees
// with the count they give once read, whatever was written since it opened.
TEST_F(RecordsetTest, EmptinessIsKnownBeforeTheKeysAndAgreesWithTheirCount)
{
    struct Case {
        const char* what;
        int rows;          // when the recordset opens
        const char* then;  // written by another connection afterwards
        bool empty;
    };
    const Case cases[] = {
        {"an empty table", 0, "", true},
        {"rows", 3, "", false},
        {"a row stored since an empty opening", 0, "INSERT INTO Eleves (nom) VALUES ('X')", true},
        {"every row deleted since", 3, "DELETE FROM Eleves", false},  // it still stands on its first
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db_.execute(u"DELETE FROM Eleves"_s).ok());
        for (int i = 0; i < c.rows; ++i)
            insert(u"E%1"_s.arg(i));
        Recordset r = db_.openTable(u"Eleves"_s).value();
        if (*c.then) {
            Result<Database> other = openDatabaseFile(path(u"ECOLE.VDB"_s), false);
            ASSERT_TRUE(other.ok());
            ASSERT_TRUE(other.value().execute(QString::fromLatin1(c.then)).ok());
            ASSERT_TRUE(other.value().close().ok());
        }
        EXPECT_EQ(r.isEmpty(), c.empty) << c.what;
        EXPECT_EQ(r.recordCount() == 0, c.empty) << c.what;
        EXPECT_EQ(r.isEmpty(), c.empty) << c.what << ", keys read";
    }
    // Emptied through the recordset itself.
    insert(u"A"_s);
    insert(u"B"_s);
    Recordset r = db_.openTable(u"Eleves"_s).value();
    EXPECT_FALSE(r.isEmpty());
    for (r.moveFirst(); !r.eof(); r.moveFirst())
        ASSERT_TRUE(r.deleteCurrent().ok());
    EXPECT_TRUE(r.isEmpty());
}
