#pragma once

// The one way a file is written into ARCHIVES, for every road that writes
// there: the quit's copy of the year, an archive (and its folder, when the
// user chooses another), the file a closing, a restore, a repair or the
// start's copy offer keeps before it replaces it. No copy of a year is ever
// replaced by one that holds less: a file in the place taken that holds a
// receipt or a row the new one lacks is first kept beside it, under a name
// that says what and when, and the caller says so.

#include "platform/error.h"

#include <QList>
#include <QString>

#include <optional>

// What a copy of a year holds that another file lacks. Rows are told by what
// no correction changes: a payment or an advance by its receipt number and
// its pupil, a pupil, a class, an agent, a receipt or expense of the book by
// its number. A copy that says another school year holds all of its rows.
struct Surplus {
    QList<qint64> recus;          // receipt numbers of the payments, ascending
    QList<qint64> recus_avances;  // those of the advances
    qint64 eleves = 0;
    qint64 classes = 0;
    qint64 agents = 0;
    qint64 mouvements = 0;           // receipts and expenses of the book
    std::optional<int> autre_annee;  // the copy says this year, the file another
    QString illisible;               // why the copy could not be compared; it is kept whole
    bool vide() const
    {
        return recus.isEmpty() && recus_avances.isEmpty() && !eleves && !classes && !agents && !mouvements &&
               illisible.isEmpty();
    }
};

// What `copie` holds that `fichier` lacks, both closed year files, read only.
// A copy that is no database file at all holds nothing; one that is but
// cannot be read is told so (`illisible`).
Surplus surplus_de(const QString& copie, const QString& fichier);
// "105 versements (reçus n° 11874 à 11978), 2 élèves".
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
};

struct Depot {
    QString chemin;        // the file written, as the messages show it
    bool journal = false;  // the source's journal went with it
    // The file that stood in its place and held what the source lacks: where
    // it is kept and what it holds.
    struct Gardee {
        QString chemin;
        Surplus surplus;
    };
    std::optional<Gardee> remplacee;
};

// Copies `source` into ARCHIVES (or the folder of `cible`) as asked. The copy
// is written beside its place and renamed over it; a file there that holds
// what the source lacks is first copied to its kept name (the copy kept goes
// again when the source's copy fails, the file having stayed). The error
// names the file being written.
platform::Result<Depot> depose_dans_archives(const DemandeDepot& demande);

// The name a file kept today as `quoi` takes in `dossier`: F2023_24.mdb gives
// F2023_24.<quoi>-yyyymmdd.mdb, then -2, -3 ... when taken.
QString nom_gardee(const QString& dossier, const QString& nom, const QString& quoi);

// What the user reads when a file in the place taken was kept: "Le fichier
// <where>, <`etait`>, contenait ce que la base de l'année n'a pas : <what>."
// and where it is kept; empty when none was.
QString texte_remplacee(const Depot& depot, const QString& etait);

// A path as the messages show it: from the program folder when it lies in it.
QString chemin_montre(const QString& chemin);

// Whether depose_dans_archives is writing (a test's check that nothing else does).
bool depot_en_cours();
