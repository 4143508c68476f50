#pragma once

// What the program's own writes leave behind when they are cut short (a kill,
// a power cut): the hidden copy of a file being replaced, SQLite's
// super-journal of a transaction over two files, and the repair's copy
// prov.mdb with its journal. Each may be as large as the year; the start-up
// removes them.

#include <QString>
#include <QStringList>

// Removes, from the program folder and ARCHIVES, the leftovers of the
// program's own names only, and only those no other process holds (open or
// locked). A super-journal goes only when no journal it names is left (SQLite
// still needs it to undo such a journal's transaction). Gives the files removed.
QStringList efface_restes();
