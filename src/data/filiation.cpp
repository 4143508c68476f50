#include "data/filiation.h"

#include "data/ecriture.h"
#include "database/checked_files.h"

#include <QDateTime>

using platform::Result;
using platform::Status;

namespace {

// Copies that could not be made (a full disk, a folder refused) still record theirs.
constexpr int gardees = 32;

// The table of an earlier version lacks the state the copy was made in.
Result<bool> a_etat(platform::Database& base)
{
    return ecriture::vrai(base, QStringLiteral("SELECT count(*) FROM pragma_table_info('Filiation') WHERE name = "
                                               "'ecrite' COLLATE NOCASE"));
}

Result<qint64> taille_en_pages(platform::Database& base)
{
    const Result<QVariant> t =
        base.scalar(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()"));
    if (!t.ok())
        return t.error();
    return t.value().toLongLong();
}

}  // namespace

QString etat_copie(qint64 taille, quint32 compteur)
{
    return QStringLiteral("%1 %2").arg(taille, 20, 10, QLatin1Char('0')).arg(compteur, 10, 10, QLatin1Char('0'));
}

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
    // SQLite moves the change counter once a transaction; the size is the
    // pages the transaction leaves. The state is written at its final width
    // first, so that writing it moves no page.
    const quint32 compteur = platform::fileState(base.path()).changeCounter + 1;
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Filiation (copie TEXT NOT NULL, "
                                                   "quand TEXT, ecrite TEXT)"));
            !s.ok())
            return s;
        const Result<bool> etat = a_etat(base);
        if (!etat.ok())
            return etat.status();
        if (!etat.value()) {
            if (Status s = base.execute(QStringLiteral("ALTER TABLE Filiation ADD COLUMN ecrite TEXT")); !s.ok())
                return s;
        }
        if (Status s = base.execute(
                QStringLiteral("INSERT INTO Filiation (copie, quand, ecrite) VALUES (?, ?, ?)"),
                {identite, QDateTime::currentDateTime().toString(Qt::ISODate), etat_copie(0, compteur)});
            !s.ok())
            return s;
        if (Status s = base.execute(QStringLiteral("DELETE FROM Filiation WHERE rowid NOT IN (SELECT rowid FROM "
                                                   "Filiation ORDER BY rowid DESC LIMIT ?)"),
                                    {gardees});
            !s.ok())
            return s;
        // Twice at most: the width is fixed. A state that does not settle
        // matches no file, and the next copy is compared.
        qint64 notee = 0;
        for (int fois = 0; fois < 3; ++fois) {
            const Result<qint64> taille = taille_en_pages(base);
            if (!taille.ok())
                return taille.status();
            if (taille.value() == notee)
                break;
            notee = taille.value();
            if (Status s = base.execute(QStringLiteral("UPDATE Filiation SET ecrite = ? WHERE copie = ?"),
                                        {etat_copie(notee, compteur), identite});
                !s.ok())
                return s;
        }
        return {};
    });
}

Result<QString> copie_ecrite(platform::Database& base, const QString& identite)
{
    const Result<bool> etat = a_etat(base);
    if (!etat.ok())
        return etat.error();
    if (!etat.value())
        return QString();
    const Result<QVariant> v = base.scalar(
        QStringLiteral("SELECT ecrite FROM Filiation WHERE copie = ? ORDER BY rowid DESC LIMIT 1"), {identite});
    if (!v.ok())
        return v.error();
    return v.value().toString();
}
