// The dossier's payment half as a user reaches it: the pupil's payments, a
// new one, a correction, a deletion, the refusals, the receipts, and an
// earlier year that shows them without letting anyone write.

#include "../fees/ecole.h"
#include "data/divisions.h"
#include "fees/moteur_versements.h"
#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "register/windows/fenetres_registre.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QLineEdit>
#include <QWidget>

using platform::Money;

namespace {

// Each test opens the dossier through the registered "maj" window, or builds the payments panel
// itself, on a year base that holds two payments: receipt 1 of 600.00 for Amrani and receipt 2 of
// 400.00 for Benali. Both pupils are in CP A, so that class starts at 1000.00.
class DossierVersements : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Both registrations must come before any dossier is shown, since testsupport::showWindow
        // finds the window by its registered name.
        enregistre_fenetres_registre();
        enregistre_versements_dossier();
        EtatPartage& e = etat();
        // -1 keeps the interface in French; the receipt test shows 1 switching the receipt header
        // to Arabic.
        e.langue = -1;
        identite_ecole();
        cp = addClass(u"CP A"_s, 1, 1);
        ce = addClass(u"CE B"_s, 1, 2);
        // The Arabic class name is what a receipt prints in ch11.
        ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"تحضيري أ"_s, cp}).ok());
        amrani = addPupil(cp, u"Amrani"_s, u"Lina"_s);
        benali = addPupil(cp, u"Benali"_s, u"Omar"_s);
        // The Arabic surname and first name are what the double receipt (RCP_DBL.RPT) prints for
        // Amrani.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ? WHERE Num = ?"_s,
                                 {u"عمراني"_s, u"لينا"_s, amrani})
                        .ok());
        addPayment(amrani, Money::fromCents(60000));  // receipt 1
        addPayment(benali, Money::fromCents(40000));  // 2
        // The fixture's own connection is closed before the year base is opened, and tests that
        // add rows later close it again before showing a window.
        closeDb();
        ASSERT_TRUE(ouvre_base_annee());
    }
    void TearDown() override
    {
        // Sets the payments panel back to empty, so it does not carry over past this fixture.
        definit_panneau_versements({});
        YearTest::TearDown();
    }

    // The dossier of the class (eleve -1) or of one pupil.
    void dossier(qint32 classe, qint32 eleve, const ModalScript::ProbeDriver& driver)
    {
        // The window reads the class and the pupil from the shared state, so both must be set
        // before it is shown; the driver then runs against the open window.
        etat().classe_courante = classe;
        etat().eleve_courant = eleve;
        testsupport::showWindow(u"maj"_s, driver);
    }
    // Image3_6 is the "Quitter" button, and it stays visible while the entry panel is open.
    static void quitte(WindowProbe& f) { f.click(u"Image3_6"_s); }

    QVariant valeur(const QString& sql, const QVariantList& params = {})
    {
        return etat().base_annee.scalar(sql, params).value();
    }
    Money total(qint32 eleve)
    {
        // total_versem is read as a double and turned into Money, so an amount such as 850.50
        // compares as 85050 cents.
        return Money::fromDouble(valeur(u"SELECT total_versem FROM EFFECTIF WHERE Num = ?"_s, {eleve}).toDouble());
    }
    // Assumes the class exists, since value() is taken without a check.
    Money totalClasse(qint32 classe) { return lit_division(etat().base_annee, classe).value()->total_versem; }
    static QStringList boites()
    {
        QStringList t;
        for (const testsupport::ShownBox& b : MessageBoxes::shown())
            t.append(b.text);
        return t;
    }

    // These hold the ids that SetUp gets back from addClass and addPupil.
    qint32 cp = 0, ce = 0, amrani = 0, benali = 0;
};

}  // namespace

TEST_F(DossierVersements, NewCorrectionAndDeletionMoveBothTotalsAndReloadTheList)
{
    dossier(cp, -1, [&](WindowProbe& f) {
        ASSERT_EQ(f.text(u"Text2_1"_s), u"Amrani"_s);
        // Receipt numbers and amounts are padded with a leading space, amounts also with a
        // trailing one, and the object with a leading one.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" 1"_s, u"02/10/2023"_s, u" 600.00 "_s, u" Frais"_s}));
        EXPECT_EQ(f.text(u"Label1_66"_s), u" 600.00 "_s);
        // Image9_3 opens the receipt panel, and it is enabled only while the pupil has a payment.
        EXPECT_TRUE(f.enabled(u"Image9_3"_s));

        // A new payment takes the next number of the whole table, whoever paid it.
        f.click(u"Image9_0"_s);
        ASSERT_TRUE(f.shown(u"SSPanel2"_s));
        EXPECT_EQ(f.text(u"Label1_50"_s), u"Nouveau versement"_s);
        // Receipts 1 and 2 already exist, Benali's among them, so the new number is 3 even though
        // Amrani holds only receipt 1.
        EXPECT_EQ(f.text(u"Label1_51"_s), u" 3"_s);
        EXPECT_FALSE(f.shown(u"Image3_0"_s));  // the navigation hidden but "Quitter"
        EXPECT_TRUE(f.shown(u"Image3_6"_s));
        f.fill(u"Text11_1"_s, u"250.50"_s);
        // The padding around the object is trimmed before it is stored, as the Frais_Scol check
        // below shows.
        f.fill(u"Text11_2"_s, u"  Cantine "_s);
        MessageBoxes::answer(mb::OK);
        // Image3_7 saves. The queued OK answers the success box.
        f.click(u"Image3_7"_s);
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(f.shown(u"Image3_0"_s));
        EXPECT_EQ(f.rows(u"Grid3"_s), 2);
        EXPECT_EQ(f.row(u"Grid3"_s, 1), (QStringList{u" 3"_s, u"15/03/2024"_s, u" 250.50 "_s, u" Cantine"_s}));
        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), 1);
        EXPECT_EQ(f.text(u"Label1_66"_s), u" 850.50 "_s);
        EXPECT_EQ(total(amrani), Money::fromCents(85050));
        // The class total is 600.00 + 400.00 + 250.50 = 1250.50.
        EXPECT_EQ(totalClasse(cp), Money::fromCents(125050));
        EXPECT_EQ(valeur(u"SELECT Objet FROM Frais_Scol WHERE Num_recu = 3"_s).toString(), u"Cantine"_s);
        MessageBoxes::reset();

        // A correction left as it is moves nothing; a new amount moves both by the difference.
        for (const auto& [montant, attendu] : {std::pair{u""_s, 125050}, std::pair{u"700"_s, 135050}}) {
            f.doubleClickRow(u"Grid3"_s, 0);
            ASSERT_TRUE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(f.text(u"Label1_50"_s), u"Modification"_s);
            EXPECT_EQ(f.text(u"Label1_51"_s), u" 1"_s);
            if (!montant.isEmpty())
                f.fill(u"Text11_1"_s, montant);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_7"_s);
            EXPECT_EQ(totalClasse(cp), Money::fromCents(attendu));
            EXPECT_EQ(f.highlightedRow(u"Grid3"_s), 1);  // the last, not the corrected one
        }
        // 850.50 + 100 = 950.50 for Amrani.
        EXPECT_EQ(total(amrani), Money::fromCents(95050));
        EXPECT_EQ(f.row(u"Grid3"_s, 0)[2], u" 700.00 "_s);
        MessageBoxes::reset();

        // A deletion answered No, then Yes: the stored amount leaves both totals.
        f.clickRow(u"Grid3"_s, 0);
        // Only the confirmation box is answered here, and No leaves both rows in place.
        MessageBoxes::answer(mb::No);
        f.click(u"Image9_2"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 2);
        // Yes confirms the deletion, and OK answers the success box that follows.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image9_2"_s);
        EXPECT_EQ(boites().last(), u"Versement supprimé avec succès"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 1);
        EXPECT_EQ(f.row(u"Grid3"_s, 0)[0], u" 3"_s);
        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), 0);
        // The 700.00 that receipt 1 held at the time leaves both totals: 950.50 - 700 = 250.50 for
        // the pupil and 1350.50 - 700 = 650.50 for the class.
        EXPECT_EQ(total(amrani), Money::fromCents(25050));
        EXPECT_EQ(totalClasse(cp), Money::fromCents(65050));
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image9_2"_s);
        EXPECT_EQ(f.rows(u"Grid3"_s), 1);
        // With no payment left, the grid keeps one blank row, and the total label and the receipt
        // button empty and switch off with it.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{QString(), QString(), QString(), QString()}));
        EXPECT_EQ(f.text(u"Label1_66"_s), QString());
        EXPECT_FALSE(f.enabled(u"Image9_3"_s));
        EXPECT_EQ(total(amrani), Money());
        quitte(f);
    });
}

TEST_F(DossierVersements, RefusalsKeepThePanelAndAPupilWithoutPaymentsOffersNothing)
{
    // addPupil goes through the fixture's connection, which has to be closed again before the
    // window opens.
    const qint32 cherif = addPupil(cp, u"Cherif"_s);  // third by name, no payment
    closeDb();
    dossier(cp, cherif, [&](WindowProbe& f) {
        EXPECT_FALSE(f.enabled(u"Image9_3"_s));
        EXPECT_EQ(f.text(u"Label1_66"_s), QString());
        // The edit, delete and receipt buttons and the double click below all act on a selected
        // payment, and with none they show nothing at all.
        for (const char* bouton : {"Image9_1", "Image9_2", "Image9_3"})
            f.click(QString::fromLatin1(bouton));
        f.doubleClickRow(u"Grid3"_s, 0);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_FALSE(f.shown(u"SSPanel6"_s));

        f.click(u"Image9_0"_s);
        // Enter in the object box does not save.
        f.fill(u"Text11_1"_s, u"100"_s);
        f.key(u"Text11_2"_s, Qt::Key_Return);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        const struct {
            const char* date;
            const char* montant;
            const char* refus;
        } cas[] = {
            {"02/10/202", "100", "Date incorrecte"},     {"31/02/2024", "100", "Date incorrecte"},
            {"02/10/2023", "", "Montant omis"},          {"02/10/2023", "0", "Montant omis"},
            {"02/10/2023", "12-5", "Montant incorrect"},
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(c.refus);
            MessageBoxes::reset();
            // Both boxes are set on every case, so a value left by the previous case does not
            // carry over.
            f.find<QLineEdit>(u"Text11_0"_s)->setText(QString::fromLatin1(c.date));
            f.find<QLineEdit>(u"Text11_1"_s)->setText(QString::fromLatin1(c.montant));
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_7"_s);
            // Each refusal shows exactly one critical box titled ATTENTION, and the panel stays
            // open with the typed amount kept.
            ASSERT_EQ(boites(), QStringList{QString::fromUtf8(c.refus)});
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
            EXPECT_TRUE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(f.text(u"Text11_1"_s), QString::fromLatin1(c.montant));
        }
        EXPECT_EQ(valeur(u"SELECT COUNT(*) FROM Frais_Scol"_s).toInt(), 2);
        // Cancel writes nothing either.
        f.click(u"Image3_8"_s);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        quitte(f);
    });
    EXPECT_EQ(valeur(u"SELECT COUNT(*) FROM Frais_Scol"_s).toInt(), 2);
}

TEST_F(DossierVersements, APaymentGoesToThePupilShownInHisOwnClassOrNowhere)
{
    // A pupil whose class is gone (0, or a class deleted) by the time he pays,
    // opened alone after a pupil of another class: no class to book to.
    const qint32 dali = addPupil(ce, u"Dali"_s);
    closeDb();
    // 0 clears the pupil's class and 999 names one that does not exist. CP A's dossier is opened
    // and closed first, so the state it leaves behind belongs to another class.
    for (const qint32 classe : {0, 999}) {
        dossier(cp, -1, [&](WindowProbe& f) { quitte(f); });
        dossier(ce, dali, [&](WindowProbe& f) {
            // The class is changed while the window is open, so the save finds it missing only at
            // that moment.
            ASSERT_TRUE(
                etat().base_annee.execute(u"UPDATE EFFECTIF SET classe = ? WHERE Num = ?"_s, {classe, dali}).ok());
            f.click(u"Image9_0"_s);
            f.fill(u"Text11_1"_s, u"300"_s);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_7"_s);
            EXPECT_EQ(boites(), QStringList{u"Enregistrement introuvable"_s});
            EXPECT_FALSE(f.shown(u"SSPanel2"_s));
            ASSERT_TRUE(
                etat().base_annee.execute(u"UPDATE EFFECTIF SET classe = ? WHERE Num = ?"_s, {ce, dali}).ok());
            quitte(f);
        });
        MessageBoxes::reset();
    }
    EXPECT_EQ(valeur(u"SELECT COUNT(*) FROM Frais_Scol WHERE num_eleve = ?"_s, {dali}).toInt(), 0);
    // Nothing was booked anywhere: CP A keeps its 1000.00 and CE B stays at zero.
    EXPECT_EQ(totalClasse(cp), Money::fromCents(100000));
    EXPECT_EQ(totalClasse(ce), Money());
    MessageBoxes::reset();

    // Benali moved to CE B behind the dossier's back: the reload loses him
    // from CP A's roll, and the row is still his, booked to his own class.
    dossier(cp, benali, [&](WindowProbe& f) {
        // Benali changes class while his dossier is open.
        ASSERT_TRUE(
            etat().base_annee.execute(u"UPDATE EFFECTIF SET classe = ? WHERE Num = ?"_s, {ce, benali}).ok());
        f.click(u"Image9_0"_s);
        f.fill(u"Text11_1"_s, u"50"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_7"_s);
        EXPECT_EQ(f.text(u"Text2_1"_s), u"Benali"_s);
        // After the reload his name and his receipts, 2 and the new 3, are still shown.
        EXPECT_EQ(f.column(u"Grid3"_s, 0), (QStringList{u" 2"_s, u" 3"_s}));
        quitte(f);
    });
    EXPECT_EQ(valeur(u"SELECT num_eleve || '/' || num_classe FROM Frais_Scol WHERE Num_recu = 3"_s).toString(),
              u"%1/%2"_s.arg(benali).arg(ce));
    // 400.00 + 50.00 = 450.00 for Benali. Only the new 50.00 goes to CE B, and his earlier 400.00
    // stays in CP A's 1000.00.
    EXPECT_EQ(total(benali), Money::fromCents(45000));
    EXPECT_EQ(totalClasse(ce), Money::fromCents(5000));
    EXPECT_EQ(totalClasse(cp), Money::fromCents(100000));
}

// The header in the interface language for both receipts, the dates day first.
TEST_F(DossierVersements, ReceiptsPrintTheDossierAsShownInTheInterfaceLanguage)
{
    platform::ReportCapture capture;
    // Reads the header field "chN" of the most recent captured report.
    const auto ch = [&](int n) { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); };
    const struct {
        int interface;
        bool arabe;
        const char* fichier;
        const char* ch1;
        const char* nom;
        const char* date;
    } cas[] = {
        {-1, false, "RCP_F1.RPT", "(Centre)", "AMRANY Lina", "02/10/2023"},
        {-1, true, "RCP_DBL.RPT", "(Centre)", "عمراني لينا", "02/10/2023"},
        {1, false, "RCP_F1.RPT", "(الوسط)", "AMRANY Lina", "02/10/2023"},
    };
    for (const auto& c : cas) {
        // The interface language is set before the window opens, and each pass must leave it as it
        // found it.
        etat().langue = c.interface;
        SCOPED_TRACE(c.fichier);
        const int avant = capture.count();
        dossier(cp, amrani, [&](WindowProbe& f) {
            // Typed and not saved yet: printed all the same.
            f.fill(u"Text2_1"_s, u"Amrany"_s);
            ASSERT_EQ(valeur(u"SELECT nom FROM EFFECTIF WHERE Num = ?"_s, {amrani}).toString(), u"Amrani"_s);
            f.click(u"Image9_3"_s);
            ASSERT_TRUE(f.shown(u"SSPanel6"_s));
            // The main panel stays disabled while the receipt panel is open.
            EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
            // Option4_0 gives the double receipt with the Arabic names, and Option4_1 the French
            // single one.
            f.click(c.arabe ? u"Option4_0"_s : u"Option4_1"_s);
            f.click(u"Image4_0"_s);
            f.click(u"Image4_1"_s);
            EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
            quitte(f);
        });
        ASSERT_TRUE(
            etat().base_annee.execute(u"UPDATE EFFECTIF SET nom = 'Amrani' WHERE Num = ?"_s, {amrani}).ok());
        ASSERT_EQ(capture.count(), avant + 1);
        EXPECT_EQ(capture.last()->definition().fileName, QString::fromUtf8(c.fichier));
        EXPECT_EQ(ch(1), QString::fromUtf8(c.ch1));
        // ch5 holds the receipt number, ch6 and ch7 the surname and first name, ch8 the date, ch9
        // the amount, and ch10 and ch11 the class in French and in Arabic.
        EXPECT_EQ(ch(5), u" 1"_s);
        EXPECT_EQ(ch(6) + u' ' + ch(7), QString::fromUtf8(c.nom));
        EXPECT_EQ(ch(8), QString::fromUtf8(c.date));
        EXPECT_EQ(ch(9), u"600.00"_s);
        EXPECT_EQ(ch(10), u"CP A"_s);
        EXPECT_EQ(ch(11), u"تحضيري أ"_s);
        EXPECT_EQ(ch(15), u"-"_s);
        EXPECT_EQ(etat().langue, c.interface);
        MessageBoxes::reset();
    }
}

TEST_F(DossierVersements, AnEarlierYearShowsPaymentsAndWritesNone)
{
    // 0 marks the opened year as an earlier one.
    etat().annee_ouverte = 0;
    dossier(cp, -1, [&](WindowProbe& f) {
        EXPECT_EQ(f.rows(u"Grid3"_s), 1);
        EXPECT_EQ(f.row(u"Grid3"_s, 0)[0], u" 1"_s);
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        // Neither a new payment nor a deletion does anything: no panel and no box.
        f.click(u"Image9_0"_s);
        f.click(u"Image9_2"_s);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        quitte(f);
    });
    // The engine is called directly, with no window, and it refuses too. It flags the refusal as
    // coming from an earlier year, and both rows stay.
    MoteurVersements moteur(etat().base_annee, Sorte::Frais);
    const ReponseVersement r = moteur.nouveau(amrani, {u"3"_s, u"02/10/2023"_s, u"100"_s, QString()});
    EXPECT_EQ(r.issue, Issue::Refuse);
    EXPECT_TRUE(r.annee_anterieure);
    EXPECT_EQ(moteur.supprime(1).issue, Issue::Refuse);
    EXPECT_EQ(valeur(u"SELECT COUNT(*) FROM Frais_Scol"_s).toInt(), 2);
}

// The read-only dossier places the same panel in its read-only profile: the
// payments and their total, in French whatever the language, and nothing
// that could write.
TEST_F(DossierVersements, TheReadOnlyProfileListsThePaymentsAndOffersNothingElse)
{
    // A negative payment is listed with a "- " sign and lowers the total.
    addPayment(amrani, Money::fromCents(-10000));  // receipt 3
    const qint32 sans = addPupil(ce, u"Cherif"_s);
    etat().langue = 1;
    // The panel is placed by hand, in a region of a bare form, with no hooks and the read-only
    // profile.
    auto* fenetre = new platform::Form(u"Maj_Bis"_s);
    fenetre->resize(800, 500);
    auto* zone = new QWidget(fenetre);
    zone->setGeometry(400, 60, 360, 240);
    std::unique_ptr<VoletVersements> volet =
        panneau_versements()(PlaceVersements{zone, fenetre, nullptr}, CrochetsDossier{}, ProfilVolet::Lecture);
    volet->prepare_grille_versements();
    volet->legendes_arabes();
    fenetre->show();
    WindowProbe f(fenetre);
    // The read-only profile creates no entry panel, no save button and no close button, and the
    // loop below checks that none of the writing widgets exist.
    EXPECT_EQ(volet->panneau_saisie(), nullptr);
    EXPECT_EQ(volet->validation(), nullptr);
    EXPECT_EQ(volet->fermeture(), nullptr);
    for (const char* nom : {"Image9_0", "Image9_1", "Image9_2", "Image9_3", "Label2_0", "SSPanel2", "Text11_0",
                            "Label1_51", "SSPanel6", "Text12_0"})
        EXPECT_FALSE(fenetre->findChild<QWidget*>(QString::fromLatin1(nom))) << nom;
    // The captions stay in French although the language is 1.
    EXPECT_EQ(f.text(u"Label1_69"_s), u"Frais de scolarité"_s);
    EXPECT_EQ(f.text(u"Label1_65"_s), u"Reçu"_s);

    struct Cas {
        qint32 eleve;
        QStringList montants;
        QString total;
        int choisie;
    };
    for (const Cas& c :
         {Cas{amrani, {u" 600.00 "_s, u"- 100.00 "_s}, u" 500.00 "_s, 1}, Cas{sans, {QString()}, QString(), -1}}) {
        volet->charge_versements(c.eleve);
        EXPECT_EQ(f.column(u"Grid3"_s, 2), c.montants);
        EXPECT_EQ(f.text(u"Label1_66"_s), c.total);
        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), c.choisie);
        // A double click chooses the row and nothing more; nothing is written.
        f.doubleClickRow(u"Grid3"_s, 0);
        EXPECT_EQ(f.highlightedRow(u"Grid3"_s), c.choisie < 0 ? -1 : 0);
        // Called on purpose: in this profile a save shows no box and writes nothing.
        volet->enregistre_versement();
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(total(amrani), Money::fromCents(50000));
    EXPECT_EQ(valeur(u"SELECT count(*) FROM Frais_Scol"_s).toInt(), 3);
    // The panel is destroyed before its form is unloaded, and the pending deletions are then
    // flushed.
    volet.reset();
    fenetre->unload();
    testsupport::flushDeletes();
}
