/*
 * Describes what a year file holds as a handful of figures. It gets row counts, the highest fee
 * and advance receipt numbers, and the latest dates from an open year database, or from a closed
 * file opened read only and then closed. The resulting ContenuAnnee can be ranked newest first by
 * plus_recent, or told as one French phrase by texte_contenu.
 */
#include "years/contenu_annee.h"

#include "data/annees.h"
#include "shared/messages.h"

#include <QDate>
#include "frame/ouverture_bases.h"

#include <tuple>

using platform::Result;

namespace {

Result<qint64> nombre(platform::Database& base, const QString& sql)
{
    // Any failing query returns its error, so the caller gets no figures rather than partial ones.
    const Result<QVariant> n = base.scalar(sql);
    if (!n.ok())
        return n.error();
    return n.value().toLongLong();
}

QString date_montree(const QString& iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    // A stored date that is not ISO is shown as stored; "2024-03-12" becomes "12/03/2024".
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
}

}  // namespace

Result<ContenuAnnee> contenu_annee(platform::Database& base)
{
    ContenuAnnee c;
    const Result<std::optional<int>> annee = annee_marquee(base);
    // A year that cannot be read is not an error: annee stays empty and the counts are still
    // taken.
    if (annee.ok())
        c.annee = annee.value();
    const struct {
        qint64* valeur;
        const char* sql;
    } comptes[] = {
        {&c.eleves, "SELECT count(*) FROM EFFECTIF"},
        {&c.versements, "SELECT count(*) FROM Frais_Scol"},
        {&c.avances, "SELECT count(*) FROM F_Avances"},
        {&c.mouvements, "SELECT (SELECT count(*) FROM Recettes) + (SELECT count(*) FROM Depenses)"},
        {&c.dernier_recu, "SELECT coalesce(max(Num_recu), 0) FROM Frais_Scol"},
        {&c.dernier_recu_avance, "SELECT coalesce(max(Num_recu), 0) FROM F_Avances"},
    };
    for (const auto& compte : comptes) {
        const Result<qint64> n = nombre(base, QString::fromLatin1(compte.sql));
        if (!n.ok())
            return n.error();
        *compte.valeur = n.value();
    }
    const Result<QVariant> date =
        base.scalar(QStringLiteral("SELECT Date FROM Frais_Scol WHERE Num_recu = ?"), {c.dernier_recu});
    if (!date.ok())
        return date.error();
    c.date_dernier_recu = date.value().toString();
    // The newest of the four tables' latest dates. ISO text sorts in date order, and max skips the
    // NULL of an empty table.
    const Result<QVariant> derniere = base.scalar(QStringLiteral(
        "SELECT max(d) FROM (SELECT max(Date) AS d FROM Frais_Scol UNION ALL SELECT max(Date) FROM F_Avances "
        "UNION ALL SELECT max(Date) FROM Recettes UNION ALL SELECT max(Date) FROM Depenses)"));
    if (!derniere.ok())
        return derniere.error();
    c.derniere_date = derniere.value().toString();
    return c;
}

Result<ContenuAnnee> contenu_annee(const QString& chemin)
{
    Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!base.ok())
        return base.error();
    Result<ContenuAnnee> c = contenu_annee(base.value());
    (void)base.value().close();
    return c;
}

bool plus_recent(const ContenuAnnee& a, const ContenuAnnee& b)
{
    // Tuples compare member by member. Fee receipt numbers decide first, then advance receipts,
    // then the latest date, then the total of rows, then pupils. For example, 66 receipts beats 65
    // whatever follows.
    const auto rang = [](const ContenuAnnee& c) {
        return std::make_tuple(c.dernier_recu, c.dernier_recu_avance, c.derniere_date,
                               c.versements + c.avances + c.mouvements, c.eleves);
    };
    return rang(a) > rang(b);
}

QString texte_contenu(const ContenuAnnee& c)
{
    QString texte = pluriel(c.eleves, "élève", "élèves") + QStringLiteral(", ") +
                    pluriel(c.versements, "versement", "versements");
    // With no receipt (0), the receipt part is left out; its date is added only when one is
    // stored.
    if (c.dernier_recu > 0) {
        texte += QStringLiteral(" (dernier reçu n° %1").arg(c.dernier_recu);
        if (!c.date_dernier_recu.isEmpty())
            texte += QStringLiteral(" du ") + date_montree(c.date_dernier_recu);
        texte += QLatin1Char(')');
    }
    if (c.avances > 0)
        texte += QStringLiteral(", ") + pluriel(c.avances, "avance", "avances");
    if (c.mouvements > 0)
        texte += QStringLiteral(", ") + pluriel(c.mouvements, "recette ou dépense", "recettes ou dépenses");
    return texte;
}
