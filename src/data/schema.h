#pragma once

// The tables of the control database Velmora_0.mdb, which is also the template
// of every year file: a year file is a copy of it (or of the previous year).

#include "database/database.h"

#include <QStringList>

// Every table of the schema, in the order it creates them (INI first): what a
// copy of a year file or a repair walks.
QStringList tables_du_schema();

// Creates every table and named index in an empty database.
platform::Status cree_schema(platform::Database& base);

// Writes a new template database at `chemin` (built under a temporary name,
// then renamed into place), with INI empty and the one Permn row.
platform::Status cree_base_modele(const QString& chemin);

// The payments' and advances' index of date and receipt number, in the order
// the book lists them: a file of an earlier version indexes them by date
// alone, and the book of a year then sorted every row. Given to such a file
// in one transaction; a file that already has it is not written.
platform::Status index_du_livre(platform::Database& base);
