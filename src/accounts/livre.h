#pragma once

// The book of receipts and expenses of a day or a period, as the window
// FRecette shows it and its prints list it: five tabs (fee payments, advances
// towards the next year, other receipts, salaries, other expenses), each with
// the amount carried forward from before the start date, its rows and its
// sum; then the totals, credit, debit and balance. No widgets here: the
// window and the prints show what these give.
//
// Every figure is exact and computed from the stored amounts, each rounded
// once to the hundredth as the ledger rounds it, never read back from a
// shown text. A figure that counts shows, a negative one with its sign, so
// that every shown column adds up to its shown total; only 0 shows empty.
// Advances towards the next year take no part in the credit nor the balance.

#include "database/database.h"
#include "platform/error.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>

#include <array>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The tabs of the book, in the order of the window's tabs.
enum class Onglet { Frais = 0, Avances = 1, AutresRecettes = 2, Salaires = 3, AutresDepenses = 4 };
inline constexpr std::array<Onglet, 5> onglets_livre{Onglet::Frais, Onglet::Avances, Onglet::AutresRecettes,
                                                     Onglet::Salaires, Onglet::AutresDepenses};

// What tells one tab's load from another's.
enum class Personne { Eleve, Agent };
enum class Colonne4 { Classe, Categorie, Ref };
struct DescriptionOnglet {
    const char* table;                // Frais_Scol, F_Avances, Recettes, Depenses
    const char* numero;               // Num_recu or Num: the order among rows of one date
    std::optional<int> contrepartie;  // Depenses: 1 salaries, 0 other expenses
    Personne personne;                // whose key the row holds
    Colonne4 colonne4;
};
const DescriptionOnglet& description(Onglet onglet);

// One row of a tab, as stored, with the names of its pupil and class or of
// its agent when they are still on file.
struct LigneLivre {
    QString Date;                            // yyyy-mm-dd as stored
    std::optional<platform::Money> montant;  // none: stored Null (counts 0)
    std::optional<qint32> cle;               // the pupil's or agent's Num; none when gone
    QString nom, prenom;
    std::optional<QString> denom;  // pupil tabs: the class of the payment, when on file
    std::optional<int> q;          // agent tabs: the agent's category
    QString ref;                   // expenses: the period or the object
};

// The names and texts the rows of a book show, each held once for every row
// that shows it: a date, a pupil's or an agent's names, a class's name, an
// object. The book's tabs share them.
struct NomsLivre {
    struct Personne {
        qint32 cle;
        std::optional<int> q;
        QString nom, prenom;
    };
    std::vector<QString> dates;
    std::vector<Personne> personnes;
    std::vector<QString> textes;
};

// A tab's rows, held compact: a row is its date, its amount and where its
// names stand among the book's (a whole year's book at ten times the year
// is six hundred thousand rows). A row reads back as a LigneLivre.
class LignesLivre {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LigneLivre;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = LigneLivre;

        const_iterator(const LignesLivre* lignes, size_t i) : lignes_(lignes), i_(i) {}
        LigneLivre operator*() const { return (*lignes_)[i_]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const LignesLivre* lignes_;
        size_t i_;
    };

    size_t size() const { return lignes_.size(); }
    bool empty() const { return lignes_.empty(); }
    LigneLivre operator[](size_t i) const;
    LigneLivre at(size_t i) const;
    // The row's pupil or agent, none when gone.
    std::optional<qint32> cle(size_t i) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, lignes_.size()}; }

    // A row given whole (its names held for it alone).
    void push_back(const LigneLivre& ligne);
    void reserve(size_t n) { lignes_.reserve(n); }
    void clear() { lignes_.clear(); }
    // Rows added empty: no date, no amount, nobody.
    void resize(size_t n) { lignes_.resize(n); }

private:
    friend class LectureLivre;

    // -1: none. A Null amount is the least qint64, which no amount is.
    struct Ligne {
        qint32 date = -1;
        qint32 personne = -1;
        qint32 denom = -1;
        qint32 ref = -1;
        qint64 centimes = std::numeric_limits<qint64>::min();
    };
    NomsLivre& noms();

    std::vector<Ligne> lignes_;
    std::shared_ptr<NomsLivre> noms_;
};

struct OngletLivre {
    LignesLivre lignes;      // by date, then receipt or movement number
    platform::Money somme;   // the rows of the period
    platform::Money report;  // everything before the start date

    platform::Money total() const { return somme + report; }
};

struct LivreCaisse {
    QString debut, fin;  // ISO, both included
    std::array<OngletLivre, 5> onglets;

    const OngletLivre& de(Onglet o) const { return onglets[size_t(o)]; }
    // Fees and other receipts; salaries and other expenses; their difference.
    platform::Money credit() const;
    platform::Money debit() const;
    platform::Money solde() const;
};

// The whole book: for each tab the amount carried forward (the sum of its
// rows dated before `debut`, ISO) and its rows dated from `debut` to `fin`,
// both included, with their sum. A row without a date is in no period and
// carries nothing. A sum beyond what Money holds is error 6 (overflow),
// never a wrapped figure.
platform::Result<LivreCaisse> charge_livre(platform::Database& base, const QString& debut, const QString& fin);

// ---- The date choice ------------------------------------------------------

// A day or a period typed as dd/mm/yyyy, checked: the limits as ISO and the
// book's title, or the refusal as the window shows it (stop icon).
struct ChoixDates {
    QString debut, fin;   // ISO
    QString titre;        // "Journée du Dim  09/04/2023", "Période du  ..."
    QString refus;        // empty when accepted
    QString titre_refus;  // "ATTENTION" or "Velmora"

    bool accepte() const { return refus.isEmpty(); }
};
// Shorter than 10 characters or no real day: "Date incorrecte".
ChoixDates choix_journee(const QString& jour);
// A box shorter than 10 characters: "Saisie incomplète"; no real day: "Date
// incorrecte"; the end before the start: "Dates inversées". A period of one
// day is a period.
ChoixDates choix_periode(const QString& du, const QString& au);

// The weekday of a dd/mm/yyyy date from noms_jours ("Dim" ... "Sam"), two
// blanks and the date as given.
QString date_avec_jour(const QString& date);

// ---- Texts as the book shows them ------------------------------------------

// The running number of a row: two blanks and the number ("  3").
QString texte_numero(int n);
// A grid row's six cells: N°, date (dd/mm/yyyy), name, first name, the
// fourth column, amount. A name missing shows empty; a Null amount empty.
QStringList cellules_livre(Onglet onglet, const LigneLivre& ligne, int n);
// The category of an agent of the other receipts: " Enseignant",
// " Adminstratif", " Ag. service", " Autre".
QString categorie_livre(int q);
// An amount in "### ###.00" and one blank ("1 234.50 ").
QString texte_montant_livre(platform::Money m);
// A carried-forward amount, sub-total, total, the credit, debit and
// balance: shown, with its sign, unless it is 0 (the carried-forward amount
// of the other receipts without its trailing blank).
QString texte_non_nul_livre(platform::Money m, bool blanc = true);

// The caption of the advances line: the interface's words and the years
// after the open one ("2024_2025" for 2023), in their order in Arabic too.
QString legende_avances(int langue, int annee_courante);
