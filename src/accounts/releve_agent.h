#pragma once

// The statement of an agent's account (JILDOC8.RPT), printed from what the
// account window shows when "Imprimer" is clicked: the identity labels, the
// totals and the balance in the header row, and the advances beside the
// repayments, line for line, in Recap2. Salaries are not on it.

#include "platform/error.h"
#include "print/impression.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The account as the window shows it.
struct ReleveAgent {
    QString nom, prenom, tel, ville;           // Label1(6), (7), (8), (24)
    QString avances, remboursements, solde;    // Label1(0), (1), (2)
    QList<QStringList> lignes_avances;         // Grid1(1): date, amount, object, one a movement
    QList<QStringList> lignes_remboursements;  // Grid1(2)
};

inline constexpr const char* fichier_releve_agent = "JILDOC8.RPT";

// Line i pairs advance i with repayment i; beyond the shorter list the other
// side's fields stay Null.
std::vector<LigneRecap2> lignes_releve_agent(const ReleveAgent& releve);
// ch6 to ch9 and ch11 to ch13 from the labels, without outer blanks; the
// header in the interface language.
DemandeEtat demande_releve_agent(const ReleveAgent& releve);
// dernier_etat set first; a missing report file is told ("Fichier
// JILDOC8.RPT  Absent") and leaves c_scol and Recap2 as they were.
platform::Status imprime_releve_agent(const ReleveAgent& releve);
