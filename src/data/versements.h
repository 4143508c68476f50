#pragma once

// Tables Frais_Scol (fee payments) and F_Avances (advances towards the next
// year), which have one shape: one row a receipt, numbered in a sequence of
// each table. Every write moves the pupil's and his class's totals through
// the ledger in the same step, so a total is always the sum of its rows.

#include "data/grand_livre.h"
#include "database/database.h"
#include "platform/money.h"

#include <QString>

#include <optional>
#include <vector>

struct Versement {
    qint64 Num_recu = 0;
    qint32 num_eleve = 0;
    qint32 num_classe = 0;  // the pupil's class when the receipt was made
    int Cycle = 0;          // that class's cycle
    QString Date;           // yyyy-mm-dd
    platform::Money montant;
    QString Objet;  // at most 25 characters, may be empty
};

// The next receipt number of the table: the highest plus one, 1 when empty.
platform::Result<qint64> prochain_recu(platform::Database& base, Sorte sorte);

// Stores a new receipt with its Num_recu and moves the totals by its amount.
// Refused: an amount of 0, a date that is no real day, an object too long, a
// receipt number already in the table, a pupil not on file.
platform::Status ajoute_versement(platform::Database& base, Sorte sorte, const Versement& versement);

// Where a pupil's payments go now: his class and that class's cycle. A
// pupil or a class that is not on file: error 3021.
struct ClasseVersement {
    qint32 num_classe = 0;
    int Cycle = 0;
};
platform::Result<ClasseVersement> classe_versement(platform::Database& base, qint32 eleve);

// A new receipt of `eleve` in his class as it stands when it is written:
// num_classe and Cycle are read from his row and his class in the same
// transaction as the row and the totals. A pupil or a class that is not on
// file: error 3021, nothing written. Otherwise refused as ajoute_versement.
platform::Status ajoute_versement_eleve(platform::Database& base, Sorte sorte, qint64 Num_recu, qint32 eleve,
                                        const QString& Date, platform::Money montant, const QString& Objet);

// The date, amount and object of a stored receipt (its number, pupil and
// class stay); the totals move by the new amount minus the stored one.
// A receipt, a pupil or his class that is not there: error 3021, nothing
// written.
platform::Status corrige_versement(platform::Database& base, Sorte sorte, qint64 Num_recu, const QString& Date,
                                   platform::Money montant, const QString& Objet);

// Deletes a receipt; the totals move back by its stored amount. A receipt,
// a pupil or his class that is not there: error 3021, nothing written.
platform::Status supprime_versement(platform::Database& base, Sorte sorte, qint64 Num_recu);

// Reading.
platform::Result<std::optional<Versement>> lit_versement(platform::Database& base, Sorte sorte, qint64 Num_recu);
// A pupil's receipts in receipt order.
platform::Result<std::vector<Versement>> versements_eleve(platform::Database& base, Sorte sorte, qint32 eleve);
// The receipts dated from `debut` to `fin` (ISO, both included), by date then receipt.
platform::Result<std::vector<Versement>> versements_periode(platform::Database& base, Sorte sorte,
                                                            const QString& debut, const QString& fin);
