// The agents list's work: the filter's criteria against a fixture of names
// that LIKE or pasted SQL would get wrong, the grid's cells, the deletion's
// refusals, the correction's rules, and the print of the listed agents.

#include "accounts/liste_agents.h"
#include "frame/connexion_annee.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Each test starts from a year holding five agents whose names are hard to match by pattern: an
// apostrophe, a percent sign and an accented capital. D'ALMEIDA alone is archived, so the
// archiving criterion has four agents on one side and one on the other.
class ListeAgents : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        dupont = agent(u"DUPONT"_s, u"Jean"_s, 1, 0);
        durand = agent(u"DURAND"_s, u"Marie"_s, 2, 1);
        emile = agent(u"ÉMILE"_s, u"Paul"_s, 1, 2);
        almeida = agent(u"D'ALMEIDA"_s, u"Rosa"_s, 2, 2, true);
        dubois = agent(u"DU%BOIS"_s, u"Marc"_s, 1, 3);
    }
    // Fills only the names, sex, category and archived flag, and returns the number addAgent gave,
    // which the tests compare with the query's results.
    qint32 agent(const QString& nom, const QString& prenom, int sexe, int q, bool archive = false)
    {
        Agent a;
        a.nom = nom;
        a.prenom = prenom;
        a.sexe = sexe;
        a.q = q;
        a.suppr = archive;
        return addAgent(a);
    }
    // Keeps the numbers in the order the query returns them, so every expectation also checks the
    // sort by name. A failed query marks the test failed and yields an empty list.
    static QList<qint32> nums(const CriteresAgents& c)
    {
        const platform::Result<std::vector<Agent>> r = agents_selon_criteres(c);
        EXPECT_TRUE(r.ok());
        QList<qint32> l;
        if (r.ok())
            for (const Agent& a : r.value())
                l.append(a.Num);
        return l;
    }

    // Zero only until SetUp assigns them.
    qint32 dupont = 0, durand = 0, emile = 0, almeida = 0, dubois = 0;
};

}  // namespace

// The name starts are patterns: "*" and "?" are wildcards ("*ALI" once found
// nothing, the star taken as a letter), every other character is itself.
TEST_F(ListeAgents, CriteriaMatchAsTypedWithoutRegardToCase)
{
    openYear();
    // Zero in statut, sexe or archivage sets no restriction, which is why the first case also
    // lists the archived D'ALMEIDA.
    const auto c = [](const QString& nom, const QString& prenom = {}, int statut = 0, int sexe = 0,
                      int archivage = 0) {
        return CriteresAgents{nom, prenom, statut, sexe, archivage};
    };
    struct Cas {
        const char* quoi;
        CriteresAgents criteres;
        QList<qint32> attendus;
    };
    const Cas cas[] = {
        {"every agent, archived ones included, by name", c({}), {almeida, dubois, dupont, durand, emile}},
        {"a small prefix against capitals", c(u"du"_s), {dubois, dupont, durand}},
        {"an accented small letter against an accented capital", c(u"é"_s), {emile}},
        {"an apostrophe", c(u"D'"_s), {almeida}},
        {"a percent sign is a letter", c(u"DU%"_s), {dubois}},
        {"an underscore is a letter", c(u"D_"_s), {}},
        {"a hash is a letter", c(u"D#"_s), {}},
        {"a star alone: every name", c(u"*"_s), {almeida, dubois, dupont, durand, emile}},
        {"a star first: the names holding it", c(u"*ON"_s), {dupont}},
        {"a star inside", c(u"d*AND"_s), {durand}},
        {"a question mark is one letter", c(u"DU?O"_s), {dupont}},
        {"question marks count letters", c(u"?????"_s), {almeida, dubois, dupont, durand, emile}},
        {"a question mark is no run", c(u"D?B"_s), {}},
        {"accents count", c(u"e"_s), {}},
        {"wildcards in the first name", c(QString(), u"*R*"_s), {almeida, dubois, durand}},
        {"first name alone", c(QString(), u"ma"_s), {dubois, durand}},
        {"three criteria", c(u"DU"_s, QString(), 2, 2), {durand}},
        {"a category", c(QString(), QString(), 3), {almeida, emile}},
        {"men", c(QString(), QString(), 0, 1), {dubois, dupont, emile}},
        {"recent ones", c(QString(), QString(), 0, 0, 1), {dubois, dupont, durand, emile}},
        {"archived ones", c(QString(), QString(), 0, 0, 2), {almeida}},
    };
    // Each case streams its description into the failure message, so a broken case names itself.
    for (const Cas& x : cas)
        EXPECT_EQ(nums(x.criteres), x.attendus) << x.quoi;
}

// Number and text cells get a leading blank, sexe 2 reads F, q 1 reads " Administratif " with a
// blank on each side, and an archived agent reads OUI. The sixth cell stays empty for this agent.
TEST_F(ListeAgents, TheGridRowShowsTheAgentAsTheListNamesHim)
{
    Agent a;
    a.nom = u"HADDAD"_s;
    a.prenom = u"Nora"_s;
    a.sexe = 2;
    a.tel = u"021 55"_s;
    a.q = 1;
    a.suppr = true;
    EXPECT_EQ(cellules_agent(7, a), (QStringList{u" 7"_s, u" HADDAD"_s, u" Nora"_s, u"F"_s, u" 021 55"_s,
                                                 QString(), u" Administratif "_s, u"OUI"_s}));
    EXPECT_EQ(statut_agent(3), u" Autre"_s);
}

// Dupont has both an expense and a receipt yet is refused for expenses, because expenses are
// checked before receipts. Durand has receipts only and gets the second refusal; Émile has neither
// and gets none.
TEST_F(ListeAgents, ADeletionIsRefusedForSalariesOrAdvancesFirstThenRepayments)
{
    addMovement(dupont, Livre::Depenses, Money::fromCents(100), 1);
    addMovement(dupont, Livre::Recettes, Money::fromCents(100));
    addMovement(durand, Livre::Recettes, Money::fromCents(100));
    openYear();
    EXPECT_EQ(refus_suppression_agent(dupont).value(), RefusSuppressionAgent::Depenses);
    EXPECT_EQ(refus_suppression_agent(durand).value(), RefusSuppressionAgent::Recettes);
    EXPECT_EQ(refus_suppression_agent(emile).value(), RefusSuppressionAgent::Aucun);
    // The refusal text is compared character for character, double blanks included.
    EXPECT_EQ(texte_refus_suppression(RefusSuppressionAgent::Depenses),
              u"Action  non  autorisée     =====>>\n\nSuppression des salares ou avances requise ! ! !"_s);
}

// The stored agent supplies Num and lieu, which the form does not change. The form's texts are
// trimmed, so a name made of blanks becomes empty.
TEST_F(ListeAgents, TheCorrectionTrimsKeepsNumAndPlaceAndStoresNoPartialDate)
{
    Agent stocke;
    stocke.Num = 4;
    stocke.lieu = u"Oran"_s;
    stocke.naiss = u"01/02/1990"_s;
    FicheAgent f;
    f.nom = u"  "_s;
    f.prenom = u" Rosa "_s;
    f.ville = u" Blida "_s;
    f.sexe = 2;
    f.suppr = true;
    // A partial date, a null one and one made of blanks all leave naiss unset rather than stored
    // as text.
    for (const QString& date : {u"12/05/"_s, QString(), u"  "_s}) {
        f.naiss = date;
        const Agent a = agent_corrige(stocke, f);
        EXPECT_FALSE(a.naiss.has_value()) << date.toStdString();
        EXPECT_EQ(a.Num, 4);
        EXPECT_EQ(a.lieu, u"Oran"_s);
        EXPECT_EQ(a.nom, QString());
        EXPECT_EQ(a.prenom, u"Rosa"_s);
        EXPECT_EQ(a.ville, u"Blida"_s);
        EXPECT_TRUE(a.suppr);
    }
    // A whole date is stored trimmed: " 03/04/1985 " gives "03/04/1985".
    f.naiss = u" 03/04/1985 "_s;
    EXPECT_EQ(agent_corrige(stocke, f).naiss, u"03/04/1985"_s);
}

// Durand is passed before Dupont yet prints second: the report rows follow name order, not the
// order of the numbers given.
TEST_F(ListeAgents, ThePrintSelectsExactlyTheListedAgents)
{
    openYear();
    platform::ReportCapture capture;
    ASSERT_TRUE(imprime_liste_agents({durand, dupont}).ok());
    // The report's file name is recorded as the last print.
    EXPECT_EQ(etat().dernier_etat, u"ag_List.RPT"_s);
    ASSERT_EQ(capture.count(), 1);
    const platform::ReportData& d = capture.last()->data();
    ASSERT_EQ(d.rows.size(), 2);
    const int nom = d.fieldIndex(u"nom"_s);
    EXPECT_EQ(d.rows[0][nom], u"DUPONT"_s);
    EXPECT_EQ(d.rows[1][nom], u"DURAND"_s);
    EXPECT_EQ(d.rows[1][d.fieldIndex(u"sexe"_s)], u"F"_s);
    EXPECT_EQ(d.rows[1][d.fieldIndex(u"q"_s)], u"Administratif"_s);
    EXPECT_EQ(d.headerText(u"ch4"_s), u"Année : 2023_2024"_s);
    EXPECT_TRUE(capture.last()->text().contains(u"Nombre d'agents : 2"_s));
    // A successful print shows no message box.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());

    // The archived agent's suppr field prints as OUI.
    ASSERT_TRUE(imprime_liste_agents({almeida}).ok());
    EXPECT_EQ(capture.last()->data().rows.at(0).at(capture.last()->data().fieldIndex(u"suppr"_s)), u"OUI"_s);
}

TEST_F(ListeAgents, ALongListPrintsEveryAgentOnPagesWithTheirHeadings)
{
    QList<qint32> listes;
    {
        // One transaction holds the 1500 inserts and is committed before the year opens.
        platform::Transaction t = db().begin().value();
        for (int i = 0; i < 1500; ++i)
            listes.append(addAgent(u"AGENT%1"_s.arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(t.commit().ok());
    }
    openYear();
    // The selection formula joins one equality per number with "or".
    EXPECT_EQ(formule_liste_agents({3, 7}), u"{Agents.num} = 3 or {Agents.num} = 7"_s);
    platform::ReportCapture capture;
    ASSERT_TRUE(imprime_liste_agents(listes).ok());
    EXPECT_EQ(capture.last()->data().rows.size(), 1500);
    // 1500 rows fill more than 20 pages, and the count appears in the report's text.
    EXPECT_GT(capture.last()->pageCount(), 20);
    EXPECT_TRUE(capture.last()->text().contains(u"Nombre d'agents : 1500"_s));
}

// With ag_List.RPT removed, the print fails before any report is produced, yet dernier_etat still
// names the file. The single box is answered with the queued OK.
TEST_F(ListeAgents, AMissingReportFileIsToldWithTheListsTitleAndLeavesTheLastPrintSet)
{
    openYear();
    QFile::remove(path(u"ag_List.RPT"_s));
    platform::ReportCapture capture;
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(imprime_liste_agents({dupont}).ok());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fichier ag_List.RPT absent"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"Tessarine"_s);
    EXPECT_EQ(etat().dernier_etat, u"ag_List.RPT"_s);
    EXPECT_EQ(capture.count(), 0);
}
