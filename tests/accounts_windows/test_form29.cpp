// The new-agents window, opened from the main window's command "Nouveaux" as
// a user opens it: what it numbers, stores, takes back and refuses.

#include "accounts/windows/fenetres_comptes.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/seams.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// Registers the accounts windows before each test so that the M_Nouv command can open Form29.
class Form29Window : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_comptes();
    }

    // Runs the main window's M_Nouv command and hands the opened Form29 to driver. The window's
    // effects on the base are checked after show returns.
    void show(ModalScript::ProbeDriver driver)
    {
        testsupport::runCommand(u"M_Nouv"_s, u"Form29"_s, std::move(driver));
    }

    // Joins the stored columns with '|', or returns "(aucun)" when no row has that number.
    // typeof(naiss) tells an empty-text date from a NULL one.
    QString agent(qint32 num)
    {
        return testsupport::rowText(etat().base_annee,
                                    u"SELECT nom, prenom, naiss, lieu, sexe, tel, Mail, Adr, ville, q, vacation, "
                                    "suppr, typeof(naiss) FROM Agents WHERE Num = ?"_s,
                                    {num}, u"(aucun)"_s);
    }
    // Counts every agent, archived ones included.
    int agents() { return etat().base_annee.scalar(u"SELECT count(*) FROM Agents"_s).value().toInt(); }
};

// Label1_12 carries the "(Agent N° : n )" title.
QString titre(const WindowProbe& f)
{
    return f.text(u"Label1_12"_s);
}

bool coche(const WindowProbe& f, const QString& name)
{
    return f.find<QRadioButton>(name)->isChecked();
}

// Each box typed key by key, as a user types it.
void tape(const WindowProbe& f, const QStringList& textes)
{
    // Boxes are filled in order from Text1_0, so a list of two texts fills only the two names.
    for (int i = 0; i < textes.size(); ++i)
        f.fill(u"Text1_%1"_s.arg(i), textes.at(i));
}

// Text1_0 to Text1_3 form the left column and Text1_4 to Text1_7 the right one, as the key test
// shows.
QStringList boites(const WindowProbe& f)
{
    QStringList t;
    for (int i = 0; i < 8; ++i)
        t.append(f.text(u"Text1_%1"_s.arg(i)));
    return t;
}

}  // namespace

TEST_F(Form29Window, TheFirstAgentOfAnEmptyTableIsNumberOneAndIsStoredAsTyped)
{
    openYear();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Form29"_s), u"---( NOUVEAUX  ---)"_s);
        // With an empty table the title shows 1, and the take-back and delete buttons stay hidden
        // until something is saved.
        EXPECT_EQ(titre(f), u"(Agent N° :  1 )"_s);
        EXPECT_FALSE(f.shown(u"SSCommand3"_s));
        EXPECT_FALSE(f.shown(u"SSCommand4"_s));
        EXPECT_FALSE(f.shown(u"Frame3"_s));
        EXPECT_TRUE(coche(f, u"Option1_1"_s));
        EXPECT_TRUE(coche(f, u"Option2_0"_s));
        EXPECT_EQ(f.focused(), u"Text1_0"_s);

        // Capitals, capital first letters, the date's slashes: as the boxes make them.
        tape(f, {u"ben 'ali"_s, u"karim \"k\""_s, u"12031990"_s, u"oran"_s, u"0555 12 34"_s, u"k.b@ecole.dz"_s,
                 u"12, rue d'Alger"_s, u"  bir el djir  "_s});
        // "ben 'ali" becomes "BEN 'ALI", "karim" takes a capital K and "12031990" gains slashes. "
        // bir el djir  " keeps its blanks in the box but is stored trimmed.
        EXPECT_EQ(boites(f),
                  (QStringList{u"BEN 'ALI"_s, u"Karim \"k\""_s, u"12/03/1990"_s, u"Oran"_s, u"0555 12 34"_s,
                               u"k.b@ecole.dz"_s, u"12, rue d'Alger"_s, u"  Bir el djir  "_s}));
        // Option1_2 stores sexe 2 and Option2_2 stores q 2, as the stored row shows.
        f.click(u"Option1_2"_s);
        f.click(u"Option2_2"_s);
        // Saving clears every box, moves the title to the next number and shows the saved agent as
        // the grid's first row, highlighted.
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(titre(f), u"(Agent N° :  2 )"_s);
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u" 1"_s, u" BEN 'ALI"_s, u" Karim \"k\""_s, u" 12/03/1990"_s, u" Oran"_s}));
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 0);
        EXPECT_TRUE(f.shown(u"SSCommand3"_s));
        EXPECT_TRUE(f.shown(u"SSCommand4"_s));
        EXPECT_EQ(boites(f), QStringList(8, QString()));
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        // The sex and category stay chosen for the next agent.
        EXPECT_TRUE(coche(f, u"Option1_2"_s));
        EXPECT_TRUE(coche(f, u"Option2_2"_s));

        // Arabic names, no date: an empty text, not Null.
        tape(f, {u"بن علي"_s, u"كريم"_s});
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 2);
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 1);
        // The grid keeps its highlight on the last row whichever row is clicked.
        f.clickRow(u"Grid1"_s, 0);  // any row clicked selects the last
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 1);
        f.click(u"Image1"_s);
    });
    // The columns follow the query in agent(): sexe 2, q 2, vacation 1, suppr 0, then naiss stored
    // as text.
    EXPECT_EQ(
        agent(1),
        u"BEN 'ALI|Karim \"k\"|12/03/1990|Oran|2|0555 12 34|k.b@ecole.dz|12, rue d'Alger|Bir el djir|2|1|0|text"_s);
    // Without a date, naiss is stored as empty text, and typeof still reports text.
    EXPECT_EQ(agent(2), u"بن علي|كريم|||2|||||2|1|0|text"_s);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// Six agents are stored, the third and sixth archived. The title counts the four unarchived agents
// plus one, giving 5, while the stored number is the highest, 6, plus one, giving 7.
TEST_F(Form29Window, TheTitleCountsAgentsNotArchivedAndTheNumberFollowsTheHighestOfAll)
{
    for (int i = 1; i <= 6; ++i)
        addAgent(u"AGENT%1"_s.arg(i), u"A"_s, i == 3 || i == 6);
    openYear();
    show([&](WindowProbe& f) {
        EXPECT_EQ(titre(f), u"(Agent N° :  5 )"_s);
        tape(f, {u"NOUVEAU"_s, u"Ali"_s});
        f.click(u"SSCommand1"_s);
        // The grid shows the title's 5, yet the row is stored as Num 7.
        EXPECT_EQ(f.row(u"Grid1"_s, 0).first(), u" 5"_s);
        EXPECT_EQ(titre(f), u"(Agent N° :  6 )"_s);
        f.click(u"Image1"_s);
    });
    EXPECT_EQ(agent(7).section(u'|', 0, 1), u"NOUVEAU|Ali"_s);
}

TEST_F(Form29Window, TakingTheLastAgentBackRefillsEveryBoxAndChoiceAndFreesItsNumber)
{
    // ANCIEN is 1, PREMIER becomes 2 and SECOND 3 before the take back starts.
    addAgent(u"ANCIEN"_s);
    openYear();
    const QStringList second = {u"SECOND"_s, u"Lina"_s,   u"01/02/1985"_s, u"Blida"_s,
                                u"021 00"_s, u"l@x.dz"_s, u"Rue 5"_s,      u"Alger"_s};
    show([&](WindowProbe& f) {
        tape(f, {u"PREMIER"_s, u"Omar"_s});
        f.click(u"SSCommand1"_s);
        tape(f, second);
        f.click(u"Option1_2"_s);
        f.click(u"Option2_3"_s);
        f.click(u"SSCommand1"_s);
        // Other choices before the take back: the agent's own come back.
        f.click(u"Option1_1"_s);
        f.click(u"Option2_1"_s);
        EXPECT_EQ(titre(f), u"(Agent N° :  4 )"_s);

        // Answered No, the take back leaves all three agents stored.
        MessageBoxes::answer(mb::No);
        f.click(u"SSCommand3"_s);
        EXPECT_EQ(agents(), 3);
        MessageBoxes::answer(mb::Yes);
        // Answered Yes, agent 3 is deleted and its boxes and both option choices come back. Its
        // row leaves the grid and the title returns to 3.
        f.click(u"SSCommand3"_s);
        EXPECT_EQ(boites(f), second);
        EXPECT_TRUE(coche(f, u"Option1_2"_s));
        EXPECT_TRUE(coche(f, u"Option2_3"_s));
        EXPECT_EQ(agent(3), u"(aucun)"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(titre(f), u"(Agent N° :  3 )"_s);
        EXPECT_TRUE(f.shown(u"SSCommand3"_s));

        // Saved again, corrected: the same number.
        f.fill(u"Text1_1"_s, u"Lina-Rose"_s);
        // Saving again reuses 3, the number freed by the take back.
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(agent(3).section(u'|', 0, 4), u"SECOND|Lina-Rose|01/02/1985|Blida|2"_s);

        // Both deleted: the single row emptied, the buttons hidden, the title of the load.
        MessageBoxes::answer(mb::Yes);
        // The first deletion removes agent 3 and leaves the boxes empty. The second removes
        // PREMIER, leaving only ANCIEN, so the title falls to 2.
        f.click(u"SSCommand4"_s);
        EXPECT_EQ(boites(f), QStringList(8, QString()));
        MessageBoxes::answer(mb::Yes);
        f.click(u"SSCommand4"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(5, QString()));
        EXPECT_FALSE(f.shown(u"SSCommand3"_s));
        EXPECT_FALSE(f.shown(u"SSCommand4"_s));
        EXPECT_EQ(titre(f), u"(Agent N° :  2 )"_s);
        f.click(u"Image1"_s);
    });
    EXPECT_EQ(agents(), 1);
    // Four questions, in order: the take back refused, the take back accepted, then the two
    // deletions.
    ASSERT_EQ(MessageBoxes::shown().size(), 4);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Modification du dernier enregistrement"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"Confirmation"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
    EXPECT_EQ(MessageBoxes::shown()[2].text, u"Suppression du dernier enregistrement"_s);
}

TEST_F(Form29Window, BadInputIsRefusedOrKeptOutAndNothingTypedIsLost)
{
    openYear();
    show([&](WindowProbe& f) {
        // A name of blanks: refused, the boxes kept.
        for (const QStringList& noms : {QStringList{u"   "_s, u"Ali"_s}, QStringList{u"BENALI"_s, u""_s}}) {
            tape(f, noms + QStringList{u"12031990"_s});
            MessageBoxes::answer(mb::OK);
            f.click(u"SSCommand1"_s);
            EXPECT_EQ(f.text(u"Text1_2"_s), u"12/03/1990"_s);
            EXPECT_EQ(f.focused(), u"Text1_0"_s);
        }
        // An impossible birth date is emptied with its beeps when left.
        f.fill(u"Text1_2"_s, u"31022024"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), u"31/02/2024"_s);
        // Leaving the box with Tab empties 31/02/2024, keeps the focus there and beeps.
        f.key(u"Text1_2"_s, Qt::Key_Tab);
        EXPECT_EQ(f.text(u"Text1_2"_s), QString());
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        EXPECT_GE(platform::beepCount(), 1);
        // Saved with the focus still in the date box: checked all the same, nothing stored.
        tape(f, {u"BENALI"_s, u"Ali"_s});
        f.fill(u"Text1_2"_s, u"310220"_s);
        // Saving runs the date check too: the partial date is emptied and nothing is stored, and
        // no box is added to the two counted at the end.
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), QString());
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        EXPECT_EQ(f.text(u"Text1_0"_s), u"BENALI"_s);
        EXPECT_EQ(agents(), 0);
        // No 21st character, typed or pasted; the address takes 15 here.
        f.fill(u"Text1_0"_s, QString(25, u'a'));
        EXPECT_EQ(f.text(u"Text1_0"_s), QString(20, u'A'));
        f.fill(u"Text1_1"_s, QString());
        f.paste(u"Text1_1"_s, u"Abdelkader-Mohammed-Amine"_s);  // refused whole: it would not fit
        EXPECT_EQ(f.text(u"Text1_1"_s), QString());
        // Typed key by key, the first twenty characters are kept.
        f.type(u"Text1_1"_s, u"Abdelkader-Mohammed-Amine"_s);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"Abdelkader-Mohammed-"_s);
        f.fill(u"Text1_6"_s, u"123 boulevard du front de mer"_s);
        EXPECT_EQ(f.text(u"Text1_6"_s), u"123 boulevard d"_s);
        // The mail box stops at thirty characters.
        f.fill(u"Text1_5"_s, QString(35, u'm'));
        EXPECT_EQ(f.text(u"Text1_5"_s).size(), 30);
        // This save stores agent 1 with both truncated names.
        f.click(u"SSCommand1"_s);
        f.click(u"Image1"_s);
    });
    // Only the two incomplete name pairs raised a box.
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    for (const testsupport::ShownBox& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.text, u"Saisie incomplète"_s);
        EXPECT_EQ(b.icon, mb::Exclamation);
        EXPECT_EQ(b.title, u"Velmora"_s);
    }
    EXPECT_EQ(agent(1).section(u'|', 0, 1), QString(20, u'A') + u"|Abdelkader-Mohammed-"_s);
}

TEST_F(Form29Window, LeavingAsksOnlyWhenBothNamesAreTyped)
{
    openYear();
    // One name: no question, nothing stored; the desktop's close leaves alike.
    const struct {
        const char* nom;
        const char* prenom;
        // reponse is the queued answer. stockes is the number of agents stored after that case,
        // counted across all cases.
        int reponse;  // 0: no question
        bool bureau;
        int stockes;
    } cas[] = {
        {"BENALI", "  ", 0, false, 0},
        {"BENALI", "Ali", mb::No, false, 0},
        {"BENALI", "Ali", mb::Yes, false, 1},
        {"OMAR", "Ali", mb::Yes, true, 2},
    };
    for (const auto& c : cas) {
        // An answer is queued only where a question is expected; a first name of blanks asks
        // nothing.
        if (c.reponse)
            MessageBoxes::answer(c.reponse);
        show([&](WindowProbe& f) {
            tape(f, {QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom)});
            // Closing from the desktop asks the same question as Image1.
            if (c.bureau)
                f.window()->close();
            else
                f.click(u"Image1"_s);
        });
        EXPECT_EQ(agents(), c.stockes) << c.nom << c.reponse;
    }
    // Three questions, one for each case with both names typed.
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Enregistrer Cet Agent ?"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
}

TEST_F(Form29Window, AnEarlierYearRefusesEveryWrite)
{
    addAgent(u"ANCIEN"_s);
    openYear();
    // With annee_ouverte set to 0, the window treats the year as an earlier one, as the refusal
    // texts show. The title still counts the stored agent.
    etat().annee_ouverte = 0;
    // Three queued answers: OK for the refused save, Yes to the question on leaving, and OK for
    // the second refusal.
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    show([&](WindowProbe& f) {
        EXPECT_EQ(titre(f), u"(Agent N° :  2 )"_s);
        tape(f, {u"NOUVEAU"_s, u"Ali"_s});
        f.click(u"SSCommand1"_s);
        // The refused save keeps the typed name and shows no take-back button.
        EXPECT_EQ(f.text(u"Text1_0"_s), u"NOUVEAU"_s);
        EXPECT_FALSE(f.shown(u"SSCommand3"_s));
        f.click(u"Image1"_s);  // asked, refused, and the window goes
    });
    EXPECT_EQ(agents(), 1);
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fonction non autorisée sur année antérieure"_s);
    EXPECT_EQ(MessageBoxes::shown()[2].text, u"Fonction non autorisée sur année antérieure"_s);
}

TEST_F(Form29Window, KeysMoveDownTheColumnsAndAcrossThemAtTheEdgeOfABox)
{
    openYear();
    show([&](WindowProbe& f) {
        f.fill(u"Text1_0"_s, u"ab"_s);
        // Return moves to the next box down the column, and Up moves back.
        f.key(u"Text1_0"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);
        f.key(u"Text1_1"_s, Qt::Key_Up);
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        // Right moves the caret inside a box and reaches the right column at its end.
        auto* nom = f.find<QLineEdit>(u"Text1_0"_s);
        nom->setCursorPosition(0);
        f.key(u"Text1_0"_s, Qt::Key_Right);
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        // At the end of "ab" (position 2), Right moves across to the top of the right column.
        nom->setCursorPosition(2);
        f.key(u"Text1_0"_s, Qt::Key_Right);
        EXPECT_EQ(f.focused(), u"Text1_4"_s);
        f.find<QLineEdit>(u"Text1_4"_s)->setCursorPosition(0);
        f.key(u"Text1_4"_s, Qt::Key_Left);
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        // Down from the last box of the left column reaches the top of the right one.
        f.focus(u"Text1_3"_s);
        f.key(u"Text1_3"_s, Qt::Key_Down);
        EXPECT_EQ(f.focused(), u"Text1_4"_s);
        // Enter in the date box goes on only when it is empty or whole.
        f.fill(u"Text1_2"_s, u"1203"_s);
        f.key(u"Text1_2"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_2"_s);
        f.type(u"Text1_2"_s, u"1990"_s);
        f.key(u"Text1_2"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_3"_s);
        // The name is emptied so that leaving asks nothing, since only both names together trigger
        // the question.
        f.fill(u"Text1_0"_s, QString());
        f.click(u"Image1"_s);
    });
}
