// The agents list as the main window's command shows it, and the account's
// statement print: what the grid lists, the filter, the correction, the
// deletion and its refusals, ZOOM, and both prints as the report finds them.

#include "accounts/windows/fenetres_comptes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>
#include <QFile>

using platform::Money;

namespace {

using testsupport::cents;

// Fixture for the agents list and, through Releve, the account's statement; each test starts from
// the four agents added here, and the list is expected sorted by name, so D'ALMEIDA, added third,
// stands on row 0.
class Liste : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_comptes();
        Agent a;
        a.nom = u"DUPONT"_s;
        a.prenom = u"Jean"_s;
        a.tel = u"0555"_s;
        dupont = addAgent(a);
        // Resets every field so DURAND does not inherit DUPONT's telephone; the list row for
        // DURAND is expected with an empty fifth cell.
        a = {};
        a.nom = u"DURAND"_s;
        a.prenom = u"Marie"_s;
        a.sexe = 2;
        a.q = 1;
        a.Mail = u"m@ecole.dz"_s;
        durand = addAgent(a);
        almeida = addAgent(u"D'ALMEIDA"_s, u"Rosa"_s, true);
        emile = addAgent(u"ÉMILE"_s, u"Paul"_s);
    }
    // Opens the year before each showing, so a test may call show twice, as the deletion test
    // does; Releve passes "M_AGENTS" to open the account window in place of the list.
    void show(ModalScript::ProbeDriver driver, const QString& fenetre = u"j_Client"_s)
    {
        openYear();
        testsupport::showWindow(fenetre, std::move(driver));
    }
    // Column 1 holds the name as the grid shows it, with its leading blank.
    static QStringList noms(const WindowProbe& f) { return f.column(u"Grid1"_s, 1); }
    // The column name is spliced into the SQL text, so only fixed names from the tests go here;
    // the agent is matched on Num, the value addAgent returned.
    QVariant champ(qint32 agent, const char* nom)
    {
        return scalar(u"SELECT "_s + QString::fromLatin1(nom) + u" FROM Agents WHERE Num = ?"_s, {agent});
    }
    // Opens the filter panel and types the name pattern; the caller validates, with Image2_0 or
    // Enter in Text2_1.
    static void ouvre_filtre(WindowProbe& f, const QString& nom)
    {
        f.click(u"Crecettes_3"_s);
        f.fill(u"Text2_0"_s, nom);
    }

    // The Num of each agent as addAgent returned it; 0 until SetUp runs.
    qint32 dupont = 0, durand = 0, almeida = 0, emile = 0;
    // Records every report run while the fixture lives; count() and last() tell whether and what a
    // click printed.
    platform::ReportCapture capture;
};

}  // namespace

TEST_F(Liste, TheListShowsEveryAgentByNameAndAFilterFindingNothingKeepsIt)
{
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"j_Client"_s), u" "_s);
        EXPECT_EQ(noms(f), (QStringList{u" D'ALMEIDA"_s, u" DUPONT"_s, u" DURAND"_s, u" ÉMILE"_s}));
        EXPECT_EQ(f.row(u"Grid1"_s, 0), (QStringList{u" 1"_s, u" D'ALMEIDA"_s, u" Rosa"_s, u"M"_s, QString(),
                                                     QString(), u" Enseignant"_s, u"OUI"_s}));
        EXPECT_EQ(f.row(u"Grid1"_s, 2), (QStringList{u" 3"_s, u" DURAND"_s, u" Marie"_s, u"F"_s, QString(),
                                                     u" m@ecole.dz"_s, u" Administratif "_s, QString()}));
        EXPECT_EQ(etat().agent_courant, almeida);

        // Nothing found: the message, the panel still open over the former list.
        ouvre_filtre(f, u"DU%"_s);
        EXPECT_FALSE(f.shown(u"Crecettes_0"_s));
        EXPECT_TRUE(f.shown(u"Crecettes_5"_s));
        // The answer is queued before the click because the box is modal; the box itself is
        // checked once the window has closed.
        MessageBoxes::answer(mb::OK);
        f.click(u"Image2_0"_s);
        EXPECT_TRUE(f.shown(u"SSPanel3"_s));
        EXPECT_FALSE(f.enabled(u"Grid1"_s));
        // The refused filter leaves the four rows as they were.
        EXPECT_EQ(noms(f).size(), 4);

        // An apostrophe, a first name typed with Enter, and the category.
        f.fill(u"Text2_0"_s, u"d'"_s);
        f.key(u"Text2_1"_s, Qt::Key_Return);
        EXPECT_FALSE(f.shown(u"SSPanel3"_s));
        EXPECT_TRUE(f.enabled(u"Grid1"_s));
        EXPECT_EQ(noms(f), QStringList{u" D'ALMEIDA"_s});

        // A star first: the names holding what follows it.
        ouvre_filtre(f, u"*an"_s);
        f.fill(u"Text2_1"_s, QString());
        f.click(u"Image2_0"_s);
        EXPECT_EQ(noms(f), QStringList{u" DURAND"_s});

        ouvre_filtre(f, u"du"_s);
        // With the combo and option set, "du" narrows to DURAND alone, where "DU" by itself lists
        // both DUPONT and DURAND in the print test.
        f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(2);
        f.click(u"SSOption3_2"_s);
        f.click(u"Image2_0"_s);
        EXPECT_EQ(noms(f), QStringList{u" DURAND"_s});

        // Closing the panel without filtering keeps the list.
        f.click(u"Crecettes_3"_s);
        f.fill(u"Text2_0"_s, QString());
        f.click(u"Image2_1"_s);
        EXPECT_EQ(noms(f), QStringList{u" DURAND"_s});
        EXPECT_TRUE(f.shown(u"Crecettes_0"_s));

        // A 21st character is not typed, and a paste that would hold one is refused.
        f.click(u"Crecettes_3"_s);
        f.fill(u"Text2_0"_s, QString(25, u'A'));
        // The box holds at most 20 characters: 25 typed leave 20.
        EXPECT_EQ(f.text(u"Text2_0"_s).size(), 20);
        f.fill(u"Text2_0"_s, QString());
        f.paste(u"Text2_0"_s, QString(25, u'B'));  // refused whole
        EXPECT_EQ(f.text(u"Text2_0"_s), QString());
        f.click(u"Crecettes_5"_s);
    });
    // One box over the whole test: the refused paste and the successful filters raise none.
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Aucun enregistrement selon ces critères"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
}

// Refusals in order: b[0] from Crecettes_2 on ÉMILE, who has an expense; b[1] from Label3_2 on
// ZOUAOUI, who has only a receipt; b[2] the question answered No; b[3] and b[4] the two confirmed
// deletions.
TEST_F(Liste, ADeletionIsRefusedInOrderAndTheLastOneLeavesAnEmptyDisabledRow)
{
    const qint32 zouaoui = addAgent(u"ZOUAOUI"_s);
    addMovement(emile, Livre::Recettes, cents(500));
    addMovement(emile, Livre::Depenses, cents(4500), 1);
    addMovement(zouaoui, Livre::Recettes, cents(500));
    show([&](WindowProbe& f) {
        f.clickRow(u"Grid1"_s, 3);
        EXPECT_EQ(etat().agent_courant, emile);
        MessageBoxes::answer(mb::OK);
        f.click(u"Crecettes_2"_s);
        f.clickRow(u"Grid1"_s, 4);
        MessageBoxes::answer(mb::OK);
        f.click(u"Label3_2"_s);
        // Label3_2 is refused like Crecettes_2: still five agents.
        EXPECT_EQ(noms(f).size(), 5);

        f.clickRow(u"Grid1"_s, 1);
        MessageBoxes::answer(mb::No);
        f.click(u"Crecettes_2"_s);
        EXPECT_EQ(noms(f).size(), 5);
        MessageBoxes::answer(mb::Yes);
        f.click(u"Crecettes_2"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 0), (QStringList{u" 1"_s, u" 3"_s, u" 4"_s, u" 5"_s}));
        // After a deletion the current row goes back to 0.
        EXPECT_EQ(f.currentRow(u"Grid1"_s), 0);
        // The second row shows " 3": the question names its position.
        f.clickRow(u"Grid1"_s, 1);
        MessageBoxes::answer(mb::Yes);
        f.click(u"Crecettes_2"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 0), (QStringList{u" 1"_s, u" 4"_s, u" 5"_s}));
        f.click(u"Crecettes_5"_s);
    });
    const QList<testsupport::ShownBox>& b = MessageBoxes::shown();
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b[0].text,
              u"Action  non  autorisée     =====>>\n\nSuppression des salares ou avances requise ! ! !"_s);
    EXPECT_EQ(b[0].icon, mb::Critical);
    EXPECT_EQ(b[1].text, u"Action  non  autorisée     =====>>\n\nSuppression des Remboursements requise ! ! !"_s);
    EXPECT_EQ(b[1].title, u"ATTENTION"_s);
    // Row 1 showed " 3" when DURAND was deleted; the question names the position, 1 + 1 = 2, not
    // the shown number.
    EXPECT_EQ(b[4].text, u"Confirmer supression de la ligne N°  2"_s);
    EXPECT_EQ(b[4].title, u"Confirmation"_s);
    EXPECT_EQ(b[4].buttons, mb::YesNo);
    EXPECT_EQ(scalar(u"SELECT group_concat(nom, ' ') FROM (SELECT nom FROM Agents ORDER BY Num)"_s).toString(),
              u"D'ALMEIDA ÉMILE ZOUAOUI"_s);

    // Down to the last agent: one empty disabled row, and the actions on an
    // agent do nothing.
    MessageBoxes::reset();
    // Clears every movement so the three agents left can be deleted; each Yes deletes the current
    // row, row 0 after every deletion.
    ASSERT_TRUE(db().execute(u"DELETE FROM Recettes"_s).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM Depenses"_s).ok());
    show([&](WindowProbe& f) {
        for (int i = 0; i < 3; ++i) {
            MessageBoxes::answer(mb::Yes);
            f.click(u"Crecettes_2"_s);
        }
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        // The last deletion leaves one row of eight empty cells rather than none.
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(8, QString()));
        EXPECT_FALSE(f.enabled(u"Grid1"_s));
        for (int i : {0, 1, 2, 4})
            f.click(u"Crecettes_%1"_s.arg(i));
        // The filter still works, and a click on the empty row names nobody.
        f.click(u"Crecettes_3"_s);
        f.click(u"Image2_1"_s);
        f.clickRow(u"Grid1"_s, 0);
        f.doubleClickRow(u"Grid1"_s, 0);
        f.click(u"Crecettes_5"_s);
    });
    // Three boxes, the three confirmations: the clicks on the empty list raise no message and
    // print nothing.
    EXPECT_EQ(MessageBoxes::shown().size(), 3);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Agents"_s).toInt(), 0);
    EXPECT_EQ(capture.count(), 0);
}

TEST_F(Liste, TheCorrectionStoresWhatTheFrameHoldsAndKeepsTheRowWhereItStands)
{
    show([&](WindowProbe& f) {
        // Only the recent agents listed, then DURAND archived: his row stays, with "OUI".
        f.click(u"Crecettes_3"_s);
        // D'ALMEIDA, the only agent showing "OUI" in the last column, drops out of this list.
        f.click(u"SSOption4_1"_s);
        f.click(u"Image2_0"_s);
        EXPECT_EQ(noms(f), (QStringList{u" DUPONT"_s, u" DURAND"_s, u" ÉMILE"_s}));
        f.clickRow(u"Grid1"_s, 1);
        f.click(u"Crecettes_1"_s);
        EXPECT_TRUE(f.shown(u"SSFrame1"_s));
        EXPECT_FALSE(f.enabled(u"Grid1"_s));
        EXPECT_EQ(f.text(u"Text3_0"_s), u"DURAND"_s);
        EXPECT_EQ(f.text(u"Text1_5"_s), u"m@ecole.dz"_s);
        f.fill(u"Text3_0"_s, QString());
        f.fill(u"Text1_7"_s, u" blida "_s);
        f.click(u"Option4_1"_s);
        f.fill(u"Text1_3"_s, u"1205"_s);
        // The date box formats "1205" into "12/05/" as it is typed; the incomplete date is stored
        // as Null, as checked below.
        EXPECT_EQ(f.text(u"Text1_3"_s), u"12/05/"_s);
        // Saves the frame: the emptied name is stored empty, " blida " as "Blida", and the
        // archived option sets suppr to 1.
        f.click(u"Image1_0"_s);
        EXPECT_FALSE(f.shown(u"SSFrame1"_s));
        EXPECT_EQ(f.row(u"Grid1"_s, 1), (QStringList{u" 2"_s, u" "_s, u" Marie"_s, u"F"_s, QString(),
                                                     u" m@ecole.dz"_s, u" Administratif "_s, u"OUI"_s}));

        // "Quitter" with the frame open drops what it holds.
        f.click(u"Crecettes_1"_s);
        f.fill(u"Text3_1"_s, u"Autre"_s);
        // Quits with the frame open: "Autre" is not stored, prenom stays "Marie".
        f.click(u"Crecettes_5"_s);
    });
    EXPECT_EQ(champ(durand, "nom"), QVariant(QString()));
    EXPECT_EQ(champ(durand, "prenom"), QVariant(u"Marie"_s));
    EXPECT_TRUE(champ(durand, "naiss").isNull());
    EXPECT_EQ(champ(durand, "ville"), QVariant(u"Blida"_s));
    EXPECT_EQ(champ(durand, "suppr").toInt(), 1);
    EXPECT_EQ(champ(durand, "q").toInt(), 1);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Liste, AnEarlierYearRefusesChangesButOpensTheAccountAndPrints)
{
    addMovement(durand, Livre::Depenses, cents(12550), 0, u"2023-10-02"_s, u"Avance"_s);
    // 0 marks the open year as an earlier one: correction and deletion each give the refusal
    // checked below, two in all.
    etat().annee_ouverte = 0;
    show([&](WindowProbe& f) {
        f.clickRow(u"Grid1"_s, 2);
        MessageBoxes::answer(mb::OK);
        f.click(u"Crecettes_1"_s);
        EXPECT_FALSE(f.shown(u"SSFrame1"_s));
        MessageBoxes::answer(mb::OK);
        f.click(u"Crecettes_2"_s);
        // ZOOM opens the account, where nothing is written.
        ModalScript::expect(u"M_AGENTS"_s, [&](WindowProbe& m) {
            EXPECT_EQ(m.text(u"Label1_6"_s), u" DURAND"_s);
            EXPECT_FALSE(m.enabled(u"Image2_0"_s));
            m.click(u"Image1"_s);
        });
        f.doubleClickRow(u"Grid1"_s, 2);
        // The double-click also makes DURAND the current agent.
        EXPECT_EQ(etat().agent_courant, durand);
        // The list still prints in an earlier year: four rows, and dernier_etat names the report.
        f.click(u"Crecettes_4"_s);
        f.click(u"Crecettes_5"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    for (const testsupport::ShownBox& b : MessageBoxes::shown())
        EXPECT_EQ(b.text, u"Fonction non autorisée sur année antérieure"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Agents"_s).toInt(), 4);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.last()->data().rows.size(), 4);
    EXPECT_EQ(etat().dernier_etat, u"ag_List.RPT"_s);
}

TEST_F(Liste, ThePrintOfAFilteredListHasExactlyItsAgentsAndTheDesktopCloseQuits)
{
    show([&](WindowProbe& f) {
        ouvre_filtre(f, u"DU"_s);
        f.click(u"Image2_0"_s);
        f.click(u"Label3_4"_s);
        // Closing from the desktop ends the window like "Quitter"; the one print made before it is
        // kept.
        f.window()->close();
    });
    ASSERT_EQ(capture.count(), 1);
    const platform::ReportData& d = capture.last()->data();
    ASSERT_EQ(d.rows.size(), 2);
    // The report rows follow the filtered list, in its order.
    EXPECT_EQ(d.rows[0][d.fieldIndex(u"nom"_s)], u"DUPONT"_s);
    EXPECT_EQ(d.rows[1][d.fieldIndex(u"nom"_s)], u"DURAND"_s);
}

// ---- The agent's statement, from the account's "Imprimer" -------------------

namespace {

// Reuses Liste's agents and opens the account window for etat().agent_courant, where the statement
// is printed.
class Releve : public Liste {
protected:
    void imprime(qint32 agent)
    {
        etat().agent_courant = agent;
        show(
            [](WindowProbe& m) {
                // Image2_3 prints the statement, Image1 closes the account.
                m.click(u"Image2_3"_s);
                m.click(u"Image1"_s);
            },
            u"M_AGENTS"_s);
    }
    // Recap2 as stored, obs1 to obs6, "null" for Null.
    QList<QStringList> recap2()
    {
        // rowid order is the order in which the print wrote the rows.
        QList<QStringList> rows;
        auto r =
            etat().base_annee.openQuery(u"SELECT obs1, obs2, obs3, Obs4, obs5, obs6 FROM Recap2 ORDER BY rowid"_s);
        EXPECT_TRUE(r.ok());
        for (; !r.value().eof(); r.value().moveNext()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row.append(r.value().value(i).isNull() ? u"null"_s : r.value().value(i).toString());
            rows.append(row);
        }
        return rows;
    }
    // A header field of the last captured report; valid only after a print.
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }
};

}  // namespace

TEST_F(Releve, AdvancesAndRepaymentsArePairedLineByLineWithTheLabelsTrimmed)
{
    // Three advances of 1 000.00, 2 000.00 and 3 000.00 give ch11 6 000.00; five repayments of
    // 25.50 give ch12 127.50; ch13 is 127.50 - 6 000.00 = -5 872.50.
    for (int i = 1; i <= 3; ++i)
        addMovement(durand, Livre::Depenses, cents(100000 * i), 0, u"2023-10-0%1"_s.arg(i), u"Avance %1"_s.arg(i));
    for (int i = 1; i <= 5; ++i)
        addMovement(durand, Livre::Recettes, cents(2550), 0, u"2023-11-0%1"_s.arg(i), u"Retenue %1"_s.arg(i));
    // This expense, with 1 as its fourth argument, counts in none of the totals.
    addMovement(durand, Livre::Depenses, cents(4500000), 1);
    imprime(durand);
    EXPECT_EQ(etat().dernier_etat, u"JILDOC8.RPT"_s);
    const QList<QStringList> lignes = recap2();
    ASSERT_EQ(lignes.size(), 5);
    EXPECT_EQ(lignes[0], (QStringList{u"01/10/2023"_s, u"1 000.00 "_s, u"Avance 1"_s, u"01/11/2023"_s, u"25.50 "_s,
                                      u"Retenue 1"_s}));
    EXPECT_EQ(lignes[2][2], u"Avance 3"_s);
    for (int i : {3, 4}) {
        EXPECT_EQ(lignes[i].mid(0, 3), QStringList(3, u"null"_s));
        EXPECT_EQ(lignes[i][5], u"Retenue %1"_s.arg(i + 1));
    }
    EXPECT_EQ(ch(6), u"DURAND"_s);
    EXPECT_EQ(ch(7), u"Marie"_s);
    EXPECT_EQ(ch(8), QString());
    EXPECT_EQ(ch(9), QString());
    EXPECT_EQ(ch(11), u"6 000.00"_s);
    EXPECT_EQ(ch(12), u"127.50"_s);
    EXPECT_EQ(ch(13), u"-5 872.50"_s);
    EXPECT_EQ(ch(5), u"-"_s);
    EXPECT_EQ(capture.last()->data().rows.size(), 5);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Releve, NoRepaymentLeavesItsTotalEmptyAndASaveAfterThePrintIsStored)
{
    // Two advances, 300.00 + 200.00, and no repayment: ch12 stays empty and ch13 is -500.00.
    addMovement(dupont, Livre::Depenses, cents(30000));
    addMovement(dupont, Livre::Depenses, cents(20000));
    etat().agent_courant = dupont;
    show(
        [&](WindowProbe& m) {
            m.click(u"Image2_3"_s);
            ModalScript::expect(u"MVM_FOND"_s, [](WindowProbe& d) {
                d.fill(u"Text1_2"_s, u"100"_s);
                d.fill(u"Text1_3"_s, u"Solde"_s);
                d.click(u"Image1_2"_s);
            });
            // The MVM_FOND window adds a receipt of 100 after the print; it is stored, yet Recap2
            // keeps the two advance lines the print wrote.
            m.click(u"Image2_4"_s);
            m.click(u"Image1"_s);
        },
        u"M_AGENTS"_s);
    // ch8 carries DUPONT's telephone, set in SetUp.
    EXPECT_EQ(ch(8), u"0555"_s);
    EXPECT_EQ(ch(12), QString());
    EXPECT_EQ(ch(13), u"-500.00"_s);
    EXPECT_EQ(recap2().size(), 2);
    EXPECT_EQ(recap2()[1][3], u"null"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Recettes WHERE num_agent = ?"_s, {dupont}).toInt(), 1);
}

TEST_F(Releve, AMissingFileKeepsTheFormerRowsAndAnArabicInterfaceGetsAnArabicHeader)
{
    addMovement(durand, Livre::Depenses, cents(30000));
    addMovement(dupont, Livre::Recettes, cents(10000));
    EtatPartage& e = etat();
    e.langue = 1;
    e.region_ar = u"الجزائر"_s;
    e.nom_ecole_ar = u"مدرسة النور"_s;
    imprime(durand);
    EXPECT_EQ(ch(1), u"(الجزائر)"_s);
    EXPECT_EQ(ch(2), u"مدرسة النور"_s);
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(ch(6), u"DURAND"_s);
    EXPECT_EQ(e.langue, 1);

    // Without the report file the second print shows the box and runs nothing, so capture stays at
    // 1.
    QFile::remove(path(u"JILDOC8.RPT"_s));
    // Cleared so that the check below shows the window set dernier_etat again even with the file
    // absent.
    e.dernier_etat.clear();
    MessageBoxes::answer(mb::OK);
    imprime(dupont);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fichier JILDOC8.RPT  Absent"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
    EXPECT_EQ(e.dernier_etat, u"JILDOC8.RPT"_s);
    EXPECT_EQ(capture.count(), 1);
    // Recap2 and c_scol still hold DURAND's print: the refused one for DUPONT wrote nothing over
    // them.
    EXPECT_EQ(recap2(),
              (QList<QStringList>{{u"05/11/2023"_s, u"300.00 "_s, u"Avance"_s, u"null"_s, u"null"_s, u"null"_s}}));
    EXPECT_EQ(scalar(u"SELECT ch6 FROM c_scol"_s).toString(), u"DURAND"_s);
}
