#pragma once

// Tables EFFECTIF and PRESENTS of a year file: one EFFECTIF row a pupil, and
// one PRESENTS row a pupil inscribed or imported, kept when he leaves or his
// dossier is deleted. Every write that changes a pupil's class or roll status
// runs with the ledger (grand_livre.h) in one step, so the classes' Nombre
// and totals follow; the pupil's own totals move only with his payments.

#include "data/grand_livre.h"
#include "database/database.h"
#include "platform/money.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A pupil as stored. Text dates keep their text form: naiss and entree
// dd/mm/yyyy (naiss "-" when there is none), sortie "-" while the pupil is on
// the roll, else the exit date yyyy/mm/dd; Sortie_bis the exit date as typed.
// A Null text field reads as a null QString, an empty one as an empty QString.
struct Eleve {
    qint32 Num = 0;
    qint32 classe = 0;
    qint32 insc = 0;
    qint32 matricule = 0;
    QString nom, prenom, a_Nom, a_Prenom;
    QString lieu, a_lieu;
    QString naiss = QStringLiteral("-");
    int sexe = 1;  // 1 boy, 2 girl
    int q = 1;     // 1 day pupil, 2 half board, 3 boarder
    QString entree;
    QString sortie = QStringLiteral("-");
    QString Sortie_bis, motif_sortie;
    int num_sortie = 0;
    QString telephone1, telephone2;
    QString pere, mere, prof_p, prof_m;
    QString adresse1, adresse2;
    QString Obs;
    std::array<int, 12> ech{};  // paid-instalment marks ech1 to ech12
    platform::Money total_versem, total_avance;

    bool inscrit() const { return sortie == QStringLiteral("-"); }  // on the roll
};

// A new pupil (inscription, import): his EFFECTIF row with the fields of
// `eleve` but Num (given by the database) and the totals (0), his PRESENTS
// row, and his class's count. Refused: a class that does not exist, an insc
// that another pupil holds, a text too long for its field, a sortie that is
// neither "-" nor a date. Gives the new Num.
platform::Result<qint32> ajoute_eleve(platform::Database& base, const Eleve& eleve);
// New pupils (the import) as ajoute_eleve adds each, in the order given, in
// one step: all of them or none, with no step of their own. Gives their Num.
platform::Result<QList<qint32>> ajoute_eleves(platform::Database& base, const QList<Eleve>& eleves);

// The dossier's save: identity, family, addresses, remarks and marks of
// eleve.Num. The class, the roll status, the exit fields and the totals stay.
// A registration number is refused when another pupil holds it, only when it
// changes.
platform::Status corrige_eleve(platform::Database& base, const Eleve& eleve);

// The paid-instalment marks ech1 to ech12 (each 0 or 1).
platform::Status ecrit_echeances(platform::Database& base, qint32 num, const std::array<int, 12>& ech);

// A transfer: the pupil's class in EFFECTIF and PRESENTS; his count and totals
// leave the old class for the new one. Refused (3021) when either row is missing.
platform::Status change_classe(platform::Database& base, qint32 num, qint32 classe);

// Striking a pupil off: the exit date reversed (yyyy/mm/dd) into sortie, as
// typed into Sortie_bis, the reason and the exit number. His class, totals and
// PRESENTS row stay; his class stops counting him on its roll.
struct Radiation {
    QString sortie;      // yyyy/mm/dd
    QString Sortie_bis;  // dd/mm/yyyy
    QString motif_sortie;
    int num_sortie = 0;
};
platform::Status radie_eleve(platform::Database& base, qint32 num, const Radiation& radiation);

// Back on the roll of his class (sortie "-"), under a new registration number
// when one is given; the exit fields of his last strike-off stay. Refused: a
// pupil or a class not on file (3021), a number, kept or new, that another
// pupil holds (3022).
platform::Status reintegre_eleve(platform::Database& base, qint32 num, std::optional<qint32> insc = {});

// The inscription window's deletion of a pupil it has just entered: his
// EFFECTIF and PRESENTS rows, and his class's count.
platform::Status annule_inscription(platform::Database& base, qint32 num);

// A dossier deleted (the EFFECTIF row only; PRESENTS keeps its row). His class
// stops counting him. The caller first makes sure that no payment or advance
// names him (eleve_a_versements).
platform::Status supprime_dossier(platform::Database& base, qint32 num);

// The closing's new year: every pupil's entry date, and his marks at 0 (the
// totals are the ledger's: remet_totaux_a_zero).
platform::Status prepare_rentree(platform::Database& base, const QString& entree);

// Reading.
platform::Result<std::optional<Eleve>> lit_eleve(platform::Database& base, qint32 num);

enum class OrdreEleves { Nom, TotalVersements, TotalAvances };
// The pupils of a class, with their totals: those on the roll, or every pupil
// who holds the class's number. By name and first name, or by a total then name.
platform::Result<std::vector<Eleve>> eleves_de_classe(platform::Database& base, qint32 classe,
                                                      OrdreEleves ordre = OrdreEleves::Nom,
                                                      bool seulement_inscrits = true);

// The pupils of every class whose nom and prenom begin with the given
// prefixes (case ignored, accented capitals included) and whose naiss is the
// given text; an empty criterion selects on nothing. By nom, prenom.
platform::Result<std::vector<Eleve>> eleves_cherches(platform::Database& base, const QString& nom,
                                                     const QString& prenom, const QString& naiss);

// The pupils of the class on its roll (sortie "-"), counted in EFFECTIF.
platform::Result<int> nombre_inscrits(platform::Database& base, qint32 classe);

// The next numbers: highest insc, matricule or num_sortie of EFFECTIF plus one (1 when none).
platform::Result<qint32> prochain_insc(platform::Database& base);
platform::Result<qint32> prochain_matricule(platform::Database& base);
platform::Result<qint32> prochain_num_sortie(platform::Database& base);

// Whether another pupil than `sauf` holds the registration number.
platform::Result<bool> insc_pris(platform::Database& base, qint32 insc, qint32 sauf = 0);

// Whether a payment or an advance names the pupil; whether one of that kind does.
platform::Result<bool> eleve_a_versements(platform::Database& base, qint32 num);
platform::Result<bool> eleve_a_versements(platform::Database& base, qint32 num, Sorte sorte);

// Whether a pupil was ever inscribed or imported into the year (PRESENTS has a row).
platform::Result<bool> annee_a_des_eleves(platform::Database& base);
