#pragma once

// Table INI of the control database Velmora_0.mdb: one row a school year,
// always read in year order; the last row is the current year. Every year
// file holds a copy of the table too, but only the control database's counts
// as the list of years; a year file's own copy holds the one row of its own
// year, so that a copy of the file (an archive) still says which year it is.
// INI is no record of a year: an earlier year open does not refuse its writes.

#include "database/database.h"

#include <QString>

#include <optional>
#include <vector>

struct AnneeIni {
    int annee = 0;       // first calendar year: 2023 for 2023/2024
    int nb_classes = 0;  // classes of the year when the row was written
};

// `schema` is the alias of an attached control database, empty when the
// connection is the control database itself; with an alias, the INI write
// joins a transaction of the year file.

// Every row, oldest year first.
platform::Result<std::vector<AnneeIni>> liste_annees(platform::Database& base, const QString& schema = {});

// Appends a year of four digits at most: any year to an empty table, else
// only the year after the last one, so the years never leave a gap.
platform::Status ajoute_annee(platform::Database& base, int annee, int nb_classes, const QString& schema = {});

// Nb_Classes of the newest year; refused when INI has no year.
platform::Status ecrit_nombre_classes(platform::Database& base, int nb_classes, const QString& schema = {});

// Removes the newest year, which must be `annee` (the annulment of a closing);
// refused otherwise, and when it is the only year.
platform::Status retire_derniere_annee(platform::Database& base, int annee, const QString& schema = {});

// The year a year file belongs to: the newest row of its own INI; none when
// that table is empty (a file written before years were marked). A mark that
// is no whole number (a text) cannot be read: 13, the mark as stored.
platform::Result<std::optional<int>> annee_marquee(platform::Database& base, const QString& schema = {});

// The year file's own INI holds `annee` alone (`schema` "main" when a control
// database is attached to the year's connection).
platform::Status marque_annee(platform::Database& base, int annee, int nb_classes, const QString& schema = {});
