#pragma once

// Consulting an earlier year: any year of INI is opened in place of the one
// open, read-only unless it is the newest.

#include "years/annees_ini.h"

// The year chosen in the list of INI years (`derniere`: the last item) made
// the open year, and "Année 2022_23 en place" said. A year without its file
// is refused with "Base de données inexistante" and the year open stays;
// so does one whose file does not open. Whether the year is now open.
bool ouvre_annee_choisie(const AnneeListee& annee, bool derniere);

// The menu "Visualiser une autre année": a beep while no year was closed,
// else the year chooser Form18A.
void menu_autreannee();
