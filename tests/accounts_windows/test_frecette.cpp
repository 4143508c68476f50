// The book of receipts and expenses as the user meets it: opened from the
// main window's command, a day or a period chosen in the date panel, the five
// tabs and the totals panel read, the zoom into the read-only dossier and
// account (stand-ins here), the refusals of the date panel.

#include "accounts/livre_fixture.h"
#include "accounts/windows/fenetres_comptes.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/window_test.h"

#include <QTabWidget>

using platform::Money;

namespace {

using testsupport::cents;

// The figure boxes of the tabs and of the totals panel, in the window's order.
const int boites[] = {58, 59, 60, 61, 62, 20, 21, 66, 67, 68, 3, 8, 48, 49, 50, 19, 51, 52};

QStringList chiffres(const WindowProbe& f)
{
    QStringList t;
    for (int b : boites)
        t.append(f.text(u"Label1_%1"_s.arg(b)));
    return t;
}

void jour(const WindowProbe& f, const QString& chiffres)
{
    f.clickTab(u"SSTab2"_s, 0);
    f.fill(u"Text1_0"_s, chiffres);
    f.click(u"Image2_2"_s);
}

void periode(const WindowProbe& f, const QString& du, const QString& au)
{
    f.clickTab(u"SSTab2"_s, 1);
    f.fill(u"Text1_1"_s, du);
    f.fill(u"Text1_2"_s, au);
    f.click(u"Image2_4"_s);
}

// The book opened as the main window's command opens it.
void livre(ModalScript::ProbeDriver driver)
{
    testsupport::runCommand(u"mnu_recette"_s, u"FRecette"_s, [driver](WindowProbe& f) {
        driver(f);
        f.click(u"Image1_1"_s);
    });
}

class Book : public testsupport::LivreTest {
protected:
    void SetUp() override
    {
        LivreTest::SetUp();
        enregistre_fenetres_comptes();
        // The read-only dossier and account, by name: they record whom they show.
        platform::registerWindow(u"Maj_Bis"_s,
                                 [this] { zooms.append(u"Maj_Bis %1"_s.arg(etat().eleve_courant)); });
        platform::registerWindow(u"M_Ag_Bis"_s,
                                 [this] { zooms.append(u"M_Ag_Bis %1"_s.arg(etat().agent_courant)); });
        closeDb();
        ASSERT_TRUE(ouvre_base_annee());
    }
    QStringList zooms;
};

}  // namespace

TEST_F(Book, OpensOnTodayAndAPeriodFillsTheFiveTabsAndTheTotals)
{
    livre([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"FRecette"_s), u" Recettes / Dépenses "_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Récap"_s);
        for (const char* t : {"Text1_0", "Text1_1", "Text1_2"})
            EXPECT_EQ(f.text(QString::fromLatin1(t)), u"15/03/2024"_s) << t;
        EXPECT_EQ(f.text(u"Label1_17"_s), u" (+) Avances sur année 2024_2025"_s);
        EXPECT_TRUE(f.shown(u"SSTab2"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel1"_s));

        periode(f, u"09042023"_s, u"10042023"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Période du  Dim  09/04/2023 au Lun  10/04/2023"_s);
        EXPECT_FALSE(f.shown(u"SSTab2"_s));
        EXPECT_EQ(f.rows(u"Grid1"_s), 4);
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u"  1"_s, u"09/04/2023"_s, u" BENALI"_s, u" Omar"_s, u" 6A"_s, u"1 234.50 "_s}));
        EXPECT_EQ(f.row(u"Grid4"_s, 0), (QStringList{u"  1"_s, u"09/04/2023"_s, u" حداد"_s, u" Yacine"_s,
                                                     u"04/2023"_s, u"2 500.00 "_s}));
        // Carried forward, sub-totals, tab totals, credit, debit, balance; the
        // other receipts' carried-forward amount without its trailing blank.
        EXPECT_EQ(chiffres(f),
                  (QStringList{u"1 000.00 "_s, u" 50.00 "_s, u" 100.00"_s, u"2 000.00 "_s, u" 40.00 "_s,
                               u"2 234.50 "_s, u" 150.00 "_s, u" 175.00 "_s, u"2 500.00 "_s, u" 135.00 "_s,
                               u"3 234.50 "_s, u" 200.00 "_s, u" 275.00 "_s, u"4 500.00 "_s, u" 175.00 "_s,
                               u"3 509.50 "_s, u"4 675.00 "_s, u"-1 165.50 "_s}));
        EXPECT_TRUE(f.shown(u"Shape2"_s));
    });
}

TEST_F(Book, EachRefusalOfTheDatePanelLeavesTheEarlierBook)
{
    struct Cas {
        int onglet;  // of the date panel
        QString du, au;
        bool entree;  // Enter in the last box rather than the picture
        QString message, titre;
    };
    const Cas cas[] = {
        {0, QString(), {}, false, u"Date incorrecte"_s, u"ATTENTION"_s},
        {0, u"09042"_s, {}, false, u"Date incorrecte"_s, u"ATTENTION"_s},
        {0, u"31022023"_s, {}, true, u"Date incorrecte"_s, u"ATTENTION"_s},
        {1, u"09042023"_s, u"09042"_s, false, u"Saisie incomplète"_s, u"ATTENTION"_s},
        {1, u"09042023"_s, u"31042023"_s, true, u"Date incorrecte"_s, u"ATTENTION"_s},
        {1, u"10042023"_s, u"09042023"_s, true, u"Dates inversées"_s, u"Velmora"_s},
    };
    livre([&](WindowProbe& f) {
        jour(f, u"09042023"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Journée du Dim  09/04/2023"_s);
        const QStringList avant = chiffres(f);
        const QStringList ligne = f.row(u"Grid1"_s, 0);
        for (const Cas& c : cas) {
            SCOPED_TRACE((c.du + u" | "_s + c.au).toStdString());
            f.click(u"Image1_2"_s);
            EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
            f.clickTab(u"SSTab2"_s, c.onglet);
            const QString derniere = c.onglet == 0 ? u"Text1_0"_s : u"Text1_2"_s;
            if (c.onglet == 1)
                f.fill(u"Text1_1"_s, c.du);
            f.fill(derniere, c.onglet == 0 ? c.du : c.au);
            MessageBoxes::reset();
            MessageBoxes::answer(mb::OK);
            if (c.entree)
                f.key(derniere, Qt::Key_Return);
            else
                f.click(c.onglet == 0 ? u"Image2_2"_s : u"Image2_4"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown().at(0).text, c.message);
            EXPECT_EQ(MessageBoxes::shown().at(0).title, c.titre);
            EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
            EXPECT_TRUE(f.shown(u"SSTab2"_s));
            EXPECT_EQ(f.text(u"Label1_6"_s), u"Journée du Dim  09/04/2023"_s);
            EXPECT_EQ(chiffres(f), avant);
            EXPECT_EQ(f.row(u"Grid1"_s, 0), ligne);
            // Back without a load.
            f.click(c.onglet == 0 ? u"Image2_3"_s : u"Image2_5"_s);
            EXPECT_FALSE(f.shown(u"SSTab2"_s));
            EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
        }
        MessageBoxes::reset();
        // A period of one day is the day's book.
        f.click(u"Image1_2"_s);
        periode(f, u"09042023"_s, u"09042023"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Période du  Dim  09/04/2023 au Dim  09/04/2023"_s);
        EXPECT_EQ(chiffres(f), avant);
    });
}

TEST_F(Book, ASecondValidationLeavesNothingOfTheFirst)
{
    livre([&](WindowProbe& f) {
        periode(f, u"08042023"_s, u"10042023"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 5);
        f.click(u"Image1_2"_s);
        jour(f, u"07042023"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Journée du Ven  07/04/2023"_s);
        for (int g = 1; g <= 5; ++g) {
            EXPECT_EQ(f.rows(u"Grid%1"_s.arg(g)), 1) << g;
            EXPECT_EQ(f.row(u"Grid%1"_s.arg(g), 0).join(QString()), QString()) << g;
        }
        for (const QString& t : chiffres(f))
            EXPECT_EQ(t, QString());
        EXPECT_FALSE(f.shown(u"Shape2"_s));
        // Nothing to zoom into.
        f.click(u"Image1_3"_s);
    });
    EXPECT_EQ(zooms, QStringList());
}

TEST_F(Book, TheZoomOpensTheSelectedRowsPupilOrAgentAndNothingForOneGone)
{
    livre([&](WindowProbe& f) {
        periode(f, u"08042023"_s, u"10042023"_s);
        // Right after the load, without a click: row 0.
        f.click(u"Image1_3"_s);
        // The deleted pupil's row.
        f.clickRow(u"Grid1"_s, 2);
        f.click(u"Image1_3"_s);
        f.doubleClickRow(u"Grid1"_s, 2);
        f.clickTab(u"SSTab1"_s, 2);
        f.doubleClickRow(u"Grid3"_s, 1);
        f.doubleClickRow(u"Grid3"_s, 2);
        // The expense whose agent is gone.
        f.clickTab(u"SSTab1"_s, 4);
        f.doubleClickRow(u"Grid5"_s, 2);
        f.clickRow(u"Grid5"_s, 0);
        f.click(u"Label2_3"_s);
    });
    EXPECT_EQ(zooms, (QStringList{u"Maj_Bis %1"_s.arg(eleve1), u"M_Ag_Bis %1"_s.arg(agent2),
                                  u"M_Ag_Bis %1"_s.arg(agent1), u"M_Ag_Bis %1"_s.arg(agent1)}));
}

TEST_F(Book, ArabicCaptionsWithTheTitleAndNamesAsTheyStand)
{
    etat().langue = 1;
    livre([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"FRecette"_s), u" Recettes / Dépenses "_s);
        EXPECT_EQ(f.text(u"Label2_0"_s), u"طـبـاعـة"_s);
        EXPECT_EQ(f.text(u"Label2_3"_s), u"ZOOM"_s);
        EXPECT_EQ(f.text(u"Label1_9"_s), u"الـمـداخـيـل"_s);
        EXPECT_EQ(f.text(u"Label1_28"_s), u"الصفة"_s);
        EXPECT_EQ(f.text(u"Label1_63"_s), u"المجموع الجزئي 3"_s);
        EXPECT_EQ(f.text(u"Label1_57"_s), u"الأسـبـق"_s);
        EXPECT_EQ(f.text(u"Label1_46"_s), u"الـمـجـمــوع"_s);
        EXPECT_EQ(f.text(u"Label4_3"_s), u"مـن"_s);
        // Its words and years as written, the marks that keep the years in order aside.
        EXPECT_EQ(testsupport::withoutIsolates(f.text(u"Label1_17"_s)), u"   تـسـبـيـق للـسـنـة    2024_2025"_s);
        const auto* onglets = f.find<QTabWidget>(u"SSTab1"_s);
        EXPECT_EQ(onglets->tabText(0), u"النفقات"_s);
        EXPECT_EQ(onglets->tabText(4), u"مصاريف أخرى"_s);
        EXPECT_EQ(f.find<QTabWidget>(u"SSTab2"_s)->tabText(1), u"الـمـدة"_s);

        jour(f, u"10042023"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"Journée du Lun  10/04/2023"_s);
        EXPECT_EQ(f.row(u"Grid1"_s, 0).mid(2, 3), (QStringList{u" O'HARA"_s, u" Lina"_s, u" 6A"_s}));
    });
}

TEST_F(Book, ANegativeBalanceShowsInItsRedFrameAndAnEvenOneShowsNothing)
{
    // A book of its own: 1 000.00 in, 2 500.50 out on 09/04; on 10/04 the
    // fees catch up.
    ASSERT_TRUE(db().execute(u"DELETE FROM Frais_Scol"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM F_Avances"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM Recettes"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM Depenses"_s).ok());
    addPayment(eleve1, cents(100000), false, u"2023-04-09"_s);
    addMovement(agent1, Livre::Depenses, cents(250050), 1, u"2023-04-09"_s, u"04/2023"_s);
    addPayment(eleve1, cents(150050), false, u"2023-04-10"_s);
    // Advances are no credit.
    addPayment(eleve2, cents(99900), true, u"2023-04-10"_s);
    livre([&](WindowProbe& f) {
        jour(f, u"09042023"_s);
        EXPECT_EQ(f.text(u"Label1_19"_s), u"1 000.00 "_s);
        EXPECT_EQ(f.text(u"Label1_51"_s), u"2 500.50 "_s);
        EXPECT_EQ(f.text(u"Label1_52"_s), u"-1 500.50 "_s);
        EXPECT_TRUE(f.shown(u"Shape2"_s));
        f.click(u"Image1_2"_s);
        jour(f, u"10042023"_s);
        EXPECT_EQ(f.text(u"Label1_19"_s), u"2 500.50 "_s);
        EXPECT_EQ(f.text(u"Label1_51"_s), u"2 500.50 "_s);
        EXPECT_EQ(f.text(u"Label1_8"_s), u" 999.00 "_s);
        EXPECT_EQ(f.text(u"Label1_52"_s), QString());
        EXPECT_FALSE(f.shown(u"Shape2"_s));
    });
}

// A day of 300.00 paid and 800.00 refunded showed "Frais de scolarité" empty,
// "Autres recettes" 100.00 and TOTAL CREDIT -400.00: a negative figure was
// hidden where it counted. Every figure that counts now shows, with its sign,
// and every shown column adds up to its shown total.
TEST_F(Book, ADayWithARefundShowsEveryFigureItCountsAndEveryColumnAddsUp)
{
    for (const char* table : {"Frais_Scol", "F_Avances", "Recettes", "Depenses"})
        ASSERT_TRUE(db().execute(u"DELETE FROM "_s + QLatin1String(table)).ok());
    addPayment(eleve1, cents(30000), false, u"2023-04-09"_s);
    addPayment(eleve2, cents(-80000), false, u"2023-04-09"_s);
    addMovement(agent1, Livre::Recettes, cents(10000), 0, u"2023-04-09"_s, u"Rembours."_s);
    // A salary taken back before the day, one paid on it.
    addMovement(agent2, Livre::Depenses, cents(-20000), 1, u"2023-04-08"_s, u"03/2023"_s);
    addMovement(agent2, Livre::Depenses, cents(100000), 1, u"2023-04-09"_s, u"04/2023"_s);
    const auto lu = [](const QString& texte) { return Money::parse(texte).value_or(Money()); };
    livre([&](WindowProbe& f) {
        jour(f, u"09042023"_s);
        // Per tab: its rows, carried-forward, sub-total and total boxes.
        const struct {
            int onglet, report, sousTotal, total;
        } onglets[] = {{1, 58, 20, 3}, {2, 59, 21, 8}, {3, 60, 66, 48}, {4, 61, 67, 49}, {5, 62, 68, 50}};
        for (const auto& o : onglets) {
            SCOPED_TRACE(o.onglet);
            Money lignes;
            for (const QString& cellule : f.column(u"Grid%1"_s.arg(o.onglet), 5))
                lignes += lu(cellule);
            const auto boite = [&](int n) { return lu(f.text(u"Label1_%1"_s.arg(n))); };
            EXPECT_EQ(lignes, boite(o.sousTotal));
            EXPECT_EQ(boite(o.report) + boite(o.sousTotal), boite(o.total));
        }
        const auto boite = [&](int n) { return lu(f.text(u"Label1_%1"_s.arg(n))); };
        EXPECT_EQ(boite(3) + boite(48), boite(19));
        EXPECT_EQ(boite(49) + boite(50), boite(51));
        EXPECT_EQ(boite(19) - boite(51), boite(52));
        // What the user reads: the refund's sign wherever it counts.
        EXPECT_EQ(f.text(u"Label1_20"_s), u"- 500.00 "_s);
        EXPECT_EQ(f.text(u"Label1_3"_s), u"- 500.00 "_s);
        EXPECT_EQ(f.text(u"Label1_48"_s), u" 100.00 "_s);
        EXPECT_EQ(f.text(u"Label1_19"_s), u"- 400.00 "_s);
        EXPECT_EQ(f.text(u"Label1_61"_s), u"- 200.00 "_s);
        EXPECT_EQ(f.text(u"Label1_49"_s), u" 800.00 "_s);
        EXPECT_EQ(f.text(u"Label1_52"_s), u"-1 200.00 "_s);
        EXPECT_TRUE(f.shown(u"Shape2"_s));
    });
}

TEST_F(Book, PrintOpensItsChoiceAndTheDesktopCloseQuits)
{
    testsupport::showWindow(u"FRecette"_s, [](WindowProbe& f) {
        f.click(u"Image1_0"_s);
        EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        f.window()->close();
    });
}
