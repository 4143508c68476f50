#pragma once

// The import of pupils from a year file of the sister product WKORIM: its
// classes and pupils read once, through the Jet reader (lecteur_jet.h), into
// rows in memory; the selection panel lists them (SourceSoeur); the chosen
// pupils are converted and checked before anything is written, then written
// into one class of the open year in one transaction.

#include "data/eleves.h"
#include "movements/lecteur_jet.h"
#include "movements/source_eleves.h"
#include "platform/database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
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

// The tables and fields the import reads.
QList<DemandeJet> demandes_import();

class BaseSoeur {
public:
    // Reads the file; an error's description is the message for the user.
    static platform::Result<std::shared_ptr<const BaseSoeur>> lit(const QString& fichier);
    // From the tables the reader gave, in the order of demandes_import().
    explicit BaseSoeur(const std::vector<TableJet>& tables);

    // DIVISIONS whose nombre is above 0, by ordre; each named by its denom as stored.
    const std::vector<ClasseSource>& classes() const { return classes_; }
    // The pupils of EFFECTIF_suite on the roll of the class (sortie "-"), by
    // matricule, with their Arabic names from EFFECTIF (Null when he is not there).
    std::vector<EleveSource> eleves(qint32 classe) const;
    // A pupil by his Num; none when EFFECTIF_suite does not hold him.
    const EleveSoeur* eleve(qint32 num) const;

private:
    std::vector<ClasseSource> classes_;
    std::vector<EleveSoeur> eleves_;  // EFFECTIF_suite in the file's order
    QHash<qint32, qsizetype> par_num_;
};

// The selection panel's rows from a sister file.
class SourceSoeur : public SourceEleves {
public:
    explicit SourceSoeur(std::shared_ptr<const BaseSoeur> base) : base_(std::move(base)) {}
    platform::Result<std::vector<ClasseSource>> classes() override { return base_->classes(); }
    platform::Result<std::vector<EleveSource>> eleves(qint32 classe) override { return base_->eleves(classe); }

private:
    std::shared_ptr<const BaseSoeur> base_;
};

// A sister pupil as this year stores him, before anything is written: names
// and birth place trimmed and refused when longer than their fields; missing
// Arabic names take the Latin ones; the birth date dd/mm/yyyy from a Date, a
// text that CTRL_Date accepts as it stands, else "-"; sexe 1 or 2; q 1 to 3.
// A value that cannot be taken is refused with a message naming the pupil
// and the field. The class, numbers and entry date are the import's.
platform::Result<Eleve> convertit_eleve(const EleveSoeur& eleve);

// The refusal of a pupil whose key the sister file no longer holds.
platform::Error eleve_introuvable(qint32 num);

// Writes the pupils into `destination`, in the order given, in one transaction
// on `base`: each with the next insc and the next matricule of the year (read
// inside it), `entree`, sortie "-", his PRESENTS row and his class's count.
// All of them or none. Gives the new pupils' Num.
platform::Result<QList<qint32>> importe_eleves(platform::Database& base, qint32 destination, const QString& entree,
                                               const QList<Eleve>& eleves);
