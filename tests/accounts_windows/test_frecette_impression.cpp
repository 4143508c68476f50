// The print choice of the book of receipts and expenses: the panel over the
// book, the five choices and what each prints, a choice that lists nothing,
// the close.

#include "accounts/livre_fixture.h"
#include "accounts/windows/fenetres_comptes.h"
#include "fees/ecole.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/window_test.h"

namespace {

class BookPrint : public testsupport::LivreTest {
protected:
    void SetUp() override
    {
        LivreTest::SetUp();
        identite_ecole();
        enregistre_fenetres_comptes();
        openYear();
    }

    // The book opened from the main window's command, driven, then closed.
    void livre(ModalScript::ProbeDriver driver)
    {
        testsupport::runCommand(u"mnu_recette"_s, u"FRecette"_s, [driver](WindowProbe& f) {
            driver(f);
            f.click(u"Image1_1"_s);
        });
    }

    // Chooses an option and clicks the print picture; the report run, if any.
    QString imprime(const WindowProbe& f, int option)
    {
        f.click(u"Option1_%1"_s.arg(option));
        const int avant = capture.count();
        f.click(u"Image3_0"_s);
        if (capture.count() == avant)
            return u"(rien)"_s;
        return capture.last()->definition().fileName + u" "_s +
               QString::number(capture.last()->data().rows.size());
    }

    platform::ReportCapture capture;
};

}  // namespace

TEST_F(BookPrint, EachChoicePrintsWhatTheBookShows)
{
    livre([&](WindowProbe& f) {
        f.clickTab(u"SSTab2"_s, 1);
        f.fill(u"Text1_1"_s, u"09042023"_s);
        f.fill(u"Text1_2"_s, u"10042023"_s);
        f.click(u"Image2_4"_s);

        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        f.click(u"Image1_0"_s);
        EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        EXPECT_EQ(f.text(u"Label1_71"_s), u"Imprimer ..."_s);

        // Fees 4 rows, a line of dashes, 2 advances; the tabs' rows (the
        // expense whose agent is gone included); the summary's one row.
        const struct {
            int option;
            QString imprime, liste;
        } cases[] = {
            {0, u"Recette.rpt 7"_s, u"200.00"_s},    {1, u"Liste345.rpt 2"_s, u"Autres recettes"_s},
            {2, u"Liste345.rpt 1"_s, u"Salaires"_s}, {3, u"Liste345.rpt 2"_s, u"Autres dépenses"_s},
            {4, u"Recap.rpt 1"_s, u"2 234.50 "_s},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(imprime(f, c.option), c.imprime) << c.option;
            EXPECT_EQ(capture.last()->data().headerText(u"ch9"_s), c.liste) << c.option;
            EXPECT_EQ(capture.last()->data().headerText(u"ch5"_s),
                      u"Période du  Dim  09/04/2023 au Lun  10/04/2023"_s);
            // The panel stays open over the book after a print.
            EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        }

        f.click(u"Image3_1"_s);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel1"_s));

        // A day without salaries: that choice does nothing, the summary prints.
        f.click(u"Image1_2"_s);
        f.clickTab(u"SSTab2"_s, 0);
        f.fill(u"Text1_0"_s, u"10042023"_s);
        f.click(u"Image2_2"_s);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(imprime(f, 2), u"(rien)"_s);
        EXPECT_EQ(imprime(f, 4), u"Recap.rpt 1"_s);
        EXPECT_EQ(capture.last()->data().headerText(u"ch5"_s), u"Journée du Lun  10/04/2023"_s);
        f.click(u"Image3_1"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(etat().dernier_etat, QString());
}

TEST_F(BookPrint, PanelStaysFrenchAndTheSummaryPrintsBeforeAnyDay)
{
    etat().langue = 1;
    livre([&](WindowProbe& f) {
        f.click(u"Image2_3"_s);  // back: no day chosen
        f.click(u"Image1_0"_s);
        const char* const options[] = {"Frais de scolarité", "Autres recettes", "Salaires", "Autres dépenses",
                                       "Etat  Récapitulatif"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(f.text(u"Option1_%1"_s.arg(i)), QString::fromUtf8(options[i]));
        EXPECT_EQ(imprime(f, 0), u"(rien)"_s);
        EXPECT_EQ(imprime(f, 4), u"Recap.rpt 1"_s);
        const platform::ReportData& d = capture.last()->data();
        EXPECT_EQ(d.headerText(u"ch5"_s), u"Récap"_s);
        EXPECT_EQ(d.headerText(u"ch1"_s), u"(الوسط)"_s);  // the header of the interface
        EXPECT_EQ(d.headerText(u"ch20"_s), QString());
        f.click(u"Image3_1"_s);
    });
    EXPECT_EQ(etat().langue, 1);
}
