#pragma once

// The settings file Velmora.INI (eight integers, one a line) and its copy in
// the Permn row of the year database.

#include "platform/error.h"

#include <QString>

// Velmora.INI in the program folder.
QString fichier_parametres();

// Reads Velmora.INI into the eight settings and normalises them: langue takes
// line 6 as read; line 6 becomes -1 unless 1 or -1, line 7 2 unless 1 or 2,
// line 8 0 unless 0 to 3. An unreadable file (a line missing or no integer) is
// deleted: the lines read before the failure keep their new values, langue is
// not set, and the next save writes a complete file. Nothing is shown.
void lit_parametres();

// Normalises and writes Velmora.INI whole (under a temporary name, renamed
// over the old file, so a failure leaves the old file as it was), then the
// Permn row: not while an earlier year is open
// (annee_ouverte 0), nor when the year database is not open or Permn has no
// row. A failed step does not stop the next one; the first failure is given
// back so the caller can decide whether to report it.
platform::Status sauve_parametres();

// The settings of a start without Velmora.INI, written at once with
// sauve_parametres: lines 1 to 5 = 0, line 7 = 1, line 8 = 0, and the Permn
// values of a first run. langue is left as it is (0 at start-up), so the file
// gets line 6 = -1 and langue then becomes 1: the first run is in Arabic.
platform::Status parametres_par_defaut();
