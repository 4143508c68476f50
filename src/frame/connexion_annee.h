#pragma once

// The one door to the school year's data: the year file's name, opening it
// with its five table recordsets, closing it, recounting the classes and
// recomputing their totals.

#include "database/database.h"
#include "platform/error.h"

#include <QString>

#include <optional>

// The program folder, "F", the year, "_", the next year's last two digits, ".mdb".
QString nom_fichier_annee(int annee);

bool existe_fichier(const QString& chemin, int attributs);
// 0 when a default printer is installed, -1 otherwise; also left in retour.
int CTRL_Imprimante();

// The year the year file in use must say: annee_courante, or what a closing
// expects of its copy (MarqueAttendue) while it lives.
int annee_attendue();

// Opens fichier_annee with tab_divisions, tab_effectif, tab_presents,
// tab_entete and tab_permn, and tells whether the year opened whole. A
// missing file ends the program. A file the user may not read, a transaction
// cut short that this account cannot finish and a file another program holds
// are said so, and left as they are, and so is a file that says it is
// another school year than annee_courante. A file that does not open, lacks one of
// the five tables or fails SQLite's quick check (made only when the file
// changed since it was last found whole) is damaged: the user is told
// and sent to the repair window; the answer is then whether the repair opened
// the year. The year is never left half open: base_annee is open only with
// its five tables.
bool ouvre_base_annee();
enum class Ouverture {
    Ouverte,
    Empechee,    // not damaged but not open: unreadable, a transaction this account cannot
                 // finish, another program's; the user was told why, no repair offered
    Endommagee,  // damaged: the repair window was shown and the year is still not open
    AutreAnnee,  // the file says it is another year: the user was told which, and the file
                 // was left as it is
};
// The same opening, telling why the year is not open.
Ouverture ouvre_annee();
// What keeps a year file from opening although it is not damaged (a
// transaction cut short that this account cannot finish, another program's
// transaction), said with the file and the cause; empty for none.
QString texte_obstacle(const QString& chemin, platform::Obstacle obstacle);
// Looks for such an obstacle before a file is opened or replaced, and tells
// the user; true when there is one.
bool signale_obstacle(const QString& chemin);
// A byte copy is made only of a closed file that no other program is
// writing: its transaction under way (its lock, its journal) refuses the copy,
// with the obstacle's text.
platform::Status copie_permise(const QString& chemin);
// Whether a year file would open whole (sound, with its five tables), without
// making it the open year: a transaction cut short is played back as an
// opening would, or said as an obstacle when this account cannot.
platform::Status verifie_annee_entiere(const QString& chemin);
// A year file is the year its own INI row says. The file opened as year
// `annee`, or the closed file `chemin`, must say `annee`; one that says
// nothing (made by an earlier version) passes. The error tells which year
// the file holds and which it should hold.
platform::Status verifie_marque(platform::Database& base, int annee);
platform::Status verifie_marque(const QString& chemin, int annee);
// What a file says of its year when that is not `annee`: the year it says,
// or its mark as stored when that is no year. Nothing when it says `annee`,
// says nothing, or the file cannot be read.
struct MarqueAutre {
    std::optional<int> annee;
    std::optional<QString> illisible;
    explicit operator bool() const { return annee || illisible; }
    // "contient l'année scolaire 2022/2023", "porte une marque d'année illisible (« 2023/24 »), ...".
    QString texte() const;
};
MarqueAutre autre_annee(platform::Database& base, int annee);
MarqueAutre autre_annee(const QString& chemin, int annee);
// The year as the messages name it: "2023/2024".
QString libelle_annee_scolaire(int annee);
// The year the openings expect of the year file while it lives, where that
// is not annee_courante: the closing's copy says the closed year until its
// own transaction marks it.
class MarqueAttendue {
public:
    explicit MarqueAttendue(int annee);
    ~MarqueAttendue();
    MarqueAttendue(const MarqueAttendue&) = delete;
    MarqueAttendue& operator=(const MarqueAttendue&) = delete;

private:
    int avant_;
};
// SQLite's quick check of a year file through our own connection: "ok" when
// every page of the file is sound, else what it found. It reads the file
// whatever was found before (the quit's check before its archive copy), but
// `de_memoire` takes a file found whole as it stands for whole; a file found
// whole is remembered with its state (database/checked_files), so that the
// openings that follow need not read it again.
platform::Result<QString> controle_rapide(const QString& chemin, bool de_memoire = false);
// Closes base_annee; a failure ends the program after its message.
void ferme_base_ou_quitte();
// Closes base_annee; a failure shows the message of ferme_base_ou_quitte and
// gives false, so that the caller saves what it must before the end.
bool ferme_base_ou_signale();
// Closes base_annee and tells the caller how it went.
platform::Status ferme_base();
// Adds the Arabic birthplace field to the open year (base_annee), found whole,
// when its EFFECTIF lacks it, as `formes` (its tables' shapes) say; whether it
// was added. A failure is told (title "WKORIM") and the opening goes on.
bool ajoute_champ_lieu(const platform::TableShapes& formes);
// Nombre of every class = its pupils on the roll.
void recompte_effectifs();
// total_versem and total_avance of every class = the sums over its pupils.
platform::Status recalcule_totaux_classes();
// Deletes one pupil row; nothing else is touched.
platform::Status supprime_eleve(qint32 num);

// The workspace "special" of user ADMIN, with the workgroup password built
// from the installation's key; espace and mot_passe_base are set.
platform::Status prepare_espace();
