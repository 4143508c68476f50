// The receipt panel and the class prints of the fees and advances windows, as
// a user reaches them: the receipt of the selected row in either language and
// number of copies, the signer block, the statement and the averages.

#include "data/eleves.h"
#include "fees/ecole.h"
#include "fees/windows/PanneauRecu.h"
#include "fees/windows/Sit_Soc.h"
#include "fees/windows/fenetres_frais.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/number_text.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

using platform::Money;

namespace {

// One class with an Arabic name, and one pupil with Arabic names, a phone, a fee of 1500.00 and an
// advance of 600.00. The year is reopened so the windows read these rows as the program does.
class PanneauRecuTest : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_frais();
        EtatPartage& e = etat();
        e.titre_fenetre = u"Velmora - 2023/2024"_s;
        e.langue = -1;
        identite_ecole();
        e.signe_qualite = u"Le Directeur"_s;
        e.signe_nom = u"M. Haddad"_s;
        cp = addClass(u"CP A"_s, 1, 1);
        ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"تحضيري أ"_s, cp}).ok());
        amrani = addPupil(cp, u"Amrani"_s, u"Lina"_s);
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ?, telephone1 = ? WHERE Num = ?"_s,
                                 {u"عمراني"_s, u"لينا"_s, u"0550 11"_s, amrani})
                        .ok());
        addPayment(amrani, Money::fromCents(150000));  // receipt 1 of 02/10/2023
        addPayment(amrani, Money::fromCents(60000), true);
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }

    // Expects the named window to open as a modal and lets the driver act on it. The default opens
    // the fees window from the mnu_Aides command.
    void show(ModalScript::ProbeDriver driver, const QString& commande = u"mnu_Aides"_s,
              const QString& nom = u"Sit_Soc"_s)
    {
        ModalScript::expect(nom, std::move(driver));
        testsupport::runScript(execute_commande(commande, [] {}));
    }
    // Double-clicking the first row shows the detail panel SSPanel1; Image3_6 then opens the
    // receipt panel. A failed ASSERT only leaves this helper.
    static void ouvreRecu(WindowProbe& f)
    {
        f.doubleClickRow(u"Grid1"_s, 0);
        ASSERT_TRUE(f.shown(u"SSPanel1"_s));
        f.click(u"Image3_6"_s);
        ASSERT_TRUE(f.shown(u"SSPanel6"_s));
    }
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }
    // The first Recap2 row by rowid; the field name is put into the query as given.
    QString recap2(const QString& champ)
    {
        return etat()
            .base_annee.scalar(u"SELECT %1 FROM Recap2 ORDER BY rowid LIMIT 1"_s.arg(champ))
            .value()
            .toString();
    }

    platform::ReportCapture capture;
    qint32 cp = 0, amrani = 0;
};

// Interface -1 is French and 1 is Arabic. The file follows language and copies: RCP_F1, RCP_F2,
// RCP_DBL, REC_AVEC. ch1 follows the interface, not the receipt. The names stay Latin except on an
// Arabic receipt from the Arabic interface.
TEST_F(PanneauRecuTest, ReceiptFieldsByLanguageInterfaceAndCopies)
{
    const struct {
        int interface;
        bool arabe;
        bool deux;
        const char* fichier;
        const char* ch1;
        const char* nom;  // ch6 ch7
        const char* date;
        const char* signe;
        const char* classe;
    } cases[] = {
        {-1, false, false, "RCP_F1.RPT", "(Centre)", "Amrani Lina", "02/10/2023", "15/03/2024", "CP A"},
        {-1, false, true, "RCP_F2.RPT", "(Centre)", "Amrani Lina", "02/10/2023", "15/03/2024", "CP A"},
        {-1, true, false, "RCP_DBL.RPT", "(الوسط)", "Amrani Lina", "02/10/2023", "15/03/2024", "CP A"},
        {-1, true, true, "REC_AVEC.RPT", "(الوسط)", "Amrani Lina", "02/10/2023", "15/03/2024", "CP A"},
        // From the Arabic interface the French receipt keeps the Latin names
        // and carries the header of the interface, Arabic.
        {1, false, false, "RCP_F1.RPT", "(الوسط)", "Amrani Lina", "02/10/2023", "15/03/2024", "تحضيري أ"},
        {1, false, true, "RCP_F2.RPT", "(الوسط)", "Amrani Lina", "02/10/2023", "15/03/2024", "تحضيري أ"},
        {1, true, false, "RCP_DBL.RPT", "(الوسط)", "عمراني لينا", "02/10/2023", "15/03/2024", "تحضيري أ"},
        {1, true, true, "REC_AVEC.RPT", "(الوسط)", "عمراني لينا", "02/10/2023", "15/03/2024", "تحضيري أ"},
    };
    for (const auto& c : cases) {
        etat().langue = c.interface;
        const std::string cas = std::string(c.fichier) + (c.interface == 1 ? " arabe" : " français");
        // Image4_0 prints once and the other clicks print nothing, so each case adds exactly one
        // capture.
        const int avant = capture.count();
        show([&](WindowProbe& f) {
            ouvreRecu(f);
            // The detail panel is disabled while the receipt panel is open and enabled again once
            // it closes.
            EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
            EXPECT_EQ(f.text(u"Text12_0"_s), u"15/03/2024"_s);
            EXPECT_EQ(f.text(u"Text12_1"_s), u"Le Directeur"_s);
            f.click(c.arabe ? u"Option4_0"_s : u"Option4_1"_s);
            f.click(c.deux ? u"Option2_1"_s : u"Option2_0"_s);
            f.click(u"Image4_0"_s);
            // The panel stays open for another print.
            EXPECT_TRUE(f.shown(u"SSPanel6"_s));
            f.click(u"Image4_1"_s);
            EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
            // Image3_5 closes the detail panel and Image1_2 leaves the window, so show() returns.
            f.click(u"Image3_5"_s);
            f.click(u"Image1_2"_s);
        });
        ASSERT_EQ(capture.count(), avant + 1) << cas;
        EXPECT_EQ(capture.last()->definition().fileName, QString::fromUtf8(c.fichier)) << cas;
        EXPECT_EQ(etat().dernier_etat, QString::fromUtf8(c.fichier)) << cas;
        EXPECT_EQ(ch(1), QString::fromUtf8(c.ch1)) << cas;
        EXPECT_EQ(ch(5), u" 1"_s) << cas;
        EXPECT_EQ(ch(6) + u' ' + ch(7), QString::fromUtf8(c.nom)) << cas;
        EXPECT_EQ(ch(8), QString::fromUtf8(c.date)) << cas;
        // 150000 cents shows as "1 500": the hundredths are zero, so no decimals print.
        EXPECT_EQ(ch(9), u"1 500"_s) << cas;
        EXPECT_EQ(ch(10), QString::fromUtf8(c.classe)) << cas;
        EXPECT_EQ(ch(12), QString::fromUtf8(c.signe)) << cas;
        EXPECT_EQ(ch(13), u"Le Directeur"_s) << cas;
        EXPECT_EQ(etat().langue, c.interface) << cas;
    }
}

// Clicks through the panel at a point, as the pointer would, in both interfaces, since the Arabic
// layout may place the options differently.
TEST_F(PanneauRecuTest, AnOptionAnswersAClickAnywhereOnItsWidth)
{
    // A click where the window puts it: on the control under the pointer.
    const auto clique = [](QWidget* panneau, QPoint ou) {
        // childAt gives the deepest widget at the point; with none there, the click goes to the
        // panel itself.
        QWidget* cible = panneau->childAt(ou);
        if (!cible)
            cible = panneau;
        QTest::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(panneau, ou));
    };
    for (const int interface : {-1, 1}) {
        etat().langue = interface;
        show([&](WindowProbe& f) {
            ouvreRecu(f);
            auto* panneau = f.find<QWidget>(u"SSPanel6"_s);
            for (const char* nom : {"Option4_1", "Option2_1", "Option4_0", "Option2_0"}) {
                auto* option = f.find<QRadioButton>(QString::fromLatin1(nom));
                const QRect place = option->geometry();
                // The button must be wider than its caption plus 6 pixels, so the inner click, 3
                // pixels inside its right edge, lands beyond the caption.
                ASSERT_LT(option->sizeHint().width() + 6, place.width()) << nom;
                const bool avant = option->isChecked();
                // Past its width: nothing.
                clique(panneau, QPoint(place.right() + 3, place.center().y()));
                EXPECT_EQ(option->isChecked(), avant) << nom << " " << interface;
                // Beside its caption, on its width: chosen.
                clique(panneau, QPoint(place.right() - 3, place.center().y()));
                EXPECT_TRUE(option->isChecked()) << nom << " " << interface;
            }
            f.click(u"Image4_1"_s);
            f.click(u"Image3_5"_s);
            f.click(u"Image1_2"_s);
        });
    }
}

// Typed double quotes are dropped and the title takes a capital. A paste holding a quote is
// refused whole. A two-digit year prints the dotted line. Printing stores nothing; closing the
// panel stores the boxes, and a signer of spaces becomes empty.
TEST_F(PanneauRecuTest, SignerBlockRefusesDoubleQuotesAndIsKeptOnlyByTheClose)
{
    show([&](WindowProbe& f) {
        ouvreRecu(f);
        f.fill(u"Text12_1"_s, u"directrice \"adjointe\""_s);
        const QString avant = f.text(u"Text12_3"_s);
        f.paste(u"Text12_3"_s, u"Payé \"en espèces\" <cash> & co"_s);  // refused whole
        EXPECT_EQ(f.text(u"Text12_3"_s), avant);
        f.fill(u"Text12_3"_s, u"Payé \"en espèces\" <cash> & co"_s);
        EXPECT_EQ(f.text(u"Text12_1"_s), u"Directrice adjointe"_s);
        EXPECT_EQ(f.text(u"Text12_3"_s), u"Payé en espèces <cash> & co"_s);
        f.fill(u"Text12_0"_s, u"090423"_s);
        EXPECT_EQ(f.text(u"Text12_0"_s), u"09/04/23"_s);
        f.click(u"Image4_0"_s);
        EXPECT_EQ(ch(12), u"......................."_s);
        EXPECT_EQ(ch(13), u"Directrice adjointe"_s);
        EXPECT_EQ(ch(16), u"Payé en espèces <cash> & co"_s);
        // Printing keeps nothing of the boxes.
        EXPECT_EQ(etat().signe_qualite, u"Le Directeur"_s);
        f.fill(u"Text12_2"_s, u"  "_s);
        f.click(u"Image4_1"_s);
        EXPECT_FALSE(f.shown(u"SSPanel6"_s));
        EXPECT_EQ(etat().signe_qualite, u"Directrice adjointe"_s);
        EXPECT_EQ(etat().signe_nom, QString());
        EXPECT_EQ(etat().observation1, u"Payé en espèces <cash> & co"_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
    // The next opening of the window shows what the close kept.
    show([&](WindowProbe& f) {
        ouvreRecu(f);
        EXPECT_EQ(f.text(u"Text12_1"_s), u"Directrice adjointe"_s);
        EXPECT_EQ(f.text(u"Text12_2"_s), QString());
        f.click(u"Image4_1"_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

// The mark set on Check2_3 reaches the statement only after "Quitter" stores it, and shows as C3 =
// 1. The seven digits "1503202" leave the date incomplete, so the Arabic statement prints dots in
// its place.
TEST_F(PanneauRecuTest, StatementPrintsAMarkStoredAfterTheClassLoaded)
{
    show([&](WindowProbe& f) {
        f.doubleClickRow(u"Grid1"_s, 0);
        f.find<QCheckBox>(u"Check2_3"_s)->setChecked(true);
        f.click(u"Image3_5"_s);  // "Quitter" stores the marks
        f.click(u"Image1_1"_s);  // Impr. of the class, in French
        ASSERT_EQ(capture.count(), 1);
        EXPECT_EQ(capture.last()->definition().fileName, u"SSociale.rpt"_s);
        EXPECT_EQ(ch(6), u"de la classe "_s + platform::asField(u" CP A"_s) + u" à la date du 15/03/2024"_s);
        EXPECT_EQ(ch(7), u"1 500"_s);
        EXPECT_EQ(recap2(u"obs1"_s), u"Amrani"_s);
        EXPECT_EQ(recap2(u"obs3"_s), u"0550 11"_s);
        EXPECT_EQ(recap2(u"C3"_s), u"1"_s);

        f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(0);  // Arabe
        f.fill(u"Text3"_s, u"1503202"_s);
        f.click(u"Image1_1"_s);
        EXPECT_EQ(capture.last()->definition().fileName, u"SSOC_A.RPT"_s);
        // The class by its Arabic name, as the French statement names it.
        EXPECT_EQ(ch(6),
                  u" الـقـسـم : "_s + platform::asField(u"تحضيري أ"_s) + u"   إلى  تـاريــخ ..............."_s);
        EXPECT_EQ(recap2(u"obs1"_s), u"عمراني"_s);

        // The averages, from the classes grid.
        f.click(u"Image1_6"_s);
        EXPECT_EQ(capture.last()->definition().fileName, u"Moyennes.RPT"_s);
        EXPECT_EQ(recap2(u"obs1"_s), u"CP A"_s);
        EXPECT_EQ(recap2(u"Obs4"_s), u"1 500"_s);
        EXPECT_EQ(ch(8), u"1"_s);
        f.click(u"Image1_2"_s);
    });
}

// Opened from mnu_Av as S_Avances. The language choice is hidden and the receipt is REC_AVEC. The
// amount is the 600 advance and the object names the next year. The class list prints with the
// advances title.
TEST_F(PanneauRecuTest, AdvancesPrintTheArabicReceiptAndTheirClassList)
{
    // The advances window is the same window by its profile.
    etat().langue = 1;
    show(
        [&](WindowProbe& f) {
            ouvreRecu(f);
            EXPECT_FALSE(f.shown(u"Option4_0"_s));
            EXPECT_EQ(f.text(u"Option2_1"_s), u"Deux (2) exemplaires"_s);
            f.click(u"Option2_1"_s);
            f.click(u"Image4_0"_s);
            EXPECT_EQ(capture.last()->definition().fileName, u"REC_AVEC.RPT"_s);
            EXPECT_EQ(ch(1), u"(الوسط)"_s);
            EXPECT_EQ(ch(6), u"عمراني"_s);
            EXPECT_EQ(ch(8), u"02/10/2023"_s);  // as shown
            EXPECT_EQ(ch(9), u"600"_s);
            EXPECT_EQ(ch(15), u"Avance sur 2024_2025"_s);
            EXPECT_EQ(ch(10), u"تحضيري أ"_s);
            f.click(u"Image4_1"_s);
            f.click(u"Image3_5"_s);
            f.click(u"Image1_1"_s);
            EXPECT_EQ(capture.last()->definition().fileName, u"SSociale.rpt"_s);
            EXPECT_EQ(ch(5), u"Avances sur frais de scolarité"_s);
            EXPECT_EQ(ch(7), u"600"_s);
            EXPECT_EQ(recap2(u"obs1"_s), u"عمراني"_s);
            f.click(u"Image1_2"_s);
        },
        u"mnu_Av"_s, u"S_Avances"_s);
    EXPECT_EQ(etat().langue, 1);
}

}  // namespace

namespace {

// The dossier's receipt panel, before the dossier holds it: Arabic captions in
// the Arabic interface, the header of the interface for both languages.
TEST_F(PanneauRecuTest, DossierProfileCaptionsAndRules)
{
    // The panel is built directly with the dossier profile. The source ignores its argument and
    // sets no object, so ch15 keeps "-". charge, legendes_arabes, show and ouvre are called in the
    // order the window would use.
    etat().langue = 1;
    QWidget fenetre;
    fenetre.resize(900, 700);
    auto* p = new PanneauRecu(
        recu_dossier(),
        [](bool) {
            SourceRecu s;
            s.recu = u" 7"_s;
            s.date = u"02/10/2023"_s;
            s.nom = u"عمراني"_s;
            s.classe = u"CP A"_s;
            s.classe2 = u"تحضيري أ"_s;
            return s;
        },
        {}, QRect(0, 0, 600, 420), &fenetre);
    p->charge();
    p->legendes_arabes();
    fenetre.show();
    p->ouvre();
    WindowProbe f(&fenetre);
    EXPECT_EQ(f.text(u"Label1_39"_s), u"طباعة الوصل في "_s);
    EXPECT_EQ(f.text(u"Option2_1"_s), u"نسختين 2"_s);
    EXPECT_EQ(f.text(u"Option4_1"_s), u"فرنسية"_s);
    f.click(u"Option4_0"_s);
    p->imprime();
    EXPECT_EQ(capture.last()->definition().fileName, u"RCP_DBL.RPT"_s);
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(ch(8), u"02/10/2023"_s);
    // ch11 carries the source's classe2, the Arabic class name.
    EXPECT_EQ(ch(11), u"تحضيري أ"_s);
    EXPECT_EQ(ch(15), u"-"_s);

    f.click(u"Option4_1"_s);
    p->imprime();
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(ch(8), u"02/10/2023"_s);

    // Back in the French interface, the Arabic receipt takes the French header.
    etat().langue = -1;
    f.click(u"Option4_0"_s);
    p->imprime();
    EXPECT_EQ(ch(4), u"Année : 2023_2024"_s);
    EXPECT_EQ(etat().langue, -1);
}

}  // namespace
