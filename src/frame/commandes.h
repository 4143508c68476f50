#pragma once

// The commands of the main window's menus, icons, labels and pictures: each
// checks its guards in order, then opens its window modally and, where the
// command says so, refreshes the main window once that window has gone.

#include <QString>

#include <functional>

// Guards; each shows its refusal and answers false.
bool garde_eleves();   // somebody was inscribed in the year
bool garde_verrou();   // the inscriptions are not locked
bool garde_classes();  // the year has classes
bool garde_annee();    // the newest year is open

// Runs the command of a control by its name (mnu_classes, mnu_recette, ...).
// False when the name is no command of the window.
bool execute_commande(const QString& nom, const std::function<void()>& actualise);
