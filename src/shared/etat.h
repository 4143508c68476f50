#pragma once

// The state that every window shares for the whole run, under the names the
// windows know it by. Windows hand values to each other through it, never
// through arguments: a caller sets a variable, shows a window modally and reads
// a variable once the window has unloaded itself.

#include "database/database.h"

#include <QString>

#include <array>

// One record of the configuration file: 41 16-bit words.
using EnregistrementConfig = std::array<qint16, 41>;

// A fixed-length text: a shorter value is filled up with blanks on the right.
QString texte_fixe(const QString& valeur, int longueur);

struct EtatPartage {
    // Database objects: the workspace, the open year database and its table recordsets.
    platform::Workspace espace;
    platform::Database base_annee;
    platform::Recordset requete_ini;
    platform::Recordset tab_divisions, tab_effectif, tab_presents, tab_entete, tab_permn;

    // Year state.
    int annee_courante = 0;  // first calendar year of the open year file
    int annee_ouverte = 0;   // 1 newest year open, 0 an earlier year viewed read-only
    int nombre_classes = 0;
    QString fichier_annee;  // full path of the open year file
    QString date_entree;    // school-entry date chosen for the new year

    // Interface and identity.
    int langue = 0;  // 1 Arabic, -1 French, anything else shows French
    int langue_sauvee = 0;
    QString titre_fenetre;
    QString date_revision;
    QString nom_ecole, nom_ecole2, region;
    QString nom_ecole_ar, nom_ecole2_ar, region_ar;
    int index_direction = 0;    // education directorate 1 to 3
    int direction_visible = 0;  // 1 when the directorate label and region menu show

    // Configuration and passwords.
    QString fichier_config;
    std::array<EnregistrementConfig, 11> config_brute{};  // element k is record k + 1
    EnregistrementConfig enreg_config{};
    std::array<QString, 14> tampon_chaines;  // fixed text 40
    QString mot_passe1, mot_passe2;
    QString mot_passe_base;

    // Settings.
    int inscriptions_verrouillees = 0;
    int parametre2 = 0, parametre3 = 0, parametre4 = 0, parametre5 = 0;
    int langue_fichier = 0;
    int type_enseignement = 0;
    int horaire_apres_midi = 0;
    int permn_absences = 0, permn_sonorite = 0, permn_calcul = 0, permn_sauveg = 0;

    // Receipt signature block, and its values as read at start.
    QString signe_qualite, signe_nom, observation1, observation2;
    QString signe_qualite_lu, signe_nom_lu, observation1_lue, observation2_lue;

    // Screen state.
    qint32 largeur_origine = 0, hauteur_origine = 0;
    int resolution_changee = 0;
    int ecran_origine = 0, ecran_1024 = 0, ecran_800 = 0;
    int ecran_lu_origine = 0, ecran_lu_1024 = 0, ecran_lu_800 = 0;

    // Hand-over variables.
    int retour = 0;
    QString texte, texte2, texte3, texte4, texte5;
    qint32 classe_courante = 0;
    qint32 eleve_courant = 0;
    qint32 agent_courant = 0;
    std::array<QString, 21> cases_mouvement;  // 1 to 20, fixed text 40
    QString dernier_etat;
    QString fichier_import;
    int nombre_saisies = 0;
    std::array<QString, 8> noms_jours;  // 1 to 7, fixed text 10, Sunday = 1

    // Scratch, valid only inside the procedure that set it.
    QString texte_sql;
    int compteur = 0, compteur2 = 0, compteur3 = 0, compteur4 = 0, compteur5 = 0;
};

// The one shared state of the run.
EtatPartage& etat();

// Back to the empty state of a program start (tests).
void reinitialise_etat();

// The shared table recordsets tab_effectif and tab_presents take in a pupil
// just stored, as the old recordsets did after their own writes: the main
// window's guards count them.
void suit_ajout_eleve(qint32 num);
