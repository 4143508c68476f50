#pragma once

// The agents list's work on the open year (j_Client): the agents that meet
// the filter's criteria, the cells of their grid rows, the check before an
// agent is deleted, the correction as the frame stores it, and the print of
// the listed agents. No widgets here.

#include "data/agents.h"
#include "platform/error.h"
#include "print/impression.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The filter's criteria, kept as values, never pasted into SQL. A prefix is
// the start of a pattern: "*" stands for any run of characters and "?" for
// any one ("*ALI" finds the names holding ALI); an apostrophe, "%", "_" or any
// other character is itself. Case is ignored, accents are not.
struct CriteresAgents {
    QString nom, prenom;  // prefixes, without outer blanks; empty for any
    int statut = 0;       // the status Combo1's entry names: 0 every category, k the category q = k - 1
    int sexe = 0;         // 0 both, 1 male, 2 female
    int archivage = 0;    // 0 every agent, 1 not archived ("Récents"), 2 archived

    bool operator==(const CriteresAgents&) const = default;
};

// The agents that meet the criteria, by name, first name and number. With
// the default criteria, every agent, archived ones included.
platform::Result<std::vector<Agent>> agents_selon_criteres(const CriteresAgents& criteres);

// A grid row of the list: the position written with one leading blank, the
// names, "M" or "F", the telephone and mail, the category and "OUI" for an
// archived agent.
QStringList cellules_agent(int position, const Agent& agent);
// The category as the list names it: " Enseignant", " Administratif ",
// " Service", " Autre".
QString statut_agent(int q);

// Why an agent cannot be deleted: salaries or advances name him (checked
// first), or repayments do.
enum class RefusSuppressionAgent { Aucun, Depenses, Recettes };
platform::Result<RefusSuppressionAgent> refus_suppression_agent(qint32 Num);
// The refusal's message, in the list's words.
QString texte_refus_suppression(RefusSuppressionAgent refus);

// What the correction frame holds when it is saved.
struct FicheAgent {
    QString nom, prenom, naiss, tel, Mail, Adr, ville;
    int sexe = 1;
    int q = 0;
    int vacation = 1;
    bool suppr = false;
};
// The agent as the correction stores it: every text without outer blanks
// (an emptied box an empty text), the birth date only when it has its 10
// characters (Null otherwise). Num and lieu are the stored agent's.
Agent agent_corrige(const Agent& stocke, const FicheAgent& fiche);

// "{Agents.num} = 3 or {Agents.num} = 7 ...": one term per listed agent, in
// the order of the list.
QString formule_liste_agents(const QList<qint32>& agents);
inline constexpr const char* fichier_liste_agents = "ag_List.RPT";
DemandeEtat demande_liste_agents(const QList<qint32>& agents);
// The print of the listed agents: dernier_etat set first, then the report
// (a missing file is told, "Tessarine").
platform::Status imprime_liste_agents(const QList<qint32>& agents);
