/*
 * Drives the program's start-up (Form_Load) and its quit (Form_QueryUnload) end to end against a
 * real year database in a temporary folder, checking the shared state, the files written and the
 * message boxes shown. The StartUp fixture resets the shared state before each test; after each
 * test it unregisters the windows a test may stub and releases the single-instance lock. Tests
 * that start more than once in a loop release that lock themselves between starts. Message boxes
 * are answered from a queue filled in advance, and window stubs registered by name stand in for
 * the windows the start opens. Fault injectors and a failing-disk helper make chosen file
 * operations fail, and the QuitFailure suite runs one quit per QuitCase, spoiling the folder while
 * the confirmation box is up.
 */
#include "data/filiation.h"
#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/environnement.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/failing_disk.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <atomic>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Money;
using testsupport::MessageBoxes;
namespace damage = testsupport::damage;
namespace mb = platform::mb;

namespace {

// Fixture for every test here; direction and refreshed record what the start's callbacks report,
// and their initial values let a test tell whether a callback ran at all.
class StartUp : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        reinitialise_etat();  // a program start: nothing set yet
    }
    void TearDown() override
    {
        // These are the window names the tests stub with registerWindow; unregistering them keeps
        // one test's stub from answering in the next.
        for (const char* w : {"F_Init", "Form_v2", "Mecano"})
            platform::unregisterWindow(QString::fromLatin1(w));
        // A start takes the single-instance lock; without this release, the next test's start
        // would find it held.
        platform::releaseSingleInstance();
        YearTest::TearDown();
    }

    void start()
    {
        // The fixture's own connection to the year file is closed first, so the start opens the
        // file with no other handle on it.
        closeDb();
        // The first callback's flag is stored as direction 1 or 0, the last one counts refreshes,
        // and the middle one is left empty; other tests call Form_Load with no callbacks at all.
        Form_Load(FenetreDemarrage{[this](bool v) { direction = v ? 1 : 0; }, {}, [this] { ++refreshed; }});
    }
    // A copy of the year in ARCHIVES as it stands, before the start: one
    // that holds nothing the year will lack. Its bytes.
    QByteArray previousCopy()
    {
        closeDb();
        EXPECT_TRUE(QDir().mkpath(path(QStringLiteral("ARCHIVES"))));
        // The copy is taken with the database closed, so the archive holds every committed page.
        EXPECT_TRUE(platform::Files::copy(yearFile(), path(QStringLiteral("ARCHIVES/F2023_24.mdb"))).ok());
        return readFile(QStringLiteral("ARCHIVES/F2023_24.mdb"));
    }
    // The level-1 password, stored as a new installation stores it.
    void lockLevel1(const QString& password)
    {
        // The factor read from the secrets is the one code_enregistrement needs, so the stored
        // record matches what the start decodes.
        const int factor = lit_secrets().value().facteur;
        ASSERT_TRUE(platform::writeRecord(path(QStringLiteral("Velmora.cfg")), 10,
                                          code_enregistrement(texte_mot_passe(password), factor))
                        .ok());
    }

    // Stays -1 if the start never reports.
    int direction = -1;
    // A normal start refreshes exactly once.
    int refreshed = 0;
};

}  // namespace

TEST_F(StartUp, ANormalStartOpensTheNewestYearWithItsCounts)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addClass(QStringLiteral("2AP"));
    addPupil(a, QStringLiteral("A"));
    addPupil(a, QStringLiteral("B"));
    // Every class is given a stored count of 7, so the test can see the quit replace it with the
    // real count: 1AP has two pupils, hence the 2 read back at the end.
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
    // A normal start shows no box at all.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // Closing the year writes the recomputed counts, so the file is read only after this.
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {a}).toInt(), 2);
}

TEST_F(StartUp, AFirstStartWritesTheDefaultSettingsAndShowsArabic)
{
    ASSERT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
    start();
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), QByteArray("0\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n1\r\n0\r\n"));
    // langue 1 is the language the default settings select.
    EXPECT_EQ(etat().langue, 1);
}

TEST_F(StartUp, AnEmptyYearListShowsTheFirstInitialisationFirst)
{
    closeDb();
    platform::Database control = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
    // An empty INI table in the control database is what makes the start find no year.
    ASSERT_TRUE(control.execute(QStringLiteral("DELETE FROM INI")).ok());
    ASSERT_TRUE(control.close().ok());
    // A level-1 password is set so that the recorded order shows whether Form_v2 comes before or
    // after F_Init.
    lockLevel1(QStringLiteral("ABC"));
    QStringList order;
    platform::registerWindow(QStringLiteral("Form_v2"), [&] {
        order.append(QStringLiteral("Form_v2"));
        // retour = 1 is the answer the start takes as accepted here.
        etat().retour = 1;
    });
    // Abandoned: the program ends with INI still empty.
    platform::registerWindow(QStringLiteral("F_Init"), [&] {
        order.append(QStringLiteral("F_Init"));
        // This stub leaves INI empty, so the start ends the program without ever reaching Form_v2.
        EXPECT_TRUE(etat().requete_ini.eof());
    });
    EXPECT_PROGRAM_END(start());
    EXPECT_EQ(order, QStringList{QStringLiteral("F_Init")});

    // Made the first year: the start-up goes on with it.
    platform::releaseSingleInstance();
    order.clear();
    // This time the stub sets the year, its file and zero classes, as a finished first
    // initialisation would, so the start goes on to Form_v2 and opens that file.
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

TEST_F(StartUp, AMissingRequiredFileIsFatalAndNamed)
{
    // Each of the four required files is removed and then restored at the end of its pass, so only
    // one is missing at a time.
    for (const char* name : {"Velmora.cfg", "Velmora_0.mdb", "system.mdw", "Velmora.key"}) {
        const QByteArray kept = readFile(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::remove(path(QString::fromLatin1(name))));
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        EXPECT_PROGRAM_END(start()) << name;
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << name;
        EXPECT_EQ(MessageBoxes::shown()[0].text,
                  QStringLiteral("Erreur Fatale ! ! !\nFichier manquant : ") + QString::fromLatin1(name));
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));  // titre_fenetre still empty
        // No settings file is written: the missing file stops the start before the settings are
        // saved.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI")))) << name;
        writeFile(QString::fromLatin1(name), kept);
        // Released so the next pass's start is not refused as a second copy.
        platform::releaseSingleInstance();
    }
}

TEST_F(StartUp, AFileOfTheProgramThatCannotBeReadIsNamed)
{
    closeDb();
    // Each case spoils one file while leaving it present; the .cfg case needs no spoiling of its
    // own because the injector below refuses its reads.
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"Velmora.key", [this] { writeFile(QStringLiteral("Velmora.key"), "\"123\"\r\n7\r\n"); }},
        {"Velmora_0.mdb", [this] { writeFile(QStringLiteral("Velmora_0.mdb"), QByteArray(4096, '\x5a')); }},
        {"Velmora.cfg", [] {}},
    };
    // Velmora.cfg is there but refuses to be read.
    platform::ScopedFaultInjector refusal([](platform::FileOp op, const QString& file) {
        // The injector lasts for the whole loop, so every pass runs with .cfg reads refused.
        return op == platform::FileOp::Read && file.endsWith(QStringLiteral("Velmora.cfg"))
                   ? std::optional(platform::makeError(platform::err::PermissionDenied))
                   : std::nullopt;
    });
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QByteArray kept = readFile(name);
        c.spoil();
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        // Called directly with no callbacks; the fixture's database was closed before the loop.
        EXPECT_PROGRAM_END(Form_Load(FenetreDemarrage{})) << c.name;
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.name;
        // Only the file name and its separator are checked, not the reason after them, since each
        // spoil fails in its own way.
        EXPECT_TRUE(MessageBoxes::shown()[0].text.contains(QLatin1Char('\n') + name + QStringLiteral(" : ")))
            << MessageBoxes::shown()[0].text.toStdString();
        writeFile(name, kept);
        platform::releaseSingleInstance();
    }
}

TEST_F(StartUp, ASecondRunningCopyEndsSilently)
{
    // The running copy holds the system lock on the lock file.
    const int other = ::open(QFile::encodeName(path(QStringLiteral("Velmora.lock"))).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes this fail at once instead of waiting if the lock were already taken.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Unable to take the lock, the start ends with no box and before writing any settings.
    EXPECT_PROGRAM_END(start());
    ::close(other);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
}

TEST_F(StartUp, TheLevel1PasswordIsAskedBeforeTheYearOpens)
{
    lockLevel1(QStringLiteral("secret"));
    // Starts true, so the check fails if the window is never shown.
    bool openWhenAsked = true;
    platform::registerWindow(QStringLiteral("Form_v2"), [&] {
        // The start has already set retour to 1 when it shows the window.
        EXPECT_EQ(etat().retour, 1);
        openWhenAsked = etat().base_annee.isOpen();
        etat().retour = 1;
    });
    start();
    // The year was still closed while the password was asked.
    EXPECT_FALSE(openWhenAsked);
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(StartUp, ADamagedYearIsRepairedAndTheStartGoesOn)
{
    addClass(QStringLiteral("1AP"));
    const qint32 pupil = addPupil(addClass(QStringLiteral("2AP")), QStringLiteral("A"));
    addPayment(pupil, Money::fromCents(150000));
    closeDb();
    // Only the last leaf page of Frais_Scol is zeroed, so the payment is lost while DIVISIONS
    // stays readable.
    damage::zeroPage(yearFile(), damage::leafPages(yearFile(), QStringLiteral("Frais_Scol")).last());

    // The repair window is replaced by a direct call to repare_base on the year's file name.
    platform::registerWindow(QStringLiteral("Mecano"), [] { repare_base(QStringLiteral("F2023_24.mdb")); });
    // One answer for the damage notice, the rest for the repair's boxes; any left over are drained
    // at the end.
    for (int i = 0; i < 3; ++i)
        MessageBoxes::answer(mb::OK);
    start();
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("La base de données semble endommagée\n"
                                                                  "Chargement du module de réparation"));
    // The payments' page is lost: the repair says so, and both classes stay.
    EXPECT_TRUE(MessageBoxes::shown().last().text.contains(QStringLiteral("\n- Frais_Scol : ")))
        << MessageBoxes::shown().last().text.toStdString();
    EXPECT_EQ(etat().tab_divisions.recordCount(), 2);
    // Unused answers are used up by throwaway boxes, so they do not carry over into teardown.
    while (MessageBoxes::pendingAnswers() > 0)
        platform::MsgBox(QStringLiteral("drain"));
}

// At start, what the user is told of a damaged year file, then of leaving
// the repair window without repairing; the file is left as it was found.
TEST_F(StartUp, ADamagedYearFileIsSaidAtStartAndLeftAsFound)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    // 40 pupils, because the payments below are spread over them by 1 + i % 40; for example,
    // receipt 41 goes to pupil 2.
    for (int p = 0; p < 40; ++p)
        addPupil(a, QStringLiteral("ELEVE%1").arg(p));
    // Enough payments for a table of several pages.
    ASSERT_TRUE(db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                            "i < 600) INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, "
                                            "Cycle, Date, montant, Objet) SELECT i, 1 + i % 40, ?, 1, "
                                            "'2023-10-02', 1500, 'Mensualité' FROM n"),
                             {a})
                    .ok());
    closeDb();
    const QString file = yearFile();
    // The intact bytes, written back before each case so every spoil starts from the same file.
    const QByteArray good = readFile(QStringLiteral("F2023_24.mdb"));
    // Returns a spoiler instead of acting now, so the leaf lookup runs against the file as
    // restored for that case.
    const auto zeroLeaf = [&](const char* table) {
        return
            [&file, table] { damage::zeroPage(file, damage::leafPages(file, QString::fromLatin1(table)).last()); };
    };
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"a zeroed page of DIVISIONS", zeroLeaf("DIVISIONS")},
        {"a zeroed page of EFFECTIF", zeroLeaf("EFFECTIF")},
        {"a zeroed page of PRESENTS", zeroLeaf("PRESENTS")},
        {"a zeroed page of c_scol", zeroLeaf("c_scol")},
        {"a zeroed page of Permn", zeroLeaf("Permn")},
        {"a zeroed page of Frais_Scol", zeroLeaf("Frais_Scol")},
        {"a file cut short", [&] { damage::cutShort(file, damage::pageCount(file) / 2); }},
        {"a missing table",
         [&] {
             // Dropped through an ordinary connection, so the file stays well formed yet lacks
             // c_scol.
             platform::Database d = platform::openDatabaseFile(file, false).value();
             ASSERT_TRUE(d.execute(QStringLiteral("DROP TABLE c_scol")).ok());
             ASSERT_TRUE(d.close().ok());
         }},
        {"random bytes",
         [this] {
             // A fixed seed gives the same file on every run; the 16384 bytes are filled as 4096
             // 32-bit words.
             QRandomGenerator random(1234);
             QByteArray bytes(16384, Qt::Uninitialized);
             random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
             writeFile(QStringLiteral("F2023_24.mdb"), bytes);
         }},
    };
    int repairs = 0;
    // The repair stub only counts; it repairs nothing, so the start goes on to end the program.
    platform::registerWindow(QStringLiteral("Mecano"), [&] { ++repairs; });
    for (const auto& c : cases) {
        writeFile(QStringLiteral("F2023_24.mdb"), good);
        c.spoil();
        // Kept to show that the start changed no byte of the damaged file.
        const QByteArray spoilt = readFile(QStringLiteral("F2023_24.mdb"));
        // Reset by hand because this test starts several times.
        reinitialise_etat();
        MessageBoxes::reset();
        // Said once, the damage, whatever the check that meets it first.
        MessageBoxes::answer(mb::OK);
        // The second answer is for the end-of-program box.
        MessageBoxes::answer(mb::OK);
        repairs = 0;
        EXPECT_PROGRAM_END(Form_Load(FenetreDemarrage{})) << c.what;
        EXPECT_EQ(repairs, 1) << c.what;
        QStringList told;
        for (const testsupport::ShownBox& b : MessageBoxes::shown())
            told.append(b.text.section(QLatin1Char('\n'), 0, 0));
        QStringList expected = {
            QStringLiteral("La base de données semble endommagée"),
            QStringLiteral("La base de données F2023_24.mdb n'est pas ouverte : fin du programme.")};
        EXPECT_EQ(told, expected) << c.what;
        EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), spoilt) << c.what;
        platform::releaseSingleInstance();
    }
}

TEST_F(StartUp, AYearFileTheUserMayNotReadIsSaidSoAndLeftAsItIs)
{
    closeDb();
    // Mode 0 removes every permission; the check at the end proves the start did not restore them.
    ASSERT_EQ(::chmod(QFile::encodeName(yearFile()).constData(), 0), 0);
    // Mode 0 denies reading only to a user without override privileges, hence the ordinary user;
    // bound() tells whether one could be taken.
    testsupport::OrdinaryUser user(folder());
    ASSERT_TRUE(user.bound());
    int repairs = 0;
    platform::registerWindow(QStringLiteral("Mecano"), [&] { ++repairs; });
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(start());
    // An unreadable file is not treated as a damaged one, so the repair window never opens.
    EXPECT_EQ(repairs, 0);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown()[0].text,
              QStringLiteral("La base de données F2023_24.mdb ne peut pas être lue : accès refusé.\n"
                             "Les droits de ce fichier ne permettent pas de le lire."));
    // The title differs from the one on the fatal box for a missing file.
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("***  Velmora  ***"));
    EXPECT_EQ(MessageBoxes::shown()[1].text,
              QStringLiteral("La base de données F2023_24.mdb n'est pas ouverte : fin du programme."));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(yearFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
}

TEST_F(StartUp, NoPrinterIsSaidAndTheStartGoesOn)
{
    // The printer check is replaced by one that always reports none.
    platform::setPrinterCheck([] { return false; });
    MessageBoxes::answer(mb::OK);
    start();
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Aucune imprimante installée"));
    EXPECT_EQ(MessageBoxes::shown().value(0).title, QStringLiteral("ATTENTION"));
    // The warning does not stop the start.
    EXPECT_TRUE(etat().base_annee.isOpen());
}

// The start asks while it opens the year, on a thread of its own; a printer
// installed since is seen by the next check.
TEST_F(StartUp, ThePrinterIsAskedOnceAtTheStartAndAgainLater)
{
    // Static so the captureless lambda can reach them, and atomic because the start asks from a
    // thread of its own.
    static std::atomic<int> asked;
    static std::atomic<bool> installed;
    // Reset by hand because statics outlive a single run of the test.
    asked = 0;
    installed = false;
    platform::setPrinterCheck([] {
        ++asked;
        return installed.load();
    });
    MessageBoxes::answer(mb::OK);
    start();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Aucune imprimante installée"));
    installed = true;
    // CTRL_Imprimante calls the check again instead of reusing the start's answer, and returns 0
    // now that a printer is reported.
    EXPECT_EQ(CTRL_Imprimante(), 0);
    EXPECT_EQ(asked, 2);
}

TEST_F(StartUp, TheDirectorateShowsForTheRegionAlgerInAnyCase)
{
    const int factor = lit_secrets().value().facteur;
    // Record 4 is written in lower case with surrounding spaces; the directorate still shows, so
    // the comparison trims and ignores case.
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
    // Removed so that its reappearance proves the settings are saved even when the user stays.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.INI"))));
    MessageBoxes::answer(mb::No);
    // Annulee leaves the year open and makes no archive copy.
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
    // The previous copy of the same year is replaced, also a read-only one.
    previousCopy();
    start();
    // The earlier archive is made read-only to show that the quit replaces even such a copy.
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
    // No journal is left beside the year file, so the database was closed cleanly.
    EXPECT_FALSE(QFile::exists(yearFile() + QStringLiteral("-journal")));
}

TEST_F(StartUp, QuitWhileAnEarlierYearIsOpenMakesNoCopy)
{
    start();
    // With 0 the quit makes no archive copy but still writes the state files.
    etat().annee_ouverte = 0;
    MessageBoxes::answer(mb::Yes);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ARCHIVES/F2023_24.mdb"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("R_Ecran.TXT"))));
}

namespace {

// A quit that meets a failure once the user has confirmed: `spoil` acts on
// the program folder while the confirmation is shown, as a disk or another
// program would act then.
struct QuitCase {
    // Also the case's printed name.
    const char* what;
    std::function<void(const QString& folder)> spoil;
    int copyRefused;   // the error the archive copy meets, 0 for none
    QStringList told;  // the first line of every box after the confirmation
    // True when ARCHIVES ends with the live year's bytes rather than the previous copy's.
    bool archived;
    // True when R_Ecran.TXT ends with the choice made by choisit_resolution_800 during the run.
    bool screenWritten;
    // True when Dir_Data.TXT ends holding the signature name set during the run.
    bool signatureWritten;
};

// Makes gtest print a case by its description instead of its raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.what;
}

class QuitFailure : public StartUp, public ::testing::WithParamInterface<QuitCase> {};

// Writes the bytes first and then sets the attribute, so the quit finds a file it cannot
// overwrite.
void readOnlyFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(platform::Files::setAttributes(file, platform::attr::ReadOnly).ok());
}

}  // namespace

TEST_P(QuitFailure, WhatTheUserChoseIsWrittenAndEveryLossIsSaid)
{
    const QuitCase& c = GetParam();
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPayment(addPupil(a, QStringLiteral("A")), Money::fromCents(150000));
    // What the archive must still hold when the quit's copy is not made.
    const QByteArray old = previousCopy();
    start();
    // What the user changed during the run: the screen and the receipt signature.
    choisit_resolution_800();
    etat().signe_nom = QStringLiteral("M. Directeur");

    // Created only inside the confirmation handler, so the fault applies to the quit's copy and
    // not to anything before it.
    std::optional<platform::ScopedFaultInjector> injector;
    QStringList told;
    // Confirms with Yes after spoiling, and answers every other box with its first answer while
    // recording only its first line.
    platform::setMessageBoxPresenter([&](const platform::MessageBoxRequest& r) {
        if (r.text == QStringLiteral("Veuiller Confirmer Fin de Travail !!")) {
            if (c.spoil)
                c.spoil(folder());
            if (c.copyRefused)
                injector.emplace([&c](platform::FileOp op, const QString& file) {
                    return op == platform::FileOp::Copy && file.contains(QStringLiteral("/ARCHIVES/"))
                               ? std::optional(platform::makeError(c.copyRefused))
                               : std::nullopt;
                });
            return int(mb::Yes);
        }
        told.append(r.text.section(QLatin1Char('\n'), 0, 0));
        return r.answers().first();
    });
    const Sortie sortie = Form_QueryUnload();
    // Dropped right after the quit, so the later checks meet no fault.
    injector.reset();
    testsupport::installSeams();

    EXPECT_EQ(sortie, Sortie::Terminee);
    EXPECT_EQ(told, c.told);
    if (c.archived) {
        EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), readFile(QStringLiteral("F2023_24.mdb")));
    } else {
        EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), old);
    }
    // The byte comparison is itself matched against the case's flag, so one line checks both
    // outcomes.
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")) == "0\r\n0\r\n1\r\n", c.screenWritten);
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")).contains("\"M. Directeur\""), c.signatureWritten);
}

// Each description gives the error number involved, and each told list holds the first lines
// expected after the confirmation; an empty list means no box.
INSTANTIATE_TEST_SUITE_P(
    Steps, QuitFailure,
    ::testing::Values(
        // The live year file is whole: a refused copy loses nothing and goes unsaid.
        QuitCase{"archive copy refused (70)", {}, platform::err::PermissionDenied, {}, false, true, true},
        QuitCase{"disk full during the archive copy (61)",
                 {},
                 platform::err::DiskFull,
                 {QStringLiteral("Erreur N°  61")},
                 false,
                 true,
                 true},
        QuitCase{"year file damaged during the run",
                 [](const QString& folder) {
                     // The damage is made while the year is open, and the quit then meets it when
                     // closing or copying.
                     const QString file = QDir(folder).filePath(QStringLiteral("F2023_24.mdb"));
                     damage::zeroPage(file, damage::leafPages(file, QStringLiteral("Frais_Scol")).last());
                 },
                 0,
                 {QStringLiteral("Erreur N°  3343")},
                 false,
                 true,
                 true},
        QuitCase{"read-only R_Ecran.TXT",
                 [](const QString& folder) {
                     // Content different from what the quit would write, so a refused write shows
                     // as screenWritten false.
                     readOnlyFile(QDir(folder).filePath(QStringLiteral("R_Ecran.TXT")), "1\r\n0\r\n0\r\n");
                 },
                 0,
                 {QStringLiteral("Erreur N°  75")},
                 true,
                 false,
                 true},
        QuitCase{"read-only Dir_Data.TXT",
                 [](const QString& folder) {
                     // As with R_Ecran.TXT, the prior content differs from the signature the run
                     // set.
                     readOnlyFile(QDir(folder).filePath(QStringLiteral("Dir_Data.TXT")), "\"\"\r\n\"\"\r\n");
                 },
                 0,
                 {QStringLiteral("Erreur N°  75")},
                 true,
                 true,
                 false},
        // A year file left with a journal is not copied; the program ends all the same.
        QuitCase{
            "year database that does not close",
            [](const QString& folder) {
                // An empty journal file beside the open year is enough to make its closing fail.
                QFile(QDir(folder).filePath(QStringLiteral("F2023_24.mdb-journal"))).open(QIODevice::WriteOnly);
            },
            0,
            {QStringLiteral("Erreur survenue dans la fermeture de la base")},
            false,
            true,
            true}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return "Case" + std::to_string(info.index); });

// A full disk at the quit's archive copy: the user reads that it was that
// copy, and that the previous one stays (it does, or there was none).
TEST_F(StartUp, AFullDiskAtTheQuitsCopySaysWhichCopyAndWhatStays)
{
    const QByteArray copy = previousCopy();
    start();
    // One pass with an archive in place and one without; the quit closes the year, so each pass
    // reopens it at the end.
    for (const bool previous : {true, false}) {
        SCOPED_TRACE(previous ? "with a previous copy" : "without");
        if (previous)
            writeFile(QStringLiteral("ARCHIVES/F2023_24.mdb"), copy);
        // Taken before the quit, in the format the message uses, so the expected date can be
        // built.
        const QString when = QFileInfo(path(QStringLiteral("ARCHIVES/F2023_24.mdb")))
                                 .lastModified()
                                 .toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
        // Every copy fails, whatever the file.
        platform::ScopedFaultInjector full([](platform::FileOp op, const QString&) {
            return op == platform::FileOp::Copy ? std::optional(platform::makeError(platform::err::DiskFull))
                                                : std::nullopt;
        });
        MessageBoxes::reset();
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        EXPECT_EQ(
            MessageBoxes::shown().at(1).text,
            QStringLiteral("Erreur N°  61\nLa copie d'archive de fin de travail de F2023_24.mdb n'a pas pu "
                           "être faite : ARCHIVES/F2023_24.mdb : %1\n")
                    .arg(platform::standardDescription(platform::err::DiskFull)) +
                (previous ? QStringLiteral("La copie précédente ARCHIVES/F2023_24.mdb du %1 est gardée telle "
                                           "qu'elle était.")
                                .arg(when)
                          : QStringLiteral("Aucune copie précédente n'existe dans ARCHIVES ; la base de "
                                           "l'année n'est pas touchée.")));
        // Without a previous copy the archive must be absent or empty: nothing partial is left.
        EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), previous ? copy : QByteArray());
        // Removed so the second pass starts with no archive.
        if (previous)
            ASSERT_TRUE(QFile::remove(path(QStringLiteral("ARCHIVES/F2023_24.mdb"))));
        // The quit closed the year; it is reopened so the next pass can quit again.
        ASSERT_TRUE(ouvre_base_annee());
    }
}

// A previous copy that holds what the year lacks is kept before it is
// replaced: a full disk during that keeping copy names the file it was
// writing, and the previous copy stays in its place, whole.
TEST_F(StartUp, AFullDiskWhileKeepingTheRicherCopyNamesItAndChangesNothing)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPayment(addPupil(a, QStringLiteral("A")), Money::fromCents(150000));
    addPayment(addPupil(a, QStringLiteral("B")), Money::fromCents(250000));
    closeDb();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ARCHIVES"))));
    // The archive is taken while both receipts still exist, so it holds one the year will lack.
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(QStringLiteral("ARCHIVES/F2023_24.mdb"))).ok());
    {
        // Since the copy, the year lost its second receipt.
        platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
        ASSERT_TRUE(d.execute(QStringLiteral("DELETE FROM Frais_Scol WHERE Num_recu = 2")).ok());
        ASSERT_TRUE(d.close().ok());
    }
    const QByteArray previous = readFile(QStringLiteral("ARCHIVES/F2023_24.mdb"));
    start();
    // The kept copy's name carries today's date as yyyyMMdd.
    const QString kept = QStringLiteral("ARCHIVES/F2023_24.avant-fin-de-travail-%1.mdb")
                             .arg(platform::today().toString(QStringLiteral("yyyyMMdd")));
    // Only the keeping copy fails; other copies go through.
    platform::ScopedFaultInjector full([](platform::FileOp op, const QString& file) {
        return op == platform::FileOp::Copy && file.contains(QStringLiteral("avant-fin-de-travail"))
                   ? std::optional(platform::makeError(platform::err::DiskFull))
                   : std::nullopt;
    });
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    const QString told = MessageBoxes::shown().at(1).text;
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("Erreur N°  61\nLa copie d'archive de fin de travail de F2023_24.mdb "
                                       "n'a pas pu être faite : %1 : %2\nLa copie précédente "
                                       "ARCHIVES/F2023_24.mdb du ")
                            .arg(kept, platform::standardDescription(platform::err::DiskFull))))
        << told.toStdString();
    // The previous archive is unchanged and no partial kept copy remains.
    EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), previous);
    EXPECT_FALSE(QFile::exists(path(kept)));
}

// A disk that fails from each write of the identity the quit records in the
// year in turn (its journal, its pages): the quit says the copy was not made,
// the previous copy stays as it was, the year stays whole, with or without
// that identity; the next quit, on a sound disk, replaces the copy without
// keeping it, the year still descending from it.
TEST_F(StartUp, AFailingDiskAtEachWriteOfTheYearsIdentityLosesNothing)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPayment(addPupil(a, QStringLiteral("A")), Money::fromCents(150000));
    // A first, sound quit leaves an archive for the loop to protect.
    start();
    MessageBoxes::answer(mb::Yes);
    ASSERT_EQ(Form_QueryUnload(), Sortie::Terminee);
    platform::releaseSingleInstance();
    closeDb();
    // The loop bound starts at 0 and grows once pass 0 has counted the writes; passes 1 to writes
    // each fail from that write on.
    int writes = 0;
    // A first quit counts the writes; each of the next fails from one of them on.
    for (int n = 0; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        const QByteArray previous = readFile(QStringLiteral("ARCHIVES/F2023_24.mdb"));
        // The copies recorded in the year before this quit, used to check that the quit adds at
        // most one.
        const QStringList before = copies_inscrites(db()).value();
        closeDb();
        start();
        MessageBoxes::reset();
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        {
            // With 0 it fails nothing and only counts; with n above 0 it fails from the n-th write
            // on, for as long as disk lives.
            const testsupport::FailingWrites disk(n);
            EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
            if (n == 0)
                writes = disk.writes();
            platform::releaseSingleInstance();
        }
        const bool failed = n > 0;
        // The boxes from the second on, past the confirmation.
        const QStringList told = MessageBoxes::texts(1);
        if (failed) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().contains(
                QStringLiteral("La copie d'archive de fin de travail de F2023_24.mdb n'a pas pu être faite : "
                               "F2023_24.mdb : ")))
                << told.first().toStdString();
            EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), previous);
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        }
        // Whether or not the copy failed, no temporary or kept file is left in ARCHIVES.
        EXPECT_EQ(QDir(path(QStringLiteral("ARCHIVES"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("F2023_24.mdb")});
        // The year whole as the next start finds it (a journal a write cut short
        // left played back): its identity recorded or not.
        start();
        // A start and close play back any journal a cut write left, before the integrity check
        // runs on the file.
        ferme_base_ou_quitte();
        platform::releaseSingleInstance();
        const platform::Result<QString> check = platform::integrityCheck(yearFile());
        ASSERT_TRUE(check.ok()) << check.error().description.toStdString();
        EXPECT_EQ(check.value(), QStringLiteral("ok"));
        const QStringList after = copies_inscrites(db()).value();
        // Either no identity was recorded, or exactly one was appended after the earlier ones,
        // which are left unchanged.
        EXPECT_TRUE(after == before ||
                    (after.size() == before.size() + 1 && after.mid(0, before.size()) == before))
            << after.join(QLatin1Char(' ')).toStdString();
        // Whatever write failed, the year notes its copy in the state it stands in.
        const QString copie = path(QStringLiteral("ARCHIVES/F2023_24.mdb"));
        platform::Database c = platform::openDatabaseFile(copie, true).value();
        // The last identity the archive itself records is the one the year must have noted for it.
        const QString sienne = copies_inscrites(c).value().last();
        (void)c.close();
        const platform::FileState etat = platform::fileState(copie);
        // The year's note for that copy must match the archive's size and change counter as they
        // stand now.
        EXPECT_EQ(copie_ecrite(db(), sienne).value(), etat_copie(etat.size, etat.changeCounter));
        closeDb();
    }
    // At least two writes, so the failing passes covered more than one step.
    EXPECT_GE(writes, 2);
    // A sound quit after the last: nothing kept, nothing said.
    closeDb();
    start();
    MessageBoxes::reset();
    MessageBoxes::answer(mb::Yes);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    // After the failures, a sound quit shows nothing past the confirmation and leaves no extra
    // file.
    EXPECT_TRUE(MessageBoxes::texts(1).isEmpty());
    EXPECT_EQ(QDir(path(QStringLiteral("ARCHIVES"))).entryList(QDir::Files),
              QStringList{QStringLiteral("F2023_24.mdb")});
    EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), readFile(QStringLiteral("F2023_24.mdb")));
}

// What kills left in the program folder and ARCHIVES: the hidden copies of a
// restore, a closing and the quit's archive, the super-journals of a closing
// and of a class created, a repair's copy and its journal. The start removes
// them, but a file another process holds, a super-journal whose transaction
// still has a journal to undo, and files of names the program never gives.
TEST_F(StartUp, WhatWritesCutShortLeftIsRemovedAtTheNextStart)
{
    closeDb();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ARCHIVES"))));
    const QStringList removed = {
        QStringLiteral(".F2023_24.mdb.tmp1a2b3c4d"),           // restore
        QStringLiteral(".F2024_25.mdb.tmp0badf00d"),           // closing's copy
        QStringLiteral("F2024_25.mdb-mj1A2B3C94F"),            // closing's transaction
        QStringLiteral("F2023_24.mdb-mjABCDEF9AB"),            // a class created with INI
        QStringLiteral("ARCHIVES/.F2023_24.mdb.tmpdeadbeef"),  // the quit's copy
        QStringLiteral("prov.mdb"),
        QStringLiteral("prov.mdb-journal"),
    };
    // Filler content; only the names matter to the start.
    for (const QString& f : removed)
        writeFile(f, QByteArray(4096, 'x'));
    // Its transaction's journal is still there: SQLite reads it to undo it.
    writeFile(QStringLiteral("F2022_23.mdb-journal"), QByteArray(512, 'j'));
    // The super-journal names the still-present journal, NUL-terminated as SQLite writes such
    // names, so the pair is left for SQLite to undo.
    writeFile(QStringLiteral("Velmora_0.mdb-mj0123459AB"),
              QFile::encodeName(path(QStringLiteral("F2022_23.mdb-journal"))) + '\0');
    // The first two are written above; the rest get their content just below.
    const QStringList kept = {
        QStringLiteral("Velmora_0.mdb-mj0123459AB"),
        QStringLiteral("F2022_23.mdb-journal"),
        QStringLiteral(".F2023_24.mdb.tmp55aa55aa"),  // held open by another program
        QStringLiteral("notes.tmp"),                  // names the program never gives
        QStringLiteral(".cache"),
        QStringLiteral("F2023_24.mdb.tmp1234"),
        QStringLiteral("prov.txt"),
        QStringLiteral("ARCHIVES/prov.mdb"),
    };
    // mid(2) skips the super-journal and its journal, which are already written.
    for (const QString& f : kept.mid(2))
        writeFile(f, "the school's");
    // The shell holds the file open on descriptor 3 and prints ready, so the start runs only once
    // the hold is in place.
    QProcess holder;
    holder.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo ready; exec sleep 60"),
                  QStringLiteral("sh"), path(QStringLiteral(".F2023_24.mdb.tmp55aa55aa"))});
    // Waits up to ten seconds for that line.
    ASSERT_TRUE(holder.waitForReadyRead(10'000));

    start();
    EXPECT_TRUE(etat().base_annee.isOpen());
    for (const QString& f : removed)
        EXPECT_FALSE(QFile::exists(path(f))) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFile::exists(path(f))) << f.toStdString();
    // Killed instead of being left to finish its 60-second sleep.
    holder.kill();
    holder.waitForFinished();
}
