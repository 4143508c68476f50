/*
 * Tests execute_commande, which turns a menu or control name into the window it opens after
 * checking its guards. Every window it can open is registered here as a recorder that only appends
 * its name to opened, and the password, overwrite and import windows also write a chosen answer
 * into the shared state the command reads next. Each test adds rows through the fixture, calls
 * open() so the year base and the class count reflect them, then calls run(), which clears the
 * record and counts the refresh callback. Refusals are read back from the message-box log, which
 * gives their text, icon and title.
 */
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "frame/mot_passe.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

// Every command target that needs no answer back is registered as a plain recorder.
const QStringList windows = {
    QStringLiteral("Form4"),     QStringLiteral("Form2"),    QStringLiteral("Form3"),
    QStringLiteral("Q_classe"),  QStringLiteral("Sit_Soc"),  QStringLiteral("FRecette"),
    QStringLiteral("Form10"),    QStringLiteral("Form17A"),  QStringLiteral("Form17"),
    QStringLiteral("Form22B"),   QStringLiteral("Import_W"), QStringLiteral("New_MPS"),
    QStringLiteral("Form_R"),    QStringLiteral("F_Arch2"),  QStringLiteral("Mecano"),
    QStringLiteral("S_Avances"), QStringLiteral("Form29"),   QStringLiteral("j_Client"),
    QStringLiteral("F_HLP"),     QStringLiteral("Apropos"),  QStringLiteral("F_Catalogue"),
};

class Commands : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        for (const QString& w : windows)
            platform::registerWindow(w, [this, w] { opened.append(w); });
        // The overwrite window's answer decides whether mnu_arch2 goes on: 1 lets it open F_Arch2,
        // and 0 stops it after F_ecrase with no refresh.
        platform::registerWindow(QStringLiteral("F_ecrase"), [this] {
            opened.append(QStringLiteral("F_ecrase"));
            etat().retour = ecraseAnswer;
        });
        // The import window returns its answer and the chosen path through the shared state. 8
        // stops m_Imp there, and 0 makes it check the file.
        platform::registerWindow(QStringLiteral("Import"), [this] {
            opened.append(QStringLiteral("Import"));
            etat().retour = importAnswer;
            etat().texte = importPath;
        });
        // The level-2 password window: 8 stops the guarded command, and 1 lets it open its window.
        platform::registerWindow(QStringLiteral("Form_v2"), [this] {
            opened.append(QStringLiteral("Form_v2"));
            etat().retour = passwordAnswer;
        });
        // Refusals whose Refusal has windowTitle set use this caption as their box title.
        etat().titre_fenetre = QStringLiteral("Velmora - 2023/2024");
        // 1 marks the opened year as the current one. The guard test sets 0 to block commands.
        etat().annee_ouverte = 1;
    }
    void TearDown() override
    {
        for (const QString& w : windows)
            platform::unregisterWindow(w);
        for (const char* w : {"F_ecrase", "Import", "Form_v2"})
            platform::unregisterWindow(QString::fromLatin1(w));
        YearTest::TearDown();
    }

    // The fixture's connection is closed so that the year base can be opened on the rows just
    // added. Commands check nombre_classes, so it is taken from the division table at the same
    // time.
    void open()
    {
        closeDb();
        ouvre_base_annee();
        etat().nombre_classes = etat().tab_divisions.recordCount();
    }
    void run(const char* name)
    {
        opened.clear();
        refreshed = 0;
        // execute_commande returns false only for a name it does not handle, such as Label3_0.
        EXPECT_TRUE(execute_commande(QString::fromLatin1(name), [this] { ++refreshed; })) << name;
    }
    // Slot 10 of the raw configuration gets a code, and from then on the guarded commands open
    // Form_v2 first.
    void lockLevel2() { etat().config_brute[10] = code_enregistrement(QStringLiteral("X"), 7); }

    QStringList opened;
    int refreshed = 0;
    // With these defaults, every answer lets the command go on.
    int ecraseAnswer = 1;
    int importAnswer = 0;
    int passwordAnswer = 1;
    QString importPath;
};

struct Refusal {
    const char* command;
    QString text;
    int icon;
    // mnu_recette and MNU_Reint are the two refusals here titled "Velmora".
    bool windowTitle;  // the main window's caption, else "Velmora"
};

}  // namespace

TEST_F(Commands, AYearWithClassesButNoPupilRefusesWhatNeedsPupils)
{
    addClass(QStringLiteral("1AP"));
    open();
    const QString empty = QStringLiteral("Toutes les classes sont vides");
    const Refusal refusals[] = {
        {"mnu_r_rap", empty, mb::Exclamation, true},
        {"mnu_maj", empty, mb::Exclamation, true},
        {"mnu_list", empty, mb::Exclamation, true},
        {"mnu_Aides", empty, mb::Exclamation, true},
        {"mnu_Av", empty, mb::Exclamation, true},
        {"mnu_radiation", empty, mb::Exclamation, true},
        {"mnu_passages", empty, mb::Critical, true},
        {"mnu_recette", QStringLiteral("Aucune recette à noter"), mb::Critical, false},
        {"MNU_Reint", QStringLiteral("Aucun élève radié à réintégrer"), mb::Critical, false},
    };
    for (const Refusal& r : refusals) {
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        platform::resetBeepCount();
        run(r.command);
        EXPECT_TRUE(opened.isEmpty()) << r.command << " opened " << opened.join(QLatin1Char(',')).toStdString();
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << r.command;
        EXPECT_EQ(MessageBoxes::shown()[0].text, r.text) << r.command;
        EXPECT_EQ(MessageBoxes::shown()[0].icon, r.icon) << r.command;
        EXPECT_EQ(MessageBoxes::shown()[0].title, r.windowTitle ? etat().titre_fenetre : QStringLiteral("Velmora"))
            << r.command;
        // Of all these refusals, only mnu_passages beeps, once.
        EXPECT_EQ(platform::beepCount(), QByteArray(r.command) == "mnu_passages" ? 1 : 0) << r.command;
    }
}

TEST_F(Commands, EachCommandOpensItsWindowOnceItsGuardsPass)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"));
    // This pupil, given a date, is what lets MNU_Reint open Form22B, where the previous test
    // refused it with no such pupil.
    addPupil(a, QStringLiteral("LEFT"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    addPayment(p, Money::fromCents(1000), true);  // one advance opens the book
    // An agent row lets m_Dossier open j_Client directly. Without one it shows a message and opens
    // Form29.
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Agents (Num, nom) VALUES (1, 'AGENT')")).ok());
    open();
    const std::pair<const char*, QStringList> cases[] = {
        {"mnu_r_rap", {QStringLiteral("Form4")}},
        {"mnu_classes", {QStringLiteral("Form2")}},
        {"mnu_insc", {QStringLiteral("Form3")}},
        {"mnu_maj", {QStringLiteral("Q_classe")}},
        {"mnu_Aides", {QStringLiteral("Sit_Soc")}},
        {"mnu_recette", {QStringLiteral("FRecette")}},
        {"mnu_list", {QStringLiteral("Form10")}},
        {"mnu_passages", {QStringLiteral("Form17A")}},
        {"mnu_radiation", {QStringLiteral("Form17")}},
        {"MNU_Reint", {QStringLiteral("Form22B")}},
        {"mnu_v", {QStringLiteral("New_MPS")}},
        {"mnu_R_Alger", {QStringLiteral("Form_R")}},
        {"Label3_3", {QStringLiteral("Form_R")}},
        {"mnu_arch1", {QStringLiteral("F_Arch2")}},
        {"mnu_arch2", {QStringLiteral("F_ecrase"), QStringLiteral("F_Arch2")}},
        {"mnu_rpare", {QStringLiteral("Mecano")}},
        {"mnu_Av", {QStringLiteral("S_Avances")}},
        {"M_Nouv", {QStringLiteral("Form29")}},
        {"m_Dossier", {QStringLiteral("j_Client")}},
        {"Mnu_chm", {QStringLiteral("F_HLP")}},
        {"Auteur", {QStringLiteral("Apropos")}},
        {"Image2_1", {QStringLiteral("Apropos")}},
        {"Label3_5", {QStringLiteral("F_Catalogue")}},
    };
    for (const auto& [command, expected] : cases) {
        run(command);
        EXPECT_EQ(opened, expected) << command;
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // An unhandled name returns false and opens nothing.
    EXPECT_FALSE(execute_commande(QStringLiteral("Label3_0"), {}));
}

// The book opens on one fee payment or one advance; other receipts and
// expenses, pupils and agents are not enough. Each table is asked only
// whether it has a row.
TEST_F(Commands, TheBookNeedsAPaymentOrAnAdvance)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"));
    const qint32 agent = addAgent(QStringLiteral("AGENT"));
    // Receipts and expenses of the book are present in every case, and they never open it.
    addMovement(agent, Livre::Recettes, Money::fromCents(5000));
    addMovement(agent, Livre::Depenses, Money::fromCents(8000), 1);
    struct Case {
        const char* what;
        int payments, advances;
        bool opens;
    };
    const Case cases[] = {
        {"neither", 0, 0, false},
        {"one advance", 0, 1, true},
        {"payments", 3, 0, true},
    };
    for (const Case& c : cases) {
        // Both tables are emptied, so each case sees only its own payments and advances.
        ASSERT_TRUE(db().executeScript(QStringLiteral("DELETE FROM Frais_Scol; DELETE FROM F_Avances;")).ok());
        for (int i = 0; i < c.payments; ++i)
            addPayment(p, Money::fromCents(1000));
        for (int i = 0; i < c.advances; ++i)
            addPayment(p, Money::fromCents(1000), true);
        open();
        MessageBoxes::reset();
        if (!c.opens)
            MessageBoxes::answer(mb::OK);
        run("mnu_recette");
        EXPECT_EQ(opened, c.opens ? QStringList{QStringLiteral("FRecette")} : QStringList()) << c.what;
        // compteur and compteur2 hold 1 or 0 according to whether a row exists, so three payments
        // still give 1.
        EXPECT_EQ(etat().compteur, c.payments > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(etat().compteur2, c.advances > 0 ? 1 : 0) << c.what;
        // texte is set to the advances query whether or not the book opens.
        EXPECT_EQ(etat().texte, QStringLiteral("Select * from F_avances")) << c.what;
        if (c.opens) {
            EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << c.what;
        } else {
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.what;
            EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Aucune recette à noter"));
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
            EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));
        }
    }
}

TEST_F(Commands, TheMainWindowIsRefreshedAfterTheWindowsThatChangeIt)
{
    addClass(QStringLiteral("1AP"));
    open();
    // Each of these commands calls the refresh callback once after its window.
    for (const char* command : {"mnu_classes", "mnu_R_Alger", "mnu_arch1", "mnu_arch2", "Label3_5"}) {
        run(command);
        EXPECT_EQ(refreshed, 1) << command;
    }
    // A refusal at F_ecrase opens nothing more and does not refresh.
    ecraseAnswer = 0;
    run("mnu_arch2");
    EXPECT_EQ(opened, QStringList{QStringLiteral("F_ecrase")});
    EXPECT_EQ(refreshed, 0);
    for (const char* command : {"mnu_v", "mnu_rpare", "Auteur"}) {
        run(command);
        EXPECT_EQ(refreshed, 0) << command;
    }
}

TEST_F(Commands, LockClassesAndEarlierYearGuards)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPupil(a, QStringLiteral("BENALI"));
    open();

    // The registration lock blocks enrolment and passages with an information box, but not the
    // dossiers.
    etat().inscriptions_verrouillees = 1;
    for (const char* command : {"mnu_insc", "mnu_passages"}) {
        MessageBoxes::answer(mb::OK);
        run(command);
        EXPECT_TRUE(opened.isEmpty()) << command;
        EXPECT_EQ(MessageBoxes::shown().last().text, QStringLiteral("Dossier 'Inscriptions verrouillé"));
        EXPECT_EQ(MessageBoxes::shown().last().icon, mb::Information);
    }
    run("mnu_maj");  // the lock does not apply to the dossiers
    EXPECT_EQ(opened, QStringList{QStringLiteral("Q_classe")});
    etat().inscriptions_verrouillees = 0;

    // With no classes counted, the list and enrolment ask for the classes to be set up first, in a
    // box with icon 0.
    etat().nombre_classes = 0;
    for (const char* command : {"mnu_list", "mnu_insc"}) {
        MessageBoxes::answer(mb::OK);
        run(command);
        EXPECT_TRUE(opened.isEmpty()) << command;
        EXPECT_EQ(MessageBoxes::shown().last().text, QStringLiteral("Vous devez d'abord initialiser les classes"));
        EXPECT_EQ(MessageBoxes::shown().last().icon, 0);
        EXPECT_EQ(MessageBoxes::shown().last().title, QStringLiteral("Velmora"));
    }

    etat().annee_ouverte = 0;
    const int before = int(MessageBoxes::shown().size());
    // In an earlier year enrolment stops without a box, and the archive command refuses with a
    // message.
    run("mnu_insc");  // nothing at all while an earlier year is viewed
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(MessageBoxes::shown().size(), before);
    MessageBoxes::answer(mb::OK);
    run("mnu_arch1");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(MessageBoxes::shown().last().text, QStringLiteral("Fonction non autorisée sur année antérieure"));
}

TEST_F(Commands, ARefusedLevel2PasswordStopsTheGuardedCommandsSilently)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    addPayment(p, Money::fromCents(1000));
    open();
    lockLevel2();
    // 8 refuses the password, so each guarded command opens only Form_v2 and shows no box. retour
    // keeps the 8.
    passwordAnswer = 8;
    for (const char* command : {"mnu_recette", "mnu_radiation", "MNU_Reint", "m_Dossier"}) {
        run(command);
        EXPECT_EQ(opened, QStringList{QStringLiteral("Form_v2")}) << command;
        EXPECT_EQ(etat().retour, 8);
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    passwordAnswer = 1;
    run("mnu_recette");
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Form_v2"), QStringLiteral("FRecette")}));
}

TEST_F(Commands, NoAgentOpensTheNewAgentWindowAfterItsMessage)
{
    open();
    MessageBoxes::answer(mb::OK);
    run("m_Dossier");
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Aucun agent enregistré"));
    EXPECT_EQ(MessageBoxes::shown().value(0).icon, mb::Information);
    // The message about the missing agent comes first, then the new-agent window opens.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Form29")});
}

TEST_F(Commands, TheImportAsksForAFileThenChecksItExists)
{
    open();
    // 8 cancels at the file prompt, before any check.
    importAnswer = 8;
    run("m_Imp");
    EXPECT_EQ(opened, QStringList{QStringLiteral("Import")});

    importAnswer = 0;
    importPath = path(QStringLiteral("2023.MDB"));
    MessageBoxes::answer(mb::OK);
    run("m_Imp");
    EXPECT_EQ(opened, QStringList{QStringLiteral("Import")});
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Base de données introuvable ! ! !"));
    // The chosen path is kept in fichier_import even when the file is missing.
    EXPECT_EQ(etat().fichier_import, importPath);

    writeFile(QStringLiteral("2023.MDB"), "x");
    run("m_Imp");
    // Once the file exists, Import_W opens after the prompt.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Import"), QStringLiteral("Import_W")}));
}

TEST_F(Commands, PassagesCountsOnlyClassesWithPupilsOnTheRoll)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addClass(QStringLiteral("2AP"));
    const qint32 c = addClass(QStringLiteral("3AP"));
    addPupil(a, QStringLiteral("A"));
    addPupil(c, QStringLiteral("C"));
    open();
    run("mnu_passages");
    EXPECT_EQ(opened, QStringList{QStringLiteral("Form17A")});
    // After a passages run that opened Form17A, retour is left at 1.
    EXPECT_EQ(etat().retour, 1);

    etat().langue = 1;
    // Setting every class's Nombre to 0 makes passages refuse although the pupils are still there.
    // With language 1 the refusal text is in Arabic.
    ASSERT_TRUE(etat().base_annee.execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 0")).ok());
    MessageBoxes::answer(mb::OK);
    run("mnu_passages");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral(" كـل الأقـسـام  فـارغـة "));
}
