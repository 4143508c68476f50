#pragma once

// Table DIVISIONS of a year file: one row a class, with its cycle (1 primary
// with pre-school, 2 middle school, 3 secondary with the special classes) and
// its order inside the cycle. Its Nombre and totals are the ledger's
// (grand_livre.h): no function here writes them.

#include "database/database.h"
#include "platform/money.h"

#include <QString>

#include <optional>
#include <vector>

// A class as stored.
struct Division {
    qint32 Num = 0;
    QString denom, a_denom;
    std::optional<QString> long_denom;  // Null in files of older versions
    int Nombre = 0;                     // pupils on the roll
    int Cycle = 1;
    int niveau = 0;
    int ordre = 0;
    platform::Money total_versem, total_avance;
};

// A class being made: no pupil, totals at 0, its Num given by the database.
struct NouvelleClasse {
    QString denom, a_denom;  // at most 9 characters
    QString long_denom;      // at most 25
    int Cycle = 1;
    int niveau = 0;
    int ordre = 0;
};

// Stores the class and gives back its Num. A name too long for its field is
// refused, as is a cycle other than 1 to 3; nothing is written then.
platform::Result<qint32> ajoute_classe(platform::Database& base, const NouvelleClasse& classe);

// New names of a class; its cycle, place, count and totals stay.
platform::Status corrige_classe(platform::Database& base, qint32 num, const QString& denom, const QString& a_denom,
                                const QString& long_denom);

// The class's place inside its cycle. A class that is gone is passed over.
platform::Status ecrit_ordre_classe(platform::Database& base, qint32 num, int ordre);

// Whether the class still has pupils on its roll: by its Nombre or by a pupil
// of EFFECTIF whose sortie is "-".
platform::Result<bool> classe_a_des_eleves(platform::Database& base, qint32 num);

// Deletes a class that has no pupil on its roll; pupils who left keep its
// number. A class with pupils is refused.
platform::Status supprime_classe(platform::Database& base, qint32 num);

// One class; none when it is not there.
platform::Result<std::optional<Division>> lit_division(platform::Database& base, qint32 num);

// The classes in the order of the lists: Cycle, ordre, then Num. Optionally
// only those with pupils on the roll (Nombre above 0).
platform::Result<std::vector<Division>> liste_divisions(platform::Database& base,
                                                        bool seulement_avec_eleves = false);
