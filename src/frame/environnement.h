#pragma once

// The program's environment: its regional formats and the display size chosen
// from the main window's menu "Résolution d'écran", remembered in R_Ecran.TXT.

#include "platform/error.h"

#include <QString>

#include <functional>

// Dates dd/MM/yyyy and amounts with ".": the program's own formats, set for
// this process whatever the machine's locale; nothing system-wide is changed.
void fixe_formats_regionaux();
// True when the program's numbers now use `separateur`; only "." can be had.
bool fixe_separateur_decimal(const QString& separateur);

// The display takes the given size: the main window installs what it does
// (it takes that size, or fills the screen for the starting size).
void change_resolution(qint32 largeur, qint32 hauteur);
void definit_affichage(std::function<void(qint32 largeur, qint32 hauteur)> affichage);

// The starting state: the screen measured, flags 1, 0, 0, nothing switched.
void initialise_resolution(qint32 largeur, qint32 hauteur);

// The actions of the menus R0 (starting size), R1 (1024 x 768) and R2
// (800 x 600). Each does nothing when its flag is already set; the caller moves
// the check mark after the flags.
void choisit_resolution_origine();
void choisit_resolution_1024();
void choisit_resolution_800();

// Reads up to three flags of R_Ecran.TXT into ecran_lu_*, then runs the R1 and
// R2 actions they ask for. No file: nothing is switched. An item that is not
// an integer stops the reading with a warning; the flags read before it still
// apply, and the quit writes the file anew.
void applique_fichier_ecran();

// Writes ecran_origine, ecran_1024 and ecran_800, replacing R_Ecran.TXT whole.
platform::Status sauve_fichier_ecran();

// Back to the starting size when the program switched it.
void restaure_resolution();
