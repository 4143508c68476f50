#pragma once

// The pupil picker's rows: every pupil recorded in a class, on the roll or
// struck off, with his totals, as the picker's grid shows them.

#include "platform/error.h"
#include "platform/money.h"

#include <QString>

#include <vector>

// A pupil's total in the picker's and the quick search's grids: "### ###" and
// one blank when above 0 ("15 000 "), with its hundredths when it has some
// ("1 500.50 "); empty otherwise.
QString texte_total_eleve(platform::Money total);

// The name shown in the interface's language: the other language's field
// stands in only for the marker "-" (blanks around it aside) or a Null
// field; an empty name stays empty.
QString nom_montre(const QString& nom, const QString& autre);

struct LigneChoixEleve {
    qint32 Num = 0;
    QString nom, prenom;     // without the grid's leading blank
    QString versem, avance;  // texte_total_eleve
};

// The pupils of the class by nom, prenom (Latin names in both languages), the
// names in the language of langue.
platform::Result<std::vector<LigneChoixEleve>> lignes_choix_eleve(qint32 classe);

// The class's short name by langue (a_denom in Arabic, denom otherwise);
// empty for a class not found.
platform::Result<QString> nom_classe_choix(qint32 classe);
