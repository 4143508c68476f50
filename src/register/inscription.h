#pragma once

// The inscription of new pupils into the open year: the number proposed for
// the next pupil, the check of what was typed, the save and the deletion of a
// pupil just entered. The window (Form3) shows what these give back.

#include "data/divisions.h"
#include "platform/error.h"

#include <QString>

#include <optional>
#include <vector>

// What the boxes of the pupil tab hold when the save is clicked, as typed.
struct SaisieInscription {
    QString numero;     // N° d'inscription: digits
    QString entree;     // date of entry, dd/mm/yyyy
    qint32 classe = 0;  // Num of the class chosen
    QString nom, prenom, lieu;
    QString a_nom, a_prenom, a_lieu;
    QString naiss;  // dd/mm/yyyy, or empty
    QString telephone;
    int sexe = 1;  // 1 "Masc.", 2 "Féminin"
    int q = 1;     // 1 "Externe", 2 "1/2 Pens.", 3 "Interne"
};

// The box a refusal gives the focus to.
enum class BoiteSaisie { Aucune, Entree, Naissance };

// A refusal of the check: the box to show, and where the focus goes then.
struct RefusSaisie {
    QString texte;
    int style = 0;  // icon and buttons of the box
    QString titre;
    BoiteSaisie focus = BoiteSaisie::Aucune;
    bool bip = false;  // a beep before the box
};

// The classes of the year in the order of the class lists (cycle, then ordre).
platform::Result<std::vector<Division>> classes_inscription();

// The number proposed for the next pupil: the highest registration number of
// the year plus one, struck-off pupils included; 1 when there is none.
platform::Result<qint32> prochain_numero_inscription();

// A date of entry as the window takes it: ten characters once trimmed, and a
// real day.
bool date_entree_valide(const QString& date);

// The check before a save, in the window's order: names, date of entry, birth
// date, number, number already held by a pupil of the year. Accepted, `saisie`
// is made ready to store: an impossible or missing birth date becomes "-",
// and each empty Arabic box takes its Latin twin, trimmed.
std::optional<RefusSaisie> controle_inscription(SaisieInscription& saisie);

// Stores a checked pupil: his EFFECTIF row, his PRESENTS row and one more
// pupil in his class's Nombre, in one transaction; nothing of him when any of
// it fails. Gives his new Num.
platform::Result<qint32> enregistre_inscription(const SaisieInscription& saisie);

// Deletes a pupil the window has just entered: his two rows and his place in
// his class's Nombre, in one transaction.
platform::Status supprime_saisie(qint32 num);
