#pragma once

// The report work tables of a year file: c_scol, the one header row of every
// report, and Recap2, the rows of the report being printed. They are no
// records of the year: an earlier year's prints fill them too.

#include "database/database.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// c_scol's row: ch[0] is ch1, ch[19] ch20.
struct LigneEntete {
    std::array<QString, 20> ch;
};

// c_scol holds this row and no other.
platform::Status ecrit_entete(platform::Database& base, const LigneEntete& ligne);
// The header row; none when the table is empty.
platform::Result<std::optional<LigneEntete>> lit_entete(platform::Database& base);

// One row of Recap2; a field left empty is not written (Null).
struct LigneRecap2 {
    std::array<std::optional<QString>, 7> obs;  // Obs0, obs1, obs2, obs3, Obs4, obs5, obs6
    // C1 to C12; C[0] is also c1, the book's row number (one column).
    std::array<std::optional<qint64>, 12> C;
};

// Recap2 holds these rows, in this order, and no other: the previous print's
// rows stay when the write fails.
platform::Status remplit_recap2(platform::Database& base, const std::vector<LigneRecap2>& lignes);
