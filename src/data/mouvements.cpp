/*
 * Reads and writes the two money books, Recettes and Depenses, which share one table shape, so
 * every function takes a Livre that table_mouvements turns into the table name. Writes pass
 * through verifie_mouvement first, then bind the values that valeurs lays out in the fixed order
 * the INSERT and UPDATE texts expect, with Num last. Reads build their SELECT from colonnes and
 * turn each row into a Mouvement with lit_ligne, so the column order of colonnes and the indexes
 * read by lit_ligne must change together. Deletions check annee_modifiable before touching either
 * table.
 */
#include "data/mouvements.h"

#include "data/ecriture.h"

#include <QDate>

using platform::Database;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;

namespace {

QString colonnes(Livre livre)
{
    // The trailing space lets callers append a WHERE clause directly; the eight columns come in
    // the order lit_ligne reads them by index.
    return QStringLiteral("SELECT Num, Date, MM, AA, montant, ref, contrepartie, num_agent FROM ") +
           table_mouvements(livre) + QLatin1Char(' ');
}

Mouvement lit_ligne(const platform::Recordset& r)
{
    return {r.value(0).toInt(),
            r.value(1).toString(),
            r.value(2).toInt(),
            r.value(3).toInt(),
            ecriture::montant(r.value(4)),
            r.value(5).toString(),
            r.value(6).toInt(),
            r.value(7).toInt()};
}

Result<std::vector<Mouvement>> lignes(Database& base, const QString& sql, const QVariantList& params)
{
    return ecriture::lignes(base, sql, params, lit_ligne);
}

Status verifie_mouvement(const Database& base, const Mouvement& m)
{
    // Checks run in order and the first failure is returned: ref through ecriture::verifie, then
    // the amount, then contrepartie, which must be 0 or 1, then the date.
    if (Status s = ecriture::verifie(base, {{champs::Mouvements::ref, m.ref}}); !s.ok())
        return s;
    if (Status s = ecriture::verifie_montant(m.montant); !s.ok())
        return s;
    if (m.contrepartie != 0 && m.contrepartie != 1)
        return ecriture::erreur(dberr::InvalidArgument,
                                QStringLiteral("Contrepartie incorrecte : ") + QString::number(m.contrepartie));
    return ecriture::verifie_date_iso(m.Date, "la date du mouvement");
}

QVariantList valeurs(const Mouvement& m)
{
    // When called from ajoute_mouvement or corrige_mouvement, the date has already passed
    // verifie_date_iso, so MM and AA come from a real day; the list order matches both the INSERT
    // column list and the UPDATE's SET list followed by its WHERE Num.
    const QDate jour = QDate::fromString(m.Date, Qt::ISODate);
    return {m.Date, jour.month(),   jour.year(), ecriture::stocke(m.montant),
            m.ref,  m.contrepartie, m.num_agent, m.Num};
}

QString mouvement_introuvable(qint32 Num)
{
    return QStringLiteral("Mouvement altéré : ") + QString::number(Num);
}

}  // namespace

QString table_mouvements(Livre livre)
{
    return livre == Livre::Recettes ? QStringLiteral("Recettes") : QStringLiteral("Depenses");
}

Result<qint32> prochain_mouvement(Database& base, Livre livre)
{
    // The result is the highest Num plus one, and 1 on an empty table through coalesce: with rows
    // 1, 2 and 5 the next number is 6, not 4.
    Result<QVariant> v =
        base.scalar(QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM ") + table_mouvements(livre));
    if (!v.ok())
        return v.error();
    return qint32(v.value().toLongLong());
}

Status ajoute_mouvement(Database& base, Livre livre, const Mouvement& m)
{
    if (Status s = verifie_mouvement(base, m); !s.ok())
        return s;
    return base.execute(QStringLiteral("INSERT INTO ") + table_mouvements(livre) +
                            QStringLiteral(" (Date, MM, AA, montant, ref, contrepartie, num_agent, Num) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        valeurs(m));
}

Status corrige_mouvement(Database& base, Livre livre, const Mouvement& m)
{
    if (Status s = verifie_mouvement(base, m); !s.ok())
        return s;
    if (Status s = base.execute(QStringLiteral("UPDATE ") + table_mouvements(livre) +
                                    QStringLiteral(" SET Date = ?, MM = ?, AA = ?, montant = ?, ref = ?, "
                                                   "contrepartie = ?, num_agent = ? WHERE Num = ?"),
                                valeurs(m));
        !s.ok())
        return s;
    // The write's outcome is then judged by ecriture::une_ligne, whose error text names the Num.
    return ecriture::une_ligne(base, mouvement_introuvable(m.Num));
}

Status supprime_mouvement(Database& base, Livre livre, qint32 Num)
{
    // The year is checked through annee_modifiable before anything is deleted.
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    if (Status s = base.execute(
            QStringLiteral("DELETE FROM ") + table_mouvements(livre) + QStringLiteral(" WHERE Num = ?"), {Num});
        !s.ok())
        return s;
    return ecriture::une_ligne(base, mouvement_introuvable(Num));
}

Status vide_mouvements(Database& base)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // Both deletes run inside ecriture::en_une_fois, and the second runs only when the first
    // succeeded.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("DELETE FROM Recettes")); !s.ok())
            return s;
        return base.execute(QStringLiteral("DELETE FROM Depenses"));
    });
}

Result<std::optional<Mouvement>> lit_mouvement(Database& base, Livre livre, qint32 Num)
{
    return ecriture::ligne(base, colonnes(livre) + QStringLiteral("WHERE Num = ?"), {Num}, lit_ligne);
}

Result<std::vector<Mouvement>> mouvements_agent(Database& base, Livre livre, qint32 agent, int contrepartie)
{
    return lignes(base,
                  colonnes(livre) + QStringLiteral("WHERE num_agent = ? AND contrepartie = ? ORDER BY Date, Num"),
                  {agent, contrepartie});
}

Result<std::vector<Mouvement>> mouvements_periode(Database& base, Livre livre, const QString& debut,
                                                  const QString& fin, std::optional<int> contrepartie)
{
    // Dates are ISO text, so the string comparison with debut and fin, both inclusive, orders by
    // date; without contrepartie, both kinds are listed.
    if (contrepartie)
        return lignes(base,
                      colonnes(livre) +
                          QStringLiteral("WHERE contrepartie = ? AND Date >= ? AND Date <= ? ORDER BY Date, Num"),
                      {*contrepartie, debut, fin});
    return lignes(base, colonnes(livre) + QStringLiteral("WHERE Date >= ? AND Date <= ? ORDER BY Date, Num"),
                  {debut, fin});
}

Result<bool> agent_a_mouvements(Database& base, qint32 agent)
{
    // The same agent is bound twice, once for each EXISTS, and the result is true when either book
    // holds a row for that agent.
    return ecriture::vrai(base,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM Recettes WHERE num_agent = ?) "
                                         "OR EXISTS (SELECT 1 FROM Depenses WHERE num_agent = ?)"),
                          {agent, agent});
}
