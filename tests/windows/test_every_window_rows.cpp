// The highlighted row is the row acted on, in every grid and every list of
// every window: a sweep over the registered windows on one seeded year. Each
// row action of the table below runs after the grid's current row (or the
// list's chosen entry) was moved with the keys alone, and must take the row
// the grid or the list highlights. The registry is the list of what must be
// covered: a window with a grid or a list that the table does not name fails
// the sweep, and so does a command of such a window (a button, an action of a
// menu, a tool bar or a context menu), in any state its controls reach, that
// neither the table's actions click nor the table says acts on no row. No
// window can keep a clicked row: the kit tells it only its current row.

#include "accounts/compte_agent.h"
#include "accounts/saisie_mouvement.h"
#include "accounts/windows/j_Client.h"
#include "data/annees.h"
#include "database/recordset.h"
#include "frame/connexion_annee.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "platform/window_registry.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "programme.h"
#include "register/windows/Form24A.h"
#include "report/report_control.h"
#include "report/report_data.h"
#include "shared/etat.h"
#include "support/jet_writer.h"
#include "support/printed_report.h"
#include "support/program_sources.h"
#include "support/registered_windows.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <utility>

namespace {

using Probe = testsupport::WindowProbe;
namespace jet = testsupport::jet;

class EveryWindowRows;

// One row action: the window (its registered name), its grid, what the user
// does, and how to read which row it took.
struct RowAction {
    const char* fenetre;
    const char* grille;
    const char* action;
    // The row the keys go to, away from where the window put it; -1 for a
    // grid whose window keeps its one row highlighted whatever the keys do.
    int ligne;
    // Before the window opens (the shared state it reads at its opening),
    // then once it is shown, to bring the grid's rows on.
    std::function<void(EveryWindowRows&)> avant;
    std::function<void(EveryWindowRows&, Probe&)> prepare;
    // What the highlighted row names, as the grid shows it.
    std::function<QString(const Probe&, int)> montre;
    // The action run, and what it took, in the same words.
    std::function<QString(EveryWindowRows&, Probe&)> prend;
    // How the window is left; unloaded when empty.
    std::function<void(Probe&)> quitte = {};
};

// The `ligne` of an action of a combo box: it runs once for each entry.
constexpr int chaque_entree = -2;

// A grid with no row to act on, and why.
struct SansAction {
    const char* fenetre;
    const char* grille;
    const char* raison;
};

// ---- The year --------------------------------------------------------------------

class EveryWindowRows : public testsupport::YearTest, public ::testing::WithParamInterface<QString> {
public:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres();
        // The seeding needs no disk flush: the program opens the file afresh.
        ASSERT_TRUE(db().execute(u"PRAGMA synchronous=OFF"_s).ok());
        using platform::Money;
        const auto classe = [this](const char* denom, int cycle, int ordre) {
            return addClass(QString::fromLatin1(denom), QString::fromLatin1(denom), cycle, ordre);
        };
        cp = classe("CP", 1, 1);
        const qint32 ce = classe("CE", 1, 2);
        classe("CM", 1, 3);  // empty: a class that can be deleted
        for (const char* c : {"1AM", "2AM"})
            classe(c, 2, c[0] - '0');
        for (const char* c : {"1AS", "2AS"})
            classe(c, 3, c[0] - '0');
        for (const char* nom : {"AMRANI", "BENALI", "CHERIF", "DALI"})
            eleves.append(addPupil(cp, QString::fromLatin1(nom)));
        for (const char* nom : {"ESSAID", "FARES"})
            eleves.append(addPupil(ce, QString::fromLatin1(nom)));
        // Who left, by exit date; no payment, so their dossiers can go.
        addPupil(cp, u"GHALI"_s, u"Omar"_s, u"2023/11/05"_s);
        addPupil(cp, u"HADDAD"_s, u"Omar"_s, u"2024/01/10"_s);
        addPupil(cp, u"IDIR"_s, u"Omar"_s, u"2024/02/20"_s);

        // Three payments and three advances of AMRANI; the book's day,
        // 15/03/2024, lists three pupils under each.
        const qint32 amrani = eleves[0];
        for (const bool avance : {false, true}) {
            for (const char* jour : {"2024-03-13", "2024-03-14", "2024-03-15"})
                addPayment(amrani, Money::fromCents(10000), avance, QString::fromLatin1(jour));
            for (const qint32 e :
                 avance ? QList<qint32>{eleves[3], eleves[4]} : QList<qint32>{eleves[1], eleves[2]})
                addPayment(e, Money::fromCents(20000), avance, u"2024-03-15"_s);
        }

        // KARIM's account lists three movements in each list; the book's day
        // lists KARIM, LAMINE and MOUNIR in each of its agents' tabs. NADIR
        // and OMAR have no movement, so they can be deleted.
        karim = addAgent(u"KARIM"_s, u"Ali"_s);
        const qint32 lamine = addAgent(u"LAMINE"_s, u"Ali"_s);
        const qint32 mounir = addAgent(u"MOUNIR"_s, u"Ali"_s);
        addAgent(u"NADIR"_s, u"Ali"_s);
        addAgent(u"OMAR"_s, u"Ali"_s);
        // One agent of each category: every status of the list's filter finds one.
        for (const auto& [nom, q] : {std::pair{"KARIM", 0}, {"LAMINE", 1}, {"MOUNIR", 2}, {"NADIR", 3}})
            ASSERT_TRUE(
                db().execute(u"UPDATE Agents SET q = ? WHERE nom = ?"_s, {q, QString::fromLatin1(nom)}).ok());
        const struct {
            Livre livre;
            int contrepartie;
            const char* ref;
        } listes[] = {
            {Livre::Depenses, 0, "Avance"}, {Livre::Recettes, 0, "Rembours."}, {Livre::Depenses, 1, "03/2024"}};
        for (const auto& l : listes) {
            for (const char* jour : {"2024-03-13", "2024-03-14"})
                addMovement(karim, l.livre, Money::fromCents(5000), l.contrepartie, QString::fromLatin1(jour),
                            QString::fromLatin1(l.ref));
            for (const qint32 a : {karim, lamine, mounir})
                addMovement(a, l.livre, Money::fromCents(5000), l.contrepartie, u"2024-03-15"_s,
                            QString::fromLatin1(l.ref));
        }

        // A sister product's year file for the import.
        jet::write(path(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));

        // The year as seeded, put back before each action of a window.
        closeDb();
        for (const QString& f : {yearFile(), path(u"Velmora_0.mdb"_s)})
            ASSERT_TRUE(QFile::copy(f, f + u".seme"_s));
        ouvre();
    }

    // The seeded year opened, and the shared state as the windows find it
    // when the main window opens them.
    void ouvre()
    {
        openYear();
        remet_etat();
    }
    void remet_etat()
    {
        EtatPartage& e = etat();
        e.annee_courante = year();
        e.annee_ouverte = 1;
        e.fichier_annee = yearFile();
        e.langue = -1;
        e.retour = 0;
        e.nombre_saisies = 0;
        e.texte2.clear();
        e.nombre_classes = e.tab_divisions.recordCount();
        // What the windows that show one pupil, one class or one agent read.
        e.classe_courante = cp;
        e.eleve_courant = eleves.value(0);
        e.agent_courant = karim;
        e.fichier_import = path(u"2022.MDB"_s);
    }
    // The seeded year put back, once an action wrote in it.
    void restaure()
    {
        testsupport::flushDeletes();
        ferme_base_ou_quitte();
        for (const QString& f : {yearFile(), path(u"Velmora_0.mdb"_s)}) {
            ASSERT_TRUE(QFile::remove(f));
            ASSERT_TRUE(QFile::copy(f + u".seme"_s, f));
        }
        ouvre();
    }

    // What the year holds now.
    QStringList colonne(const QString& sql, const QVariantList& params = {})
    {
        platform::Result<platform::Recordset> r = etat().base_annee.openQuery(sql, params);
        EXPECT_TRUE(r.ok()) << sql.toStdString();
        QStringList valeurs;
        for (; r.ok() && !r.value().eof(); r.value().moveNext())
            valeurs.append(r.value().value(0).toString().trimmed());
        return valeurs;
    }
    QString valeur(const QString& sql, const QVariantList& params = {}) { return colonne(sql, params).value(0); }
    QString nom_eleve(qint32 num) { return valeur(u"SELECT nom FROM EFFECTIF WHERE Num = ?"_s, {num}); }
    QString nom_agent(qint32 num) { return valeur(u"SELECT nom FROM Agents WHERE Num = ?"_s, {num}); }

    // What a deletion took: the one value of `sql` gone after `action`.
    QString disparu(const QString& sql, const std::function<void()>& action)
    {
        const QStringList avant = colonne(sql);
        action();
        QStringList partis = avant;
        for (const QString& v : colonne(sql))
            partis.removeOne(v);
        return partis.size() == 1 ? partis.first() : u"(%1 gone)"_s.arg(partis.size());
    }

    // The runs of a row action (below the table).
    std::map<QString, std::vector<QStringList>> routes_qui_changent(const QString& fenetre);
    int verifie(const RowAction& a, int ligne, const QStringList& route, QSet<QString>& cliquees);

    qint32 cp = 0, karim = 0;
    QList<qint32> eleves;
    platform::ReportCapture recus;
    QByteArray maison;  // HOME, while an action sets it
    // What the explorations type: a letter, a digit, the start of an agent's name.
    const QStringList typed_{u"A"_s, u"1"_s, u"KA"_s};
};

// ---- How rows are read ---------------------------------------------------------------

// The cell of the highlighted row, in column `c` of the table's grid.
std::function<QString(const Probe&, int)> cellule(const char* grille, int c)
{
    return [grille, c](const Probe& f, int ligne) {
        return f.row(QString::fromLatin1(grille), ligne).value(c).trimmed();
    };
}
std::function<QString(const Probe&, int)> ligne_entiere(const char* grille)
{
    return [grille](const Probe& f, int ligne) { return f.row(QString::fromLatin1(grille), ligne).join(u'|'); };
}

// The window that `action` shows, read, then left.
QString fenetre_montree(const QString& nom, const std::function<void()>& action,
                        const std::function<QString()>& lit, const std::function<void(Probe&)>& quitte = {})
{
    QString lu;
    ModalScript::expect(nom, [&](Probe& d) {
        lu = lit();
        if (quitte)
            quitte(d);
        else if (auto* form = qobject_cast<platform::Form*>(d.window()))
            form->unload();
    });
    action();
    return lu;
}

// The value of `sql` that the boxes' answers and the clicks made go.
std::function<QString(EveryWindowRows&, Probe&)> disparait(const char* sql, std::vector<int> reponses,
                                                           std::vector<const char*> clics)
{
    return [=](EveryWindowRows& t, Probe& f) {
        return t.disparu(QString::fromLatin1(sql), [&] {
            for (const int r : reponses)
                MessageBoxes::answer(r);
            for (const char* c : clics)
                f.click(QString::fromLatin1(c));
        });
    };
}

// ---- The pupil selection panel (strike-off, transfer, import) --------------------------

void origine(const Probe& f)
{
    f.clickItem(u"List1"_s, 0);
}
void trois_choisis(const Probe& f)
{
    origine(f);
    f.clickRow(u"Grid2"_s, 0);
    for (int i = 0; i < 3; ++i)
        f.click(u"Command3D7"_s);
}
QString dernier(const Probe& f, const QString& grille)
{
    return f.row(grille, f.rows(grille) - 1).join(u'|');
}

std::vector<RowAction> panneau(const char* fenetre, const std::function<void(EveryWindowRows&)>& avant)
{
    const struct {
        const char* grille;
        const char* action;
        void (*remplit)(const Probe&);
        const char* bouton;
        const char* vers;  // the grid whose last row the pupil moved to
    } moves[] = {{"Grid2", "choisir un élève", origine, "Command3D7", "Grid3"},
                 {"Grid3", "rendre un élève", trois_choisis, "Command3D5", "Grid2"}};
    std::vector<RowAction> a;
    for (const auto& m : moves) {
        a.push_back({fenetre, m.grille, m.action, 1, avant,
                     [remplit = m.remplit](EveryWindowRows&, Probe& f) { remplit(f); }, ligne_entiere(m.grille),
                     [bouton = m.bouton, vers = m.vers](EveryWindowRows&, Probe& f) {
                         f.click(QString::fromLatin1(bouton));
                         return dernier(f, QString::fromLatin1(vers));
                     }});
    }
    return a;
}

// ---- The payments' lists (fees, advances, the dossier's) --------------------------------

struct Liste {
    const char* fenetre;
    const char* grille;
    const char* table;
    const char *corriger, *supprimer, *imprimer;
    const char* numero;  // the entry's receipt number
    std::function<void(EveryWindowRows&)> avant;
    std::function<void(Probe&)> ouvre;  // brings the list of AMRANI's payments on
};

std::vector<RowAction> versements(const Liste& l)
{
    const auto recu = cellule(l.grille, 0);
    return {
        {l.fenetre, l.grille, "corriger un versement", 1, l.avant, [l](EveryWindowRows&, Probe& f) { l.ouvre(f); },
         recu,
         [l](EveryWindowRows&, Probe& f) {
             f.click(QString::fromLatin1(l.corriger));
             return f.text(QString::fromLatin1(l.numero)).trimmed();
         }},
        {l.fenetre, l.grille, "supprimer un versement", 1, l.avant,
         [l](EveryWindowRows&, Probe& f) { l.ouvre(f); }, recu,
         [l](EveryWindowRows& t, Probe& f) {
             return t.disparu(u"SELECT Num_recu FROM %1"_s.arg(QString::fromLatin1(l.table)), [&] {
                 MessageBoxes::answer(mb::Yes);
                 MessageBoxes::answer(mb::OK);
                 f.click(QString::fromLatin1(l.supprimer));
             });
         }},
        {l.fenetre, l.grille, "imprimer le reçu", 1, l.avant, [l](EveryWindowRows&, Probe& f) { l.ouvre(f); },
         recu,
         [l](EveryWindowRows& t, Probe& f) {
             f.click(QString::fromLatin1(l.imprimer));
             f.click(u"Image4_0"_s);
             return t.recus.last() ? t.recus.last()->data().headerText(u"ch5"_s).trimmed() : QString();
         }},
    };
}

std::vector<RowAction> situation(const char* fenetre, const char* table)
{
    std::vector<RowAction> a = {
        {fenetre,
         "Grid3",
         "choisir une classe",
         1,
         {},
         {},
         cellule("Grid3", 0),
         [](EveryWindowRows&, Probe& f) { return f.text(u"Label1_8"_s).trimmed(); }},
        {fenetre,
         "Grid1",
         "voir les versements (Zoom)",
         1,
         {},
         {},
         cellule("Grid1", 1),
         [](EveryWindowRows&, Probe& f) {
             f.click(u"Image1_0"_s);
             return f.text(u"Label1_12"_s).trimmed();
         }},
    };
    // The class statement (or list of advances) of the class highlighted,
    // and its pupils ordered again.
    a.push_back({fenetre,
                 "Grid3",
                 "imprimer l'état de la classe",
                 1,
                 {},
                 {},
                 cellule("Grid3", 0),
                 [](EveryWindowRows& t, Probe& f) {
                     f.click(u"Image1_1"_s);
                     const QString ch6 = t.recus.last() ? t.recus.last()->data().headerText(u"ch6"_s) : QString();
                     return testsupport::withoutIsolates(ch6)
                         .section(u"de la classe "_s, 1)
                         .section(u" à la date"_s, 0, 0)
                         .trimmed();
                 }});
    a.push_back({fenetre,
                 "Grid3",
                 "classer les élèves de la classe",
                 1,
                 {},
                 {},
                 cellule("Grid3", 0),
                 [](EveryWindowRows& t, Probe& f) {
                     f.click(u"Image1_5"_s);
                     f.click(u"Image3_8"_s);
                     return t.valeur(
                         u"SELECT d.denom FROM EFFECTIF e JOIN DIVISIONS d ON d.Num = e.classe "
                         "WHERE e.nom = ?"_s,
                         {f.row(u"Grid1"_s, 0).value(1).trimmed()});
                 }});
    const Liste l{fenetre,     "Grid2",    table,
                  "Image3_3",  "Image3_4", "Image3_6",
                  "Label1_21", {},         [](Probe& f) { f.click(u"Image1_0"_s); }};
    for (RowAction& v : versements(l))
        a.push_back(std::move(v));
    return a;
}

// ---- The agents -------------------------------------------------------------------------

std::vector<RowAction> compte()
{
    const struct {
        const char* grille;
        const char *modifier, *supprimer;
        const char* dialogue;
        const char* sql;
    } listes[] = {
        {"Grid1_1", "Image2_1", "Image2_2", "MVM_FOND",
         "SELECT Date FROM Depenses WHERE num_agent = %1 AND contrepartie = 0"},
        {"Grid1_2", "Image2_5", "Image2_6", "MVM_FOND", "SELECT Date FROM Recettes WHERE num_agent = %1"},
        {"Grid1_3", "Image2_8", "Image2_9", "MVM_F2",
         "SELECT Date FROM Depenses WHERE num_agent = %1 AND contrepartie = 1"},
    };
    std::vector<RowAction> a;
    for (const auto& l : listes) {
        a.push_back({"M_AGENTS",
                     l.grille,
                     "modifier un mouvement",
                     1,
                     {},
                     {},
                     cellule(l.grille, 0),
                     [l](EveryWindowRows&, Probe& f) {
                         QString date;
                         ModalScript::expect(QString::fromLatin1(l.dialogue), [&](Probe& d) {
                             date = d.text(u"Text1_1"_s);
                             d.click(u"Image1_3"_s);
                         });
                         f.click(QString::fromLatin1(l.modifier));
                         return date;
                     }});
        a.push_back({"M_AGENTS",
                     l.grille,
                     "supprimer un mouvement",
                     1,
                     {},
                     {},
                     cellule(l.grille, 0),
                     [l](EveryWindowRows& t, Probe& f) {
                         const QString iso = t.disparu(QString::fromLatin1(l.sql).arg(t.karim), [&] {
                             MessageBoxes::answer(mb::Yes);
                             f.click(QString::fromLatin1(l.supprimer));
                         });
                         return QDate::fromString(iso, Qt::ISODate).toString(u"dd/MM/yyyy"_s);
                     }});
    }
    return a;
}

std::vector<RowAction> livre()
{
    std::vector<RowAction> a;
    for (int k = 0; k < 5; ++k) {
        const char* const grilles[] = {"Grid1", "Grid2", "Grid3", "Grid4", "Grid5"};
        const bool eleve = k < 2;
        a.push_back({"FRecette",
                     grilles[k],
                     "ouvrir le dossier ou le compte (ZOOM)",
                     1,
                     {},
                     [k](EveryWindowRows&, Probe& f) {
                         f.clickTab(u"SSTab2"_s, 0);
                         f.fill(u"Text1_0"_s, u"15032024"_s);
                         f.click(u"Image2_2"_s);
                         f.clickTab(u"SSTab1"_s, k);
                     },
                     cellule(grilles[k], 2),
                     [eleve](EveryWindowRows& t, Probe& f) {
                         return fenetre_montree(
                             eleve ? u"Maj_Bis"_s : u"M_Ag_Bis"_s, [&] { f.click(u"Image1_3"_s); },
                             [&] {
                                 return eleve ? t.nom_eleve(etat().eleve_courant)
                                              : t.nom_agent(etat().agent_courant);
                             });
                     }});
    }
    return a;
}

// ---- The lists ----------------------------------------------------------------------------

// The entry of the chosen row of a list, as it shows.
std::function<QString(const Probe&, int)> entree(const char* liste)
{
    return
        [liste](const Probe& f, int ligne) { return f.list(QString::fromLatin1(liste)).value(ligne).trimmed(); };
}
std::function<QString(const Probe&, int)> annee_de(const char* liste)
{
    return [liste](const Probe& f, int ligne) {
        return f.list(QString::fromLatin1(liste)).value(ligne).trimmed().left(4);
    };
}
// The date "dd/mm/yyyy" an archive's entry begins with.
std::function<QString(const Probe&, int)> date_de(const char* liste)
{
    return [liste](const Probe& f, int ligne) {
        return f.list(QString::fromLatin1(liste)).value(ligne).trimmed().left(10);
    };
}

// What the first message box shown from now on names (the first group of `forme`).
QString nomme(const QString& forme, int depuis)
{
    const QString texte = MessageBoxes::texts(depuis).value(0);
    return QRegularExpression(forme).match(texte).captured(1);
}

// A year before the seeded one in INI, with a year file of its own or none.
void annee_precedente(bool avec_fichier)
{
    platform::Database controle =
        platform::openDatabaseFile(platform::inProgramFolder(u"Velmora_0.mdb"_s), false).value();
    EXPECT_TRUE(controle.execute(u"INSERT INTO INI (annee, Nb_Classes) VALUES (2022, 7)"_s).ok());
    EXPECT_TRUE(controle.close().ok());
    if (!avec_fichier)
        return;
    const QString fichier = platform::inProgramFolder(u"F2022_23.mdb"_s);
    QFile::remove(fichier);
    EXPECT_TRUE(QFile::copy(etat().fichier_annee, fichier));
    platform::Database d = platform::openDatabaseFile(fichier, false).value();
    EXPECT_TRUE(marque_annee(d, 2022, 7).ok());
    EXPECT_TRUE(d.close().ok());
}

// The class the inscription window puts a new pupil ZED in, typed and saved.
QString classe_de_zed(EveryWindowRows& t, Probe& f)
{
    f.fill(u"Text1_0"_s, u"ZED"_s);
    f.fill(u"Text1_1"_s, u"Amine"_s);
    f.click(u"image1_0"_s);
    return t.valeur(u"SELECT d.denom FROM EFFECTIF e JOIN DIVISIONS d ON d.Num = e.classe WHERE e.nom = 'ZED'"_s);
}

// The class of the pupil shown first in the selection panel's grid of the
// class's pupils.
QString classe_du_premier(EveryWindowRows& t, Probe& f)
{
    return t.valeur(u"SELECT d.denom FROM EFFECTIF e JOIN DIVISIONS d ON d.Num = e.classe WHERE e.nom = ?"_s,
                    {f.row(u"Grid2"_s, 0).value(1).trimmed()});
}

// The destination the confirmation of a transfer or an import names, declined.
QString destination_demandee(Probe& f)
{
    QString question;
    ModalScript::expect(u"Form23"_s, [&](Probe& d) {
        question = etat().texte;
        d.click(u"SSCommand1_0"_s);
    });
    f.click(u"Avance_3"_s);
    return question.section(u"vers la classe :"_s, 1).trimmed();
}

std::vector<RowAction> listes()
{
    std::vector<RowAction> a;
    a.push_back({"Q_classe",
                 "List1",
                 "ouvrir les dossiers de la classe",
                 1,
                 {},
                 {},
                 entree("List1"),
                 [](EveryWindowRows& t, Probe& f) {
                     return fenetre_montree(
                         u"maj"_s, [&] { f.click(u"Image1_1"_s); },
                         [&] {
                             return t.valeur(u"SELECT denom FROM DIVISIONS WHERE Num = ?"_s,
                                             {etat().classe_courante});
                         },
                         [](Probe& d) { d.click(u"Image3_6"_s); });
                 }});
    a.push_back({"Form3",
                 "List4",
                 "commencer les inscriptions dans la classe",
                 1,
                 {},
                 {},
                 entree("List4"),
                 [](EveryWindowRows& t, Probe& f) {
                     f.click(u"Image4_0"_s);
                     return classe_de_zed(t, f);
                 }});
    a.push_back({"Form4",
                 "List3_0",
                 "chercher dans l'année",
                 0,
                 [](EveryWindowRows&) { annee_precedente(false); },
                 {},
                 annee_de("List3_0"),
                 [](EveryWindowRows&, Probe& f) {
                     const int depuis = int(MessageBoxes::shown().size());
                     f.fill(u"Text3_1"_s, u"Ali"_s);
                     MessageBoxes::answer(mb::OK);
                     f.click(u"Image1_3"_s);
                     return nomme(u"'(\\d{4})/"_s, depuis);
                 },
                 [](Probe& f) { f.click(u"Image1_2"_s); }});
    a.push_back({"Form18A",
                 "List1",
                 "consulter l'année",
                 0,
                 [](EveryWindowRows&) { annee_precedente(true); },
                 {},
                 annee_de("List1"),
                 [](EveryWindowRows&, Probe& f) {
                     MessageBoxes::answer(mb::OK);
                     f.click(u"Image1_0"_s);
                     return QString::number(etat().annee_courante);
                 }});
    a.push_back({"Mecano",
                 "File2",
                 "réparer le fichier",
                 0,
                 [](EveryWindowRows&) {
                     QFile::remove(platform::inProgramFolder(u"F2022_23.mdb"_s));
                     EXPECT_TRUE(QFile::copy(etat().fichier_annee, platform::inProgramFolder(u"F2022_23.mdb"_s)));
                 },
                 {},
                 entree("File2"),
                 [](EveryWindowRows&, Probe& f) {
                     const int depuis = int(MessageBoxes::shown().size());
                     MessageBoxes::answer(mb::OK);
                     f.click(u"Image1_0"_s);
                     return nomme(u"ARCHIVES/(F\\d{4}_\\d{2})"_s, depuis) + u".mdb"_s;
                 },
                 [](Probe&) {}});
    a.push_back({"Import",
                 "File1",
                 "importer ce fichier",
                 0,
                 [](EveryWindowRows& t) {
                     // The sister files of the folder the chooser opens on.
                     t.maison = qgetenv("HOME");
                     qputenv("HOME", QFile::encodeName(platform::programFolder()));
                     QFile::remove(platform::inProgramFolder(u"2021.MDB"_s));
                     EXPECT_TRUE(QFile::copy(platform::inProgramFolder(u"2022.MDB"_s),
                                             platform::inProgramFolder(u"2021.MDB"_s)));
                 },
                 {},
                 entree("File1"),
                 [](EveryWindowRows& t, Probe& f) {
                     f.click(u"Image1_0"_s);
                     qputenv("HOME", t.maison);
                     return QFileInfo(etat().texte).fileName();
                 },
                 [](Probe&) {}});
    // The pupil selection panel's class of origin: the choice loads its pupils
    // (End goes first to the last class, which is empty: the panel says so).
    const auto vide = [](bool) { return [](EveryWindowRows&) { MessageBoxes::answer(mb::OK); }; };
    a.push_back({"Form17",
                 "List1",
                 "montrer les élèves de la classe",
                 1,
                 [](EveryWindowRows&) { etat().retour = 1; },
                 {},
                 entree("List1"),
                 classe_du_premier});
    a.push_back({"Form17A",
                 "List1",
                 "montrer les élèves de la classe",
                 1,
                 vide(false),
                 {},
                 entree("List1"),
                 classe_du_premier});
    a.push_back({"Import_W",
                 "List1",
                 "montrer les élèves de la classe",
                 1,
                 vide(false),
                 {},
                 entree("List1"),
                 [](EveryWindowRows&, Probe& f) -> QString {
                     const QString nom = f.row(u"Grid2"_s, 0).value(1).trimmed();
                     for (const jet::SisterPupil& p : jet::samplePupils()) {
                         if (p.nom.toString().compare(nom, Qt::CaseInsensitive) != 0)
                             continue;
                         for (const jet::SisterClass& c : jet::sampleClasses())
                             if (c.Num == p.classe)
                                 return c.denom;
                     }
                     return u"(%1 in no class)"_s.arg(nom);
                 }});
    // The destination of a transfer or an import.
    for (const char* fenetre : {"Form17A", "Import_W"})
        a.push_back({fenetre,
                     "combo1",
                     "transférer dans la classe",
                     1,
                     {},
                     [](EveryWindowRows&, Probe& f) {
                         f.clickItem(u"List1"_s, 0);
                         f.clickRow(u"Grid2"_s, 0);
                         f.click(u"Command3D7"_s);
                     },
                     entree("combo1"),
                     [](EveryWindowRows&, Probe& f) { return destination_demandee(f); }});
    a.push_back({"Form10",
                 "List1",
                 "imprimer la liste de la classe",
                 1,
                 {},
                 {},
                 entree("List1"),
                 [](EveryWindowRows& t, Probe& f) {
                     f.click(u"Image1_1"_s);
                     const QString ch6 = t.recus.last() ? t.recus.last()->data().headerText(u"ch6"_s) : QString();
                     return ch6.section(u"Classe :"_s, 1).section(u"(à"_s, 0, 0).trimmed();
                 }});
    // The archives of either panel; the questions name the one taken, declined.
    const struct {
        int mode;
        const char* liste;
        const char* commande;
        const char* action;
    } archives[] = {{1, "List1", "SSCommand1_2", "importer l'archive"},
                    {1, "List1", "SSCommand1_4", "supprimer l'archive"},
                    {0, "List21", "SSCommand1_5", "supprimer l'archive"}};
    for (const auto& ar : archives)
        a.push_back({"F_Arch2",
                     ar.liste,
                     ar.action,
                     0,
                     [mode = ar.mode](EveryWindowRows&) {
                         etat().retour = mode;
                         QDir().mkpath(platform::inProgramFolder(u"ARCHIVES"_s));
                         for (const char* nom : {"20240101.VLM", "20240201.VLM"}) {
                             QFile f(platform::inProgramFolder(u"ARCHIVES/"_s + QString::fromLatin1(nom)));
                             EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
                         }
                     },
                     {},
                     date_de(ar.liste),
                     [commande = ar.commande](EveryWindowRows&, Probe& f) {
                         const int depuis = int(MessageBoxes::shown().size());
                         MessageBoxes::answer(mb::No);
                         f.click(QString::fromLatin1(commande));
                         return nomme(u"archivage du (\\d\\d/\\d\\d/\\d{4})"_s, depuis);
                     }});
    return a;
}

// ---- The combo boxes: every entry chosen --------------------------------------------------

// The print's language, by the report file it lays out.
QString langue_imprimee(EveryWindowRows& t)
{
    if (!t.recus.last())
        return u"(no print)"_s;
    const QString fichier = t.recus.last()->definition().fileName;
    return fichier.contains(u"_A."_s, Qt::CaseInsensitive) ? u"Arabe"_s : u"Français"_s;
}

std::vector<RowAction> combos()
{
    std::vector<RowAction> a;
    a.push_back({"Form3",
                 "Combo2",
                 "inscrire dans la classe choisie",
                 chaque_entree,
                 {},
                 [](EveryWindowRows&, Probe& f) { f.click(u"Image4_0"_s); },
                 entree("Combo2"),
                 classe_de_zed});
    // The print languages: the class statement's, the pupil list's.
    for (const auto& [fenetre, action] : {std::pair{"Sit_Soc", "imprimer l'état de la classe dans la langue"},
                                          std::pair{"Form10", "imprimer la liste dans la langue"}})
        a.push_back(
            {fenetre, "Combo1", action, chaque_entree, {}, {}, entree("Combo1"), [](EveryWindowRows& t, Probe& f) {
                 f.click(u"Image1_1"_s);
                 return langue_imprimee(t);
             }});
    // The agents' statuses as the list names them, by their value in the filter.
    a.push_back({"j_Client",
                 "Combo1",
                 "filtrer les agents du statut",
                 chaque_entree,
                 {},
                 [](EveryWindowRows&, Probe& f) { f.click(u"Crecettes_3"_s); },
                 entree("Combo1"),
                 [](EveryWindowRows&, Probe& f) {
                     f.click(u"Image2_0"_s);
                     const QStringList statuts{u"Ensemble"_s, u"Enseignants"_s, u"Administatifs"_s,
                                               u"Pers. de service"_s, u"Autre"_s};
                     return statuts.value(qobject_cast<j_Client*>(f.window())->criteres().statut);
                 }});
    a.push_back({"MVM_F2",
                 "Combo1",
                 "payer le salaire du mois",
                 chaque_entree,
                 [](EveryWindowRows&) {
                     prepare_cases_mouvement(::Liste::Salaires, nullptr);
                     ecrit_case_mouvement(cases::montant, u"100"_s);
                 },
                 {},
                 entree("Combo1"),
                 [](EveryWindowRows&, Probe& f) {
                     f.click(u"Image1_2"_s);
                     const std::optional<Periode> p = lit_periode(case_mouvement(cases::objet).trimmed());
                     return p ? mois_salaire().value(p->mois - 1).trimmed() : u"(no period)"_s;
                 },
                 [](Probe&) {}});
    return a;
}

// ---- The table ----------------------------------------------------------------------------

std::vector<RowAction> actions()
{
    std::vector<RowAction> a;
    const auto ajoute = [&a](std::vector<RowAction> v) {
        for (RowAction& r : v)
            a.push_back(std::move(r));
    };
    ajoute(situation("Sit_Soc", "Frais_Scol"));
    ajoute(situation("S_Avances", "F_Avances"));
    // The dossier of the class, on its first pupil AMRANI.
    ajoute(versements({"maj", "Grid3", "Frais_Scol", "Image9_1", "Image9_2", "Image9_3", "Label1_51",
                       [](EveryWindowRows&) { etat().eleve_courant = -1; }, [](Probe&) {}}));

    // The strike-off window: its selection panel, and its page of the pupils who left.
    const auto radiation = [](EveryWindowRows&) { etat().retour = 1; };
    ajoute(panneau("Form17", radiation));
    a.push_back({"Form17", "Grid1", "supprimer le dossier", 1, radiation,
                 [](EveryWindowRows&, Probe& f) { f.clickTab(u"SSTab1"_s, 1); }, cellule("Grid1", 6),
                 disparait("SELECT nom FROM EFFECTIF WHERE sortie <> '-'", {mb::Yes, mb::OK}, {"Image5"})});
    ajoute(panneau("Form17A", {}));
    ajoute(panneau("Import_W", {}));
    a.push_back({"Form22B",
                 "Grid1",
                 "réintégrer",
                 1,
                 {},
                 {},
                 cellule("Grid1", 1),
                 disparait("SELECT nom FROM EFFECTIF WHERE sortie <> '-'", {mb::OK}, {"Image3_0", "Image1_0"})});

    // The classes, by cycle.
    const auto correction = [](const char* grille, int onglet) {
        return RowAction{"Form2",
                         grille,
                         "corriger la classe",
                         1,
                         {},
                         [onglet](EveryWindowRows&, Probe& f) { f.clickTab(u"SSTab1"_s, onglet); },
                         cellule(grille, 1),
                         [](EveryWindowRows&, Probe& f) {
                             f.click(u"Image3_0"_s);
                             return f.text(u"Text1"_s).trimmed();
                         }};
    };
    a.push_back(correction("Grid1_1", 0));
    a.push_back(correction("Grid1_2", 1));
    a.push_back(correction("Grid1_3", 2));
    a.push_back({"Form2",
                 "Grid1_1",
                 "supprimer la classe",
                 2,
                 {},
                 {},
                 cellule("Grid1_1", 1),
                 disparait("SELECT denom FROM DIVISIONS", {mb::Yes, mb::OK}, {"Image3_2"})});
    const struct {
        const char* image;
        const char* action;
        int arrivee;
    } ordres[] = {{"Image1_1", "descendre la classe", 2}, {"Image1_2", "monter la classe", 0}};
    for (const auto& o : ordres) {
        a.push_back({"Form2",
                     "Grid1_1",
                     o.action,
                     1,
                     {},
                     {},
                     cellule("Grid1_1", 1),
                     [image = o.image, arrivee = o.arrivee](EveryWindowRows&, Probe& f) {
                         f.click(QString::fromLatin1(image));
                         return f.row(u"Grid1_1"_s, arrivee).value(1).trimmed();
                     }});
    }

    // The register.
    a.push_back({"Form24A",
                 "Grid1",
                 "choisir l'élève (OK)",
                 1,
                 {},
                 {},
                 cellule("Grid1", 0),
                 [](EveryWindowRows& t, Probe& f) {
                     auto* picker = qobject_cast<Form24A*>(f.window());
                     f.click(u"Image1_0"_s);
                     return t.nom_eleve(picker->Tag().toInt());
                 },
                 [](Probe&) {}});
    a.push_back({"Form4",
                 "Grid1_1",
                 "voir le dossier (Zoom)",
                 1,
                 {},
                 [](EveryWindowRows&, Probe& f) {
                     f.find<QListWidget>(u"List3_0"_s)->setCurrentRow(0);
                     f.fill(u"Text3_1"_s, u"Ali"_s);
                     f.click(u"Image1_3"_s);
                 },
                 cellule("Grid1_1", 1),
                 [](EveryWindowRows& t, Probe& f) {
                     return fenetre_montree(
                         u"maj"_s, [&] { f.click(u"Image3_2"_s); },
                         [&] { return t.nom_eleve(etat().eleve_courant); },
                         [](Probe& d) { d.click(u"Image3_6"_s); });
                 },
                 [](Probe& f) { f.click(u"Image3_1"_s); }});
    const auto inscrit = [](const Probe& f, const QString& nom) {
        f.fill(u"Text1_0"_s, nom);
        f.fill(u"Text1_1"_s, u"Amine"_s);
        f.click(u"image1_0"_s);
    };
    a.push_back({"Form3",
                 "Grid1",
                 "supprimer l'élève saisi",
                 1,
                 {},
                 [inscrit](EveryWindowRows&, Probe& f) {
                     f.click(u"Image4_0"_s);
                     for (const QString& nom : {u"ALPHA"_s, u"BRAVO"_s, u"CHARLIE"_s})
                         inscrit(f, nom);
                     f.click(u"image1_1"_s);
                 },
                 cellule("Grid1", 1),
                 disparait("SELECT nom FROM EFFECTIF", {mb::Yes, mb::OK}, {"Image3_3"})});
    a.push_back({"Form3",
                 "Grid2",
                 "inscrire dans la classe",
                 1,
                 {},
                 [](EveryWindowRows&, Probe& f) {
                     f.click(u"Image4_0"_s);
                     f.clickTab(u"SSTab1"_s, 1);
                 },
                 cellule("Grid2", 0),
                 [](EveryWindowRows& t, Probe& f) {
                     f.clickTab(u"SSTab1"_s, 0);
                     return classe_de_zed(t, f);
                 }});

    // The agents.
    const auto trois_agents = [](EveryWindowRows&, Probe& f) {
        for (const QString& nom : {u"PAUL"_s, u"QUENTIN"_s, u"RACHID"_s}) {
            f.fill(u"Text1_0"_s, nom);
            f.fill(u"Text1_1"_s, u"Ali"_s);
            f.click(u"SSCommand1"_s);
        }
    };
    a.push_back({"Form29",
                 "Grid1",
                 "reprendre le dernier agent",
                 -1,
                 {},
                 trois_agents,
                 cellule("Grid1", 1),
                 [](EveryWindowRows&, Probe& f) {
                     MessageBoxes::answer(mb::Yes);
                     f.click(u"SSCommand3"_s);
                     return f.text(u"Text1_0"_s).trimmed();
                 }});
    a.push_back({"Form29",
                 "Grid1",
                 "supprimer le dernier agent",
                 -1,
                 {},
                 trois_agents,
                 cellule("Grid1", 1),
                 disparait("SELECT nom FROM Agents", {mb::Yes}, {"SSCommand4"})});
    a.push_back({"j_Client",
                 "Grid1",
                 "ouvrir le compte (Zoom)",
                 1,
                 {},
                 {},
                 cellule("Grid1", 1),
                 [](EveryWindowRows& t, Probe& f) {
                     return fenetre_montree(
                         u"M_AGENTS"_s, [&] { f.click(u"Crecettes_0"_s); },
                         [&] { return t.nom_agent(etat().agent_courant); });
                 }});
    a.push_back(
        {"j_Client", "Grid1", "modifier l'agent", 2, {}, {}, cellule("Grid1", 1), [](EveryWindowRows&, Probe& f) {
             f.click(u"Crecettes_1"_s);
             return f.text(u"Text3_0"_s).trimmed();
         }});
    a.push_back({"j_Client",
                 "Grid1",
                 "supprimer l'agent",
                 3,
                 {},
                 {},
                 cellule("Grid1", 1),
                 disparait("SELECT nom FROM Agents", {mb::Yes}, {"Crecettes_2"})});
    ajoute(compte());
    ajoute(livre());
    ajoute(listes());
    ajoute(combos());
    return a;
}

const SansAction sans_action[] = {
    {"F_HLP", "Grid1", "the presentation's lines: no row is chosen"},
    {"Sit_Soc", "Grid4", "hidden: the Latin names of the pupils' rows"},
    {"Maj_Bis", "Grid3", "the read-only dossier's payments: no command"},
    {"M_Ag_Bis", "Grid1_1", "the read-only account: no command"},
    {"M_Ag_Bis", "Grid1_2", "the read-only account: no command"},
    {"M_Ag_Bis", "Grid1_3", "the read-only account: no command"},
};

// The commands that the row actions of each window click, every one of them:
// a command that acts on a row is in the table of row actions.
const struct {
    const char* fenetre;
    const char* commandes;
} sur_la_ligne[] = {
    {"Sit_Soc", "Image1_0 Image1_1 Image1_5 Image3_8 Image3_3 Image3_4 Image3_6 Image4_0"},
    {"S_Avances", "Image1_0 Image1_1 Image1_5 Image3_8 Image3_3 Image3_4 Image3_6 Image4_0"},
    {"maj", "Image9_1 Image9_2 Image9_3 Image4_0"},
    {"Form17", "Command3D7 Command3D5 Image5"},
    {"Form17A", "Command3D7 Command3D5 Avance_3"},
    {"Import_W", "Command3D7 Command3D5 Avance_3"},
    {"Form22B", "Image3_0 Image1_0"},
    {"Form2", "Image3_0 Image3_2 Image1_1 Image1_2"},
    {"Form24A", "Image1_0"},
    {"Form4", "Image3_2 Image1_3"},
    {"Form3", "Image3_3 image1_0 Image4_0"},
    {"Form29", "SSCommand3 SSCommand4"},
    {"j_Client", "Crecettes_0 Crecettes_1 Crecettes_2 Image2_0"},
    {"MVM_F2", "Image1_2"},
    {"M_AGENTS", "Image2_1 Image2_2 Image2_5 Image2_6 Image2_8 Image2_9"},
    {"FRecette", "Image1_3"},
    {"Q_classe", "Image1_1"},
    {"Form18A", "Image1_0"},
    {"Mecano", "Image1_0"},
    {"Import", "Image1_0"},
    {"Form10", "Image1_1"},
    {"F_Arch2", "SSCommand1_2 SSCommand1_4 SSCommand1_5"},
};

// The commands of the windows with a grid that act on no row, and why. A
// command added to such a window is in one table or the other, or the sweep
// fails naming it.
const struct {
    const char* fenetre;
    const char* commandes;
    const char* raison;
} sans_ligne[] = {
    {"Sit_Soc", "Image1_2 Image3_5 Image3_7 Image4_1", "closes the window or a panel"},
    {"Sit_Soc", "Image1_4 Image1_6", "the recapitulation and the averages: every class"},
    {"Sit_Soc", "Image3_2", "a new payment of the pupil the panel shows"},
    {"Sit_Soc", "Image3_0 Image3_1",
     "the entry's OK and cancel: the receipt the entry shows by its number, which Modifier took from the "
     "highlighted row while the list is disabled, or a new one"},
    {"S_Avances", "Image1_2 Image3_5 Image3_7 Image4_1", "closes the window or a panel"},
    {"S_Avances", "Image1_4", "the recapitulation: every class"},
    {"S_Avances", "Image3_2", "a new advance of the pupil the panel shows"},
    {"S_Avances", "Image3_0 Image3_1",
     "the entry's OK and cancel: the receipt the entry shows by its number, which Modifier took from the "
     "highlighted row while the list is disabled, or a new one"},
    {"maj", "Image3_6 Image1_1 Image4_1", "closes the window or a panel"},
    {"maj", "Image3_0 Image3_1 Image3_2 Image3_3 Image3_4", "moves through the class's pupils, or picks one"},
    {"maj", "Image3_5 Image1_0 Image2", "the pupil shown: his letter, his parents, his names copied"},
    {"maj", "Image9_0", "a new payment of the pupil shown"},
    {"maj", "Image3_7 Image3_8",
     "the entry's OK and cancel: the receipt the entry shows by its number, which Modifier took from the "
     "highlighted row while the list is disabled, or a new one"},
    {"Maj_Bis", "Image1_0 Image1_1 Image3_5 Image3_6", "the pupil shown: his parents, his letter; quit"},
    {"Form17", "Command3D1_1 Image2", "the strike-off of the pupils chosen, and its option"},
    {"Form17", "SSCommand1 SSCommand2", "every pupil who left, or every pupil chosen"},
    {"Form17", "Image3", "quit"},
    {"Form17A", "SSCommand1 SSCommand2", "every pupil of the class, or every pupil chosen"},
    {"Form17A", "Image1", "quit"},
    {"Import_W", "SSCommand1 SSCommand2", "every pupil of the class, or every pupil chosen"},
    {"Import_W", "Image1", "quit"},
    {"Form22B", "Image3_1 Image1_1", "closes the window or the panel"},
    {"Form2", "Image3_1", "a new class"},
    {"Form2", "Image1_0 Image1_3",
     "the panel's OK and cancel: the class the panel shows, which Corriger took from the highlighted row "
     "while the grid is disabled, or a new one"},
    {"Form2", "Image3_3", "quit"},
    {"Form24A", "Image1_1", "cancel"},
    {"Form4", "Image3_0", "another search"},
    {"Form4", "Image1_2 Image3_1", "quit"},
    {"Form3", "Image3_1", "a new batch, its date and class typed"},
    {"Form3", "Image3_2 Image4_1", "quit"},
    {"Form3", "image1_1 image1_2 Image2", "the pupils entered shown; the names copied"},
    {"Form29", "SSCommand1", "a new agent"},
    {"Form29", "Image1", "quit"},
    {"j_Client", "Crecettes_3 Image2_1", "the filter shown, and put away"},
    {"MVM_F2", "Image1_3", "cancel"},
    {"j_Client", "Crecettes_4", "the print of every agent listed"},
    {"j_Client", "Crecettes_5", "quit"},
    {"j_Client", "Image1_0 Image1_1",
     "the correction's save and close: the agent Modifier took from the highlighted row while the grid is "
     "disabled"},
    {"M_AGENTS", "Image2_0 Image2_4 Image2_7", "a new movement"},
    {"M_AGENTS", "Image2_3", "the statement of the whole account"},
    {"M_AGENTS", "Image1", "quit"},
    {"M_Ag_Bis", "Image1", "quit"},
    {"FRecette", "Image1_0 Image3_0 Image3_1", "the prints of the whole book"},
    {"FRecette", "Image1_2 Image2_2 Image2_3 Image2_4 Image2_5", "the day or the period"},
    {"FRecette", "Image1_1", "quit"},
    {"F_HLP", "Image1_2", "quit"},
    {"Q_classe", "Image1_0", "quit"},
    {"Form18A", "Image1_1", "quit"},
    {"Mecano", "Image1_1", "quit"},
    {"Import", "Image1_1", "cancel"},
    {"Import", "Dir1", "another folder"},
    {"Form10", "Image1_0", "quit"},
    {"F_Arch2", "Image1", "quit"},
    {"F_Arch2", "Dir1_0 Dir1_1", "another folder"},
    {"F_Arch2", "SSCommand1_0", "the archive of the year into the folder chosen"},
};

QSet<QString> commandes(const char* liste)
{
    QSet<QString> c;
    for (const QString& n : QString::fromLatin1(liste).split(u' ', Qt::SkipEmptyParts))
        c.insert(n);
    return c;
}

QSet<QString> commandes_sur_la_ligne(const QString& fenetre)
{
    QSet<QString> c;
    for (const auto& s : sur_la_ligne) {
        if (QString::fromLatin1(s.fenetre) == fenetre)
            c.unite(commandes(s.commandes));
    }
    return c;
}

// Leaves the window as the action's table says, whatever happened before.
void quitte(const RowAction& a, Probe& f)
{
    if (a.quitte) {
        a.quitte(f);
        return;
    }
    auto* form = qobject_cast<platform::Form*>(f.window());
    if (form && !form->isUnloading())
        form->unload();
}

}  // namespace

// What a grid shows of its rows, row for row, while a user can act on it;
// empty otherwise. A control of the window whose rows stay its own.
QString lignes_montrees(QWidget* fenetre, const QString& grille)
{
    auto* w = fenetre->findChild<QWidget*>(grille);
    if (!w || !w->isVisibleTo(fenetre) || !w->isEnabled())
        return {};
    QStringList lignes;
    if (auto* g = qobject_cast<platform::Grid*>(w)) {
        for (int r = 0; r < g->rows(); ++r) {
            QStringList cellules;
            for (int c = 0; c < g->cols(); ++c)
                cellules.append(g->text(r, c));
            lignes.append(cellules.join(u'|'));
        }
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int r = 0; r < l->count(); ++r)
            lignes.append(l->item(r)->text());
    }
    return lignes.join(u'\n');
}

// The commands a user has at hand in a window: its buttons shown and enabled.
QSet<QString> commandes_en_main(QWidget* fenetre)
{
    QSet<QString> c;
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        if (testsupport::isCommand(w) && w->isVisibleTo(fenetre) && w->isEnabled())
            c.insert(testsupport::commandName(fenetre, w));
    }
    return c;
}

// The roads from the states the window's row actions start from that leave
// a grid of theirs showing other rows, the window's commands still at hand:
// a command that sorts, filters or reloads the rows (two in a row where the
// first covers every grid, a panel's OK), under the sweeps' answers; one
// road for each content of a grid, by grid. Each grid is explored from the
// state its first action starts from: those the window opens on and those
// its actions' preparations reach in one exploration, each preparation a
// step of it; a grid whose action sets the shared state before the opening
// in an exploration of its own.
std::map<QString, std::vector<QStringList>> EveryWindowRows::routes_qui_changent(const QString& fenetre)
{
    struct Depart {
        QString grille;
        const RowAction* action;
    };
    std::vector<Depart> communs;
    std::vector<std::vector<Depart>> propres;
    QSet<QString> grilles;
    const std::vector<RowAction> toutes = actions();
    for (const RowAction& a : toutes) {
        const QString g = QString::fromLatin1(a.grille);
        if (QString::fromLatin1(a.fenetre) != fenetre || a.ligne == chaque_entree || grilles.contains(g))
            continue;
        grilles.insert(g);
        if (a.avant)
            propres.push_back({{g, &a}});
        else
            communs.push_back({g, &a});
    }
    std::map<QString, std::vector<QStringList>> routes;
    const auto explore = [&](const std::vector<Depart>& departs) {
        const RowAction* premiere = departs.front().action;
        testsupport::Explore x;
        x.prepare = [&] {
            if (premiere->avant) {
                restaure();
                premiere->avant(*this);
            } else {
                if (!etat().base_annee.isOpen())
                    openYear();
                remet_etat();
            }
        };
        x.fromOpening = false;
        // Where each grid starts from: "" the opening, else its step.
        std::map<QString, QString> origine;
        for (size_t i = 0; i < departs.size(); ++i) {
            const RowAction* a = departs[i].action;
            if (!a->prepare) {
                x.fromOpening = true;
                origine[departs[i].grille] = QString();
                continue;
            }
            const QString etape = u"#"_s + QString::number(i);
            origine[departs[i].grille] = etape;
            x.steps.push_back({etape, [this, a](QWidget* w) {
                                   Probe f(w);
                                   a->prepare(*this, f);
                               }});
        }
        x.depth = 2;
        x.maxStates = 20;
        x.typed = typed_;
        x.further = [&](QWidget* w) {
            for (const Depart& d : departs) {
                if (!lignes_montrees(w, d.grille).isEmpty())
                    return false;
            }
            return true;
        };
        std::map<QString, std::pair<QString, QSet<QString>>> racines;  // by origin: rows by grid, commands
        std::map<QString, QSet<QString>> vues;                         // by grid
        x.visit = [&](QWidget* w, const QString& route) {
            if (w->objectName() != fenetre)
                return;
            QStringList tours = route.trimmed().split(u" > "_s, Qt::SkipEmptyParts);
            const QString depuis =
                !tours.isEmpty() && tours.first().startsWith(u'#') ? tours.takeFirst() : QString();
            for (const Depart& d : departs) {
                if (origine[d.grille] != depuis)
                    continue;
                const QString lignes = lignes_montrees(w, d.grille);
                const QString cle = depuis + u'/' + d.grille;
                if (tours.isEmpty()) {
                    racines[cle] = {lignes, commandes_en_main(w)};
                    continue;
                }
                auto* g = w->findChild<platform::Grid*>(d.grille);
                const int rangs = g ? g->rows() : int(lignes.count(u'\n')) + 1;
                const auto& [avant, en_main] = racines[cle];
                if (lignes.isEmpty() || lignes == avant || vues[d.grille].contains(lignes) ||
                    rangs <= std::max(d.action->ligne, 1) || !commandes_en_main(w).contains(en_main))
                    continue;
                vues[d.grille].insert(lignes);
                routes[d.grille].push_back(tours);
            }
        };
        (void)testsupport::exploreWindow(fenetre, x);
        // Answers an action queued for its own boxes belong to its own run.
        MessageBoxes::reset();
    };
    if (!communs.empty())
        explore(communs);
    for (const std::vector<Depart>& p : propres)
        explore(p);
    return routes;
}

// The action run once: its window opened and prepared, the road taken, the
// row (or entry) `ligne` reached with the keys alone, and what the action
// took against what that row shows.
int EveryWindowRows::verifie(const RowAction& a, int ligne, const QStringList& route, QSet<QString>& cliquees)
{
    restaure();
    int entrees = 0;
    bool sans_route = false;
    const QString grille = QString::fromLatin1(a.grille);
    if (a.avant)
        a.avant(*this);
    testsupport::showWindow(QString::fromLatin1(a.fenetre), [&](Probe& f) {
        [&] {
            if (a.prepare)
                a.prepare(*this, f);
            if (auto* combo = qobject_cast<QComboBox*>(f.find(grille)))
                entrees = combo->count();
            // A road from the state another action of the grid starts from
            // may not be open from this one's.
            if (!route.isEmpty() && !testsupport::replay(f.window(), route)) {
                sans_route = true;
                return;
            }
            const int depart = f.highlightedRow(grille);
            f.key(grille, Qt::Key_End);
            f.key(grille, Qt::Key_Home);
            for (int i = 0; i < ligne; ++i)
                f.key(grille, Qt::Key_Down);
            const int atteinte = f.highlightedRow(grille);
            if (ligne >= 0) {
                if (route.isEmpty() && !qobject_cast<QComboBox*>(f.find(grille)))
                    ASSERT_NE(depart, ligne) << "the keys must take the row away from where the window put it";
                ASSERT_EQ(atteinte, ligne);
            } else {
                ASSERT_EQ(atteinte, depart);
            }
            ASSERT_EQ(f.currentRow(grille), atteinte);
            const QString attendu = a.montre(f, atteinte);
            ASSERT_FALSE(attendu.isEmpty());
            (void)WindowProbe::takeClicks();
            // Read as a reader reads it: a name joined into a sentence
            // stands in its own isolate.
            EXPECT_EQ(testsupport::withoutMarks(a.prend(*this, f)).trimmed(), attendu);
            for (const QString& c : WindowProbe::takeClicks()) {
                if (c.section(u'/', 0, 0) == QString::fromLatin1(a.fenetre))
                    cliquees.insert(c.section(u'/', 1));
            }
        }();
        quitte(a, f);
    });
    if (!sans_route)
        EXPECT_EQ(MessageBoxes::pendingAnswers(), 0) << "boxes the action never showed";
    MessageBoxes::reset();
    return entrees;
}

// The row actions of one window, each on the year as seeded: after the keys
// alone moved the row, every entry of a combo box, and after every command
// that changes what the action's grid shows.
TEST_P(EveryWindowRows, EachActionTakesTheRowTheKeysHighlighted)
{
    bool une = false;
    QSet<QString> cliquees;  // the window's commands its row actions clicked
    int apres_commandes = 0;
    const std::map<QString, std::vector<QStringList>> routes = routes_qui_changent(GetParam());
    for (const RowAction& a : actions()) {
        if (QString::fromLatin1(a.fenetre) != GetParam())
            continue;
        une = true;
        const std::string quoi = std::string(a.fenetre) + " " + a.grille + ": " + a.action;
        if (a.ligne == chaque_entree) {
            // Every entry, each by the keys from the first.
            for (int e = 0, n = 1; e < n; ++e) {
                SCOPED_TRACE(quoi + ", entry " + std::to_string(e));
                n = verifie(a, e, {}, cliquees);
            }
            continue;
        }
        {
            SCOPED_TRACE(quoi);
            verifie(a, a.ligne, {}, cliquees);
        }
        const auto r = routes.find(QString::fromLatin1(a.grille));
        for (const QStringList& route : r == routes.end() ? std::vector<QStringList>() : r->second) {
            SCOPED_TRACE(quoi + ", after " + route.join(u" > "_s).toStdString() + ", which changes " + a.grille);
            verifie(a, a.ligne, route, cliquees);
            ++apres_commandes;
        }
    }
    EXPECT_TRUE(une) << "no row action for this window";
    RecordProperty("after_commands", apres_commandes);
    std::cout << "EveryWindowRows " << GetParam().toStdString() << ": " << apres_commandes
              << " runs after a command that changes a grid\n";
    // The table says which commands act on a row: those its actions click.
    const QSet<QString> dites = commandes_sur_la_ligne(GetParam());
    for (const QString& c : cliquees)
        EXPECT_TRUE(dites.contains(c)) << "the row actions click " << c.toStdString()
                                       << ", which the table of commands on a row does not name";
    for (const QString& c : dites)
        EXPECT_TRUE(cliquees.contains(c))
            << "the table names " << c.toStdString() << " as acting on a row, but no row action clicks it";
}

std::vector<QString> fenetres_du_tableau()
{
    std::vector<QString> f;
    for (const RowAction& a : actions()) {
        if (std::find(f.begin(), f.end(), QString::fromLatin1(a.fenetre)) == f.end())
            f.push_back(QString::fromLatin1(a.fenetre));
    }
    return f;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryWindowRows, ::testing::ValuesIn(fenetres_du_tableau()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// Every grid of every registered window is in the table, with its actions or
// with the reason it has none; the table names no grid that is gone; and
// every command of a window with a grid, in every state its commands reach,
// acts on a row in the table's actions or is said to act on none.
TEST_F(EveryWindowRows, EveryGridAndCommandOfTheRegistryIsInTheTable)
{
    std::set<std::pair<QString, QString>> trouvees;
    std::map<QString, QSet<QString>> commandes_des_fenetres;  // of the windows with a grid
    int etats = 0;
    // The import's chooser opens on the home folder: the test's own.
    const QByteArray maison = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(folder()));
    for (const QString& nom : testsupport::everyWindowName()) {
        testsupport::Explore x;
        x.prepare = [this] {
            if (!etat().base_annee.isOpen())
                openYear();
            remet_etat();
        };
        x.typed = typed_;
        bool grille = false;
        x.visit = [&](QWidget* w, const QString&) {
            if (w->objectName() != nom)
                return;
            // Its grids, its lists and its combo boxes (a combo box's own list aside).
            for (const auto* v : w->findChildren<QAbstractItemView*>()) {
                if (v->window() != w || qobject_cast<const QHeaderView*>(v) ||
                    v->objectName().startsWith(u"qt_"_s))
                    continue;
                trouvees.insert({w->objectName(), v->objectName()});
                grille = true;
            }
            for (const auto* c : w->findChildren<QComboBox*>()) {
                if (c->window() == w) {
                    trouvees.insert({w->objectName(), c->objectName()});
                    grille = true;
                }
            }
        };
        const testsupport::Exploration ex = testsupport::exploreWindow(nom, x);
        etats += ex.states;
        if (grille)
            commandes_des_fenetres[nom] = ex.commands;
    }
    qputenv("HOME", maison);
    std::set<std::pair<QString, QString>> table;
    std::set<QString> avec_action;
    for (const RowAction& a : actions()) {
        table.insert({QString::fromLatin1(a.fenetre), QString::fromLatin1(a.grille)});
        avec_action.insert(QString::fromLatin1(a.fenetre) + u'/' + QString::fromLatin1(a.grille));
    }
    for (const SansAction& s : sans_action) {
        const std::pair<QString, QString> cle{QString::fromLatin1(s.fenetre), QString::fromLatin1(s.grille)};
        EXPECT_FALSE(avec_action.count(cle.first + u'/' + cle.second)) << s.fenetre << " " << s.grille;
        table.insert(cle);
    }
    for (const auto& [w, g] : trouvees)
        EXPECT_TRUE(table.count({w, g}))
            << "window " << w.toStdString() << ", grid " << g.toStdString() << ": not in the table of row actions";
    for (const auto& [w, g] : table)
        EXPECT_TRUE(trouvees.count({w, g})) << "window " << w.toStdString() << ", grid " << g.toStdString()
                                            << ": in the table, not in the registry's windows";

    int nombre_commandes = 0;
    for (const auto& [fenetre, cs] : commandes_des_fenetres) {
        QSet<QString> placees = commandes_sur_la_ligne(fenetre);
        for (const auto& s : sans_ligne) {
            if (QString::fromLatin1(s.fenetre) == fenetre) {
                const QSet<QString> sans = commandes(s.commandes);
                for (const QString& c : sans)
                    EXPECT_FALSE(placees.contains(c))
                        << fenetre.toStdString() << " " << c.toStdString() << ": said to act on a row and on none";
                placees.unite(sans);
            }
        }
        nombre_commandes += int(cs.size());
        QStringList manquantes;
        for (const QString& c : cs) {
            if (!placees.contains(c))
                manquantes.append(c);
        }
        manquantes.sort();
        EXPECT_TRUE(manquantes.isEmpty()) << "window " << fenetre.toStdString()
                                          << ": commands neither acting on a row in the table's actions nor "
                                          << "said to act on none: " << manquantes.join(u' ').toStdString();
        for (const QString& c : placees)
            EXPECT_TRUE(cs.contains(c)) << "window " << fenetre.toStdString() << ": the table names a command "
                                        << c.toStdString() << " the window does not have";
    }
    for (const auto& s : sans_ligne)
        EXPECT_TRUE(commandes_des_fenetres.count(QString::fromLatin1(s.fenetre)))
            << s.fenetre << ": no window with a grid of that name";

    // What the sweep covers, said once.
    RecordProperty("windows", int(commandes_des_fenetres.size()));
    RecordProperty("grids", int(trouvees.size()));
    RecordProperty("actions", int(actions().size()));
    RecordProperty("commands", nombre_commandes);
    std::cout << "EveryWindowRows: " << testsupport::everyWindowName().size() << " windows explored in " << etats
              << " states; " << commandes_des_fenetres.size() << " windows with grids or lists, "
              << trouvees.size() << " grids and lists, " << nombre_commandes << " commands, " << actions().size()
              << " row actions\n";
}

// A window hears of a grid's or a list's row by the kit's signals alone,
// which carry the current row: the signals a grid or a list inherits from Qt
// (a cell or an item clicked or pressed, a current item changed, a menu asked
// at a point) hand it the row under the mouse, which the keys may since have
// left. The windows' sources connect none of them, whatever class they name
// them by; the kit (platform/windows) and the report engine's preview are
// not windows of the program.
TEST(KitSignals, NoWindowHearsOfARowButByTheKitsSignals)
{
    QSet<QString> inherited{u"customContextMenuRequested"_s};
    const auto signalsOf = [&inherited](const QMetaObject& m, int below) {
        for (int i = 0; i < below; ++i) {
            if (m.method(i).methodType() == QMetaMethod::Signal)
                inherited.insert(QString::fromLatin1(m.method(i).name()));
        }
    };
    signalsOf(platform::Grid::staticMetaObject, platform::Grid::staticMetaObject.methodOffset());
    signalsOf(platform::ListBox::staticMetaObject, platform::ListBox::staticMetaObject.methodOffset());
    signalsOf(platform::ComboBox::staticMetaObject, platform::ComboBox::staticMetaObject.methodOffset());
    for (const QMetaObject* m : {&QTreeWidget::staticMetaObject, &QItemSelectionModel::staticMetaObject})
        signalsOf(*m, m->methodCount());
    for (const char* own : {"destroyed", "objectNameChanged"})
        inherited.remove(QString::fromLatin1(own));
    static const QRegularExpression views(
        uR"(&\s*(?:\w+::)*(Grid|ListBox|Q?ComboBox|Q(?:Abstract)?(?:Item|List|Table|Tree)(?:View|Widget)|QItemSelectionModel|QAbstractScrollArea|QWidget|QObject)::(\w+)\b|\bSIGNAL\s*\(\s*(\w+))"_s);
    int windows = 0;
    for (const testsupport::SourceLine& l : testsupport::sourceLines(views, {u"platform/"_s, u"report/"_s})) {
        if (!l.file.contains(u"/windows/"_s))
            continue;
        ++windows;
        for (QRegularExpressionMatchIterator it = views.globalMatch(l.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
            EXPECT_FALSE(inherited.contains(name))
                << l.file.toStdString() << ":" << l.line << " hears of a row by Qt's " << name.toStdString()
                << ", which gives the row under the mouse or the entry's place: connect the kit's rowChosen, "
                   "rowChanged, dblClick or chosen (the current row, the entry's key): "
                << l.text.toStdString();
        }
    }
    EXPECT_GT(windows, 0);
}

// A window's lists carry their records' keys only as the kit makes them: a
// combo box, a list or a table of Qt's own gives its entries' places, which
// a window would take for rows of a list of its own.
TEST(KitKeys, EveryListOfAWindowIsTheKits)
{
    static const QRegularExpression qts(uR"(\bnew\s+(QComboBox|QListWidget|QTableWidget|QTreeWidget)\b)"_s);
    for (const testsupport::SourceLine& l : testsupport::sourceLines(qts, {u"platform/"_s, u"report/"_s})) {
        if (l.file.contains(u"/windows/"_s))
            ADD_FAILURE() << l.file.toStdString() << ":" << l.line << " makes Qt's "
                          << qts.match(l.text).captured(1).toStdString()
                          << ": make the kit's ComboBox, ListBox or Grid, whose entries carry their keys: "
                          << l.text.toStdString();
    }
}
