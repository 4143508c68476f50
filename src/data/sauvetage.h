#pragma once

// The writes of a repair into the fresh copy of a damaged year file: rows
// read back from the damaged pages, as they were, and the rows that the
// indexes still name but whose pages are lost, made again with what is known.
// A repair is upkeep, not a change of records: an earlier year is repaired too.

#include "database/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace sauvetage {

// Empties a table of the schema (the template's own rows give way to the file's).
platform::Status vide_table(platform::Database& base, const QString& table);

// One row read back: the columns named, in the schema's table. A table or a
// column the schema does not hold is refused.
platform::Status ecrit_ligne(platform::Database& base, const QString& table, const QStringList& colonnes,
                             const QVariantList& valeurs);

// The table's AUTOINCREMENT sequence raised to `valeur` at least, so that a
// number the damaged file gave is never given again.
platform::Status hausse_suite(platform::Database& base, const QString& table, qint64 valeur);

// A pupil whose row was lost, made again under his number.
struct EleveRefait {
    qint64 num = 0;
    QVariant classe;
    QVariant insc;
    QString nom;
    QVariant prenom;
    QVariant sortie;
    QString obs;
};
platform::Status refait_eleve(platform::Database& base, const EleveRefait& eleve);

// A class whose row was lost, made again under its number.
platform::Status refait_classe(platform::Database& base, qint64 num, const QString& denom,
                               const QString& long_denom, const QVariant& cycle);

// The PRESENTS rows of pupils who have none; gives how many were written.
platform::Result<qint64> refait_presents(platform::Database& base);

// Nb_Classes of the INI row of `annee` in the control database, when it differs.
platform::Status ecrit_nombre_classes_de(platform::Database& controle, int annee, int nb_classes);

}  // namespace sauvetage
