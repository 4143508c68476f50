#pragma once

// Table DIVISIONS of a year file: one row a class, with its cycle (1 primary
// with pre-school, 2 middle school, 3 secondary with the special classes) and
// its order inside the cycle.

#include "platform/database.h"

#include <QString>

// A class being made: no pupil, totals at 0, its Num given by the database.
struct NouvelleClasse {
    QString denom, a_denom;  // at most 9 characters
    QString long_denom;      // at most 25
    int Cycle = 1;
    int niveau = 0;
    int ordre = 0;
};

// Stores the class and gives back its Num. The database does not hold the
// widths of the names, so a name too long for its field is refused here, as
// is a cycle other than 1 to 3; nothing is written then.
platform::Result<qint32> ajoute_classe(platform::Database& base, const NouvelleClasse& classe);
