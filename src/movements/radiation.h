#pragma once

// Striking pupils off the roll ("Radier un élève"), the list of the pupils
// who left and the deletion of their dossiers. The window asks and shows; these
// procedures check and write, and give the boxes in the user's words.

#include "database/database.h"
#include "movements/boite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Why the strike-off cannot go on, in the order the window tests it: the exit
// date omitted or impossible (checked here, since a click on the action skips
// the date box's own check when it is left), then no pupil chosen.
std::optional<Boite> refus_date_sortie(const QString& date);
Boite aucun_eleve_choisi();

// CTRL_Suppression: why the pupil's dossier may not be deleted, a fee payment
// first, then an advance; nothing when it may (or when he is no longer on
// file: there is nothing to keep). An error of the engine is given back.
platform::Result<std::optional<Boite>> refus_suppression(platform::Database& base, qint32 num);

// The question of the confirmation dialog, and the completion box's text.
QString texte_radiation(int choisis, bool supprimer_dossiers);
QString radiation_effectuee(int radies);

// The pupils of `cles`, in that order, struck off with the exit date typed
// (dd/mm/yyyy; stored reversed in sortie, as typed in Sortie_bis), the reason
// and each his exit number, the highest of the file plus one; then, when
// asked, their dossiers deleted (the caller has checked them with
// refus_suppression); then every class's Nombre recounted. One transaction:
// all of it, or nothing. A key no longer on file is skipped. Gives the number
// of pupils struck off.
platform::Result<int> radie_eleves(platform::Database& base, const QList<qint32>& cles, const QString& date,
                                   const QString& motif, bool supprimer_dossiers);

// A pupil who left as the list shows him: his key and the eight cells, exit
// date (yyyy/mm/dd), registration number, class (its Arabic name; "محذوف"
// for a class no longer on file, nothing for none), birth place, birth date
// reversed, Arabic first name and surname, and the row's number.
struct LigneRadie {
    qint32 Num = 0;
    QStringList cellules;
};
// Every pupil of the year who left, by exit date.
platform::Result<std::vector<LigneRadie>> liste_radies(platform::Database& base);

QString texte_suppression_dossier(int ligne);  // the question for the row's number (from 1)
QString texte_suppression_dossiers(int listes);
QString dossier_supprime();
QString dossiers_supprimes(int supprimes);
