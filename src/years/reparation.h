#pragma once

// Repair and compaction of a year file. A sound file is compacted into
// prov.mdb; a damaged one is salvaged page by page into a fresh file of the
// year's schema. Either copy is checked before it takes the original's place,
// and a damaged original is first kept in ARCHIVES, so nothing that could be
// read is lost and the user always has the file as it was.

#include "platform/error.h"

#include <QList>
#include <QString>
#include <QStringList>

// The year files of the program folder: every name a school year's file can
// have ("F<annee>_<yy>.mdb", years before 2000 included) and the names
// "F20*.MDB", oldest year first.
QStringList fichiers_annees();

// The school year a file name is the year file of, or -1.
int annee_du_fichier(const QString& nom);

// What a repair kept of one table, when it could not keep it whole.
struct BilanTable {
    QString table;
    int gardees = 0;           // rows of the repaired file
    int perdues = 0;           // rows the damaged file held that could not be read
    bool au_moins = false;     // perdues is a lower bound: the indexes were damaged too
    int pages_illisibles = 0;  // pages lost whose rows no index counts
    int refaites = 0;          // rows made again from what the file still told of them
    int par_defaut = 0;        // rows lost and put back as a new year file holds them (settings)
    int partielles = 0;        // rows whose long texts were cut by a lost page
    int ecartees = 0;          // rows read but refused by the table (a key already there)
    bool absente = false;      // the file had no such table: it is made again, empty
    QList<qint64> recus;       // receipt numbers of the payments lost
};

struct BilanReparation {
    bool endommage = false;    // the file failed SQLite's check and was salvaged
    QString original;          // where the damaged original is kept, from the program folder
    bool journal = false;      // a journal SQLite left beside the file went with the original
    QList<BilanTable> tables;  // only tables the repair could not keep whole
    QStringList egarees;       // rows no table could take, one line for the pages that fit the same tables
    bool complet() const { return tables.isEmpty() && egarees.isEmpty(); }
};

// The file `chemin` copied into ARCHIVES before something replaces it, under
// a name that says what it was and when: F2023_24.<quoi>-yyyymmdd.mdb (-2,
// -3 ... when taken), with the journal SQLite left beside it, if any.
struct OriginalGarde {
    QString chemin;  // from the program folder, as the messages show it
    bool journal = false;
    bool deja = false;  // kept before as it is: nothing was written
};
namespace garde {
inline const QString endommage = QStringLiteral("endommage");                // a damaged file
inline const QString avant_reparation = QStringLiteral("avant-reparation");  // a sound file compacted
inline const QString avant_restauration = QStringLiteral("avant-restauration");
inline const QString avant_cloture = QStringLiteral("avant-cloture");        // a file of the new year's name
inline const QString reparee = QStringLiteral("reparee");                    // a repaired file a copy replaces
inline const QString marque_illisible = QStringLiteral("marque-illisible");  // a file whose year mark is no year
// A file that holds another year: "contient-2023_24".
QString autre_annee(int annee);
}  // namespace garde
platform::Result<OriginalGarde> garde_original(const QString& chemin, const QString& quoi = garde::endommage);
// The copy kept by garde_original removed when the file it kept stayed as it
// was; one that took the file's journal with it stays, and so does one kept
// before.
void retire_garde(const OriginalGarde& garde);

// Repairs `chemin` in place; its damaged original is kept in ARCHIVES. A
// transaction cut short is first played back; one this account cannot play
// back refuses the repair (the error says why). A journal SQLite leaves
// beside the file goes with the original, never beside the repaired file.
platform::Result<BilanReparation> repare_fichier(const QString& chemin);

// The message that ends a repair: the success text when nothing was lost,
// else what was kept and lost, table by table, and where the original is.
QString message_reparation(const BilanReparation& bilan);
// What a repair could not keep whole, a line a table ("- Frais_Scol : 40
// ligne(s) gardée(s), 2 perdue(s) (reçus n° 7, 9)."); none when it kept all.
QStringList lignes_pertes(const BilanReparation& bilan);
// Whether the repair found none of the year's tables in the file: no year file.
bool rien_d_une_annee(const BilanReparation& bilan);

// A repaired copy of `chemin` written at `copie` (a damaged copy kept in
// ARCHIVES, to be restored), `chemin` itself left as it is, the journal kept
// with it played back on a copy of both. Checked by SQLite as a repair's is.
platform::Result<BilanReparation> repare_copie(const QString& chemin, const QString& copie);

// The repair of the window: closes the year database, repairs the chosen file
// of the program folder, reopens the open year and recomputes its class
// totals, then says what was kept. A failure ends the program after its
// message, but at start-up, where the year may still be restored from an
// archive. A file with a transaction this account cannot finish is not
// damaged: it is said, and nothing is closed or repaired. True when repaired.
bool repare_base(const QString& fichier_choisi);

// Whether the repair window is open (it cannot be opened twice).
bool reparation_ouverte();
void marque_reparation_ouverte(bool ouverte);
