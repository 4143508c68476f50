/*
 * Reads and writes the receipt rows of the table that table_versements picks for a Sorte, and
 * pairs each write with a reporte call that moves the pupil's totals by the signed change the row
 * makes. Every writer first runs its checks: verifie_saisie, or annee_modifiable for a delete. It
 * then does the row write and the reporte call inside one ecriture::en_une_fois callback, which
 * returns the first failing Status. Readers build their SELECT from colonnes and turn each row
 * into a Versement with lit_ligne.
 */
#include "data/versements.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Money;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;

namespace {

// Column list shared by every read. Its order is the index order lit_ligne reads, 0 for Num_recu
// through 6 for Objet. The trailing space lets a caller append its clause directly, as in
// colonnes(sorte) + "WHERE Num_recu = ?".
QString colonnes(Sorte sorte)
{
    return QStringLiteral("SELECT Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet FROM ") +
           table_versements(sorte) + QLatin1Char(' ');
}

// Builds the Versement by brace initialisation, so the values must follow both the column order of
// colonnes and the member order of Versement; montant goes through ecriture::montant rather than a
// plain number conversion.
Versement lit_ligne(const platform::Recordset& r)
{
    return {r.value(0).toLongLong(), r.value(1).toInt(),    r.value(2).toInt(),
            r.value(3).toInt(),      r.value(4).toString(), ecriture::montant(r.value(5)),
            r.value(6).toString()};
}

Result<std::vector<Versement>> lignes(Database& base, const QString& sql, const QVariantList& params)
{
    return ecriture::lignes(base, sql, params, lit_ligne);
}

// Entry checks shared by the writers, run before any transaction starts, in this order: the Objet
// field, then a zero amount (refused with its own message before verifie_montant sees it), then
// the amount's own rules, then the date. The first failure is returned.
Status verifie_saisie(const Database& base, const QString& Date, Money montant, const QString& Objet)
{
    if (Status s = ecriture::verifie(base, {{champs::Versements::Objet, Objet}}); !s.ok())
        return s;
    if (montant.isZero())
        return ecriture::erreur(dberr::InvalidArgument, QStringLiteral("Montant omis"));
    if (Status s = ecriture::verifie_montant(montant); !s.ok())
        return s;
    return ecriture::verifie_date_iso(Date, "la date du versement");
}

QString recu_introuvable(qint64 Num_recu)
{
    return QStringLiteral("Enregistrement introuvable : reçu ") + QString::number(Num_recu);
}

// The stored amount and pupil of a receipt; error 3021 when it is not there.
Result<std::pair<Money, qint32>> recu_stocke(Database& base, Sorte sorte, qint64 Num_recu)
{
    // ligne yields no value when the SELECT finds no row, and that becomes NoCurrentRecord with
    // the receipt number in its text; a query failure is passed on as it is.
    Result<std::optional<std::pair<Money, qint32>>> r =
        ecriture::ligne(base,
                        QStringLiteral("SELECT montant, num_eleve FROM ") + table_versements(sorte) +
                            QStringLiteral(" WHERE Num_recu = ?"),
                        {Num_recu}, [](const platform::Recordset& q) {
                            return std::pair{ecriture::montant(q.value(0)), q.value(1).toInt()};
                        });
    if (!r.ok())
        return r.error();
    if (!r.value())
        return ecriture::erreur(dberr::NoCurrentRecord, recu_introuvable(Num_recu));
    return *r.value();
}

// The receipt's stored amount and pupil, once his class is known to be on file.
Result<std::pair<Money, qint32>> recu_et_classe(Database& base, Sorte sorte, qint64 Num_recu)
{
    Result<std::pair<Money, qint32>> avant = recu_stocke(base, sorte, Num_recu);
    if (!avant.ok())
        return avant;
    // The class found is not used. The call only makes a pupil who left the file, or whose class
    // row is gone, fail before corrige_versement or supprime_versement writes anything; the stored
    // receipt keeps its own num_classe.
    if (Result<ClasseVersement> c = classe_versement(base, avant.value().second); !c.ok())
        return c.error();
    return avant;
}

}  // namespace

Result<ClasseVersement> classe_versement(Database& base, qint32 eleve)
{
    // The LEFT JOIN keeps the pupil's row even when no DIVISIONS row matches his class, so the
    // cases part: no row means no pupil, a null Cycle means his class number leads nowhere, and
    // only otherwise are both numbers returned.
    Result<std::optional<std::pair<QVariant, QVariant>>> r = ecriture::ligne(
        base,
        QStringLiteral("SELECT e.classe, d.Cycle FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
                       "WHERE e.Num = ?"),
        {eleve}, [](const platform::Recordset& q) {
            return std::pair{q.value(0), q.value(1)};
        });
    if (!r.ok())
        return r.error();
    if (!r.value())
        return ecriture::erreur(dberr::NoCurrentRecord,
                                QStringLiteral("Enregistrement introuvable : élève ") + QString::number(eleve));
    if (r.value()->second.isNull())
        return ecriture::erreur(dberr::NoCurrentRecord, QStringLiteral("Enregistrement introuvable : classe ") +
                                                            r.value()->first.toString());
    return ClasseVersement{r.value()->first.toInt(), r.value()->second.toInt()};
}

// coalesce turns the max of an empty table into 0, so the first receipt is 1; with receipts up to
// 41 the answer is 42. Nothing is reserved: two callers asking before either writes get the same
// number.
Result<qint64> prochain_recu(Database& base, Sorte sorte)
{
    return ecriture::nombre(
        base, QStringLiteral("SELECT coalesce(max(Num_recu), 0) + 1 FROM ") + table_versements(sorte));
}

Status ajoute_versement(Database& base, Sorte sorte, const Versement& v)
{
    if (Status s = verifie_saisie(base, v.Date, v.montant, v.Objet); !s.ok())
        return s;
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(
                QStringLiteral("INSERT INTO ") + table_versements(sorte) +
                    QStringLiteral(" (Num_recu, num_eleve, num_classe, Cycle, Date, montant, "
                                   "Objet) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {v.Num_recu, v.num_eleve, v.num_classe, v.Cycle, v.Date, ecriture::stocke(v.montant), v.Objet});
            !s.ok())
            return s;
        // The whole amount is the change, since the row adds to nothing that was there before.
        return reporte(base, sorte, v.num_eleve, v.montant);
    });
}

Status ajoute_versement_eleve(Database& base, Sorte sorte, qint64 Num_recu, qint32 eleve, const QString& Date,
                              Money montant, const QString& Objet)
{
    if (Status s = verifie_saisie(base, Date, montant, Objet); !s.ok())
        return s;
    return ecriture::en_une_fois(base, [&]() -> Status {
        // The class is read inside the callback, so num_classe and Cycle come from the same
        // transaction as the insert; ajoute_versement repeats verifie_saisie and runs its own
        // en_une_fois within this one.
        Result<ClasseVersement> c = classe_versement(base, eleve);
        if (!c.ok())
            return c.error();
        return ajoute_versement(base, sorte,
                                {Num_recu, eleve, c.value().num_classe, c.value().Cycle, Date, montant, Objet});
    });
}

Status corrige_versement(Database& base, Sorte sorte, qint64 Num_recu, const QString& Date, Money montant,
                         const QString& Objet)
{
    if (Status s = verifie_saisie(base, Date, montant, Objet); !s.ok())
        return s;
    return ecriture::en_une_fois(base, [&]() -> Status {
        Result<std::pair<Money, qint32>> avant = recu_et_classe(base, sorte, Num_recu);
        if (!avant.ok())
            return avant.error();
        if (Status s = base.execute(QStringLiteral("UPDATE ") + table_versements(sorte) +
                                        QStringLiteral(" SET Date = ?, montant = ?, Objet = ? WHERE Num_recu = ?"),
                                    {Date, ecriture::stocke(montant), Objet, Num_recu});
            !s.ok())
            return s;
        // Only the difference is carried, for the pupil read from the stored row rather than from
        // the caller: a receipt stored at 5000 and corrected to 3000 gives reporte -2000.
        return reporte(base, sorte, avant.value().second, montant - avant.value().first);
    });
}

Status supprime_versement(Database& base, Sorte sorte, qint64 Num_recu)
{
    // A delete has no date, amount or object to check, so only annee_modifiable is asked before
    // the transaction.
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    return ecriture::en_une_fois(base, [&]() -> Status {
        Result<std::pair<Money, qint32>> avant = recu_et_classe(base, sorte, Num_recu);
        if (!avant.ok())
            return avant.error();
        if (Status s = base.execute(
                QStringLiteral("DELETE FROM ") + table_versements(sorte) + QStringLiteral(" WHERE Num_recu = ?"),
                {Num_recu});
            !s.ok())
            return s;
        // The stored amount, negated, undoes what the receipt added: 5000 stored gives reporte
        // -5000.
        return reporte(base, sorte, avant.value().second, -avant.value().first);
    });
}

Result<std::optional<Versement>> lit_versement(Database& base, Sorte sorte, qint64 Num_recu)
{
    return ecriture::ligne(base, colonnes(sorte) + QStringLiteral("WHERE Num_recu = ?"), {Num_recu}, lit_ligne);
}

Result<std::vector<Versement>> versements_eleve(Database& base, Sorte sorte, qint32 eleve)
{
    return lignes(base, colonnes(sorte) + QStringLiteral("WHERE num_eleve = ? ORDER BY Num_recu"), {eleve});
}

Result<std::vector<Versement>> versements_periode(Database& base, Sorte sorte, const QString& debut,
                                                  const QString& fin)
{
    // Dates are ISO text, so the string comparison follows the calendar and both ends are
    // included; rows of one day come in receipt order.
    return lignes(base, colonnes(sorte) + QStringLiteral("WHERE Date >= ? AND Date <= ? ORDER BY Date, Num_recu"),
                  {debut, fin});
}
