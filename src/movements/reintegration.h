#pragma once

// Reinstatement ("Réintégration"): a pupil who left put back on the roll of
// his class, under his registration number or a new one.

#include "database/database.h"
#include "movements/boite.h"

#include <QStringList>

#include <optional>
#include <vector>

// A pupil who left as the reinstatement list shows him: his key and the six
// cells, the row's number, surname, first name, birth date as stored, class
// (its French name; "???????" for a class no longer on file) and registration
// number.
struct LigneReintegration {
    qint32 Num = 0;
    QStringList cellules;
};
// Every pupil of the year who left, by Arabic surname then first name, and
// the number proposed to any of them: the highest registration number plus one.
struct ListeReintegration {
    qint32 numero_propose = 0;
    std::vector<LigneReintegration> lignes;
};
platform::Result<ListeReintegration> liste_reintegration(platform::Database& base);

// What the reinstatement came to: done, or the box that says why not (nothing
// written then).
struct IssueReintegration {
    bool fait = false;
    Boite boite;
};

// The pupil back on the roll of his class, which counts him again, under the
// new number when one is given (the number kept otherwise). Refused before
// anything is written: a pupil no longer on file, a number another pupil
// holds, a class no longer on file. One write: all of it or nothing.
IssueReintegration reintegre(platform::Database& base, qint32 num, std::optional<qint32> nouveau_numero);

// CTRL_Numero's refusal of an empty new number.
Boite numero_omis();
