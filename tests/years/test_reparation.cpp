// The repair of a year file: what it keeps of a file damaged page by page,
// where the damaged original goes, what the user is told, and that the
// running totals equal their rows afterwards.

#include "data/filiation.h"
#include "data/grand_livre.h"
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/failing_disk.h"
#include "support/year_fixture.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using platform::Money;
using testsupport::MessageBoxes;
using namespace Qt::StringLiterals;
namespace mb = platform::mb;
namespace damage = testsupport::damage;

namespace {

const QString tables[] = {u"DIVISIONS"_s, u"EFFECTIF"_s, u"PRESENTS"_s, u"Frais_Scol"_s,
                          u"F_Avances"_s, u"c_scol"_s,   u"Permn"_s};

using Rows = QMap<qint64, QString>;

class Repair : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // As the window's registration does: not shown again while a repair runs.
        platform::registerWindow(u"Mecano"_s, [] { EXPECT_TRUE(reparation_ouverte()); });
    }
    void TearDown() override
    {
        platform::unregisterWindow(u"Mecano"_s);
        YearTest::TearDown();
    }

    // A year of a few hundred pupils in ten classes, three payments each and
    // an advance for one in three; some pupils have left.
    void fillYear(int pupils = 300)
    {
        platform::Result<platform::Transaction> t = db().begin();
        ASSERT_TRUE(t.ok());
        QList<qint32> classes;
        for (int c = 0; c < 10; ++c)
            classes.append(addClass(u"%1AP"_s.arg(c + 1), 1 + c % 3, c));
        for (int p = 0; p < pupils; ++p) {
            const qint32 num = addPupil(classes.at(p % 10), u"NOM%1"_s.arg(p), u"Prénom %1"_s.arg(p),
                                        p % 17 == 5 ? u"10/01/2024"_s : u"-"_s);
            for (int k = 0; k < 3; ++k)
                addPayment(num, Money::fromCents(150000 + 125 * p + k));
            if (p % 3 == 0)
                addPayment(num, Money::fromCents(20050 + p), true);
        }
        ASSERT_TRUE(db().execute(u"INSERT INTO c_scol (ch1, ch2) VALUES ('Région', 'École')"_s).ok());
        ASSERT_TRUE(t.value().commit().ok());
    }

    // Every row of the tables, without the totals and counts the repair
    // computes again.
    QMap<QString, Rows> snapshot()
    {
        QMap<QString, Rows> all;
        for (const QString& table : tables) {
            if (!db().fieldNames(table).ok())
                continue;  // a table the file lacks
            QStringList columns;
            platform::Result<platform::Recordset> info =
                db().openQuery(u"SELECT name FROM pragma_table_info(?)"_s, {table});
            for (platform::Recordset& r = info.value(); !r.eof(); r.moveNext()) {
                const QString c = r.value(0).toString();
                if (c != u"total_versem"_s && c != u"total_avance"_s && c != u"Nombre"_s)
                    columns.append(c);
            }
            platform::Result<platform::Recordset> rows =
                db().openQuery(u"SELECT rowid, "_s + columns.join(u',') + u" FROM "_s + table);
            EXPECT_TRUE(rows.ok()) << table.toStdString();
            Rows& m = all[table];
            for (platform::Recordset& r = rows.value(); !r.eof(); r.moveNext()) {
                QStringList v;
                for (int i = 1; i < r.fieldCount(); ++i)
                    v.append(r.isNull(r.fieldName(i)) ? u"∅"_s : r.value(i).toString());
                m.insert(r.value(0).toLongLong(), v.join(u'|'));
            }
        }
        return all;
    }

    // The repair as the window runs it; what the user was told.
    QString repair()
    {
        closeDb();
        MessageBoxes::answer(mb::OK);
        repare_base(u"F2023_24.mdb"_s);
        EXPECT_TRUE(etat().base_annee.isOpen());
        ferme_base_ou_quitte();
        EXPECT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown().value(0).icon, mb::Exclamation);
        return MessageBoxes::shown().value(0).text;
    }

    // What the next start finds: a sound file whose totals are the sums of
    // their rows and whose counts are the pupils on the roll.
    void expectSoundWithTotalsOfItsRows()
    {
        EXPECT_EQ(platform::integrityCheck(yearFile()).value(), u"ok"_s);
        const char* const faults[] = {
            "SELECT count(*) FROM EFFECTIF e WHERE CAST(round(e.total_versem * 100) AS INTEGER) <> "
            "(SELECT coalesce(sum(CAST(round(montant * 100) AS INTEGER)), 0) FROM Frais_Scol WHERE num_eleve = "
            "e.Num)",
            "SELECT count(*) FROM EFFECTIF e WHERE CAST(round(e.total_avance * 100) AS INTEGER) <> "
            "(SELECT coalesce(sum(CAST(round(montant * 100) AS INTEGER)), 0) FROM F_Avances WHERE num_eleve = "
            "e.Num)",
            "SELECT count(*) FROM DIVISIONS d WHERE CAST(round(d.total_versem * 100) AS INTEGER) <> "
            "(SELECT coalesce(sum(CAST(round(total_versem * 100) AS INTEGER)), 0) FROM EFFECTIF WHERE classe = "
            "d.Num)",
            "SELECT count(*) FROM DIVISIONS d WHERE CAST(round(d.total_avance * 100) AS INTEGER) <> "
            "(SELECT coalesce(sum(CAST(round(total_avance * 100) AS INTEGER)), 0) FROM EFFECTIF WHERE classe = "
            "d.Num)",
            ("SELECT count(*) FROM DIVISIONS d WHERE Nombre <> "
             "(SELECT count(*) FROM EFFECTIF WHERE classe = d.Num AND sortie = '-')"),
            "SELECT count(*) FROM Frais_Scol WHERE num_eleve NOT IN (SELECT Num FROM EFFECTIF)",
            "SELECT count(*) FROM F_Avances WHERE num_eleve NOT IN (SELECT Num FROM EFFECTIF)",
            "SELECT count(*) FROM EFFECTIF WHERE sortie = '-' AND classe NOT IN (SELECT Num FROM DIVISIONS)",
        };
        for (const char* sql : faults)
            EXPECT_EQ(scalar(QString::fromUtf8(sql)).toInt(), 0) << sql;
    }

    // The kept original: the damaged bytes, under a name of its own in ARCHIVES.
    QString keptOriginal(const QString& suffix = {})
    {
        return path(u"ARCHIVES/F2023_24.endommage-"_s + platform::today().toString(u"yyyyMMdd"_s) + suffix +
                    u".mdb"_s);
    }
};

struct DamageCase {
    const char* name;
    const char* table;
    int leaf;  // which leaf of the table is zeroed; -1: its root page
};

}  // namespace

// A zeroed page of each table the year opens with, and of the payments: every
// row on the other pages is kept as it was, the rows the indexes still name
// come back where they can, the user is told table by table, and the totals
// are those of the rows kept.
TEST_F(Repair, AZeroedPageLosesNothingElseAndIsToldTableByTable)
{
    const DamageCase cases[] = {
        {"Frais_Scol", "Frais_Scol", 3}, {"EFFECTIF", "EFFECTIF", -1}, {"EFFECTIF", "EFFECTIF", 2},
        {"DIVISIONS", "DIVISIONS", 0},   {"PRESENTS", "PRESENTS", 0},  {"c_scol", "c_scol", 0},
        {"Permn", "Permn", 0},
    };
    fillYear();
    closeDb();
    const QByteArray whole = readFile(u"F2023_24.mdb"_s);
    for (const DamageCase& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(table.toStdString() + " " + std::to_string(c.leaf));
        closeDb();
        writeFile(u"F2023_24.mdb"_s, whole);
        QDir(path(u"ARCHIVES"_s)).removeRecursively();
        MessageBoxes::reset();
        const QMap<QString, Rows> before = snapshot();
        closeDb();
        const int page =
            c.leaf < 0 ? damage::rootPage(yearFile(), table) : damage::leafPages(yearFile(), table).at(c.leaf);
        if (c.leaf < 0) {
            ASSERT_GT(damage::treePages(yearFile(), table).size(), 2) << "an interior root";
        }
        const QList<qint64> lost = c.leaf < 0 ? QList<qint64>() : damage::rowidsOnLeaf(yearFile(), table, page);
        damage::zeroPage(yearFile(), page);
        const QByteArray damaged = readFile(u"F2023_24.mdb"_s);

        const QString message = repair();

        // The original as it was, where the message says.
        EXPECT_EQ(readFile(QDir(folder()).relativeFilePath(keptOriginal())), damaged);
        EXPECT_TRUE(message.contains(u"L'original endommagé est gardé dans ARCHIVES/F2023_24.endommage-"_s))
            << message.toStdString();
        EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
        expectSoundWithTotalsOfItsRows();

        // Every row of every other page, unchanged.
        const QMap<QString, Rows> after = snapshot();
        for (const QString& t : tables) {
            for (auto it = before.value(t).cbegin(); it != before.value(t).cend(); ++it) {
                if (t == table && lost.contains(it.key()))
                    continue;
                EXPECT_EQ(after.value(t).value(it.key()), it.value()) << t.toStdString() << " " << it.key();
            }
        }
        if (lost.isEmpty()) {
            EXPECT_TRUE(message.startsWith(u"Base de données réparée avec succès\n"_s)) << message.toStdString();
            continue;
        }
        EXPECT_FALSE(message.contains(u"réparée avec succès"_s));
        EXPECT_TRUE(
            message.startsWith(u"La base de données a été réparée, mais tout n'a pas pu être récupéré :"_s));
        EXPECT_TRUE(message.contains(u"- "_s + table + u" : "_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"Les totaux des élèves et des classes ont été recalculés"_s));
    }
}

// The identities of the copies the year's quits wrote are no row of the
// year: a damaged file salvaged says nothing of them, and its repaired copy
// holds none, so the next quit compares its copy instead of trusting it.
TEST_F(Repair, TheQuitsIdentitiesAreNeitherStrayRowsNorCarriedByASalvage)
{
    fillYear(60);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(inscrit_copie(db(), u"copie-%1"_s.arg(i)).ok());
    closeDb();
    damage::zeroPage(yearFile(), damage::leafPages(yearFile(), u"Frais_Scol"_s).first());
    const QString message = repair();
    EXPECT_FALSE(message.contains(u"hors de toute table"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"- Frais_Scol : "_s)) << message.toStdString();
    EXPECT_TRUE(copies_inscrites(db()).value().isEmpty());
}

TEST_F(Repair, LostPaymentsAreCountedAndNamedByTheirReceipts)
{
    fillYear();
    closeDb();
    const int page = damage::leafPages(yearFile(), u"Frais_Scol"_s).at(3);
    const QList<qint64> lost = damage::rowidsOnLeaf(yearFile(), u"Frais_Scol"_s, page);
    const int payments = scalar(u"SELECT count(*) FROM Frais_Scol"_s).toInt();
    const qint64 first = scalar(u"SELECT Num_recu FROM Frais_Scol WHERE rowid = ?"_s, {lost.first()}).toLongLong();
    const qint64 last = scalar(u"SELECT Num_recu FROM Frais_Scol WHERE rowid = ?"_s, {lost.last()}).toLongLong();
    closeDb();
    damage::zeroPage(yearFile(), page);

    const QString message = repair();
    EXPECT_TRUE(message.contains(
        u"- Frais_Scol : %1 ligne(s) gardée(s), %2 perdue(s) (reçus n° %3 à %4)."_s.arg(payments - lost.size())
            .arg(lost.size())
            .arg(first)
            .arg(last)))
        << message.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Frais_Scol"_s).toInt(), payments - lost.size());
}

// Pupils whose page is lost come back with what the indexes still hold of
// them (name, class, roll, registration) and their payments.
TEST_F(Repair, PupilsOfALostPageComeBackFromTheIndexes)
{
    fillYear();
    closeDb();
    const int page = damage::leafPages(yearFile(), u"EFFECTIF"_s).at(2);
    const QList<qint64> lost = damage::rowidsOnLeaf(yearFile(), u"EFFECTIF"_s, page);
    ASSERT_FALSE(lost.isEmpty());
    const QString known =
        u"SELECT classe || '|' || insc || '|' || nom || '|' || prenom || '|' || sortie || '|' || "
        "(SELECT count(*) FROM Frais_Scol WHERE num_eleve = e.Num) FROM EFFECTIF e WHERE Num = ?"_s;
    const QString before = scalar(known, {lost.first()}).toString();
    const int classes = scalar(u"SELECT count(*) FROM DIVISIONS"_s).toInt();
    closeDb();
    damage::zeroPage(yearFile(), page);

    const QString message = repair();
    EXPECT_EQ(scalar(known, {lost.first()}).toString(), before);
    EXPECT_TRUE(scalar(u"SELECT Obs FROM EFFECTIF WHERE Num = ?"_s, {lost.first()})
                    .toString()
                    .startsWith(u"Dossier refait par la réparation du "_s));
    EXPECT_TRUE(message.contains(
        u"- EFFECTIF : %1 ligne(s) gardée(s), %2 perdue(s), %2 refaite(s) d'après ce que le "
        "fichier en disait encore, à compléter."_s.arg(scalar(u"SELECT count(*) FROM EFFECTIF"_s).toInt())
            .arg(lost.size())))
        << message.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DIVISIONS"_s).toInt(), classes);
    expectSoundWithTotalsOfItsRows();
}

// With the page of every class gone, the classes come back under a name that
// says so, with their pupils, counts and totals; INI keeps their number.
TEST_F(Repair, ClassesOfALostPageComeBackWithTheirPupils)
{
    fillYear(60);
    closeDb();
    {
        platform::Database control = etat().espace.openDatabase(path(u"Velmora_0.mdb"_s)).value();
        ASSERT_TRUE(control.execute(u"UPDATE INI SET Nb_Classes = 10"_s).ok());
        ASSERT_TRUE(control.close().ok());
    }
    damage::zeroPage(yearFile(), damage::rootPage(yearFile(), u"DIVISIONS"_s));
    const QString message = repair();
    EXPECT_EQ(scalar(u"SELECT group_concat(denom, ',') FROM DIVISIONS"_s).toString(),
              u"Classe 1,Classe 2,Classe 3,Classe 4,Classe 5,Classe 6,Classe 7,Classe 8,Classe 9,Classe 10"_s);
    EXPECT_EQ(scalar(u"SELECT sum(Nombre) FROM DIVISIONS"_s).toInt(),
              scalar(u"SELECT count(*) FROM EFFECTIF WHERE sortie = '-'"_s).toInt());
    EXPECT_TRUE(message.contains(u"- DIVISIONS : 10 ligne(s) gardée(s), 10 perdue(s), 10 refaite(s)"_s))
        << message.toStdString();
    expectSoundWithTotalsOfItsRows();
    platform::Database control = etat().espace.openDatabase(path(u"Velmora_0.mdb"_s)).value();
    EXPECT_EQ(control.scalar(u"SELECT Nb_Classes FROM INI WHERE annee = 2023"_s).value().toInt(), 10);
    EXPECT_TRUE(control.close().ok());
}

// Index pages made last lie at the end of the file: cut there, the tables
// are whole, and so is the repaired file.
TEST_F(Repair, AFileCutShortAtItsIndexesKeepsEveryRow)
{
    fillYear();
    // Two indexes made again after the rest is packed: their pages end the file.
    const QString indexes =
        scalar(
            u"SELECT group_concat(sql, ';') FROM sqlite_master WHERE name IN ('I_FRAIS_SCOL_DATE', 'I_EFFECTIF_NOM')"_s)
            .toString();
    ASSERT_TRUE(db().executeScript(u"DROP INDEX I_FRAIS_SCOL_DATE; DROP INDEX I_EFFECTIF_NOM; VACUUM;"_s).ok());
    ASSERT_TRUE(db().executeScript(indexes).ok());
    const QMap<QString, Rows> before = snapshot();
    closeDb();
    const int pages = damage::pageCount(yearFile());
    const QList<int> indexPages =
        damage::treePages(yearFile(), u"I_FRAIS_SCOL_DATE"_s) + damage::treePages(yearFile(), u"I_EFFECTIF_NOM"_s);
    ASSERT_TRUE(indexPages.contains(pages) && indexPages.contains(pages - 1));
    damage::cutShort(yearFile(), pages - 2);

    const QString message = repair();
    EXPECT_TRUE(message.startsWith(u"Base de données réparée avec succès\nL'original endommagé est gardé dans "_s))
        << message.toStdString();
    EXPECT_EQ(snapshot(), before);
    expectSoundWithTotalsOfItsRows();
}

TEST_F(Repair, DeletedPaymentsOnTheFreeListStayDeleted)
{
    fillYear();
    ASSERT_TRUE(db().execute(u"PRAGMA secure_delete = OFF"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM Frais_Scol WHERE Num_recu BETWEEN 100 AND 700"_s).ok());
    ASSERT_TRUE(recalcule_eleves(db()).ok());
    ASSERT_TRUE(recalcule_classes(db()).ok());
    const QMap<QString, Rows> before = snapshot();
    closeDb();
    damage::zeroPage(yearFile(), damage::rootPage(yearFile(), u"Frais_Scol"_s));

    const QString message = repair();
    EXPECT_TRUE(message.startsWith(u"Base de données réparée avec succès\n"_s)) << message.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Frais_Scol WHERE Num_recu BETWEEN 100 AND 700"_s).toInt(), 0);
    EXPECT_EQ(snapshot(), before);
}

// A new year whose payments an earlier version emptied without zeroing their
// pages: the free list holds last year's payments. Lost in part, with or
// without a table's root, it never gives them back: the tables keep their
// rows, the totals are those rows', and what lies outside every table is
// said in one line, kept in the original.
TEST_F(Repair, AFreeListLostNeverBringsDeletedPaymentsBack)
{
    fillYear();
    ASSERT_TRUE(db().execute(u"PRAGMA secure_delete = OFF"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM Frais_Scol"_s).ok());
    ASSERT_TRUE(recalcule_eleves(db()).ok());
    ASSERT_TRUE(recalcule_classes(db()).ok());
    const QMap<QString, Rows> before = snapshot();
    closeDb();
    const QString file = yearFile();
    ASSERT_GT(damage::freeListLeaves(file).size(), 10);
    const QByteArray emptied = readFile(u"F2023_24.mdb"_s);
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* strays;  // the one line of rows outside every table; empty: none
    } cases[] = {
        {"a leaf of the free list", [&] { damage::zeroPage(file, damage::freeListLeaves(file).at(3)); }, ""},
        {"its trunk", [&] { damage::zeroPage(file, damage::freeListTrunk(file)); },
         "hors de toute table n'ont pu être rendues à aucune table (des lignes effacées, sans doute)"},
        {"its trunk and the payments' root",
         [&] {
             damage::zeroPage(file, damage::rootPage(file, u"Frais_Scol"_s));
             damage::zeroPage(file, damage::freeListTrunk(file));
         },
         "n'ont pu être rendues à aucune table (Frais_Scol)"},
        // The pupils' leaves hang from nothing, as the free pages do: their
        // indexes name them, and nothing names the deleted payments.
        {"its trunk and the pupils' root",
         [&] {
             ASSERT_GT(damage::treePages(file, u"EFFECTIF"_s).size(), 3);
             damage::zeroPage(file, damage::rootPage(file, u"EFFECTIF"_s));
             damage::zeroPage(file, damage::freeListTrunk(file));
         },
         "hors de toute table n'ont pu être rendues à aucune table (des lignes effacées, sans doute)"},
    };
    for (const auto& c : cases) {
        writeFile(u"F2023_24.mdb"_s, emptied);
        c.spoil();
        MessageBoxes::reset();
        const QString message = repair();
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Frais_Scol"_s).toInt(), 0) << c.what;
        const QMap<QString, Rows> after = snapshot();
        for (const QString& table : tables) {
            QStringList differ;
            for (auto r = before.value(table).cbegin(); r != before.value(table).cend(); ++r) {
                if (after.value(table).value(r.key()) != r.value())
                    differ.append(QString::number(r.key()));
            }
            EXPECT_TRUE(differ.isEmpty() && after.value(table).size() == before.value(table).size())
                << c.what << ": " << table.toStdString() << " " << after.value(table).size() << " rows instead of "
                << before.value(table).size() << ", changed: " << differ.join(u' ').left(200).toStdString() << "\n"
                << message.toStdString();
        }
        expectSoundWithTotalsOfItsRows();
        const QStringList lines = message.split(u'\n').filter(u"n'ont pu être rendues"_s);
        if (*c.strays == 0) {
            EXPECT_TRUE(message.startsWith(u"Base de données réparée avec succès"_s)) << message.toStdString();
            EXPECT_TRUE(lines.isEmpty()) << message.toStdString();
        } else {
            EXPECT_FALSE(message.contains(u"avec succès"_s)) << message.toStdString();
            ASSERT_EQ(lines.size(), 1) << message.toStdString();
            EXPECT_TRUE(lines.at(0).contains(QString::fromUtf8(c.strays))) << lines.at(0).toStdString();
            EXPECT_TRUE(lines.at(0).endsWith(u"l'original les garde."_s)) << lines.at(0).toStdString();
        }
    }
}

// A remark too long for its page runs onto overflow pages; one of them lost,
// the pupil stays with the rest of his row and the user is told.
TEST_F(Repair, ALongTextCutByALostPageKeepsItsRow)
{
    fillYear(40);
    const qint32 p = 7;
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET Obs = ? WHERE Num = ?"_s, {u"Remarque "_s.repeated(2000), p}).ok());
    const int overflow =
        scalar(u"SELECT max(pageno) FROM dbstat WHERE name = 'EFFECTIF' AND pagetype = 'overflow'"_s).toInt();
    ASSERT_GT(overflow, 0);
    const QString nom = scalar(u"SELECT nom FROM EFFECTIF WHERE Num = ?"_s, {p}).toString();
    closeDb();
    damage::zeroPage(yearFile(), overflow);

    const QString message = repair();
    EXPECT_EQ(scalar(u"SELECT nom FROM EFFECTIF WHERE Num = ?"_s, {p}).toString(), nom);
    EXPECT_TRUE(message.contains(u"1 lue(s) en partie (textes longs coupés)"_s)) << message.toStdString();
    expectSoundWithTotalsOfItsRows();
}

TEST_F(Repair, AMissingTableIsMadeAgainAndSaid)
{
    fillYear(20);
    ASSERT_TRUE(db().execute(u"DROP TABLE c_scol"_s).ok());
    const QMap<QString, Rows> before = snapshot();
    const QString message = repair();
    EXPECT_TRUE(message.contains(u"- c_scol : table absente du fichier, refaite vide."_s))
        << message.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM c_scol"_s).toInt(), 0);
    QMap<QString, Rows> after = snapshot();
    after.remove(u"c_scol"_s);
    QMap<QString, Rows> expected = before;
    expected.remove(u"c_scol"_s);
    EXPECT_EQ(after, expected);
}

TEST_F(Repair, ASoundFileIsCompactedInPlaceWithItsRowsAndKeys)
{
    fillYear(20);
    const qint32 gone = addPupil(1, u"PARTI"_s);
    ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {gone}).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM PRESENTS WHERE Num = ?"_s, {gone}).ok());
    const QMap<QString, Rows> before = snapshot();
    closeDb();
    writeFile(u"prov.mdb"_s, "left by an earlier repair");
    const platform::Result<BilanReparation> bilan = repare_fichier(yearFile());
    ASSERT_TRUE(bilan.ok());
    EXPECT_FALSE(bilan.value().endommage);
    // The file it replaced is kept all the same, whole.
    const QString kept =
        u"ARCHIVES/F2023_24.avant-reparation-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
    EXPECT_EQ(message_reparation(bilan.value()),
              u"Base de données réparée avec succès\nL'original est gardé dans "_s + kept + u"."_s);
    EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(platform::integrityCheck(path(kept)).value(), u"ok"_s);
    EXPECT_EQ(db().nextKey(u"EFFECTIF"_s).value(), gone + 1);
}

// Keys given once are never given again: with the page of the key counters
// lost, a dossier deleted on purpose still holds its number through PRESENTS.
TEST_F(Repair, NumbersOnceGivenAreNotGivenAgain)
{
    fillYear(40);
    for (int i = 0; i < 3; ++i) {
        const qint32 gone = addPupil(1, u"PARTI"_s);
        ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {gone}).ok());
    }
    const qint64 next = db().nextKey(u"EFFECTIF"_s).value();
    closeDb();
    damage::zeroPage(yearFile(), damage::rootPage(yearFile(), u"sqlite_sequence"_s));
    damage::zeroPage(yearFile(), damage::leafPages(yearFile(), u"EFFECTIF"_s).last());
    (void)repair();
    EXPECT_EQ(db().nextKey(u"EFFECTIF"_s).value(), next);
    expectSoundWithTotalsOfItsRows();
}

TEST_F(Repair, AnEarlierKeptOriginalIsNeverOverwritten)
{
    fillYear(20);
    closeDb();
    damage::zeroPage(yearFile(), damage::rootPage(yearFile(), u"c_scol"_s));
    (void)repair();
    const QByteArray first = readFile(QDir(folder()).relativeFilePath(keptOriginal()));
    MessageBoxes::reset();
    damage::zeroPage(yearFile(), damage::rootPage(yearFile(), u"Permn"_s));
    const QString message = repair();
    EXPECT_EQ(readFile(QDir(folder()).relativeFilePath(keptOriginal())), first);
    EXPECT_TRUE(QFile::exists(keptOriginal(u"-2"_s)));
    EXPECT_TRUE(message.contains(QFileInfo(keptOriginal(u"-2"_s)).fileName())) << message.toStdString();
}

// A disk too full for the copy of the original: the repair stops before the
// original is touched, and says why.
TEST_F(Repair, NoOriginalKeptMeansNoRepair)
{
    fillYear(40);
    closeDb();
    damage::zeroPage(yearFile(), damage::leafPages(yearFile(), u"Frais_Scol"_s).first());
    const QByteArray damaged = readFile(u"F2023_24.mdb"_s);
    platform::ScopedFaultInjector full(
        [](platform::FileOp op, const QString& p) -> std::optional<platform::Error> {
            if (op == platform::FileOp::Copy && p.contains(u"endommage"_s))
                return platform::makeError(platform::err::DiskFull);
            return std::nullopt;
        });
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(repare_base(u"F2023_24.mdb"_s));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N°  61\n"_s))
        << MessageBoxes::shown()[0].text.toStdString();
    EXPECT_EQ(readFile(u"F2023_24.mdb"_s), damaged);
    EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
}

// A disk that fills up while the repaired copy is written, a damaged file
// or a sound one: the message names the file, and the file stays as it was.
TEST_F(Repair, AFullDiskNamesTheFileAndLeavesItAsItWas)
{
    fillYear(40);
    closeDb();
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        if (damaged)
            damage::zeroPage(yearFile(), damage::leafPages(yearFile(), u"Frais_Scol"_s).first());
        const QByteArray before = readFile(u"F2023_24.mdb"_s);
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        {
            const testsupport::FailingWrites full(1);
            EXPECT_PROGRAM_END(repare_base(u"F2023_24.mdb"_s));
        }
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        const QString text = MessageBoxes::shown()[0].text;
        EXPECT_TRUE(text.contains(u"F2023_24.mdb : "_s)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(u"\nF2023_24.mdb n'a pas été changé."_s)) << text.toStdString();
        EXPECT_EQ(readFile(u"F2023_24.mdb"_s), before);
        EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
    }
}

TEST_F(Repair, BytesThatAreNoDatabaseAreLeftAsTheyWereAndTheProgramEnds)
{
    closeDb();
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + (i >> 5)) & 0xff);
    writeFile(u"F2023_24.mdb"_s, garbage);
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(repare_base(u"F2023_24.mdb"_s));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N°  3343\n"_s))
        << MessageBoxes::shown()[0].text.toStdString();
    EXPECT_EQ(readFile(u"F2023_24.mdb"_s), garbage);
    EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
    EXPECT_FALSE(QFile::exists(path(u"ARCHIVES"_s)));
}

// The repair of another year reopens the open year; when that one no longer
// opens whole, the repair ends the program with its error.
TEST_F(Repair, AReopeningThatFailsEndsTheProgramWithItsError)
{
    fillYear(20);
    closeDb();
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(u"F2022_23.mdb"_s)).ok());
    ASSERT_TRUE(db().execute(u"DROP TABLE c_scol"_s).ok());
    closeDb();
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(repare_base(u"F2022_23.mdb"_s));
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown()[0].text,
              u"La base de données semble endommagée\nChargement du module de réparation"_s);
    EXPECT_TRUE(MessageBoxes::shown()[1].text.startsWith(u"Erreur N° "_s));
    EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Exclamation);
}

TEST_F(Repair, RepairingAnotherYearReopensTheOpenYearAndRecomputesItsTotals)
{
    const qint32 a = addClass(u"1AP"_s);
    addPayment(addPupil(a, u"BENALI"_s), Money::fromCents(150000));
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET total_versem = 0"_s).ok());
    closeDb();
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(u"F2022_23.mdb"_s)).ok());
    ouvre_base_annee();
    ASSERT_TRUE(etat().base_annee.isOpen());
    MessageBoxes::answer(mb::OK);
    repare_base(u" F2022_23.mdb "_s);
    ASSERT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(etat().base_annee.path(), yearFile());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(
        MessageBoxes::shown()[0].text,
        u"Base de données réparée avec succès\nL'original est gardé dans ARCHIVES/F2022_23.avant-reparation-"_s +
            platform::today().toString(u"yyyyMMdd"_s) + u".mdb."_s);
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(u"SELECT total_versem FROM DIVISIONS WHERE Num = 1"_s).toDouble(), 1500.0);
}

// Every file a year can be written to is offered, the newest last.
TEST_F(Repair, EveryYearFileIsListedOldestFirst)
{
    closeDb();
    for (const char* name :
         {"F1999_00.mdb", "f2021_22.MDB", "F5_06.mdb", "F20xx.mdb", "F2023.txt", "Fxyz.mdb", "F1999_01.mdb"})
        writeFile(QString::fromLatin1(name), "x");
    EXPECT_EQ(fichiers_annees(), (QStringList{u"F5_06.mdb"_s, u"F1999_00.mdb"_s, u"f2021_22.MDB"_s,
                                              u"F2023_24.mdb"_s, u"F20xx.mdb"_s}));
    EXPECT_EQ(annee_du_fichier(u"F1999_00.mdb"_s), 1999);
    EXPECT_EQ(annee_du_fichier(u"F1999_01.mdb"_s), -1);
    EXPECT_EQ(annee_du_fichier(u"Velmora_0.mdb"_s), -1);
}
