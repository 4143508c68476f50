// The yearly cycle as a user meets it: the closing from its menu (password,
// confirmation, school-entry date, notice), the warning before an annulment
// or a restore, and the choice of an earlier year with the main window's
// menus.

#include "data/agents.h"
#include "data/annees.h"
#include "data/eleves.h"
#include "data/mouvements.h"
#include "data/rapports.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "frame/mot_passe.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/files.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/list_box.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/windows/Mecano.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <memory>

using platform::Money;

namespace {

// Drives the yearly cycle through the main window's commands and through single windows. Each test
// queues its expected window drivers with ModalScript::expect and its message-box answers with
// MessageBoxes::answer, in the order the windows appear, then runs the command; command() counts
// the refresh callbacks and checks that every expected driver ran. The closing test snapshots the
// year's tables, closes 2023 into 2024 and then 2024 into 2025, and compares the rows of the new
// and old files. titre is set as the window title in SetUp and returns as the title of the
// year-choice message.
const QString titre = u"Velmora  -  Version X.32  Révisée au : 09/04/2023"_s;

class YearCycle : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
        enregistre_fenetres_verrou();
        EtatPartage& e = etat();
        e.titre_fenetre = titre;
        e.date_revision = u"09/04/2023"_s;
        // langue starts at -1; the closing test switches it to 1 to get the Arabic wording.
        e.langue = -1;
    }

    // Runs a main-window command; each expected window's driver acts on it.
    void command(const QString& nom)
    {
        // Reset on each call, so refreshed reports only this command's callbacks; the lambda
        // passed to execute_commande increments it.
        refreshed = 0;
        ASSERT_TRUE(execute_commande(nom, [this] { ++refreshed; }));
        // Pending deletions are flushed before verifyAndReset checks that each queued driver was
        // used.
        testsupport::flushDeletes();
        ModalScript::verifyAndReset();
    }
    // Shows a window by its name as its caller does.
    void show(const QString& nom, ModalScript::ProbeDriver driver)
    {
        testsupport::showWindow(nom, std::move(driver));
    }

    // The rows of a table of a year file, with the named fields left out.
    QStringList rows(const QString& file, const QString& table, const QStringList& without = {})
    {
        // Opens the file through etat().espace and reads the rows in rowid order. Each row becomes
        // its fields joined by '|', leaving out the fields named in without, compared
        // case-insensitively. For example, with without = {entree}, a row (3, AMRANI, -,
        // 09/09/2024) gives "3|AMRANI|-". The table name is formatted straight into the SQL.
        platform::Database d = etat().espace.openDatabase(file).value();
        platform::Recordset r = d.openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)).value();
        QStringList all;
        for (; !r.eof(); r.moveNext()) {
            QStringList f;
            for (int i = 0; i < r.fieldCount(); ++i) {
                if (!without.contains(r.fieldName(i), Qt::CaseInsensitive))
                    f.append(r.value(i).toString());
            }
            all.append(f.join(QLatin1Char('|')));
        }
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(d.close().ok());
        return all;
    }
    // Returns the first column of each row the SQL yields, as text.
    QStringList column(const QString& file, const QString& sql)
    {
        platform::Database d = etat().espace.openDatabase(file).value();
        QStringList all;
        for (platform::Recordset r = d.openQuery(sql).value(); !r.eof(); r.moveNext())
            all.append(r.value(0).toString());
        EXPECT_TRUE(d.close().ok());
        return all;
    }

    int refreshed = 0;
};

}  // namespace

// A year closed as the user closes it, twice: in French, then in Arabic.
TEST_F(YearCycle, ClosingCarriesThePupilsAndClassesIntoAnEmptyNewYear)
{
    // Two classes and three pupils. p2 carries a date in sortie, and the new year must keep that
    // date unchanged.
    const qint32 a = addClass(u"1AP"_s);
    const qint32 b = addClass(u"4AM"_s, 2, 3);
    const qint32 p1 = addPupil(a, u"AMRANI"_s, u"Nadia"_s);
    const qint32 p2 = addPupil(a, u"BELKACEM"_s, u"Omar"_s, u"12/01/2024"_s);  // struck off
    const qint32 p3 = addPupil(b, u"CHERIF"_s, u"Lina"_s);
    addPayment(p1, Money::fromCents(1500000));
    addPayment(p1, Money::fromCents(250050), true);
    addPayment(p2, Money::fromCents(300000));
    addPayment(p3, Money::fromCents(1));
    // Twelve schedule flags for p1; after the closing, the new year must show all twelve as 0.
    ASSERT_TRUE(ecrit_echeances(db(), p1, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}).ok());
    Agent agent;
    agent.Num = 1;
    agent.nom = u"KACI"_s;
    ASSERT_TRUE(ajoute_agent(db(), agent).ok());
    // The same movement is written into both books so that both tables have a row to be emptied.
    for (const Livre livre : {Livre::Recettes, Livre::Depenses})
        ASSERT_TRUE(
            ajoute_mouvement(db(), livre, {1, u"2023-11-05"_s, 0, 0, Money::fromCents(800000), u"Avance"_s, 0, 1})
                .ok());
    LigneEntete entete;
    entete.ch[0] = u"École Les Pins"_s;
    ASSERT_TRUE(ecrit_entete(db(), entete).ok());
    // Nb_Classes is set to 2 both in the year file and in Velmora_0.mdb; ini() then reports each
    // year as ":2".
    ASSERT_TRUE(db().execute(u"UPDATE INI SET Nb_Classes = 2"_s).ok());  // the year file's own copy
    {
        platform::Database c = etat().espace.openDatabase(path(u"Velmora_0.mdb"_s)).value();
        ASSERT_TRUE(c.execute(u"UPDATE INI SET Nb_Classes = 2"_s).ok());
        ASSERT_TRUE(c.close().ok());
    }
    openYear();
    // The level-2 lock.
    etat().config_brute[10][0] = 3;
    // The password is stored from "CLE", and the driver's lowercase "cle" is accepted.
    etat().mot_passe2 = texte_mot_passe(u"CLE"_s);

    const QString f2023 = yearFile();
    const QString f2024 = path(u"F2024_25.mdb"_s);
    const QStringList tables = {u"DIVISIONS"_s, u"EFFECTIF"_s, u"PRESENTS"_s, u"Frais_Scol"_s, u"F_Avances"_s,
                                u"Recettes"_s,  u"Depenses"_s, u"Agents"_s,   u"c_scol"_s,     u"Permn"_s};
    // Rows of every table before the closing; the old year must still equal them afterwards.
    QHash<QString, QStringList> before;
    for (const QString& t : tables)
        before.insert(t, rows(f2023, t));

    // Runs one full closing. The password window is filled and confirmed. Date_R must show the
    // title and year given, with 09/09 already filled in and focus on the day, and is accepted as
    // it stands. Info_AS is checked for its notice and its hover borders. Yes answers the
    // confirmation and OK answers the completion box, in that order.
    const auto close = [&](const QString& langueTitre, const QString& annee, const QString& notice,
                           const QString& closed) {
        ModalScript::expect(u"Form_v2"_s, [](WindowProbe& f) {
            f.type(u"Text1"_s, u"cle"_s);
            f.click(u"SSCommand1"_s);
        });
        ModalScript::expect(u"Date_R"_s, [&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Label1"_s), langueTitre);
            EXPECT_EQ(f.text(u"Label3"_s), annee);
            EXPECT_EQ(f.text(u"Text1_0"_s), u"09"_s);
            EXPECT_EQ(f.text(u"Text1_1"_s), u"09"_s);
            EXPECT_EQ(f.focused(), u"Text1_0"_s);
            f.click(u"SSCommand1_0"_s);
        });
        ModalScript::expect(u"Info_AS"_s, [&](WindowProbe& f) {
            EXPECT_EQ(f.window()->windowTitle(), u"Information"_s);
            EXPECT_EQ(f.text(u"Label1_0"_s), u"Remarque importante"_s);
            EXPECT_EQ(f.text(u"Label1_2"_s), u"Un nouveau dossier pour l'année"_s);
            EXPECT_EQ(f.text(u"Label1_11"_s), notice);
            EXPECT_EQ(f.text(u"Label1_10"_s), closed);
            EXPECT_EQ(f.text(u"Label1_8"_s), u"considérée."_s);
            f.hover(u"image1"_s);
            EXPECT_TRUE(f.bordered(u"image1"_s));
            f.hover(u"Label1_11"_s);
            EXPECT_TRUE(f.bordered(u"Label1_11"_s));
            f.hover(f.find(u"SSPanel1"_s));
            EXPECT_FALSE(f.bordered(u"Label1_11"_s));
            // Closed by its picture, or from the desktop as the picture does.
            if (etat().langue == 1)
                f.window()->close();
            else
                f.click(u"image1"_s);
        });
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        command(u"mnu_cloturer"_s);
        EXPECT_EQ(refreshed, 1);
    };

    // First closing: 2023 into 2024, in French.
    close(u"Date de la Rentrée Scolaire"_s, u" 2024"_s, u"2024/ 2025"_s, u"2023/ 2024"_s);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Confirmer clôture définitive de l'année en cours"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).title, u"***  Velmora  ***"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).buttons, mb::YesNo);
    EXPECT_EQ(MessageBoxes::shown().at(1).text, u"Clôture terminée"_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).title, u"***  Velmora  ***"_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).icon, mb::Information);

    // The new year is open, and holds every pupil with his new entry date and
    // nothing paid; the classes as they were, with nothing paid.
    const EtatPartage& e = etat();
    EXPECT_EQ(e.annee_courante, 2024);
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.fichier_annee, f2024);
    EXPECT_EQ(e.nombre_classes, 2);
    EXPECT_EQ(e.date_entree, u"09/09/2024"_s);
    EXPECT_EQ(ini(), u"2023:2 2024:2"_s);
    // In each pupil row only entree, the totals and the schedule change: sortie stays "-" or p2's
    // date, entree becomes 09/09/2024, and the totals become 0.0.
    EXPECT_EQ(column(f2024,
                     u"SELECT Num || ' ' || nom || ' ' || sortie || ' ' || entree || ' ' || total_versem "
                     "|| ' ' || total_avance || ' ' || ech1||ech2||ech3||ech4||ech5||ech6||ech7||ech8||"
                     "ech9||ech10||ech11||ech12 FROM EFFECTIF ORDER BY Num"_s),
              (QStringList{u"%1 AMRANI - 09/09/2024 0.0 0.0 000000000000"_s.arg(p1),
                           u"%1 BELKACEM 12/01/2024 09/09/2024 0.0 0.0 000000000000"_s.arg(p2),
                           u"%1 CHERIF - 09/09/2024 0.0 0.0 000000000000"_s.arg(p3)}));
    const QStringList changed = {u"entree"_s, u"total_versem"_s, u"total_avance"_s, u"ech1"_s,  u"ech2"_s,
                                 u"ech3"_s,   u"ech4"_s,         u"ech5"_s,         u"ech6"_s,  u"ech7"_s,
                                 u"ech8"_s,   u"ech9"_s,         u"ech10"_s,        u"ech11"_s, u"ech12"_s};
    // Every other EFFECTIF field is identical in both files.
    EXPECT_EQ(rows(f2024, u"EFFECTIF"_s, changed), rows(f2023, u"EFFECTIF"_s, changed));
    // Nombre is 1 for 1AP, although it has two pupils and one of them is struck off.
    EXPECT_EQ(column(f2024,
                     u"SELECT denom || ' ' || Cycle || ' ' || ordre || ' ' || Nombre || ' ' || total_versem "
                     "|| ' ' || total_avance FROM DIVISIONS ORDER BY Num"_s),
              (QStringList{u"1AP 1 1 1 0.0 0.0"_s, u"4AM 2 3 1 0.0 0.0"_s}));
    // The payment and movement tables start empty, while PRESENTS, Agents, c_scol and Permn are
    // copied row for row.
    for (const QString& t : {u"Frais_Scol"_s, u"F_Avances"_s, u"Recettes"_s, u"Depenses"_s})
        EXPECT_TRUE(rows(f2024, t).isEmpty()) << t.toStdString();
    for (const QString& t : {u"PRESENTS"_s, u"Agents"_s, u"c_scol"_s, u"Permn"_s})
        EXPECT_EQ(rows(f2024, t), before.value(t)) << t.toStdString();
    // The closed year keeps every row.
    for (const QString& t : tables)
        EXPECT_EQ(rows(f2023, t), before.value(t)) << t.toStdString();

    // In Arabic: the date's title and the completion message; the notice stays French.
    MessageBoxes::reset();
    etat().langue = 1;
    // Second closing, 2024 into 2025, from the year the first closing opened.
    close(u"تـاريـخ  الـدخــول الـمـدرسـي"_s, u" 2025"_s, u"2025/ 2026"_s, u"2024/ 2025"_s);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown().at(1).text, u" إنـتـهاء  الـمهـمـة "_s);
    EXPECT_EQ(ini(), u"2023:2 2024:2 2025:2"_s);
}

TEST_F(YearCycle, ARefusedPasswordANoOrACancelledDateChangesNothing)
{
    addClass(u"1AP"_s);
    openYear();
    etat().config_brute[10][0] = 3;
    etat().mot_passe2 = texte_mot_passe(u"CLE"_s);
    // A wrong password is tried three times; the right one is tried once and then the loop stops.
    const auto password = [](const QString& typed) {
        ModalScript::expect(u"Form_v2"_s, [typed](WindowProbe& f) {
            for (int i = 0; i < 3; ++i) {
                f.fill(u"Text1"_s, typed);
                f.click(u"SSCommand1"_s);
                if (typed == u"cle"_s)
                    break;
            }
        });
    };
    password(u"faux"_s);
    command(u"mnu_cloturer"_s);

    password(u"cle"_s);
    // No at the confirmation stops the closing before Date_R appears.
    MessageBoxes::answer(mb::No);
    command(u"mnu_cloturer"_s);

    // Date_R is cancelled by its button and then from the desktop; both leave retour at 8.
    for (const bool desktop : {false, true}) {
        password(u"cle"_s);
        MessageBoxes::answer(mb::Yes);
        ModalScript::expect(u"Date_R"_s, [desktop](WindowProbe& f) {
            if (desktop)
                f.window()->close();
            else
                f.click(u"SSCommand1_1"_s);
        });
        command(u"mnu_cloturer"_s);
        EXPECT_EQ(etat().retour, 8);
    }

    // Nothing changed: ini keeps "2023:0", no 2024 file exists, and 2023 stays open.
    EXPECT_EQ(ini(), u"2023:0"_s);
    EXPECT_FALSE(QFile::exists(path(u"F2024_25.mdb"_s)));
    EXPECT_EQ(etat().annee_courante, 2023);
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(YearCycle, DateRAcceptsOnlyARealDayOfTheNewYear)
{
    // refus names the box that has the focus after the refusal. A one-digit day such as "9", the
    // day 00, 31/02, and 29/02 in 2025 are refused with focus on the day; month 13 moves the focus
    // to the month. 29/02/2024, a leap day, is accepted.
    const struct {
        const char* jour;
        const char* mois;
        const char* annee;
        const char* refus;  // the box that gets the focus back, or none
        const char* date;
    } cases[] = {
        {"9", "09", " 2024", "Text1_0", nullptr},     {"32", "09", " 2024", "Text1_0", nullptr},
        {"09", "13", " 2024", "Text1_1", nullptr},    {"00", "00", " 2024", "Text1_0", nullptr},
        {"31", "02", " 2024", "Text1_0", nullptr},    {"29", "02", " 2025", "Text1_0", nullptr},
        {"29", "02", " 2024", nullptr, "29/02/2024"}, {"1", "", " 2024", "Text1_0", nullptr},
        {"15", "10", " 2025", nullptr, "15/10/2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.jour) + "/" + c.mois + c.annee);
        EtatPartage& e = etat();
        // The year comes from etat().texte, with its leading space as the caller sets it.
        e.texte = QString::fromLatin1(c.annee);
        // retour is preset to 8 so a refusal shows it unchanged; acceptance sets 1 and a
        // dd/MM/yyyy date_entree.
        e.retour = 8;
        e.date_entree.clear();
        // Each refusal shows one "Saisie incorrecte" box, so its OK is queued before the window
        // opens.
        if (c.refus)
            MessageBoxes::answer(mb::OK);
        show(u"Date_R"_s, [&](WindowProbe& f) {
            f.fill(u"Text1_0"_s, QString::fromLatin1(c.jour));
            f.fill(u"Text1_1"_s, QString::fromLatin1(c.mois));
            f.click(u"SSCommand1_0"_s);
            if (c.refus) {
                EXPECT_EQ(f.focused(), QString::fromLatin1(c.refus));
                f.click(u"SSCommand1_1"_s);
            }
        });
        if (c.refus) {
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Saisie incorrecte"_s);
            EXPECT_EQ(MessageBoxes::shown().at(0).title, u"ATTENTION"_s);
            EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
            EXPECT_EQ(e.retour, 8);
        } else {
            EXPECT_EQ(e.retour, 1);
            EXPECT_EQ(e.date_entree, QString::fromLatin1(c.date));
        }
        MessageBoxes::reset();
    }
}

TEST_F(YearCycle, DateRTakesDigitsOnlyAndEnterGoesToTheMonth)
{
    etat().texte = u" 2024"_s;
    show(u"Date_R"_s, [](WindowProbe& f) {
        // The letters and the dash are dropped and only two digits are kept: "1a-23" becomes "12".
        f.fill(u"Text1_0"_s, u"1a-23"_s);
        EXPECT_EQ(f.text(u"Text1_0"_s), u"12"_s);
        f.key(u"Text1_0"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);
        f.click(u"SSCommand1_1"_s);
    });
}

TEST_F(YearCycle, FEcraseWarnsInTheWordingOfItsCaller)
{
    const struct {
        // mode is placed in retour before the window opens: 3 gives the annulment wording and 0
        // the import wording.
        int mode;
        const char* francais;
        const char* bouton;  // nullptr: closed from the desktop
        int retour;
    } cases[] = {
        {3, "\n  Les  données  de  l'année en cours seront définitivement perdues", "SSCommand2_1", 1},
        {3, "\n  Les  données  de  l'année en cours seront définitivement perdues", "SSCommand2_0", 0},
        {0, "Les données que vous allez importer vont écraser et remplacer définitivement  les données actuelles.",
         "SSCommand2_1", 1},
        {0, "Les données que vous allez importer vont écraser et remplacer définitivement  les données actuelles.",
         nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bouton ? c.bouton : "desktop");
        etat().retour = c.mode;
        show(u"F_ecrase"_s, [&](WindowProbe& f) {
            // Loading resets retour to 0, so only Continuer sets it to 1; Annuler or a desktop
            // close leaves it at 0.
            EXPECT_EQ(etat().retour, 0);  // set at load, whatever the mode
            EXPECT_EQ(f.window()->windowTitle(), u" "_s);
            EXPECT_EQ(f.text(u"Label5_3"_s), u"ATTENTION"_s);
            EXPECT_EQ(f.text(u"Label5_2"_s), QString::fromUtf8(c.francais));
            EXPECT_EQ(
                f.text(u"Label5_4"_s),
                c.mode == 3
                    ? u"\nطـلـب  إلـغــاء  نـهـائـي  لـمـعـطـيات  الــسـنـة  الـدراسـيـة  الـحـالـيـة"_s
                    : u"الـمـعـطيات الجـديـدة سـوف تـعـوض و تـلـغـي نـهائـيا المعـطـيـات الـمـوجـودة حـالـيـا"_s);
            EXPECT_EQ(f.text(u"SSCommand2_0"_s), u"Annuler"_s);
            EXPECT_EQ(f.text(u"SSCommand2_1"_s), u"Continuer"_s);
            if (c.bouton)
                f.click(QString::fromLatin1(c.bouton));
            else
                f.window()->close();
        });
        EXPECT_EQ(etat().retour, c.retour);
    }
}

TEST_F(YearCycle, AnEarlierYearIsOpenedReadOnlyAndTheNewestBroughtBack)
{
    addYear(2022, 4);
    const QString f2024 = addYear(2024, 1);
    // The fixture's database is closed so that ouvre_base_annee reopens 2024 as the current year.
    closeDb();
    EtatPartage& e = etat();
    e.annee_courante = 2024;
    e.fichier_annee = f2024;
    ASSERT_TRUE(ouvre_base_annee());

    WKORIM w;
    // The main window is shown full-screen and refreshed before its menus are triggered.
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    w.actualise_fenetre();
    WindowProbe main(&w);
    // Each choice checks the list of the three years, their keys and the preselected newest year,
    // then opens the chosen row; OK answers the "en place" box.
    const auto choose = [&](int row) {
        ModalScript::expect(u"Form18A"_s, [row](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Label1"_s), u"Année Scolaire"_s);
            EXPECT_EQ(f.list(u"List1"_s), (QStringList{u"2022 /  2023"_s, u"2023 /  2024"_s, u"2024 /  2025"_s}));
            // Each entry carries its year.
            EXPECT_EQ(f.keys(u"List1"_s), (QStringList{u"2022"_s, u"2023"_s, u"2024"_s}));
            EXPECT_EQ(f.currentItem(u"List1"_s), u"2024 /  2025"_s);
            f.hover(u"Image1_0"_s);
            EXPECT_TRUE(f.bordered(u"Image1_0"_s));
            f.hover(f.window());
            EXPECT_FALSE(f.bordered(u"Image1_0"_s));
            f.clickItem(u"List1"_s, row);
            f.click(u"Image1_0"_s);
        });
        MessageBoxes::answer(mb::OK);
        main.trigger(u"mnu_autreannee"_s);
        testsupport::flushDeletes();
        ModalScript::verifyAndReset();
    };

    // Choosing 2022 opens it with annee_ouverte 0; the four year-changing menus are disabled,
    // while the year choice stays enabled.
    choose(0);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Année 2022_23 en place"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).title, titre);
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Information);
    EXPECT_EQ(e.annee_courante, 2022);
    EXPECT_EQ(e.annee_ouverte, 0);
    EXPECT_EQ(e.fichier_annee, path(u"F2022_23.mdb"_s));
    EXPECT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(main.text(u"Label12_0"_s), u" 2022/ 2023"_s);
    for (const char* nom : {"mnu_cloturer", "mnu_annule", "mnu_passages", "mnu_arch2"})
        EXPECT_FALSE(main.find<QAction>(QString::fromLatin1(nom))->isEnabled()) << nom;
    EXPECT_TRUE(main.find<QAction>(u"mnu_autreannee"_s)->isEnabled());

    MessageBoxes::reset();
    // Choosing 2024 again gives annee_ouverte 1 and enables those menus again.
    choose(2);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Année 2024_25 en place"_s);
    EXPECT_EQ(e.annee_courante, 2024);
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.fichier_annee, f2024);
    for (const char* nom : {"mnu_cloturer", "mnu_annule", "mnu_passages", "mnu_arch2"})
        EXPECT_TRUE(main.find<QAction>(QString::fromLatin1(nom))->isEnabled()) << nom;
}

TEST_F(YearCycle, AYearWithoutItsFileIsRefusedAndTheOpenYearStays)
{
    addYear(2024);
    ASSERT_TRUE(QFile::remove(path(u"F2024_25.mdb"_s)));
    openYear();
    // Row 1 is 2024, whose file was removed: Image1_0 refuses it and keeps the window open, and
    // Image1_1 then leaves.
    ModalScript::expect(u"Form18A"_s, [](WindowProbe& f) {
        f.clickItem(u"List1"_s, 1);
        f.click(u"Image1_0"_s);
        EXPECT_TRUE(f.window()->isVisible());  // the window stays
        f.click(u"Image1_1"_s);
    });
    MessageBoxes::answer(mb::OK);
    command(u"mnu_autreannee"_s);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Base de données inexistante"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).title, u"ATTENTION"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
    EXPECT_EQ(etat().annee_courante, 2023);
    EXPECT_EQ(etat().annee_ouverte, 1);
    EXPECT_TRUE(etat().base_annee.isOpen());
    // The refresh still runs once, although the year did not change.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(YearCycle, WithTheInitialYearAloneTheChoiceOnlyBeeps)
{
    openYear();
    platform::resetBeepCount();
    // With only the initial year, the command beeps once and shows no window.
    command(u"mnu_autreannee"_s);
    EXPECT_EQ(platform::beepCount(), 1);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(YearCycle, FormEighteenABeepsWithNothingChosenAndClosesFromTheDesktop)
{
    addYear(2024);
    openYear();
    platform::resetBeepCount();
    show(u"Form18A"_s, [](WindowProbe& f) {
        // A click with Ctrl keeps the chosen year chosen (the kit's list):
        // only the program takes the choice away.
        auto* list = f.find<platform::ListBox>(u"List1"_s);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        ASSERT_EQ(list->listIndex(), 1);
        // Only the program clears the choice; Image1_0 then beeps, and the desktop close leaves
        // 2023 current.
        list->setListIndex(-1);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(platform::beepCount(), 1);
        f.window()->close();
    });
    EXPECT_EQ(etat().annee_courante, 2023);
}
