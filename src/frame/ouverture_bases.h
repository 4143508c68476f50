#pragma once

// The program's one road to its database files. A year file, whatever its
// name (the year's own, a closing's copy, a copy kept in ARCHIVES, an
// archive, a repair's), is opened by ouvre_fichier_annee or attached by
// attache_fichier_annee, and the control database by ouvre_controle or
// attache_controle; no other code of the program calls the database engine's
// openings. A year file taken for a year that says another is refused here,
// so that no road takes a file for the year its name or its own row says
// without the check.

#include "database/database.h"
#include "platform/error.h"

#include <QString>

#include <functional>
#include <optional>

// A year file examined for no year: its pages checked, what it holds counted
// or compared, the year it says read, a transaction cut short played back.
inline constexpr int sans_annee = 0;

struct MarqueAutre;

// Opens the year file `chemin` through the workspace (directly before the
// workspace is open: the start's checks, a repair). Taken for `annee`, a file
// whose INI row says another year, or a mark that is no year, is closed again
// and refused (3001, the years named), and `tenue` gets what it says; one that
// says nothing (an earlier version's) is taken.
platform::Result<platform::Database> ouvre_fichier_annee(const QString& chemin, int annee,
                                                         bool lecture_seule = false, MarqueAutre* tenue = nullptr);

// Each year file the road opens, as it opens it, with the year it was taken
// for (sans_annee: examined): the seam through which the tests check, in
// every test, that the year file in use is opened for the year in use.
using SuiviOuvertures = std::function<void(platform::Database& base, int annee, bool lecture_seule)>;
void suit_ouvertures_annee(SuiviOuvertures suivi);

// Attaches the year file `chemin` to `base` under `nom`, for a comparison.
platform::Status attache_fichier_annee(platform::Database& base, const QString& chemin, const QString& nom);

// The control database of the program folder (Velmora_0.mdb).
platform::Result<platform::Database> ouvre_controle(bool lecture_seule = false);
// The control database attached to `base` under `nom`, so that one
// transaction writes both.
platform::Status attache_controle(platform::Database& base, const QString& nom);
