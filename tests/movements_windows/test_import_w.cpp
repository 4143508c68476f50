// The import of pupils from a sister year file as a user runs it from the main
// window's command: the choice of the file (Import), then the import window
// (Import_W) over the file's classes and pupils, its refusals and checks, and
// what the year holds after it.

#include "data/grand_livre.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "movements/import_eleves.h"
#include "movements/windows/Import_W.h"
#include "movements/windows/PanneauSelection.h"
#include "movements/windows/fenetres_mouvements.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/list_box.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "support/jet_writer.h"
#include "support/movements_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace jet = testsupport::jet;

namespace {

// Runs the "m_Imp" command with its two windows scripted in order: the file chooser Import, then
// Import_W over a sister year file that jet::write builds as a Jet database. SetUp points HOME at
// a folder of the test's own, so the chooser opens there, and TearDown restores it. SetUp also
// gives the year classes 2AS and 1AS and one pupil, ZAHRA, whose insc 250 and matricule 300 come
// just before the numbers imported pupils receive (251/301 onward). sister writes a sample file,
// and run opens the year, queues the scripts and runs the command. choisit and confirme_import
// script a choice and its question, and annee snapshots every column of the three tables so
// refusals and failures can be shown to write nothing.
class ImportWkorim : public testsupport::MovementsWindowTest {
protected:
    void SetUp() override
    {
        MovementsWindowTest::SetUp();
        // The home folder the chooser opens on: a folder of the test's own.
        home_ = qgetenv("HOME");
        // The folder is created before HOME points at it, and QFile::encodeName gives the path in
        // the local 8-bit form that qputenv takes.
        ASSERT_TRUE(QDir().mkpath(path(u"maison"_s)));
        qputenv("HOME", QFile::encodeName(path(u"maison"_s)));
        seconde = addClass(u"2AS"_s, 3, 2);
        premiere = addClass(u"1AS"_s, 3, 1);
        // 1AS gets an Arabic name, which the Arabic test expects the lists not to show.
        ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = 'أولى ثانوي' WHERE Num = ?"_s, {premiere}).ok());
        haut = addPupil(seconde, u"ZAHRA"_s);
        // These numbers are the highest in the year, so imports continue from 251 and 301, as the
        // import test's rows show.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET insc = 250, matricule = 300 WHERE Num = ?"_s, {haut}).ok());
    }
    void TearDown() override
    {
        qputenv("HOME", home_);
        YearTest::TearDown();
    }

    // The sister files in a folder of the home folder.
    QString sister(const QString& folder, const QString& name)
    {
        // Each sister file holds the same sample classes and pupils. The returned path is what the
        // chooser must answer when the file is picked.
        const QString dir = path(u"maison/"_s + folder);
        EXPECT_TRUE(QDir().mkpath(dir));
        const QString file = QDir(dir).filePath(name);
        jet::write(file, jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
        return file;
    }

    // The main window's command, with the chooser and what follows it scripted.
    void run(ModalScript::ProbeDriver chooser, ModalScript::ProbeDriver importer = {})
    {
        // The year is opened before the scripts are queued. The expect calls queue in order, so
        // the chooser's script is used before the importer's.
        openYear();
        ModalScript::expect(u"Import"_s, std::move(chooser));
        // With no importer script, the import window must not open at all; the tests of cancelled
        // or unreadable files rely on this.
        if (importer)
            ModalScript::expect(u"Import_W"_s, std::move(importer));
        testsupport::runScript(execute_commande(u"m_Imp"_s, {}));
    }
    void importer(ModalScript::ProbeDriver driver)
    {
        // Image1_0 confirms the chooser's current file, which here is the only year file in
        // WKORIM.
        sister(u"WKORIM"_s, u"2022.MDB"_s);
        run([](WindowProbe& c) { c.click(u"Image1_0"_s); }, std::move(driver));
    }

    // Origin 1AS (Num 5): Trabelsi, Gharbi, Ben Salah by matricule.
    static void choisit(const WindowProbe& f, std::initializer_list<int> rows, int destination)
    {
        // Index 0 of the origin list is 1AS. A chosen pupil leaves the origin grid, so repeating
        // row 0 chooses the pupils in grid order.
        f.clickItem(u"List1"_s, 0);
        for (int row : rows) {
            f.clickRow(u"Grid2"_s, row);
            f.click(u"Command3D7"_s);
        }
        // A negative destination leaves the combo untouched, for tests that need no destination.
        if (destination >= 0)
            f.clickItem(u"combo1"_s, destination);
    }

    // The question of an import of `eleves` pupils from 1AS into 1AS, and its answer.
    static void confirme_import(int eleves, int reponse)
    {
        // Both class names pass through platform::asField, as the window frames them. The count is
        // the number of pupils actually asked about.
        ModalScript::expectConfirmation(
            u" \n   Transfert de  "_s + QString::number(eleves) + u" élève(s) demandé\n\n    de la classe   : "_s +
                platform::asField(u"1AS"_s) + u"\n\n               vers la classe : "_s +
                platform::asField(u"1AS"_s),
            reponse);
    }

    QString annee()
    {
        // SELECT * compares every column, so no field of any row may change unnoticed.
        return testsupport::valuesText(
            db(), {"SELECT * FROM DIVISIONS ORDER BY Num", "SELECT * FROM EFFECTIF ORDER BY Num",
                   "SELECT * FROM PRESENTS ORDER BY Num"});
    }

    QByteArray home_;
    qint32 premiere = 0, seconde = 0, haut = 0;
};

}  // namespace

TEST_F(ImportWkorim, TheChooserListsTheYearFilesOfItsFolderAndAnswersThePath)
{
    // WKORIM of the home folder, in any case; only names like 20*.MDB.
    const QString dossier = path(u"maison/wkorim"_s);
    // Only 2021.MDB matches among these names. The prefixed name and the .bak name must not be
    // listed, and the folder is found although it is in lower case.
    for (const QString& name : {u"2021.MDB"_s, u"x2022.MDB"_s, u"2022.MDB.bak"_s})
        sister(u"wkorim"_s, name);
    const QString choisi = sister(u"wkorim"_s, u"2022.mdb"_s);
    run(
        [&](WindowProbe& c) {
            EXPECT_EQ(c.text(u"Import"_s), u" "_s);
            // The folder is shown only as Dir1's tooltip, in native separators, and there is no
            // drive list.
            EXPECT_EQ(c.find<QWidget>(u"Dir1"_s)->toolTip(), QDir::toNativeSeparators(dossier));
            EXPECT_EQ(c.list(u"File1"_s), (QStringList{u"2021.MDB"_s, u"2022.mdb"_s}));
            EXPECT_EQ(c.currentItem(u"File1"_s), u"2022.mdb"_s);
            EXPECT_FALSE(c.has(u"Drive1"_s));
            c.click(u"Image1_0"_s);
        },
        [](WindowProbe& f) { f.click(u"Image1"_s); });
    // A confirmed choice leaves retour 0 and stores the same path in both texte and
    // fichier_import.
    EXPECT_EQ(etat().retour, 0);
    EXPECT_EQ(etat().texte, choisi);
    EXPECT_EQ(etat().fichier_import, choisi);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(ImportWkorim, AFolderIsChosenThroughTheChooserAndEmptyFoldersOfferNothing)
{
    // A folder outside the home folder, with a space and an accented letter in its name.
    const QString autre = path(u"Clé USB"_s);
    ASSERT_TRUE(QDir().mkpath(autre));
    jet::write(QDir(autre).filePath(u"2023.MDB"_s), jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
    run([&](WindowProbe& c) {
        // No WKORIM: the home folder, which holds no year file.
        EXPECT_EQ(c.find<QWidget>(u"Dir1"_s)->toolTip(), QDir::toNativeSeparators(path(u"maison"_s)));
        // With no year file listed, neither Image1_0 nor a double-click on the empty list closes
        // the chooser.
        EXPECT_TRUE(c.list(u"File1"_s).isEmpty());
        c.click(u"Image1_0"_s);
        auto* l = c.find<platform::ListBox>(u"File1"_s);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->viewport()->rect().center());
        EXPECT_FALSE(platform::isUnloaded(c.window())) << "nothing to confirm";
        // Queued before the click on Dir1, since each window takes the next script in order.
        ModalScript::expect(u"FolderChooser"_s, [&](WindowProbe& d) {
            d.find<QLineEdit>(u"Path"_s)->setText(autre);
            d.click(u"Ok"_s);
        });
        c.click(u"Dir1"_s);
        EXPECT_EQ(c.list(u"File1"_s), QStringList{u"2023.MDB"_s});
        // Cancelled: the folder stays.
        ModalScript::expect(u"FolderChooser"_s, [](WindowProbe& d) { d.click(u"Cancel"_s); });
        c.click(u"Dir1"_s);
        EXPECT_EQ(c.find<QWidget>(u"Dir1"_s)->toolTip(), QDir::toNativeSeparators(autre));
        // The script runs in order: the import window comes after the choosers.
        ModalScript::expect(u"Import_W"_s, [](WindowProbe& f) { f.click(u"Image1"_s); });
        // A double-click on a listed file confirms it like Image1_0, which is why the import
        // window's script is queued just before.
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    });
    // The path picked through the folder chooser reaches fichier_import.
    EXPECT_EQ(etat().fichier_import, QDir(autre).filePath(u"2023.MDB"_s));
}

TEST_F(ImportWkorim, CancelledOrGoneOrUnreadableFilesOpenNoImportWindow)
{
    const QString fichier = sister(u"WKORIM"_s, u"2022.MDB"_s);
    etat().texte = u"avant"_s;
    // Cancelled by its picture, then by the desktop's close: retour 8, texte kept.
    run([](WindowProbe& c) { c.click(u"Image1_1"_s); });
    // A cancel sets retour to 8 and leaves texte as it was.
    EXPECT_EQ(etat().retour, 8);
    EXPECT_EQ(etat().texte, u"avant"_s);
    // Reset so that the close below has to set 8 again.
    etat().retour = 0;
    run([](WindowProbe& c) { c.window()->close(); });
    EXPECT_EQ(etat().retour, 8);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());

    // Deleted between the choice and the command's test.
    MessageBoxes::answer(mb::OK);
    // The answer is queued first because the box comes after the chooser has closed and the
    // command has tested the file.
    run([&](WindowProbe& c) {
        // Removed while the chooser is still open, so the file is gone only when the command tests
        // it.
        ASSERT_TRUE(QFile::remove(fichier));
        c.click(u"Image1_0"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Base de données introuvable ! ! !"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, platform::programName());

    // Not a Jet file, or one without a table the import reads: said, no window.
    QList<jet::Table> sansSuite = jet::sisterTables(jet::sampleClasses(), jet::samplePupils());
    // Drops the table at index 1, the one the expected message names EFFECTIF_suite.
    sansSuite.removeAt(1);
    // A file whose DIVISIONS has no class.
    QList<jet::Table> sansClasse = jet::sisterTables({}, jet::samplePupils());
    // Each case overwrites the same sister file, so the chooser always picks one path and only the
    // message changes.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cas[] = {
        {"random bytes", QByteArray(5000, '\x5a'), "Ce fichier n'est pas une base de données lisible :\n"},
        {"no EFFECTIF_suite", jet::build(sansSuite), "La table EFFECTIF_suite manque dans la base de données :\n"},
        {"cut short", jet::build(sansSuite).left(3 * jet::pageSize(jet::Version::Jet4) + 10),
         "Ce fichier est endommagé : il est coupé avant sa fin, ou la liste de ses tables est illisible :\n"},
        {"no class", jet::build(sansClasse), "La table DIVISIONS de ce fichier ne contient aucune classe :\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the single box counted belongs to that case.
        MessageBoxes::reset();
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        MessageBoxes::answer(mb::OK);
        run([](WindowProbe& w) { w.click(u"Image1_0"_s); });
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        // Each message ends with the file's path in native separators.
        EXPECT_EQ(MessageBoxes::shown()[0].text, QString::fromUtf8(c.message) + QDir::toNativeSeparators(fichier));
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    }
}

TEST_F(ImportWkorim, ImportsTheChosenPupilsWithTheYearsNextNumbersAndStaysOpen)
{
    // Text1 opens on today's date in day/month/year form.
    const QString aujourdhui = platform::today().toString(u"dd/MM/yyyy"_s);
    importer([&](WindowProbe& f) {
        // Opened: the sister classes by ordre, the year's by cycle and ordre, nothing selected.
        EXPECT_EQ(f.text(u"Label1"_s), u"Import à partir de WKORIM"_s);
        EXPECT_EQ(f.text(u"Text1"_s), aujourdhui);
        // The sister's classes are listed by ordre, the year's by cycle and ordre, so 1AS precedes
        // 2AS although 2AS was added first.
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u"1AS"_s, u"2AS"_s, u"3AS"_s}));
        EXPECT_EQ(f.list(u"combo1"_s), (QStringList{u"1AS"_s, u"2AS"_s}));
        EXPECT_FALSE(ready(f));

        f.clickItem(u"List1"_s, 0);
        EXPECT_EQ(f.column(u"Grid2"_s, 1), (QStringList{u"Trabelsi"_s, u"Gharbi"_s, u"Ben Salah"_s}));
        EXPECT_EQ(f.column(u"Grid2"_s, 2), (QStringList{u" 1012"_s, u" 1013"_s, u" 1011"_s}));
        // Ben Salah first, then Trabelsi: the order of choice gives the numbers.
        f.clickRow(u"Grid2"_s, 2);
        // Ben Salah is chosen before Trabelsi, so he receives 251/301 and Trabelsi 252/302.
        f.click(u"Command3D7"_s);
        f.clickRow(u"Grid2"_s, 0);
        f.click(u"Command3D7"_s);
        EXPECT_FALSE(ready(f));
        f.clickItem(u"combo1"_s, 0);
        EXPECT_TRUE(ready(f));
        EXPECT_EQ(static_cast<Import_W*>(f.window())->classe_destination(), premiere);

        // The two 1AS names are the origin in the sister file and the destination in the year.
        const QString question = u" \n   Transfert de  2 élève(s) demandé\n\n    de la classe   : "_s +
                                 platform::asField(u"1AS"_s) + u"\n\n               vers la classe : "_s +
                                 platform::asField(u"1AS"_s);
        // "&Annuler": nothing written, the choice kept.
        ModalScript::expectConfirmation(question, 0);
        // Reply 0 writes nothing: EFFECTIF still holds only ZAHRA, and both chosen pupils stay in
        // Grid3.
        f.click(u"Avance_3"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 2);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM EFFECTIF"_s).toInt(), 1);

        // This date, not today's, becomes the entry date of every pupil imported below.
        f.fill(u"Text1"_s, u"01/10/2023"_s);
        ModalScript::expectConfirmation(question, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Transfert effectué avec succès"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
        // Back on the first classes, the class's pupils all listed again, the date kept.
        EXPECT_EQ(f.currentItem(u"List1"_s), u"1AS"_s);
        // The origin grid still lists all three pupils, since the sister file is only read, and
        // the typed date stays for the next import.
        EXPECT_EQ(f.currentItem(u"combo1"_s), u"1AS"_s);
        EXPECT_EQ(f.rows(u"Grid2"_s), 3);
        EXPECT_EQ(f.column(u"Grid3"_s, 1), QStringList{QString()});
        EXPECT_EQ(f.text(u"Text1"_s), u"01/10/2023"_s);
        EXPECT_FALSE(ready(f));

        // The same pupil again: a new row with new numbers.
        f.clickRow(u"Grid2"_s, 2);
        // Ben Salah is imported again as a new pupil: 253/303, with no check against the earlier
        // copy.
        f.click(u"Command3D7"_s);
        confirme_import(1, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        f.click(u"Image1"_s);
    });
    // Rows in key order follow the import order. Each row carries insc, matricule, names, birth
    // date and place, sexe, q, entree, sortie and classe.
    platform::Recordset r =
        db().openQuery(
                u"SELECT insc, matricule, nom, prenom, a_Nom, naiss, lieu, sexe, q, entree, sortie, classe "
                "FROM EFFECTIF WHERE classe = ? ORDER BY Num"_s,
                {premiere})
            .value();
    QStringList lignes;
    for (; !r.eof(); r.moveNext()) {
        QStringList l;
        for (int i = 0; i < r.fieldCount(); ++i)
            l.append(r.value(i).toString());
        lignes.append(l.join(u'|'));
    }
    const QString classe = QString::number(premiere);
    // Sortie "-" marks each imported pupil as on the roll.
    EXPECT_EQ(lignes,
              (QStringList{u"251|301|Ben Salah|Amine|بن صالح|05/03/2012|Sfax|2|1|01/10/2023|-|"_s + classe,
                           u"252|302|Trabelsi|Yasmine|الطرابلسي|17/11/2011|Sfax|1|1|01/10/2023|-|"_s + classe,
                           u"253|303|Ben Salah|Amine|بن صالح|05/03/2012|Sfax|2|1|01/10/2023|-|"_s + classe}));
    // Each imported pupil also has a presence row, and the class count matches the three.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRESENTS WHERE classe = ?"_s, {premiere}).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {premiere}).toInt(), 3);
    EXPECT_TRUE(verifie_totaux(db()).value().empty());
}

TEST_F(ImportWkorim, RefusalsComeInTheirOrderAndWriteNothing)
{
    const QString avant = annee();
    importer([&](WindowProbe& f) {
        // One pupil of 1AS is chosen, with 2AS as destination, so every refusal below comes from
        // the date or the selection.
        choisit(f, {0}, 1);
        ASSERT_TRUE(ready(f));
        // An empty date, an impossible day and a two-digit year are each refused with the same box
        // before any question.
        for (const char* date : {"", "31/02/2023", "01/10/20"}) {
            SCOPED_TRACE(date);
            MessageBoxes::reset();
            f.find<QLineEdit>(u"Text1"_s)->setText(QString::fromUtf8(date));
            MessageBoxes::answer(mb::OK);
            f.click(u"Avance_3"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown()[0].text, u"Date d'entrée incorrecte"_s);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
        }
        // A class that lists nobody empties the choice and leaves the action as it was.
        MessageBoxes::reset();
        f.find<QLineEdit>(u"Text1"_s)->setText(u"01/10/2023"_s);
        MessageBoxes::answer(mb::OK);
        // Index 2 is 3AS, which lists nobody. Its box is shown first and answered OK, and it
        // empties the choice made earlier.
        f.clickItem(u"List1"_s, 2);
        MessageBoxes::answer(mb::OK);
        // With a valid date but an empty choice, the refusal is "Aucun élève selectionné".
        f.click(u"Avance_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        EXPECT_EQ(MessageBoxes::shown()[1].text, u"Aucun élève selectionné"_s);
        EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown()[1].title, u"ATTENTION"_s);
        f.click(u"Image1"_s);
    });
    // No refusal may leave any trace in the three tables.
    EXPECT_EQ(annee(), avant);
}

TEST_F(ImportWkorim, AClassWithOverLongNamesImportsTheOthersAfterOneBox)
{
    // 1AS by matricule: Trabelsi (a first name of 23), Gharbi, Ben Salah (a surname of 26 and a place of 21).
    QList<jet::SisterPupil> eleves = jet::samplePupils();
    // Ben Salah's surname is 25 characters, plus a line break and "X", 27 in all; the box shows
    // the line break as a space.
    eleves[0].nom = u"Ben Salah El Mahdaoui Ali"_s + u'\n' + u"X"_s;
    // "Sidi Bou Said El Kef" is 20 characters, so the "X" takes the place of birth to 21.
    eleves[0].lieu = u"Sidi Bou Said El Kef"_s + u"X"_s;
    // 23 characters, three more than the 20 the first-name field holds.
    eleves[1].prenom = u"Yasmine Nour El Houda A"_s;
    eleves[2].naiss = u"05/03/12"_s;  // a two-digit year: not read
    eleves[2].sexe = 7;               // copied as it stands
    eleves[2].q = QVariant();         // the field's default
    // Last by matricule: a pupil whose names are "-" in both scripts, imported and told.
    eleves.append(jet::sisterPupil(15, 5, u"-"_s, u"-"_s, u"-"_s, u"-"_s));
    // Written directly rather than through sister, so the file holds these altered pupils.
    const QString dossier = path(u"maison/WKORIM"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    jet::write(QDir(dossier).filePath(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), eleves));
    const QString avant = annee();
    // The two pupils too long for their fields are listed with each field's name, its length and
    // the 20 it holds. The closing question counts the other 2 of the 4 chosen.
    const QString boite =
        u"2 élèves ne peuvent pas être importés : un texte dépasse la largeur de son champ.\n"
        u"\nN° 1012  Trabelsi Yasmine Nour El Houda A : le prénom de l'élève (prenom), 23 caractères sur 20"
        u"\nN° 1011  Ben Salah El Mahdaoui Ali X Amine : le nom de l'élève (nom), 27 caractères sur 20 ; "
        u"le lieu de naissance (lieu) « Sidi Bou Said El KefX », 21 caractères sur 20"
        u"\n\nImporter les 2 autres élèves choisis ?"_s;
    run([](WindowProbe& c) { c.click(u"Image1_0"_s); },
        [&](WindowProbe& f) {
            EXPECT_FALSE(f.find<QLabel>(u"PageCode"_s)->isVisible()) << "a Jet 4 file: Unicode";
            // All four 1AS pupils are chosen, with 1AS of the year as destination.
            choisit(f, {0, 0, 0, 0}, 0);
            // No: nothing written, the choice kept.
            MessageBoxes::answer(mb::No);
            // No discards the whole import: Grid3 still holds the four and annee matches its
            // snapshot.
            f.click(u"Avance_3"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown()[0].text, boite);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
            EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
            EXPECT_EQ(f.rows(u"Grid3"_s), 4);
            EXPECT_EQ(annee(), avant);
            // Yes: the others, after the question that counts them alone.
            MessageBoxes::reset();
            // Yes answers the width box. The following question counts only the 2 that can be
            // written.
            MessageBoxes::answer(mb::Yes);
            // The success box then reports the pupil with "-" names and Gharbi's unread birth
            // date, naming each by his new number.
            confirme_import(2, 1);
            MessageBoxes::answer(mb::OK);
            f.click(u"Avance_3"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 2);
            EXPECT_EQ(
                MessageBoxes::shown()[1].text,
                u"Transfert effectué avec succès\n\n1 élève n'a de nom ni en lettres latines ni en arabe dans "
                u"le fichier : il est enregistré sans nom.\n\nN° 252 : n° 1015 dans le fichier\n\n1 date de "
                u"naissance n'a pas pu être lue : elle est enregistrée « - ».\n\nN° 251  Gharbi Omar : « "
                u"05/03/12 »"_s);
            f.click(u"Image1"_s);
        });
    // Two rows by insc. Gharbi (251) keeps sexe 7, gets "-" as birth date and q 1 from the field's
    // default. The "-" pupil (252) is stored with "-" in all four name fields, so both a_Nom = '-'
    // tests give 1.
    EXPECT_EQ(testsupport::valuesText(db(), {"SELECT insc, nom, prenom, a_Nom = '-', a_Prenom = '-', naiss, "
                                             "sexe, q FROM EFFECTIF WHERE classe = 0 + (SELECT Num FROM DIVISIONS "
                                             "WHERE denom = '1AS') ORDER BY insc"}),
              u"251|Gharbi|Omar|0|0|-|7|1|252|-|-|1|1|05/03/2012|1|1"_s);

    // In Arabic the box names the pupils as the grid shows them; a date not read is counted.
    etat().langue = 1;
    // A second import in Arabic, after ZAHRA and the two pupils imported above.
    MessageBoxes::reset();
    run([](WindowProbe& c) { c.click(u"Image1_0"_s); },
        [&](WindowProbe& f) {
            // Trabelsi and Gharbi are chosen. Trabelsi is refused for his first name, and Gharbi
            // is imported as 253.
            choisit(f, {0, 0}, 0);
            MessageBoxes::answer(mb::Yes);
            confirme_import(1, 1);
            MessageBoxes::answer(mb::OK);
            f.click(u"Avance_3"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 2);
            // withoutIsolates strips the direction marks around the Arabic names before the text
            // is compared.
            EXPECT_TRUE(
                testsupport::withoutIsolates(MessageBoxes::shown()[0].text)
                    .contains(
                        u"\nN° 1012  الطرابلسي ياسمين : le prénom de l'élève (prenom) « Yasmine Nour El Houda A », 23 "_s))
                << MessageBoxes::shown()[0].text.toStdString();
            EXPECT_EQ(testsupport::withoutIsolates(MessageBoxes::shown()[1].text),
                      u"Transfert effectué avec succès\n\n1 date de naissance n'a pas pu être lue : elle est "
                      u"enregistrée « - ».\n\nN° 253  الغربي عمر : « 05/03/12 »"_s);
            f.click(u"Image1"_s);
        });
}

TEST_F(ImportWkorim, ALatinJet3FileImportsItsAccentedNamesWholeAndSaysItsCodePage)
{
    QList<jet::SisterPupil> eleves = jet::samplePupils();
    // Trabelsi's Latin names carry accents and he has no Arabic names.
    eleves[1].nom = u"MÜLLER"_s;  // Trabelsi, first of 1AS
    eleves[1].prenom = u"Émile"_s;
    eleves[1].a_Nom = QVariant();
    eleves[1].a_Prenom = QVariant();
    // Every pupil but Num 12 loses his Arabic names.
    for (jet::SisterPupil& p : eleves) {
        if (p.Num != 12) {
            p.a_Nom = QVariant();
            p.a_Prenom = QVariant();
        }
    }
    eleves[4].nom = u"ÍÑIGUEZ"_s;
    eleves[4].prenom = u"Íñigo"_s;
    const QString dossier = path(u"maison/WKORIM"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    // A Jet 3 file with code page 1252, whose texts the window must read as Windows-1252.
    jet::write(QDir(dossier).filePath(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), eleves),
               {jet::Version::Jet3, 1252, false, 1252});
    run([](WindowProbe& c) { c.click(u"Image1_0"_s); },
        [&](WindowProbe& f) {
            // The PageCode label names the code page the texts were read in; a Jet 4 file hides
            // it.
            EXPECT_EQ(f.text(u"PageCode"_s), u"Textes lus en Windows-1252 (latin)"_s);
            choisit(f, {0}, 0);
            EXPECT_EQ(f.column(u"Grid3"_s, 1), QStringList{u"MÜLLER"_s});
            confirme_import(1, 1);
            MessageBoxes::answer(mb::OK);
            f.click(u"Avance_3"_s);
            f.click(u"Image1"_s);
        });
    platform::Recordset r = db().openQuery(u"SELECT nom, prenom, a_Nom FROM EFFECTIF WHERE insc = 251"_s).value();
    ASSERT_FALSE(r.eof());
    // The accented names arrive whole, and with no Arabic surname in the file, a_Nom takes the
    // Latin one.
    EXPECT_EQ(QStringList({r.value(0).toString(), r.value(1).toString(), r.value(2).toString()}),
              QStringList({u"MÜLLER"_s, u"Émile"_s, u"MÜLLER"_s}));
}

TEST_F(ImportWkorim, AFileThatLostAPageIsToldWithItsCountsBeforeTheWindowOpens)
{
    // A school of 300 pupils, so EFFECTIF_suite spans at least two data pages.
    QByteArray bytes = jet::build(jet::sisterTables(jet::sampleClasses(), jet::largeSchool(300)));
    // The data pages of the table at index 1; zeroing the last one loses the pupils stored on it.
    const QList<int> pages = jet::dataPages(bytes, jet::Version::Jet4, 1);
    ASSERT_GE(pages.size(), 2);
    const int size = jet::pageSize(jet::Version::Jet4);
    // The page is filled with zero bytes in place, so the file keeps its length.
    bytes.replace(pages.last() * size, size, QByteArray(size, '\0'));
    const QString fichier = sister(u"WKORIM"_s, u"2022.MDB"_s);
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString avant = annee();
    // No: no window.
    MessageBoxes::answer(mb::No);
    // No is queued before the run, and no importer script is given: declining must open no window.
    run([](WindowProbe& c) { c.click(u"Image1_0"_s); });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    const QString texte = MessageBoxes::shown()[0].text;
    // The readable count is matched rather than fixed, since it depends on how many rows the lost
    // page held. The Arabic names without their pupil must make up the rest of 307.
    const QRegularExpression forme(
        u"^fichier endommagé : (\\d+) élèves lisibles sur 307\n(\\d+) noms arabes sans "
        u"leur élève\n"_s +
        QRegularExpression::escape(QDir::toNativeSeparators(fichier)) +
        u"\n\nContinuer avec les élèves lisibles \\?$"_s);
    const QRegularExpressionMatch m = forme.match(texte);
    ASSERT_TRUE(m.hasMatch()) << texte.toStdString();
    const int lisibles = m.captured(1).toInt();
    EXPECT_GT(lisibles, 0);
    EXPECT_LT(lisibles, 307);
    EXPECT_EQ(m.captured(2).toInt(), 307 - lisibles) << "the Arabic names of the pupils lost";
    EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
    // Yes: the window lists what was read.
    MessageBoxes::reset();
    MessageBoxes::answer(mb::Yes);
    // Yes opens the window over what was read, and closing it at once must leave the year
    // unchanged.
    run([](WindowProbe& c) { c.click(u"Image1_0"_s); },
        [](WindowProbe& w) {
            EXPECT_EQ(w.list(u"List1"_s), (QStringList{u"1AS"_s, u"2AS"_s, u"3AS"_s}));
            w.click(u"Image1"_s);
        });
    EXPECT_EQ(annee(), avant);
}

TEST_F(ImportWkorim, AFailedWriteRollsBackAndKeepsTheChoice)
{
    const QString avant = annee();
    importer([&](WindowProbe& f) {
        // The trigger raises "disque plein" for any PRESENTS row whose Num exceeds haut + 1. The
        // error box must carry that text, and annee must match its snapshot, so any row written
        // before the failure is undone.
        ASSERT_TRUE(etat()
                        .base_annee
                        .execute(u"CREATE TEMP TRIGGER panne BEFORE INSERT ON PRESENTS WHEN NEW.Num > %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s.arg(haut + 1))
                        .ok());
        choisit(f, {0, 1}, 0);
        confirme_import(2, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N° "_s))
            << MessageBoxes::shown()[0].text.toStdString();
        EXPECT_TRUE(MessageBoxes::shown()[0].text.contains(u"disque plein"_s));
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown()[0].title, platform::programName());
        // The failure keeps the choice in Grid3 for another try.
        EXPECT_EQ(f.rows(u"Grid3"_s), 2);
        f.click(u"Image1"_s);
    });
    EXPECT_EQ(annee(), avant);
}

TEST_F(ImportWkorim, ArabicShowsTheSisterArabicNamesAndTheClassesByDenom)
{
    etat().langue = 1;
    importer([&](WindowProbe& f) {
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u"1AS"_s, u"2AS"_s, u"3AS"_s}));
        EXPECT_EQ(f.list(u"combo1"_s), (QStringList{u"1AS"_s, u"2AS"_s}));
        // Index 1 is 2AS of the sister file. Its grid shows Arabic names where the pupil has them
        // and Latin ones where he has none.
        f.clickItem(u"List1"_s, 1);
        // The pupil without Arabic names shows his Latin ones.
        EXPECT_EQ(f.column(u"Grid2"_s, 1), (QStringList{u"منصور"_s, u"حمدي"_s, u"Chaabane"_s}));
        f.click(u"Image1"_s);
    });
}

namespace {

// A pupil of a sister file as his school typed him: the names the year must
// hold once he is imported (the Latin ones where he has no Arabic ones).
struct Truth {
    // a_Nom and a_Prenom hold the Latin names where the file has no Arabic ones, as the loop below
    // fills them.
    QString nom, prenom, a_Nom, a_Prenom;
};

}  // namespace

TEST_F(ImportWkorim, EveryKindOfSisterFileImportsEveryPupilByHisNamesInBothInterfaces)
{
    // Registers the register windows, so choisit_eleve can open the pupil picker Form24A at the
    // end of each round.
    enregistre_fenetres_registre();
    // 2AS gets an Arabic name as well, so both year classes have one in the Arabic rounds.
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = 'ثانية ثانوي' WHERE Num = ?"_s, {seconde}).ok());
    // Arabic names typed into the Latin fields, initials among them.
    QList<jet::SisterPupil> initiales;
    // Arabic surnames typed into the Latin fields, each with a one-letter Arabic first name.
    for (const char* nom : {"بن صالح", "الطرابلسي", "الغربي", "منصور"})
        initiales.append(jet::sisterPupil(qint32(initiales.size() + 1), 5, QString::fromUtf8(nom), u"م"_s));
    // Long Latin words and one Arabic first name of a letter.
    QList<jet::SisterPupil> lettre = jet::typedOnTwoMachines(0, 4);
    lettre[0].a_Prenom = u"É"_s;
    lettre[0].nom = u"Dupont"_s;
    // A page of EFFECTIF_suite copied over another.
    QByteArray copie = jet::build(jet::sisterTables(jet::sampleClasses(), jet::largeSchool(300)));
    const int taille = jet::pageSize(jet::Version::Jet4);
    const QList<int> pages = jet::dataPages(copie, jet::Version::Jet4, 1);
    ASSERT_GE(pages.size(), 3);
    // Page 0 of the table's data is copied over page 1, so the file holds some pupils twice and
    // loses those of page 1.
    copie.replace(pages[1] * taille, taille, copie.mid(pages[0] * taille, taille));

    // An empty pupils list marks the raw-bytes kind, and an empty pageCode means the window must
    // hide the label.
    const struct {
        const char* name;
        QList<jet::SisterPupil> pupils;  // empty: the bytes below
        jet::Options options;
        QByteArray bytes;
        const char* pageCode;  // its beginning
    } kinds[] = {
        {"initials in a 1256 file",
         initiales,
         {jet::Version::Jet3, 1256, false, 1256},
         {},
         "Textes lus en Windows-1256"},
        {"one Arabic letter in a 1252 file",
         lettre,
         {jet::Version::Jet3, 1252, false, 1252},
         {},
         "Textes lus en Windows-1252"},
        {"typed on two machines 90/10",
         jet::typedOnTwoMachines(18, 2),
         {jet::Version::Jet3, 1256, false, 1256},
         {},
         "Saisi sur deux postes : 18 élèves lus en Windows-1256 (arabe), 2 en"},
        {"typed on two machines 50/50",
         jet::typedOnTwoMachines(10, 10),
         {jet::Version::Jet3, 1256, false, 1256},
         {},
         "Saisi sur deux postes : 10 élèves lus en Windows-1256 (arabe), 10 en"},
        {"typed on two machines 10/90",
         jet::typedOnTwoMachines(2, 18),
         {jet::Version::Jet3, 1252, false, 1256},
         {},
         "Saisi sur deux postes : 2 élèves lus en Windows-1256 (arabe), 18 en"},
        {"pupils without Arabic names", jet::samplePupils(), {}, {}, ""},
        {"a page copied over another", {}, {}, copie, ""},
    };
    const QString dossier = path(u"maison/WKORIM"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString fichier = QDir(dossier).filePath(u"2022.MDB"_s);
    // Every kind is imported in both languages, each round starting from an empty 1AS.
    for (const auto& k : kinds) {
        for (const int langue : {-1, 1}) {
            SCOPED_TRACE(std::string(k.name) + (langue == 1 ? ", Arabic" : ", French"));
            // The raw kind is written byte for byte; the others are built from their pupils and
            // options.
            if (k.pupils.isEmpty()) {
                QFile f(fichier);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(k.bytes) == k.bytes.size());
            } else {
                jet::write(fichier, jet::sisterTables(jet::sampleClasses(), k.pupils), k.options);
            }
            // What the file holds: each pupil on the roll once, and his names as typed.
            const std::shared_ptr<const BaseSoeur> soeur = BaseSoeur::lit(fichier).value();
            // Filled from what BaseSoeur reads of the same file the window will read, so a damaged
            // file is judged by what survives in it.
            QMap<QString, Truth> attendus;  // by the sister's registration number
            // eleve(cle) answers null past the last pupil, which ends the loop; only pupils whose
            // sortie is "-" are counted as on the roll.
            for (qint32 cle = 0; soeur->eleve(cle); ++cle) {
                const EleveSoeur& e = *soeur->eleve(cle);
                if (e.sortie.toString() != u"-"_s)
                    continue;
                jet::SisterPupil truth;
                // The names as typed come from the pupil list the file was built from, matched by
                // Num; the raw kind was built from largeSchool(300).
                for (const jet::SisterPupil& p : k.pupils.isEmpty() ? jet::largeSchool(300) : k.pupils) {
                    if (p.Num == e.Num)
                        truth = p;
                }
                const QString nom = truth.nom.toString().trimmed(), prenom = truth.prenom.toString().trimmed();
                const QString a_nom = truth.a_Nom.toString().trimmed(),
                              a_prenom = truth.a_Prenom.toString().trimmed();
                // A pupil read twice from the copied page would repeat his insc and stop the round
                // here.
                ASSERT_FALSE(attendus.contains(e.insc.toString()));
                // Where the file has no Arabic names, the year is expected to hold the Latin ones
                // in the Arabic fields.
                attendus.insert(e.insc.toString(), {nom, prenom, a_nom.isEmpty() ? nom : a_nom,
                                                    a_prenom.isEmpty() ? prenom : a_prenom});
            }
            ASSERT_FALSE(attendus.isEmpty());

            // Every class of the file into 1AS of the year, through the window.
            etat().langue = langue;
            // Reset each round, so a leftover box answer cannot leak into the next round.
            MessageBoxes::reset();
            // 1AS is emptied and its count zeroed, so the comparison below sees only this round's
            // pupils.
            ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE classe = ?"_s, {premiere}).ok());
            ASSERT_TRUE(db().execute(u"DELETE FROM PRESENTS WHERE classe = ?"_s, {premiere}).ok());
            ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET Nombre = 0 WHERE Num = ?"_s, {premiere}).ok());
            // A damaged file raises a Yes/No box before the window opens, answered Yes here.
            const bool endommage = soeur->dommage().has_value();
            if (endommage)
                MessageBoxes::answer(mb::Yes);
            // The names the origin grid showed, gathered to check that no pupil was listed blank.
            QStringList grille;  // the names the origin grid showed
            run([](WindowProbe& c) { c.click(u"Image1_0"_s); },
                [&](WindowProbe& f) {
                    const QString pageCode = f.text(u"PageCode"_s);
                    // The label must begin with the kind's expected text, or be empty where none
                    // is given.
                    EXPECT_TRUE(*k.pageCode ? pageCode.startsWith(QString::fromUtf8(k.pageCode))
                                            : pageCode.isEmpty())
                        << pageCode.toStdString();
                    const QStringList classes = f.list(u"List1"_s);
                    ASSERT_EQ(qsizetype(soeur->classes().size()), classes.size());
                    for (int i = 0; i < classes.size(); ++i) {
                        // A class all of whose pupils have left raises "Classe vide" when chosen;
                        // it is answered and skipped.
                        if (soeur->eleves(soeur->classes()[size_t(i)].num).empty()) {
                            MessageBoxes::answer(mb::OK);  // its pupils all left: "Classe vide"
                            f.clickItem(u"List1"_s, i);
                            continue;
                        }
                        f.clickItem(u"List1"_s, i);
                        // Column 2 gives one entry per pupil listed, so its size is the count the
                        // question names.
                        const QStringList insc = f.column(u"Grid2"_s, 2);
                        const QStringList prenoms = f.column(u"Grid2"_s, 0), noms = f.column(u"Grid2"_s, 1);
                        for (int r = 0; r < insc.size(); ++r)
                            grille.append(noms[r] + u' ' + prenoms[r]);
                        // SSCommand1 chooses every pupil of the class, and combo index 0 is 1AS of
                        // the year.
                        f.click(u"SSCommand1"_s);
                        f.clickItem(u"combo1"_s, 0);
                        ModalScript::expectConfirmation(
                            u" \n   Transfert de  "_s + QString::number(insc.size()) +
                                u" élève(s) demandé\n\n    de la classe   : "_s + platform::asField(classes[i]) +
                                u"\n\n               vers la classe : "_s + platform::asField(u"1AS"_s),
                            1);
                        MessageBoxes::answer(mb::OK);
                        f.click(u"Avance_3"_s);
                    }
                    f.click(u"Image1"_s);
                });
            // A row with no names would read as a single space, since its two empty names are
            // joined by one.
            EXPECT_FALSE(grille.contains(u" "_s)) << "a pupil listed without a name";

            // The year holds each pupil once, his names as typed.
            QStringList voulus, lus, noms;
            // Both sides are sorted before comparing, so neither the import order nor the map's
            // order matters.
            for (const Truth& t : attendus)
                voulus.append(t.nom + u'|' + t.prenom + u'|' + t.a_Nom + u'|' + t.a_Prenom);
            platform::Recordset r =
                db().openQuery(u"SELECT nom, prenom, a_Nom, a_Prenom FROM EFFECTIF WHERE classe = ?"_s, {premiere})
                    .value();
            for (; !r.eof(); r.moveNext()) {
                lus.append(r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString() +
                           u'|' + r.value(3).toString());
                // The picker shows the Arabic names in Arabic and the Latin ones in French, so the
                // expected list follows the round's language.
                noms.append(langue == 1 ? r.value(2).toString() + r.value(3).toString()
                                        : r.value(0).toString() + r.value(1).toString());
            }
            voulus.sort();
            lus.sort();
            // The year holds exactly the pupils on the sister file's roll, each once, with the
            // names expected for him.
            EXPECT_EQ(lus, voulus);
            EXPECT_TRUE(verifie_totaux(db()).value().empty());

            // The pupil picker shows every pupil by his name.
            etat().classe_courante = premiere;
            // etat().classe_courante set to 1AS makes the picker list the pupils just imported.
            ModalScript::expect(u"Form24A"_s, [&](WindowProbe& p) {
                QStringList montres;
                const QStringList c0 = p.column(u"Grid1"_s, 0), c1 = p.column(u"Grid1"_s, 1);
                for (int i = 0; i < c0.size(); ++i)
                    montres.append(c0[i] + c1[i]);
                // Spaces are removed and both lists are sorted, so the comparison ignores spacing
                // and order.
                for (QStringList* l : {&montres, &noms}) {
                    for (QString& n : *l)
                        n.remove(u' ');
                    l->sort();
                }
                // The picker shows each imported pupil by name, and no entry is empty.
                EXPECT_EQ(montres, noms);
                EXPECT_FALSE(montres.contains(QString()));
                p.click(u"Image1_1"_s);
            });
            (void)choisit_eleve();
            // Called after the picker closes, at the end of each round, before the next kind or
            // language.
            testsupport::flushDeletes();
            ModalScript::verifyAndReset();
        }
    }
}
