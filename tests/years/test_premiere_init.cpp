// The data work of the first initialisation, in a laid-out program folder
// whose INI is empty, with the control database held as the start-up holds it.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/premiere_init.h"

#include <QDir>
#include <QFile>

using platform::Database;
using platform::FileOp;
using platform::Status;

namespace {

// Each test starts with the control database held open and its INI query open, as start-up holds
// them, so the year-creation code meets the same shared state the window leaves behind.
class FirstInit : public testsupport::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        tientControle();
    }
    void TearDown() override
    {
        // The INI query is dropped before the database it was opened on is closed, and the shared
        // state is reset before the base fixture's teardown runs.
        etat().requete_ini = {};
        (void)etat().base_annee.close();
        reinitialise_etat();
        InstallationTest::TearDown();
    }

    // As lit_annees leaves it for the window: the control database and its INI query.
    void tientControle()
    {
        EtatPartage& e = etat();
        // Here base_annee holds the control database, not a year file. That is the state before
        // any year exists, and the INI query reads it in year order.
        e.base_annee = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        e.requete_ini = e.base_annee.openQuery(QStringLiteral("select * from INI order by annee")).value();
    }

    // The year file is named from its start year and the last two digits of the next year, so 2023
    // gives F2023_24.mdb.
    QString yearFile() const { return path(QStringLiteral("F2023_24.mdb")); }

    // Reads INI over a connection of its own, closed before returning, so the rows seen are those
    // on disk and not those of the query the fixture holds.
    std::vector<AnneeIni> ini()
    {
        Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), true).value();
        std::vector<AnneeIni> v = liste_annees(c).value();
        EXPECT_TRUE(c.close().ok());
        return v;
    }

    // denom|ordre|niveau of every class of a file, by cycle and ordre.
    QStringList classes(const QString& fichier, int cycle)
    {
        // The cycle is bound as a parameter. Ties on ordre fall back to Num, so classes with the
        // same ordre keep their insertion order.
        Database d = platform::openDatabaseFile(fichier, true).value();
        platform::Recordset r =
            d.openQuery(QStringLiteral("SELECT denom, ordre, niveau FROM DIVISIONS WHERE Cycle = ? "
                                       "ORDER BY ordre, Num"),
                        {cycle})
                .value();
        QStringList v;
        for (; !r.eof(); r.moveNext())
            v.append(r.value(0).toString() + QLatin1Char('|') + r.value(1).toString() + QLatin1Char('|') +
                     r.value(2).toString());
        EXPECT_TRUE(d.close().ok());
        return v;
    }

    // What a failure must leave: no year, no half-made file, INI empty.
    void expectNothingMade()
    {
        // The F2023* pattern with hidden files included also catches a copy left under another
        // name by a step that failed halfway. Any leftover names appear in the failure message.
        EXPECT_FALSE(QFile::exists(yearFile()));
        const QStringList restes =
            QDir(folder()).entryList({QStringLiteral("F2023*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(restes.isEmpty()) << restes.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(ini().empty());
        EXPECT_TRUE(etat().fichier_annee.isEmpty());
    }

    // The counts give 2+1 primary, 1+1 middle and 1+2 secondary classes, 8 in all, which the tests
    // expect as nb_classes.
    static NombresClasses quelques()
    {
        NombresClasses n;
        n.primaire = {2, 0, 0, 0, 0, 1};
        n.moyen = {1, 0, 0, 1};
        n.secondaire = {1, 0, 0, 2};
        return n;
    }
};

}  // namespace

// The school year turns on 1 July: 30 June 2024 still belongs to 2023, while 1 July 2024 starts
// 2024.
TEST(FirstInitYear, TheProposedYearIsTheSchoolYearUnderWay)
{
    const struct {
        QDate jour;
        int annee;
    } cas[] = {
        {QDate(2024, 3, 15), 2023}, {QDate(2024, 1, 1), 2023},   {QDate(2024, 6, 30), 2023},
        {QDate(2024, 7, 1), 2024},  {QDate(2024, 12, 31), 2024},
    };
    for (const auto& c : cas)
        EXPECT_EQ(annee_proposee(c.jour), c.annee) << c.jour.toString(Qt::ISODate).toStdString();
}

TEST(FirstInitYear, OnlyFourDigitsPass)
{
    // Surrounding spaces and the all-zero year pass. Three or five digits, a letter, an inner
    // space and a sign are all refused.
    for (const char* bon : {" 2023", "2023", "0000", "2023 "})
        EXPECT_TRUE(annee_initiale_valide(QString::fromLatin1(bon))) << bon;
    for (const char* mauvais : {"", "202", " 202", "20234", "20a3", "2 23", "-202"})
        EXPECT_FALSE(annee_initiale_valide(QString::fromLatin1(mauvais))) << mauvais;
}

TEST(FirstInitNames, EveryLevelGetsItsNamesCycleAndOrder)
{
    NombresClasses n;
    n.primaire = {2, 0, 0, 0, 1, 1};
    n.moyen = {1, 0, 0, 1};
    n.secondaire = {1, 0, 1, 2};
    // Within each cycle the classes come from the highest level down. Prescolaire is last in
    // primary, and special classes (niveau 4) are last in secondary. Ordre restarts at 1 in each
    // cycle.
    const std::vector<NouvelleClasse> c = classes_initiales(n);
    const struct {
        const char* denom;
        const char* a_denom;
        const char* long_denom;
        int cycle, niveau, ordre;
    } attendu[] = {
        {"5 AP 1", "1 س 5 إ ", "1 Année 5 Primaire ", 1, 5, 1},
        {"5 AP 2", "2 س 5 إ ", "2 Année 5 Primaire ", 1, 5, 2},
        {"1 AP 1", "1 س 1 إ ", "1 Année 1 Primaire ", 1, 1, 3},
        {"Presco1", "تحضيري1", "1 Prescolaire  ", 1, 0, 4},
        {"4 AM 1", "س 4م 1", "سنة 4 متوسط 1", 2, 4, 1},
        {"1 AM 1", "س 1م 1", "سنة 1 متوسط 1", 2, 1, 2},
        {"3 AS 1", "س 3 ع 1", "سنة  3  ثانـوي 1", 3, 3, 1},
        {"1 AS 1", "س 1 ع 1", "سنة  1  ثانـوي 1", 3, 1, 2},
        {"Sp_ 1", "Sp_ 1", "Classe spéciale  1", 3, 4, 3},
        {"Sp_ 2", "Sp_ 2", "Classe spéciale  2", 3, 4, 4},
    };
    ASSERT_EQ(c.size(), std::size(attendu));
    // total() counts every slot of the three arrays, here 6 + 2 + 2 = 10, one per class made.
    EXPECT_EQ(n.total(), int(std::size(attendu)));
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(attendu[i].denom);
        EXPECT_EQ(c[i].denom, QString::fromUtf8(attendu[i].denom));
        EXPECT_EQ(c[i].a_denom, QString::fromUtf8(attendu[i].a_denom));
        EXPECT_EQ(c[i].long_denom, QString::fromUtf8(attendu[i].long_denom));
        EXPECT_EQ(c[i].Cycle, attendu[i].cycle);
        EXPECT_EQ(c[i].niveau, attendu[i].niveau);
        EXPECT_EQ(c[i].ordre, attendu[i].ordre);
    }
}

TEST_F(FirstInit, MakesTheYearFileWithItsClassesThenTheIniRow)
{
    ASSERT_TRUE(cree_premiere_annee(2023, quelques()).ok());

    // Traced from quelques(): two 5 AP classes take ordre 1 and 2, and Presco1 follows at ordre 3
    // with niveau 0.
    EXPECT_EQ(classes(yearFile(), 1), (QStringList{QStringLiteral("5 AP 1|1|5"), QStringLiteral("5 AP 2|2|5"),
                                                   QStringLiteral("Presco1|3|0")}));
    EXPECT_EQ(classes(yearFile(), 2), (QStringList{QStringLiteral("4 AM 1|1|4"), QStringLiteral("1 AM 1|2|1")}));
    EXPECT_EQ(classes(yearFile(), 3), (QStringList{QStringLiteral("3 AS 1|1|3"), QStringLiteral("Sp_ 1|2|4"),
                                                   QStringLiteral("Sp_ 2|3|4")}));
    // The classes went into the year file only, never into the template.
    EXPECT_TRUE(classes(path(QStringLiteral("Velmora_0.mdb")), 1).isEmpty());
    const std::vector<AnneeIni> rows = ini();
    // Only one INI row is written, for 2023, and its class count is the 8 made.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].annee, 2023);
    EXPECT_EQ(rows[0].nb_classes, 8);

    const EtatPartage& e = etat();
    EXPECT_EQ(e.annee_courante, 2023);
    EXPECT_EQ(e.nombre_classes, 8);
    EXPECT_EQ(e.fichier_annee, yearFile());
    // Creation records the year and its file in the shared state but leaves the year closed, so
    // the start-up opening below is what opens it.
    EXPECT_FALSE(e.base_annee.isOpen());
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("F2023*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("F2023_24.mdb")});

    // The year opens as the start-up opens it.
    ouvre_base_annee();
    ASSERT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.nombre_classes, 8);
    // The Permn table of the new file holds one row once the year is opened.
    EXPECT_EQ(e.tab_permn.recordCount(), 1);
    ferme_base_ou_quitte();
}

TEST_F(FirstInit, ANinetyNineClassLevelFitsTheNameFields)
{
    NombresClasses n;
    // Five slots of 99 give 495 classes. The secondary cycle takes 99 classes of 3 AS at ordre 1
    // to 99, so the 99th special class gets ordre 198.
    n.primaire = {99, 0, 0, 0, 0, 99};
    n.moyen = {99, 0, 0, 0};
    n.secondaire = {99, 0, 0, 99};
    ASSERT_TRUE(cree_premiere_annee(2023, n).ok());
    EXPECT_EQ(ini().at(0).nb_classes, 5 * 99);
    EXPECT_EQ(classes(yearFile(), 3).last(), QStringLiteral("Sp_ 99|198|4"));
}

TEST_F(FirstInit, AFailureAnywhereLeavesNoYearAndAnEmptyIni)
{
    const platform::Error refus = platform::makeError(platform::err::PermissionDenied);
    const QString cible = yearFile();
    const struct {
        const char* etape;
        const char* cause;  // in the error given back
        std::function<void()> prepare;
        platform::FaultInjector panne;
    } cas[] = {
        {"copy of the template",
         "Permission refusée",
         {},
         [&](FileOp op, const QString&) -> std::optional<platform::Error> {
             // Every copy fails, so creation stops at its very first file step.
             if (op == FileOp::Copy)
                 return refus;
             return std::nullopt;
         }},
        {"file put in its place",
         "Permission refusée",
         {},
         [&](FileOp op, const QString& p) -> std::optional<platform::Error> {
             // Only the rename onto the final name fails, so a full copy already exists under
             // another name and must be removed; expectNothingMade checks for it.
             if (op == FileOp::Rename && p == cible)
                 return refus;
             return std::nullopt;
         }},
        // The template's trigger comes with the copy: the third class fails.
        {"classes",
         "disque plein",
         [this] {
             Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
             // The condition count >= 2 lets two classes in and aborts on the third, so the
             // failure comes after some rows are already written.
             ASSERT_TRUE(c.executeScript(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON DIVISIONS "
                                                        "WHEN (SELECT count(*) FROM DIVISIONS) >= 2 "
                                                        "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;"))
                             .ok());
             ASSERT_TRUE(c.close().ok());
         },
         {}},
        {"INI row",
         "disque plein",
         [this] {
             Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
             // The cases run in order on the same control file, so the classes trigger is dropped
             // here or this case would fail before reaching INI.
             ASSERT_TRUE(c.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS panne; "
                                                        "CREATE TRIGGER panne_ini BEFORE INSERT ON INI "
                                                        "BEGIN SELECT RAISE(ABORT, 'disque plein'); END;"))
                             .ok());
             ASSERT_TRUE(c.close().ok());
         },
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.etape);
        // Each case starts from a fresh folder and state. base_annee is released before prepare
        // opens the control file to write to it, then tientControle holds it again as start-up
        // does.
        reinitialise_etat();
        ASSERT_TRUE(prepare_espace().ok());
        etat().base_annee = {};
        if (c.prepare) {
            c.prepare();
        }
        tientControle();
        Status s;
        {
            // The injector is scoped to the creation call only, so the checks that follow read and
            // list files without faults.
            platform::ScopedFaultInjector panne(c.panne);
            s = cree_premiere_annee(2023, quelques());
        }
        ASSERT_FALSE(s.ok());
        // The injected error's text, or the trigger's abort message, must reach the returned
        // status.
        EXPECT_TRUE(s.description().contains(QString::fromUtf8(c.cause))) << s.description().toStdString();
        expectNothingMade();
    }

    // Nothing was left in the way: once the fault is gone, the same year is made.
    Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
    // panne_ini is still there from the last case. Dropping it shows that nothing the failures
    // left behind blocks making the same year.
    ASSERT_TRUE(c.executeScript(QStringLiteral("DROP TRIGGER panne_ini;")).ok());
    ASSERT_TRUE(c.close().ok());
    EXPECT_TRUE(cree_premiere_annee(2023, quelques()).ok());
    EXPECT_EQ(ini().size(), 1u);
}

TEST_F(FirstInit, AYearFileAlreadyThereIsNeverReplaced)
{
    // The existing file differs from the expected name only in letter case, yet it is found: the
    // error is FileExists and its bytes stay untouched.
    writeFile(QStringLiteral("f2023_24.MDB"), QByteArray("une année d'une autre installation"));
    const Status s = cree_premiere_annee(2023, quelques());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.number(), platform::err::FileExists);
    EXPECT_TRUE(s.description().contains(QStringLiteral("F2023_24.mdb"), Qt::CaseInsensitive));
    EXPECT_EQ(readFile(QStringLiteral("f2023_24.MDB")), QByteArray("une année d'une autre installation"));
    EXPECT_TRUE(ini().empty());
}

TEST_F(FirstInit, NoClassOrAYearBeyondFourDigitsMakesNothing)
{
    // Zero classes and a five-digit year are both refused. INI stays empty and no year file is
    // recorded.
    EXPECT_FALSE(cree_premiere_annee(2023, NombresClasses{}).ok());
    EXPECT_FALSE(cree_premiere_annee(10000, quelques()).ok());
    expectNothingMade();
}
