// The read-only dossier: a pupil shown once as stored, with his payments
// through the dossier's payment panel read-only, nothing written; its refusals
// before the window is built; the information panel; an earlier year from the
// quick search.

#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "shared/windows/panneau_versements.h"
#include "support/dossier_fixture.h"
#include "support/year_fixture.h"

#include <QAbstractButton>
#include <QListWidget>

namespace {

// Wraps QString::fromUtf8 so the expected Arabic class names can be written as UTF-8 literals.
QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

// Each test adds its pupils and payments through the DossierTest helpers, opens the year, then
// shows Maj_Bis via show(), which returns whether the window actually came up.
class ReadOnlyDossier : public testsupport::DossierTest {
protected:
    // The window by its name, as the callers show it; false when it never opened.
    bool show(qint32 eleve, const ModalScript::ProbeDriver& driver)
    {
        // The window reads its pupil from the shared state, so the number must be set before the
        // window is shown.
        etat().eleve_courant = eleve;
        bool ouvert = false;
        // The driver runs only if Maj_Bis is really shown; the flag is how a refusal before the
        // window is built is told apart from an opening.
        ModalScript::expect(u"Maj_Bis"_s, [&](WindowProbe& f) {
            ouvert = true;
            driver(f);
        });
        // The registry call is expected to succeed even when the window refuses to open, so
        // opening is judged only by the flag.
        EXPECT_TRUE(platform::showWindow(u"Maj_Bis"_s));
        // Lets a window closed by the driver be destroyed before the next check or the next show.
        testsupport::flushDeletes();
        // When refused, the scripted expectation was never met, so it is dropped with reset
        // instead of being verified, which would fail.
        if (ouvert)
            ModalScript::verifyAndReset();
        else
            ModalScript::reset();
        return ouvert;
    }
    // Every row of the year's tables that the window could write.
    QString stored()
    {
        // Tables with no rows are skipped, so an empty table does not add a blank line; comparing
        // the text before and after proves nothing was written.
        QStringList all;
        for (const QString& table : {u"EFFECTIF"_s, u"DIVISIONS"_s, u"Frais_Scol"_s, u"PRESENTS"_s}) {
            if (const QString rows = testsupport::rowsText(etat().base_annee, u"SELECT * FROM "_s + table);
                !rows.isEmpty())
                all.append(rows);
        }
        return all.join(u'\n');
    }
};

bool coche(const WindowProbe& f, const QString& nom)
{
    // Dereferences the found button directly, so a missing name crashes the test instead of
    // failing it.
    return f.find<QAbstractButton>(nom)->isChecked();
}

}  // namespace

TEST_F(ReadOnlyDossier, ShowsEachPupilAsStoredAndWritesNothing)
{
    // This class is deleted from DIVISIONS below, leaving ORPHELIN with a class number that no
    // longer exists.
    const qint32 autre = addClass(u"6AP"_s, 1, 2);
    const qint32 parti = addPupil(classe, u"BERKANI"_s, u"Ali"_s, u"2024/05/10"_s);
    const qint32 reste = addPupil(classe, u"BOUZID"_s, u"Omar"_s);
    const qint32 sans = addPupil(classe, u"SANS"_s);
    const qint32 nul = addPupil(classe, u"NUL"_s);
    const qint32 orphelin = addPupil(autre, u"ORPHELIN"_s);
    addPayment(parti, platform::Money::fromCents(150000));
    addPayment(parti, platform::Money::fromCents(25050));
    // The payment flagged true is not a grid row: it shows as the advance, 1 200.00, while the
    // total is 150000 + 25050 cents = 1 750.50.
    addPayment(parti, platform::Money::fromCents(120000), true);
    // Thirty payments of 10 cents give thirty " .10 " rows and a total of " 3.00 ".
    for (int i = 0; i < 30; ++i)
        addPayment(reste, platform::Money::fromCents(10));
    // Opposite payments sum to zero, and a zero total is expected to show as an empty label.
    addPayment(sans, platform::Money::fromCents(5000));
    addPayment(sans, platform::Money::fromCents(-5000));
    // q 3 checks opqual_2 and q 7 checks none, as the expected statut indexes show; sexe 1 checks
    // Option1_0 and 2 checks Option1_1.
    setPupil(parti, u"q"_s, 3);
    setPupil(parti, u"sexe"_s, 1);
    setPupil(parti, u"naiss"_s, u"12"_s);  // cut short: the slash comes after it
    setPupil(parti, u"entree"_s, u"15/09"_s);
    setPupil(parti, u"pere"_s, u"-"_s);
    setPupil(parti, u"Obs"_s, u"ligne 1\nligne 2"_s);
    setPupil(reste, u"q"_s, 7);
    setPupil(reste, u"sexe"_s, 2);
    // A lieu of " - " is expected to show empty, while the father field "-" below stays "-".
    setPupil(reste, u"lieu"_s, u" - "_s);
    // Class 0 shows no class name, the same as the class removed from DIVISIONS.
    setPupil(sans, u"classe"_s, 0);
    setPupil(sans, u"total_avance"_s, 0);
    // Every shown field set to NULL: each is expected blank, with no opqual checked and Option1_1
    // checked.
    for (const char* champ : {"insc", "nom", "prenom", "q", "sexe", "naiss", "entree", "lieu", "a_Nom", "pere"})
        setPupil(nul, QString::fromLatin1(champ), QVariant());
    ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {autre}).ok());
    openYear();
    // Snapshot taken after the year is open, so only writes made by the window itself can change
    // it.
    const QString avant = stored();

    struct Attendu {
        qint32 num;
        QString position, denom, a_denom, radie, insc, nom, prenom, naiss, entree, lieu;
        int statut;  // opqual index set, -1 none
        bool masculin;
        QStringList montants;
        QString total, avance, pere;
    };
    const QString rien;
    // Positions count all five pupils across both classes; a missing withdrawal date shows as
    // "//", and an empty payment list still gives one blank grid row.
    const Attendu attendus[] = {
        {parti,
         u" 1 /  5"_s,
         u"5AP"_s,
         u8("خامسة"),
         u"10/05/2024"_s,
         u"1"_s,
         u"BERKANI"_s,
         u"Ali"_s,
         u"12/"_s,
         u"15/09/"_s,
         rien,
         2,
         true,
         {u"1 500.00 "_s, u" 250.50 "_s},
         u"1 750.50 "_s,
         u"1 200.00"_s,
         u"-"_s},
        {reste, u" 2 /  5"_s, u"5AP"_s, u8("خامسة"), u"//"_s, u"2"_s, u"BOUZID"_s, u"Omar"_s, rien,
         u"15/09/2023"_s, rien, -1, false, QStringList(30, u" .10 "_s), u" 3.00 "_s, rien, rien},
        {sans,
         u" 3 /  5"_s,
         rien,
         rien,
         u"//"_s,
         u"3"_s,
         u"SANS"_s,
         u"Ali"_s,
         rien,
         u"15/09/2023"_s,
         rien,
         0,
         true,
         {u" 50.00 "_s, u"- 50.00 "_s},
         rien,
         rien,
         rien},
        {nul,
         u" 4 /  5"_s,
         u"5AP"_s,
         u8("خامسة"),
         u"//"_s,
         rien,
         rien,
         rien,
         rien,
         rien,
         rien,
         -1,
         false,
         {rien},
         rien,
         rien,
         rien},
        // A class gone from DIVISIONS: no class shown.
        {orphelin,
         u" 5 /  5"_s,
         rien,
         rien,
         u"//"_s,
         u"5"_s,
         u"ORPHELIN"_s,
         u"Ali"_s,
         rien,
         u"15/09/2023"_s,
         rien,
         0,
         true,
         {rien},
         rien,
         rien,
         rien},
    };
    for (const Attendu& e : attendus) {
        // Labels any failure inside the loop with the pupil number it came from.
        SCOPED_TRACE(e.num);
        EXPECT_TRUE(show(e.num, [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Maj_Bis"_s), u" "_s);
            EXPECT_EQ(f.text(u"Label3_1"_s), e.position);
            EXPECT_EQ(f.text(u"Label3_0"_s), e.denom);
            EXPECT_EQ(f.text(u"Label3_2"_s), e.a_denom);
            EXPECT_EQ(f.text(u"Label1_13"_s), u"Elève radié le"_s);
            EXPECT_EQ(f.text(u"Label1_14"_s), e.radie);
            EXPECT_EQ(f.text(u"Text2_7"_s), e.insc);
            EXPECT_EQ(f.text(u"Text2_1"_s), e.nom);
            EXPECT_EQ(f.text(u"Text1_1"_s), e.num == nul ? rien : e.nom);  // the fixture's Arabic name
            EXPECT_EQ(f.text(u"Text2_2"_s), e.prenom);
            EXPECT_EQ(f.text(u"Text2_3"_s), e.naiss);
            EXPECT_EQ(f.text(u"Text2_6"_s), e.entree);
            EXPECT_EQ(f.text(u"Text2_4"_s), e.lieu);
            // Exactly the one opqual button at statut is checked; with -1 none of the three is.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(coche(f, u"opqual_%1"_s.arg(k)), k == e.statut) << k;
            EXPECT_EQ(coche(f, u"Option1_0"_s), e.masculin);
            EXPECT_EQ(coche(f, u"Option1_1"_s), !e.masculin);
            // Column 2 of the payment grid holds the formatted amounts, one string per payment
            // row.
            EXPECT_EQ(f.column(u"Grid3"_s, 2), e.montants);
            EXPECT_EQ(f.text(u"Label1_66"_s), e.total);
            EXPECT_EQ(f.text(u"Label1_10"_s), u"Avance sur : 2024-2025--->"_s);
            EXPECT_EQ(f.text(u"Label1_12"_s), e.avance);
            EXPECT_EQ(f.text(u"Text3_0"_s), e.pere);
            // Shown, never typed into; no button of the payment panel.
            for (const char* b : {"Text2_1", "Text2_3", "Text1_1", "Option1_0", "opqual_0", "Text3_0", "Text3_8"})
                EXPECT_FALSE(f.enabled(QString::fromLatin1(b))) << b;
            // SSPanel2 and Image9_0 are expected to be absent, so the payment panel appears here
            // without its buttons.
            EXPECT_FALSE(f.has(u"SSPanel2"_s));
            EXPECT_FALSE(f.has(u"Image9_0"_s));
            EXPECT_EQ(etat().eleve_courant, e.num);
            if (e.num == parti) {
                EXPECT_EQ(f.text(u"Text3_8"_s), u"ligne 1\nligne 2"_s);
                // Both payments show the same date, and the highlighted row is 1, the second and
                // last of the two.
                EXPECT_EQ(f.column(u"Grid3"_s, 1), QStringList(2, u"02/10/2023"_s));
                EXPECT_EQ(f.highlightedRow(u"Grid3"_s), 1);
            }
            // Image3_6 closes the window; the checks after the show run against the state it
            // leaves.
            f.click(u"Image3_6"_s);
        }));
        // The callers find the pupil shown and his class where the window left them.
        EXPECT_EQ(etat().eleve_courant, e.num);
        // The current class row in shared state must also point at the pupil shown.
        EXPECT_EQ(etat().tab_effectif.value(u"Num"_s).toInt(), e.num);
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // Identical table text before and after is the proof that showing five pupils wrote nothing.
    EXPECT_EQ(stored(), avant);
}

TEST_F(ReadOnlyDossier, OpensOnTheFirstPupilForANegativeNumberAndRefusesWhatIsNotThere)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s);
    const qint32 b = addPupil(classe, u"BRAVO"_s, u"Ali"_s, u"2024/01/10"_s);
    openYear();
    // A negative number shows the first pupil by number and makes him current.
    EXPECT_TRUE(show(-1, [&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text2_1"_s), u"ALPHA"_s);
        EXPECT_EQ(f.text(u"Label3_1"_s), u" 1 /  2"_s);
        f.click(u"Label4_6"_s);  // the caption quits as the picture
    }));
    EXPECT_EQ(etat().eleve_courant, a);

    // A number nobody has: said, and no window, never another pupil.
    MessageBoxes::answer(mb::OK);
    // b + 10 is past every pupil added, so no record matches; the driver fails the test if the
    // window opens anyway.
    EXPECT_FALSE(show(b + 10, [](WindowProbe&) { ADD_FAILURE() << "opened"; }));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().first().text, u"Enregistrement introuvable"_s);
    MessageBoxes::reset();

    // An empty year: "Classe vide ! ! !" before the window is built.
    ASSERT_TRUE(etat().base_annee.execute(u"DELETE FROM PRESENTS"_s).ok());
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(show(a, [](WindowProbe&) { ADD_FAILURE() << "opened"; }));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().first().text, u"Classe vide ! ! !"_s);
    // The refusal is expected to use icon 0.
    EXPECT_EQ(MessageBoxes::shown().first().icon, 0);
}

TEST_F(ReadOnlyDossier, TheInformationPanelHidesTheWayOutUntilClosed)
{
    const qint32 a = addPupil(classe, u"ALPHA"_s, u"Ali"_s, u"2024/01/10"_s);
    setPupil(a, u"telephone2"_s, u"0666"_s);
    openYear();
    EXPECT_TRUE(show(a, [&](WindowProbe& f) {
        EXPECT_FALSE(f.shown(u"SSPanel3"_s));
        // Image1_0 opens the information panel, which disables the main panel and hides both ways
        // out, picture and caption alike.
        f.click(u"Image1_0"_s);
        EXPECT_TRUE(f.shown(u"SSPanel3"_s));
        EXPECT_EQ(f.text(u"Label1_15"_s), u"Informations complémentaires"_s);
        EXPECT_EQ(f.text(u"Text3_7"_s), u"0666"_s);
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        for (const char* c : {"Image3_5", "Image3_6", "Label4_5", "Label4_6"})
            EXPECT_FALSE(f.shown(QString::fromLatin1(c))) << c;
        // Image1_1 closes the panel and restores the main panel and the captions.
        f.click(u"Image1_1"_s);
        EXPECT_FALSE(f.shown(u"SSPanel3"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
        EXPECT_TRUE(f.shown(u"Label4_5"_s));
        EXPECT_EQ(f.text(u"Label4_5"_s), u"Convocaton"_s);
        f.click(u"Label4_5"_s);
        // lettres records, in the fixture, the pupils the letter was produced for; one click gives
        // one entry.
        EXPECT_EQ(lettres, QList<qint32>{a});
        // The desktop's close does what "Quitter" does, from the information view too.
        f.click(u"Image1_0"_s);
        f.window()->close();
    }));
}

// The quick search in an earlier year: the year switched to, the pupil as
// stored there, the main panel shut, the letter and the way out working.
TEST_F(ReadOnlyDossier, AnEarlierYearFromTheQuickSearchZoom)
{
    const qint32 parti = addPupil(classe, u"BERKANI"_s, u"Ali"_s, u"2024/05/10"_s);
    addPayment(parti, platform::Money::fromCents(150000));
    addPayment(parti, platform::Money::fromCents(30000), true);
    // The 2024 year file is opened as the newest year, so the search's row 0 is the year before
    // it.
    const QString f2024 = addYear(2024, 1);
    closeDb();
    EtatPartage& e = etat();
    e.annee_courante = 2024;
    e.annee_ouverte = 1;
    e.fichier_annee = f2024;
    ASSERT_TRUE(ouvre_base_annee());

    ModalScript::expect(u"Form4"_s, [&](WindowProbe& s) {
        s.find<QListWidget>(u"List3_0"_s)->setCurrentRow(0);  // 2023, the year before
        s.fill(u"Text3_0"_s, u"ber"_s);
        // Image1_3 runs the search for "ber"; exactly one match, BERKANI, must come back.
        s.click(u"Image1_3"_s);
        ASSERT_EQ(s.rows(u"Grid1_1"_s), 1);
        s.clickRow(u"Grid1_1"_s, 0);
        // Registered before Label3_2 is clicked, since that click is what opens the zoom on the
        // chosen row.
        ModalScript::expect(u"Maj_Bis"_s, [&](WindowProbe& f) {
            // While an earlier year is shown, annee_ouverte is 0.
            EXPECT_EQ(etat().annee_ouverte, 0);
            EXPECT_EQ(f.text(u"Text2_1"_s), u"BERKANI"_s);
            EXPECT_EQ(f.text(u"Label1_14"_s), u"10/05/2024"_s);
            EXPECT_EQ(f.text(u"Label1_66"_s), u"1 500.00 "_s);
            // The format's blank stays before a short amount.
            EXPECT_EQ(f.text(u"Label1_12"_s), u" 300.00"_s);
            // The school year after the one stored.
            EXPECT_EQ(f.text(u"Label1_10"_s), u"Avance sur : 2024-2025--->"_s);
            // In an earlier year the main panel stays disabled, and Image1_0 opens no information
            // panel.
            EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
            f.click(u"Image1_0"_s);
            EXPECT_FALSE(f.shown(u"SSPanel3"_s));
            f.click(u"Image3_5"_s);
            EXPECT_EQ(lettres, QList<qint32>{parti});
            f.click(u"Image3_6"_s);
        });
        s.click(u"Label3_2"_s);
        // Label3_1 closes the search window after the zoom has returned.
        s.click(u"Label3_1"_s);
    });
    testsupport::runScript(platform::showWindow(u"Form4"_s));
    // The newest year is open again.
    EXPECT_EQ(e.annee_courante, 2024);
    EXPECT_EQ(e.annee_ouverte, 1);
}
