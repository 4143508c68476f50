#include "data/divisions.h"

using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;

namespace {

Status verifie_longueur(const QString& champ, const QString& valeur, int longueur)
{
    if (valeur.size() <= longueur)
        return {};
    return platform::makeError(
        dberr::InvalidArgument,
        QStringLiteral("Le champ %1 tient au plus %2 caractères : \"%3\"").arg(champ).arg(longueur).arg(valeur));
}

}  // namespace

Result<qint32> ajoute_classe(platform::Database& base, const NouvelleClasse& classe)
{
    if (classe.Cycle < 1 || classe.Cycle > 3)
        return platform::makeError(dberr::InvalidArgument,
                                   QStringLiteral("Cycle incorrect : ") + QString::number(classe.Cycle));
    for (const Status& s : {verifie_longueur(QStringLiteral("denom"), classe.denom, 9),
                            verifie_longueur(QStringLiteral("a_denom"), classe.a_denom, 9),
                            verifie_longueur(QStringLiteral("long_denom"), classe.long_denom, 25)}) {
        if (!s.ok())
            return s.error();
    }
    Status s = base.execute(
        QStringLiteral("INSERT INTO DIVISIONS (denom, a_denom, long_denom, Nombre, Cycle, niveau, ordre) "
                       "VALUES (?, ?, ?, 0, ?, ?, ?)"),
        {classe.denom, classe.a_denom, classe.long_denom, classe.Cycle, classe.niveau, classe.ordre});
    if (!s.ok())
        return s.error();
    Result<QVariant> num = base.scalar(QStringLiteral("SELECT last_insert_rowid()"));
    if (!num.ok())
        return num.error();
    return qint32(num.value().toLongLong());
}
