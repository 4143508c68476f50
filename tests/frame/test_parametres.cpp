/*
 * Tests how the start-up reads the settings file Velmora.INI and how a save writes it back, along
 * with the single Permn row of the year database. The Settings fixture resets the shared state
 * before and after each test. Its demarre helper repeats the start-up step: it reads the file if
 * one exists and writes defaults otherwise. SettingsRow works on a year file instead. It closes
 * the fixture's own handle, so ouvre_base_annee opens that file for the code under test. It then
 * reads the Permn columns back after a save. The failure tests (read-only file, read-only folder,
 * disk full) each check that the old file's bytes survive.
 */
#include "frame/connexion_annee.h"
#include "frame/parametres.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"

#include <QDir>

#include <array>
#include <optional>

#include <sys/stat.h>

using platform::Files;

namespace {

// A settings file: one item a line, each ended by CR LF.
QByteArray lignes(std::initializer_list<const char*> items)
{
    // Every item gets CR LF, the last one included. The expected files are compared byte for byte,
    // so the final line ending must be there.
    QByteArray bytes;
    for (const char* item : items)
        bytes += QByteArray(item) + "\r\n";
    return bytes;
}

// The eight settings as held.
std::array<int, 8> tenus()
{
    const EtatPartage& e = etat();
    return {e.inscriptions_verrouillees,
            e.parametre2,
            e.parametre3,
            e.parametre4,
            e.parametre5,
            e.langue_fichier,
            e.type_enseignement,
            e.horaire_apres_midi};
}

class Settings : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // Resetting here and in TearDown stops values left by another test from feeding this one's
        // reading or leaking out of it.
        reinitialise_etat();
    }
    void TearDown() override
    {
        reinitialise_etat();
        VelmoraTest::TearDown();
    }

    // Step 5.1 of the start-up.
    void demarre()
    {
        // Either branch leaves a file: an existing one is read, and a missing one is replaced by
        // defaults. Later checks depend on which file remains.
        if (Files::exists(fichier_parametres()))
            lit_parametres();
        else
            ASSERT_TRUE(parametres_par_defaut().ok());
    }

    QString ini() const { return path(QStringLiteral("Velmora.INI")); }
};

class SettingsRow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Closing the fixture's handle leaves the year file to be opened by ouvre_base_annee or by
        // the code under test.
        closeDb();
    }

    std::array<int, 5> permn()
    {
        // Each SELECT reads one column of the Permn row, in the same order as permn_modele, so one
        // array comparison checks the whole row.
        return {scalar(QStringLiteral("SELECT langue FROM Permn")).toInt(),
                scalar(QStringLiteral("SELECT sauveg FROM Permn")).toInt(),
                scalar(QStringLiteral("SELECT Absences FROM Permn")).toInt(),
                scalar(QStringLiteral("SELECT sonorite FROM Permn")).toInt(),
                scalar(QStringLiteral("SELECT Calcul FROM Permn")).toInt()};
    }

    // The row the template gives every year file.
    static constexpr std::array<int, 5> permn_modele{-1, 0, 0, 0, 1};
};

}  // namespace

// Edge cases: what the start reads from Velmora.INI and what the next save writes.
TEST_F(Settings, EdgeCasesOfTheSettingsFile)
{
    // Each case runs one whole start, then one save, and checks the file and the state after each.
    struct Cas {
        const char* nom;
        std::optional<QByteArray> fichier;          // none: no file at the start
        std::optional<QByteArray> apres_demarrage;  // the file after the start; none: deleted
        int langue;                                 // during the run
        std::array<int, 8> tenus;                   // lines 1 to 8 as held after the start
        QByteArray sauvegarde;                      // what the next save writes
        int langue_apres_sauvegarde;
    };
    const Cas cas[] = {
        {"no file: defaults written at once, Arabic",
         std::nullopt,
         lignes({"0", "0", "0", "0", "0", "-1", "1", "0"}),
         1,
         {0, 0, 0, 0, 0, -1, 1, 0},
         lignes({"0", "0", "0", "0", "0", "1", "1", "0"}),
         1},
        {"line 6 = 5: langue 5 during the run, -1 at the save",
         lignes({"1", "2", "3", "4", "5", "5", "1", "3"}),
         lignes({"1", "2", "3", "4", "5", "5", "1", "3"}),
         5,
         {1, 2, 3, 4, 5, -1, 1, 3},
         lignes({"1", "2", "3", "4", "5", "-1", "1", "3"}),
         1},
        {"seven lines: deleted at start, langue stays 0, the save writes all eight",
         lignes({"1", "0", "0", "0", "0", "1", "2"}),
         std::nullopt,
         0,
         {1, 0, 0, 0, 0, 1, 2, 0},
         lignes({"1", "0", "0", "0", "0", "-1", "2", "0"}),
         1},
        {"line 7 = 0 reads as 2",
         lignes({"0", "0", "0", "0", "0", "-1", "0", "2"}),
         lignes({"0", "0", "0", "0", "0", "-1", "0", "2"}),
         -1,
         {0, 0, 0, 0, 0, -1, 2, 2},
         lignes({"0", "0", "0", "0", "0", "-1", "2", "2"}),
         -1},
        {"line 8 = 9 reads as 0",
         lignes({"0", "0", "0", "0", "0", "1", "2", "9"}),
         lignes({"0", "0", "0", "0", "0", "1", "2", "9"}),
         1,
         {0, 0, 0, 0, 0, 1, 2, 0},
         lignes({"0", "0", "0", "0", "0", "1", "2", "0"}),
         1},
        {"a word on line 3: deleted, lines 1 and 2 kept as read",
         lignes({"1", "7", "abc", "4", "5", "1", "1", "2"}),
         std::nullopt,
         0,
         {1, 7, 0, 0, 0, 0, 0, 0},
         lignes({"1", "7", "0", "0", "0", "-1", "1", "0"}),
         1},
    };

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removing the file for every case matters because a case with no fichier must start with
        // no file at all, not with the previous case's file.
        reinitialise_etat();
        QFile::remove(ini());
        if (c.fichier)
            writeFile(QStringLiteral("Velmora.INI"), *c.fichier);

        demarre();
        // When apres_demarrage is none, the file must be gone after the start, not merely empty.
        EXPECT_EQ(QFile::exists(ini()), c.apres_demarrage.has_value());
        if (c.apres_demarrage) {
            EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), *c.apres_demarrage);
        }
        EXPECT_EQ(etat().langue, c.langue);
        EXPECT_EQ(tenus(), c.tenus);
        // permn_absences is 1 only when defaults were written because no file existed. It is 0
        // whenever a file was present, whatever that file said.
        EXPECT_EQ(etat().permn_absences, c.fichier ? 0 : 1);

        // No year database is open here, so only the file is checked. langue_apres_sauvegarde
        // records how the save leaves langue in the state.
        EXPECT_TRUE(sauve_parametres().ok());
        EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), c.sauvegarde);
        EXPECT_EQ(etat().langue, c.langue_apres_sauvegarde);
    }
    // No case may show a message box, not even the ones that delete an unreadable file.
    EXPECT_TRUE(testsupport::MessageBoxes::shown().isEmpty());
}

TEST_F(Settings, AFirstRunIsArabicAndItsQuitKeepsArabic)
{
    demarre();
    EXPECT_EQ(etat().langue, 1);
    ASSERT_TRUE(sauve_parametres().ok());

    // The second start finds the file the first save wrote, so it reads that file instead of
    // falling back on defaults; both language values must still be 1.
    reinitialise_etat();
    demarre();
    EXPECT_EQ(etat().langue, 1);
    EXPECT_EQ(etat().langue_fichier, 1);
}

TEST_F(Settings, AReadOnlyFileIsReportedAndKeptWhole)
{
    const QByteArray ancien = lignes({"1", "0", "0", "0", "0", "-1", "1", "0"});
    writeFile(QStringLiteral("Velmora.INI"), ancien);
    // The read-only attribute makes the save fail with PathFileAccess.
    ASSERT_TRUE(Files::setAttributes(ini(), platform::attr::ReadOnly).ok());
    etat().langue = 1;

    const platform::Status s = sauve_parametres();
    EXPECT_EQ(s.number(), platform::err::PathFileAccess);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), ancien);
    // The listing includes hidden files, so the folder must hold no second file with INI in its
    // name, not even a hidden one, beside the kept file.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("INI")),
              QStringList{QStringLiteral("Velmora.INI")});
}

// The file writable, its folder not: the new file cannot be written beside
// it, and the message names the folder rather than blaming the file.
TEST_F(Settings, AReadOnlyFolderIsNamedAndTheFileKeptWhole)
{
    const QByteArray ancien = lignes({"0", "0", "0", "0", "0", "1", "1", "0"});
    writeFile(QStringLiteral("Velmora.INI"), ancien);
    // Mode 0555 removes write access from the folder while leaving the file writable.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    {
        testsupport::OrdinaryUser user(folder());
        ASSERT_TRUE(user.bound());
        const platform::Status s = sauve_parametres();
        EXPECT_EQ(s.number(), platform::err::PermissionDenied);
        // The description starts with the file name and ' : ' and ends with the folder in native
        // separators.
        EXPECT_TRUE(s.description().startsWith(QStringLiteral("Velmora.INI : ")));
        EXPECT_TRUE(s.description().endsWith(
            QStringLiteral(" (le dossier %1 est en lecture seule)").arg(QDir::toNativeSeparators(folder()))))
            << s.description().toStdString();
    }
    // Write access is restored before the read-back so the fixture can clear the folder
    // afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), ancien);
}

TEST_F(Settings, AFailedWriteLeavesTheOldFileWhole)
{
    const QByteArray ancien = lignes({"0", "0", "0", "0", "0", "1", "1", "0"});
    writeFile(QStringLiteral("Velmora.INI"), ancien);
    // Reading the file first loads its values into the state, so only the language differs when
    // the save runs.
    lit_parametres();
    etat().langue = -1;
    // The injector fails only writes to paths ending in Velmora.INI and returns nullopt for every
    // other operation and path.
    platform::ScopedFaultInjector disque_plein([](platform::FileOp op, const QString& chemin) {
        return op == platform::FileOp::Write && chemin.endsWith(QStringLiteral("Velmora.INI"))
                   ? std::optional(platform::makeError(platform::err::DiskFull))
                   : std::nullopt;
    });
    EXPECT_EQ(sauve_parametres().number(), platform::err::DiskFull);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), ancien);
}

TEST_F(SettingsRow, TheSaveWritesThePermnRow)
{
    ouvre_base_annee();
    EtatPartage& e = etat();
    e.langue = 5;  // neither: the save makes it 1
    e.permn_absences = 1;
    e.permn_sonorite = 0;
    e.permn_calcul = 0;
    ASSERT_TRUE(sauve_parametres().ok());
    EXPECT_EQ(permn(), (std::array<int, 5>{1, 0, 1, 0, 1}));
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), lignes({"0", "0", "0", "0", "0", "-1", "1", "0"}));

    // langue -1 and absences 0 bring the row back to the template's values.
    e.langue = -1;
    e.permn_absences = 0;
    ASSERT_TRUE(sauve_parametres().ok());
    EXPECT_EQ(permn(), (std::array<int, 5>{-1, 0, 0, 0, 1}));
}

TEST_F(SettingsRow, AnEarlierYearKeepsItsPermnRow)
{
    ouvre_base_annee();
    EtatPartage& e = etat();
    e.annee_ouverte = 0;
    e.langue = 1;
    e.permn_absences = 1;
    ASSERT_TRUE(sauve_parametres().ok());
    EXPECT_EQ(permn(), permn_modele);
    // The settings file is the program's, not the year's: it is written.
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), lignes({"0", "0", "0", "0", "0", "1", "1", "0"}));
}

TEST_F(SettingsRow, NoOpenYearOrNoRowWritesOnlyTheFile)
{
    ASSERT_TRUE(parametres_par_defaut().ok());  // the start-up's defaults: no year database yet
    EXPECT_EQ(permn(), permn_modele);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Velmora.INI"))));

    // With the row deleted, the save must not insert one: the count stays at 0 and only the file
    // changes.
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM Permn")).ok());
    closeDb();
    ouvre_base_annee();
    etat().langue = -1;
    ASSERT_TRUE(sauve_parametres().ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Permn")).toInt(), 0);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), lignes({"0", "0", "0", "0", "0", "-1", "1", "0"}));
}

TEST_F(SettingsRow, AFileFailureStillWritesTheRowAndIsReported)
{
    ouvre_base_annee();
    const QByteArray ancien = lignes({"0", "0", "0", "0", "0", "1", "1", "0"});
    writeFile(QStringLiteral("Velmora.INI"), ancien);
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("Velmora.INI")), platform::attr::ReadOnly).ok());
    etat().langue = -1;
    etat().permn_absences = 1;
    // The file failure is reported, yet absences 1 still reaches the row's third column, and the
    // old file keeps its bytes.
    EXPECT_EQ(sauve_parametres().number(), platform::err::PathFileAccess);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.INI")), ancien);
    EXPECT_EQ(permn(), (std::array<int, 5>{-1, 0, 1, 0, 1}));
}

TEST_F(SettingsRow, AYearOpenWithoutItsTablesIsNeverToldSaved)
{
    // The year file held open without its five tables, as no opening leaves it.
    etat().base_annee = platform::openDatabaseFile(yearFile(), false).value();
    // annee_ouverte 1 makes the save reach for Permn through the raw handle. The save must return
    // TableNotFound naming Permn rather than succeed.
    etat().annee_ouverte = 1;
    etat().permn_absences = 1;
    const platform::Status s = sauve_parametres();
    EXPECT_EQ(s.number(), platform::dberr::TableNotFound);
    EXPECT_TRUE(s.description().contains(QStringLiteral("Permn"))) << s.description().toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Velmora.INI"))));  // the file is written all the same
    // The handle is closed before permn() reads the file, which still holds the template row
    // untouched by the failed save.
    ASSERT_TRUE(etat().base_annee.close().ok());
    EXPECT_EQ(permn(), permn_modele);
}
