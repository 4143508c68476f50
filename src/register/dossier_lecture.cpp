#include "register/dossier_lecture.h"

#include "shared/etat.h"
#include "shared/key_filters.h"

using platform::Result;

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
    // Two counts on the key in one statement, rather than every pupil of the year read.
    Result<platform::Recordset> r = base.openQuery(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM EFFECTIF WHERE Num <= ?), (SELECT COUNT(*) FROM EFFECTIF)"),
        {num});
    if (!r.ok())
        return r.error();
    d.rang = r.value().value(0).toLongLong();
    d.nombre = r.value().value(1).toLongLong();
    return std::optional<DossierLu>(std::move(d));
}

QString date_radiation(const FicheEleve& fiche)
{
    // A Null or empty sortie is no exit date: read as the roll's marker.
    const QString sortie = fiche.sortie.trimmed();
    return inverse_date(sortie.isEmpty() ? QStringLiteral("-") : sortie);
}
