#pragma once

// The payment engine: one logic for the fee payments and the advances, and for
// every window that enters them (the fees window, the advances window, the
// dossier's payment panel). It checks what an entry panel holds and writes
// through the data layer: the row, the pupil's total and his class's total in
// one transaction, the class being the pupil's own as it stands then. It
// answers; each window shows its own boxes.

#include "data/grand_livre.h"
#include "data/versements.h"
#include "database/database.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What an entry panel holds, as typed (or as copied from the grid by a correction).
struct SaisieVersement {
    QString recu;     // the receipt number label
    QString date;     // dd/mm/yyyy
    QString montant;  // blanks allowed anywhere ("1 500.50 ")
    QString objet;
};

enum class Issue {
    Fait,
    Refuse,       // what was typed is refused: nothing written, the entry stays open
    Introuvable,  // the receipt, the pupil or his class is not on file: nothing written
    Echec,        // the database refused: nothing written
};

struct ReponseVersement {
    Issue issue = Issue::Fait;
    // Refuse: the refusal in the user's words. The earlier-year guard's own
    // refusal is told apart, since the windows show it as the menus do.
    QString refus;
    bool annee_anterieure = false;
    // Introuvable, Echec: the error as the data layer gave it.
    platform::Error erreur;
    // Fait: the row as written (as it was, for a deletion) and how far both totals moved.
    Versement versement;
    platform::Money d;

    bool fait() const { return issue == Issue::Fait; }
};

// The refusals of an entry.
QString texte_date_incorrecte();  // "Date incorrecte"
QString texte_montant_omis();     // "Montant omis"
QString texte_montant_incorrect();
QString texte_introuvable();  // "Enregistrement introuvable"

// A typed dd/mm/yyyy date that is a real day, as stored (yyyy-mm-dd); none otherwise.
std::optional<QString> date_stockee(const QString& texte);
// A stored date as shown (dd/mm/yyyy); a text that is no ISO date stays as it is.
QString date_montree(const QString& iso);

// An amount as typed. None with the refusal when it reads as 0 ("", "0", "-",
// ".": "Montant omis") or is no whole amount ("12-5", "1.234", beyond
// 999 999 999 999.99: "Montant incorrect").
struct MontantLu {
    std::optional<platform::Money> montant;
    QString refus;
};
MontantLu lit_montant(const QString& texte);
// An amount in a payments grid's `format` and one blank after it; a payment
// with hundredths shows them ("1 500.50 "), since a correction and a
// deletion take it as shown.
QString texte_versement(platform::Money m, const QString& format);
// An amount as an amount box holds it: no grouping, two decimals when it has hundredths.
QString texte_saisi(platform::Money m);

class MoteurVersements {
public:
    MoteurVersements(platform::Database& base, Sorte sorte) : base_(base), sorte_(sorte) {}

    Sorte sorte() const { return sorte_; }

    // The checks of an entry, in the order the windows give them: the
    // earlier-year guard, the date, the amount, the object. Fait when it passes.
    ReponseVersement controle(const SaisieVersement& saisie);

    // The next receipt number as an entry panel shows it: "1" for the first
    // receipt of the table, else the highest plus one after one blank.
    // Nothing reserves it: the save writes the number the label then shows.
    platform::Result<QString> numero_suivant();

    // A new receipt of `eleve` under the number of the entry's label.
    ReponseVersement nouveau(qint32 eleve, const SaisieVersement& saisie);
    // The receipt of the entry's label gets the entry's date, amount and object.
    ReponseVersement corrige(const SaisieVersement& saisie);
    ReponseVersement supprime(qint64 recu);

private:
    // controle, giving the date, amount and object as they will be stored.
    ReponseVersement verifie(const SaisieVersement& saisie, Versement& v);
    ReponseVersement issue_de(const platform::Status& s);

    platform::Database& base_;
    Sorte sorte_;
};

// What a payments panel lists of a pupil: one row a receipt in receipt order,
// each cell as shown, and the sum of the amounts.
struct LigneVersement {
    Versement versement;
    QStringList cellules;  // receipt, date, amount, object
};
struct VersementsEleve {
    std::vector<LigneVersement> lignes;
    platform::Money total;
};
// `format`: the amount cells' format ("### ### ###"), whose cells then show
// an amount with hundredths with its two decimals.
platform::Result<VersementsEleve> versements_montres(platform::Database& base, Sorte sorte, qint32 eleve,
                                                     const QString& format);

// The sum of a pupil's rows; none when he has none.
platform::Result<std::optional<platform::Money>> somme_versements(platform::Database& base, Sorte sorte,
                                                                  qint32 eleve);

// The paid-instalment marks ech1 to ech12 as loaded (Null reads 0), and the
// save that writes them all in one statement when one differs.
using Echeances = std::array<int, 12>;
platform::Result<Echeances> lit_echeances(platform::Database& base, qint32 eleve);
// Whether anything was written.
platform::Result<bool> sauve_echeances(platform::Database& base, qint32 eleve, const Echeances& chargees,
                                       const Echeances& cochees);
