// The fees window, opened from the main window's command as a user opens it,
// and the same window with the advances profile.

#include "fees/windows/Sit_Soc.h"
#include "fees_windows/fees_window_fixture.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "report/report_control.h"
#include "shared/etat.h"

#include <QComboBox>
#include <QRadioButton>

using platform::Money;
using testsupport::MessageBoxes;
using testsupport::ModalScript;
using testsupport::unites;
using testsupport::WindowProbe;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Casts the probed window to Sit_Soc without a check, so it relies on every show in this suite
// opening that window; each test calls it to reach the window's selection accessors.
Sit_Soc* fenetre(const WindowProbe& f)
{
    return static_cast<Sit_Soc*>(f.window());
}

// Reads the three labels under the classes grid in order: pupil count, amount paid and average per
// pupil, as the expectations below use them.
QStringList totaux(const WindowProbe& f)
{
    return {f.text(u"TT_1"_s), f.text(u"TT_2"_s), f.text(u"TT_3"_s)};
}

// Reads the four recapitulation values: cycle 1, cycle 2, a third cycle that stays blank in these
// data, and their total.
QStringList recap(const WindowProbe& f)
{
    return {f.text(u"Label1_27"_s), f.text(u"Label1_28"_s), f.text(u"Label1_29"_s), f.text(u"Label1_30"_s)};
}

class SitSoc : public testsupport::FeesWindowTest {
protected:
    // Writes the Arabic surname and first name straight into EFFECTIF, so they are in the base
    // before the window reads them; the ASSERT stops the test if the update fails.
    void arabe(qint32 eleve, const QString& a_Nom, const QString& a_Prenom)
    {
        ASSERT_TRUE(
            db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ? WHERE Num = ?"_s, {a_Nom, a_Prenom, eleve})
                .ok());
    }
    // An invalid QVariant writes NULL, which the grid is expected to show as an empty cell rather
    // than text.
    void telephone(qint32 eleve, const QVariant& t)
    {
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET telephone1 = ? WHERE Num = ?"_s, {t, eleve}).ok());
    }

    // Two classes of the primary, one of the middle school; pupils with fees and advances.
    void annee()
    {
        // The second argument of addClass is the cycle, as cycle_classe() returns 1 for CP A and 2
        // for 1 AM below.
        cp = addClass(u"CP A"_s, 1, 1);
        ce = addClass(u"CE B"_s, 1, 2);
        am = addClass(u"1 AM"_s, 2, 1);
        // Only CP A gets an Arabic denomination, which the Arabic test expects in Label1_8 in
        // place of the short name.
        ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"تحضيري"_s, cp}).ok());
        amrani = addPupil(cp, u"Amrani"_s, u"Lina"_s);
        benali = addPupil(cp, u"Benali"_s, u"Omar"_s);
        cherif = addPupil(cp, u"Cherif"_s, u"Sara"_s);
        arabe(amrani, u"عمراني"_s, u"لينة"_s);
        arabe(benali, u"بن علي"_s, u"عمر"_s);
        arabe(cherif, u"شريف"_s, u"سارة"_s);
        telephone(amrani, u"021 55 66"_s);
        // Benali gets no telephone and Cherif gets neither telephone nor payment, covering both
        // blank cells of a pupil row.
        telephone(benali, QVariant());
        addPayment(amrani, unites(600));
        addPayment(benali, unites(400));
        // The true flag records 75 as an advance, not a fee: the fees profile ignores it and the
        // advances profile shows only it.
        addPayment(amrani, unites(75), true);
        // Dali is the only pupil of CE B, so that class shows 2 500 for both total and average.
        addPayment(addPupil(ce, u"Dali"_s, u"Nour"_s), unites(2500));
        // Ferhat has no payment, giving 1 AM a row with a count but blank amount and average.
        addPupil(am, u"Ferhat"_s, u"Ines"_s);
    }

    // Class and pupil numbers returned by the fixture, kept so the tests can compare them with
    // numero_classe() and eleve_de_ligne().
    qint32 cp = 0, ce = 0, am = 0;
    qint32 amrani = 0, benali = 0, cherif = 0;
};

TEST_F(SitSoc, OpensOnTheFirstClassWithItsPupilsTotalsAndAverages)
{
    annee();
    open();
    show([&](WindowProbe& f) {
        // The window caption is expected to be a single space.
        EXPECT_EQ(f.text(u"Sit_Soc"_s), u" "_s);
        EXPECT_EQ(f.text(u"Label1_41"_s), u"Frais de scolarité"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 3);
        // CP A: 600 + 400 = 1 000 over 3 pupils gives 333.33. Amounts carry a leading and a
        // trailing space.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"3"_s, u" 1 000 "_s, u"  333.33 "_s}));
        EXPECT_EQ(f.row(u"Grid3"_s, 1), (QStringList{u" CE B"_s, u"1"_s, u" 2 500 "_s, u" 2 500 "_s}));
        // A class with no payment shows empty amount and average cells, not zeros.
        EXPECT_EQ(f.row(u"Grid3"_s, 2), (QStringList{u" 1 AM"_s, u"1"_s, QString(), QString()}));
        // 3 + 1 + 1 = 5 pupils, 1 000 + 2 500 = 3 500 paid, and 3 500 / 5 = 700 per pupil.
        EXPECT_EQ(totaux(f), (QStringList{u" 5"_s, u" 3 500 "_s, u"  700 "_s}));

        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), 0);
        EXPECT_EQ(f.text(u"Label1_8"_s), u" CP A"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 3);
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u"  1"_s, u" Amrani"_s, u" Lina"_s, u"021 55 66"_s, u"  600 "_s}));
        // No telephone, no payment: empty cells.
        EXPECT_EQ(f.row(u"Grid1"_s, 1), (QStringList{u"  2"_s, u" Benali"_s, u" Omar"_s, QString(), u"  400 "_s}));
        EXPECT_EQ(f.row(u"Grid1"_s, 2), (QStringList{u"  3"_s, u" Cherif"_s, u" Sara"_s, QString(), QString()}));
        // Grid4 holds the Latin names even in French; it stays hidden, as checked below.
        EXPECT_EQ(f.row(u"Grid4"_s, 1), (QStringList{u" Benali"_s, u" Omar"_s}));
        // Label1_10 shows the total of the chosen class, here the 1 000 of CP A.
        EXPECT_EQ(f.text(u"Label1_10"_s), u" 1 000 "_s);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 0);
        EXPECT_EQ(fenetre(f)->numero_classe(), cp);
        EXPECT_EQ(fenetre(f)->cycle_classe(), 1);

        EXPECT_EQ(f.text(u"Text2"_s), u" Date"_s);
        EXPECT_EQ(f.text(u"Text3"_s), platform::today().toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(f.list(u"Combo1"_s), (QStringList{u" Arabe"_s, u" Français"_s}));
        // With langue left at its default, the print language box selects French.
        EXPECT_EQ(f.currentItem(u"Combo1"_s), u" Français"_s);
        EXPECT_FALSE(f.shown(u"Grid4"_s));
        EXPECT_FALSE(f.shown(u"SSPanel4"_s));
        EXPECT_FALSE(f.shown(u"SSPanel5"_s));

        // Another class, then a pupil.
        f.clickRow(u"Grid3"_s, 2);
        // Choosing 1 AM empties the class total, since its only pupil has paid nothing.
        EXPECT_EQ(f.text(u"Label1_8"_s), u" 1 AM"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{u" Ferhat"_s});
        EXPECT_EQ(f.text(u"Label1_10"_s), QString());
        EXPECT_EQ(fenetre(f)->cycle_classe(), 2);
        // Back to CP A first, so that row 2 of Grid1 is Cherif.
        f.clickRow(u"Grid3"_s, 0);
        f.clickRow(u"Grid1"_s, 2);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 2);
        EXPECT_EQ(fenetre(f)->eleve_de_ligne(2), cherif);
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 2);
        // A double click chooses the pupil and opens his payments.
        f.doubleClickRow(u"Grid1"_s, 1);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 1);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        // Image3_5 is clicked before the keyboard steps go on.
        f.click(u"Image3_5"_s);

        // The keys choose as the mouse does.
        f.key(u"Grid1"_s, Qt::Key_Down);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 2);
        f.key(u"Grid3"_s, Qt::Key_Down);
        // Down in the classes grid moves from CP A to CE B and reloads the pupils.
        EXPECT_EQ(fenetre(f)->numero_classe(), ce);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{u" Dali"_s});
        // Each show ends by clicking Image1_2, whose caption in the advances profile is Quitte.
        f.click(u"Image1_2"_s);
    });
    // No message box appeared during any of the clicks and keys above.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// The class clicked where it stands is read again: what was written since
// (a payment in the dossier, a pupil inscribed) shows, in the order of names.
TEST_F(SitSoc, AClassClickedAgainIsReadAgain)
{
    annee();
    open();
    show([&](WindowProbe& f) {
        f.clickRow(u"Grid3"_s, 1);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{u" Dali"_s});
        // The pupil is added after the window has read CE B, so only a fresh read can list him.
        addPupil(ce, u"Boudiaf"_s, u"Amel"_s);
        f.clickRow(u"Grid3"_s, 1);
        // Boudiaf comes before Dali, so the reread list is in name order and not in order of
        // addition.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" Boudiaf"_s, u" Dali"_s}));
        EXPECT_EQ(fenetre(f)->numero_classe(), ce);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, ArabicCaptionsNamesAndPrintLanguages)
{
    annee();
    // langue = 1 is set before open(), so every caption is expected in Arabic from the first
    // display.
    etat().langue = 1;
    open();
    show([&](WindowProbe& f) {
        const std::pair<const char*, const char*> legendes[] = {
            {"Label2_1", "طـبـاعـة"},
            {"Label2_0", "ZOOM"},
            {"Label2_4", "حـوصـلـة"},
            {"Label2_5", "تـرتـيـب"},
            {"Label2_2", "مـغادرة"},
            {"Label2_6", "طـبـاعـة"},
            {"Label4", "لـغـة الـطـباعـة"},
            {"Label1_3", "القسم"},
            {"Label1_34", "عدد"},
            {"Label1_35", "دفـع"},
            {"Label1_36", "معدل"},
            {"Label1_7", "رقم"},
            {"Label1_5", "اللـقـب"},
            {"Label1_4", "الإســم"},
            {"Label1_0", "الـهـاتـف"},
            {"Label1_44", "المبلغ"},
            {"Label1_41", "نـفـقـات  الـتـدرس"},
            {"Text2", "تـاريـخ"},
            {"Label1_25", "الإبتدائي"},
            {"Label1_23", "الـمـتوسط"},
            {"Label1_24", "الثانوي"},
            {"Label1_26", "المجموع"},
            {"Label1_31", "حوصلة عامة"},
            {"Option1_0", "الـهـجـاشي"},
            {"Option1_1", "الـمـبـلـغ"},
            {"Label1_38", "الترتيب حسب"},
        };
        // Each failure is tagged with the control's name, so a wrong caption can be found in the
        // table.
        for (const auto& [nom, texte] : legendes)
            EXPECT_EQ(f.text(QString::fromLatin1(nom)), QString::fromUtf8(texte)) << nom;
        EXPECT_EQ(f.list(u"Combo1"_s), (QStringList{u"عـربـيـة"_s, u"فـرنـسـيـة"_s}));
        EXPECT_EQ(f.currentItem(u"Combo1"_s), u"عـربـيـة"_s);

        // The classes grid keeps the French short names; the label and the pupils are Arabic.
        EXPECT_EQ(f.row(u"Grid3"_s, 0)[0], u" CP A"_s);
        EXPECT_EQ(f.text(u"Label1_8"_s), u"تحضيري"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" عمراني"_s, u" بن علي"_s, u" شريف"_s}));
        EXPECT_EQ(f.column(u"Grid1"_s, 2), (QStringList{u" لينة"_s, u" عمر"_s, u" سارة"_s}));
        // The Latin names, for the prints.
        EXPECT_EQ(f.column(u"Grid4"_s, 0), (QStringList{u" Amrani"_s, u" Benali"_s, u" Cherif"_s}));
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, ClassRowsShowOnlyWhatIsAboveZeroAndStayAlignedWithTheLists)
{
    // Each class has one edge: no payment, a negative payment, a partial payment, no pupil at all,
    // and a second cycle.
    const qint32 zero = addClass(u"Zéro"_s, 1, 1);
    const qint32 negatif = addClass(u"Négatif"_s, 1, 2);
    const qint32 tiers = addClass(u"Tiers"_s, 1, 3);
    // Its order is 4 but no row appears for it, so the rows below move up by one.
    addClass(u"Vide"_s, 1, 4);  // no pupil: no row
    const qint32 partie = addClass(u"Partie"_s, 2, 1);
    addPupil(zero, u"Z"_s);
    // A payment of -150 is expected to show as blank, like no payment.
    addPayment(addPupil(negatif, u"N"_s), unites(-150));
    addPayment(addPupil(tiers, u"T1"_s), unites(1000));
    addPupil(tiers, u"T2"_s);
    addPupil(tiers, u"T3"_s);
    addPupil(partie, u"P"_s);
    open();
    show([&](WindowProbe& f) {
        struct Ligne {
            const char* classe;
            const char* eff;
            const char* versem;
            const char* moyenne;
        } attendues[] = {
            {" Zéro", "1", "", ""},
            {" Négatif", "1", "", ""},
            {" Tiers", "3", " 1 000 ", "  333.33 "},
            {" Partie", "1", "", ""},
        };
        // The class without pupils on its roll is not listed.
        ASSERT_EQ(f.rows(u"Grid3"_s), 4);
        // Each row is checked as a whole, so a shifted column or a misaligned list shows up as a
        // failure on that row.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(
                f.row(u"Grid3"_s, r),
                (QStringList{QString::fromUtf8(attendues[r].classe), QString::fromUtf8(attendues[r].eff),
                             QString::fromUtf8(attendues[r].versem), QString::fromUtf8(attendues[r].moyenne)}))
                << r;
        // 1 + 1 + 3 + 1 = 6 pupils, and 1 000 / 6 rounds to 166.67.
        EXPECT_EQ(totaux(f), (QStringList{u" 6"_s, u" 1 000 "_s, u"  166.67 "_s}));
        f.clickRow(u"Grid3"_s, 1);
        // The negative payment leaves the pupil's amount cell blank and the class total empty.
        EXPECT_EQ(f.column(u"Grid1"_s, 4), QStringList{QString()});
        EXPECT_EQ(f.text(u"Label1_10"_s), QString());

        // Since the lists were read: a class emptied, another deleted. Its row stays blank.
        ASSERT_TRUE(etat().base_annee.execute(u"UPDATE DIVISIONS SET Nombre = 0 WHERE Num = ?"_s, {zero}).ok());
        ASSERT_TRUE(etat().base_annee.execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {partie}).ok());
        fenetre(f)->charge_grille_classes();
        // The emptied class keeps its row with a count of 0 and blank amounts.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" Zéro"_s, u"0"_s, QString(), QString()}));
        // The deleted class leaves a row of four blank cells at its old place, so the row numbers
        // still match the lists read before.
        EXPECT_EQ(f.row(u"Grid3"_s, 3), QStringList(4, QString()));
        // 0 + 1 + 3 = 4 pupils now, and 1 000 / 4 = 250.
        EXPECT_EQ(totaux(f), (QStringList{u" 4"_s, u" 1 000 "_s, u"  250 "_s}));

        // Choosing the blank row: no class chosen, nothing listed, and nothing asks anything.
        f.clickRow(u"Grid3"_s, 3);
        // -1 marks that no class is chosen, and numero_classe() falls back to 0.
        EXPECT_EQ(fenetre(f)->classe_choisie(), -1);
        EXPECT_EQ(fenetre(f)->numero_classe(), 0);
        EXPECT_EQ(f.text(u"Label1_8"_s), QString());
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(5, QString()));
        EXPECT_EQ(f.text(u"Label1_10"_s), QString());
        f.click(u"Image1_0"_s);
        f.doubleClickRow(u"Grid1"_s, 0);
        f.click(u"Image1_1"_s);
        f.click(u"Image1_5"_s);
        f.find<QRadioButton>(u"Option1_1"_s)->setChecked(true);
        f.click(u"Image3_8"_s);
        // The amount order is still recorded even though no pupils were listed.
        EXPECT_EQ(fenetre(f)->tri_par_montant(), 1);
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        // The order recorded then serves the next class chosen.
        f.clickRow(u"Grid3"_s, 2);
        EXPECT_EQ(f.text(u"Label1_8"_s), u" Tiers"_s);
        // Sorted by amount: T2 and T3 with nothing paid come before T1 with 1 000.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" T2"_s, u" T3"_s, u" T1"_s}));
        f.click(u"Image1_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(SitSoc, AClassWhoseCountIsOutOfDateListsOneBlankRowAndStaysUsable)
{
    const qint32 c = addClass(u"Vieux"_s, 1, 1);
    // The fourth argument is a date given to the pupil, and the window then lists no pupil for
    // this class.
    addPupil(c, u"Parti"_s, u"Ali"_s, u"2024/01/10"_s);
    open();
    // Nombre is changed after open() but before show(), and the grid is expected to show this
    // count of 2.
    ASSERT_TRUE(etat().base_annee.execute(u"UPDATE DIVISIONS SET Nombre = 2 WHERE Num = ?"_s, {c}).ok());
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" Vieux"_s, u"2"_s, QString(), QString()}));
        EXPECT_EQ(f.text(u"Label1_8"_s), u" Vieux"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(5, QString()));
        EXPECT_EQ(f.text(u"Label1_10"_s), QString());
        // The blank line maps to pupil 0, so actions on it have no pupil to work on.
        EXPECT_EQ(fenetre(f)->eleve_de_ligne(0), 0);
        EXPECT_TRUE(f.shown(u"Image1_0"_s));
        EXPECT_TRUE(f.shown(u"Image1_2"_s));
        f.click(u"Image1_0"_s);
        f.doubleClickRow(u"Grid1"_s, 0);
        f.click(u"Image1_5"_s);
        f.find<QRadioButton>(u"Option1_1"_s)->setChecked(true);
        f.click(u"Image3_8"_s);
        f.click(u"Image1_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(SitSoc, NoClassOnTheRollLeavesBothGridsBlank)
{
    const qint32 c = addClass(u"Vidée"_s, 1, 1);
    addPupil(c, u"Parti"_s, u"Ali"_s, u"2024/01/10"_s);
    open();
    // The capture is created before the show, so it collects every report printed during it.
    platform::ReportCapture capture;
    show([&](WindowProbe& f) {
        // With no class listed, the grid still shows one row of blank cells, and none is
        // highlighted.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), QStringList(4, QString()));
        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), -1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(5, QString()));
        EXPECT_EQ(totaux(f), QStringList(3, QString()));
        EXPECT_EQ(fenetre(f)->classe_choisie(), -1);
        f.clickRow(u"Grid3"_s, 0);
        f.click(u"Image1_0"_s);
        f.click(u"Image1_1"_s);
        // Only this print produces a report; the statement at Image1_1 produces none without a
        // class.
        f.click(u"Image1_6"_s);
        EXPECT_EQ(fenetre(f)->classe_choisie(), -1);
        f.click(u"Image1_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // No statement without a class; the averages print the blank row.
    ASSERT_EQ(capture.count(), 1);
    // The printed averages hold one row: the blank class row.
    EXPECT_EQ(capture.last()->data().rows.size(), 1);
}

TEST_F(SitSoc, SortingByAmountAndBackAndReopeningByName)
{
    // The pupils share equal totals of 500 and differ in letter case, to test how ties and case
    // are ordered.
    const qint32 c = addClass(u"6 AP"_s);
    struct P {
        const char *nom, *prenom, *a_Nom;
        qint64 frais;
    } pupils[] = {
        {"Brahimi", "Sara", "أحمد", 500},
        {"amrani", "Yacine", "ياسين", 500},
        {"Amrani", "Lina", "لينة", 500},
        {"Cherif", "Omar", "بلال", 200},
    };
    for (const P& p : pupils) {
        const qint32 n = addPupil(c, QString::fromUtf8(p.nom), QString::fromUtf8(p.prenom));
        arabe(n, QString::fromUtf8(p.a_Nom), QString::fromUtf8(p.prenom));
        addPayment(n, unites(p.frais));
    }
    etat().langue = 1;
    // Arabic display, so the grid shows the Arabic names while the order still follows the Latin
    // ones.
    open();
    show([&](WindowProbe& f) {
        EXPECT_TRUE(f.find<QRadioButton>(u"Option1_0"_s)->isChecked());
        // Name order by Latin surname: Amrani Lina, amrani Yacine, Brahimi, Cherif.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" لينة"_s, u" ياسين"_s, u" أحمد"_s, u" بلال"_s}));
        f.click(u"Image1_5"_s);
        // The sort panel opens and disables SSPanel3 until Image3_8 confirms the choice.
        EXPECT_TRUE(f.shown(u"SSPanel5"_s));
        EXPECT_FALSE(f.enabled(u"SSPanel3"_s));
        f.click(u"Option1_1"_s);
        f.click(u"Image3_8"_s);
        EXPECT_FALSE(f.shown(u"SSPanel5"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        // Smallest first; equal totals by the Latin names, whatever the grid shows.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" بلال"_s, u" لينة"_s, u" ياسين"_s, u" أحمد"_s}));
        // Cherif at 200 comes first; the three at 500 follow as Amrani, amrani, Brahimi, the order
        // Grid4 shows.
        EXPECT_EQ(f.column(u"Grid4"_s, 0), (QStringList{u" Cherif"_s, u" Amrani"_s, u" amrani"_s, u" Brahimi"_s}));
        // The line numbers are rewritten 1 to 4 after the sort, not carried over with each pupil.
        EXPECT_EQ(f.column(u"Grid1"_s, 0), (QStringList{u"  1"_s, u"  2"_s, u"  3"_s, u"  4"_s}));

        // The order already in force loads nothing again.
        f.clickRow(u"Grid1"_s, 2);
        addPupil(c, u"Abbas"_s);
        f.click(u"Image1_5"_s);
        f.click(u"Image3_8"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 4);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 2);
        f.click(u"Image1_2"_s);
    });
    // A second show reopens the window: the order is back to name and Abbas, added earlier, now
    // appears first.
    show([&](WindowProbe& f) {
        EXPECT_TRUE(f.find<QRadioButton>(u"Option1_0"_s)->isChecked());
        EXPECT_EQ(fenetre(f)->tri_par_montant(), 0);
        EXPECT_EQ(f.column(u"Grid4"_s, 0),
                  (QStringList{u" Abbas"_s, u" Amrani"_s, u" amrani"_s, u" Brahimi"_s, u" Cherif"_s}));
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, TotalsPastSingleFloatPrecisionStayExact)
{
    const qint32 a = addClass(u"A"_s, 1, 1);
    const qint32 b = addClass(u"B"_s, 2, 1);
    // 10 000 001 + 6 777 216 = 16 777 217 = 2^24 + 1, a sum a single precision float cannot hold
    // exactly.
    addPayment(addPupil(a, u"Grand"_s), unites(10000001));
    addPayment(addPupil(b, u"Autre"_s), unites(6777216));
    open();
    show([&](WindowProbe& f) {
        // 16 777 217 / 2 = 8 388 608.50; the figure has to keep its last unit and its hundredths.
        EXPECT_EQ(totaux(f), (QStringList{u" 2"_s, u"16 777 217 "_s, u"8 388 608.50 "_s}));
        f.click(u"Image1_4"_s);
        // Class A is cycle 1 and class B is cycle 2, so the recapitulation splits the two amounts
        // by cycle, with the third blank.
        EXPECT_EQ(recap(f), (QStringList{u"10 000 001 "_s, u"6 777 216 "_s, QString(), u"16 777 217 "_s}));
        f.click(u"Image3_7"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, TheRecapitulationOpensOverTheDisabledMainPanel)
{
    const qint32 primaire = addClass(u"5 AP"_s, 1, 1);
    const qint32 moyen = addClass(u"1 AM"_s, 2, 1);
    const qint32 parti = addPupil(primaire, u"Parti"_s);
    addPayment(parti, unites(1200));
    // Parti leaves the roll after paying 1 200, so 5 AP ends with no pupil on it.
    ASSERT_TRUE(radie_eleve(db(), parti, {u"2024/01/10"_s, u"10/01/2024"_s, u"Départ"_s, 1}).ok());
    const qint32 passe = addPupil(primaire, u"Passé"_s);
    addPayment(passe, unites(300));
    // Passé moves to 1 AM after paying 300 in 5 AP, then pays 50 more there.
    ASSERT_TRUE(change_classe(db(), passe, moyen).ok());
    addPayment(passe, unites(50));
    open();
    show([&](WindowProbe& f) {
        // The class whose pupils all left is not listed, and the moved pupil's
        // total went with him; the recapitulation counts where each payment was made.
        EXPECT_EQ(f.column(u"Grid3"_s, 0), QStringList{u" 1 AM"_s});
        // The moved pupil's 300 + 50 = 350 is listed under 1 AM.
        EXPECT_EQ(totaux(f), (QStringList{u" 1"_s, u"  350 "_s, u"  350 "_s}));
        f.click(u"Image1_4"_s);
        EXPECT_TRUE(f.shown(u"SSPanel4"_s));
        EXPECT_FALSE(f.enabled(u"SSPanel3"_s));
        // The recapitulation puts 1 200 + 300 = 1 500 under cycle 1, where they were paid, and 50
        // under cycle 2, for 1 550.
        EXPECT_EQ(recap(f), (QStringList{u" 1 500 "_s, u"  50 "_s, QString(), u" 1 550 "_s}));
        f.click(u"Image3_7"_s);
        EXPECT_FALSE(f.shown(u"SSPanel4"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, AnEarlierYearListsButZoomStaysSilent)
{
    annee();
    open();
    // annee_ouverte is set to 0 after open(), and the lists still load.
    etat().annee_ouverte = 0;
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.rows(u"Grid1"_s), 3);
        f.click(u"Image1_0"_s);
        f.doubleClickRow(u"Grid1"_s, 1);
        EXPECT_EQ(fenetre(f)->ligne_eleve(), 1);
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        f.click(u"Image1_4"_s);
        // CP A and CE B are both cycle 1: 600 + 400 + 2 500 = 3 500; 1 AM has no payment.
        EXPECT_EQ(recap(f), (QStringList{u" 3 500 "_s, QString(), QString(), u" 3 500 "_s}));
        f.click(u"Image3_7"_s);
        f.click(u"Image1_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// The totals line once kept its figures until the next class was chosen
// (3 500 shown while the classes added to 3 750): it follows the class's row
// after a payment and after a deletion.
TEST_F(SitSoc, TheTotalsLineFollowsAPaymentAndADeletionWithTheClassRow)
{
    annee();
    open();
    // Cells that do not parse, such as blank ones, count as zero, so the sum covers only the shown
    // amounts.
    const auto somme = [](const QStringList& cellules) {
        Money t;
        for (const QString& c : cellules)
            t += Money::parse(c).value_or(Money());
        return t;
    };
    show([&](WindowProbe& f) {
        // Checks the totals label twice: against the expected text, and against the sum of the
        // class amounts in the grid's third column.
        const auto suit = [&](const char* quand, const QString& total) {
            SCOPED_TRACE(quand);
            EXPECT_EQ(totaux(f)[1], total);
            EXPECT_EQ(Money::parse(totaux(f)[1]), somme(f.column(u"Grid3"_s, 2)));
        };
        suit("opening", u" 3 500 "_s);
        f.clickRow(u"Grid1"_s, 2);
        f.click(u"Image1_0"_s);
        f.click(u"Image3_2"_s);
        f.fill(u"Text1_1"_s, u"250.50"_s);
        f.fill(u"Text1_2"_s, u"Frais"_s);
        f.fill(u"Text1_0"_s, u"02102023"_s);
        // The OK answer is given before the click that raises the message.
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        // 3 500 + 250.50 = 3 750.50, shown as soon as the payment is saved.
        suit("after a payment", u" 3 750.50 "_s);
        // 3 750.50 / 5 = 750.10.
        EXPECT_EQ(totaux(f)[2], u"  750.10 "_s);

        f.clickRow(u"Grid1"_s, 2);
        f.click(u"Image1_0"_s);
        f.clickRow(u"Grid2"_s, 0);
        // Yes confirms the deletion and OK dismisses the message that follows, both answered
        // before Image3_4 is clicked.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_4"_s);
        suit("after a deletion", u" 3 500 "_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, TheDateBoxEmptiesAnImpossibleDateAndTheDesktopCloseQuits)
{
    annee();
    open();
    show([&](WindowProbe& f) {
        f.fill(u"Text3"_s, u"31022024"_s);
        // The digits are laid out as a date even though 31 February does not exist.
        EXPECT_EQ(f.text(u"Text3"_s), u"31/02/2024"_s);
        f.focus(u"Combo1"_s);
        // Leaving the box empties the impossible date and sends the focus back to it.
        EXPECT_EQ(f.text(u"Text3"_s), QString());
        EXPECT_EQ(f.focused(), u"Text3"_s);
        f.fill(u"Text3"_s, u"29022024"_s);
        f.focus(u"Combo1"_s);
        // 29 February 2024 exists, since 2024 is a leap year, so it is kept.
        EXPECT_EQ(f.text(u"Text3"_s), u"29/02/2024"_s);
        // Closing the window from the desktop also unloads it.
        f.window()->close();
        EXPECT_TRUE(platform::isUnloaded(f.window()));
    });
}

TEST_F(SitSoc, PicturesLightUpAndGoOutOverTheirOwnPanel)
{
    annee();
    open();
    show([&](WindowProbe& f) {
        f.hover(u"Image1_4"_s);
        // Hovering a picture lights both it and its caption label.
        EXPECT_TRUE(f.bordered(u"Image1_4"_s));
        EXPECT_TRUE(f.bordered(u"Label2_4"_s));
        EXPECT_TRUE(f.filled(u"Label2_4"_s));
        f.hover(u"Label2_6"_s);
        EXPECT_TRUE(f.bordered(u"Image1_6"_s));
        // Moving over the panel behind them puts out every lit picture and label.
        f.hover(u"SSPanel3"_s);
        for (const char* n : {"Image1_4", "Label2_4", "Image1_6", "Label2_6"})
            EXPECT_FALSE(f.bordered(QString::fromLatin1(n))) << n;

        f.click(u"Image1_4"_s);
        f.hover(u"Image3_7"_s);
        EXPECT_TRUE(f.bordered(u"Image3_7"_s));
        // Inside the recapitulation, its own panel SSPanel4 puts out Image3_7.
        f.hover(u"SSPanel4"_s);
        EXPECT_FALSE(f.bordered(u"Image3_7"_s));
        f.click(u"Image3_7"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(SitSoc, TheAdvancesProfileShowsTheAdvancesUnderItsOwnTitle)
{
    annee();
    open();
    show(
        [&](WindowProbe& f) {
            // The advances profile shows the advances under its own title and captions.
            EXPECT_EQ(f.text(u"Label1_41"_s), u"Avances sur 2024_2025"_s);
            EXPECT_EQ(f.text(u"Label2_0"_s), u"ZOOM"_s);
            EXPECT_EQ(f.text(u"Label2_2"_s), u"Quitte"_s);
            EXPECT_EQ(f.text(u"Label1_35"_s), u"Avance"_s);
            // The print language, the averages print and the totals labels are not present at all
            // in this profile.
            for (const char* absent : {"Combo1", "Label4", "Image1_6", "TT_1", "TT_2", "TT_3", "Grid4"})
                EXPECT_FALSE(f.has(QString::fromLatin1(absent))) << absent;
            // Only the 75 advance counts here: 75 / 3 pupils = 25.
            EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"3"_s, u"  75 "_s, u"  25 "_s}));
            EXPECT_EQ(f.column(u"Grid1"_s, 4), (QStringList{u"  75 "_s, QString(), QString()}));
            EXPECT_EQ(f.text(u"Label1_10"_s), u"  75 "_s);
            f.click(u"Image1_4"_s);
            EXPECT_EQ(recap(f), (QStringList{u"  75 "_s, QString(), QString(), u"  75 "_s}));
            f.click(u"Image3_7"_s);
            f.click(u"Image1_2"_s);
        },
        u"mnu_Av"_s, u"S_Avances"_s);
}

// Whole amounts, amounts with hundredths, nine and ten digits: every shown
// column adds up to the total shown under it, and no figure is cut.
TEST_F(SitSoc, ShownColumnsAddUpToTheirShownTotalsAndNothingIsCut)
{
    struct Classe {
        const char* nom;
        // Amounts are given in cents, so every value is exact.
        std::vector<qint64> centimes;
    };
    std::vector<Classe> classes = {
        {"Entiers", {150000, 200000}},
        {"Centimes", {150050, 150050}},
        {"Neuf", {}},
        {"Dix", {123456789055}},
    };
    // 45 pupils whose amounts add up past nine digits, hundredths and all.
    for (int i = 0; i < 45; ++i)
        classes[2].centimes.push_back(222376210 + 7 * i);
    int ordre = 0;
    for (const Classe& c : classes) {
        const qint32 n = addClass(QString::fromUtf8(c.nom), 1, ++ordre);
        int i = 0;
        for (const qint64 m : c.centimes) {
            // Zero-padded names such as Eleve01 keep name order the same as order of addition.
            const qint32 e = addPupil(n, u"Eleve%1"_s.arg(++i, 2, 10, QLatin1Char('0')));
            addPayment(e, Money::fromCents(m));
            // The same amount is recorded as a fee and as an advance, so both profiles must show
            // the same figures.
            addPayment(e, Money::fromCents(m), true);
        }
    }
    const auto montant = [](const QString& texte) { return Money::parse(texte).value_or(Money()); };
    const auto somme = [&](const QStringList& cellules) {
        Money t;
        for (const QString& c : cellules)
            t += montant(c);
        return t;
    };
    open();
    // The same checks run first in the fees profile, then in the advances profile.
    for (const bool avances : {false, true}) {
        // A fresh capture for each pass, so last() returns the statement printed in that pass.
        platform::ReportCapture capture;
        const auto verifie = [&](WindowProbe& f) {
            for (int r = 0; r < int(classes.size()); ++r) {
                f.clickRow(u"Grid3"_s, r);
                const QStringList cellules = f.column(u"Grid1"_s, 4);
                Money attendu;
                for (const qint64 m : classes[size_t(r)].centimes)
                    attendu += Money::fromCents(m);
                EXPECT_EQ(somme(cellules), attendu) << r;
                EXPECT_EQ(montant(f.text(u"Label1_10"_s)), attendu) << r;
                EXPECT_EQ(montant(f.row(u"Grid3"_s, r)[2]), attendu) << r;
                // showsWhole checks that the shown text is not cut by the width of its label.
                EXPECT_TRUE(f.showsWhole(u"Label1_10"_s)) << f.text(u"Label1_10"_s).toStdString();
                for (int l = 0; l < cellules.size(); ++l)
                    EXPECT_TRUE(f.cellShowsWhole(u"Grid1"_s, l, 4)) << cellules[l].toStdString();
                for (int c = 0; c < 4; ++c)
                    EXPECT_TRUE(f.cellShowsWhole(u"Grid3"_s, r, c)) << f.row(u"Grid3"_s, r)[c].toStdString();
            }
            f.clickRow(u"Grid3"_s, 1);
            // Two payments of 1 500.50 make 3 001 in the class total, with no hundredths shown.
            EXPECT_EQ(f.column(u"Grid1"_s, 4), (QStringList{u" 1 500.50 "_s, u" 1 500.50 "_s}));
            EXPECT_EQ(f.text(u"Label1_10"_s), u" 3 001 "_s);
            // The totals labels and the statement are checked only in the fees profile, which has
            // them.
            if (!avances) {
                EXPECT_EQ(montant(f.text(u"TT_2"_s)), somme(f.column(u"Grid3"_s, 2)));
                for (const char* t : {"TT_1", "TT_2", "TT_3"})
                    EXPECT_TRUE(f.showsWhole(QString::fromLatin1(t)))
                        << f.text(QString::fromLatin1(t)).toStdString();
                // The statement of the 45 pupils: its column adds up to its total.
                f.clickRow(u"Grid3"_s, 2);
                // The statement is printed for the 45 pupils of Neuf, chosen just above.
                f.click(u"Image1_1"_s);
                const platform::ReportData& d = capture.last()->data();
                QStringList imprimes;
                for (int l = 0; l < d.rows.size(); ++l)
                    imprimes.append(d.text(l, u"Obs4"_s));
                EXPECT_EQ(imprimes.size(), 45);
                EXPECT_EQ(somme(imprimes), montant(d.headerText(u"ch7"_s)));
                // 10 006 936 380 cents is 100 069 363.80.
                EXPECT_EQ(d.headerText(u"ch7"_s), u"100 069 363.80"_s);
            }
            f.click(u"Image1_4"_s);
            QStringList valeurs = recap(f);
            // takeLast removes the total, leaving the three cycle values to add up to it.
            const Money total = montant(valeurs.takeLast());
            EXPECT_EQ(total, somme(valeurs));
            for (const char* l : {"Label1_27", "Label1_30"})
                EXPECT_TRUE(f.showsWhole(QString::fromLatin1(l))) << f.text(QString::fromLatin1(l)).toStdString();
            f.click(u"Image3_7"_s);
            f.click(u"Image1_2"_s);
        };
        // In the advances pass, show() gets the menu entry and profile as in the advances test
        // above.
        if (avances)
            show(verifie, u"mnu_Av"_s, u"S_Avances"_s);
        else
            show(verifie);
    }
}

}  // namespace
