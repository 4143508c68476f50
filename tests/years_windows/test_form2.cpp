// The classes window, opened from the main window's command as a user opens it.

#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/windows/Form2.h"
#include "years/windows/Mecano.h"

#include <QColor>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Drives the classes window Form2 as the main window's "mnu_classes" command opens it, over a year
// database built by YearTest, and checks its three cycle tabs, grids, counts, edit panel,
// deletions, moves, read-only mode, Arabic captions and hover lighting. Each test adds classes and
// pupils with classe and eleves, opens the year with openYear, then calls show, which queues a
// driver, runs the command, runs deferred deletions and checks that the driver was used. Most
// drivers leave through the Quitter picture Image3_3. stored, scalar and iniClasses read back what
// was written; titre is the window title put in shared state and expected on several message
// boxes.
const QString titre = QStringLiteral("Velmora - 2023/2024");

QString grille(int c)
{
    // Cycles 1 to 3 have grids Grid1_1 to Grid1_3.
    return u"Grid1_%1"_s.arg(c);
}

// Total, boys and girls of a cycle.
QStringList comptes(const WindowProbe& f, int c)
{
    // Row c gives the Label1 indexes of cycle c's total, boys and girls; row 0 is unused. For
    // example comptes(f, 1) reads Label1_35, Label1_36 and Label1_37.
    static const int indexes[4][3] = {{}, {35, 36, 37}, {24, 25, 26}, {14, 18, 19}};
    QStringList textes;
    for (int i : indexes[c])
        textes.append(f.text(u"Label1_%1"_s.arg(i)));
    return textes;
}

bool panneauOuvert(const WindowProbe& f)
{
    // The edit panel counts as open while SSPanel1 is shown.
    return f.shown(u"SSPanel1"_s);
}

qint32 courante(const WindowProbe& f)
{
    // Reads the Num of the class the window takes as current; the tests expect 0 when a cycle has
    // no class.
    return static_cast<Form2*>(f.window())->classe_en_cours();
}

class Form2Window : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
        // Set before each show, so the window and its message boxes can take this title.
        etat().titre_fenetre = titre;
    }

    // Opens the window from the main window's command; the driver acts on it.
    void show(ModalScript::ProbeDriver driver)
    {
        ModalScript::expect(QStringLiteral("Form2"), std::move(driver));
        // Reset per show, so refreshed counts only the refresh calls made by this opening.
        refreshed = 0;
        // The lambda is the refresh handed to the command; execute_commande returning false fails
        // the test here.
        ASSERT_TRUE(execute_commande(QStringLiteral("mnu_classes"), [this] { ++refreshed; }));
        testsupport::flushDeletes();
        // Checks that the queued driver ran and clears the script for the next show.
        ModalScript::verifyAndReset();
    }

    qint32 classe(const QString& denom, int cycle, int ordre, const QString& section = {})
    {
        // addClass returns the new class's Num; the long name is set only when a section is given.
        const qint32 n = addClass(denom, cycle, ordre);
        if (!section.isEmpty()) {
            EXPECT_TRUE(
                db().execute(QStringLiteral("UPDATE DIVISIONS SET long_denom = ? WHERE Num = ?"), {section, n})
                    .ok());
        }
        return n;
    }
    void eleves(qint32 c, int garcons, int filles)
    {
        // The first garcons pupils keep addPupil's sex and the rest get sexe 2; eleves(a, 5, 7)
        // adds P0 to P11, of which P5 to P11 become girls.
        for (int i = 0; i < garcons + filles; ++i) {
            const qint32 p = addPupil(c, QStringLiteral("P%1").arg(i));
            if (i >= garcons) {
                ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET sexe = 2 WHERE Num = ?"), {p}).ok());
            }
        }
    }
    int iniClasses()
    {
        // Each read opens the control database again through the workspace and closes it, so it
        // sees what the window last stored.
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        const int n = c.scalar(QStringLiteral("SELECT Nb_Classes FROM INI WHERE annee = 2023")).value().toInt();
        EXPECT_TRUE(c.close().ok());
        return n;
    }
    void setIni(int n)
    {
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        // No WHERE clause: every INI row takes the count.
        ASSERT_TRUE(c.execute(QStringLiteral("UPDATE INI SET Nb_Classes = ?"), {n}).ok());
        ASSERT_TRUE(c.close().ok());
    }
    // denom and ordre of a cycle's classes, in key order.
    QString stored(int cycle)
    {
        // Lists ordre in Num order, not display order, so "A:1 B:0 C:2" means B is stored first;
        // with no class the concat is NULL and reads as an empty string.
        return scalar(QStringLiteral("SELECT group_concat(denom || ':' || ordre, ' ') FROM "
                                     "(SELECT denom, ordre FROM DIVISIONS WHERE Cycle = ? ORDER BY Num)"),
                      {cycle})
            .toString();
    }

    int refreshed = 0;
};

}  // namespace

TEST_F(Form2Window, ShowsEachCycleWithItsBoysGirlsAndTotals)
{
    const qint32 a = classe(QStringLiteral("5 AP 1"), 1, 1, QStringLiteral("5 Année Primaire"));
    const qint32 presco = classe(QStringLiteral("Presco1"), 1, 2);
    eleves(a, 5, 7);
    // The departed pupil is not counted: the row and the cycle totals stay at 5 boys, 7 girls, 12.
    addPupil(a, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));  // a boy who left
    // Removing the long name makes the window fall back to the Arabic short name.
    ASSERT_TRUE(db().execute(QString::fromUtf8("UPDATE DIVISIONS SET a_denom = 'تحضيري1', long_denom = NULL "
                                               "WHERE Num = ?"),
                             {presco})
                    .ok());
    eleves(classe(QStringLiteral("4 AM 1"), 2, 1), 0, 12);
    eleves(classe(QStringLiteral("4 AM 2"), 2, 2), 0, 8);
    classe(QStringLiteral("3 AS 1"), 3, 1);
    classe(QStringLiteral("Sp_ 1"), 3, 2);
    openYear();

    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Form2"_s), u" "_s);
        EXPECT_EQ(f.find<QTabWidget>(u"SSTab1"_s)->currentIndex(), 0);
        // The columns are number, name with a leading space, section with a trailing space, cycle,
        // boys, girls and total.
        EXPECT_EQ(
            f.row(grille(1), 0),
            (QStringList{QStringLiteral("1"), QStringLiteral(" 5 AP 1"), QStringLiteral("5 Année Primaire "),
                         QStringLiteral(" 1"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("12")}));
        // No long name: the Arabic short name stands in; no pupil: empty counts.
        EXPECT_EQ(f.row(grille(1), 1),
                  (QStringList{QStringLiteral("2"), QStringLiteral(" Presco1"), QString::fromUtf8("تحضيري1 "),
                               QStringLiteral(" 1"), QString(), QString(), QString()}));
        EXPECT_EQ(comptes(f, 1), (QStringList{QStringLiteral(" 12"), QStringLiteral(" 5"), QStringLiteral(" 7")}));
        // A zero count of boys or girls shows empty, while a cycle total of zero shows " 0".
        EXPECT_EQ(comptes(f, 2), (QStringList{QStringLiteral(" 20"), QString(), QStringLiteral(" 20")}));
        EXPECT_EQ(comptes(f, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        EXPECT_EQ(f.column(grille(3), 1), (QStringList{QStringLiteral(" 3 AS 1"), QStringLiteral(" Sp_ 1")}));
        // The first class of the first cycle is current and highlighted.
        EXPECT_EQ(courante(f), a);
        EXPECT_EQ(f.highlightedRow(grille(1)), 0);
        EXPECT_EQ(f.focused(), grille(1));
        // In the open year all six command pictures are shown.
        for (const char* b : {"Image3_0", "Image3_1", "Image3_2", "Image3_3", "Image1_1", "Image1_2"})
            EXPECT_TRUE(f.shown(QString::fromLatin1(b))) << b;
        EXPECT_FALSE(panneauOuvert(f));
        EXPECT_EQ(f.text(u"Label2_1"_s), QStringLiteral("Nouveau"));
        // Leaving through Quitter calls the refresh once.
        f.click(u"Image3_3"_s);
    });
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ACycleWithoutClassesOffersNothingToActOn)
{
    classe(QStringLiteral("5 AP 1"), 1, 1);
    openYear();
    show([&](WindowProbe& f) {
        // A cycle without classes shows one row of seven empty cells, and its counts are empty.
        f.clickTab(u"SSTab1"_s, 1);
        EXPECT_EQ(f.rows(grille(2)), 1);
        EXPECT_EQ(f.row(grille(2), 0), QStringList(7, QString()));
        EXPECT_EQ(comptes(f, 2), QStringList(3, QString()));
        f.clickRow(grille(2), 0);
        // Clicking the blank row highlights nothing and leaves no current class.
        EXPECT_EQ(f.highlightedRow(grille(2)), -1);
        EXPECT_EQ(courante(f), 0);
        // Corriger and Supprimer do nothing without a class; each arrow beeps once.
        f.click(u"Image3_0"_s);
        f.click(u"Image3_2"_s);
        EXPECT_FALSE(panneauOuvert(f));
        platform::resetBeepCount();
        f.click(u"Image1_1"_s);
        f.click(u"Image1_2"_s);
        EXPECT_EQ(platform::beepCount(), 2);
        f.click(u"Image3_3"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ARowMadeCurrentStaysCurrentAcrossTabs)
{
    classe(QStringLiteral("5 AP 1"), 1, 1);
    QList<qint32> moyen;
    for (int i = 1; i <= 5; ++i)
        moyen.append(classe(QStringLiteral("4 AM %1").arg(i), 2, i));
    openYear();
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        EXPECT_EQ(courante(f), moyen[0]);
        // The window remembers each tab's current row: tab 0 brings its own class, and coming back
        // restores row 3.
        f.clickRow(grille(2), 3);
        EXPECT_EQ(courante(f), moyen[3]);
        f.clickTab(u"SSTab1"_s, 0);
        EXPECT_NE(courante(f), moyen[3]);
        f.clickTab(u"SSTab1"_s, 1);
        EXPECT_EQ(courante(f), moyen[3]);
        EXPECT_EQ(f.highlightedRow(grille(2)), 3);
        f.click(u"Image3_3"_s);
    });
}

TEST_F(Form2Window, ANewClassIsStoredThenShownAtTheEndOfItsCycle)
{
    for (int i = 1; i <= 4; ++i)
        classe(QStringLiteral("5 AP %1").arg(i), 1, i);
    // Sets the INI count to the four classes, so adding one should bring it to 5.
    setIni(4);
    openYear();
    show([&](WindowProbe& f) {
        f.click(u"Image3_1"_s);
        // While the panel is open the six pictures are hidden and the grid and tab bar disabled,
        // so nothing else can be done.
        EXPECT_TRUE(panneauOuvert(f));
        EXPECT_EQ(f.text(u"Label1_15"_s), QStringLiteral("Nouvelle classe"));
        for (const char* b : {"Image3_0", "Image3_1", "Image3_2", "Image3_3", "Image1_1", "Image1_2"})
            EXPECT_FALSE(f.shown(QString::fromLatin1(b))) << b;
        EXPECT_FALSE(f.enabled(grille(1)));
        EXPECT_FALSE(f.find<QTabWidget>(u"SSTab1"_s)->tabBar()->isEnabled());
        EXPECT_EQ(f.focused(), u"Text1"_s);

        // Longer than its field: cut at the box.
        f.type(u"Text1"_s, QStringLiteral("l'AP 5 bis"));
        // The name box holds nine characters, so "l'AP 5 bis" loses its last letter.
        EXPECT_EQ(f.text(u"Text1"_s), QStringLiteral("l'AP 5 bi"));
        f.key(u"Text1"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text4"_s);
        // Spaces around the section are dropped when stored.
        f.type(u"Text4"_s, QString::fromUtf8("  القسم الخامس  "));
        // Not shown before it is stored.
        EXPECT_EQ(f.rows(grille(1)), 4);
        f.click(u"Image1_0"_s);

        EXPECT_FALSE(panneauOuvert(f));
        EXPECT_TRUE(f.shown(QString::fromLatin1("Image3_1")));
        EXPECT_TRUE(f.enabled(grille(1)));
        ASSERT_EQ(f.rows(grille(1)), 5);
        // The new row is numbered " 5" with a leading space, has no cycle or counts, and a total
        // of 0.
        EXPECT_EQ(f.row(grille(1), 4), (QStringList{QStringLiteral(" 5"), QStringLiteral(" l'AP 5 bi"),
                                                    QString::fromUtf8("القسم الخامس "), QString(), QString(),
                                                    QString(), QStringLiteral("0")}));
        EXPECT_EQ(f.highlightedRow(grille(1)), 4);
        // The new class, which has the highest Num, becomes current.
        EXPECT_EQ(courante(f), scalar(QStringLiteral("SELECT max(Num) FROM DIVISIONS")).toInt());
        f.click(u"Image3_3"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // The short Arabic name copies the name, ordre is the next place (5) and Nombre starts at 0.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT denom || '|' || a_denom || '|' || long_denom || '|' || Cycle || '|' || "
                              "ordre || '|' || Nombre FROM DIVISIONS ORDER BY Num DESC"))
            .toString(),
        QString::fromUtf8("l'AP 5 bi|l'AP 5 bi|القسم الخامس|1|5|0"));
    // The INI row and the shared count both follow the addition.
    EXPECT_EQ(iniClasses(), 5);
    EXPECT_EQ(etat().nombre_classes, 5);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Form2Window, AnIncompleteOrUntouchedPanelWritesNothing)
{
    openYear();
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 2);
        // Nothing typed: nothing written and the panel closes.
        f.click(u"Image3_1"_s);
        // A save with nothing typed writes nothing and closes the panel.
        f.click(u"Image1_0"_s);
        EXPECT_FALSE(panneauOuvert(f));

        // A name only, or a section of blanks: refused, and what was typed stays.
        f.click(u"Image3_1"_s);
        f.type(u"Text1"_s, QStringLiteral("3 AS 1"));
        f.type(u"Text4"_s, QStringLiteral("   "));
        // The blank section makes the entry incomplete; one OK is queued for that box.
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        // After the refusal the panel stays open with the name still typed.
        EXPECT_TRUE(panneauOuvert(f));
        EXPECT_EQ(f.text(u"Text1"_s), QStringLiteral("3 AS 1"));

        // The cancel picture closes without writing.
        f.click(u"Image1_3"_s);
        EXPECT_FALSE(panneauOuvert(f));
        EXPECT_TRUE(f.shown(QString::fromLatin1("Image3_3")));

        // The first class of an empty cycle fills its one row.
        f.click(u"Image3_1"_s);
        EXPECT_TRUE(f.text(u"Text1"_s).isEmpty());
        f.type(u"Text1"_s, QStringLiteral("  3 AS 1 "));
        f.type(u"Text4"_s, QStringLiteral(" Troisième secondaire "));
        f.click(u"Image1_0"_s);
        // The first class of an empty cycle takes the blank row instead of adding a second one.
        EXPECT_EQ(f.rows(grille(3)), 1);
        EXPECT_EQ(f.row(grille(3), 0), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 3 AS 1"),
                                                    QStringLiteral("Troisième secondaire "), QString(), QString(),
                                                    QString(), QStringLiteral("0")}));
        f.clickRow(grille(3), 0);
        EXPECT_EQ(f.highlightedRow(grille(3)), 0);
        f.click(u"Image3_3"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Saisie incomplète"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));
    // Spaces around the name were trimmed, and it is stored as the cycle's first place.
    EXPECT_EQ(stored(3), QStringLiteral("3 AS 1:1"));
    EXPECT_EQ(iniClasses(), 1);
}

TEST_F(Form2Window, ACorrectionChangesTheNamesButNotThePlaceOrCounts)
{
    classe(QStringLiteral("4 AM 1"), 2, 1);
    const qint32 b = classe(QStringLiteral("4 AM 2"), 2, 2, QStringLiteral("Quatrième"));
    eleves(b, 2, 1);
    setIni(2);
    openYear();
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        // A double-click on a row opens the panel as "Correction" with that class's names.
        f.doubleClickRow(grille(2), 1);
        ASSERT_TRUE(panneauOuvert(f));
        EXPECT_EQ(f.text(u"Label1_15"_s), QStringLiteral("Correction"));
        EXPECT_EQ(f.text(u"Text1"_s), QStringLiteral("4 AM 2"));
        EXPECT_EQ(f.text(u"Text4"_s), QStringLiteral("Quatrième"));
        f.fill(u"Text4"_s, QStringLiteral("Quatrième B"));
        f.click(u"Image1_0"_s);
        EXPECT_FALSE(panneauOuvert(f));
        // Only the section changes; number, cycle and counts are kept.
        EXPECT_EQ(
            f.row(grille(2), 1),
            (QStringList{QStringLiteral("2"), QStringLiteral(" 4 AM 2"), QStringLiteral("Quatrième B "),
                         QStringLiteral(" 2"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));

        // Opened by "Corriger" and saved untouched: nothing is written.
        f.click(u"Image3_0"_s);
        EXPECT_EQ(f.text(u"Text4"_s), QStringLiteral("Quatrième B"));
        f.click(u"Image1_0"_s);
        EXPECT_FALSE(panneauOuvert(f));
        f.click(u"Image3_3"_s);
    });
    // Cycle and ordre are unchanged after the correction.
    EXPECT_EQ(scalar(QStringLiteral("SELECT denom || '|' || long_denom || '|' || Cycle || '|' || ordre || '|' || "
                                    "Nombre FROM DIVISIONS WHERE Num = ?"),
                     {b})
                  .toString(),
              QStringLiteral("4 AM 2|Quatrième B|2|2|3"));
    EXPECT_EQ(iniClasses(), 2);
}

TEST_F(Form2Window, AClassWithPupilsOnTheRollIsNotDeleted)
{
    const qint32 a = classe(QStringLiteral("5 AP 1"), 1, 1);
    addPupil(a, QStringLiteral("BENALI"));
    setIni(1);
    openYear();
    show([&](WindowProbe& f) {
        MessageBoxes::answer(mb::OK);
        // The class holds a pupil still on the roll, so the deletion is refused with a Critical
        // box and the row stays.
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.rows(grille(1)), 1);
        f.click(u"Image3_3"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Impossible de supprimer une classe non vide "));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, titre);
    EXPECT_EQ(stored(1), QStringLiteral("5 AP 1:1"));
    EXPECT_EQ(iniClasses(), 1);
}

TEST_F(Form2Window, AnEmptiedClassIsDeletedAfterConfirmationWithTheCountFollowing)
{
    const qint32 a = classe(QStringLiteral("4 AM 1"), 2, 1);
    const qint32 b = classe(QStringLiteral("4 AM 2"), 2, 2);
    const qint32 c = classe(QStringLiteral("4 AM 3"), 2, 3);
    eleves(a, 1, 1);
    // The only pupil in b has left, so b counts as empty and may be deleted.
    const qint32 gone = addPupil(b, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));
    setIni(3);
    openYear();
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        f.clickRow(grille(2), 1);
        // No and Cancel each keep the class; three confirmations are shown in all.
        for (const int answer : {mb::No, mb::Cancel}) {
            MessageBoxes::answer(answer);
            f.click(u"Image3_2"_s);
        }
        EXPECT_EQ(f.rows(grille(2)), 3);
        // Yes confirms, and the OK answers the "Classe  supprimée" box that follows.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.column(grille(2), 1), (QStringList{QStringLiteral(" 4 AM 1"), QStringLiteral(" 4 AM 3")}));
        // Row numbers follow the display, while the stored ordre keeps 1 and 3.
        EXPECT_EQ(f.column(grille(2), 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // The cycle's last class becomes current.
        EXPECT_EQ(courante(f), c);
        EXPECT_EQ(f.highlightedRow(grille(2)), 1);
        f.click(u"Image3_3"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MessageBoxes::shown()[i].text, QStringLiteral("Confirmer suppression de cette classe"));
        EXPECT_EQ(MessageBoxes::shown()[i].icon, mb::Question);
        EXPECT_EQ(MessageBoxes::shown()[i].buttons, mb::YesNoCancel);
        EXPECT_EQ(MessageBoxes::shown()[i].title, titre);
    }
    EXPECT_EQ(MessageBoxes::shown()[3].text, QStringLiteral("Classe  supprimée"));
    EXPECT_EQ(MessageBoxes::shown()[3].icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown()[3].title, QStringLiteral("Velmora"));
    EXPECT_EQ(stored(2), QStringLiteral("4 AM 1:1 4 AM 3:3"));
    // The departed pupil still points at the deleted class's Num.
    EXPECT_EQ(scalar(QStringLiteral("SELECT classe FROM EFFECTIF WHERE Num = ?"), {gone}).toInt(), b);
    EXPECT_EQ(iniClasses(), 2);
    EXPECT_EQ(etat().nombre_classes, 2);
}

TEST_F(Form2Window, DeletingACyclesLastClassLeavesOneEmptyRowAndTheCounts)
{
    classe(QStringLiteral("Sp_ 1"), 3, 1);
    setIni(1);
    openYear();
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 2);
        // The only class has no pupil, so the total reads " 0" with empty boys and girls.
        EXPECT_EQ(comptes(f, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.rows(grille(3)), 1);
        // Deleting the last class leaves one blank row, no highlight and no current class.
        EXPECT_EQ(f.row(grille(3), 0), QStringList(7, QString()));
        EXPECT_EQ(f.highlightedRow(grille(3)), -1);
        EXPECT_EQ(courante(f), 0);
        EXPECT_EQ(comptes(f, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        f.click(u"Image3_3"_s);
    });
    EXPECT_EQ(stored(3), QString());
    // The INI count drops to zero with the deletion.
    EXPECT_EQ(iniClasses(), 0);
}

TEST_F(Form2Window, MovesAreShownAtOnceAndStoredOnQuitter)
{
    const qint32 p1 = classe(QStringLiteral("5 AP 1"), 1, 1);
    classe(QStringLiteral("Presco1"), 1, 2);
    const qint32 a = classe(QStringLiteral("A"), 2, 1);
    classe(QStringLiteral("B"), 2, 2);
    classe(QStringLiteral("C"), 2, 3);
    const qint32 s = classe(QStringLiteral("S1"), 3, 4);
    classe(QStringLiteral("S2"), 3, 5);
    openYear();
    show([&](WindowProbe& f) {
        platform::resetBeepCount();
        // The first class cannot go up, so Image1_2 only beeps and the current class stays.
        f.click(u"Image1_2"_s);  // the first class cannot go up
        EXPECT_EQ(courante(f), p1);
        f.clickTab(u"SSTab1"_s, 1);
        // Image1_1 moves the current class down: A, B, C becomes B, A, C, and A stays current on
        // row 1.
        f.click(u"Image1_1"_s);
        // Moved rows show their names without the leading space, while the untouched C keeps it.
        EXPECT_EQ(f.column(grille(2), 1),
                  (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral(" C")}));
        EXPECT_EQ(f.column(grille(2), 0),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        EXPECT_EQ(courante(f), a);
        EXPECT_EQ(f.highlightedRow(grille(2)), 1);
        f.click(u"Image1_1"_s);
        // The second Image1_1 moves A to the end; the third beeps because A is already last.
        f.click(u"Image1_1"_s);  // already last
        EXPECT_EQ(platform::beepCount(), 2);
        f.click(u"Image1_2"_s);
        f.click(u"Image1_2"_s);
        // Up, up, then down brings cycle 2 back to B, A, C.
        f.click(u"Image1_1"_s);  // back to B, A, C
        f.clickTab(u"SSTab1"_s, 2);
        f.clickRow(grille(3), 1);
        // In cycle 3, S2 goes above S1 and stays current.
        f.click(u"Image1_2"_s);
        EXPECT_EQ(courante(f), scalar(QStringLiteral("SELECT Num FROM DIVISIONS WHERE denom = 'S2'")).toInt());
        // Nothing is written before the window is left.
        EXPECT_EQ(stored(2), QStringLiteral("A:1 B:2 C:3"));
        f.clickTab(u"SSTab1"_s, 0);
        f.click(u"Image3_3"_s);
    });
    // On Quitter the moved cycles store ordre from 0 in display order: B:0, A:1, C:2 and S2:0,
    // S1:1; cycle 1 keeps its 1 and 2.
    EXPECT_EQ(stored(1), QStringLiteral("5 AP 1:1 Presco1:2"));  // never moved
    EXPECT_EQ(stored(2), QStringLiteral("A:1 B:0 C:2"));
    EXPECT_EQ(stored(3), QStringLiteral("S1:1 S2:0"));
    (void)s;

    show([&](WindowProbe& f) {
        // Opened again, the window shows the stored order, with leading spaces once more.
        EXPECT_EQ(f.column(grille(2), 1),
                  (QStringList{QStringLiteral(" B"), QStringLiteral(" A"), QStringLiteral(" C")}));
        f.click(u"Image3_3"_s);
    });
}

TEST_F(Form2Window, ADeletionReloadsTheStoredOrderAndQuitterRenumbersIt)
{
    classe(QStringLiteral("A"), 1, 1);
    classe(QStringLiteral("B"), 1, 2);
    classe(QStringLiteral("C"), 1, 3);
    classe(QStringLiteral("D"), 1, 4);
    setIni(4);
    openYear();
    show([&](WindowProbe& f) {
        // Row 3 after the move is D, which the deletion removes.
        f.click(u"Image1_1"_s);  // B, A, C, D
        f.clickRow(grille(1), 3);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_2"_s);
        // The deletion reloads the cycle from storage, where the move was never saved.
        EXPECT_EQ(f.column(grille(1), 1),
                  (QStringList{QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")}));
        EXPECT_EQ(stored(1), QStringLiteral("A:1 B:2 C:3"));  // the deletion did not save the move
        f.click(u"Image3_3"_s);
    });
    // Quitter renumbers the remaining classes from 0 in their shown order.
    EXPECT_EQ(stored(1), QStringLiteral("A:0 B:1 C:2"));
}

TEST_F(Form2Window, TheDesktopCloseLeavesAsQuitterDoes)
{
    classe(QStringLiteral("A"), 1, 1);
    classe(QStringLiteral("B"), 1, 2);
    openYear();
    show([&](WindowProbe& f) {
        f.click(u"Image1_1"_s);
        // With the edit panel open the close cancels the panel and the window stays.
        f.click(u"Image3_1"_s);
        f.type(u"Text1"_s, QStringLiteral("X"));
        // With the panel open, the close only cancels the panel, and "X" is never stored.
        f.window()->close();
        EXPECT_TRUE(f.window()->isVisible());
        EXPECT_FALSE(panneauOuvert(f));
        // The second close leaves as Quitter does: the move is stored and the refresh called once.
        f.window()->close();
        EXPECT_FALSE(f.window()->isVisible());
    });
    EXPECT_EQ(stored(1), QStringLiteral("A:1 B:0"));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Form2Window, AnEarlierYearIsShownReadOnly)
{
    const qint32 a = classe(QStringLiteral("A"), 1, 1);
    const qint32 b = classe(QStringLiteral("B"), 1, 2);
    openYear();
    // An annee_ouverte of 0 makes the window show the year read-only.
    etat().annee_ouverte = 0;
    show([&](WindowProbe& f) {
        // Edit, add, delete and move pictures and their captions are hidden; only the Quitter
        // caption remains.
        for (const char* hidden : {"Image3_0", "Image3_1", "Image3_2", "Image1_1", "Image1_2"})
            EXPECT_FALSE(f.shown(QString::fromLatin1(hidden))) << hidden;
        for (const char* hidden : {"Label2_0", "Label2_1", "Label2_2"})
            EXPECT_FALSE(f.shown(QString::fromLatin1(hidden))) << hidden;
        EXPECT_TRUE(f.shown(u"Label2_3"_s));
        EXPECT_EQ(courante(f), a);
        // A double-click still selects the row, but no panel opens.
        f.doubleClickRow(grille(1), 1);
        EXPECT_EQ(courante(f), b);
        EXPECT_EQ(f.highlightedRow(grille(1)), 1);
        EXPECT_FALSE(panneauOuvert(f));
        f.click(u"Image3_3"_s);
    });
    EXPECT_EQ(stored(1), QStringLiteral("A:1 B:2"));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ArabicCaptionsAndMessages)
{
    const qint32 a = classe(QStringLiteral("A"), 1, 1);
    addPupil(a, QStringLiteral("BENALI"));
    openYear();
    // langue 1 gives Arabic captions, tab titles and messages.
    etat().langue = 1;
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Label2_0"_s), QString::fromUtf8("مـراجـعـة"));
        EXPECT_EQ(f.text(u"Label2_1"_s), QString::fromUtf8("جـديـد"));
        EXPECT_EQ(f.text(u"Label2_2"_s), QString::fromUtf8("حـذف"));
        EXPECT_EQ(f.text(u"Label2_3"_s), QString::fromUtf8("مـغادرة"));
        EXPECT_EQ(f.text(u"Label3"_s), QString::fromUtf8("الأقــسـام"));
        auto* tabs = f.find<QTabWidget>(u"SSTab1"_s);
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("الـتـعـلـيم الإبـتـدائي"));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("الـتـعـلـيم الـمـتـوسط"));
        EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("الـتـعـلـيم الـثانـوي"));
        // The grid headings keep their French text.
        EXPECT_EQ(f.text(u"Titre_1_0"_s), QStringLiteral("N°"));  // headings stay French

        MessageBoxes::answer(mb::OK);
        // The class holds a pupil, so Supprimer is refused, and the refusal comes in Arabic.
        f.click(u"Image3_2"_s);
        f.click(u"Image3_1"_s);
        EXPECT_EQ(f.text(u"Label1_15"_s), QString::fromUtf8("قـسم جـديد"));
        f.type(u"Text1"_s, QStringLiteral("B"));
        MessageBoxes::answer(mb::OK);
        // The incomplete entry message stays in French in either language.
        f.click(u"Image1_0"_s);
        f.click(u"Image1_3"_s);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(f.text(u"Label1_15"_s), QString::fromUtf8("مـراجـعـة"));
        f.click(u"Image1_3"_s);
        f.clickTab(u"SSTab1"_s, 1);
        f.click(u"Image3_1"_s);
        f.type(u"Text1"_s, QStringLiteral("M"));
        f.type(u"Text4"_s, QStringLiteral("M"));
        // The new class in cycle 2 has no pupil, so Supprimer asks its Arabic confirmation,
        // answered No.
        f.click(u"Image1_0"_s);
        MessageBoxes::answer(mb::No);
        f.click(u"Image3_2"_s);
        f.click(u"Image3_3"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QString::fromUtf8("حذف هذا القسم غير مسموح به"));
    EXPECT_EQ(MessageBoxes::shown()[0].title, titre);
    EXPECT_EQ(MessageBoxes::shown()[1].text, QStringLiteral("Saisie incomplète"));
    EXPECT_EQ(MessageBoxes::shown()[2].text, QString::fromUtf8("تأكيد حذف  هدا  القسم"));
}

// The grid's current row moved by the keyboard is the class the commands take:
// "Supprimer" once deleted the class last clicked, and "Corriger" wrote the
// names of another class into the highlighted row.
TEST_F(Form2Window, TheCommandsActOnTheRowTheUserSees)
{
    const qint32 a = classe(u"4 AM 1"_s, 2, 1, u"Quatrième A"_s);
    const qint32 b = classe(u"4 AM 2"_s, 2, 2, u"Quatrième B"_s);
    const qint32 c = classe(u"4 AM 3"_s, 2, 3, u"Quinze"_s);
    eleves(a, 1, 1);
    eleves(b, 1, 0);
    setIni(3);
    openYear();

    // The keys that move the current row from the first one, and where it lands.
    const struct {
        const char* comment;
        QList<QKeyCombination> touches;
        qint32 classe;
        int ligne;
    } cas[] = {
        {"Down twice", {Qt::Key_Down, Qt::Key_Down}, c, 2},
        {"Ctrl+End", {Qt::CTRL | Qt::Key_End}, c, 2},
        {"Down, Down, Up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, b, 1},
        // Over to the section names, which take the letters typed as a search.
        {"Right, Right, then Q, u, i", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Q, Qt::Key_U, Qt::Key_I}, c, 2},
    };
    // Each case opens the window again on the same data, starting from row 0 of cycle 2.
    for (const auto& k : cas) {
        SCOPED_TRACE(k.comment);
        show([&](WindowProbe& f) {
            f.clickTab(u"SSTab1"_s, 1);
            f.clickRow(grille(2), 0);
            for (const QKeyCombination touche : k.touches)
                f.key(grille(2), touche.key(), touche.keyboardModifiers());
            // The highlighted row and the current class must agree for every way of moving.
            EXPECT_EQ(f.highlightedRow(grille(2)), k.ligne);
            EXPECT_EQ(courante(f), k.classe);
            f.click(u"Image3_3"_s);
        });
    }

    // "Corriger" opens on the highlighted class and writes into it and its row.
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        f.clickRow(grille(2), 0);
        // Down moves to 4 AM 2, so Corriger must open on it, not on the row that was clicked.
        f.key(grille(2), Qt::Key_Down);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"4 AM 2"_s);
        f.fill(u"Text1"_s, u"4 AM 2b"_s);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(f.column(grille(2), 1), (QStringList{u" 4 AM 1"_s, u" 4 AM 2b"_s, u" 4 AM 3"_s}));

        // "Supprimer" takes the class two rows down: the empty one.
        f.key(grille(2), Qt::Key_Down);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.column(grille(2), 1), (QStringList{u" 4 AM 1"_s, u" 4 AM 2b"_s}));
        f.click(u"Image3_3"_s);
    });
    // value(0) gives an empty box when none was shown, so the check fails instead of reading past
    // the list.
    EXPECT_EQ(MessageBoxes::shown().value(0).text, u"Confirmer suppression de cette classe"_s);
    EXPECT_EQ(stored(2), u"4 AM 1:1 4 AM 2b:2"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DIVISIONS WHERE Num = ?"_s, {c}).toInt(), 0);
    EXPECT_EQ(iniClasses(), 2);

    // A class with pupils, reached by the keys, is refused as when clicked.
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        f.clickRow(grille(2), 1);
        // Ctrl+Home goes from row 1 to row 0, the class with pupils, which is refused.
        f.key(grille(2), Qt::Key_Home, Qt::ControlModifier);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_2"_s);
        f.click(u"Image3_3"_s);
    });
    EXPECT_EQ(MessageBoxes::shown().last().text, u"Impossible de supprimer une classe non vide "_s);
    EXPECT_EQ(stored(2), u"4 AM 1:1 4 AM 2b:2"_s);
}

// The hover table: a picture button and its caption light together, whichever
// the mouse is over; the window's surface puts out the top row and the
// arrows, the edit panel its own two pictures.
TEST_F(Form2Window, PicturesAndTheirCaptionsLightTogether)
{
    classe(u"A"_s, 1, 1);
    openYear();
    show([&](WindowProbe& f) {
        for (int i = 0; i < 4; ++i) {
            const QString image = u"Image3_%1"_s.arg(i);
            const QString legende = u"Label2_%1"_s.arg(i);
            // Hovering the picture or its caption lights both: the picture bordered, the caption
            // bordered and filled pale yellow.
            for (const QString& sous : {image, legende}) {
                SCOPED_TRACE(sous.toStdString());
                // The window surface puts both out before each hover.
                f.hover(f.window());
                EXPECT_FALSE(f.bordered(legende));
                EXPECT_FALSE(f.filled(legende));
                f.hover(sous);
                EXPECT_TRUE(f.bordered(image));
                EXPECT_TRUE(f.bordered(legende));
                EXPECT_TRUE(f.filled(legende));
                EXPECT_EQ(f.backColour(legende), QColor(255, 255, 192));
            }
        }
        f.hover(u"Image1_1"_s);
        f.hover(u"Image1_2"_s);
        EXPECT_TRUE(f.bordered(u"Image1_1"_s));
        // The last caption lit in the loop stays lit, because only the window surface puts the
        // lights out.
        EXPECT_TRUE(f.bordered(u"Label2_3"_s));  // still lit: only the surface puts out
        f.hover(f.window());
        for (const char* nom : {"Image3_0", "Image3_3", "Label2_3", "Image1_1", "Image1_2"})
            EXPECT_FALSE(f.bordered(QString::fromLatin1(nom))) << nom;

        // The edit panel: its two pictures light, and the panel puts them out.
        f.key(u"Image3_1"_s, Qt::Key_Return);  // "Nouveau" from the keyboard
        ASSERT_TRUE(panneauOuvert(f));
        f.hover(u"Image1_0"_s);
        f.hover(u"Image1_3"_s);
        EXPECT_TRUE(f.bordered(u"Image1_0"_s));
        EXPECT_TRUE(f.bordered(u"Image1_3"_s));
        // The panel surface puts out its two pictures.
        f.hover(u"SSPanel1"_s);
        EXPECT_FALSE(f.bordered(u"Image1_0"_s));
        EXPECT_FALSE(f.bordered(u"Image1_3"_s));
        // Space on the cancel picture closes the panel.
        f.key(u"Image1_3"_s, Qt::Key_Space);  // the cancel picture from the keyboard
        EXPECT_FALSE(panneauOuvert(f));
        // Clicking the Quitter caption leaves as its picture does, and the refresh runs once.
        f.click(u"Label2_3"_s);
    });
    EXPECT_EQ(refreshed, 1);
}
