#pragma once

// The archives of the year database: dated byte copies of the open year file
// (yyyymmdd.VLM) in a folder the user chooses, one copied back over the year
// file, and archives deleted. Each procedure asks, tells and reports as the
// archive window does, so that the window only gives it the folder and the
// entry chosen.

#include "platform/error.h"
#include "years/contenu_annee.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The archive of a date written dd/MM/yyyy: year, month and day, then ".VLM".
QString nom_archive(const QString& date);
// The entry of a file name: characters 7-8, "/", 5-6, "/", 1-4 of the name
// with its blanks trimmed; a shorter name gives a shorter entry.
QString entree_archive(const QString& nom);
// The folder the archive window starts in: ARCHIVES of the program folder.
QString dossier_archives();

// The school year an archive is a copy of: the one row of the year file's own
// INI; none when the file does not say (made before archives said it) or
// cannot be read.
std::optional<int> annee_archive(const QString& chemin);
// The year as the archive list shows it beside the date: "2023/2024".
QString libelle_annee_archive(const std::optional<int>& annee);

// The copies of the year the program keeps in a folder.
enum class GenreCopie {
    Archive,       // an archive, *.VLM
    FinDeTravail,  // the quit's copy, F2023_24.mdb
    Gardee,        // a file kept before it was replaced: F2023_24.<quoi>-yyyymmdd.mdb, or an archive's .VLM
};
// What a file name is, or none for a file the program does not keep.
std::optional<GenreCopie> genre_copie(const QString& nom);
// What the file `nom` of `dossier` is when the archive window lists it: an
// archive (*.VLM, a kept one too), or in ARCHIVES a copy the program kept;
// never the quit's copy (the start offers it), a year file of the program
// folder, the open one, nor Velmora_0.mdb. None otherwise.
std::optional<GenreCopie> copie_listee(const QString& dossier, const QString& nom);

// The copies of a folder the archive window lists (copie_listee), oldest
// first (by the date each says, then by name): their entries (the dates the
// messages name, with the file's name where it is no archive), the lines the
// lists show (the date and the school year, then what a kept copy is, and
// "endommagée" for a copy SQLite does not find whole) and what each holds.
struct ListeArchives {
    QStringList fichiers;
    QStringList entrees;
    QStringList lignes;
    QList<GenreCopie> genres;
    QList<bool> endommagees;
    // What each is and holds: "Copie gardée le 01/03/2024 (avant-restauration), année 2023/2024 : 5 élèves, ...".
    QStringList contenus;
};
// A folder that is missing or cannot be read is an error.
platform::Result<ListeArchives> liste_archives(const QString& dossier);

// The check of a file before it replaces the year file: SQLite finds it whole
// and it holds every table of a year file with its fields. The error says why
// it is refused.
platform::Status verifie_archive(const QString& chemin);

enum class IssueArchive {
    Faite,
    Declinee,  // the user said no, or the file was absent
    Echouee,   // the user was told why
};

// The pointer as an hourglass (true) or normal again (false); the window gives it.
using Sablier = std::function<void(bool)>;

// The open year file copied to `dossier`/yyyymmdd.VLM for `date` (dd/MM/yyyy),
// after the confirmations; the year database is closed for the copy and open
// again after it.
IssueArchive archive_base(const QString& dossier, const QString& date, const Sablier& sablier = {});

// The archive `chemin` (listed as `entree`) copied over the year file, once
// it has passed verifie_archive and is known to be of the open year (an
// archive of another year is refused, one that does not say asks the user);
// the restored file is the open year, and the newest INI row takes its number
// of classes. A damaged archive is repaired first into a copy of it (the
// archive stays as it is), whose rows are restored so, the user told what
// the repair kept and lost.
IssueArchive restaure_archive(const QString& chemin, const QString& entree, const Sablier& sablier = {});

// A copy of the open year's school year that the start may restore: where
// it is, how it names itself ("l'archive du 01/03/2024 (ARCHIVES/20240301.VLM)")
// and what it holds.
struct CopieAnnee {
    QString chemin;
    QString dite;
    ContenuAnnee contenu;
    QString en_plus;  // what it holds that the year file lacks, when the choice says it
};
// The copies of that year in ARCHIVES (the quit's copy, the archives .VLM that
// say that year, the copies kept before a replacement) that a restore would
// take, the one holding the latest receipts first.
std::vector<CopieAnnee> copies_de_l_annee();
// The copy as the choice lists it: how it names itself, then what it holds.
QString ligne_copie(const CopieAnnee& copie);

// The user's choice among the copies, asked with `question`: the index
// chosen, or none.
using ChoixCopie =
    std::function<std::optional<size_t>(const QString& question, const std::vector<CopieAnnee>& copies)>;

// At start-up, when the year file could neither be opened nor repaired
// (retour 0) or holds another year (retour 1): the copies of that year are
// offered, and the one the user chooses restored as a restore does, the file
// in the year's place first kept in ARCHIVES under a name that says what it
// was. Nothing chosen, nothing changes. True when the year is open.
bool propose_restauration_demarrage(const ChoixCopie& choix);

// After a repair of the open year that could not keep every row: the copies
// of the year that hold receipts or rows the repaired file lacks are offered,
// the one holding the most receipts it lacks first; the one chosen is
// restored as a restore does, the repaired file first kept in ARCHIVES.
// Nothing chosen, the user goes on with the repaired file. True when a copy
// was restored.
bool propose_copies_apres_reparation(const ChoixCopie& choix);

// The archive deleted after its confirmation; `compagnons` also deletes the
// files of the same name with the extensions .VLY and .RPJ. A file the
// archive window would not list is refused.
IssueArchive supprime_archive(const QString& chemin, const QString& entree, bool compagnons);
