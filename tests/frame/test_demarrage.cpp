#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class StartUp : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        reinitialise_etat();  // a program start: nothing set yet
    }
    void TearDown() override
    {
        for (const char* w : {"F_Init", "Form_v2", "Mecano"})
            platform::unregisterWindow(QString::fromLatin1(w));
        platform::releaseSingleInstance();
        YearTest::TearDown();
    }

    void start()
    {
        closeDb();
        Form_Load(FenetreDemarrage{[this](bool v) { direction = v ? 1 : 0; }, {}, [this] { ++refreshed; }});
    }
    // The level-1 password, stored as a new installation stores it.
    void lockLevel1(const QString& password)
    {
        const int factor = lit_secrets().value().facteur;
        ASSERT_TRUE(platform::writeRecord(path(QStringLiteral("Velmora.cfg")), 10,
                                          code_enregistrement(texte_mot_passe(password), factor))
                        .ok());
    }

    int direction = -1;
    int refreshed = 0;
};

}  // namespace

TEST_F(StartUp, ANormalStartOpensTheNewestYearWithItsCounts)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addClass(QStringLiteral("2AP"));
    addPupil(a, QStringLiteral("A"));
    addPupil(a, QStringLiteral("B"));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 7")).ok());
    start();
    const EtatPartage& e = etat();
    EXPECT_EQ(e.date_revision, QStringLiteral("09/04/2023"));
    EXPECT_EQ(e.annee_courante, 2023);
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.fichier_annee, yearFile());
    EXPECT_EQ(e.nombre_classes, 2);
    EXPECT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.tab_presents.recordCount(), 2);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(direction, 0);
    EXPECT_TRUE(QDir(path(QStringLiteral("Photos"))).exists());
    EXPECT_TRUE(QDir(path(QStringLiteral("ARCHIVES"))).exists());
    EXPECT_FALSE(e.mot_passe_base.isEmpty());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {a}).toInt(), 2);
}

TEST_F(StartUp, AFirstStartWritesTheDefaultSettingsAndShowsArabic)
{
    ASSERT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
    start();
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), QByteArray("0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n1\r\n0\r\n"));
    EXPECT_EQ(etat().langue, 1);
}

TEST_F(StartUp, AnEmptyYearListShowsTheFirstInitialisationFirst)
{
    closeDb();
    platform::Database control = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
    ASSERT_TRUE(control.execute(QStringLiteral("DELETE FROM INI")).ok());
    ASSERT_TRUE(control.close().ok());
    lockLevel1(QStringLiteral("ABC"));
    QStringList order;
    platform::registerWindow(QStringLiteral("Form_v2"), [&] {
        order.append(QStringLiteral("Form_v2"));
        etat().retour = 1;
    });
    // Abandoned: the program ends with INI still empty.
    platform::registerWindow(QStringLiteral("F_Init"), [&] {
        order.append(QStringLiteral("F_Init"));
        EXPECT_TRUE(etat().requete_ini.eof());
    });
    EXPECT_PROGRAM_END(start());
    EXPECT_EQ(order, QStringList{QStringLiteral("F_Init")});

    // Made the first year: the start-up goes on with it.
    platform::releaseSingleInstance();
    order.clear();
    platform::registerWindow(QStringLiteral("F_Init"), [&] {
        order.append(QStringLiteral("F_Init"));
        EtatPartage& e = etat();
        e.annee_courante = 2023;
        e.nombre_classes = 0;
        e.fichier_annee = yearFile();
    });
    start();
    EXPECT_EQ(order, (QStringList{QStringLiteral("F_Init"), QStringLiteral("Form_v2")}));
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(StartUp, AMissingRequiredFileIsFatal)
{
    for (const char* name : {"Velmora.cfg", "Velmora_0.mdb", "system.mdw"}) {
        const QByteArray kept = readFile(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::remove(path(QString::fromLatin1(name))));
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        EXPECT_PROGRAM_END(start()) << name;
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << name;
        EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Erreur Fatale ! ! !"));
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));  // titre_fenetre still empty
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI")))) << name;
        writeFile(QString::fromLatin1(name), kept);
        platform::releaseSingleInstance();
    }
}

TEST_F(StartUp, ASecondRunningCopyEndsSilently)
{
    QLockFile other(path(QStringLiteral("Velmora.lock")));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_PROGRAM_END(start());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
}

TEST_F(StartUp, TheLevel1PasswordIsAskedBeforeTheYearOpens)
{
    lockLevel1(QStringLiteral("secret"));
    bool openWhenAsked = true;
    platform::registerWindow(QStringLiteral("Form_v2"), [&] {
        EXPECT_EQ(etat().retour, 1);
        openWhenAsked = etat().base_annee.isOpen();
        etat().retour = 1;
    });
    start();
    EXPECT_FALSE(openWhenAsked);
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(StartUp, ADamagedYearIsRepairedAndTheStartGoesOn)
{
    addClass(QStringLiteral("1AP"));
    closeDb();
    QByteArray bytes = readFile(QStringLiteral("F2023_24.mdb"));
    const int pageSize = 4096;
    // Spoil the page of the classes table: the file no longer opens whole.
    platform::Database probe = platform::openDatabaseFile(yearFile(), true).value();
    const int root = probe.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'DIVISIONS'"))
                         .value()
                         .toInt();
    ASSERT_TRUE(probe.close().ok());
    bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, '\x33'));
    writeFile(QStringLiteral("F2023_24.mdb"), bytes);

    platform::registerWindow(QStringLiteral("Mecano"), [] { repare_base(QStringLiteral("F2023_24.mdb")); });
    for (int i = 0; i < 3; ++i)
        MessageBoxes::answer(mb::OK);
    start();
    EXPECT_TRUE(etat().base_annee.isOpen());
    // The class's page is lost: the repair says so, and the class is back.
    EXPECT_TRUE(MessageBoxes::shown().last().text.contains(QStringLiteral("\n- DIVISIONS : ")));
    EXPECT_EQ(etat().tab_divisions.recordCount(), 1);
    while (MessageBoxes::pendingAnswers() > 0)
        platform::MsgBox(QStringLiteral("drain"));
}

TEST_F(StartUp, LeavingTheRepairWindowEndsTheProgram)
{
    closeDb();
    writeFile(QStringLiteral("F2023_24.mdb"), QByteArray(8192, 'x'));
    platform::registerWindow(QStringLiteral("Mecano"), [] { etat().retour = 8; });
    for (int i = 0; i < 4; ++i)
        MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(start());
    EXPECT_EQ(MessageBoxes::shown().last().text,
              QStringLiteral("La base de données de l'année n'est pas ouverte : fin du programme."));
    EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), QByteArray(8192, 'x'));
    while (MessageBoxes::pendingAnswers() > 0)
        platform::MsgBox(QStringLiteral("drain"));
}

TEST_F(StartUp, NoPrinterIsSaidAndTheStartGoesOn)
{
    platform::setPrinterCheck([] { return false; });
    MessageBoxes::answer(mb::OK);
    start();
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Aucune imprimante installée"));
    EXPECT_EQ(MessageBoxes::shown().value(0).title, QStringLiteral("ATTENTION"));
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(StartUp, TheDirectorateShowsForTheRegionAlgerInAnyCase)
{
    const int factor = lit_secrets().value().facteur;
    ASSERT_TRUE(platform::writeRecord(path(QStringLiteral("Velmora.cfg")), 4,
                                      code_enregistrement(QStringLiteral("  alger "), factor))
                    .ok());
    start();
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(etat().direction_visible, 1);
}

TEST_F(StartUp, QuitAnsweredNoKeepsTheProgramButSavesTheSettings)
{
    start();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.INI"))));
    MessageBoxes::answer(mb::No);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Annulee);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ARCHIVES/F2023_24.mdb"))));
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Veuiller Confirmer Fin de Travail !!"));
    EXPECT_EQ(MessageBoxes::shown().value(0).icon, mb::Question);
}

TEST_F(StartUp, QuitAnsweredYesArchivesTheYearAndWritesTheStateFiles)
{
    addClass(QStringLiteral("1AP"));
    start();
    // The previous copy of the same year is replaced, also a read-only one.
    writeFile(QStringLiteral("ARCHIVES/F2023_24.mdb"), "old copy");
    ASSERT_TRUE(
        platform::Files::setAttributes(path(QStringLiteral("ARCHIVES/F2023_24.mdb")), platform::attr::ReadOnly)
            .ok());
    etat().signe_nom = QStringLiteral("M. Directeur");
    MessageBoxes::answer(mb::Yes);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    EXPECT_FALSE(etat().base_annee.isOpen());
    EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), readFile(QStringLiteral("F2023_24.mdb")));
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")), QByteArray("1\r\n0\r\n0\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("Dir_Data.TXT")).contains("\"M. Directeur\""));
    EXPECT_FALSE(QFile::exists(yearFile() + QStringLiteral("-journal")));
}

TEST_F(StartUp, QuitWhileAnEarlierYearIsOpenMakesNoCopy)
{
    start();
    etat().annee_ouverte = 0;
    MessageBoxes::answer(mb::Yes);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ARCHIVES/F2023_24.mdb"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("R_Ecran.TXT"))));
}
