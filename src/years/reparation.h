#pragma once

// Repair and compaction of a year file: a checked, compacted copy is written
// to prov.mdb and only then put in the place of the original, so the original
// stays whole whatever fails.

#include "platform/error.h"

#include <QString>
#include <QStringList>

// The year files of the program folder ("F20*.MDB"), in name order.
QStringList fichiers_annees();

// Builds the repaired copy of `chemin` in prov.mdb and puts it in its place.
// A file that cannot be read as a database whole is salvaged table by table:
// every row that can still be read is kept.
platform::Status repare_fichier(const QString& chemin);

// The repair of the window: closes the year database, repairs the chosen file
// of the program folder, reopens the open year and recomputes its class
// totals, then says so. A failure ends the program after its message.
void repare_base(const QString& fichier_choisi);

// Whether the repair window is open (it cannot be opened twice).
bool reparation_ouverte();
void marque_reparation_ouverte(bool ouverte);
