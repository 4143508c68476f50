#pragma once

// What the fees and advances windows list: the classes with their counts and
// totals, the pupils on the roll of a class, the recapitulation by cycle, and
// the texts and totals shown under the grids. One logic for both windows: the
// kind of payment (grand_livre.h) says which table and which total field.
//
// Every amount is exact (whole hundredths). A shown text keeps the old form
// (a whole number in groups of three) and adds the hundredths an amount has,
// so a shown column adds up to its shown total; a total is the sum of the
// exact values behind the shown cells, never of the shown texts.

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "database/database.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A row of the classes grid: a listed class as DIVISIONS holds it now.
struct LigneClasse {
    qint32 Num = 0;
    bool trouvee = false;  // false: DIVISIONS no longer holds it, and its row stays blank
    QString denom;
    int Nombre = 0;
    int Cycle = 0;
    platform::Money total;  // total_versem or total_avance
};

// One row per number of the class lists (their texts, leading blank and all),
// in the lists' order, so that rows and list entries stay aligned.
platform::Result<std::vector<LigneClasse>> lignes_classes(platform::Database& base, Sorte sorte,
                                                          const QStringList& numeros);

// The pupils on the roll of a class, by name, or by their total then by name.
// Ties go by the Latin names whatever language the window shows.
platform::Result<std::vector<Eleve>> eleves_situation(platform::Database& base, Sorte sorte, qint32 classe,
                                                      bool par_montant);

platform::Money total_eleve(const Eleve& eleve, Sorte sorte);

// What the window reads again before a new payment (recharge_classe_courante):
// the class's pupils on the roll in the window's order, and the class's row.
struct ClasseRelue {
    std::vector<Eleve> eleves;
    std::optional<Division> division;
};
platform::Result<ClasseRelue> relit_classe(platform::Database& base, Sorte sorte, qint32 classe, bool par_montant);

// The payments (or advances) of the year summed by the Cycle stored with each,
// cycles 1 to 3; none for a cycle without any. Pupils struck off or moved to
// another cycle since count under the cycle they paid in.
using Recapitulatif = std::array<std::optional<platform::Money>, 3>;
platform::Result<Recapitulatif> recapitulatif(platform::Database& base, Sorte sorte);
// The sum of the cycles that have payments.
platform::Money total_recapitulatif(const Recapitulatif& r);

// The amount format: a whole number in groups of three, its hundredths when
// it has any ("1 500.50"), and one blank after it.
QString texte_montant(platform::Money m);
// The same, or empty for 0 (a cell, a total label): a deduction that leaves a
// pupil or a class below 0 shows with its sign ("- 500 "), so that a column
// adds up to the totals the year stores.
QString texte_montant_non_nul(platform::Money m);
// total / n rounded to the hundredth, in the amount format; empty unless
// both are above 0 (1000 for 3 pupils shows 333.33, 1000 for 4 shows 250).
QString texte_moyenne(platform::Money total, qint64 n);

// The totals line under the classes grid: the counts and the amounts of the
// found rows.
struct TotauxClasses {
    qint64 effectif = 0;
    platform::Money total;
};
TotauxClasses totaux_classes(const std::vector<LigneClasse>& lignes);
