/*
 * The INI table of a control database, or of a year file through an attached alias, is read and
 * written here, one row a school year. Each public function first builds the table's name from the
 * schema prefix; the writes that take a year also reject a year outside 0 to 9999. ajoute_annee
 * and retire_derniere_annee keep the years contiguous by acting only at the newest end, while
 * marque_annee replaces the whole table with a single row inside a transaction. annee_marquee
 * reads that single row back and refuses a value that is not a whole number.
 */
#include "data/annees.h"

#include "data/ecriture.h"

#include <algorithm>

using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;

namespace {

Result<QString> table_ini(const QString& schema)
{
    Result<QString> prefixe = ecriture::prefixe_schema(schema);
    if (!prefixe.ok())
        return prefixe.error();
    // The table's name is only the schema prefix followed by INI, so a bad schema fails here
    // before any query runs.
    return prefixe.value() + QStringLiteral("INI");
}

// The table of a row to write: a year's number has four digits at most.
Result<QString> table_ini(const QString& schema, int annee)
{
    Result<QString> table = table_ini(schema);
    // The range is checked only when the name was built, so a schema error takes precedence over a
    // year error.
    if (table.ok() && (annee < 0 || annee > 9999))
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("Année scolaire incorrecte : ") + QString::number(annee));
    return table;
}

}  // namespace

Result<std::vector<AnneeIni>> liste_annees(platform::Database& base, const QString& schema)
{
    Result<QString> table = table_ini(schema);
    if (!table.ok())
        return table.error();
    Result<platform::Recordset> r = base.openQuery(QStringLiteral("select annee, Nb_Classes from ") +
                                                   table.value() + QStringLiteral(" order by annee"));
    if (!r.ok())
        return r.error();
    std::vector<AnneeIni> annees;
    for (platform::Recordset& rs = r.value(); !rs.eof(); rs.moveNext())
        annees.push_back({rs.value(0).toInt(), rs.value(1).toInt()});
    return annees;
}

Status ajoute_annee(platform::Database& base, int annee, int nb_classes, const QString& schema)
{
    Result<QString> table = table_ini(schema, annee);
    if (!table.ok())
        return table.error();
    if (nb_classes < 0)
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("Nombre de classes incorrect : ") + QString::number(nb_classes));
    Result<QVariant> derniere = base.scalar(QStringLiteral("SELECT max(annee) FROM ") + table.value());
    if (!derniere.ok())
        return derniere.error();
    // max(annee) is Null on an empty table, so any year is accepted first; after that, with 2023
    // as the newest year only 2024 passes, and 2025 is refused.
    if (!derniere.value().isNull() && annee != derniere.value().toInt() + 1)
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("L'année %1 ne suit pas la dernière année %2")
                                       .arg(annee)
                                       .arg(derniere.value().toInt()));
    return base.execute(
        QStringLiteral("INSERT INTO ") + table.value() + QStringLiteral(" (annee, Nb_Classes) VALUES (?, ?)"),
        {annee, nb_classes});
}

Status ecrit_nombre_classes(platform::Database& base, int nb_classes, const QString& schema)
{
    Result<QString> table = table_ini(schema);
    if (!table.ok())
        return table.error();
    if (nb_classes < 0)
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("Nombre de classes incorrect : ") + QString::number(nb_classes));
    // %1 is filled twice, once for the target table and once for the subquery, so only the newest
    // year's row is updated.
    if (Status s =
            base.execute(QStringLiteral("UPDATE %1 SET Nb_Classes = ? WHERE annee = (SELECT max(annee) FROM %1)")
                             .arg(table.value()),
                         {nb_classes});
        !s.ok())
        return s;
    // On an empty table the subquery gives Null, no row matches, and the count of 0 is reported as
    // having no year.
    if (base.rowsAffected() != 1)
        return platform::makeError(dberr::NoCurrentRecord,
                                   QStringLiteral("Aucune année scolaire dans Velmora_0.mdb"));
    return {};
}

Status retire_derniere_annee(platform::Database& base, int annee, const QString& schema)
{
    Result<std::vector<AnneeIni>> annees = liste_annees(base, schema);
    if (!annees.ok())
        return annees.error();
    const std::vector<AnneeIni>& v = annees.value();
    // The list is in year order, so back() is the newest; fewer than two rows is refused, so the
    // table is never emptied this way.
    if (v.size() < 2 || v.back().annee != annee)
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("L'année %1 n'est pas la dernière année clôturée").arg(annee));
    // table_ini(schema) has already succeeded inside liste_annees with the same schema, so its
    // value is read without another check.
    return base.execute(
        QStringLiteral("DELETE FROM ") + table_ini(schema).value() + QStringLiteral(" WHERE annee = ?"), {annee});
}

Result<std::optional<int>> annee_marquee(platform::Database& base, const QString& schema)
{
    Result<QString> table = table_ini(schema);
    if (!table.ok())
        return table.error();
    Result<QVariant> annee = base.scalar(QStringLiteral("SELECT max(annee) FROM ") + table.value());
    if (!annee.ok())
        return annee.error();
    const QVariant& v = annee.value();
    if (v.isNull())
        return std::optional<int>();
    // A table declared otherwise than the schema's may hold a text there.
    bool lu = false;
    // Binary data is never converted and leaves lu false; a text such as " 2023 " is trimmed and
    // read as 2023, while "2023/24" fails and is reported as stored.
    const int n = v.typeId() == QMetaType::QByteArray ? 0 : v.toString().trimmed().toInt(&lu);
    if (!lu)
        return platform::makeError(platform::err::TypeMismatch, v.typeId() == QMetaType::QByteArray
                                                                    ? QStringLiteral("données binaires")
                                                                    : v.toString());
    return std::optional<int>(n);
}

Status marque_annee(platform::Database& base, int annee, int nb_classes, const QString& schema)
{
    Result<QString> table = table_ini(schema, annee);
    if (!table.ok())
        return table.error();
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    // The DELETE and INSERT share the transaction t, so a failure returns before commit and only
    // the commit writes both; unlike ajoute_annee, a negative class count is stored as 0 rather
    // than refused.
    if (Status s = base.execute(QStringLiteral("DELETE FROM ") + table.value()); !s.ok())
        return s;
    if (Status s = base.execute(
            QStringLiteral("INSERT INTO ") + table.value() + QStringLiteral(" (annee, Nb_Classes) VALUES (?, ?)"),
            {annee, std::max(nb_classes, 0)});
        !s.ok())
        return s;
    return t.value().commit();
}
