#pragma once

// What tells the fees window from the advances window: one window class
// (Sit_Soc.h) shows either, by its profile.

#include "data/grand_livre.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

// A caption in French and in Arabic.
struct Legende {
    const char* fr;
    const char* ar;
    QString texte(bool arabe) const;
};

// A message box as a window shows it: its buttons and icon, and its title
// (none: the program's name, as every box without one shows).
struct StyleBoite {
    int style;
    const char* titre;
};

// Where a panel lists a pupil's payments (ListeVersements.h): the grid, the
// headings over its four columns and the total under the amounts. Twips.
struct PlaceListe {
    const char* grille;
    std::array<int, 4> entetes;  // Label1(index) over each column
    std::array<Legende, 4> titres;
    const char* total;
    int gauche;
    int haut;  // of the headings; the grid lies under them
    int hauteur;
    int ecart_total;  // between the grid and the total
    int hauteur_total;
    int hauteur_ligne;
    double points;  // the cells' font, "MS Sans Serif"
    bool gras;
};

// Where a panel places its payment entry (PanneauSaisie.h) and what its
// controls are named. Twips, in the entry's parent.
struct PlaceSaisie {
    QRect panneau;
    const char* titre;   // as Label1(20) of the fees window
    const char* numero;  // as its Label1(21)
    const char* boites;  // the date, amount and object boxes: prefix_0 to _2
    const char* ok;
    const char* annule;
    int largeur_titre;
    int hauts[4];     // the rows of the number, date, amount and object
    QPoint place_ok;  // the cancel picture stands 840 to its right
    struct Libelle {
        int index;  // Label1(index)
        Legende texte;
    };
    std::array<Libelle, 4> libelles;
    double points_arabes;  // of the Arabic captions
};

struct ProfilRecu;
const ProfilRecu& recu_frais();
const ProfilRecu& recu_dossier();
const ProfilRecu& recu_avances();

// What tells the payments panel of the fees window from the advances panel
// and from the dossier's payment panel: the table, captions, formats, boxes
// and the few places where their behaviour differs.
struct ProfilPanneau {
    Sorte sorte;
    Legende detail;            // Label1(11), the title over the grid
    Legende nouveau;           // Label3(2)
    Legende corriger;          // Label3(3)
    Legende titre_nouveau;     // Label1(20) of a new entry
    Legende titre_correction;  // and of a correction
    // Whether the entry titles are Arabic for any language but French (-1),
    // rather than for Arabic (1) only.
    bool titres_arabes_sauf_francais;
    bool echeances;      // the paid-instalment boxes, stored by "Quitter"
    const char* format;  // of the amount cells and the total
    StyleBoite refus;    // "Date incorrecte", "Montant omis", "Montant incorrect"
    const char* enregistre;
    StyleBoite style_enregistre;
    const char* confirme_suppression;
    const char* supprime;
    StyleBoite style_supprime;
    bool double_clic_corrige;     // a double click on a row corrects it, else opens a new entry
    bool derniere_ligne;          // the last row is selected after loading, else the first
    bool entree_enregistre;       // Enter in the object box saves
    const ProfilRecu& (*recu)();  // the receipt panel's
    const PlaceListe* liste;
    const PlaceSaisie* saisie;  // none: the payments listed, nothing written
};

const ProfilPanneau& panneau_frais();
const ProfilPanneau& panneau_avances();
// The dossier's payment panel (VersementsDossier.h), and its read-only
// profile: the payments and their total only, in French whatever the language.
const ProfilPanneau& panneau_dossier();
const ProfilPanneau& panneau_dossier_lecture();

struct ProfilSituation {
    using Legende = ::Legende;

    const char* fenetre;  // the form's name, under which it is registered
    Sorte sorte;          // the payments table and the total field
    // The title: fixed, or this prefix followed by the next school year
    // ("2024_2025" while 2023 is open).
    Legende titre;
    bool titre_annee_suivante;
    Legende zoom;       // Label2(0)
    Legende quitter;    // Label2(2)
    Legende versement;  // Label1(35), heading of the classes' amounts
    // The parts only the fees window has.
    bool langue_impression;        // Combo1 and its heading Label4
    bool impression_moyennes;      // Image1(6) with Label2(6)
    bool ligne_totaux;             // TT(1) to TT(3) under the classes grid
    bool noms_latins;              // the hidden grid Grid4 of the Latin names
    const ProfilPanneau& panneau;  // the pupil's payments panel
};

const ProfilSituation& profil_frais();
const ProfilSituation& profil_avances();
