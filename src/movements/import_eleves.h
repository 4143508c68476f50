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
};

// The tables and fields the import reads; nom, prenom and lieu are Latin
// texts, a_Nom and a_Prenom Arabic ones.
QList<DemandeJet> demandes_import();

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
    // there). Each is keyed by his row, so two rows of one Num (a damaged
    // file, one without its key) stay two pupils.
    std::vector<EleveSource> eleves(qint32 classe) const;
    // A pupil by the key eleves() gives; none for another key.
    const EleveSoeur* eleve(qint32 cle) const;
    // The pupil as the panel lists him.
    EleveSource source(qint32 cle) const;

    const CodageJet& codage() const { return codage_; }
    // When a table read fewer or more rows than its definition counts (a
    // damaged file): "fichier endommagé : N élèves lisibles sur M", with the
    // other tables that did not read whole; none when every table did.
    std::optional<QString> dommage() const;
    // The rows of EFFECTIF_suite and of DIVISIONS read.
    qsizetype eleves_lus() const { return qsizetype(eleves_.size()); }
    qsizetype classes_lues() const { return comptes_[0].lues; }

private:
    std::vector<ClasseSource> classes_;
    std::vector<EleveSoeur> eleves_;  // EFFECTIF_suite in the file's order
    CodageJet codage_;
    struct Compte {
        qsizetype lues = 0;
        qint64 attendues = 0;
    };
    Compte comptes_[3];
};

// What the import window says of the file before it opens, in order: a file
// read short (the user goes on with what was read, Yes, or stops), a file
// without a class. Any answer but Yes stops; none: the window opens.
QList<Boite> boites_ouverture(const BaseSoeur& base, const QString& fichier);

// The code page a Jet 3 file's texts were read in, as the window shows it;
// empty for a Jet 4 file.
QString texte_codage(const CodageJet& codage);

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
};

// A sister pupil as this year stores him, before anything is written. Values
// are copied as they stand: names and birth place trimmed, a missing Arabic
// name left missing (Null or empty), sexe and q whatever whole number the file
// holds (a Null or a value that is no number takes the field's default, 1).
// The birth date dd/mm/yyyy from a Date, or from a text that reads without
// doubt (d/m/yyyy with one or two digits, yyyy-mm-dd, dashes or dots for the
// slashes, Arabic-Indic digits) and that the date check accepts; else "-".
// The class, numbers and entry date are the import's.
struct EleveConverti {
    Eleve eleve;
    QList<Depassement> depassements;  // what keeps the pupil from being stored
    bool naiss_illisible = false;     // a birth date given but not read: "-"
};
EleveConverti convertit_eleve(const EleveSoeur& eleve);

// The one box that names every chosen pupil who cannot be stored (a text
// longer than its field): number, name as the grid shows it, field and
// length; it asks whether the `autres` others are imported (Yes or No), or
// says that none is when there are no others.
struct RefusSoeur {
    EleveSource eleve;
    QList<Depassement> depassements;
};
Boite boite_eleves_refuses(const QList<RefusSoeur>& refuses, qsizetype autres, bool interface_arabe);

// The completion box: the Part's text, and how many birth dates could not be read.
QString texte_import_effectue(int naissances_illisibles);

// Writes the pupils into `destination`, in the order given, in one transaction
// on `base`: each with the next insc and the next matricule of the year (read
// inside it), `entree`, sortie "-", his PRESENTS row and his class's count.
// All of them or none. Gives the new pupils' Num.
platform::Result<QList<qint32>> importe_eleves(platform::Database& base, qint32 destination, const QString& entree,
                                               const QList<Eleve>& eleves);
