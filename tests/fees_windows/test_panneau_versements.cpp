// A pupil's payments panel as a user meets it in the fees window: entering,
// correcting and deleting payments, the figures of the window following them,
// the refusals, and the paid-instalment marks that "Quitter" stores.

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/versements.h"
#include "fees/windows/PanneauVersements.h"
#include "fees/windows/Sit_Soc.h"
#include "fees_windows/fees_window_fixture.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "shared/etat.h"

#include <QCheckBox>

using platform::Money;
using testsupport::MessageBoxes;
using testsupport::ModalScript;
using testsupport::unites;
using testsupport::WindowProbe;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Fixture for the fees window tests. SetUp builds two classes and four pupils with payments, and
// the helpers read totals back from the year database. Fee receipts run over the whole table, so
// Dali's 2500 is receipt 3 and the next new payment gets receipt 4.
class Panneau : public testsupport::FeesWindowTest {
protected:
    void SetUp() override
    {
        FeesWindowTest::SetUp();
        cp = addClass(u"CP A"_s, 1, 1);
        ce = addClass(u"CE B"_s, 1, 2);
        amrani = addPupil(cp, u"Amrani"_s, u"Lina"_s);
        benali = addPupil(cp, u"Benali"_s, u"Omar"_s);
        cherif = addPupil(cp, u"Cherif"_s, u"Sara"_s);
        addPayment(amrani, unites(600));  // receipt 1
        addPayment(benali, unites(400));  // 2
        // The 75 takes no fee receipt: Dali's 2500 is still receipt 3, Frais_Scol keeps three
        // rows, and the advances window lists this 75 as its receipt 1.
        addPayment(amrani, unites(75), true);
        addPayment(addPupil(ce, u"Dali"_s, u"Nour"_s), unites(2500));  // 3
    }

    // Every read-back goes through the open year's database held in etat(), the one the window
    // writes to.
    platform::Database& base() { return etat().base_annee; }
    QVariant valeur(const QString& sql, const QVariantList& params = {})
    {
        return base().scalar(sql, params).value();
    }
    // The column name is spliced into the SQL text, so champ must be a column name such as
    // "total_versem" or "total_avance". The stored number becomes Money through fromDouble.
    Money total(qint32 eleve, const char* champ = "total_versem")
    {
        return Money::fromDouble(
            valeur(u"SELECT %1 FROM EFFECTIF WHERE Num = ?"_s.arg(QLatin1String(champ)), {eleve}).toDouble());
    }
    // Reads the class total through the data layer rather than by SQL, so both ways of reading
    // totals are exercised.
    Money totalClasse(qint32 classe) { return lit_division(base(), classe).value()->total_versem; }
    // Texts of every box shown since the last MessageBoxes::reset(), in the order they appeared,
    // so one comparison checks both the count and the order.
    QStringList boites()
    {
        QStringList t;
        for (const testsupport::ShownBox& b : MessageBoxes::shown())
            t.append(b.text);
        return t;
    }
    // The pupil of the row, his payments panel opened by a double click.
    static void ouvre(WindowProbe& f, int ligne)
    {
        // ASSERT_TRUE in a void helper ends only the helper; the calling test goes on, with the
        // failure recorded.
        f.doubleClickRow(u"Grid1"_s, ligne);
        ASSERT_TRUE(f.shown(u"SSPanel1"_s));
    }
    // The entry panel's four fields in order: receipt label, date, amount, object.
    static QStringList saisie(const WindowProbe& f)
    {
        return {f.text(u"Label1_21"_s), f.text(u"Text1_0"_s), f.text(u"Text1_1"_s), f.text(u"Text1_2"_s)};
    }

    // Row numbers of the classes and pupils, set by SetUp; they stay 0 until then.
    qint32 cp = 0, ce = 0, amrani = 0, benali = 0, cherif = 0;
};

TEST_F(Panneau, PaymentsAreEnteredCorrectedAndDeletedAndTheFiguresFollow)
{
    open();
    show([&](WindowProbe& f) {
        // With no row clicked, ZOOM opens the pupil of row 0.
        f.click(u"Image1_0"_s);  // Zoom on the first pupil
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        // The class panel is disabled while the payments panel is up, and enabled again once the
        // save closes it.
        EXPECT_FALSE(f.enabled(u"SSPanel3"_s));
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_EQ(f.text(u"Label1_12"_s), u" Amrani"_s);
        EXPECT_EQ(f.text(u"Label1_13"_s), u" Lina"_s);
        // Amrani's 75 advance is not listed, so the grid shows only the one fee payment, with row
        // 0 highlighted.
        EXPECT_EQ(f.rows(u"Grid2"_s), 1);
        EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{u" 1"_s, u"02/10/2023"_s, u"  600 "_s, u" Frais"_s}));
        EXPECT_EQ(f.text(u"Label1_16"_s), u"  600 "_s);
        EXPECT_EQ(f.highlightedRow(u"Grid2"_s), 0);

        // A new payment: the next receipt of the whole table, today's date.
        f.click(u"Image3_2"_s);
        EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        EXPECT_EQ(f.text(u"Label1_20"_s), u"Nouveau versement"_s);
        // Receipt 4 follows the highest fee receipt in the table (Dali's 3), not this pupil's own
        // 1. The date is the fixture's today, shown as dd/MM/yyyy.
        EXPECT_EQ(saisie(f), (QStringList{u" 4"_s, u"15/03/2024"_s, QString(), QString()}));
        f.fill(u"Text1_1"_s, u"1500.50"_s);
        // Return in the amount box only moves the focus on; Return in the object box saves.
        f.key(u"Text1_1"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        f.type(u"Text1_2"_s, u"Mensualité d'octobre"_s);
        MessageBoxes::answer(mb::OK);
        f.key(u"Text1_2"_s, Qt::Key_Return);  // Enter in the object box saves
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        // Fee saves show the success box with no icon; the advances profile uses Information
        // instead.
        EXPECT_EQ(MessageBoxes::shown()[0].icon, 0);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        // The pupil's cell, the total under the pupils and the class row follow.
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u" 2 100.50 "_s);
        EXPECT_EQ(f.text(u"Label1_10"_s), u" 2 500.50 "_s);
        // Class row: name, 3 pupils, total 1000 + 1500.50 = 2 500.50, and the per-pupil figure
        // 2500.50 / 3 = 833.50.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"3"_s, u" 2 500.50 "_s, u"  833.50 "_s}));
        const Versement v = *lit_versement(base(), Sorte::Frais, 4).value();
        EXPECT_EQ(v.num_eleve, amrani);
        EXPECT_EQ(v.num_classe, cp);
        EXPECT_EQ(v.Cycle, 1);
        // The date is stored ISO-style even though it is shown as dd/MM/yyyy.
        EXPECT_EQ(v.Date, u"2024-03-15"_s);
        EXPECT_EQ(v.montant, Money::fromCents(150050));
        EXPECT_EQ(v.Objet, u"Mensualité d'octobre"_s);
        EXPECT_EQ(total(amrani), Money::fromCents(210050));
        EXPECT_EQ(totalClasse(cp), Money::fromCents(250050));
        // Clears both the shown boxes and any unused answers, so the next boites() sees only the
        // boxes that follow.
        MessageBoxes::reset();

        // Reopened: both rows, the fraction shown; corrected to 2000.
        ouvre(f, 0);
        EXPECT_EQ(f.row(u"Grid2"_s, 1),
                  (QStringList{u" 4"_s, u"15/03/2024"_s, u" 1 500.50 "_s, u" Mensualité d'octobre"_s}));
        EXPECT_EQ(f.text(u"Label1_16"_s), u" 2 100.50 "_s);
        f.clickRow(u"Grid2"_s, 1);
        // Clicking the caption starts a correction on the highlighted row, just as Image3_3 would.
        f.click(u"Label3_3"_s);  // the caption acts as its picture
        EXPECT_EQ(f.text(u"Label1_20"_s), u"Modification"_s);
        // For a correction the amount comes back unformatted ("1500.50") so it can be edited.
        EXPECT_EQ(saisie(f), (QStringList{u" 4"_s, u"15/03/2024"_s, u"1500.50"_s, u"Mensualité d'octobre"_s}));
        f.fill(u"Text1_1"_s, u"2000"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        // A correction moves the totals by the difference, 2000 − 1500.50 = 499.50: the pupil goes
        // to 2600, the class to 3000 and the per-pupil figure to 1000.
        EXPECT_EQ(total(amrani), unites(2600));
        EXPECT_EQ(totalClasse(cp), unites(3000));
        EXPECT_EQ(lit_versement(base(), Sorte::Frais, 4).value()->num_classe, cp);
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"3"_s, u" 3 000 "_s, u" 1 000 "_s}));
        MessageBoxes::reset();

        // Deleted: No changes nothing, Yes deletes and closes.
        ouvre(f, 0);
        f.clickRow(u"Grid2"_s, 1);
        // Answers are used in the order they are queued: No goes to the first confirmation, then
        // Yes to the second and OK to the success box.
        MessageBoxes::answer(mb::No);
        f.click(u"Image3_4"_s);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(lit_versement(base(), Sorte::Frais, 4).value().has_value());
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_4"_s);
        // Both confirmations are recorded, so the list holds three texts.
        EXPECT_EQ(boites(), (QStringList{u"Confirmer la suppression de ce versement"_s,
                                         u"Confirmer la suppression de ce versement"_s,
                                         u"Versement supprimé avec succès"_s}));
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Confirmation"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_FALSE(lit_versement(base(), Sorte::Frais, 4).value().has_value());
        EXPECT_EQ(total(amrani), unites(600));
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u"  600 "_s);
        // With receipt 4 gone the class is back to 1000, and 1000 / 3 is shown as 333.33.
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"3"_s, u" 1 000 "_s, u"  333.33 "_s}));
        MessageBoxes::reset();

        // A double click on a payment opens a new entry; cancel writes nothing.
        ouvre(f, 0);
        // In this profile a double click on a payment opens a new entry; it gets receipt 4 again
        // because 3 is now the highest fee receipt.
        f.doubleClickRow(u"Grid2"_s, 0);
        EXPECT_EQ(f.text(u"Label1_20"_s), u"Nouveau versement"_s);
        EXPECT_EQ(f.text(u"Label1_21"_s), u" 4"_s);
        f.click(u"Image3_1"_s);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        // "Quitter" with the entry open closes both; the next opening shows no entry.
        f.click(u"Image3_2"_s);
        f.click(u"Image3_5"_s);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        ouvre(f, 0);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        f.click(u"Image3_5"_s);
        // Image1_2 is clicked last in every script to leave the fees window.
        f.click(u"Image1_2"_s);
    });
    // After all the entering, correcting and deleting, verifie_totaux must report nothing for the
    // year database.
    EXPECT_TRUE(verifie_totaux(base()).value().empty());
}

TEST_F(Panneau, APupilWithoutPaymentsShowsOneEmptyRowAndOnlyNewAndQuitAct)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 2);
        EXPECT_EQ(f.text(u"Label1_12"_s), u" Cherif"_s);
        EXPECT_EQ(f.rows(u"Grid2"_s), 1);
        // A pupil with no payments still gets one row, all four cells empty, with no highlight and
        // an empty total.
        EXPECT_EQ(f.row(u"Grid2"_s, 0), QStringList(4, QString()));
        EXPECT_EQ(f.text(u"Label1_16"_s), QString());
        EXPECT_EQ(f.highlightedRow(u"Grid2"_s), -1);
        // Correct, Delete and Print need a payment row, so with none they open no entry panel and
        // show no box.
        for (const char* rien : {"Image3_3", "Image3_4", "Image3_6"})
            f.click(QString::fromLatin1(rien));
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        // A double click on the empty row opens a new entry.
        f.doubleClickRow(u"Grid2"_s, 0);
        EXPECT_EQ(f.text(u"Label1_20"_s), u"Nouveau versement"_s);
        f.click(u"Image3_5"_s);
        // A pupil with a payment gets the receipt panel, over his disabled payments.
        ouvre(f, 1);
        f.click(u"Image3_6"_s);
        EXPECT_TRUE(f.shown(u"SSPanel6"_s));
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        f.click(u"Image4_1"_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, ATotalInTheMillionsWithHundredthsFitsItsBox)
{
    // 987654321 cents is 9 876 543.21, the widest total this test checks against the label's
    // width.
    addPayment(cherif, Money::fromCents(987654321));
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 2);
        EXPECT_EQ(f.text(u"Label1_16"_s), u"9 876 543.21 "_s);
        EXPECT_TRUE(f.showsWhole(u"Label1_16"_s));
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, RefusedEntriesKeepBothPanelsOpenWithWhatWasTyped)
{
    open();
    show([&](WindowProbe& f) {
        const struct {
            const char* date;  // typed as digits
            const char* montant;
            bool colle;  // the amount pasted
            const char* refus;
        } cas[] = {
            {"31022023", "100", false, "Date incorrecte"},    {"29022023", "100", false, "Date incorrecte"},
            {"02102023", "", false, "Montant omis"},          {"02102023", "0", false, "Montant omis"},
            {"02102023", "-", false, "Montant omis"},         {"02102023", ".", false, "Montant omis"},
            {"02102023", "12-5", false, "Montant incorrect"}, {"02102023", "5.5-", false, "Montant incorrect"},
            {"02102023", "12-5", true, "Montant incorrect"},
        };
        ouvre(f, 1);
        for (const auto& c : cas) {
            f.click(u"Image3_2"_s);
            // The box is emptied by fill and the amount then typed key by key, so the key filter
            // decides what stays; pasted cases go through paste instead.
            f.fill(u"Text1_1"_s, QString());
            if (c.colle)
                f.paste(u"Text1_1"_s, QString::fromLatin1(c.montant));
            else
                f.type(u"Text1_1"_s, QString::fromLatin1(c.montant));
            f.type(u"Text1_2"_s, u"Objet"_s);
            // The date typed last: the OK picture is clicked without leaving its box.
            f.fill(u"Text1_0"_s, QString::fromLatin1(c.date));
            // What the fields show before the save; after a refusal they must be unchanged.
            const QStringList tape = saisie(f);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_0"_s);
            ASSERT_EQ(boites(), QStringList{QString::fromLatin1(c.refus)}) << c.date << " " << c.montant;
            EXPECT_EQ(MessageBoxes::shown()[0].icon, 0);
            EXPECT_EQ(etat().retour, 8);
            EXPECT_TRUE(f.shown(u"SSPanel1"_s)) << c.montant;
            EXPECT_TRUE(f.shown(u"SSPanel2"_s)) << c.montant;
            EXPECT_EQ(saisie(f), tape);
            MessageBoxes::reset();
        }
        // Frais_Scol still holds just receipts 1 to 3, so no refused case wrote a row.
        EXPECT_EQ(valeur(u"SELECT count(*) FROM Frais_Scol"_s).toInt(), 3);

        // A negative amount is stored and lowers both totals; the panel's total
        // then stays empty while the pupil's sum is not above 0.
        f.fill(u"Text1_0"_s, u"02102023"_s);
        f.fill(u"Text1_1"_s, u"-500"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        // Benali goes from 400 to 400 − 500 = −100, and the class from 1000 to 500.
        EXPECT_EQ(total(benali), -unites(100));
        EXPECT_EQ(totalClasse(cp), unites(500));
        // A pupil total of −100 leaves the grid cell empty rather than showing a negative figure.
        EXPECT_EQ(f.row(u"Grid1"_s, 1)[4], QString());
        ouvre(f, 1);
        EXPECT_EQ(f.text(u"Label1_16"_s), QString());
        EXPECT_EQ(f.row(u"Grid2"_s, 1)[2], u"-  500 "_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

// "1.234" typed went as far as the save's refusal: the amount box takes two
// decimals at the key, and no more digits than its width, as every amount box;
// a paste that holds more is refused whole.
TEST_F(Panneau, TheAmountBoxTakesTwoDecimalsAndItsWidthAtTheKey)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 1);
        f.click(u"Image3_2"_s);
        // The pasted pass comes first, and a paste that breaks the rules leaves the box empty.
        // Typing keeps the leading part that fits, so the last value typed, "1500.75", is what
        // gets saved.
        for (const bool colle : {true, false}) {
            for (const auto& [texte, garde] :
                 {std::pair{"1.234", "1.23"}, std::pair{"1234567890123", "1234567890"},
                  std::pair{"1500.756", "1500.75"}}) {
                f.fill(u"Text1_1"_s, QString());
                if (colle)
                    f.paste(u"Text1_1"_s, QString::fromLatin1(texte));
                else
                    f.type(u"Text1_1"_s, QString::fromLatin1(texte));
                EXPECT_EQ(f.text(u"Text1_1"_s), colle ? QString() : QString::fromLatin1(garde))
                    << texte << (colle ? " pasted" : "");
            }
        }
        f.fill(u"Text1_2"_s, u"Objet"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        f.click(u"Image1_2"_s);
    });
    // Benali's 400 plus the saved 1500.75.
    EXPECT_EQ(total(benali), Money::fromCents(40000 + 150075));
}

TEST_F(Panneau, AFailureHalfWayShowsTheErrorWritesNothingAndKeepsTheEntry)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        f.click(u"Image3_2"_s);
        f.type(u"Text1_1"_s, u"250"_s);
        f.type(u"Text1_2"_s, u"Cantine"_s);
        // The trigger makes the class-total update fail. The count of 3 and the total of 600
        // checked below show the payment row and the pupil's total were not kept either.
        ASSERT_TRUE(base()
                        .execute(u"CREATE TEMP TRIGGER panne BEFORE UPDATE ON DIVISIONS "
                                 "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                        .ok());
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N° "_s))
            << boites().join(u' ').toStdString();
        EXPECT_TRUE(MessageBoxes::shown()[0].text.contains(u"disque plein"_s));
        EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        // After the error the entry keeps its receipt 4 and what was typed, so it can be saved
        // again as it stands.
        EXPECT_EQ(saisie(f), (QStringList{u" 4"_s, u"15/03/2024"_s, u"250"_s, u"Cantine"_s}));
        EXPECT_EQ(valeur(u"SELECT count(*) FROM Frais_Scol"_s).toInt(), 3);
        EXPECT_EQ(total(amrani), unites(600));
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u"  600 "_s);
        MessageBoxes::reset();

        // The disk mended, the same entry goes through.
        ASSERT_TRUE(base().execute(u"DROP TRIGGER panne"_s).ok());
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(boites(), QStringList{u"Versement enregistré avec succès"_s});
        // The same entry goes through unchanged: 600 + 250.
        EXPECT_EQ(total(amrani), unites(850));
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, ACorrectionWhoseRowIsGoneSaysSoAndClosesThePanels)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        // Row 0 (receipt 1) is highlighted on opening, so Image3_3 corrects it.
        f.click(u"Image3_3"_s);
        f.fill(u"Text1_1"_s, u"900"_s);
        // The payment is deleted behind the panel's back before the correction is saved.
        ASSERT_TRUE(supprime_versement(base(), Sorte::Frais, 1).ok());
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(boites(), QStringList{u"Enregistrement introuvable"_s});
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        // Amrani's total ends at zero, the 600 of receipt 1 no longer counted.
        EXPECT_EQ(total(amrani), Money());
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, MarksAreStoredByQuitterAndWithAPaymentSaved)
{
    // ech1 is 1 and ech2 and ech12 are Null, to tell a mark never written from one written as 0.
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET ech1 = 1, ech2 = NULL, ech12 = NULL WHERE Num = ?"_s, {amrani}).ok());
    open();
    // Only the columns that can be Null are wrapped in coalesce. A Null among ech3 to ech5 would
    // make the whole string Null, so those columns must hold values.
    const auto marques = [&] {
        return valeur(
                   u"SELECT coalesce(ech1, 'N') || coalesce(ech2, 'N') || ech3 || ech4 || ech5 || "
                   "coalesce(ech12, 'N') FROM EFFECTIF WHERE Num = ?"_s,
                   {amrani})
            .toString();
    };
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        EXPECT_TRUE(f.find<QCheckBox>(u"Check2_1"_s)->isChecked());
        EXPECT_FALSE(f.find<QCheckBox>(u"Check2_2"_s)->isChecked());
        EXPECT_EQ(f.text(u"Check2_3"_s), u"Oct."_s);
        // Check2_11 is shown while Check2_12 is hidden.
        EXPECT_TRUE(f.shown(u"Check2_11"_s));
        EXPECT_FALSE(f.shown(u"Check2_12"_s));
        // Untouched, or ticked then unticked: nothing written, the Nulls stay.
        f.click(u"Image3_5"_s);
        EXPECT_EQ(marques(), u"1N000N"_s);
        ouvre(f, 0);
        f.click(u"Check2_3"_s);
        f.click(u"Check2_3"_s);
        f.click(u"Image3_5"_s);
        EXPECT_EQ(marques(), u"1N000N"_s);
        // "Oct.": written, and every other mark as loaded, Null as 0.
        ouvre(f, 0);
        f.click(u"Check2_3"_s);
        f.click(u"Image3_5"_s);
        // Writing stores ech3 = 1 and also writes the Nulls of ech2 and ech12 as 0.
        EXPECT_EQ(marques(), u"101000"_s);
        // A tick, then a payment saved or deleted: the tick is stored with it.
        ouvre(f, 0);
        f.click(u"Check2_4"_s);
        f.click(u"Image3_2"_s);
        f.type(u"Text1_1"_s, u"10"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        // The tick on Check2_4 is stored by the payment save itself, with no "Quitter".
        EXPECT_EQ(marques(), u"101100"_s);
        ouvre(f, 0);
        EXPECT_TRUE(f.find<QCheckBox>(u"Check2_4"_s)->isChecked());
        f.click(u"Check2_5"_s);
        f.clickRow(u"Grid2"_s, 1);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_4"_s);
        EXPECT_EQ(marques(), u"101110"_s);
        // No reset since the save, so the list holds its success box, the confirmation and the
        // deletion box.
        EXPECT_EQ(boites().size(), 3);
        // The desktop's close over the panel leaves it as "Quitter" does.
        ouvre(f, 0);
        f.click(u"Check2_2"_s);
        // Closing the window itself stores the Check2_2 tick; the marks are read after show()
        // returns.
        f.window()->close();
        EXPECT_TRUE(platform::isUnloaded(f.window()));
    });
    EXPECT_EQ(marques(), u"111110"_s);
}

TEST_F(Panneau, AMarksSaveThatFailsIsToldAndTheTicksStay)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        f.click(u"Check2_6"_s);
        ASSERT_TRUE(base()
                        .execute(u"CREATE TEMP TRIGGER panne BEFORE UPDATE ON EFFECTIF "
                                 "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                        .ok());
        MessageBoxes::answer(mb::OK);
        // The trigger makes any update to EFFECTIF fail, so storing the marks reports the error.
        // The panel stays open with the tick kept, and the next "Quitter" goes through.
        f.click(u"Image3_5"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(u"Erreur N° "_s));
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.find<QCheckBox>(u"Check2_6"_s)->isChecked());
        ASSERT_TRUE(base().execute(u"DROP TRIGGER panne"_s).ok());
        f.click(u"Image3_5"_s);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_EQ(valeur(u"SELECT ech6 FROM EFFECTIF WHERE Num = ?"_s, {amrani}).toInt(), 1);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, ArabicCaptionsAndEntryTitles)
{
    // Language 1 gives the Arabic captions checked below.
    etat().langue = 1;
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        const std::pair<const char*, const char*> legendes[] = {
            {"Label1_2", "اللـقـب"},
            {"Label1_6", "الإســم"},
            {"Label1_11", "تـفـصـيـل  الـدفـعـات"},
            {"Label1_22", "وصـل"},
            {"Label1_14", "تاريخ"},
            {"Label1_15", "مبلغ"},
            {"Label1_33", "ملاحظة"},
            {"Label3_2", "دفـع"},
            {"Label3_3", "مـراجـعـة"},
            {"Label3_4", "حـذف"},
            {"Label3_5", "مـغادرة"},
            {"Label3_6", "طـباعـة"},
            {"Label1_19", "رقم الوصل"},
            {"Label1_17", "تاريخ"},
            {"Label1_18", "مبلغ"},
            {"Label1_32", "ملاحظة"},
            {"Label1_47", "Echéances réglées"},
            {"Check2_1", "Inscr."},
        };
        // Label1_47 and Check2_1 keep their French captions in the Arabic interface.
        for (const auto& [nom, texte] : legendes)
            EXPECT_EQ(f.text(QString::fromLatin1(nom)), QString::fromUtf8(texte)) << nom;
        // The names as the pupils grid shows them.
        EXPECT_EQ(f.text(u"Label1_12"_s), u" Amrani"_s);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.text(u"Label1_20"_s), u"دفـع  جـديـد"_s);
        f.click(u"Image3_3"_s);
        EXPECT_EQ(f.text(u"Label1_20"_s), u"مـراجـعـة"_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, PicturesLightUpAndGoOutOverTheirOwnPanel)
{
    open();
    show([&](WindowProbe& f) {
        ouvre(f, 0);
        f.hover(u"Image3_4"_s);
        EXPECT_TRUE(f.bordered(u"Image3_4"_s));
        EXPECT_TRUE(f.bordered(u"Label3_4"_s));
        // Moving over the panel that holds the picture clears the border, on the payments panel
        // and on the entry panel alike.
        f.hover(u"SSPanel1"_s);
        EXPECT_FALSE(f.bordered(u"Image3_4"_s));
        f.click(u"Image3_2"_s);
        f.hover(u"Image3_0"_s);
        EXPECT_TRUE(f.bordered(u"Image3_0"_s));
        f.hover(u"SSPanel2"_s);
        EXPECT_FALSE(f.bordered(u"Image3_0"_s));
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

TEST_F(Panneau, TheAdvancesWindowShowsThisPanelWithItsProfile)
{
    open();
    // The menu entry and form name open the fees window under the advances profile.
    show(
        [&](WindowProbe& f) {
            ouvre(f, 0);
            EXPECT_EQ(f.text(u"Label1_11"_s), u"Détail des avances"_s);
            EXPECT_EQ(f.text(u"Label3_2"_s), u"Nouveau"_s);
            EXPECT_EQ(f.text(u"Label3_3"_s), u"Modifier"_s);
            EXPECT_FALSE(f.has(u"Check2_1"_s));
            EXPECT_FALSE(f.has(u"Label1_47"_s));
            // Only the 75 advance is listed, as receipt 1 of the advances' own sequence.
            EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{u" 1"_s, u"02/10/2023"_s, u"  75 "_s, u" Frais"_s}));
            // The advances' own receipt sequence.
            f.click(u"Image3_2"_s);
            EXPECT_EQ(f.text(u"Label1_20"_s), u"Nouvelle avance"_s);
            EXPECT_EQ(f.text(u"Label1_21"_s), u" 2"_s);
            f.type(u"Text1_1"_s, u"25"_s);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_0"_s);
            ASSERT_EQ(boites(), QStringList{u"Avance enregistrée avec succès"_s});
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
            // 75 + 25 = 100 goes to total_avance; total_versem stays at 600.
            EXPECT_EQ(total(amrani, "total_avance"), unites(100));
            EXPECT_EQ(total(amrani), unites(600));
            EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u"  100 "_s);
            EXPECT_EQ(f.row(u"Grid3"_s, 0)[2], u"  100 "_s);
            MessageBoxes::reset();
            ouvre(f, 0);
            f.clickRow(u"Grid2"_s, 0);
            MessageBoxes::answer(mb::Yes);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_4"_s);
            EXPECT_EQ(boites(), (QStringList{u"Confirmer la suppression de cette avance"_s,
                                             u"Avance supprimée avec succès"_s}));
            // Deleting row 0, the 75, leaves the 25.
            EXPECT_EQ(total(amrani, "total_avance"), unites(25));
            f.click(u"Image1_2"_s);
        },
        u"mnu_Av"_s, u"S_Avances"_s);
    EXPECT_TRUE(verifie_totaux(base()).value().empty());
}

// The dossier's payment panel differs in behaviour only by its profile: a
// double click corrects the row, the last row is chosen, Enter in the object
// box saves nothing, and refusals come in an "ATTENTION" box.
TEST_F(Panneau, AnotherWindowsProfileChangesOnlyWhatItSays)
{
    // With this payment Amrani has two fee rows, 600 and 90.
    addPayment(amrani, unites(90));  // receipt 4
    open();
    // The fees profile is copied and changed field by field; the panel is then built directly,
    // outside the fees window.
    ProfilPanneau dossier = panneau_frais();
    dossier.format = "### ###.00";
    dossier.refus = {mb::Critical, "ATTENTION"};
    dossier.double_clic_corrige = true;
    dossier.derniere_ligne = true;
    dossier.entree_enregistre = false;
    dossier.echeances = false;
    int fermetures = 0;
    HotePanneau hote;
    // The host's close callback only counts its calls, so the test can tell when a save closes the
    // panel.
    hote.ferme = [&] { ++fermetures; };
    auto* fenetre = new platform::Form(u"maj"_s);
    fenetre->resize(900, 700);
    auto* p = new PanneauVersements(dossier, hote, QRect(0, 0, 880, 680), fenetre);
    fenetre->show();
    // The payments are loaded before ouvre() shows the panel.
    p->charge_versements(amrani, u" Amrani"_s, u" Lina"_s);
    p->ouvre();
    WindowProbe f(fenetre);
    // The "### ###.00" format always prints the hundredths.
    EXPECT_EQ(f.column(u"Grid2"_s, 2), (QStringList{u" 600.00 "_s, u" 90.00 "_s}));
    // derniere_ligne selects the last row, the 90, both in the panel and in the grid's highlight.
    EXPECT_EQ(p->ligne_versement(), 1);
    EXPECT_EQ(f.highlightedRow(u"Grid2"_s), 1);
    f.doubleClickRow(u"Grid2"_s, 0);
    EXPECT_EQ(f.text(u"Label1_20"_s), u"Modification"_s);
    EXPECT_EQ(f.text(u"Label1_21"_s), u" 1"_s);
    f.fill(u"Text1_1"_s, u"0"_s);
    // With entree_enregistre false, Return in the object box saves nothing and shows no box,
    // unlike the fees window.
    f.key(u"Text1_2"_s, Qt::Key_Return);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    MessageBoxes::answer(mb::OK);
    f.click(u"Image3_0"_s);
    ASSERT_EQ(boites(), QStringList{u"Montant omis"_s});
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
    // A refusal does not call the host's close.
    EXPECT_EQ(fermetures, 0);
    f.fill(u"Text1_1"_s, u"650"_s);
    MessageBoxes::answer(mb::OK);
    f.click(u"Image3_0"_s);
    EXPECT_EQ(fermetures, 1);
    // Receipt 1 goes from 600 to 650, plus the 90: 740.
    EXPECT_EQ(total(amrani), unites(740));
    // The window is built with new, so it is unloaded and the deferred deletes flushed to free it
    // and its panel.
    fenetre->unload();
    testsupport::flushDeletes();
}

}  // namespace
