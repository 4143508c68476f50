// The agent's account and its read-only twin, shown as their callers show
// them (agent_courant set, the window by name): what they list and total,
// what the buttons store through the entry dialogs, and what they refuse.

#include "accounts/windows/fenetres_comptes.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>

using platform::Money;

namespace {

using testsupport::cents;

const char* const boutonsEcriture[9] = {"Image2_0", "Image2_1", "Image2_2", "Image2_4", "Image2_5",
                                        "Image2_6", "Image2_7", "Image2_8", "Image2_9"};

// Each test starts on a year fixture with the account windows registered and one agent added. That
// agent's number is kept in agent.
class Compte : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Registered after YearTest::SetUp, so that M_AGENTS and M_Ag_Bis can be shown by name in
        // the tests below.
        enregistre_fenetres_comptes();
        Agent a;
        a.nom = u"BENALI"_s;
        a.prenom = u"Karim"_s;
        a.tel = u"0555 12 34"_s;
        a.ville = u"Blida"_s;
        a.q = 1;
        agent = addAgent(a);
    }

    void show(const QString& fenetre, ModalScript::ProbeDriver driver, qint32 qui = 0)
    {
        etat().agent_courant = qui ? qui : agent;
        testsupport::showWindow(fenetre, std::move(driver));
    }
    // The rows a grid lists (its empty rows left out).
    static QList<QStringList> lignes(const WindowProbe& f, int grille)
    {
        // A grid numbered 1 to 3 is read as Grid1_1 to Grid1_3. A row counts only if its cells,
        // joined, are not empty. For example, a 10-row grid with two movements gives two rows.
        QList<QStringList> l;
        const QString g = u"Grid1_%1"_s.arg(grille);
        for (int r = 0; r < f.rows(g); ++r)
            if (!f.row(g, r).join(QString()).isEmpty())
                l.append(f.row(g, r));
        return l;
    }
    static QStringList totaux(const WindowProbe& f)
    {
        return {f.text(u"Label1_0"_s), f.text(u"Label1_1"_s), f.text(u"Label1_10"_s), f.text(u"Label1_2"_s)};
    }
    QString ligne(const char* table, qint32 num)
    {
        return testsupport::rowText(etat().base_annee,
                                    u"SELECT Date, MM, AA, montant, ref, contrepartie, num_agent FROM "_s +
                                        QString::fromLatin1(table) + u" WHERE Num = ?"_s,
                                    {num}, u"(aucune)"_s);
    }
    int lignes(const char* table)
    {
        return etat().base_annee.scalar(u"SELECT count(*) FROM "_s + QString::fromLatin1(table)).value().toInt();
    }

    qint32 agent = 0;
};

// The entry dialog as a user fills it: amount, third box, then date, and the
// confirm picture.
ModalScript::ProbeDriver saisie(const QString& date, const QString& montant, const QString& troisieme)
{
    return [=](WindowProbe& d) {
        d.fill(u"Text1_2"_s, montant);
        if (!troisieme.isNull())
            d.fill(u"Text1_3"_s, troisieme);
        if (!date.isNull())
            d.fill(u"Text1_1"_s, date);
        d.click(u"Image1_2"_s);
    };
}

}  // namespace

TEST_F(Compte, AnAgentWithoutMovementsShowsEmptyDisabledGridsAndTheButtonsDoNothing)
{
    openYear();
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        // The window's caption is a single space.
        EXPECT_EQ(f.text(u"M_AGENTS"_s), u" "_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u" BENALI"_s);
        EXPECT_EQ(f.text(u"Label1_7"_s), u" Karim"_s);
        EXPECT_EQ(f.text(u"Label1_8"_s), u" 0555 12 34"_s);
        EXPECT_EQ(f.text(u"Label1_9"_s), QString());
        EXPECT_EQ(f.text(u"Label1_23"_s), u" Administratif "_s);
        EXPECT_EQ(f.text(u"Label1_24"_s), u" Blida"_s);
        EXPECT_EQ(f.text(u"Label3_1"_s), u"Remboursements  (Crédit)"_s);
        for (int g = 1; g <= 3; ++g) {
            // With no movements, each grid still shows 10 empty rows and stays disabled.
            EXPECT_EQ(f.rows(u"Grid1_%1"_s.arg(g)), 10);
            EXPECT_FALSE(f.enabled(u"Grid1_%1"_s.arg(g)));
        }
        EXPECT_EQ(totaux(f), QStringList(4, QString()));
        for (const char* b : {"Image2_1", "Image2_2", "Image2_3", "Label2_5", "Image2_6", "Image2_8", "Image2_9"})
            f.click(QString::fromLatin1(b));
        f.click(u"Image1"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(ModalScript::shown(), QStringList());
}

TEST_F(Compte, NewMovementsAreNumberedStoredAndListedWithExactTotalsAndBalance)
{
    const qint32 autre = addAgent(u"AUTRE"_s);
    for (int i = 1; i <= 41; ++i)
        addMovement(autre, Livre::Depenses, cents(100), i % 2);
    addMovement(agent, Livre::Depenses, cents(50000), 0, u"2026-09-20"_s, u"Ancienne"_s);
    openYear();
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        ModalScript::expect(u"MVM_FOND"_s, [&](WindowProbe& d) {
            EXPECT_EQ(d.text(u"Label2"_s), u"Nouvelle Dépense"_s);
            EXPECT_EQ(d.text(u"Text1_1"_s), u"15/03/2024"_s);
            // "05092026" is shown as 05/09/2026 and stored as 2026-09-05, with MM 9 and AA 2026.
            saisie(u"05092026"_s, u"1000"_s, u"Avance d'été"_s)(d);
        });
        f.click(u"Image2_0"_s);
        // In date order: the new one, dated before, comes first and is selected.
        EXPECT_EQ(lignes(f, 1), (QList<QStringList>{{u"05/09/2026"_s, u"1 000.00 "_s, u"Avance d'été"_s},
                                                    {u"20/09/2026"_s, u"500.00 "_s, u"Ancienne"_s}}));
        EXPECT_EQ(f.highlightedRow(u"Grid1_1"_s), 0);

        ModalScript::expect(u"MVM_FOND"_s, [&](WindowProbe& d) {
            EXPECT_EQ(d.text(u"Label2"_s), u"Nouvelle Recette"_s);
            saisie(u"01102026"_s, u"499.99"_s, u"Retenue"_s)(d);
        });
        // Clicking the caption acts as its picture Image2_4 does: a new receipt.
        f.click(u"Label2_4"_s);  // "Nouveau" by its caption
        ModalScript::expect(u"MVM_FOND"_s, saisie(u"02102026"_s, u"0.01"_s, u"Solde"_s));
        f.click(u"Image2_4"_s);
        ModalScript::expect(u"MVM_F2"_s, [&](WindowProbe& d) {
            d.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(8);
            saisie(u"30092026"_s, u"2500"_s, u"2026"_s)(d);
        });
        f.click(u"Image2_7"_s);
        EXPECT_EQ(lignes(f, 3), (QList<QStringList>{{u"30/09/2026"_s, u"2 500.00 "_s, u"9/2026"_s}}));
        // A salary changes no balance; repaid less than advanced, the balance is red.
        EXPECT_EQ(totaux(f), (QStringList{u"1 500.00  "_s, u"500.00  "_s, u"2 500.00  "_s, u"-1 000.00  "_s}));
        EXPECT_EQ(f.textColour(u"Label1_2"_s), QColor(Qt::red));
        f.click(u"Image1"_s);
    });
    // Receipts start at number 1, since none exist. The salary is stored among the expenses with
    // contrepartie 1.
    EXPECT_EQ(ligne("Depenses", 43), u"2026-09-05|9|2026|1000|Avance d'été|0|%1"_s.arg(agent));
    EXPECT_EQ(ligne("Depenses", 44), u"2026-09-30|9|2026|2500|9/2026|1|%1"_s.arg(agent));
    EXPECT_EQ(ligne("Recettes", 1), u"2026-10-01|10|2026|499.99|Retenue|0|%1"_s.arg(agent));
    EXPECT_EQ(ligne("Recettes", 2), u"2026-10-02|10|2026|0.01|Solde|0|%1"_s.arg(agent));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Compte, GridsGrowPastTenRowsAndARowBelowTheLastSelectsTheLast)
{
    for (int i = 1; i <= 12; ++i)
        addMovement(agent, Livre::Depenses, cents(1000 * i), 0, u"2023-10-%1"_s.arg(i, 2, 10, QChar(u'0')));
    for (int i = 1; i <= 3; ++i)
        addMovement(agent, Livre::Recettes, cents(1000), 0, u"2023-11-0%1"_s.arg(i));
    openYear();
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        EXPECT_EQ(f.rows(u"Grid1_1"_s), 12);
        EXPECT_EQ(lignes(f, 1).size(), 12);
        EXPECT_EQ(f.highlightedRow(u"Grid1_1"_s), 0);
        EXPECT_EQ(f.rows(u"Grid1_2"_s), 10);
        // Row 7 of grid 2 is empty, so the last filled row, 2, is selected.
        f.clickRow(u"Grid1_2"_s, 7);
        EXPECT_EQ(f.highlightedRow(u"Grid1_2"_s), 2);
        f.clickRow(u"Grid1_1"_s, 11);
        EXPECT_EQ(f.highlightedRow(u"Grid1_1"_s), 11);
        // The other grids keep their selection when one is reloaded.
        MessageBoxes::answer(mb::Yes);
        f.click(u"Image2_6"_s);
        EXPECT_EQ(f.highlightedRow(u"Grid1_1"_s), 11);
        EXPECT_EQ(f.highlightedRow(u"Grid1_2"_s), 0);
        f.click(u"Image1"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Confirmer suppression de la ligne N°  3"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"Confirmation"_s);
    EXPECT_EQ(ligne("Recettes", 3), u"(aucune)"_s);
}

TEST_F(Compte, CorrectionsAndDeletionsActOnTheSelectedRowOnly)
{
    const qint32 un = addMovement(agent, Livre::Depenses, cents(100000), 0, u"2023-10-01"_s, u"Un"_s);
    const qint32 deux = addMovement(agent, Livre::Depenses, cents(150000), 0, u"2023-10-02"_s, u"Deux"_s);
    const qint32 salaire = addMovement(agent, Livre::Depenses, cents(250000), 1, u"2026-09-02"_s, u"8/2026"_s);
    openYear();
    const QString premiere = ligne("Depenses", un);
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        // Row 1 is Deux, the later of the two dated expenses. The correction acts on it alone.
        f.clickRow(u"Grid1_1"_s, 1);
        ModalScript::expect(u"MVM_FOND"_s, [&](WindowProbe& d) {
            EXPECT_EQ(d.text(u"Label2"_s), u"MODIFICATION (Dépense)"_s);
            EXPECT_EQ(d.text(u"Text1_1"_s), u"02/10/2023"_s);
            EXPECT_EQ(d.text(u"Text1_2"_s), u"1500.00"_s);
            EXPECT_EQ(d.text(u"Text1_3"_s), u"Deux"_s);
            saisie({}, u"1750.5"_s, u"Deux bis"_s)(d);
        });
        // The dialog shows 1500.00. The stored amount becomes 1750.5, listed as "1 750.50 ", and
        // the selection returns to row 0.
        f.click(u"Image2_1"_s);
        EXPECT_EQ(lignes(f, 1).at(1), (QStringList{u"02/10/2023"_s, u"1 750.50 "_s, u"Deux bis"_s}));
        EXPECT_EQ(f.highlightedRow(u"Grid1_1"_s), 0);

        // A salary corrected untouched keeps its stored period.
        ModalScript::expect(u"MVM_F2"_s, [&](WindowProbe& d) {
            EXPECT_EQ(d.text(u"Label2"_s), u"Modifier"_s);
            d.click(u"Image1_2"_s);
        });
        f.click(u"Image2_8"_s);
        // A dialog cancelled changes nothing.
        ModalScript::expect(u"MVM_FOND"_s, [&](WindowProbe& d) {
            d.fill(u"Text1_2"_s, u"9"_s);
            d.click(u"Image1_3"_s);
        });
        f.click(u"Image2_1"_s);
        // A deletion answered No deletes nothing.
        MessageBoxes::answer(mb::No);
        f.click(u"Image2_2"_s);
        EXPECT_EQ(lignes(f, 1).size(), 2);
        f.click(u"Image1"_s);
    });
    EXPECT_EQ(ligne("Depenses", un), premiere);
    EXPECT_EQ(ligne("Depenses", deux), u"2023-10-02|10|2023|1750.5|Deux bis|0|%1"_s.arg(agent));
    EXPECT_EQ(ligne("Depenses", salaire), u"2026-09-02|9|2026|2500|8/2026|1|%1"_s.arg(agent));
}

TEST_F(Compte, ARowGoneMeanwhileIsAlteredAndNothingIsStored)
{
    addMovement(agent, Livre::Recettes, cents(100000), 0, u"2023-10-01"_s, u"Un"_s);
    const qint32 deux = addMovement(agent, Livre::Recettes, cents(150000), 0, u"2023-10-02"_s, u"Deux"_s);
    openYear();
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        f.clickRow(u"Grid1_2"_s, 1);
        // Receipt Deux is deleted behind the window while row 1 stays selected.
        ASSERT_TRUE(supprime_mouvement(etat().base_annee, Livre::Recettes, deux).ok());
        MessageBoxes::answer(mb::OK);
        // Correcting the missing row shows "Mouvement altéré" and opens no dialog.
        f.click(u"Image2_5"_s);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image2_6"_s);
        // Gone between the dialog's opening and its save.
        f.clickRow(u"Grid1_2"_s, 0);
        ModalScript::expect(u"MVM_FOND"_s, [&](WindowProbe& d) {
            // Receipt 1 is removed while its dialog is open, so the save that follows finds
            // nothing and stores nothing.
            ASSERT_TRUE(supprime_mouvement(etat().base_annee, Livre::Recettes, 1).ok());
            d.click(u"Image1_2"_s);
        });
        MessageBoxes::answer(mb::OK);
        f.click(u"Image2_5"_s);
        EXPECT_TRUE(lignes(f, 2).isEmpty());
        f.click(u"Image1"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 4);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(MessageBoxes::shown()[i].text, u"Mouvement altéré"_s);
        EXPECT_EQ(MessageBoxes::shown()[i].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[i].title, u"ATTENTION"_s);
    }
    EXPECT_EQ(lignes("Recettes"), 0);
}

TEST_F(Compte, ASaveAfterAPrintStoresAndAnEarlierYearOrAnUnknownAgentWritesNothing)
{
    addMovement(agent, Livre::Depenses, cents(100000));
    openYear();
    etat().dernier_etat = u"JILDOC8.RPT"_s;
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        ModalScript::expect(u"MVM_FOND"_s, saisie(u"01032024"_s, u"5"_s, u"a"_s));
        f.click(u"Image2_0"_s);
        f.click(u"Image1"_s);
    });
    EXPECT_EQ(lignes("Depenses"), 2);

    // With no year open, every write button is disabled and its caption does nothing. The list is
    // still filled.
    etat().annee_ouverte = 0;
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        for (const char* b : boutonsEcriture) {
            EXPECT_FALSE(f.enabled(QString::fromLatin1(b))) << b;
            f.click(QString::fromLatin1(b).replace(u"Image2"_s, u"Label2"_s));
        }
        EXPECT_TRUE(f.enabled(u"Image2_3"_s));
        EXPECT_EQ(lignes(f, 1).size(), 2);
        f.click(u"Image1"_s);
    });
    etat().annee_ouverte = 1;
    show(
        u"M_AGENTS"_s,
        [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Label1_6"_s), QString());
            EXPECT_EQ(f.text(u"Label1_23"_s), QString());
            for (const char* b : boutonsEcriture)
                EXPECT_FALSE(f.enabled(QString::fromLatin1(b))) << b;
            f.window()->close();  // the desktop's close leaves as Image1 does
        },
        999);
    EXPECT_EQ(lignes("Depenses"), 2);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(ModalScript::shown(), QStringList());
}

TEST_F(Compte, TheTwinShowsWhatTheAccountShowsWithoutButtonsAndLeavesTheCallersQuery)
{
    for (int i = 1; i <= 14; ++i)
        addMovement(agent, Livre::Depenses, cents(1001 * i), 0, u"2023-10-%1"_s.arg(i, 2, 10, QChar(u'0')));
    addMovement(agent, Livre::Recettes, cents(30), 0);
    addMovement(agent, Livre::Depenses, cents(200000), 1, u"2023-10-31"_s, u"10/2023"_s);
    openYear();
    QList<QList<QStringList>> compte;
    QStringList totauxCompte;
    int hauteur = 0;
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        for (int g = 1; g <= 3; ++g)
            compte.append(lignes(f, g));
        totauxCompte = totaux(f);
        hauteur = f.find<platform::Grid>(u"Grid1_1"_s)->height();
        f.click(u"Image1"_s);
    });
    // The book's query, held open under the twin.
    platform::Recordset livre =
        etat().base_annee.openQuery(u"SELECT Num FROM Depenses WHERE contrepartie = 0 ORDER BY Num"_s).value();
    livre.moveNext();
    show(u"M_Ag_Bis"_s, [&](WindowProbe& f) {
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ(lignes(f, g), compte.at(g - 1)) << g;
        EXPECT_EQ(totaux(f), totauxCompte);
        EXPECT_EQ(totauxCompte.last(), u"-1 050.75  "_s);
        EXPECT_EQ(f.textColour(u"Label1_2"_s), QColor(Qt::red));
        EXPECT_EQ(f.text(u"Label1_6"_s), u" BENALI"_s);
        for (int i = 0; i <= 9; ++i) {
            EXPECT_FALSE(f.has(u"Image2_%1"_s.arg(i)));
            EXPECT_FALSE(f.has(u"Label2_%1"_s.arg(i)));
        }
        // The twin has no buttons, and its first grid is taller than the account's.
        EXPECT_GT(f.find<platform::Grid>(u"Grid1_1"_s)->height(), hauteur);
        // Row 5 of grid 2 is empty; the only filled row, 0, is selected.
        f.clickRow(u"Grid1_2"_s, 5);
        EXPECT_EQ(f.highlightedRow(u"Grid1_2"_s), 0);
        f.click(u"Image1"_s);
    });
    int lus = 1;
    for (; !livre.eof(); livre.moveNext())
        ++lus;
    EXPECT_EQ(lus, 14);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Compte, ANewUsersFlowFromTheNewAgentToItsReadOnlyAccount)
{
    openYear();
    // "Nouveaux" from the menu: an agent typed and saved, the window left.
    testsupport::runCommand(u"M_Nouv"_s, u"Form29"_s, [&](WindowProbe& f) {
        f.fill(u"Text1_0"_s, u"haddad"_s);
        f.fill(u"Text1_1"_s, u"omar"_s);
        f.click(u"SSCommand1"_s);
        f.click(u"Image1"_s);
    });
    // The agent saved through Form29 takes the number after the fixture's agent.
    const qint32 haddad = agent + 1;

    // His account: an advance, a repayment and a salary through the dialogs.
    show(
        u"M_AGENTS"_s,
        [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Label1_6"_s), u" HADDAD"_s);
            ModalScript::expect(u"MVM_FOND"_s, saisie(u"02102023"_s, u"3000"_s, u"Avance octobre"_s));
            f.click(u"Image2_0"_s);
            ModalScript::expect(u"MVM_FOND"_s, saisie(u"30102023"_s, u"1000"_s, u"Retenue"_s));
            f.click(u"Image2_4"_s);
            ModalScript::expect(u"MVM_F2"_s, saisie(u"31102023"_s, u"45000"_s, u"2023"_s));
            f.click(u"Image2_7"_s);
            f.click(u"Image1"_s);
        },
        haddad);

    // Seen read-only, as the book's zoom shows it.
    show(
        u"M_Ag_Bis"_s,
        [&](WindowProbe& f) {
            EXPECT_EQ(lignes(f, 1), (QList<QStringList>{{u"02/10/2023"_s, u"3 000.00 "_s, u"Avance octobre"_s}}));
            EXPECT_EQ(lignes(f, 2), (QList<QStringList>{{u"30/10/2023"_s, u"1 000.00 "_s, u"Retenue"_s}}));
            EXPECT_EQ(lignes(f, 3), (QList<QStringList>{{u"31/10/2023"_s, u"45 000.00 "_s, u"3/2023"_s}}));
            // The balance is 1000 - 3000 = -2000. The 45000 salary stays out of it.
            EXPECT_EQ(totaux(f),
                      (QStringList{u"3 000.00  "_s, u"1 000.00  "_s, u"45 000.00  "_s, u"-2 000.00  "_s}));
            f.click(u"Image1"_s);
        },
        haddad);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(Compte, AButtonsPictureLightsBothItsCaptionOnlyItselfAndEachPanelPutsOutItsOwn)
{
    openYear();
    show(u"M_AGENTS"_s, [&](WindowProbe& f) {
        // Hovering a picture borders it and fills its caption.
        f.hover(u"Image2_0"_s);
        EXPECT_TRUE(f.bordered(u"Image2_0"_s));
        EXPECT_TRUE(f.bordered(u"Label2_0"_s));
        EXPECT_TRUE(f.filled(u"Label2_0"_s));
        // Hovering a caption fills only that caption and leaves its picture unbordered.
        f.hover(u"Label2_4"_s);
        EXPECT_FALSE(f.bordered(u"Image2_4"_s));
        EXPECT_TRUE(f.filled(u"Label2_4"_s));
        f.hover(u"Image2_7"_s);
        f.hover(u"Image1"_s);
        EXPECT_TRUE(f.bordered(u"Image1"_s));
        // The salaries' panel puts out its buttons only; the right panel, its own.
        f.hover(u"SSPanel2"_s);
        EXPECT_FALSE(f.bordered(u"Image2_7"_s));
        EXPECT_TRUE(f.filled(u"Label2_0"_s));
        f.hover(u"SSPanel1"_s);
        EXPECT_FALSE(f.bordered(u"Image2_0"_s));
        EXPECT_FALSE(f.filled(u"Label2_0"_s));
        EXPECT_FALSE(f.filled(u"Label2_4"_s));
        EXPECT_TRUE(f.bordered(u"Image1"_s));
        f.hover(f.window());
        EXPECT_FALSE(f.bordered(u"Image1"_s));
        f.click(u"Image1"_s);
    });
}
