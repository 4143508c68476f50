/*
 * Maps the main window's control names to actions and holds the guards they share. Guards and
 * commands talk to the opened windows through the shared state from etat(). A command sets retour
 * or a text before opening a window, and may read retour again once the window closes. Row checks
 * ask the open year's database and treat an error as no rows.
 */
#include "frame/commandes.h"
#include "platform/program_name.h"

#include "data/garde.h"
#include "frame/connexion_annee.h"
#include "frame/verrou.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QHash>

using platform::MsgBox;
using platform::showWindow;
namespace mb = platform::mb;

namespace {

// Whether the query has a row, asked of its first row alone; a database
// error is said and counts as a refusal. The count left in `compte` is 1 or
// 0: the guards only test it against zero.
bool a_des_lignes(const QString& sql, int* compte = nullptr)
{
    // Only whether a first row exists is asked, so a table's size never reaches `compte`: a table
    // of 500 rows still leaves 1.
    const platform::Result<bool> r = etat().base_annee.hasRow(sql);
    if (!r.ok()) {
        MsgBox(texte_erreur(r.error()), mb::Exclamation, platform::programName());
        return false;
    }
    if (compte)
        *compte = r.value() ? 1 : 0;
    return r.value();
}

void ouvre(const char* fenetre)
{
    showWindow(QString::fromLatin1(fenetre));
}

void recettes_depenses()
{
    if (!garde_niveau2())
        return;
    EtatPartage& e = etat();
    e.texte = QStringLiteral("Select * from Frais_Scol");
    // Both answers are kept in the shared counters before the refusal test, and the last SQL text
    // stays in e.texte; the window opens when either table has a row.
    const bool frais = a_des_lignes(e.texte, &e.compteur);
    e.texte = QStringLiteral("Select * from F_avances");
    const bool avances = a_des_lignes(e.texte, &e.compteur2);
    if (!frais && !avances) {
        MsgBox(QStringLiteral("Aucune recette à noter"), mb::Critical, platform::programName());
        return;
    }
    ouvre("FRecette");
}

void passages()
{
    if (!garde_verrou())
        return;
    EtatPartage& e = etat();
    // Starts one below zero and counts each class whose Nombre is positive, so three non-empty
    // classes leave 2 and only a year of empty classes leaves -1.
    e.retour = -1;
    platform::Recordset& classes = e.tab_divisions;
    for (classes.moveFirst(); !classes.eof(); classes.moveNext()) {
        if (classes.value(QStringLiteral("Nombre")).toInt() > 0)
            ++e.retour;
    }
    // The refusal text is chosen before the count is tested, so e.texte is overwritten even when
    // the window opens; langue 1 picks Arabic.
    e.texte = e.langue == 1 ? QStringLiteral(" كـل الأقـسـام  فـارغـة ")
                            : QStringLiteral("Toutes les classes sont vides");
    if (e.retour == -1) {
        platform::beep();
        MsgBox(e.texte, mb::Critical, e.titre_fenetre);
        return;
    }
    ouvre("Form17A");
}

void reintegration()
{
    if (!garde_niveau2())
        return;
    etat().texte = QStringLiteral("Select * from effectif where SORTIE <> '-'");
    if (!a_des_lignes(etat().texte)) {
        MsgBox(QStringLiteral("Aucun élève radié à réintégrer"), mb::Critical, platform::programName());
        return;
    }
    ouvre("Form22B");
}

void import_wkorim()
{
    // Nothing follows when the Import window cannot be shown or leaves retour at 8; otherwise the
    // path left in e.texte becomes the import file.
    if (!showWindow(QStringLiteral("Import")) || etat().retour == 8)
        return;
    EtatPartage& e = etat();
    e.fichier_import = e.texte;
    if (!existe_fichier(e.fichier_import, 0)) {
        MsgBox(QStringLiteral("Base de données introuvable ! ! !"), mb::Critical, platform::programName());
        return;
    }
    ouvre("Import_W");
}

void agents()
{
    if (!garde_niveau2())
        return;
    etat().texte_sql = QStringLiteral("select * from agents");
    if (!a_des_lignes(etat().texte_sql)) {
        MsgBox(QStringLiteral("Aucun agent enregistré"), mb::Information, platform::programName());
        // With no agent yet, the new-agent window opens after the message instead of the list.
        ouvre("Form29");
        return;
    }
    ouvre("j_Client");
}

}  // namespace

bool garde_eleves()
{
    // e.texte is overwritten on every call, whether or not the guard refuses.
    EtatPartage& e = etat();
    e.texte = QStringLiteral("Toutes les classes sont vides");
    if (!e.tab_presents.isEmpty())
        return true;
    MsgBox(e.texte, mb::Exclamation, e.titre_fenetre);
    return false;
}

bool garde_verrou()
{
    if (etat().inscriptions_verrouillees != 1)
        return true;
    MsgBox(QStringLiteral("Dossier 'Inscriptions verrouillé"), mb::Information, platform::programName());
    return false;
}

bool garde_classes()
{
    if (etat().nombre_classes != 0)
        return true;
    MsgBox(QStringLiteral("Vous devez d'abord initialiser les classes"));
    return false;
}

bool garde_annee()
{
    if (!annee_anterieure_ouverte())
        return true;
    MsgBox(texte_annee_anterieure());
    return false;
}

bool execute_commande(const QString& nom, const std::function<void()>& actualise)
{
    // Commands that refresh do so only when the caller gave a callback.
    const auto rafraichit = [&actualise] {
        if (actualise)
            actualise();
    };
    const auto fenetre = [](const char* f) { return [f] { ouvre(f); }; };
    // The built commands hold references to locals of this call; that holds because a command runs
    // before execute_commande returns, and the table is rebuilt on each call.
    const auto puis_rafraichit = [&](const char* f) {
        return [&rafraichit, f] {
            ouvre(f);
            rafraichit();
        };
    };
    const auto apres_eleves = [](const char* f) {
        return [f] {
            if (garde_eleves())
                ouvre(f);
        };
    };
    const auto apres_eleves_et_classes = [](const char* f) {
        return [f] {
            if (garde_eleves() && garde_classes())
                ouvre(f);
        };
    };
    // The three year commands open the window named like the command itself, such as mnu_cloturer,
    // and then refresh.
    const auto cycle_des_annees = [&] {
        // The year cycle's own commands, with their guards and refresh.
        showWindow(nom);
        rafraichit();
    };
    const auto region = [&] {
        // Form_R opens with retour preset to 3; the region menu entry and Label3_3 share this
        // action.
        etat().retour = 3;
        ouvre("Form_R");
        rafraichit();
    };
    const auto apropos = fenetre("Apropos");

    const QHash<QString, std::function<void()>> commandes = {
        {QStringLiteral("mnu_r_rap"), apres_eleves("Form4")},
        {QStringLiteral("mnu_classes"), puis_rafraichit("Form2")},
        {QStringLiteral("mnu_insc"),
         [] {
             // While an earlier year is viewed the command does nothing at all.
             // The window needs a class to inscribe into.
             if (!annee_anterieure_ouverte() && garde_verrou() && garde_classes())
                 ouvre("Form3");
         }},
        {QStringLiteral("mnu_maj"), apres_eleves_et_classes("Q_classe")},
        {QStringLiteral("mnu_Aides"), apres_eleves("Sit_Soc")},
        {QStringLiteral("mnu_recette"), recettes_depenses},
        {QStringLiteral("mnu_list"), apres_eleves_et_classes("Form10")},
        {QStringLiteral("mnu_passages"), passages},
        {QStringLiteral("mnu_radiation"),
         [] {
             if (garde_niveau2() && garde_eleves()) {
                 etat().retour = 1;
                 ouvre("Form17");
             }
         }},
        {QStringLiteral("MNU_Reint"), reintegration},
        {QStringLiteral("m_Imp"), import_wkorim},
        {QStringLiteral("mnu_cloturer"), cycle_des_annees},
        {QStringLiteral("mnu_annule"), cycle_des_annees},
        {QStringLiteral("mnu_autreannee"), cycle_des_annees},
        {QStringLiteral("mnu_v"), fenetre("New_MPS")},
        {QStringLiteral("mnu_R_Alger"), region},
        {QStringLiteral("Label3_3"), region},
        {QStringLiteral("mnu_arch1"),
         [&] {
             if (garde_annee()) {
                 etat().retour = 0;
                 ouvre("F_Arch2");
                 rafraichit();
             }
         }},
        {QStringLiteral("mnu_arch2"),
         [&] {
             if (!garde_annee())
                 return;
             // F_ecrase must turn retour from 0 to 1 for the archive window to follow; any other
             // outcome stops here with no refresh.
             etat().retour = 0;
             ouvre("F_ecrase");
             if (etat().retour == 1) {
                 ouvre("F_Arch2");
                 rafraichit();
             }
         }},
        {QStringLiteral("mnu_rpare"),
         [] {
             etat().retour = 0;
             ouvre("Mecano");
         }},
        {QStringLiteral("mnu_Av"), apres_eleves("S_Avances")},
        {QStringLiteral("M_Nouv"), fenetre("Form29")},
        {QStringLiteral("m_Dossier"), agents},
        {QStringLiteral("Mnu_chm"), fenetre("F_HLP")},
        {QStringLiteral("Auteur"), apropos},
        {QStringLiteral("Image1"), apropos},
        {QStringLiteral("Image2_1"), apropos},
        {QStringLiteral("Label3_5"), puis_rafraichit("F_Catalogue")},
    };
    // An unknown name runs nothing and answers false.
    const auto it = commandes.constFind(nom);
    if (it == commandes.constEnd())
        return false;
    it.value()();
    return true;
}
