#pragma once

// The one door to the school year's data: the year file's name, opening it
// with its five table recordsets, closing it, recounting the classes and
// recomputing their totals.

#include "platform/database.h"
#include "platform/error.h"

#include <QString>

// The program folder, "F", the year, "_", the next year's last two digits, ".mdb".
QString nom_fichier_annee(int annee);

bool existe_fichier(const QString& chemin, int attributs);
// 0 when a default printer is installed, -1 otherwise; also left in retour.
int CTRL_Imprimante();

// Opens fichier_annee with tab_divisions, tab_effectif, tab_presents,
// tab_entete and tab_permn. A missing file ends the program; a file that
// cannot be opened sends the user to the repair window.
void ouvre_base_annee();
// Closes base_annee; a failure ends the program after its message.
void ferme_base_ou_quitte();
// Closes base_annee and tells the caller how it went.
platform::Status ferme_base();
// Adds the Arabic birthplace field to a year file that lacks it.
void ajoute_champ_lieu();
// Nombre of every class = its pupils on the roll.
void recompte_effectifs();
platform::Status recompte_effectifs(platform::Database& base);
// total_versem and total_avance of every pupil = the sums of his payments and
// of his advances.
platform::Status recalcule_totaux_eleves(platform::Database& base);
// total_versem and total_avance of every class = the sums over its pupils.
platform::Status recalcule_totaux_classes();
platform::Status recalcule_totaux_classes(platform::Database& base);
// Deletes one pupil row; nothing else is touched.
platform::Status supprime_eleve(qint32 num);

// The workspace "special" of user ADMIN, with the workgroup password built
// from the installation's key; espace and mot_passe_base are set.
platform::Status prepare_espace();
