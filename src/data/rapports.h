#pragma once

// The report work tables of a year file: c_scol, the one header row of every
// report, and Recap2, the rows of the report being printed. They are no
// records of the year: an earlier year's prints fill them too.

#include "database/database.h"

#include <QString>

#include <array>
#include <functional>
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

// The fields of Recap2 a row fills: Obs0 to obs6, then c1 and C2 to C12.
using ChampsRecap2 = std::array<bool, 19>;
ChampsRecap2 champs_remplis(const LigneRecap2& ligne);

// Rows made one at a time as they are written, for a list too long to be held
// at once (the book of a whole year): `nombre` rows, row i made by ligne(i),
// filling no field beyond `champs`.
struct SourceRecap2 {
    qsizetype nombre = 0;
    ChampsRecap2 champs{};
    std::function<LigneRecap2(qsizetype)> ligne;
};

// Recap2 holds these rows, in this order, and no other: the previous print's
// rows stay when the write fails (a row of a source that fills a field beyond
// its `champs` fails it).
platform::Status remplit_recap2(platform::Database& base, const std::vector<LigneRecap2>& lignes);
platform::Status remplit_recap2(platform::Database& base, const SourceRecap2& source);
