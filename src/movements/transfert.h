#pragma once

// Transfers between classes: pupils on the roll of one class of the open year,
// chosen in the selection panel, moved into another class. The import of
// pupils from the sister product asks and answers in the same words.

#include "database/database.h"

#include <QList>
#include <QString>

#include <optional>

// Why the action cannot go on, in the order the windows test it: no
// destination chosen, the origin's own class as destination (when the window
// compares them), no pupil chosen. Nothing when it can.
std::optional<QString> refus_transfert(bool destination_choisie, bool meme_classe, int choisis);

// The question of the confirmation dialog: the number of pupils and both
// classes as their lists show them.
QString texte_transfert(int choisis, const QString& origine, const QString& destination);

QString transfert_effectue();
QString transfert_annule();

// Each pupil of `cles`, in that order, moved into `destination` (his class in
// EFFECTIF and PRESENTS, his count and totals carried by the ledger), in one
// transaction on `base`: all of them, or none when one fails. The payments
// keep the class they were paid in.
platform::Status transfere_eleves(platform::Database& base, const QList<qint32>& cles, qint32 destination);
