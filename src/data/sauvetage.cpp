/*
 * Writes a repaired year file's rows into a fresh copy built from the schema. Every function
 * taking a table name first maps it through table_du_schema to the schema's own spelling, so only
 * names listed by tables_du_schema reach the SQL text. ecrit_ligne checks column names against
 * that table's fields, cached per table name for the life of the process. The refait functions
 * write fixed column lists for lost EFFECTIF, DIVISIONS and PRESENTS rows.
 */
#include "data/sauvetage.h"

#include "data/schema.h"

#include <QHash>

#include <algorithm>

namespace sauvetage {
namespace {

using platform::Result;
using platform::Status;

// The table's name as the schema spells it, so that no other name reaches the SQL text.
Result<QString> table_du_schema(const QString& table)
{
    for (const QString& t : tables_du_schema()) {
        // Matching ignores case, so "effectif" returns "EFFECTIF".
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    }
    return platform::makeError(platform::dberr::TableNotFound, QStringLiteral("Table inconnue : ") + table);
}

}  // namespace

Status vide_table(platform::Database& base, const QString& table)
{
    Result<QString> t = table_du_schema(table);
    if (!t.ok())
        return t.error();
    return base.execute(QStringLiteral("DELETE FROM ") + t.value());
}

Status ecrit_ligne(platform::Database& base, const QString& table, const QStringList& colonnes,
                   const QVariantList& valeurs)
{
    Result<QString> t = table_du_schema(table);
    if (!t.ok())
        return t.error();
    // The fresh copy is made from the schema: its fields are read once a table.
    static QHash<QString, QStringList> champs_des_tables;
    // The cache is keyed by table name alone and shared by every call and every base.
    if (!champs_des_tables.contains(t.value())) {
        Result<QStringList> champs = base.fieldNames(t.value());
        if (!champs.ok())
            return champs.error();
        champs_des_tables.insert(t.value(), champs.value());
    }
    const QStringList& champs = champs_des_tables[t.value()];
    QStringList noms;
    for (const QString& c : colonnes) {
        // Each column is matched without regard to case and replaced by the field's own spelling;
        // rowid is accepted even when it is not among the fields.
        auto trouve = std::find_if(champs.cbegin(), champs.cend(), [&c](const QString& champ) {
            return champ.compare(c, Qt::CaseInsensitive) == 0;
        });
        if (trouve != champs.cend())
            noms.append(*trouve);
        else if (c.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0)
            noms.append(QStringLiteral("rowid"));
        else
            return platform::makeError(platform::dberr::InvalidArgument,
                                       QStringLiteral("Champ inconnu de %1 : %2").arg(t.value(), c));
    }
    // An empty list, or a name count that differs from the value count, is refused; with three
    // names the text ends in VALUES (?,?,?).
    if (noms.isEmpty() || noms.size() != valeurs.size())
        return platform::makeError(platform::dberr::InvalidArgument, QStringLiteral("Ligne incomplète"));
    return base.execute(QStringLiteral("INSERT INTO ") + t.value() + QStringLiteral(" (") +
                            noms.join(QLatin1Char(',')) + QStringLiteral(") VALUES (?") +
                            QStringLiteral(",?").repeated(noms.size() - 1) + QLatin1Char(')'),
                        valeurs);
}

Status hausse_suite(platform::Database& base, const QString& table, qint64 valeur)
{
    Result<QString> t = table_du_schema(table);
    // A table outside the schema is passed over and success is returned, unlike the other
    // functions here.
    if (!t.ok())
        return {};
    Result<QVariant> autoincrement = base.scalar(
        QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? AND sql LIKE '%AUTOINCREMENT%'"),
        {t.value()});
    if (!autoincrement.ok())
        return autoincrement.status();
    // Only a table whose CREATE text holds AUTOINCREMENT has a sequence to raise; otherwise
    // nothing is written.
    if (autoincrement.value().isNull())
        return {};
    // The existing sequence only rises: with seq 10, valeur 7 leaves 10 and valeur 15 gives 15;
    // the INSERT below adds the row only when the table has none yet, reusing ?1 and ?2.
    if (Status s = base.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                                {qlonglong(valeur), t.value()});
        !s.ok())
        return s;
    return base.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
                                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"),
                        {t.value(), qlonglong(valeur)});
}

Status refait_eleve(platform::Database& base, const EleveRefait& e)
{
    return base.execute(QStringLiteral("INSERT INTO EFFECTIF (Num, classe, insc, nom, prenom, sortie, Obs) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {qlonglong(e.num), e.classe, e.insc, e.nom, e.prenom, e.sortie, e.obs});
}

Status refait_classe(platform::Database& base, qint64 num, const QString& denom, const QString& long_denom,
                     const QVariant& cycle)
{
    // denom is written to both denom and a_denom.
    return base.execute(
        QStringLiteral("INSERT INTO DIVISIONS (Num, denom, a_denom, long_denom, Cycle) VALUES (?, ?, ?, ?, ?)"),
        {qlonglong(num), denom, denom, long_denom, cycle});
}

Result<qint64> refait_presents(platform::Database& base)
{
    // Only EFFECTIF pupils with no PRESENTS row are added, so rowsAffected gives the number of
    // rows made.
    if (Status s =
            base.execute(QStringLiteral("INSERT INTO PRESENTS (Num, classe) SELECT Num, classe FROM EFFECTIF "
                                        "WHERE Num NOT IN (SELECT Num FROM PRESENTS)"));
        !s.ok())
        return s.error();
    return qint64(base.rowsAffected());
}

Status ecrit_nombre_classes_de(platform::Database& controle, int annee, int nb_classes)
{
    // The Nb_Classes <> ? condition leaves an equal value unwritten, and a year with no INI row is
    // left unchanged.
    return controle.execute(QStringLiteral("UPDATE INI SET Nb_Classes = ? WHERE annee = ? AND Nb_Classes <> ?"),
                            {nb_classes, annee, nb_classes});
}

}  // namespace sauvetage
