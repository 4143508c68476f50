// The quick search: pupils of any year found by the beginning of their names
// or their birth date, their dossier opened on that year, and the year open
// before put back when the window goes.

#include "data/annees.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "frame/connexion_annee.h"
#include "frame/windows/WKORIM.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

struct Criteres {
    QString nom, prenom, naiss;
};

// The year chosen in the list, the boxes typed as a user types them, then the
// search picture.
void search(WindowProbe& f, int annee, const Criteres& c)
{
    // Row 0 of the year list is the earliest year, as the list check in
    // NoCriterionIsSaidAndTheYearStays shows: 2023/2024, then 2024/2025. Row 0 is the fixture's
    // own year and row 1 is the year openNewest adds.
    auto* list = f.find<QListWidget>(u"List3_0"_s);
    list->setCurrentRow(annee);
    f.fill(u"Text3_0"_s, c.nom);
    f.fill(u"Text3_1"_s, c.prenom);
    f.fill(u"Text3_2"_s, c.naiss);
    // The search picture is clicked last, after the year row and all three boxes are set. The year
    // switch, the grid and any message the tests check all come after this click.
    f.click(u"Image1_3"_s);
}

// Each test adds its pupils to the fixture's year first and only then calls openNewest. The window
// therefore always opens with an earlier year to search and a newer one to put back when it
// closes.
class QuickSearch : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The year fixture's setup runs before addClass writes the class. The register's windows
        // are registered before showWindow or ModalScript looks up Form4 or maj by name.
        YearTest::SetUp();
        enregistre_fenetres_registre();
        classe = addClass(u"1AP"_s);
    }

    // The fixture's year made an earlier year: a newer one is open, as the
    // program has it after a closing.
    void openNewest()
    {
        // A second year file is written and its path kept in f2024. expectNewestBack compares the
        // shared state's file against this path.
        f2024 = addYear(2024, 1);
        // The fixture's connection is closed first, so that ouvre_base_annee opens from the state
        // set just below.
        closeDb();
        EtatPartage& e = etat();
        e.annee_courante = 2024;
        e.annee_ouverte = 1;
        e.fichier_annee = f2024;
        ASSERT_TRUE(ouvre_base_annee());
        // The 7 is set after the open, so it is exactly what the state holds when the window
        // shows. expectNewestBack requires the same 7 afterwards.
        e.nombre_classes = 7;  // whatever the program held, it is what comes back
    }

    // Form4 is shown modally and the driver runs inside it. The drivers below end by leaving the
    // window, so the checks after show see only what the window put back.
    void show(ModalScript::ProbeDriver driver) { testsupport::showWindow(u"Form4"_s, std::move(driver)); }

    // This checks every value openNewest set: the year, the open index 1, the class count
    // sentinel, the file path, and an open connection on the 2024 file. An exit that leaves the
    // earlier year open, or that loses the count, fails here.
    void expectNewestBack()
    {
        const EtatPartage& e = etat();
        EXPECT_EQ(e.annee_courante, 2024);
        EXPECT_EQ(e.annee_ouverte, 1);
        EXPECT_EQ(e.nombre_classes, 7);
        EXPECT_EQ(e.fichier_annee, f2024);
        EXPECT_TRUE(e.base_annee.isOpen());
        EXPECT_EQ(QFileInfo(e.base_annee.path()).fileName(), u"F2024_25.mdb"_s);
    }

    // This is the class id from addClass in SetUp. Every pupil is added to it unless a test
    // creates another class.
    qint32 classe = 0;
    // This is the newest year's file path. It stays empty until openNewest runs.
    QString f2024;
};

TEST_F(QuickSearch, CriteriaFindTheirPupilsAsTyped)
{
    // Only this pupil's id is kept, because it later receives the birth date that the date-only
    // case looks for.
    const qint32 benali = addPupil(classe, u"BENALI"_s, u"Karim"_s);
    addPupil(classe, u"BENSALEM"_s, u"Amine"_s);
    addPupil(classe, u"ÉTIENNE"_s, u"Paul"_s);
    // O'NEIL against OXNEIL, 100% against 1000, and D_AMOUR against DXAMOUR each pair a special
    // character with a plain one in its place. If the quote broke the query, or if % or _ acted as
    // LIKE wildcards, the second pupil of a pair would also match or the search would fail.
    addPupil(classe, u"O'NEIL"_s);
    addPupil(classe, u"OXNEIL"_s);
    addPupil(classe, u"100%"_s);
    addPupil(classe, u"1000"_s);
    addPupil(classe, u"D_AMOUR"_s);
    addPupil(classe, u"DXAMOUR"_s);
    // The case typed "a\" must match this name letter for letter, with the backslash taken as a
    // plain character and the case of the letter ignored.
    addPupil(classe, u"A\\B"_s);
    addPupil(classe, QString::fromUtf8("بن علي"));
    setPupil(benali, u"naiss"_s, u"12/03/2015"_s);
    // A second pupil gets the same birth date, so the date-only case must return two rows, in name
    // order.
    setPupil(addPupil(classe, u"ZAKI"_s), u"naiss"_s, u"12/03/2015"_s);
    // All the pupils above were added before openNewest, so they exist only in the earlier year,
    // which is row 0 of the list.
    openNewest();

    // Each case holds the three boxes as typed and the grid's name column expected, in order.
    // Every shown name carries one leading space.
    const struct {
        Criteres criteres;
        QStringList noms;
    } cas[] = {
        {{u"ben"_s, {}, {}}, {u" BENALI"_s, u" BENSALEM"_s}},
        {{u"ben"_s, u"ka"_s, {}}, {u" BENALI"_s}},
        {{{}, u"amine"_s, {}}, {u" BENSALEM"_s}},
        {{u"é"_s, {}, {}}, {u" ÉTIENNE"_s}},
        {{u"O'NEIL"_s, {}, {}}, {u" O'NEIL"_s}},
        {{u"100%"_s, {}, {}}, {u" 100%"_s}},
        {{u"D_AMOUR"_s, {}, {}}, {u" D_AMOUR"_s}},
        {{u"a\\"_s, {}, {}}, {u" A\\B"_s}},
        {{QString::fromUtf8("بن"), {}, {}}, {QString::fromUtf8(" بن علي")}},
        // The birth date alone; "-" (no date) is never among them.
        {{{}, {}, u"12032015"_s}, {u" BENALI"_s, u" ZAKI"_s}},
        {{u"  zak "_s, {}, u"12032015"_s}, {u" ZAKI"_s}},
    };
    show([&](WindowProbe& f) {
        for (const auto& k : cas) {
            // Every case selects row 0, which switches the program onto the earlier year. Autre
            // Choix keeps that year selected for the next case.
            search(f, 0, k.criteres);
            // The case's name criterion goes into the failure output to say which case failed.
            EXPECT_EQ(f.column(u"Grid1_1"_s, 1), k.noms) << k.criteres.nom.toStdString();
            // A search that finds rows hides the criteria panel SSPanel1 and enables the results
            // frame. The Autre Choix click below reverses both and sends the focus back to the
            // name box.
            EXPECT_FALSE(f.shown(u"SSPanel1"_s));
            EXPECT_TRUE(f.enabled(u"SSFrame1_1"_s));
            f.click(u"Image3_0"_s);  // "Autre Choix": the boxes emptied, the year kept
            EXPECT_TRUE(f.shown(u"SSPanel1"_s));
            EXPECT_FALSE(f.enabled(u"SSFrame1_1"_s));
            EXPECT_EQ(f.text(u"Text3_0"_s), QString());
            EXPECT_EQ(f.focused(), u"Text3_0"_s);
            EXPECT_EQ(f.currentItem(u"List3_0"_s), u"2023 /  2024"_s);
        }
        // The last case typed the name as two spaces, zak and a space. texte3 keeps only zak, in
        // the case it was typed.
        EXPECT_EQ(etat().texte3, u"zak"_s);  // the criteria are the trimmed texts

        // No match: said, and the criteria stay on screen.
        MessageBoxes::answer(mb::OK);
        // Nobody in the earlier year starts with bex. The OK queued on the line above answers the
        // message that says so.
        search(f, 0, {u"bex"_s, {}, {}});
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Aucun élève ne répond à ces critères"_s);
        // This message carries icon 0, while the empty-criteria refusal in the next test carries
        // mb::Exclamation.
        EXPECT_EQ(MessageBoxes::shown().at(0).icon, 0);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        EXPECT_EQ(f.text(u"Text3_0"_s), u"bex"_s);
        // The grid has zero rows, so the previous case's rows are not left on screen.
        EXPECT_EQ(f.rows(u"Grid1_1"_s), 0);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(QuickSearch, NoCriterionIsSaidAndTheYearStays)
{
    addPupil(classe, u"BENALI"_s);
    openNewest();
    show([&](WindowProbe& f) {
        // The window title keeps its surrounding spaces exactly.
        EXPECT_EQ(f.text(u"Form4"_s), u"  Recherche rapide    "_s);
        // Both known years are listed, earliest first. The newest one is selected when the window
        // opens, and the results frame starts disabled.
        EXPECT_EQ(f.list(u"List3_0"_s), (QStringList{u"2023 /  2024"_s, u"2024 /  2025"_s}));
        EXPECT_EQ(f.currentItem(u"List3_0"_s), u"2024 /  2025"_s);
        EXPECT_FALSE(f.enabled(u"SSFrame1_1"_s));
        MessageBoxes::answer(mb::OK);
        // Boxes that hold only spaces count as empty, since the criteria are trimmed before the
        // check.
        search(f, 0, {u"   "_s, u" "_s, {}});
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Aucun critère de recherche"_s);
        EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown().at(0).title, u"ATTENTION"_s);
        // The refusal comes before any switch. The newest year stays current, and Label2_32, which
        // names the searched year, stays empty.
        EXPECT_EQ(etat().annee_courante, 2024);
        EXPECT_EQ(f.text(u"Label2_32"_s), QString());
        f.click(u"Image1_2"_s);
    });
    expectNewestBack();
}

TEST_F(QuickSearch, AnEarlierYearIsSearchedReadOnlyAndTheNewestComesBack)
{
    const qint32 p = addPupil(classe, u"BENALI"_s);
    openNewest();
    // This is the earlier year's file name. Its bytes are read before the dossier opens and again
    // after the window closes.
    const QString f2023 = QFileInfo(yearFile()).fileName();
    QByteArray avant;
    show([&](WindowProbe& f) {
        search(f, 0, {u"ben"_s, {}, {}});
        // Label2_32 shows the searched year without the spaces that the year list uses.
        EXPECT_EQ(f.text(u"Label2_32"_s), u"2023/2024"_s);
        const EtatPartage& e = etat();
        EXPECT_EQ(e.annee_courante, 2023);
        // The switch opens the earlier year with index 0 and the fixture's file, where openNewest
        // had set index 1 for the newest year.
        EXPECT_EQ(e.annee_ouverte, 0);
        EXPECT_EQ(e.fichier_annee, yearFile());
        // With one match, the first row is current without any click. The pupil and his class are
        // already in the state.
        EXPECT_EQ(e.eleve_courant, p);
        EXPECT_EQ(e.classe_courante, classe);
        // The bytes are read after the switch and before the dossier, so the last comparison
        // covers only what the dossier or the restore could have written.
        avant = readFile(f2023);
        // The pupil on the roll: his dossier alone, read-only.
        ModalScript::expect(u"maj"_s, [&](WindowProbe& d) {
            // Only Image3_5 and Image3_6 show among the seven bar pictures. A disabled SSPanel1
            // keeps the boxes from being edited.
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(d.shown(u"Image3_%1"_s.arg(i)), i >= 5) << i;
            EXPECT_FALSE(d.enabled(u"SSPanel1"_s));
            d.click(u"Image3_6"_s);
        });
        // Image3_2 opens the current row's dossier, and ModalScript runs the maj driver above once
        // it shows.
        f.click(u"Image3_2"_s);
        // Closing the dossier leaves the current pupil as it was.
        EXPECT_EQ(etat().eleve_courant, p);
        // Image3_1 leaves the window after a search, and the newest year comes back before the
        // checks below.
        f.click(u"Image3_1"_s);
    });
    // Neither window showed a message box, whether a date refusal or a save error.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    expectNewestBack();
    // The earlier year's file is byte for byte as it was before the dossier opened.
    EXPECT_EQ(readFile(f2023), avant);
}

TEST_F(QuickSearch, TheNewestYearSearchedStaysWritable)
{
    openNewest();
    show([&](WindowProbe& f) {
        // The newest year has no pupil: said, yet the year was switched to it.
        MessageBoxes::answer(mb::OK);
        // Row 1 is the newest year, which has no pupil. The switch happens before the empty result
        // is reported, so the open index is already 1.
        search(f, 1, {u"x"_s, {}, {}});
        EXPECT_EQ(etat().annee_ouverte, 1);
        EXPECT_EQ(f.text(u"Label2_32"_s), u"2024/2025"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(QuickSearch, EveryWayOutPutsBackTheYearOpenBefore)
{
    addPupil(classe, u"BENALI"_s);
    openNewest();
    // Four exits are tested: Image1_2 from the criteria and the desktop close, both before any
    // search, then Image3_1 and the desktop close after one.
    const struct {
        bool cherche;
        const char* sortie;  // nullptr: the desktop's close
    } cas[] = {{false, "Image1_2"}, {false, nullptr}, {true, "Image3_1"}, {true, nullptr}};
    // expectNewestBack runs after each window closes, so each exit is checked on its own.
    for (const auto& k : cas) {
        show([&](WindowProbe& f) {
            if (k.cherche) {
                search(f, 0, {u"b"_s, {}, {}});
                // The search has switched the program to 2023. The check after the window closes
                // therefore proves that the exit switched it back.
                EXPECT_EQ(etat().annee_courante, 2023);
            }
            if (k.sortie)
                f.click(QString::fromLatin1(k.sortie));
            else
                f.window()->close();
        });
        expectNewestBack();
    }
}

TEST_F(QuickSearch, AMissingYearFileStopsTheSearch)
{
    addPupil(classe, u"BENALI"_s);
    // A 2022 year is added and its file deleted. The year still comes first in the list, but it
    // has no file to open.
    addYear(2022);
    ASSERT_TRUE(QFile::remove(path(u"F2022_23.mdb"_s)));
    openNewest();
    show([&](WindowProbe& f) {
        // With 2022 now first, row 1 is the fixture's 2023 year, where the pupil is found.
        search(f, 1, {u"ben"_s, {}, {}});
        ASSERT_EQ(f.rows(u"Grid1_1"_s), 1);
        f.click(u"Image3_0"_s);
        MessageBoxes::answer(mb::OK);
        // Row 0 is now the 2022 year, whose file is gone.
        search(f, 0, {u"ben"_s, {}, {}});
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Base de données '2022/2023' inexistante"_s);
        EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown().at(0).title, u"ATTENTION"_s);
        // The failed switch leaves everything from the 2023 search in place: its one grid row, the
        // year label, the current year and its file.
        EXPECT_EQ(f.rows(u"Grid1_1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0).at(1), u" BENALI"_s);
        EXPECT_EQ(f.text(u"Label2_32"_s), u"2023/2024"_s);
        EXPECT_EQ(etat().annee_courante, 2023);
        EXPECT_EQ(etat().fichier_annee, yearFile());
        // The criteria panel is shown again, so the user can pick another year.
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        f.click(u"Image1_2"_s);
    });
    expectNewestBack();
}

// The year searched is the year chosen: a file under its name that says
// another year is never searched as it; the user reads which year the file
// holds, and the year open before stays.
TEST_F(QuickSearch, AFileThatSaysAnotherYearIsNotSearchedAsTheYearChosen)
{
    addPupil(classe, u"BENALI"_s);
    const QString f2022 = addYear(2022);
    {
        // The 2022 file is opened directly. Its INI rows are replaced by a 2021 mark, so the file
        // stored under 2022's name says it holds another year.
        platform::Database d = etat().espace.openDatabase(f2022).value();
        ASSERT_TRUE(d.execute(u"DELETE FROM INI"_s).ok());
        ASSERT_TRUE(marque_annee(d, 2021, 1).ok());
        ASSERT_TRUE(d.close().ok());
    }
    // The bytes are taken before openNewest, so the last check proves the refused search never
    // wrote the file.
    const QByteArray avant = readFile(u"F2022_23.mdb"_s);
    openNewest();
    show([&](WindowProbe& f) {
        MessageBoxes::answer(mb::OK);
        search(f, 0, {u"ben"_s, {}, {}});
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        // Only this part of the message is checked, which names the file and the year it holds.
        EXPECT_TRUE(
            MessageBoxes::shown().at(0).text.contains(u"F2022_23.mdb contient l'année scolaire 2021/2022"_s))
            << MessageBoxes::shown().at(0).text.toStdString();
        // The state is still on the newest year, since the mismatched file was refused before any
        // switch.
        EXPECT_EQ(etat().fichier_annee, f2024);
        EXPECT_EQ(etat().annee_courante, 2024);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        f.click(u"Image1_2"_s);
    });
    expectNewestBack();
    EXPECT_EQ(readFile(u"F2022_23.mdb"_s), avant);
}

TEST_F(QuickSearch, TheGridShowsEachPupilAsTheRowsSay)
{
    // This pupil gets two payments, the second added with true, plus a birth date and a place, so
    // that every grid column has a value.
    const qint32 paye = addPupil(classe, u"BAHI"_s, u"Nour"_s);
    addPayment(paye, platform::Money::fromCents(150000));
    addPayment(paye, platform::Money::fromCents(25000), true);
    setPupil(paye, u"naiss"_s, u"01/02/2016"_s);
    setPupil(paye, u"lieu"_s, u"Oran"_s);
    // A pupil goes into a new class 6AP, and that class's DIVISIONS row is then deleted, leaving a
    // pupil whose class is gone.
    const qint32 autre = addClass(u"6AP"_s, 1, 2);
    const qint32 orphelin = addPupil(autre, u"BEDDI"_s);
    ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {autre}).ok());
    // Class 0 and null place and birth date make a pupil with nothing to show in those columns.
    const qint32 sans = addPupil(classe, u"BELLO"_s);
    setPupil(sans, u"classe"_s, 0);
    setPupil(sans, u"lieu"_s, QVariant());
    setPupil(sans, u"naiss"_s, QVariant());
    // This pupil is added with a leaving date written year first.
    const qint32 parti = addPupil(classe, u"BERKANI"_s, u"Ali"_s, u"2024/05/10"_s);
    openNewest();
    show([&](WindowProbe& f) {
        search(f, 0, {u"b"_s, {}, {}});
        // The four pupils starting with B come in name order, BAHI, BEDDI, BELLO, BERKANI, and the
        // row indexes below rely on that order.
        ASSERT_EQ(f.rows(u"Grid1_1"_s), 4);
        // For the first pupil, 150000 cents show as 1 500 and 25000 cents as 250, with no decimals
        // when there are no hundredths. The last column is empty for a pupil who has not left.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0), (QStringList{u" 1"_s, u" BAHI"_s, u" Nour"_s, u"01/02/2016"_s,
                                                       u" Oran"_s, u"1AP"_s, u"1 500 "_s, u" 250 "_s, QString()}));
        // The pupil whose class was deleted shows nothing from the class column onward: no class,
        // no amounts and no leaving date.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 1).mid(5), (QStringList{QString(), QString(), QString(), QString()}));
        // The pupil with nulls shows empty cells for birth date, place and class, not "-" or 0.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 2).mid(3, 3), (QStringList{QString(), QString(), QString()}));
        // The leaving date stored as 2024/05/10 shows as 10/05/2024 in column 8.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 3).at(8), u"10/05/2024"_s);
        // The first row is chosen and its pupil made current without a click.
        EXPECT_EQ(f.currentRow(u"Grid1_1"_s), 0);
        EXPECT_EQ(etat().eleve_courant, paye);

        f.clickRow(u"Grid1_1"_s, 3);
        EXPECT_EQ(etat().eleve_courant, parti);
        // A pupil who left gets -1 as the current class, not his stored class.
        EXPECT_EQ(etat().classe_courante, -1);
        f.clickRow(u"Grid1_1"_s, 1);
        EXPECT_EQ(etat().eleve_courant, orphelin);
        // The pupil whose class row is gone keeps his stored class id.
        EXPECT_EQ(etat().classe_courante, autre);

        // A second search with fewer rows keeps nothing of the first.
        f.click(u"Image3_0"_s);
        search(f, 0, {u"bel"_s, {}, {}});
        // The grid shrinks to the one new row; nothing of the four earlier rows stays.
        ASSERT_EQ(f.rows(u"Grid1_1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0).at(1), u" BELLO"_s);
        EXPECT_EQ(etat().eleve_courant, sans);
        f.clickRow(u"Grid1_1"_s, 0);
        EXPECT_EQ(etat().eleve_courant, sans);
        f.click(u"Image3_1"_s);
    });
}

TEST_F(QuickSearch, ALongNameAndAmountsWithHundredthsShowWhole)
{
    const qint32 long_ = addPupil(classe, u"BOUABDALLAHBENMOUSSA"_s, u"Abdelmadjid Nacer"_s);
    addPayment(long_, platform::Money::fromCents(9999950));
    addPayment(long_, platform::Money::fromCents(25010), true);
    setPupil(long_, u"naiss"_s, u"01/02/2016"_s);
    setPupil(long_, u"lieu"_s, u"Sidi Bel Abbès Ville"_s);
    openNewest();
    show([&](WindowProbe& f) {
        search(f, 0, {u"bouab"_s, {}, {}});
        ASSERT_EQ(f.rows(u"Grid1_1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0).mid(1, 2),
                  (QStringList{u" BOUABDALLAHBENMOUSSA"_s, u" Abdelmadjid Nacer"_s}));
        // 9999950 cents show as 99 999.50 and 25010 cents as 250.10. Once there are hundredths,
        // both decimals show.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0).mid(6, 2), (QStringList{u"99 999.50 "_s, u" 250.10 "_s}));
        // Each of the nine cells must fit whole in its column, the 20-letter name and long place
        // included. A failing cell prints its text.
        for (int c = 0; c < 9; ++c)
            EXPECT_TRUE(f.cellShowsWhole(u"Grid1_1"_s, 0, c)) << f.row(u"Grid1_1"_s, 0).at(c).toStdString();
        f.click(u"Image3_1"_s);
    });
}

TEST_F(QuickSearch, ANamePastedWithItsAccentsApartFindsThePupil)
{
    addPupil(classe, u"ÉTIENNE"_s, u"Zoé"_s);
    addPupil(classe, u"ETIENNE"_s, u"Paul"_s);
    openNewest();
    show([&](WindowProbe& f) {
        auto* list = f.find<QListWidget>(u"List3_0"_s);
        list->setCurrentRow(0);
        // As some systems paste it: each letter, then its accent.
        f.paste(u"Text3_0"_s, u"E\u0301tien"_s);
        f.paste(u"Text3_1"_s, u"Zoe\u0301"_s);
        // The pasted E followed by a combining accent becomes the single composed É in the box.
        EXPECT_EQ(f.text(u"Text3_0"_s), u"Étien"_s);
        f.click(u"Image1_3"_s);
        ASSERT_EQ(f.rows(u"Grid1_1"_s), 1);
        // Only the accented pupil matches, so É is not folded to E. The first name pasted with a
        // separate accent also matches the stored Zoé.
        EXPECT_EQ(f.row(u"Grid1_1"_s, 0).mid(1, 2), (QStringList{u" ÉTIENNE"_s, u" Zoé"_s}));
        f.click(u"Image3_1"_s);
    });
}

TEST_F(QuickSearch, APupilWhoLeftOpensTheReadOnlyDossierAndTheRowStaysChosen)
{
    const qint32 parti = addPupil(classe, u"BERKANI"_s, u"Ali"_s, u"2024/05/10"_s);
    const qint32 reste = addPupil(classe, u"BOUZID"_s);
    openNewest();
    QList<std::pair<qint32, qint32>> ouverts;
    // Maj_Bis is replaced by a recorder that logs the pupil and class current each time it opens.
    platform::registerWindow(u"Maj_Bis"_s, [&] {
        ouverts.append({etat().eleve_courant, etat().classe_courante});
        etat().eleve_courant = 0;  // as a dossier that moved on would leave it
        etat().classe_courante = 0;
    });
    show([&](WindowProbe& f) {
        // Before a search the results answer nothing.
        f.click(u"Image3_2"_s);
        EXPECT_TRUE(ouverts.isEmpty());

        search(f, 0, {u"b"_s, {}, {}});
        // The double click opens Maj_Bis, the single click only selects the row, and Label3_2
        // opens it a second time, which makes two records.
        f.doubleClickRow(u"Grid1_1"_s, 0);
        f.clickRow(u"Grid1_1"_s, 0);
        f.click(u"Label3_2"_s);
        // Both openings saw the pupil who left, with class -1.
        EXPECT_EQ(ouverts, (QList<std::pair<qint32, qint32>>{{parti, -1}, {parti, -1}}));
        // After Maj_Bis returns, the window sets the chosen pupil and class back, undoing the
        // recorder's zeroing.
        EXPECT_EQ(etat().eleve_courant, parti);
        EXPECT_EQ(etat().classe_courante, -1);
        EXPECT_EQ(f.currentRow(u"Grid1_1"_s), 0);

        ModalScript::expect(u"maj"_s, [&](WindowProbe& d) {
            EXPECT_EQ(etat().eleve_courant, reste);
            d.click(u"Image3_6"_s);
        });
        // A pupil still on the roll opens maj, not Maj_Bis, and gets his own class.
        f.doubleClickRow(u"Grid1_1"_s, 1);
        EXPECT_EQ(etat().eleve_courant, reste);
        EXPECT_EQ(etat().classe_courante, classe);
        f.click(u"Label3_1"_s);
    });
}

TEST_F(QuickSearch, BoxesMoveWithTheKeysAndTheDateIsChecked)
{
    addPupil(classe, u"BENALI"_s);
    setPupil(addPupil(classe, u"ZAKI"_s), u"naiss"_s, u"12/03/2015"_s);
    openNewest();
    show([&](WindowProbe& f) {
        f.focus(u"Text3_0"_s);
        // Enter and Down move to the next box, and Up moves to the previous one.
        f.key(u"Text3_0"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text3_1"_s);
        f.key(u"Text3_1"_s, Qt::Key_Down);
        EXPECT_EQ(f.focused(), u"Text3_2"_s);
        f.key(u"Text3_2"_s, Qt::Key_Up);
        EXPECT_EQ(f.focused(), u"Text3_1"_s);
        f.key(u"Text3_1"_s, Qt::Key_Up);
        EXPECT_EQ(f.focused(), u"Text3_0"_s);

        // Enter in an empty date box searches nothing.
        f.focus(u"Text3_2"_s);
        f.key(u"Text3_2"_s, Qt::Key_Return);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());

        // A date that does not exist is emptied and keeps the focus.
        f.type(u"Text3_2"_s, u"31022015"_s);
        // The date box inserts the slashes as the digits are typed.
        EXPECT_EQ(f.text(u"Text3_2"_s), u"31/02/2015"_s);
        f.focus(u"Text3_0"_s);
        // Leaving the box with an impossible date empties it and takes the focus back, so the user
        // cannot move on past it.
        EXPECT_EQ(f.text(u"Text3_2"_s), QString());
        EXPECT_EQ(f.focused(), u"Text3_2"_s);

        // A full date's Enter searches (in the year that holds the pupils).
        f.find<QListWidget>(u"List3_0"_s)->setCurrentRow(0);
        f.type(u"Text3_2"_s, u"12032015"_s);
        // Enter in a full date box runs the search by date alone.
        f.key(u"Text3_2"_s, Qt::Key_Return);
        EXPECT_EQ(f.column(u"Grid1_1"_s, 1), QStringList{u" ZAKI"_s});
        f.click(u"Image3_0"_s);

        // Widths: 20, 20 and the date's 10.
        f.type(u"Text3_0"_s, QString(25, u'N'));
        // Typing stops at 20 characters in the name box.
        EXPECT_EQ(f.text(u"Text3_0"_s).size(), 20);
        f.paste(u"Text3_1"_s, QString(25, u'P'));  // refused whole: it would not fit
        EXPECT_EQ(f.text(u"Text3_1"_s), QString());
        f.paste(u"Text3_1"_s, QString(20, u'P'));
        // A paste that fits exactly, 20 letters, is taken.
        EXPECT_EQ(f.text(u"Text3_1"_s).size(), 20);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(QuickSearch, ArabicCaptionsAndHover)
{
    // langue 1 switches the captions to Arabic. It is set before the window is built.
    etat().langue = 1;
    addPupil(classe, u"BENALI"_s);
    openNewest();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Label2_26"_s), QString::fromUtf8("شـروط الـبـحـث"));
        EXPECT_EQ(f.text(u"Label2_13"_s), QString::fromUtf8("اللـقـب"));
        EXPECT_EQ(f.text(u"Label2_20"_s), QString::fromUtf8("اللـقـب"));
        EXPECT_EQ(f.text(u"Label2_6"_s), QString::fromUtf8("فـصـل"));
        // Some captions stay in Latin letters, and the window title stays French whatever the
        // language.
        EXPECT_EQ(f.text(u"Label2_5"_s), u"N°"_s);
        EXPECT_EQ(f.text(u"Label3_0"_s), QString::fromUtf8("تاريـخ آخر"));
        EXPECT_EQ(f.text(u"Label3_2"_s), u"ZOOM"_s);
        EXPECT_EQ(f.text(u"Form4"_s), u"  Recherche rapide    "_s);

        // Hovering a picture draws its border, and moving onto the panel removes it.
        f.hover(u"Image1_3"_s);
        EXPECT_TRUE(f.bordered(u"Image1_3"_s));
        f.hover(u"SSPanel1"_s);
        EXPECT_FALSE(f.bordered(u"Image1_3"_s));

        search(f, 0, {u"ben"_s, {}, {}});
        // Hovering a caption also borders the picture beside it and fills the caption's
        // background.
        f.hover(u"Label3_1"_s);
        EXPECT_TRUE(f.bordered(u"Image3_1"_s));
        EXPECT_TRUE(f.filled(u"Label3_1"_s));
        f.hover(u"SSFrame1_1"_s);
        EXPECT_FALSE(f.bordered(u"Image3_1"_s));
        EXPECT_FALSE(f.filled(u"Label3_1"_s));
        f.click(u"Image3_1"_s);
    });
}

}  // namespace

// As a user tries it: from the main window's menu, a pupil of an earlier year
// found by part of his name, his dossier opened, and the newest year back with
// the main window as it was.
TEST_F(QuickSearch, FromTheMainWindowAnEarlierPupilIsFoundAndTheNewestYearComesBack)
{
    const qint32 p = addPupil(classe, u"BENALI"_s, u"Karim"_s);
    openNewest();
    // A new pupil in a new class 2AP is written into the newest year inside one transaction. The
    // newest year then has a pupil when the main window shows it.
    Eleve nouveau;
    nouveau.classe = 1;
    nouveau.nom = u"NOUVEAU"_s;
    nouveau.insc = 1;
    nouveau.entree = u"15/09/2024"_s;
    {
        platform::Result<platform::Transaction> t = etat().base_annee.begin();
        ASSERT_TRUE(t.ok());
        const platform::Result<qint32> c =
            ajoute_classe(etat().base_annee, {u"2AP"_s, u"2AP"_s, u"2AP"_s, 1, 0, 1});
        ASSERT_TRUE(c.ok());
        nouveau.classe = c.value();
        ASSERT_TRUE(ajoute_eleve(etat().base_annee, nouveau).ok());
        ASSERT_TRUE(t.value().commit().ok());
    }
    ferme_base_ou_quitte();  // opened again as the program would find it
    ASSERT_TRUE(ouvre_base_annee());
    // The sentinel is set again after reopening, because expectNewestBack checks it at the end.
    etat().nombre_classes = 7;
    WKORIM w;
    w.show();
    // Label12_0 is read right after the window is refreshed from the state.
    w.actualise_fenetre();
    WindowProbe main(&w);
    const QString annee = main.text(u"Label12_0"_s);
    // The Form4 driver is queued before the menu is triggered, because the menu shows the window
    // modally.
    ModalScript::expect(u"Form4"_s, [&](WindowProbe& f) {
        search(f, 0, {u"bena"_s, {}, {}});
        ModalScript::expect(u"maj"_s, [&](WindowProbe& d) {
            EXPECT_EQ(etat().eleve_courant, p);
            d.click(u"Image3_6"_s);
        });
        f.doubleClickRow(u"Grid1_1"_s, 0);
        f.click(u"Image3_1"_s);
    });
    // Triggering the menu runs the queued Form4 driver, and inside it the maj driver.
    main.trigger(u"mnu_r_rap"_s);
    // Deferred deletes are flushed before the checks, so the closed windows' teardown has already
    // run.
    testsupport::flushDeletes();
    ModalScript::verifyAndReset();
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    expectNewestBack();
    // The main window's year label is the same after the round trip through the earlier year.
    EXPECT_EQ(main.text(u"Label12_0"_s), annee);
    EXPECT_EQ(annee, u" 2024/ 2025"_s);
}
