#pragma once

// What a year file holds, told in a few figures: the choice of a copy to
// restore lists them, and the closing says them when it will not replace a
// file that holds a year.

#include "database/database.h"

#include <QString>

#include <optional>

struct ContenuAnnee {
    std::optional<int> annee;   // the year the file says it is
    qint64 eleves = 0;          // EFFECTIF rows
    qint64 versements = 0;      // Frais_Scol rows
    qint64 avances = 0;         // F_Avances rows
    qint64 mouvements = 0;      // Recettes and Depenses rows
    qint64 dernier_recu = 0;    // the highest fee receipt number, 0 with none
    QString date_dernier_recu;  // that receipt's date, as stored (ISO)
    qint64 dernier_recu_avance = 0;
    QString derniere_date;  // the latest date of a payment, advance or movement, ISO
};

platform::Result<ContenuAnnee> contenu_annee(platform::Database& base);
// The closed file `chemin`, read only.
platform::Result<ContenuAnnee> contenu_annee(const QString& chemin);

// The receipts held, newest first: a copy holding later receipts than
// another comes before it, whatever the files' dates say (a clock can be
// wrong, what a copy holds cannot).
bool plus_recent(const ContenuAnnee& a, const ContenuAnnee& b);

// "120 élèves, 66 versements (dernier reçu n° 66 du 12/03/2024)".
QString texte_contenu(const ContenuAnnee& c);
