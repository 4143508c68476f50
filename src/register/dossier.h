#pragma once

// The pupil's dossier on the open year: what the dossier window shows of a
// pupil, the lists it browses, the check of what was typed when the user
// leaves a pupil, and the save. The window (maj) shows what these give back;
// the read-only dossier reads a pupil through the same procedure.

#include "platform/error.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// A pupil as the dossier shows him: every text as its box or label shows it.
struct FicheEleve {
    qint32 Num = 0;
    qint32 classe = 0;
    QString denom, a_denom;  // empty for class 0 or a class that is gone
    bool classe_trouvee = false;
    QString insc;                      // empty when Null
    QString nom, prenom, lieu, naiss;  // "-" and Null shown empty
    QString a_nom, a_prenom, a_lieu;   // Null shown empty
    QString entree;                    // "-" and Null shown empty
    int sexe = 2;                      // 1 "Masculin", anything else "Féminin"
    int q = 0;                         // 1 to 3, 0 when the stored value is none of them
    QString pere, prof_p, mere, prof_m, adresse1, adresse2, telephone1, telephone2, obs;
    std::array<int, 12> ech{};  // Null reads 0
    QString avance;             // "### ###.00" when above 0, else empty
    QString sortie;             // as stored: "-" on the roll, else the exit date yyyy/mm/dd; Null empty
    qint32 num_sortie = 0;      // above 0 once struck off, kept after a reinstatement
};

// The pupil of that Num; none when his EFFECTIF row is gone.
platform::Result<std::optional<FicheEleve>> lit_fiche_eleve(qint32 num);

// The advance line: the two school years after `annee`, in the language
// shown; the Arabic one isolated so that it reads left to right toward its
// amount, its words and years each in their own order.
QString ligne_avance(int annee, int langue);

// The lists the dossier browses, as pupil numbers in their order.
enum class SorteListe {
    Classe,    // the class's pupils on the roll, by name
    Seul,      // every pupil of the class, those who left included, by name
    Presents,  // the class's PRESENTS rows that still have a dossier, in their stored order
};
platform::Result<std::vector<qint32>> liste_dossiers(SorteListe sorte, qint32 classe);

// Whether the year has a pupil at all (a PRESENTS row).
platform::Result<bool> annee_a_des_dossiers();

// What the dossier's boxes hold, as typed (options and marks as ticked).
struct SaisieDossier {
    QString insc, entree;
    QString nom, prenom, lieu, naiss;
    QString a_nom, a_prenom, a_lieu;
    bool masculin = false;
    std::array<bool, 3> statut{};  // "Externe", "1/2 Pens.", "Interne"
    QString pere, prof_p, mere, prof_m, adresse1, adresse2, telephone1, telephone2, obs;
    std::array<int, 12> ech{};

    // The same boxes with their texts trimmed: the snapshot taken when a pupil is shown.
    SaisieDossier instantane() const;
    // Whether anything differs from the snapshot (texts trimmed on both sides).
    bool differe_de(const SaisieDossier& instantane) const;
};

// What the boxes hold once the pupil is shown, before the user types.
SaisieDossier saisie_affichee(const FicheEleve& fiche);

// How the check of a dossier ended.
enum class IssueDossier {
    Enregistre,       // changed, checked and stored
    Inchange,         // nothing to store (or an earlier year, where nothing is written)
    RefusMarque,      // entry date or registration number: the pupil stays on screen
    RefusSansMarque,  // duplicate number or short birth date: the move goes on
    Echec,            // the write failed: told, the typed values kept
};

// A refusal or a failure, as the window shows it.
struct MessageDossier {
    QString texte;
    int style = 0;
    QString titre;
};

struct ResultatDossier {
    IssueDossier issue = IssueDossier::Inchange;
    std::optional<MessageDossier> message;
    bool naissance_videe = false;  // an impossible birth date was emptied from its box
};

// The check and the save of the pupil `num` when the user leaves him, in the
// order the window has always made them: entry date, number, duplicate,
// birth date's length; an impossible birth date is emptied from `saisie` and
// the rest saved. Nothing is checked or written while an earlier year is open.
ResultatDossier valide_dossier(qint32 num, SaisieDossier& saisie, const SaisieDossier& instantane);

// The number a registration box holds (inscription and dossier): digits
// only, at most 9 of them, so that "00075" is 75.
std::optional<qint32> numero_inscription(const QString& texte);

// Writes the dossier of `num` as the boxes hold it: names and places as typed,
// the birth date only when it has its 10 characters (else the stored one
// stays), insc and matricule the number's value. The class, the roll status
// and the totals stay.
platform::Status enregistre_dossier(qint32 num, const SaisieDossier& saisie);

// The shared table recordsets on the pupil shown and on his class, where the
// letter to the parents and the payments read them. tab_divisions stands on
// no row when his class is 0 or gone: another pupil's class never stays current.
void place_tables_sur(qint32 num);
