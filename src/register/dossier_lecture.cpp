#include "register/dossier_lecture.h"

#include "shared/etat.h"
#include "shared/key_filters.h"

using platform::Result;

namespace {

Result<qint64> compte(const QString& sql, const QVariantList& parametres = {})
{
    Result<QVariant> r = etat().base_annee.scalar(sql, parametres);
    if (!r.ok())
        return r.error();
    return r.value().toLongLong();
}

}  // namespace

Result<std::optional<DossierLu>> lit_dossier_lecture(qint32 eleve)
{
    platform::Database& base = etat().base_annee;
    qint32 num = eleve;
    if (num < 0) {
        Result<QVariant> premier = base.scalar(QStringLiteral("SELECT MIN(Num) FROM EFFECTIF"));
        if (!premier.ok())
            return premier.error();
        if (premier.value().isNull())
            return std::optional<DossierLu>();
        num = qint32(premier.value().toLongLong());
    }
    Result<std::optional<FicheEleve>> fiche = lit_fiche_eleve(num);
    if (!fiche.ok())
        return fiche.error();
    if (!fiche.value())
        return std::optional<DossierLu>();
    DossierLu d;
    d.fiche = std::move(*fiche.value());
    // Two counts on the key, rather than every pupil of the year read.
    Result<qint64> rang = compte(QStringLiteral("SELECT COUNT(*) FROM EFFECTIF WHERE Num <= ?"), {num});
    if (!rang.ok())
        return rang.error();
    Result<qint64> nombre = compte(QStringLiteral("SELECT COUNT(*) FROM EFFECTIF"));
    if (!nombre.ok())
        return nombre.error();
    d.rang = rang.value();
    d.nombre = nombre.value();
    return std::optional<DossierLu>(std::move(d));
}

QString date_radiation(const FicheEleve& fiche)
{
    // A Null or empty sortie is no exit date: read as the roll's marker.
    const QString sortie = fiche.sortie.trimmed();
    return inverse_date(sortie.isEmpty() ? QStringLiteral("-") : sortie);
}
