#pragma once

// An agent's account, as the account window M_AGENTS and its read-only twin
// M_Ag_Bis show it: the agent, his advances, repayments and salaries with a
// total each, and the balance of repayments against advances (salaries take
// no part in it). Then the hand-over of one movement with the entry dialogs
// (MVM_FOND, MVM_F2) through the shared slots cases_mouvement, and the saves
// and deletions of movements. No widgets here: the windows show what these
// give, and every sum is exact.

#include "data/agents.h"
#include "data/mouvements.h"
#include "platform/error.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The three lists of an account, numbered as their grids.
enum class Liste { Avances = 1, Remboursements = 2, Salaires = 3 };
inline constexpr std::array<Liste, 3> listes_compte{Liste::Avances, Liste::Remboursements, Liste::Salaires};

// Advances and salaries are rows of Depenses (contrepartie 0 and 1),
// repayments rows of Recettes (contrepartie 0).
Livre livre_de(Liste liste);
int contrepartie_de(Liste liste);

struct CompteAgent {
    std::optional<Agent> agent;                        // none: the number names no agent
    std::array<std::vector<Mouvement>, 3> mouvements;  // by date, then number
    std::array<platform::Money, 3> totaux;

    const std::vector<Mouvement>& de(Liste liste) const { return mouvements[size_t(liste) - 1]; }
    platform::Money total(Liste liste) const { return totaux[size_t(liste) - 1]; }
    platform::Money solde() const;
};

// The agent and his three lists, read afresh from the open year. Nothing is
// held open afterwards: a query that the caller holds keeps reading.
platform::Result<CompteAgent> ouvre_compte_agent(qint32 agent);
// One list, read again after a save or a deletion in it.
platform::Result<std::vector<Mouvement>> charge_mouvements(qint32 agent, Liste liste);
platform::Money total_mouvements(const std::vector<Mouvement>& mouvements);
// Repayments minus advances.
platform::Money calcule_solde_agent(platform::Money remboursements, platform::Money avances);

// Texts as the account shows them.
// The category of q: " Enseignant", " Administratif ", " Service", or a blank.
QString texte_categorie(int q);
// A grid row: the date as dd/mm/yyyy, the amount in "# ### ##0.00" (from
// its sign or first digit: "1 500.00", "-12.50") and one blank, the object
// (or period) as stored.
QStringList cellules_mouvement(const Mouvement& m);
// A total or the balance: "# ### ##0.00" and two blanks; nothing when 0.
QString texte_total_agent(platform::Money m);

// The hand-over with the entry dialogs: elements of cases_mouvement, each a
// fixed text of 40 characters.
namespace cases {
constexpr int mode = 1;     // "0" new, "1" correction
constexpr int sorte = 2;    // "1" expense (an advance or a salary), "0" receipt
constexpr int nouveau = 3;  // "0" for a new movement, blank for a correction
constexpr int date = 7;     // dd/mm/yyyy
constexpr int montant = 8;
constexpr int objet = 9;     // the object, or a salary's period
constexpr int reponse = 10;  // "OK" or "Annulé"
}  // namespace cases

void ecrit_case_mouvement(int element, const QString& texte);
// The element as stored: its 40 characters.
QString case_mouvement(int element);
// Before a dialog: elements 1 to 10 blanked, then filled for a new movement of
// the list (today's date) or for the correction of `corrige`.
void prepare_cases_mouvement(Liste liste, const Mouvement* corrige);
// Whether the dialog's answer (element 10, trimmed) is "OK".
bool reponse_ok();
// An amount as a correction hands it to a dialog: "########0.00", nothing for 0.
QString texte_montant_case(platform::Money m);

// What a dialog hands back: elements 7, 8 and 9 as they stand.
struct SaisieMouvement {
    QString date, montant, ref;
};
SaisieMouvement saisie_des_cases();

enum class IssueMouvement {
    Fait,
    Refuse,  // what was handed back is no date or amount: nothing written
    Altere,  // the movement of the row is no longer on file: nothing written
    Echec,   // the database refused: nothing written
};

struct ReponseMouvement {
    IssueMouvement issue = IssueMouvement::Fait;
    QString refus;                  // Refuse: in the user's words
    bool annee_anterieure = false;  // Echec: the earlier-year guard refused
    platform::Error erreur;         // Echec
    qint32 Num = 0;                 // Fait: the movement's number

    bool fait() const { return issue == IssueMouvement::Fait; }
};

// "Mouvement altéré".
QString texte_mouvement_altere();

// Stores a movement of the list for `agent`: a new one under the next number
// of its table (read in the same transaction), or the correction of movement
// `corrige`, whose number stays. The date is stored ISO and must be a real
// day, with its month and year in MM and AA; the amount must read whole;
// the object (or period) is stored without outer blanks.
ReponseMouvement enregistre_mouvement(Liste liste, qint32 agent, const SaisieMouvement& saisie,
                                      std::optional<qint32> corrige = {});
ReponseMouvement supprime_mouvement_agent(Liste liste, qint32 Num);
// A row's movement found again by its number before a correction: none when
// it is gone or no longer of this agent's list.
platform::Result<std::optional<Mouvement>> retrouve_mouvement(Liste liste, qint32 agent, qint32 Num);
