#pragma once

// The closing of the school year: the year file copied to the next year's
// name; in the copy, in one transaction with the new INI row of the control
// database, every pupil gets the school-entry date and empty totals and
// marks, every class empty totals, and the payments, advances, receipts and
// expenses go. The closed year's file stays as it was.

#include "platform/error.h"

#include <QString>

// The year as the closing's notice shows it: the year, "/", the next year
// with its leading blank ("2024/ 2025").
QString libelle_annee_cloture(int annee);

// The check of Date_R: -1 when the trimmed day and month (two digits each,
// at most 31 and 12) make a real day of `annee`; else the box to fix, 0 the
// day, 1 the month. A day that the month or the year does not have (00, 31/02,
// 29/02 of a common year) sends back to the day.
int verifie_date_rentree(const QString& jour, const QString& mois, int annee);

// The closing of the open newest year into the next, with `date_entree`
// (dd/mm/yyyy, a real day of the new year, else refused before anything is
// done) as every pupil's entry date. On success the new year is open
// (annee_courante, fichier_annee, nombre_classes, annee_ouverte 1), texte3 and
// texte4 name the new and the closed year. On failure nothing is kept: the
// transaction rolls back, the copy is removed and the closed year is open
// again as it was; the error says why. A file already bearing the new year's
// name that holds what was entered after a closing refuses the closing
// before anything (3001, saying what it holds); any other is replaced, once
// kept in ARCHIVES (`garde` gets where, from the program folder).
platform::Status execute_cloture(const QString& date_entree, QString* garde = nullptr);

// The closing with its messages ("Clôture terminée", or "Clôture de l'année
// avortée" with the reason), then the notice Info_AS on success.
void cloture_annee();

// The menu "Clôturer l'année en cours": the level-2 lock, the confirmation,
// the school-entry date (Date_R), then the closing.
void menu_cloturer();
