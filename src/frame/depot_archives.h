#pragma once

// The one way a file is written into ARCHIVES, for every road that writes
// there: the quit's copy of the year, an archive (and its folder, when the
// user chooses another), the file a closing, a restore, a repair or the
// start's copy offer keeps before it replaces it. No copy of a year is ever
// replaced by one that holds less. A copy the year file records writing (the
// quit's copy, an archive: data/filiation.h) is replaced without more when
// the year file descends from it by the program's own work and it is still
// as it was written: what the year lacks of it, or holds otherwise, the user
// deleted or corrected. Any other file in the place taken is replaced as it
// stands only when it is empty, the same bytes, or read whole and holding no
// row the new one lacks or holds otherwise; else it is first kept beside it,
// under a name that says what and when (once: a copy already kept as it is
// is not kept again), and the caller says so.

#include "platform/error.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Rows of a copy of a year, by kind: payments and advances named by their
// receipt numbers, the others counted.
struct Lignes {
    QList<qint64> recus;          // receipt numbers of the payments, ascending
    QList<qint64> recus_avances;  // those of the advances
    qint64 eleves = 0;
    qint64 classes = 0;
    qint64 agents = 0;
    qint64 mouvements = 0;  // receipts and expenses of the book
    bool vide() const
    {
        return recus.isEmpty() && recus_avances.isEmpty() && !eleves && !classes && !agents && !mouvements;
    }
};

// What a copy of a year holds that another file lacks: its rows of the
// payments, advances, pupils, classes, agents and the book's receipts and
// expenses that the file does not hold as they are, every column compared
// but the running totals, which follow the rows they are made from. A row
// whose number (a receipt's, or the row's own) the file lacks is missing;
// one the file holds under its number with other values was changed since
// (a correction, or another school's row of that number). A copy that says
// another school year holds all of its rows, missing.
struct Surplus {
    Lignes manquantes;
    Lignes modifiees;
    std::optional<int> autre_annee;  // the copy says this year, the file another
    QString illisible;               // why the copy could not be read whole; it is kept as it is
    bool vide() const { return manquantes.vide() && modifiees.vide() && illisible.isEmpty(); }
};

// What `copie` holds that `fichier` lacks, both closed year files, read only.
// A copy that cannot be read as a database (its first page damaged, or none
// at all) or compared is told so (`illisible`).
Surplus surplus_de(const QString& copie, const QString& fichier);
// "105 versements (reçus n° 11874 à 11978), 1 versement modifié (reçu n° 3),
// 2 élèves".
QString texte_surplus(const Surplus& s);

struct DemandeDepot {
    QString source;  // the file copied
    // Its place: ARCHIVES/F2023_24.mdb, an archive's .VLM. Empty: a new name in
    // ARCHIVES that says `quoi` and today (F2023_24.<quoi>-yyyymmdd.mdb).
    QString cible;
    // What the kept file's name says: of a file kept before the source replaces
    // it (the road: "avant-fin-de-travail", "avant-archivage"), or of the
    // source itself when it has no place ("avant-cloture", "endommage" ...).
    QString quoi;
    bool avec_journal = false;  // the journal SQLite left beside the source goes with its copy
    // A copy of the year file that the year records (the quit's, an archive):
    // a new identity just before the copy, the state it was written in once
    // it stands in its place; the file there is replaced without more when
    // the year descends from it and it is still as written.
    bool inscrite = false;
};

struct Depot {
    QString chemin;        // the file written, as the messages show it
    bool journal = false;  // the source's journal went with it
    // Kept under a new name: a copy kept before held the same bytes; it is
    // named, and nothing was written.
    bool deja = false;
    // The file that stood in its place and held what the source lacks, or
    // could not be read: where it is kept (already, when a copy kept before
    // was the same) and what it holds.
    struct Gardee {
        QString chemin;
        Surplus surplus;
    };
    std::optional<Gardee> remplacee;
};

// Copies `source` into ARCHIVES (or the folder of `cible`) as asked. The copy
// is written beside its place and renamed over it; a file there that is to be
// kept is first copied to its kept name (that copy goes again when the
// source's copy fails, the file having stayed). The error names the file
// being written.
platform::Result<Depot> depose_dans_archives(const DemandeDepot& demande);

// What depose_dans_archives does with the file in `place` before `demande`
// replaces it: keeps it, for what it holds that the source lacks or because
// it cannot be read whole; none when it goes as it stands. Read only.
std::optional<Surplus> a_garder(const QString& place, const DemandeDepot& demande);
// The copy kept before in `dossier` of the file named `nom` (a name
// nom_gardee made from it) that holds the bytes of `fichier`; empty when none.
QString deja_gardee(const QString& dossier, const QString& nom, const QString& fichier);

// The name a file kept today as `quoi` takes in `dossier`: F2023_24.mdb gives
// F2023_24.<quoi>-yyyymmdd.mdb, then -2, -3 ... when taken.
QString nom_gardee(const QString& dossier, const QString& nom, const QString& quoi);
// What such a name says: the file kept ("F2023_24"), what it was, the day it
// was kept; none for a name nom_gardee does not make.
struct NomGarde {
    QString fichier;
    QString quoi;
    QDate jour;
};
std::optional<NomGarde> lit_nom_garde(const QString& nom);

// What the user reads when a file in the place taken was kept: "Le fichier
// <where>, <`etait`>, contenait ce que la base de l'année n'a pas : <what>."
// (or why it could not be read) and where it is kept; empty when none was.
QString texte_remplacee(const Depot& depot, const QString& etait);

// A path as the messages show it: from the program folder when it lies in it.
QString chemin_montre(const QString& chemin);

// Whether depose_dans_archives is writing (a test's check that nothing else does).
bool depot_en_cours();
