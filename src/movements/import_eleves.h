#pragma once

// The import of pupils from a year file of the sister product WKORIM: its
// classes and pupils read once, through the Jet reader (lecteur_jet.h), into
// rows in memory; the selection panel lists them (SourceSoeur); the chosen
// pupils are converted and checked before anything is written, then written
// into one class of the open year in one transaction.

#include "data/champs.h"
#include "data/eleves.h"
#include "database/database.h"
#include "movements/boite.h"
#include "movements/lecteur_jet.h"
#include "movements/source_eleves.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// The choice of the file: the folder it opens on, WKORIM in the user's home
// folder (any case) when there is one, else the home folder; the sister year
// files of a folder ("20*.MDB", any case), by name.
QString dossier_depart_import();
QStringList bases_importables(const QString& dossier);

// A pupil of the sister file: his EFFECTIF_suite row and his Arabic names
// from its EFFECTIF. Values as the file holds them (lecteur_jet.h).
struct EleveSoeur {
    qint32 Num = 0;
    QVariant classe, matricule, insc;
    QVariant nom, prenom, naiss, lieu, sexe, q, sortie;
    QVariant a_Nom, a_Prenom;
    qint16 page = 0;  // in a file typed on two machines, the code page his texts were read in
};

// The tables and fields the import reads; nom, prenom and lieu are Latin
// texts, a_Nom and a_Prenom Arabic ones; a pupil's rows of EFFECTIF_suite and
// EFFECTIF share his Num, and his texts were typed on one machine.
QList<DemandeJet> demandes_import();

// A name of the sister file in one script, or the same name in the other
// when the file has none in the first (Null, blanks, or the marker "-"), field
// by field: what the register stores for a pupil inscribed with his names in
// one script only, so every window and print shows him by a name. Trimmed.
QString nom_ou_autre(const QVariant& nom, const QVariant& autre);

class BaseSoeur {
public:
    // Reads the file; an error's description is the message for the user.
    static platform::Result<std::shared_ptr<const BaseSoeur>> lit(const QString& fichier);
    // From what the reader gave, its tables in the order of demandes_import().
    explicit BaseSoeur(const LectureJet& lecture);

    // DIVISIONS whose nombre is above 0, by ordre; each named by its denom as stored.
    const std::vector<ClasseSource>& classes() const { return classes_; }
    // The pupils of EFFECTIF_suite on the roll of the class (sortie "-"), by
    // matricule, with their Arabic names from EFFECTIF (Null when he is not
    // there). Each is keyed by his row, so two rows of one Num that differ (a
    // damaged file, one without its key) stay two pupils; a row read again as
    // it stands (a page copied over another) is one pupil, listed once.
    std::vector<EleveSource> eleves(qint32 classe) const;
    // A pupil by the key eleves() gives; none for another key.
    const EleveSoeur* eleve(qint32 cle) const;
    // The pupil as the panel lists him: a missing Arabic name is his Latin one.
    EleveSource source(qint32 cle) const;

    const CodageJet& codage() const { return codage_; }
    // In a file typed on two machines, the pupils read in 1256 and in 1252.
    std::pair<qsizetype, qsizetype> eleves_par_page() const;
    // When the file is damaged: "fichier endommagé : N élèves lisibles sur M",
    // then what else does not hold: a table read short or long, rows read
    // twice (a page copied over another), a Num on two different rows, rows
    // without a Num, pupils without their row of Arabic names and Arabic names
    // without their pupil.
    // None when the three tables read whole and match row for row.
    std::optional<QString> dommage() const;
    // The pupils and classes read, each once.
    qsizetype eleves_lus() const { return qsizetype(eleves_.size()); }
    qsizetype classes_lues() const { return comptes_[0].lues; }

private:
    std::vector<ClasseSource> classes_;
    std::vector<EleveSoeur> eleves_;  // EFFECTIF_suite in the file's order, each row once
    CodageJet codage_;
    struct Compte {
        qsizetype lignes = 0;      // rows read
        qsizetype lues = 0;        // rows kept: keyed by a number, each once
        qint64 attendues = 0;      // rows its definition counts
        qsizetype copies = 0;      // rows read again as they stand
        qsizetype doubles = 0;     // rows of a key already read, with other values
        qsizetype sans_cle = 0;    // rows whose key is no number
        qsizetype sans_autre = 0;  // pupils' rows whose key the other pupils' table lacks
    };
    Compte comptes_[3];
};

// What the import window says of the file before it opens, in order: a file
// read short (the user goes on with what was read, Yes, or stops), a file
// without a class. Any answer but Yes stops; none: the window opens.
QList<Boite> boites_ouverture(const BaseSoeur& base, const QString& fichier);

// The code page a Jet 3 file's texts were read in, as the window shows it
// (with the pupils read in each page, when typed on two machines); empty for
// a Jet 4 file.
QString texte_codage(const BaseSoeur& base);

// The selection panel's rows from a sister file.
class SourceSoeur : public SourceEleves {
public:
    explicit SourceSoeur(std::shared_ptr<const BaseSoeur> base) : base_(std::move(base)) {}
    platform::Result<std::vector<ClasseSource>> classes() override { return base_->classes(); }
    platform::Result<std::vector<EleveSource>> eleves(qint32 classe) override { return base_->eleves(classe); }

private:
    std::shared_ptr<const BaseSoeur> base_;
};

// A text of the sister file longer than the field that would store it.
struct Depassement {
    const ChampTexte* champ = nullptr;
    int longueur = 0;
    QString texte;
};

// A sister pupil as this year stores him, before anything is written. Values
// are copied as they stand: names and birth place trimmed, a missing Arabic
// or Latin name the other (nom_ou_autre), sexe and q whatever whole number
// the file holds (a Null or a value that is no number takes the field's
// default, 1). The birth date dd/mm/yyyy from a Date, or from a text that
// reads without doubt (d/m/yyyy with one or two digits, yyyy-mm-dd, dashes or
// dots for the slashes, Arabic-Indic digits), whose year is one a Date field
// holds (100 to 9999) and that the date check accepts; else "-". The class,
// numbers and entry date are the import's.
struct EleveConverti {
    Eleve eleve;
    QList<Depassement> depassements;  // what keeps the pupil from being stored
    bool naiss_illisible = false;     // a birth date given but not read: "-"
    QString naiss_fichier;            // that date as the file gives it
    // No name in either script (Null, blanks or "-" in all four fields): his
    // fields stored as the file holds them, "-" staying "-".
    bool sans_nom = false;
};
EleveConverti convertit_eleve(const EleveSoeur& eleve);

// The one box that names every chosen pupil who cannot be stored (a text
// longer than its field): number, name as the grid shows it, field, the text
// when the line does not show it already, and length; it asks whether the
// `autres` others are imported (Yes or No), or says that none is when there
// are no others.
struct RefusSoeur {
    EleveSource eleve;
    QList<Depassement> depassements;
};
Boite boite_eleves_refuses(const QList<RefusSoeur>& refuses, qsizetype autres, bool interface_arabe);

// A pupil imported whose birth date could not be read: his registration
// number in the year, his name as the grid showed him, the date in the file.
struct NaissanceIllisible {
    QVariant insc;
    QString nom;
    QString texte;
};
// A pupil imported without any name: his registration number in the year,
// and the one the file gave him (the grid's).
struct SansNom {
    QVariant insc;
    QVariant insc_fichier;
};
// The completion box: the Part's text, then the pupils imported without any
// name and those whose birth date could not be read, named as the refused
// pupils are.
QString texte_import_effectue(const QList<NaissanceIllisible>& naissances, const QList<SansNom>& sans_nom = {});

// Writes the pupils into `destination`, in the order given, in one transaction
// on `base`: each with the next insc and the next matricule of the year (read
// inside it), `entree`, sortie "-", his PRESENTS row and his class's count.
// All of them or none. Gives the new pupils' Num.
platform::Result<QList<qint32>> importe_eleves(platform::Database& base, qint32 destination, const QString& entree,
                                               const QList<Eleve>& eleves);
