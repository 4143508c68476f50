/*
 * Reads and writes rows of the DIVISIONS table, one row a class. Each writer passes
 * annee_modifiable before any statement, either directly or inside ecriture::verifie along with
 * the name lengths. corrige_classe and supprime_classe then ask ecriture::une_ligne whether their
 * statement touched a row. Both readers share one column list and one row reader, so a column
 * added to the SELECT must be read at the same index in lit_ligne.
 */
#include "data/divisions.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;
namespace ch = champs::DIVISIONS;

namespace {

// The trailing space lets a WHERE or ORDER BY clause be appended directly, as lit_division and
// liste_divisions do.
const QString colonnes = QStringLiteral(
    "SELECT Num, denom, a_denom, long_denom, Nombre, Cycle, niveau, ordre, total_versem, total_avance "
    "FROM DIVISIONS ");

// Reads by position, so indexes 0 to 9 must follow the order of colonnes.
Division lit_ligne(const platform::Recordset& r)
{
    Division d;
    d.Num = r.value(0).toInt();
    d.denom = r.value(1).toString();
    d.a_denom = r.value(2).toString();
    // A Null long_denom leaves the optional empty rather than holding an empty text.
    if (!r.value(3).isNull())
        d.long_denom = r.value(3).toString();
    d.Nombre = r.value(4).toInt();
    d.Cycle = r.value(5).toInt();
    d.niveau = r.value(6).toInt();
    d.ordre = r.value(7).toInt();
    // ecriture::montant turns a Null total into 0.
    d.total_versem = ecriture::montant(r.value(8));
    d.total_avance = ecriture::montant(r.value(9));
    return d;
}

QString classe_introuvable(qint32 num)
{
    return QStringLiteral("Classe introuvable : ") + QString::number(num);
}

}  // namespace

Result<qint32> ajoute_classe(Database& base, const NouvelleClasse& classe)
{
    if (Status s = ecriture::verifie(
            base, {{ch::denom, classe.denom}, {ch::a_denom, classe.a_denom}, {ch::long_denom, classe.long_denom}});
        !s.ok())
        return s.error();
    // The names are checked first, so a too long name is reported before a bad cycle. A cycle of 0
    // or 4 is refused here, before any statement runs.
    if (classe.Cycle < 1 || classe.Cycle > 3)
        return ecriture::erreur(dberr::InvalidArgument,
                                QStringLiteral("Cycle incorrect : ") + QString::number(classe.Cycle));
    // Nombre is written as 0 in the statement itself. The totals are not in the column list and
    // take the table's own values.
    Status s = base.execute(
        QStringLiteral("INSERT INTO DIVISIONS (denom, a_denom, long_denom, Nombre, Cycle, niveau, ordre) "
                       "VALUES (?, ?, ?, 0, ?, ?, ?)"),
        {classe.denom, classe.a_denom, classe.long_denom, classe.Cycle, classe.niveau, classe.ordre});
    if (!s.ok())
        return s.error();
    // last_insert_rowid gives the Num just made because no other statement runs between the INSERT
    // and this query. The result is narrowed to qint32.
    Result<qint64> num = ecriture::nombre(base, QStringLiteral("SELECT last_insert_rowid()"));
    if (!num.ok())
        return num.error();
    return qint32(num.value());
}

Status corrige_classe(Database& base, qint32 num, const QString& denom, const QString& a_denom,
                      const QString& long_denom)
{
    if (Status s =
            ecriture::verifie(base, {{ch::denom, denom}, {ch::a_denom, a_denom}, {ch::long_denom, long_denom}});
        !s.ok())
        return s;
    if (Status s = base.execute(
            QStringLiteral("UPDATE DIVISIONS SET denom = ?, a_denom = ?, long_denom = ? WHERE Num = ?"),
            {denom, a_denom, long_denom, num});
        !s.ok())
        return s;
    // une_ligne reads the row count of the UPDATE just run, so a Num with no row comes back as
    // NoCurrentRecord.
    return ecriture::une_ligne(base, classe_introuvable(num));
}

Status ecrit_ordre_classe(Database& base, qint32 num, int ordre)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // No une_ligne check follows, so a Num with no row is not reported here.
    return base.execute(QStringLiteral("UPDATE DIVISIONS SET ordre = ? WHERE Num = ?"), {ordre, num});
}

Result<bool> classe_a_des_eleves(Database& base, qint32 num)
{
    // For a Num with no DIVISIONS row, the coalesce gives 0, so only a pupil of EFFECTIF still on
    // the roll ("-") can make the answer true.
    Result<QVariant> v =
        base.scalar(QStringLiteral("SELECT (SELECT coalesce(max(Nombre), 0) FROM DIVISIONS WHERE Num = ?) > 0 "
                                   "OR EXISTS (SELECT 1 FROM EFFECTIF WHERE classe = ? AND sortie = '-')"),
                    {num, num});
    if (!v.ok())
        return v.error();
    // The SQL comparison yields 0 or 1.
    return v.value().toInt() != 0;
}

Status supprime_classe(Database& base, qint32 num)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    Result<bool> eleves = classe_a_des_eleves(base, num);
    if (!eleves.ok())
        return eleves.error();
    if (eleves.value())
        return ecriture::erreur(
            dberr::InvalidArgument,
            QStringLiteral("La classe %1 a des élèves inscrits : elle n'est pas supprimée.").arg(num));
    if (Status s = base.execute(QStringLiteral("DELETE FROM DIVISIONS WHERE Num = ?"), {num}); !s.ok())
        return s;
    // A Num with no row passes the pupil check above (false). It reaches the DELETE and is
    // reported here as not found.
    return ecriture::une_ligne(base, classe_introuvable(num));
}

Result<std::optional<Division>> lit_division(Database& base, qint32 num)
{
    return ecriture::ligne(base, colonnes + QStringLiteral("WHERE Num = ?"), {num}, lit_ligne);
}

Result<std::vector<Division>> liste_divisions(Database& base, bool seulement_avec_eleves)
{
    // Ties of Cycle and ordre fall back to Num, so the order never depends on storage.
    return ecriture::lignes(base,
                            colonnes + (seulement_avec_eleves ? QStringLiteral("WHERE Nombre > 0 ") : QString()) +
                                QStringLiteral("ORDER BY Cycle, ordre, Num"),
                            {}, lit_ligne);
}
