/*
 * Tests the opening and closing of a school year's database and the upkeep done on it.
 * nom_fichier_annee gives the year's file path. ouvre_base_annee opens that file and five tables
 * into the shared state, counts the classes, and adds the Arabic birthplace field and the
 * date-and-receipt indexes when they are missing. On any failure it leaves nothing half open and
 * shows one message: damage leads to the Mecano window, while an interrupted transaction or a file
 * locked by another process is reported without repair. Further tests cover recounting, class
 * totals, deleting a pupil, closing twice and the printer check.
 */
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class YearConnection : public testsupport::YearTest {
protected:
    // The Mecano window is replaced by a counter, so each test can see how many times the repair
    // module was launched.
    void SetUp() override
    {
        YearTest::SetUp();
        platform::registerWindow(QStringLiteral("Mecano"), [this] { ++repairsShown; });
    }
    void TearDown() override
    {
        platform::unregisterWindow(QStringLiteral("Mecano"));
        YearTest::TearDown();
    }

    int repairsShown = 0;
};

}  // namespace

TEST_F(YearConnection, YearFileNameFollowsTheYear)
{
    // The second part of the name is the two last digits of the following year, so 1999 gives
    // F1999_00.
    EXPECT_TRUE(nom_fichier_annee(2023).endsWith(QStringLiteral("/F2023_24.mdb")));
    EXPECT_TRUE(nom_fichier_annee(1999).endsWith(QStringLiteral("/F1999_00.mdb")));
    EXPECT_TRUE(nom_fichier_annee(2009).endsWith(QStringLiteral("/F2009_10.mdb")));
    closeDb();
    // A file already on disk with another case is found and returned under its own name.
    ASSERT_TRUE(QFile::rename(yearFile(), path(QStringLiteral("f2023_24.MDB"))));
    EXPECT_EQ(nom_fichier_annee(2023), path(QStringLiteral("f2023_24.MDB")));
}

TEST_F(YearConnection, OpensTheFiveTablesAndCountsTheClasses)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addClass(QStringLiteral("2AP"));
    addPupil(a, QStringLiteral("BENALI"));
    closeDb();
    // Set to 7 beforehand, so that the count of 2 is shown to come from the opening.
    etat().nombre_classes = 7;
    ouvre_base_annee();
    EtatPartage& e = etat();
    ASSERT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.nombre_classes, 2);
    EXPECT_EQ(e.tab_divisions.recordCount(), 2);
    EXPECT_EQ(e.tab_effectif.recordCount(), 1);
    EXPECT_EQ(e.tab_presents.recordCount(), 1);
    EXPECT_EQ(e.tab_permn.recordCount(), 1);
    EXPECT_EQ(e.tab_entete.recordCount(), 0);
    // On the pupils' index, key 1 finds the single pupil added.
    ASSERT_TRUE(e.tab_effectif.setIndex(QStringLiteral("I_EFFECTIF")).ok());
    ASSERT_TRUE(e.tab_effectif.seek(1).ok());
    EXPECT_FALSE(e.tab_effectif.noMatch());
    EXPECT_EQ(e.tab_effectif.value(QStringLiteral("nom")).toString(), QStringLiteral("BENALI"));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(YearConnection, NoClassKeepsTheClassCount)
{
    closeDb();
    // With no class in the file, the opening leaves the former count of 4 instead of setting 0.
    etat().nombre_classes = 4;
    ouvre_base_annee();
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(etat().nombre_classes, 4);
}

TEST_F(YearConnection, MissingYearFileEndsTheProgram)
{
    closeDb();
    ASSERT_TRUE(QFile::remove(yearFile()));
    MessageBoxes::answer(mb::OK);
    // A missing year file shows a critical "inexistante" box and ends the program.
    EXPECT_PROGRAM_END(ouvre_base_annee());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Base de données inexistante"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("***  Velmora  ***"));
}

TEST_F(YearConnection, AFileThatDoesNotOpenIsSaidDamagedOnceThenSentToRepair)
{
    // Each case writes a differently damaged file. The opening must fail, show exactly one
    // warning, launch the repair once, leave the base closed and leave the file's bytes as they
    // were.
    closeDb();
    const QByteArray good = readFile(QStringLiteral("F2023_24.mdb"));
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"not a database at all", QByteArray(4096, 'x')},
        {"cut inside its header", good.left(100)},
        {"cut in the middle of its pages", good.left(good.size() / 2)},
    };
    for (const auto& d : damaged) {
        writeFile(QStringLiteral("F2023_24.mdb"), d.bytes);
        // Boxes and the repair counter are reset for each case, so the counts belong to that case
        // alone.
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        repairsShown = 0;
        EXPECT_FALSE(ouvre_base_annee()) << d.what;
        EXPECT_EQ(repairsShown, 1) << d.what;
        // The schema check cannot open the file either: it leaves the telling to the opening.
        const QList<testsupport::ShownBox>& boxes = MessageBoxes::shown();
        ASSERT_EQ(boxes.size(), 1) << d.what;
        EXPECT_EQ(boxes[0].text, QStringLiteral("La base de données semble endommagée\n"
                                                "Chargement du module de réparation"));
        EXPECT_EQ(boxes[0].icon, mb::Exclamation);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Velmora"));
        EXPECT_FALSE(etat().base_annee.isOpen()) << d.what;
        EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), d.bytes) << d.what;
    }
}

TEST_F(YearConnection, AYearNeverStaysHalfOpenAndARepairThatReopensItIsAnswered)
{
    addClass(QStringLiteral("1AP"));
    closeDb();
    const QByteArray good = readFile(QStringLiteral("F2023_24.mdb"));
    // Permn is the last of the five tables: the four others had opened.
    {
        // Dropping Permn makes the fifth table fail after four have opened, which checks that
        // those four are released.
        platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
        ASSERT_TRUE(d.execute(QStringLiteral("DROP TABLE Permn")).ok());
        ASSERT_TRUE(d.close().ok());
    }
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(ouvre_base_annee());
    EXPECT_EQ(repairsShown, 1);
    EXPECT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_FALSE(etat().base_annee.isOpen());
    // tab_divisions holds no rows after the failure, so the tables that had opened were released.
    EXPECT_EQ(etat().tab_divisions.recordCount(), 0);

    // The repair window mends the file and opens the year again.
    platform::registerWindow(QStringLiteral("Mecano"), [&] {
        writeFile(QStringLiteral("F2023_24.mdb"), good);
        EXPECT_TRUE(ouvre_base_annee());
    });
    MessageBoxes::answer(mb::OK);
    EXPECT_TRUE(ouvre_base_annee());
    EXPECT_EQ(etat().tab_divisions.recordCount(), 1);
    EXPECT_EQ(etat().tab_permn.recordCount(), 1);
}

TEST_F(YearConnection, ReadOnlyYearFileAndConfigurationOpenReadWrite)
{
    closeDb();
    // Both files are made read-only; the opening clears them to Archive so the year can be
    // written.
    ASSERT_TRUE(platform::Files::setAttributes(yearFile(), platform::attr::ReadOnly).ok());
    ASSERT_TRUE(
        platform::Files::setAttributes(path(QStringLiteral("Velmora.cfg")), platform::attr::ReadOnly).ok());
    ouvre_base_annee();
    EXPECT_EQ(platform::Files::attributes(yearFile()).value(), platform::attr::Archive);
    EXPECT_EQ(platform::Files::attributes(path(QStringLiteral("Velmora.cfg"))).value(), platform::attr::Archive);
    EXPECT_TRUE(etat().base_annee.execute(QStringLiteral("UPDATE Permn SET langue = 1")).ok());
}

TEST_F(YearConnection, HiddenYearFileIsNotFound)
{
    closeDb();
    // A name starting with a dot counts as hidden, and the opening treats the file as missing even
    // though it exists.
    ASSERT_TRUE(QFile::rename(yearFile(), path(QStringLiteral(".F2023_24.mdb"))));
    etat().fichier_annee = path(QStringLiteral(".F2023_24.mdb"));
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(ouvre_base_annee());
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Base de données inexistante"));
}

TEST_F(YearConnection, ArabicBirthplaceFieldIsAddedOnlyWhenMissing)
{
    // Once the opening adds the missing column, a second opening must leave the field list exactly
    // as it was, with no message.
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE EFFECTIF DROP COLUMN a_lieu")).ok());
    closeDb();
    ouvre_base_annee();
    ferme_base_ou_quitte();
    EXPECT_TRUE(db().hasField(QStringLiteral("effectif"), QStringLiteral("A_LIEU")).value());
    const QStringList before = db().fieldNames(QStringLiteral("EFFECTIF")).value();
    closeDb();
    ouvre_base_annee();
    ferme_base_ou_quitte();
    EXPECT_EQ(db().fieldNames(QStringLiteral("EFFECTIF")).value(), before);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// The book lists a period by date, then receipt number. A file of an earlier
// version indexes its payments by date alone (and may lack the index of its
// advances): its opening gives it the index of that order, once, so that the
// book's read sorts nothing; a file that has it is not written.
TEST_F(YearConnection, AnEarlierFileIsGivenTheBooksIndexOnceAtItsOpening)
{
    // Lists the columns of the named index in key order, joined by commas.
    const auto index = [this](const char* name) {
        return db()
            .scalar(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM pragma_index_info(?) "
                                   "ORDER BY seqno)"),
                    {QString::fromLatin1(name)})
            .value()
            .toString();
    };
    // Returns the plan steps of the book's date-range query; a "TEMP B-TREE" step means the rows
    // are sorted at read time instead of coming in index order.
    const auto plan = [this](const char* table) {
        QStringList steps;
        const platform::Status s = db().read(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT t.Date FROM %1 t WHERE t.Date >= ? AND t.Date <= ? "
                           "ORDER BY t.Date, t.Num_recu")
                .arg(QString::fromLatin1(table)),
            {QStringLiteral("2023-09-01"), QStringLiteral("2024-08-31")},
            [&](const platform::Row& r) { steps.append(r.text(3)); });
        EXPECT_TRUE(s.ok());
        return steps.join(QStringLiteral(" | "));
    };
    // The change counter SQLite moves at every commit (header bytes 24 to 27).
    const auto commits = [this] { return readFile(QStringLiteral("F2023_24.mdb")).mid(24, 4); };
    // This turns the file into an earlier version's: the advances' date index is gone and the
    // payments' index covers the date alone, so the book's query needs a sort.
    ASSERT_TRUE(db().executeScript(QStringLiteral("DROP INDEX I_FRAIS_SCOL_DATE; DROP INDEX I_F_AVANCES_DATE; "
                                                  "CREATE INDEX I_FRAIS_SCOL_DATE ON Frais_Scol(Date);"))
                    .ok());
    EXPECT_TRUE(plan("Frais_Scol").contains(QStringLiteral("TEMP B-TREE"))) << plan("Frais_Scol").toStdString();
    closeDb();
    ouvre_base_annee();
    ferme_base_ou_quitte();
    for (const char* name : {"I_FRAIS_SCOL_DATE", "I_F_AVANCES_DATE"})
        EXPECT_EQ(index(name), QStringLiteral("Date,Num_recu")) << name;
    for (const char* table : {"Frais_Scol", "F_Avances"})
        EXPECT_FALSE(plan(table).contains(QStringLiteral("TEMP B-TREE"))) << plan(table).toStdString();
    closeDb();
    // The counter is taken before the second opening; if it is unchanged afterwards, nothing was
    // committed to a file that already had its indexes.
    const QByteArray before = commits();
    ouvre_base_annee();
    ferme_base_ou_quitte();
    EXPECT_EQ(commits(), before);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(YearConnection, AnOpeningSeesTheFieldsTheFileHoldsWhateverChangedSinceItWasFoundWhole)
{
    // Found whole, then opened again from what was kept of it.
    closeDb();
    // Opened twice from a whole file, the field list shows no remarque2.
    for (int i = 0; i < 2; ++i) {
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
        EXPECT_EQ(etat().tab_effectif.fieldIndex(QStringLiteral("remarque2")), -1);
        ferme_base_ou_quitte();
    }
    // Another program adds a field and drops the Arabic birthplace.
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE EFFECTIF ADD COLUMN remarque2 TEXT")).ok());
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE EFFECTIF DROP COLUMN a_lieu")).ok());
    closeDb();
    for (int i = 0; i < 2; ++i) {
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
        EXPECT_GE(etat().tab_effectif.fieldIndex(QStringLiteral("remarque2")), 0);
        EXPECT_GE(etat().tab_effectif.fieldIndex(QStringLiteral("a_lieu")), 0);
        ferme_base_ou_quitte();
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(YearConnection, ADamagedFileIsNotBroughtUpToDateBeforeTheRepair)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    // Forty pupils spread EFFECTIF over several leaf pages, so zeroing the last one damages the
    // table without damaging the header.
    for (int i = 0; i < 40; ++i)
        addPupil(a, QStringLiteral("ELEVE %1").arg(i));
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE EFFECTIF DROP COLUMN a_lieu")).ok());
    closeDb();
    testsupport::damage::zeroPage(yearFile(),
                                  testsupport::damage::leafPages(yearFile(), QStringLiteral("EFFECTIF")).last());
    const QByteArray damaged = readFile(QStringLiteral("F2023_24.mdb"));
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(ouvre_base_annee());
    EXPECT_EQ(repairsShown, 1);
    // The missing a_lieu column is not added to the damaged file: its bytes are unchanged and the
    // repair is launched.
    EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), damaged);
}

TEST_F(YearConnection, RecountGivesEachClassItsPupilsOnTheRoll)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"));
    const qint32 c = addClass(QStringLiteral("3AP"));
    addPupil(a, QStringLiteral("A1"));
    addPupil(a, QStringLiteral("A2"));
    // Pupils added with these two extra values are left out of the count: class a counts 2 of its
    // 3 pupils, b counts 0 and c has none.
    addPupil(a, QStringLiteral("A3"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    addPupil(b, QStringLiteral("B1"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    // Every Nombre is set to 9 first, so each expected value is shown to be written by the
    // recount.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 9")).ok());
    closeDb();
    ouvre_base_annee();
    recompte_effectifs();
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {a}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {b}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {c}).toInt(), 0);
}

TEST_F(YearConnection, RecountOnAnUnopenedDatabaseSendsToTheRepairWindow)
{
    // ouvre_base_annee was not called here, so the recount finds no open base and goes to the
    // repair window.
    MessageBoxes::answer(mb::OK);
    recompte_effectifs();
    EXPECT_EQ(repairsShown, 1);
}

TEST_F(YearConnection, ClassTotalsAreTheExactSumsOverTheirPupils)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"));
    const qint32 p1 = addPupil(a, QStringLiteral("A1"));
    const qint32 p2 = addPupil(a, QStringLiteral("A2"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    // In cents, a's payments add to 10 + 20 + 150050 = 150080, that is 1500.80, and its advance of
    // 2500 gives 25.0. The stored 1 values are overwritten.
    addPayment(p1, Money::fromCents(10));
    addPayment(p1, Money::fromCents(20));
    addPayment(p2, Money::fromCents(150050));
    addPayment(p2, Money::fromCents(2500), true);
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET total_versem = 1, total_avance = 1")).ok());
    closeDb();
    ouvre_base_annee();
    ASSERT_TRUE(recalcule_totaux_classes().ok());
    ferme_base_ou_quitte();
    // 0.10 + 0.20 + 1500.50, struck-off pupil included, exactly.
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_versem FROM DIVISIONS WHERE Num = ?"), {a}).toDouble(), 1500.80);
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_avance FROM DIVISIONS WHERE Num = ?"), {a}).toDouble(), 25.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_versem FROM DIVISIONS WHERE Num = ?"), {b}).toDouble(), 0.0);
}

TEST_F(YearConnection, DeletingAPupilLeavesHisClassCountingWithoutHimAndReportsAFailure)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 p = addPupil(a, QStringLiteral("A1"));
    addPayment(p, Money::fromCents(5000));
    closeDb();
    ouvre_base_annee();
    EXPECT_TRUE(supprime_eleve(p).ok());
    // The pupil is already gone, so a second deletion reports a failure.
    EXPECT_FALSE(supprime_eleve(p).ok());
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF")).toInt(), 0);
    // The pupil's PRESENTS row and payment stay, but the class's count and total are recomputed
    // without him.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PRESENTS")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Frais_Scol")).toInt(), 1);
    // The class's count and totals are those of the pupils it still has.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre || '|' || total_versem FROM DIVISIONS")).toString(),
              QStringLiteral("0|0.0"));
    EXPECT_FALSE(supprime_eleve(p).ok());  // no database open: a failure, not a success
}

TEST_F(YearConnection, ClosingForgetsTheTablesAndTwiceDoesNothing)
{
    addClass(QStringLiteral("1AP"));
    addClass(QStringLiteral("2AP"));
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());
    ASSERT_EQ(etat().tab_divisions.recordCount(), 2);
    ferme_base_ou_quitte();
    EXPECT_FALSE(etat().base_annee.isOpen());
    // Closing empties the table views and makes them read-only.
    EXPECT_EQ(etat().tab_divisions.recordCount(), 0);
    EXPECT_FALSE(etat().tab_divisions.editable());
    EXPECT_FALSE(etat().tab_permn.editable());
    // A second close does nothing and leaves no journal beside the file.
    ferme_base_ou_quitte();
    EXPECT_FALSE(QFile::exists(yearFile() + QStringLiteral("-journal")));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(YearConnection, PrinterCheckAnswersInRetour)
{
    platform::setPrinterCheck([] { return false; });
    // The check's answer goes both to the return value and to retour: -1 when no printer, 0 when
    // there is one.
    EXPECT_EQ(CTRL_Imprimante(), -1);
    EXPECT_EQ(etat().retour, -1);
    platform::setPrinterCheck([] { return true; });
    EXPECT_EQ(CTRL_Imprimante(), 0);
    EXPECT_EQ(etat().retour, 0);
}

namespace {

// A payment road killed while SQLite wrote it: the file half written, the hot
// journal beside it that undoes the transaction.
class InterruptedTransaction : public YearConnection {
protected:
    // Thirty pupils, each paid 100001 to 100030 cents, are built and their contents kept.
    // leaveHotJournal then leaves the file half through the two updates, with a journal that
    // undoes them. Both byte images are kept so each case can restore them.
    void SetUp() override
    {
        YearConnection::SetUp();
        const qint32 classe = addClass(QStringLiteral("1AP"));
        for (int i = 1; i <= 30; ++i)
            addPayment(addPupil(classe, QStringLiteral("ELEVE%1").arg(i)), Money::fromCents(100'000 + i));
        before = contents(db());
        closeDb();
        testsupport::damage::leaveHotJournal(
            yearFile(),
            QStringLiteral("UPDATE Frais_Scol SET montant = montant + 1000;"
                           "UPDATE EFFECTIF SET total_versem = total_versem + 1000, nom = 'X' || nom;"));
        killedYear = readFile(QStringLiteral("F2023_24.mdb"));
        killedJournal = readFile(QStringLiteral("F2023_24.mdb-journal"));
    }

    // Joins every receipt with its amount and every pupil with his total into one string, so
    // equality with before proves that the rollback restored every row.
    static QString contents(platform::Database& base)
    {
        return base
            .scalar(QStringLiteral("SELECT (SELECT group_concat(Num_recu || ':' || montant, ',') FROM "
                                   "Frais_Scol) || ' / ' || (SELECT group_concat(nom || ':' || "
                                   "total_versem, ',') FROM EFFECTIF)"))
            .value()
            .toString();
    }

    QString journal() const { return platform::journalOf(yearFile()); }

    QString before;
    QByteArray killedYear, killedJournal;
};

}  // namespace

TEST_F(InterruptedTransaction, TheAccountThatCanUndoesItAtTheOpeningAndNothingIsLost)
{
    // The owner's opening plays the journal back with no message and no repair, deletes the
    // journal and finds the data as it was before the transaction.
    EXPECT_TRUE(ouvre_base_annee());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(repairsShown, 0);
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_EQ(contents(etat().base_annee), before);
}

// The account that starts cannot play the journal back: the file is no
// damaged file, nothing repairs or touches it, and its owner loses nothing.
TEST_F(InterruptedTransaction, AnAccountThatCannotUndoItIsToldWhyAndTouchesNothing)
{
    // Giving a file to root needs root, so the test is skipped for any other account.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's files need root";
    const struct {
        const char* what;
        QString othersFile;  // stays root's
        mode_t mode;         // of that file, or of the folder
        bool folder;
        QString why;
    } cases[] = {
        {"the journal is another account's", journal(), 0600, false,
         QStringLiteral("son journal F2023_24.mdb-journal appartient à un autre compte")},
        {"the year file is another account's", yearFile(), 0644, false,
         QStringLiteral("le fichier appartient à un autre compte")},
        {"the folder is read-only", QString(), 0555, true,
         QStringLiteral("est en lecture seule, son journal F2023_24.mdb-journal ne peut pas être effacé")},
    };
    // Each case restores the killed file and journal, gives the target to root with the mode
    // given, then opens the year while user is bound.
    for (const auto& c : cases) {
        writeFile(QStringLiteral("F2023_24.mdb"), killedYear);
        writeFile(QStringLiteral("F2023_24.mdb-journal"), killedJournal);
        MessageBoxes::reset();
        repairsShown = 0;
        {
            const QByteArray target = QFile::encodeName(c.folder ? folder() : c.othersFile);
            ASSERT_EQ(::chown(target.constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(target.constData(), c.mode), 0);
            testsupport::OrdinaryUser user(folder(), c.folder ? QStringList() : QStringList{c.othersFile});
            ASSERT_TRUE(user.bound());
            MessageBoxes::answer(mb::OK);
            // The opening fails with one critical box naming the file, the reason for that case
            // and the fact that the base is not damaged; the repair window is not launched.
            EXPECT_FALSE(ouvre_base_annee()) << c.what;
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.what;
            const testsupport::ShownBox& box = MessageBoxes::shown().at(0);
            EXPECT_TRUE(box.text.startsWith(
                QStringLiteral("Transaction interrompue sur la base de données F2023_24.mdb : ")))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(c.why)) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(QStringLiteral("La base n'est pas endommagée"))) << c.what;
            EXPECT_EQ(box.icon, mb::Critical);
            EXPECT_EQ(repairsShown, 0) << c.what;
        }
        // Neither the file nor the journal has been touched by the failed opening.
        EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), killedYear) << c.what;
        EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb-journal")), killedJournal) << c.what;
        // The folder's mode is restored after each case, the read-only folder case included, so
        // the journal can then be deleted.
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
        // The rightful account then opens the year as it was before the transaction.
        EXPECT_TRUE(ouvre_base_annee()) << c.what;
        EXPECT_EQ(contents(etat().base_annee), before) << c.what;
        EXPECT_FALSE(QFile::exists(journal())) << c.what;
        // Closed so that the next case can overwrite the files.
        ASSERT_TRUE(ferme_base().ok());
    }
}

// Another program's transaction on the file: no journal to judge, the file is
// simply held, and neither damaged nor repaired.
TEST_F(YearConnection, AFileAnotherProgramHoldsIsSaidInUseAndNotRepaired)
{
    addClass(QStringLiteral("1AP"));
    closeDb();
    // ready carries the child's answer about its lock; closing the write end of quit tells the
    // child to exit.
    int ready[2], quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const QByteArray name = QFile::encodeName(yearFile());
    // The child holds a write lock on the whole file: a zeroed flock with SEEK_SET covers the file
    // from its start to its end. It answers 'y' or 'n' and waits until quit is closed. After fork
    // it makes only system calls, then leaves by _exit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As SQLite locks a file it writes; only system calls until the end.
        ::close(quit[1]);
        const int fd = ::open(name.constData(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        char c = locked ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        (void)::read(quit[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    MessageBoxes::answer(mb::OK);
    // The held file gives one "utilisée par un autre programme" message and no repair.
    EXPECT_FALSE(ouvre_base_annee());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(
        QStringLiteral("La base de données F2023_24.mdb est utilisée par un autre programme")));
    EXPECT_EQ(repairsShown, 0);
    ::close(quit[1]);
    ::waitpid(child, nullptr, 0);
    // The lock dies with the child, so once it has ended and the remaining pipe ends are closed,
    // the year opens again.
    for (int fd : {ready[0], ready[1], quit[0]})
        ::close(fd);
    EXPECT_TRUE(ouvre_base_annee());
}
