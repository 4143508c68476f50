// The classes window, opened from the main window's command as a user opens it.

#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/year_fixture.h"
#include "years/windows/Form2.h"
#include "years/windows/Mecano.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using platform::Grid;
using platform::InputBox;
using platform::PictureButton;
using testsupport::MessageBoxes;
using testsupport::ModalScript;
namespace mb = platform::mb;

namespace {

const QString titre = QStringLiteral("Velmora - 2023/2024");

Grid* grille(QWidget* w, int c)
{
    return w->findChild<Grid*>(QStringLiteral("Grid1_%1").arg(c));
}

QStringList ligne(QWidget* w, int c, int r)
{
    QStringList cells;
    for (int col = 0; col < 7; ++col)
        cells.append(grille(w, c)->text(r, col));
    return cells;
}

QStringList colonne(QWidget* w, int c, int col)
{
    QStringList cells;
    for (int r = 0; r < grille(w, c)->rows(); ++r)
        cells.append(grille(w, c)->text(r, col));
    return cells;
}

QString label(QWidget* w, const QString& nom)
{
    auto* l = w->findChild<QLabel*>(nom);
    EXPECT_NE(l, nullptr) << nom.toStdString();
    return l ? l->text() : QString();
}

// Total, boys and girls of a cycle.
QStringList comptes(QWidget* w, int c)
{
    static const int indexes[4][3] = {{}, {35, 36, 37}, {24, 25, 26}, {14, 18, 19}};
    QStringList textes;
    for (int i : indexes[c])
        textes.append(label(w, QStringLiteral("Label1_%1").arg(i)));
    return textes;
}

PictureButton* bouton(QWidget* w, const char* nom)
{
    auto* b = w->findChild<PictureButton*>(QString::fromLatin1(nom));
    EXPECT_NE(b, nullptr) << nom;
    return b;
}

void clique(QWidget* w, const char* nom)
{
    PictureButton* b = bouton(w, nom);
    ASSERT_FALSE(b->isHidden()) << nom << " is not shown";
    QTest::mouseClick(b, Qt::LeftButton);
}

QPoint centre(Grid* g, int r)
{
    return g->visualRect(g->model()->index(r, 1)).center();
}

void cliqueLigne(QWidget* w, int c, int r)
{
    QTest::mouseClick(grille(w, c)->viewport(), Qt::LeftButton, {}, centre(grille(w, c), r));
}

void doubleCliqueLigne(QWidget* w, int c, int r)
{
    QTest::mouseDClick(grille(w, c)->viewport(), Qt::LeftButton, {}, centre(grille(w, c), r));
}

void onglet(QWidget* w, int index)
{
    QTabBar* barre = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar();
    QTest::mouseClick(barre, Qt::LeftButton, {}, barre->tabRect(index).center());
}

InputBox* boite(QWidget* w, const char* nom)
{
    return w->findChild<InputBox*>(QString::fromLatin1(nom));
}

// Typed one character at a time, Arabic letters included (QTest knows only ASCII keys).
void tape(QWidget* w, const char* nom, const QString& texte)
{
    for (const QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(boite(w, nom), &appui);
        QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(boite(w, nom), &relache);
    }
}

bool panneauOuvert(QWidget* w)
{
    return !w->findChild<QFrame*>(QStringLiteral("SSPanel1"))->isHidden();
}

qint32 courante(QWidget* w)
{
    return static_cast<Form2*>(w)->classe_en_cours();
}

int ligneSurlignee(QWidget* w, int c)
{
    const QList<QTableWidgetItem*> cells = grille(w, c)->selectedItems();
    return cells.isEmpty() ? -1 : cells.first()->row();
}

class Form2Window : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
        etat().titre_fenetre = titre;
    }
    void TearDown() override
    {
        testsupport::flushDeletes();
        platform::unregisterWindow(QStringLiteral("Form2"));
        platform::unregisterWindow(QStringLiteral("Mecano"));
        YearTest::TearDown();
    }

    void open()
    {
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }
    // Opens the window from the main window's command; the driver acts on it.
    void show(ModalScript::Driver driver)
    {
        ModalScript::expect(QStringLiteral("Form2"), std::move(driver));
        refreshed = 0;
        ASSERT_TRUE(execute_commande(QStringLiteral("mnu_classes"), [this] { ++refreshed; }));
        testsupport::flushDeletes();
        ModalScript::verifyAndReset();
    }

    qint32 classe(const QString& denom, int cycle, int ordre, const QString& section = {})
    {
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
        for (int i = 0; i < garcons + filles; ++i) {
            const qint32 p = addPupil(c, QStringLiteral("P%1").arg(i));
            if (i >= garcons) {
                ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET sexe = 2 WHERE Num = ?"), {p}).ok());
            }
        }
    }
    int iniClasses()
    {
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        const int n = c.scalar(QStringLiteral("SELECT Nb_Classes FROM INI WHERE annee = 2023")).value().toInt();
        EXPECT_TRUE(c.close().ok());
        return n;
    }
    void setIni(int n)
    {
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        ASSERT_TRUE(c.execute(QStringLiteral("UPDATE INI SET Nb_Classes = ?"), {n}).ok());
        ASSERT_TRUE(c.close().ok());
    }
    // denom and ordre of a cycle's classes, in key order.
    QString stored(int cycle)
    {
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
    addPupil(a, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));  // a boy who left
    ASSERT_TRUE(db().execute(QString::fromUtf8("UPDATE DIVISIONS SET a_denom = 'تحضيري1', long_denom = NULL "
                                               "WHERE Num = ?"),
                             {presco})
                    .ok());
    eleves(classe(QStringLiteral("4 AM 1"), 2, 1), 0, 12);
    eleves(classe(QStringLiteral("4 AM 2"), 2, 2), 0, 8);
    classe(QStringLiteral("3 AS 1"), 3, 1);
    classe(QStringLiteral("Sp_ 1"), 3, 2);
    open();

    show([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" "));
        EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(), 0);
        EXPECT_EQ(ligne(w, 1, 0), (QStringList{QStringLiteral("1"), QStringLiteral(" 5 AP 1"),
                                               QStringLiteral("5 Année Primaire "), QStringLiteral(" 1"),
                                               QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("12")}));
        // No long name: the Arabic short name stands in; no pupil: empty counts.
        EXPECT_EQ(ligne(w, 1, 1),
                  (QStringList{QStringLiteral("2"), QStringLiteral(" Presco1"), QString::fromUtf8("تحضيري1 "),
                               QStringLiteral(" 1"), QString(), QString(), QString()}));
        EXPECT_EQ(comptes(w, 1), (QStringList{QStringLiteral(" 12"), QStringLiteral(" 5"), QStringLiteral(" 7")}));
        EXPECT_EQ(comptes(w, 2), (QStringList{QStringLiteral(" 20"), QString(), QStringLiteral(" 20")}));
        EXPECT_EQ(comptes(w, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        EXPECT_EQ(colonne(w, 3, 1), (QStringList{QStringLiteral(" 3 AS 1"), QStringLiteral(" Sp_ 1")}));
        // The first class of the first cycle is current and highlighted.
        EXPECT_EQ(courante(w), a);
        EXPECT_EQ(ligneSurlignee(w, 1), 0);
        for (const char* b : {"Image3_0", "Image3_1", "Image3_2", "Image3_3", "Image1_1", "Image1_2"})
            EXPECT_FALSE(bouton(w, b)->isHidden()) << b;
        EXPECT_FALSE(panneauOuvert(w));
        EXPECT_EQ(label(w, QStringLiteral("Label2_1")), QStringLiteral("Nouveau"));
        clique(w, "Image3_3");
    });
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ACycleWithoutClassesOffersNothingToActOn)
{
    classe(QStringLiteral("5 AP 1"), 1, 1);
    open();
    show([&](QWidget* w) {
        onglet(w, 1);
        EXPECT_EQ(grille(w, 2)->rows(), 1);
        EXPECT_EQ(ligne(w, 2, 0), QStringList(7, QString()));
        EXPECT_EQ(comptes(w, 2), QStringList(3, QString()));
        cliqueLigne(w, 2, 0);
        EXPECT_EQ(ligneSurlignee(w, 2), -1);
        EXPECT_EQ(courante(w), 0);
        clique(w, "Image3_0");
        clique(w, "Image3_2");
        EXPECT_FALSE(panneauOuvert(w));
        platform::resetBeepCount();
        clique(w, "Image1_1");
        clique(w, "Image1_2");
        EXPECT_EQ(platform::beepCount(), 2);
        clique(w, "Image3_3");
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ARowMadeCurrentStaysCurrentAcrossTabs)
{
    classe(QStringLiteral("5 AP 1"), 1, 1);
    QList<qint32> moyen;
    for (int i = 1; i <= 5; ++i)
        moyen.append(classe(QStringLiteral("4 AM %1").arg(i), 2, i));
    open();
    show([&](QWidget* w) {
        onglet(w, 1);
        EXPECT_EQ(courante(w), moyen[0]);
        cliqueLigne(w, 2, 3);
        EXPECT_EQ(courante(w), moyen[3]);
        onglet(w, 0);
        EXPECT_NE(courante(w), moyen[3]);
        onglet(w, 1);
        EXPECT_EQ(courante(w), moyen[3]);
        EXPECT_EQ(ligneSurlignee(w, 2), 3);
        clique(w, "Image3_3");
    });
}

TEST_F(Form2Window, ANewClassIsStoredThenShownAtTheEndOfItsCycle)
{
    for (int i = 1; i <= 4; ++i)
        classe(QStringLiteral("5 AP %1").arg(i), 1, i);
    setIni(4);
    open();
    show([&](QWidget* w) {
        clique(w, "Image3_1");
        EXPECT_TRUE(panneauOuvert(w));
        EXPECT_EQ(label(w, QStringLiteral("Label1_15")), QStringLiteral("Nouvelle classe"));
        for (const char* b : {"Image3_0", "Image3_1", "Image3_2", "Image3_3", "Image1_1", "Image1_2"})
            EXPECT_TRUE(bouton(w, b)->isHidden()) << b;
        EXPECT_FALSE(grille(w, 1)->isEnabled());
        EXPECT_FALSE(w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabBar()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), boite(w, "Text1"));

        // Longer than its field: cut at the box.
        tape(w, "Text1", QStringLiteral("l'AP 5 bis"));
        EXPECT_EQ(boite(w, "Text1")->text(), QStringLiteral("l'AP 5 bi"));
        QTest::keyClick(boite(w, "Text1"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), boite(w, "Text4"));
        tape(w, "Text4", QString::fromUtf8("  القسم الخامس  "));
        // Not shown before it is stored.
        EXPECT_EQ(grille(w, 1)->rows(), 4);
        clique(w, "Image1_0");

        EXPECT_FALSE(panneauOuvert(w));
        EXPECT_FALSE(bouton(w, "Image3_1")->isHidden());
        EXPECT_TRUE(grille(w, 1)->isEnabled());
        ASSERT_EQ(grille(w, 1)->rows(), 5);
        EXPECT_EQ(ligne(w, 1, 4), (QStringList{QStringLiteral(" 5"), QStringLiteral(" l'AP 5 bi"),
                                               QString::fromUtf8("القسم الخامس "), QString(), QString(), QString(),
                                               QStringLiteral("0")}));
        EXPECT_EQ(ligneSurlignee(w, 1), 4);
        EXPECT_EQ(courante(w), scalar(QStringLiteral("SELECT max(Num) FROM DIVISIONS")).toInt());
        clique(w, "Image3_3");
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT denom || '|' || a_denom || '|' || long_denom || '|' || Cycle || '|' || "
                              "ordre || '|' || Nombre FROM DIVISIONS ORDER BY Num DESC"))
            .toString(),
        QString::fromUtf8("l'AP 5 bi|l'AP 5 bi|القسم الخامس|1|5|0"));
    EXPECT_EQ(iniClasses(), 5);
    EXPECT_EQ(etat().nombre_classes, 5);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Form2Window, AnIncompleteOrUntouchedPanelWritesNothing)
{
    open();
    show([&](QWidget* w) {
        onglet(w, 2);
        // Nothing typed: nothing written and the panel closes.
        clique(w, "Image3_1");
        clique(w, "Image1_0");
        EXPECT_FALSE(panneauOuvert(w));

        // A name only, or a section of blanks: refused, and what was typed stays.
        clique(w, "Image3_1");
        tape(w, "Text1", QStringLiteral("3 AS 1"));
        tape(w, "Text4", QStringLiteral("   "));
        MessageBoxes::answer(mb::OK);
        clique(w, "Image1_0");
        EXPECT_TRUE(panneauOuvert(w));
        EXPECT_EQ(boite(w, "Text1")->text(), QStringLiteral("3 AS 1"));

        // The cancel picture closes without writing.
        clique(w, "Image1_3");
        EXPECT_FALSE(panneauOuvert(w));
        EXPECT_FALSE(bouton(w, "Image3_3")->isHidden());

        // The first class of an empty cycle fills its one row.
        clique(w, "Image3_1");
        EXPECT_TRUE(boite(w, "Text1")->text().isEmpty());
        tape(w, "Text1", QStringLiteral("  3 AS 1 "));
        tape(w, "Text4", QStringLiteral(" Troisième secondaire "));
        clique(w, "Image1_0");
        EXPECT_EQ(grille(w, 3)->rows(), 1);
        EXPECT_EQ(ligne(w, 3, 0), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 3 AS 1"),
                                               QStringLiteral("Troisième secondaire "), QString(), QString(),
                                               QString(), QStringLiteral("0")}));
        cliqueLigne(w, 3, 0);
        EXPECT_EQ(ligneSurlignee(w, 3), 0);
        clique(w, "Image3_3");
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Saisie incomplète"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(stored(3), QStringLiteral("3 AS 1:1"));
    EXPECT_EQ(iniClasses(), 1);
}

TEST_F(Form2Window, ACorrectionChangesTheNamesButNotThePlaceOrCounts)
{
    classe(QStringLiteral("4 AM 1"), 2, 1);
    const qint32 b = classe(QStringLiteral("4 AM 2"), 2, 2, QStringLiteral("Quatrième"));
    eleves(b, 2, 1);
    setIni(2);
    open();
    show([&](QWidget* w) {
        onglet(w, 1);
        doubleCliqueLigne(w, 2, 1);
        ASSERT_TRUE(panneauOuvert(w));
        EXPECT_EQ(label(w, QStringLiteral("Label1_15")), QStringLiteral("Correction"));
        EXPECT_EQ(boite(w, "Text1")->text(), QStringLiteral("4 AM 2"));
        EXPECT_EQ(boite(w, "Text4")->text(), QStringLiteral("Quatrième"));
        boite(w, "Text4")->selectAll();
        tape(w, "Text4", QStringLiteral("Quatrième B"));
        clique(w, "Image1_0");
        EXPECT_FALSE(panneauOuvert(w));
        EXPECT_EQ(ligne(w, 2, 1), (QStringList{QStringLiteral("2"), QStringLiteral(" 4 AM 2"),
                                               QStringLiteral("Quatrième B "), QStringLiteral(" 2"),
                                               QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));

        // Opened by "Corriger" and saved untouched: nothing is written.
        clique(w, "Image3_0");
        EXPECT_EQ(boite(w, "Text4")->text(), QStringLiteral("Quatrième B"));
        clique(w, "Image1_0");
        EXPECT_FALSE(panneauOuvert(w));
        clique(w, "Image3_3");
    });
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
    open();
    show([&](QWidget* w) {
        MessageBoxes::answer(mb::OK);
        clique(w, "Image3_2");
        EXPECT_EQ(grille(w, 1)->rows(), 1);
        clique(w, "Image3_3");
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
    const qint32 gone = addPupil(b, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));
    setIni(3);
    open();
    show([&](QWidget* w) {
        onglet(w, 1);
        cliqueLigne(w, 2, 1);
        for (const int answer : {mb::No, mb::Cancel}) {
            MessageBoxes::answer(answer);
            clique(w, "Image3_2");
        }
        EXPECT_EQ(grille(w, 2)->rows(), 3);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        clique(w, "Image3_2");
        EXPECT_EQ(colonne(w, 2, 1), (QStringList{QStringLiteral(" 4 AM 1"), QStringLiteral(" 4 AM 3")}));
        EXPECT_EQ(colonne(w, 2, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // The cycle's last class becomes current.
        EXPECT_EQ(courante(w), c);
        EXPECT_EQ(ligneSurlignee(w, 2), 1);
        clique(w, "Image3_3");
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
    EXPECT_EQ(scalar(QStringLiteral("SELECT classe FROM EFFECTIF WHERE Num = ?"), {gone}).toInt(), b);
    EXPECT_EQ(iniClasses(), 2);
    EXPECT_EQ(etat().nombre_classes, 2);
}

TEST_F(Form2Window, DeletingACyclesLastClassLeavesOneEmptyRowAndTheCounts)
{
    classe(QStringLiteral("Sp_ 1"), 3, 1);
    setIni(1);
    open();
    show([&](QWidget* w) {
        onglet(w, 2);
        EXPECT_EQ(comptes(w, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        clique(w, "Image3_2");
        EXPECT_EQ(grille(w, 3)->rows(), 1);
        EXPECT_EQ(ligne(w, 3, 0), QStringList(7, QString()));
        EXPECT_EQ(ligneSurlignee(w, 3), -1);
        EXPECT_EQ(courante(w), 0);
        EXPECT_EQ(comptes(w, 3), (QStringList{QStringLiteral(" 0"), QString(), QString()}));
        clique(w, "Image3_3");
    });
    EXPECT_EQ(stored(3), QString());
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
    open();
    show([&](QWidget* w) {
        platform::resetBeepCount();
        clique(w, "Image1_2");  // the first class cannot go up
        EXPECT_EQ(courante(w), p1);
        onglet(w, 1);
        clique(w, "Image1_1");
        EXPECT_EQ(colonne(w, 2, 1), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral(" C")}));
        EXPECT_EQ(colonne(w, 2, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        EXPECT_EQ(courante(w), a);
        EXPECT_EQ(ligneSurlignee(w, 2), 1);
        clique(w, "Image1_1");
        clique(w, "Image1_1");  // already last
        EXPECT_EQ(platform::beepCount(), 2);
        clique(w, "Image1_2");
        clique(w, "Image1_2");
        clique(w, "Image1_1");  // back to B, A, C
        onglet(w, 2);
        cliqueLigne(w, 3, 1);
        clique(w, "Image1_2");
        EXPECT_EQ(courante(w), scalar(QStringLiteral("SELECT Num FROM DIVISIONS WHERE denom = 'S2'")).toInt());
        // Nothing is written before the window is left.
        EXPECT_EQ(stored(2), QStringLiteral("A:1 B:2 C:3"));
        onglet(w, 0);
        clique(w, "Image3_3");
    });
    EXPECT_EQ(stored(1), QStringLiteral("5 AP 1:1 Presco1:2"));  // never moved
    EXPECT_EQ(stored(2), QStringLiteral("A:1 B:0 C:2"));
    EXPECT_EQ(stored(3), QStringLiteral("S1:1 S2:0"));
    (void)s;

    show([&](QWidget* w) {
        EXPECT_EQ(colonne(w, 2, 1),
                  (QStringList{QStringLiteral(" B"), QStringLiteral(" A"), QStringLiteral(" C")}));
        clique(w, "Image3_3");
    });
}

TEST_F(Form2Window, ADeletionReloadsTheStoredOrderAndQuitterRenumbersIt)
{
    classe(QStringLiteral("A"), 1, 1);
    classe(QStringLiteral("B"), 1, 2);
    classe(QStringLiteral("C"), 1, 3);
    classe(QStringLiteral("D"), 1, 4);
    setIni(4);
    open();
    show([&](QWidget* w) {
        clique(w, "Image1_1");  // B, A, C, D
        cliqueLigne(w, 1, 3);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        clique(w, "Image3_2");
        EXPECT_EQ(colonne(w, 1, 1),
                  (QStringList{QStringLiteral(" A"), QStringLiteral(" B"), QStringLiteral(" C")}));
        EXPECT_EQ(stored(1), QStringLiteral("A:1 B:2 C:3"));  // the deletion did not save the move
        clique(w, "Image3_3");
    });
    EXPECT_EQ(stored(1), QStringLiteral("A:0 B:1 C:2"));
}

TEST_F(Form2Window, TheDesktopCloseLeavesAsQuitterDoes)
{
    classe(QStringLiteral("A"), 1, 1);
    classe(QStringLiteral("B"), 1, 2);
    open();
    show([&](QWidget* w) {
        clique(w, "Image1_1");
        // With the edit panel open the close cancels the panel and the window stays.
        clique(w, "Image3_1");
        tape(w, "Text1", QStringLiteral("X"));
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(panneauOuvert(w));
        w->close();
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(stored(1), QStringLiteral("A:1 B:0"));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Form2Window, AnEarlierYearIsShownReadOnly)
{
    const qint32 a = classe(QStringLiteral("A"), 1, 1);
    const qint32 b = classe(QStringLiteral("B"), 1, 2);
    open();
    etat().annee_ouverte = 0;
    show([&](QWidget* w) {
        for (const char* hidden : {"Image3_0", "Image3_1", "Image3_2", "Image1_1", "Image1_2"})
            EXPECT_TRUE(bouton(w, hidden)->isHidden()) << hidden;
        for (const char* hidden : {"Label2_0", "Label2_1", "Label2_2"})
            EXPECT_TRUE(w->findChild<QLabel*>(QString::fromLatin1(hidden))->isHidden()) << hidden;
        EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("Label2_3"))->isHidden());
        EXPECT_EQ(courante(w), a);
        doubleCliqueLigne(w, 1, 1);
        EXPECT_EQ(courante(w), b);
        EXPECT_EQ(ligneSurlignee(w, 1), 1);
        EXPECT_FALSE(panneauOuvert(w));
        clique(w, "Image3_3");
    });
    EXPECT_EQ(stored(1), QStringLiteral("A:1 B:2"));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Form2Window, ArabicCaptionsAndMessages)
{
    const qint32 a = classe(QStringLiteral("A"), 1, 1);
    addPupil(a, QStringLiteral("BENALI"));
    open();
    etat().langue = 1;
    show([&](QWidget* w) {
        EXPECT_EQ(label(w, QStringLiteral("Label2_0")), QString::fromUtf8("مـراجـعـة"));
        EXPECT_EQ(label(w, QStringLiteral("Label2_1")), QString::fromUtf8("جـديـد"));
        EXPECT_EQ(label(w, QStringLiteral("Label2_2")), QString::fromUtf8("حـذف"));
        EXPECT_EQ(label(w, QStringLiteral("Label2_3")), QString::fromUtf8("مـغادرة"));
        EXPECT_EQ(label(w, QStringLiteral("Label3")), QString::fromUtf8("الأقــسـام"));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("الـتـعـلـيم الإبـتـدائي"));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("الـتـعـلـيم الـمـتـوسط"));
        EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("الـتـعـلـيم الـثانـوي"));
        EXPECT_EQ(label(w, QStringLiteral("Titre_1_0")), QStringLiteral("N°"));  // headings stay French

        MessageBoxes::answer(mb::OK);
        clique(w, "Image3_2");
        clique(w, "Image3_1");
        EXPECT_EQ(label(w, QStringLiteral("Label1_15")), QString::fromUtf8("قـسم جـديد"));
        tape(w, "Text1", QStringLiteral("B"));
        MessageBoxes::answer(mb::OK);
        clique(w, "Image1_0");
        clique(w, "Image1_3");
        clique(w, "Image3_0");
        EXPECT_EQ(label(w, QStringLiteral("Label1_15")), QString::fromUtf8("مـراجـعـة"));
        clique(w, "Image1_3");
        onglet(w, 1);
        clique(w, "Image3_1");
        tape(w, "Text1", QStringLiteral("M"));
        tape(w, "Text4", QStringLiteral("M"));
        clique(w, "Image1_0");
        MessageBoxes::answer(mb::No);
        clique(w, "Image3_2");
        clique(w, "Image3_3");
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QString::fromUtf8("حذف هذا القسم غير مسموح به"));
    EXPECT_EQ(MessageBoxes::shown()[0].title, titre);
    EXPECT_EQ(MessageBoxes::shown()[1].text, QStringLiteral("Saisie incomplète"));
    EXPECT_EQ(MessageBoxes::shown()[2].text, QString::fromUtf8("تأكيد حذف  هدا  القسم"));
}
