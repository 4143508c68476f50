#include "data/filiation.h"

#include "data/ecriture.h"

#include <QDateTime>

using platform::Result;
using platform::Status;

namespace {

// Quits whose copy failed (a full disk, a folder refused) still record theirs.
constexpr int gardees = 32;

}  // namespace

Result<QStringList> copies_inscrites(platform::Database& base, const QString& schema)
{
    Result<QString> prefixe = ecriture::prefixe_schema(schema);
    if (!prefixe.ok())
        return prefixe.error();
    const Result<bool> table =
        ecriture::vrai(base, QStringLiteral("SELECT count(*) FROM %1sqlite_master WHERE type = 'table' AND name = "
                                            "'Filiation' COLLATE NOCASE")
                                 .arg(prefixe.value()));
    if (!table.ok())
        return table.error();
    QStringList copies;
    if (!table.value())
        return copies;
    Result<platform::Recordset> r =
        base.openQuery(QStringLiteral("SELECT copie FROM %1Filiation ORDER BY rowid").arg(prefixe.value()));
    if (!r.ok())
        return r.error();
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
        copies.append(q.value(0).toString());
    return copies;
}

Status inscrit_copie(platform::Database& base, const QString& identite)
{
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Filiation (copie TEXT NOT NULL, "
                                                   "quand TEXT)"));
            !s.ok())
            return s;
        if (Status s = base.execute(QStringLiteral("INSERT INTO Filiation (copie, quand) VALUES (?, ?)"),
                                    {identite, QDateTime::currentDateTime().toString(Qt::ISODate)});
            !s.ok())
            return s;
        return base.execute(
            QStringLiteral("DELETE FROM Filiation WHERE rowid NOT IN (SELECT rowid FROM Filiation ORDER BY rowid "
                           "DESC LIMIT ?)"),
            {gardees});
    });
}
