#pragma once

// Table Permn of a year file: the one row of settings that every settings save
// writes. A record of the year: refused while an earlier year is open.

#include "database/database.h"

#include <optional>

struct LignePermn {
    int langue = 0;
    int sauveg = 0;
    int Absences = 0;
    int sonorite = 0;
    int Calcul = 0;
};

// The row; none when the file has none.
platform::Result<std::optional<LignePermn>> lit_permn(platform::Database& base);
// Writes the row; a file without one is left without (written: false).
platform::Result<bool> ecrit_permn(platform::Database& base, const LignePermn& ligne);
