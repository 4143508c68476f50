// The pupil selection panel as the user drives it: clicks on the class list
// and the grids, the move buttons, double clicks, over a source of rows; the
// names it shows from the open year; and what differs between its windows.

#include "frame/connexion_annee.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "shared/etat.h"
#include "support/window_probe.h"
#include "support/year_fixture.h"

#include <QLabel>
#include <QTest>

#include <map>

using testsupport::MessageBoxes;
using testsupport::WindowProbe;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Rows kept in memory, as the import's reader will give them.
class SourceFixe : public SourceEleves {
public:
    // Gives the stored classes as they are, even while panne is set, so the class list still loads
    // when the rows fail.
    platform::Result<std::vector<ClasseSource>> classes() override { return classes_; }
    platform::Result<std::vector<EleveSource>> eleves(qint32 classe) override
    {
        // Once panne is set, every class's rows fail with that error.
        if (panne)
            return *panne;
        // operator[] gives an empty roll for a key with no rows, so class 9 reads as an empty
        // class.
        return eleves_[classe];
    }

    std::vector<ClasseSource> classes_;
    std::map<qint32, std::vector<EleveSource>> eleves_;
    // Left unset by source_ecole; a test sets it after the panel has loaded to make the next class
    // load fail.
    std::optional<platform::Error> panne;
};

// Already in alphabetical order, so the roll order and the name order agree for class 7 until a
// test moves rows.
const QStringList noms{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s, u"DALI"_s, u"ESSAID"_s};

std::unique_ptr<SourceFixe> source_ecole()
{
    auto s = std::make_unique<SourceFixe>();
    // Class 7 gets five pupils, class 8 one and class 9 none, so the three cover a full, a one-row
    // and an empty class.
    s->classes_ = {{7, u" 1AP"_s}, {8, u" 2AP"_s}, {9, u" 3AP"_s}};
    for (int i = 0; i < 5; ++i)
        s->eleves_[7].push_back({qint32(i + 1), noms[i], u"Ali"_s, u"ع"_s, u"علي"_s, 101 + i});
    // Key 21, the only pupil of class 8.
    s->eleves_[8].push_back({21, u"SEUL"_s, u"Nour"_s, u"وحيد"_s, u"نور"_s, 300});
    return s;
}

// Fixture for these tests: each test opens a window through ouvre and deletes its host in
// TearDown. Tests that open several windows delete and null the host themselves between openings.
class Panneau : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // The texts are the French ones unless a test sets langue to 1, which gives the Arabic
        // texts and message.
        etat().langue = -1;
    }
    void TearDown() override
    {
        // A test that deleted the host itself has set hote to null, and deleting a null pointer
        // does nothing.
        delete hote;
        YearTest::TearDown();
    }

    // The panel in a window of its own, shown, its rule counted.
    WindowProbe ouvre(const ProfilPanneau& profil, std::unique_ptr<SourceEleves> s)
    {
        // A fresh host for each opening. The host is what TearDown deletes.
        hote = new QWidget;
        hote->setObjectName(u"hote"_s);
        // The panel takes ownership of the source and has the host as its parent.
        panneau = new PanneauSelection(profil, std::move(s), hote);
        hote->resize(panneau->size());
        // Counts each run of the panel's action rule, so tests can check when a step changed the
        // selection.
        panneau->definit_regle_action([this] { ++regles; });
        panneau->prepare_grilles();
        panneau->legendes_arabes();
        // A failed class-list load marks the test as failed but does not stop it, and the window
        // still opens.
        EXPECT_TRUE(panneau->charge_liste_classes());
        hote->show();
        // Every click and key in the tests goes through this probe on the host.
        return WindowProbe(hote);
    }
    WindowProbe ouvre_ecole()
    {
        auto s = source_ecole();
        // Kept so a test can set panne on the source after the panel has taken it.
        source = s.get();
        return ouvre(profil_transfert(), std::move(s));
    }

    // The surnames of a grid's rows, "|"-joined; a grid with no pupil shows one empty row.
    static QString grille(const WindowProbe& f, const QString& nom) { return f.column(nom, 1).join(u'|'); }

    QWidget* hote = nullptr;
    PanneauSelection* panneau = nullptr;
    SourceFixe* source = nullptr;
    // Zeroed by the tests before the steps they measure.
    int regles = 0;
};

// One step of a user: a click or double click on a grid row, or a button.
void fait(const WindowProbe& f, const QString& pas)
{
    // Step words for the four move buttons: all across, one across, one back, all back.
    static const std::map<QString, QString> boutons{{u"tout"_s, u"SSCommand1"_s},
                                                    {u"un"_s, u"Command3D7"_s},
                                                    {u"retour"_s, u"Command3D5"_s},
                                                    {u"retour_tout"_s, u"SSCommand2"_s}};
    if (const auto b = boutons.find(pas); b != boutons.end()) {
        f.click(b->second);
        return;
    }
    // Any other step is "<grid>:<row>". For example, "d3:1" double-clicks row 1 of Grid3 and
    // "c2:0" clicks row 0 of Grid2.
    const QStringList p = pas.split(u':');
    // A failed ASSERT here returns from fait only, so the test runs its remaining steps and
    // checks.
    ASSERT_EQ(p.size(), 2) << pas.toStdString();
    const QString grid = p[0].endsWith(u'2') ? u"Grid2"_s : u"Grid3"_s;
    if (p[0].startsWith(u'd'))
        f.doubleClickRow(grid, p[1].toInt());
    else
        f.clickRow(grid, p[1].toInt());
}

TEST_F(Panneau, MovesPupilsBetweenTheGridsAsTheUserChooses)
{
    // Worked case: "c2:1 un retour" moves BENALI across. "retour" with no row clicked then brings
    // him back to the end of the remaining rows, and each of the two moves runs the rule once.
    const struct {
        const char* quoi;
        const char* pas;
        QString restants, choisis;
        QList<qint32> cles;
        int regles;  // runs of the action rule after the load's
    } cas[] = {
        {"one row, then three moves", "c2:0 un un un", u"DALI|ESSAID"_s, u"AMRANI|BENALI|CHERIF"_s, {1, 2, 3}, 3},
        {"the last row moved twice", "c2:4 un un", u"AMRANI|BENALI|CHERIF|DALI"_s, u"ESSAID"_s, {5}, 1},
        {"one moved, then back without a click",
         "c2:1 un retour",
         u"AMRANI|CHERIF|DALI|ESSAID|BENALI"_s,
         u""_s,
         {},
         2},
        {"all back restores the roll's order",
         "c2:1 un retour c2:0 un retour_tout",
         u"AMRANI|BENALI|CHERIF|DALI|ESSAID"_s,
         u""_s,
         {},
         4},
        {"all back with nothing chosen", "retour_tout", u"AMRANI|BENALI|CHERIF|DALI|ESSAID"_s, u""_s, {}, 0},
        {"all, after two chosen",
         "c2:3 un un tout",
         u""_s,
         u"DALI|ESSAID|AMRANI|BENALI|CHERIF"_s,
         {4, 5, 1, 2, 3},
         3},
        {"a chosen row clicked, then back",
         "tout c3:1 retour",
         u"BENALI"_s,
         u"AMRANI|CHERIF|DALI|ESSAID"_s,
         {1, 3, 4, 5},
         2},
        {"double clicks on either grid", "d2:2 d2:0 d3:1", u"BENALI|DALI|ESSAID|AMRANI"_s, u"CHERIF"_s, {3}, 3},
        {"double clicks on the empty rows",
         "d3:0 tout d2:0",
         u""_s,
         u"AMRANI|BENALI|CHERIF|DALI|ESSAID"_s,
         {1, 2, 3, 4, 5},
         1},
        {"a move with no row clicked", "un retour", u"AMRANI|BENALI|CHERIF|DALI|ESSAID"_s, u""_s, {}, 0},
    };
    // One window serves every case. Each case starts by clicking class 7 again, which clears what
    // the case before it chose.
    WindowProbe f = ouvre_ecole();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // A click on the class reloads it, the choice dropped.
        f.clickItem(u"List1"_s, 0);
        // Only the reload has run the rule so far, once, because the class has pupils.
        ASSERT_EQ(regles, 1);  // the load found pupils
        regles = 0;
        EXPECT_EQ(panneau->ligne_choisie(), -1);
        for (const QString& pas : QString::fromLatin1(c.pas).split(u' '))
            fait(f, pas);
        EXPECT_EQ(grille(f, u"Grid2"_s), c.restants);
        EXPECT_EQ(grille(f, u"Grid3"_s), c.choisis);
        // As vectors: Qt's comparison of two empty lists trips the sanitizer.
        const QList<qint32> choisies = panneau->cles_choisies();
        EXPECT_EQ(std::vector<qint32>(choisies.begin(), choisies.end()),
                  std::vector<qint32>(c.cles.begin(), c.cles.end()));
        EXPECT_EQ(panneau->nombre_choisis(), c.cles.size());
        // Class 7 holds five pupils, so the chosen and remaining counts always add up to five.
        EXPECT_EQ(panneau->nombre_restants(), 5 - c.cles.size());
        EXPECT_EQ(panneau->classe_origine(), 7);
        // A move that finds no row does not run the rule. In "c2:4 un un", the second "un" has no
        // row left after ESSAID, so the count is 1.
        EXPECT_EQ(regles, c.regles);
        regles = 0;
    }
    // A row carries its three cells along.
    f.clickItem(u"List1"_s, 0);
    f.clickRow(u"Grid2"_s, 1);
    f.click(u"Command3D7"_s);
    // The cells are first name, surname and the number with a leading space.
    EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u"Ali"_s, u"BENALI"_s, u" 102"_s}));
    // None of the cases shows a message box.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Panneau, AClassOfOnePupilKeepsOneRowInEachGrid)
{
    // Class 8 is the one-pupil class.
    WindowProbe f = ouvre_ecole();
    f.clickItem(u"List1"_s, 1);
    f.clickRow(u"Grid2"_s, 0);
    f.click(u"Command3D7"_s);
    EXPECT_EQ(f.rows(u"Grid2"_s), 1);
    // An emptied grid keeps one row of empty cells rather than none.
    EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{QString(), QString(), QString()}));
    // The empty row is not counted as a remaining pupil.
    EXPECT_EQ(panneau->nombre_restants(), 0);
    f.click(u"Command3D5"_s);
    EXPECT_EQ(f.rows(u"Grid2"_s), 1);
    EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{u"Nour"_s, u"SEUL"_s, u" 300"_s}));
    EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{QString(), QString(), QString()}));
    // The row he came back to is the one the next move takes.
    f.click(u"Command3D7"_s);
    // The move takes key 21, the pupil who came back, without a new click.
    EXPECT_EQ(panneau->cles_choisies(), QList<qint32>{21});
}

TEST_F(Panneau, AnEmptyClassAfterAPartialChoiceLeavesNothingToMove)
{
    // Run in both languages, since the empty-class message is the part that changes with langue.
    for (int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        etat().langue = langue;
        WindowProbe f = ouvre_ecole();
        f.clickItem(u"List1"_s, 0);
        f.clickRow(u"Grid2"_s, 0);
        f.click(u"Command3D7"_s);
        f.click(u"Command3D7"_s);
        regles = 0;
        // The answer queued for the message box the empty class brings up.
        MessageBoxes::answer(mb::OK);
        // Class 9 has no rows in the source.
        f.clickItem(u"List1"_s, 2);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, langue == 1 ? u" قـسـم  فـارغ "_s : u"Classe vide"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"**  Velmora  **"_s);
        // Empty, and the window's rule left as it was.
        EXPECT_EQ(regles, 0);
        // Every button and a double click on each grid's empty row leave both grids empty.
        for (const char* bouton : {"SSCommand1", "Command3D7", "Command3D5", "SSCommand2"}) {
            f.click(QString::fromLatin1(bouton));
            f.doubleClickRow(u"Grid2"_s, 0);
            f.doubleClickRow(u"Grid3"_s, 0);
            EXPECT_EQ(grille(f, u"Grid2"_s), QString());
            EXPECT_EQ(grille(f, u"Grid3"_s), QString());
            EXPECT_EQ(panneau->nombre_choisis() + panneau->nombre_restants(), 0);
        }
        // The empty class still becomes the origin class.
        EXPECT_EQ(panneau->classe_origine(), 9);
        EXPECT_EQ(regles, 0);
        EXPECT_EQ(MessageBoxes::shown().size(), 1);
        // Cleared so that the next language's run counts its own box again from zero.
        MessageBoxes::reset();
        delete hote;
        // Nulled so TearDown does not delete this host a second time.
        hote = nullptr;
    }
}

TEST_F(Panneau, TheKeysChooseAClassAndARowAsClicksDo)
{
    WindowProbe f = ouvre_ecole();
    // Nothing selected when the window opens.
    EXPECT_EQ(panneau->index_origine(), -1);
    EXPECT_EQ(grille(f, u"Grid2"_s), QString());
    f.clickItem(u"List1"_s, 1);
    // Up from class 1 loads class 0, as a click would.
    f.key(u"List1"_s, Qt::Key_Up);
    EXPECT_EQ(panneau->classe_origine(), 7);
    EXPECT_EQ(panneau->nom_origine(), u" 1AP"_s);
    f.clickRow(u"Grid2"_s, 0);
    // Two Down keys go from row 0 to row 2, so the move that follows takes CHERIF, key 3.
    f.key(u"Grid2"_s, Qt::Key_Down);
    f.key(u"Grid2"_s, Qt::Key_Down);
    f.click(u"Command3D7"_s);
    EXPECT_EQ(panneau->cles_choisies(), QList<qint32>{3});
    // The row lit is the one the next move takes.
    EXPECT_EQ(f.highlightedRow(u"Grid2"_s), 2);
    // A selection by the program loads as a click does.
    panneau->choisit_origine(0);
    // The reload by the program empties the chosen list, as a click on the class does.
    EXPECT_TRUE(panneau->cles_choisies().isEmpty());
    EXPECT_EQ(panneau->nombre_restants(), 5);
}

TEST_F(Panneau, AFailingSourceStopsTheLoadAndSaysWhy)
{
    WindowProbe f = ouvre_ecole();
    f.clickItem(u"List1"_s, 0);
    regles = 0;
    // The error's number and text go into the message as "Erreur N°  3044" followed by a line
    // break and the text.
    source->panne = platform::Error{3044, u"Chemin d'accès non valide"_s};
    MessageBoxes::answer(mb::OK);
    f.clickItem(u"List1"_s, 0);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Erreur N°  3044\nChemin d'accès non valide"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    // The failed load leaves the grid showing no pupil.
    EXPECT_EQ(grille(f, u"Grid2"_s), QString());
    EXPECT_EQ(panneau->nombre_restants(), 0);
    // The rule does not run when the load fails.
    EXPECT_EQ(regles, 0);
}

TEST_F(Panneau, ShowsTheYearsPupilsWhateverTheirNamesHold)
{
    const qint32 c = addClass(u"1AP"_s);
    // The Arabic class name is the one listed when langue is 1.
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"أولى"_s, c}).ok());
    // This class gets no pupils, so it is listed only when the source does not require pupils.
    addClass(u"VIDE"_s, 1, 2);
    // A surname holding both kinds of quote shows unchanged in the grid.
    const qint32 quote = addPupil(c, u"O'Brien \"Bob\""_s, u"Zoé"_s);
    // A surname with spaces on both sides.
    const qint32 court = addPupil(c, u" B "_s, u"Ali"_s);
    const qint32 nul = addPupil(c, u"NUL"_s, u"Omar"_s);
    // PARTI is not among the three rows in either case.
    addPupil(c, u"PARTI"_s, u"Sami"_s, u"2024/01/10"_s);
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ? WHERE Num = ?"_s, {u"باء"_s, u" علي "_s, court})
            .ok());
    // The NULL fields show as empty cells.
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET prenom = NULL, a_Nom = NULL, insc = NULL WHERE Num = ?"_s, {nul}).ok());
    // The roll's order is the matricule's, not the names'.
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET matricule = 50 WHERE Num = ?"_s, {quote}).ok());
    // The year's rows are written, then the year is opened again through the application's
    // connection, from which SourceAnnee reads.
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());

    const struct {
        int langue;
        bool seulement_avec_eleves;
        QStringList classes;
        QList<QStringList> lignes;
    } cas[] = {
        {-1,
         false,
         {u" 1AP"_s, u" VIDE"_s},
         {{u"علي"_s, u"باء"_s, u" 2"_s},
          {QString(), u"NUL"_s, QString()},
          {u"Zoé"_s, u"O'Brien \"Bob\""_s, u" 1"_s}}},
        {1,
         true,
         {u"أولى"_s},
         {{u"علي"_s, u"باء"_s, u" 2"_s},
          {u"Omar"_s, QString(), QString()},
          {u"Zoé"_s, u"O'Brien \"Bob\""_s, u" 1"_s}}},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.langue);
        etat().langue = k.langue;
        // The flag decides whether classes with no pupils are listed.
        WindowProbe f = ouvre(profil_transfert(), std::make_unique<SourceAnnee>(k.seulement_avec_eleves));
        EXPECT_EQ(f.list(u"List1"_s), k.classes);
        f.clickItem(u"List1"_s, 0);
        ASSERT_EQ(f.rows(u"Grid2"_s), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f.row(u"Grid2"_s, r), k.lignes[r]) << r;
        // The keys come in the roll's order: court, nul, then quote, which has matricule 50.
        EXPECT_EQ(panneau->cles_restantes(), (QList<qint32>{court, nul, quote}));
        delete hote;
        hote = nullptr;
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Panneau, EachWindowHasItsHeadingsAndButtonsLaidOutRightToLeft)
{
    const struct {
        const ProfilPanneau& profil;
        const char* titre;
        const char* origine;
        QString titre_ar, origine_ar, nom_ar;
        // Whether the window has the "all" button, SSCommand1.
        bool quatre;
    } cas[] = {
        {profil_transfert(), "Label3_0", "Label3_2", u"إخـتـيار  الـتـلامـيـذ"_s, u"القسم الاصلي"_s, u"اللـقـب"_s,
         true},
        {profil_radiation(), "Label5_0", "Label4_2", u"Selection des élèves"_s, u"Classe"_s, u"Nom"_s, false},
        {profil_import(), "Label3_0", "Label3_2", u"Elèves à transférer"_s, u"Origine"_s, u"Nom"_s, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.titre);
        etat().langue = 1;
        // The Arabic interface lays windows out right to left; the panel is laid out so already.
        WindowProbe f = ouvre(c.profil, source_ecole());
        // Set after the panel is built, so the checks below see the panel's own right-to-left
        // layout.
        hote->setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(f.text(QString::fromLatin1(c.titre)), c.titre_ar);
        EXPECT_EQ(f.text(QString::fromLatin1(c.origine)), c.origine_ar);
        EXPECT_EQ(f.text(u"Label2_15"_s), c.nom_ar);
        EXPECT_EQ(f.text(u"Label2_18"_s), c.nom_ar);
        EXPECT_EQ(f.has(u"SSCommand1"_s), c.quatre);
        // All three windows have six column headings.
        EXPECT_EQ(panneau->entetes_colonnes().size(), 6);

        const auto x = [&](const char* nom) { return f.find(QString::fromLatin1(nom))->geometry().center().x(); };
        // From right to left: the class list, the remaining grid, the buttons, then the chosen
        // grid.
        EXPECT_GT(x("List1"), x("Grid2"));
        EXPECT_GT(x("Grid2"), x("Command3D7"));
        EXPECT_GT(x("Command3D7"), x("Grid3"));
        // Each column heading over its column.
        EXPECT_GT(x("Label2_19"), x("Label2_18"));
        EXPECT_GT(x("Label2_18"), x("Label2_17"));
        const auto y = [&](const char* nom) { return f.find(QString::fromLatin1(nom))->geometry().y(); };
        // Only windows with the "all" button have SSCommand1 to place at the top.
        if (c.quatre) {
            EXPECT_LT(y("SSCommand1"), y("Command3D7"));
        }
        EXPECT_LT(y("Command3D7"), y("Command3D5"));
        EXPECT_LT(y("Command3D5"), y("SSCommand2"));
        // The pupils' names read from the right.
        f.clickItem(u"List1"_s, 0);
        // In Arabic the cells are the Arabic first name, the Arabic surname and the number.
        EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{u"علي"_s, u"ع"_s, u" 101"_s}));
        delete hote;
        hote = nullptr;
    }
}

}  // namespace
