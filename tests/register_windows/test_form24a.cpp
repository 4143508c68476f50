// The pupil picker, through choisit_eleve as the dossier's "Recherche" calls
// it: the pupils of the class, their names and totals, and the answer.

#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

namespace {

// Fixture for this file's tests: a year with the register windows registered and one class "3AP",
// whose Num is kept in classe and whose Arabic denomination is set to ثالثة.
class Picker : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_registre();
        classe = addClass(u"3AP"_s);
        // The Arabic denomination is written straight into DIVISIONS so that the Arabic test can
        // find it in Label3; the ASSERT stops SetUp if the update fails.
        ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"ثالثة"_s, classe}).ok());
    }

    // choisit_eleve on the class, the picker driven by `driver`.
    qint32 choisit(qint32 c, const ModalScript::ProbeDriver& driver)
    {
        // choisit_eleve takes no argument, so the class reaches it only through
        // etat().classe_courante, which must be set before the call.
        etat().classe_courante = c;
        // The driver is queued before the call, because choisit_eleve only returns once the picker
        // it opens has been closed.
        ModalScript::expect(u"Form24A"_s, driver);
        const qint32 n = choisit_eleve();
        // Pending deletions are run before the script is checked, so each pass of a loop starts
        // with no picker left over.
        testsupport::flushDeletes();
        ModalScript::verifyAndReset();
        return n;
    }

    // Num of the "3AP" class, set in SetUp; 0 until then.
    qint32 classe = 0;
};

}  // namespace

TEST_F(Picker, ListsEveryPupilOfTheClassByNameAndAnswersTheOneChosen)
{
    const qint32 c = addPupil(classe, u"CHERIF"_s, u"Amine"_s);
    const qint32 a2 = addPupil(classe, u"AMRANI"_s, u"Zineb"_s);
    const qint32 b = addPupil(classe, u"BOUZID"_s, u"Ali"_s, u"2024/01/10"_s);  // struck off: listed too
    // "amrani" and "AMRANI" tie on the name, so the first name decides: Omar comes before Zineb,
    // and Omar's row comes first.
    const qint32 a1 = addPupil(classe, u"amrani"_s, u"Omar"_s);                 // names compare without case
    // A pupil of another class, who must not appear among the four rows.
    addPupil(addClass(u"4AP"_s), u"AUTRE"_s);
    openYear();

    // Each case pairs a gesture on the picker with the Num it must answer; 0 means no pupil.
    const struct {
        const char* geste;
        qint32 reponse;
    } cas[] = {{"ok", a1}, {"annule", 0}, {"clic 3 ok", b}, {"double clic 4", c}, {"clic 2 ok", a2}};
    for (const auto& k : cas) {
        const QString geste = QString::fromLatin1(k.geste);
        const qint32 n = choisit(classe, [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Form24A"_s), u" Recherche "_s);
            EXPECT_EQ(f.text(u"Label3"_s), u"3AP"_s);
            // Four rows: BOUZID, who was struck off, is listed, and AUTRE of 4AP is not.
            ASSERT_EQ(f.rows(u"Grid1"_s), 4);
            EXPECT_EQ(f.column(u"Grid1"_s, 0),
                      (QStringList{u" amrani"_s, u" AMRANI"_s, u" BOUZID"_s, u" CHERIF"_s}));
            EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u" Omar"_s, u" Zineb"_s, u" Ali"_s, u" Amine"_s}));
            // Each row carries its pupil's Num (the Part's hidden List3).
            EXPECT_EQ(f.keys(u"Grid1"_s), (QStringList{QString::number(a1), QString::number(a2),
                                                       QString::number(b), QString::number(c)}));
            if (geste == u"ok"_s) {
                f.click(u"Image1_0"_s);
            } else if (geste == u"annule"_s) {
                f.click(u"Image1_1"_s);
            } else if (geste.startsWith(u"clic"_s)) {
                // mid(5, 1) takes the digit after "clic " and makes it a row from 0: "clic 3 ok"
                // selects row 2, BOUZID, so b is answered.
                f.clickRow(u"Grid1"_s, geste.mid(5, 1).toInt() - 1);
                f.click(u"Image1_0"_s);
            } else {
                // Only "double clic 4" reaches here, and it double-clicks row 3, CHERIF, without
                // reading the digit; the double click alone answers c.
                f.doubleClickRow(u"Grid1"_s, 3);
            }
            // Every gesture, cancel included, must have closed the picker before choisit_eleve
            // returns.
            EXPECT_FALSE(f.window()->isVisible());
        });
        EXPECT_EQ(n, k.reponse) << k.geste;
        // The answer as the window gave it: the number with its leading blank.
        EXPECT_EQ(etat().texte2, k.reponse ? u" "_s + QString::number(k.reponse) : u"0"_s) << k.geste;
    }
}

TEST_F(Picker, ANameFallsBackOnTheOtherLanguageOnlyForTheMarkOrNull)
{
    // langue 1 shows the Arabic columns a_Nom and a_Prenom, and -1 shows nom and prenom; each case
    // damages one field and checks what the grid shows instead.
    const struct {
        int langue;
        const char* champ;  // the field of the interface's language
        QVariant valeur;
        const char* nom;  // NOM as shown, then Prénom
        const char* prenom;
    } cas[] = {
        {1, "a_Nom", u"-"_s, " LATIN", " لطيفة"},       {1, "a_Nom", u" - "_s, " LATIN", " لطيفة"},
        {1, "a_Nom", QVariant(), " LATIN", " لطيفة"},   {1, "a_Nom", u""_s, " ", " لطيفة"},
        {1, "a_Prenom", u"-"_s, " عربي", " Latifa"},    {-1, "prenom", u"-"_s, " LATIN", " لطيفة"},
        {-1, "prenom", QVariant(), " LATIN", " لطيفة"}, {-1, "prenom", u""_s, " LATIN", " "},
        {-1, "nom", u"--"_s, " --", " Latifa"},
    };
    const qint32 p = addPupil(classe, u"LATIN"_s, u"Latifa"_s);
    openYear();
    const auto ecrit = [&](const char* champ, const QVariant& valeur) {
        ASSERT_TRUE(etat()
                        .base_annee
                        .execute(u"UPDATE EFFECTIF SET %1 = ? WHERE Num = ?"_s.arg(QString::fromLatin1(champ)),
                                 {valeur, p})
                        .ok());
    };
    for (const auto& k : cas) {
        // All four fields are written back before each case, so the field damaged by one case does
        // not carry into the next.
        ecrit("nom", u"LATIN"_s);
        ecrit("prenom", u"Latifa"_s);
        ecrit("a_Nom", u"عربي"_s);
        ecrit("a_Prenom", u"لطيفة"_s);
        // Then only the field under test is overwritten with the case's value.
        ecrit(k.champ, k.valeur);
        etat().langue = k.langue;
        choisit(classe, [&](WindowProbe& f) {
            // Only the name and first name cells are compared; the two total columns are left out.
            EXPECT_EQ(f.row(u"Grid1"_s, 0).mid(0, 2),
                      (QStringList{QString::fromUtf8(k.nom), QString::fromUtf8(k.prenom)}))
                << k.langue << " " << k.champ << " = \"" << k.valeur.toString().toStdString() << "\"";
            f.click(u"Image1_1"_s);
        });
    }
}

// Amounts are in cents: 1500000 is shown as "15 000 ", and 150050 as "1 500.50 ", with thousands
// grouped by a blank and a trailing blank.
TEST_F(Picker, TotalsShowInGroupsOfThreeOnlyAboveZero)
{
    const qint32 a = addPupil(classe, u"A"_s);
    const qint32 b = addPupil(classe, u"B"_s);
    const qint32 c = addPupil(classe, u"C"_s);
    addPayment(a, platform::Money::fromCents(1500000));
    // The payment flagged true goes to the fourth column: 250000 cents shows there as "2 500 ".
    addPayment(a, platform::Money::fromCents(250000), true);
    addPayment(b, platform::Money::fromCents(150050));
    addPayment(c, platform::Money::fromCents(2000));
    // C's two payments sum to 0, so both of its total cells are empty rather than showing zero.
    addPayment(c, platform::Money::fromCents(-2000));  // back to 0
    openYear();
    choisit(classe, [&](WindowProbe& f) {
        EXPECT_EQ(f.row(u"Grid1"_s, 0), (QStringList{u" A"_s, u" Ali"_s, u"15 000 "_s, u"2 500 "_s}));
        // Hundredths are never hidden.
        EXPECT_EQ(f.row(u"Grid1"_s, 1), (QStringList{u" B"_s, u" Ali"_s, u"1 500.50 "_s, QString()}));
        EXPECT_EQ(f.row(u"Grid1"_s, 2), (QStringList{u" C"_s, u" Ali"_s, QString(), QString()}));
        auto* g = f.find<platform::Grid>(u"Grid1"_s);
        // Both total columns are right-aligned; only row 0 is checked.
        EXPECT_TRUE(g->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        EXPECT_TRUE(g->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        f.click(u"Image1_0"_s);
    });
}

// In Arabic the window title and Label3 change, but the column headers keep their French captions.
TEST_F(Picker, InArabicOnlyTheTitleAndTheClassChange)
{
    addPupil(classe, u"A"_s);
    openYear();
    etat().langue = 1;
    choisit(classe, [&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Form24A"_s), u" بـحـث "_s);
        // Label3 shows the a_denom set in SetUp instead of "3AP".
        EXPECT_EQ(f.text(u"Label3"_s), u"ثالثة"_s);
        const QStringList titres{f.text(u"Label12_0"_s), f.text(u"Label12_11"_s), f.text(u"Label12_1"_s),
                                 f.text(u"Label12_2"_s)};
        EXPECT_EQ(titres, (QStringList{u"NOM"_s, u"Prénom"_s, u"Versem"_s, u"Avance"_s}));
        // Hovering a picture borders it, and moving onto the window removes the border.
        f.hover(u"Image1_1"_s);
        EXPECT_TRUE(f.bordered(u"Image1_1"_s));
        f.hover(f.window());
        EXPECT_FALSE(f.bordered(u"Image1_1"_s));
        f.click(u"Image1_1"_s);
    });
}

TEST_F(Picker, AnEmptyClassIsSaidAndItsEmptyRowAnswersNoPupil)
{
    const qint32 vide = addClass(u"5AP"_s);
    openYear();
    // The OK is queued before the call because the "Classe vide" box already appears while the
    // picker opens, before the driver runs.
    MessageBoxes::answer(mb::OK);
    const qint32 n = choisit(vide, [&](WindowProbe& f) {
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Classe vide"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, 0);
        EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::OKOnly);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        // Even an empty class leaves one row, with blank cells and a blank key.
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(4, QString()));
        EXPECT_EQ(f.keys(u"Grid1"_s), QStringList(1, QString()));
        f.click(u"Image1_0"_s);
    });
    // OK on the blank row answers 0, the same as a cancel.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(etat().texte2, u"0"_s);
}

// Closing the window from the desktop answers 0 even with a row selected.
TEST_F(Picker, TheDesktopsCloseCancels)
{
    addPupil(classe, u"A"_s);
    openYear();
    const qint32 n = choisit(classe, [&](WindowProbe& f) {
        f.clickRow(u"Grid1"_s, 0);
        f.window()->close();
    });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(etat().texte2, u"0"_s);
}

TEST_F(Picker, TheDossiersSearchMovesToThePupilChosenEvenOneWhoLeft)
{
    addPupil(classe, u"ALPHA"_s);
    addPupil(classe, u"BRAVO"_s);
    const qint32 parti = addPupil(classe, u"CHARLIE"_s, u"Ali"_s, u"2024/01/10"_s);
    openYear();
    etat().classe_courante = classe;
    // With no current pupil, the dossier opens on ALPHA, the first pupil of the class by name.
    etat().eleve_courant = -1;
    ModalScript::expect(u"maj"_s, [&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text2_1"_s), u"ALPHA"_s);
        // This expectation is queued inside the dossier's driver because the click on Image3_4
        // opens the picker while the dossier is still showing.
        ModalScript::expect(u"Form24A"_s, [&](WindowProbe& p) { p.doubleClickRow(u"Grid1"_s, 2); });
        f.click(u"Image3_4"_s);
        // Row 2 is CHARLIE, who was struck off; the dossier moves to him anyway and takes his Num
        // as eleve_courant.
        EXPECT_EQ(f.text(u"Text2_1"_s), u"CHARLIE"_s);
        EXPECT_EQ(etat().eleve_courant, parti);
        ModalScript::expect(u"Form24A"_s, [&](WindowProbe& p) { p.click(u"Image1_1"_s); });
        f.click(u"Image3_4"_s);
        // Cancelling the picker leaves the dossier on CHARLIE.
        EXPECT_EQ(f.text(u"Text2_1"_s), u"CHARLIE"_s);
        f.click(u"Image3_6"_s);
    });
    testsupport::runScript(platform::showWindow(u"maj"_s));
    // No message box appears anywhere along the way.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}
