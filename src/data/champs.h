#pragma once

// The width of every text field of the year's tables, declared once: the
// schema's CREATE statements take them, the writes refuse a text that exceeds
// them, and the entry boxes take them as their upper bound (a box may be
// narrower where its window says so, never wider).
//
// One rule for a text too long: a box cuts what is typed or pasted at its
// width, a caller cuts where a window itself cuts a value, and a write refuses
// what still exceeds its field, with a message naming it. Nothing is cut
// silently at the write.

#include "platform/error.h"

#include <QString>

#include <span>

// A text field and the characters it holds. `table` names the table, or the
// pair of tables of one shape ("Versements": Frais_Scol and F_Avances,
// "Mouvements": Recettes and Depenses).
struct ChampTexte {
    const char* table;
    const char* nom;
    int largeur;
    const char* libelle;  // the field in the user's words, for the messages
};

// The old engine's number for a value too long for its field.
constexpr int erreur_champ_trop_petit = 3163;

namespace champs {

namespace DIVISIONS {
inline constexpr ChampTexte denom{"DIVISIONS", "denom", 9, "le nom de la classe"};
inline constexpr ChampTexte a_denom{"DIVISIONS", "a_denom", 9, "le nom arabe de la classe"};
inline constexpr ChampTexte long_denom{"DIVISIONS", "long_denom", 25, "le nom de section"};
}  // namespace DIVISIONS

namespace EFFECTIF {
inline constexpr ChampTexte nom{"EFFECTIF", "nom", 20, "le nom de l'élève"};
inline constexpr ChampTexte prenom{"EFFECTIF", "prenom", 20, "le prénom de l'élève"};
inline constexpr ChampTexte a_Nom{"EFFECTIF", "a_Nom", 20, "le nom arabe de l'élève"};
inline constexpr ChampTexte a_Prenom{"EFFECTIF", "a_Prenom", 20, "le prénom arabe de l'élève"};
inline constexpr ChampTexte lieu{"EFFECTIF", "lieu", 20, "le lieu de naissance"};
inline constexpr ChampTexte a_lieu{"EFFECTIF", "a_lieu", 20, "le lieu de naissance en arabe"};
inline constexpr ChampTexte naiss{"EFFECTIF", "naiss", 10, "la date de naissance"};
inline constexpr ChampTexte entree{"EFFECTIF", "entree", 10, "la date d'entrée"};
inline constexpr ChampTexte sortie{"EFFECTIF", "sortie", 10, "la date de sortie"};
inline constexpr ChampTexte Sortie_bis{"EFFECTIF", "Sortie_bis", 10, "la date de sortie saisie"};
inline constexpr ChampTexte motif_sortie{"EFFECTIF", "motif_sortie", 25, "le motif de sortie"};
inline constexpr ChampTexte telephone1{"EFFECTIF", "telephone1", 15, "le premier téléphone"};
inline constexpr ChampTexte telephone2{"EFFECTIF", "telephone2", 15, "le second téléphone"};
inline constexpr ChampTexte pere{"EFFECTIF", "pere", 20, "le nom du père"};
inline constexpr ChampTexte mere{"EFFECTIF", "mere", 20, "le nom de la mère"};
inline constexpr ChampTexte prof_p{"EFFECTIF", "prof_p", 15, "la profession du père"};
inline constexpr ChampTexte prof_m{"EFFECTIF", "prof_m", 15, "la profession de la mère"};
inline constexpr ChampTexte adresse1{"EFFECTIF", "adresse1", 30, "la première ligne d'adresse"};
inline constexpr ChampTexte adresse2{"EFFECTIF", "adresse2", 30, "la seconde ligne d'adresse"};
}  // namespace EFFECTIF

// Frais_Scol and F_Avances.
namespace Versements {
inline constexpr ChampTexte Objet{"Versements", "Objet", 25, "l'objet du versement"};
}

// Recettes and Depenses.
namespace Mouvements {
inline constexpr ChampTexte ref{"Mouvements", "ref", 20, "l'objet du mouvement"};
}

namespace Agents {
inline constexpr ChampTexte nom{"Agents", "nom", 20, "le nom de l'agent"};
inline constexpr ChampTexte prenom{"Agents", "prenom", 20, "le prénom de l'agent"};
inline constexpr ChampTexte naiss{"Agents", "naiss", 10, "la date de naissance de l'agent"};
inline constexpr ChampTexte lieu{"Agents", "lieu", 20, "le lieu de naissance de l'agent"};
inline constexpr ChampTexte tel{"Agents", "tel", 20, "le téléphone de l'agent"};
inline constexpr ChampTexte Mail{"Agents", "Mail", 30, "l'adresse électronique de l'agent"};
inline constexpr ChampTexte Adr{"Agents", "Adr", 50, "l'adresse de l'agent"};
inline constexpr ChampTexte ville{"Agents", "ville", 20, "la localité de l'agent"};
}  // namespace Agents

}  // namespace champs

// Every field above, in the order of the schema.
std::span<const ChampTexte> champs_texte();

// The width of a field by its table (or pair) and name; 0 when none is declared.
int largeur_champ(const QString& table, const QString& nom);

// Refuses a text longer than its field: error erreur_champ_trop_petit, with a
// description that names the field, its width and the text.
platform::Status verifie_longueur(const ChampTexte& champ, const QString& valeur);
