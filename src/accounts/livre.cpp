#include "accounts/livre.h"

#include "fees/moteur_versements.h"
#include "platform/number_text.h"
#include "shared/annees_en_ordre.h"
#include "shared/etat.h"
#include "shared/key_filters.h"

#include <QDate>

using platform::Money;
using platform::Result;

namespace {

const QString formatLivre = QStringLiteral("### ###.00");

const std::array<DescriptionOnglet, 5> descriptions{{
    {"Frais_Scol", "Num_recu", std::nullopt, Personne::Eleve, Colonne4::Classe},
    {"F_Avances", "Num_recu", std::nullopt, Personne::Eleve, Colonne4::Classe},
    {"Recettes", "Num", std::nullopt, Personne::Agent, Colonne4::Categorie},
    {"Depenses", "Num", 1, Personne::Agent, Colonne4::Ref},
    {"Depenses", "Num", 0, Personne::Agent, Colonne4::Ref},
}};

QString table(const DescriptionOnglet& d)
{
    return QString::fromLatin1(d.table);
}

// The condition on contrepartie, with its parameter, for the expense tabs.
QString filtre(const DescriptionOnglet& d, QVariantList& params)
{
    if (!d.contrepartie)
        return QString();
    params.append(*d.contrepartie);
    return QStringLiteral("t.contrepartie = ? AND ");
}

// A stored amount in whole hundredths, as SQL gives it to the rows and to the
// carried-forward sums alike, as the ledger sums: one rounding for every
// figure of the book. Null stays Null; beyond the range an overflow.
const QString centimes = QStringLiteral("CAST(round(t.montant * 100) AS INTEGER)");

}  // namespace

const DescriptionOnglet& description(Onglet onglet)
{
    return descriptions[size_t(onglet)];
}

Money LivreCaisse::credit() const
{
    return de(Onglet::Frais).total() + de(Onglet::AutresRecettes).total();
}

Money LivreCaisse::debit() const
{
    return de(Onglet::Salaires).total() + de(Onglet::AutresDepenses).total();
}

Money LivreCaisse::solde() const
{
    return credit() - debit();
}

Result<Money> calcule_report(platform::Database& base, Onglet onglet, const QString& debut)
{
    // Summed in hundredths, as the ledger sums; Null amounts add nothing.
    const DescriptionOnglet& d = description(onglet);
    QVariantList params;
    const QString sql = QStringLiteral("SELECT sum(%1) FROM %2 t WHERE ").arg(centimes, table(d)) +
                        filtre(d, params) + QStringLiteral("t.Date < ?");
    params.append(debut);
    Result<QVariant> s = base.scalar(sql, params);
    if (!s.ok())
        return s.error();
    return Money::fromCents(s.value().toLongLong());
}

Result<OngletLivre> charge_onglet(platform::Database& base, Onglet onglet, const QString& debut,
                                  const QString& fin)
{
    // One query with its names joined: a row whose pupil, class or agent is
    // gone still comes, its names Null. The data layer's order: date, then
    // the receipt or movement number, so the same book lists the same order.
    const DescriptionOnglet& d = description(onglet);
    QString sql;
    if (d.personne == Personne::Eleve)
        sql = QStringLiteral(
            "SELECT t.Date, %1, e.Num, e.nom, e.prenom, c.denom, NULL FROM %2 t "
            "LEFT JOIN EFFECTIF e ON e.Num = t.num_eleve "
            "LEFT JOIN DIVISIONS c ON c.Num = t.num_classe WHERE ");
    else
        sql = QStringLiteral(
            "SELECT t.Date, %1, a.Num, a.nom, a.prenom, a.q, t.ref FROM %2 t "
            "LEFT JOIN Agents a ON a.Num = t.num_agent WHERE ");
    sql = sql.arg(centimes, table(d));
    QVariantList params;
    const QString periode = filtre(d, params) + QStringLiteral("t.Date >= ? AND t.Date <= ?");
    params << debut << fin;

    // Read forward, each row once, into rows counted first (through the
    // dates' index): a year's book is a hundred thousand rows, never moved.
    OngletLivre o;
    // Rows of one day follow each other: the day's date is held once.
    platform::SharedTexts partages;
    const Result<QVariant> compte =
        base.scalar(QStringLiteral("SELECT count(*) FROM %1 t WHERE ").arg(table(d)) + periode, params);
    if (!compte.ok())
        return compte.error();
    o.lignes.reserve(size_t(compte.value().toLongLong()));
    sql += periode + QStringLiteral(" ORDER BY t.Date, t.%1").arg(QString::fromLatin1(d.numero));
    const platform::Status lu = base.read(sql, params, [&](const platform::Row& q) {
        LigneLivre l;
        l.Date = partages.text(q, 0);
        if (!q.isNull(1))
            l.montant = Money::fromCents(q.integer(1));
        if (!q.isNull(2)) {
            l.cle = qint32(q.integer(2));
            l.nom = q.text(3);
            l.prenom = q.text(4);
            if (d.personne == Personne::Agent && !q.isNull(5))
                l.q = int(q.integer(5));
        }
        if (d.personne == Personne::Eleve && !q.isNull(5))
            l.denom = q.text(5);
        l.ref = q.text(6);
        o.somme += l.montant.value_or(Money());
        o.lignes.push_back(std::move(l));
    });
    if (!lu.ok())
        return lu.error();
    return o;
}

Result<LivreCaisse> charge_livre(platform::Database& base, const QString& debut, const QString& fin)
{
    LivreCaisse livre;
    livre.debut = debut;
    livre.fin = fin;
    for (const Onglet o : onglets_livre) {
        Result<Money> report = calcule_report(base, o, debut);
        if (!report.ok())
            return report.error();
        Result<OngletLivre> onglet = charge_onglet(base, o, debut, fin);
        if (!onglet.ok())
            return onglet.error();
        OngletLivre& tab = livre.onglets[size_t(o)];
        tab = std::move(onglet.value());
        tab.report = report.value();
        if (tab.somme.isOverflow() || tab.total().isOverflow())
            return platform::makeError(platform::err::Overflow);
    }
    // A sum beyond the range is said, never shown as a wrapped figure.
    if (livre.solde().isOverflow())
        return platform::makeError(platform::err::Overflow);
    return livre;
}

// ---- The date choice ------------------------------------------------------

namespace {

const QString attention = QStringLiteral("ATTENTION");

ChoixDates refus(const QString& message, const QString& titre = attention)
{
    ChoixDates c;
    c.refus = message;
    c.titre_refus = titre;
    return c;
}

}  // namespace

ChoixDates choix_journee(const QString& jour)
{
    const QString d = jour.trimmed();
    // The length alone would let 31/02/2023 through to the loads.
    const std::optional<QString> iso = d.size() < 10 ? std::nullopt : date_stockee(d);
    if (!iso)
        return refus(QStringLiteral("Date incorrecte"));
    ChoixDates c;
    c.debut = c.fin = *iso;
    c.titre = QStringLiteral("Journée du ") + date_avec_jour(d);
    return c;
}

ChoixDates choix_periode(const QString& du, const QString& au)
{
    const QString d1 = du.trimmed();
    const QString d2 = au.trimmed();
    if (d1.size() < 10 || d2.size() < 10)
        return refus(QStringLiteral("Saisie incomplète"));
    const std::optional<QString> debut = date_stockee(d1);
    const std::optional<QString> fin = date_stockee(d2);
    if (!debut || !fin)
        return refus(QStringLiteral("Date incorrecte"));
    // ISO texts compare as the dates they hold.
    if (*fin < *debut)
        return refus(QStringLiteral("Dates inversées"), QStringLiteral("Velmora"));
    ChoixDates c;
    c.debut = *debut;
    c.fin = *fin;
    c.titre = QStringLiteral("Période du  ") + date_avec_jour(d1) + QStringLiteral(" au ") + date_avec_jour(d2);
    return c;
}

QString date_avec_jour(const QString& date)
{
    // The year/month/day form reads without doubt as a date.
    const QDate jour = QDate::fromString(inverse_date(date), QStringLiteral("yyyy/MM/dd"));
    QString nom;
    if (jour.isValid()) {
        // noms_jours counts from Sunday = 1; Qt from Monday = 1.
        const int index = jour.dayOfWeek() % 7 + 1;
        nom = etat().noms_jours[size_t(index)].trimmed();
    }
    return nom + QStringLiteral("  ") + date;
}

// ---- Texts ------------------------------------------------------------------

QString texte_numero(int n)
{
    return QLatin1Char(' ') + platform::Str(n);
}

QString categorie_livre(int q)
{
    switch (q) {
    case 0:
        return QStringLiteral(" Enseignant");
    case 1:
        return QStringLiteral(" Adminstratif");
    case 2:
        return QStringLiteral(" Ag. service");
    default:
        return QStringLiteral(" Autre");
    }
}

QString texte_montant_livre(Money m)
{
    return m.format(formatLivre) + QLatin1Char(' ');
}

QString texte_non_nul_livre(Money m, bool blanc)
{
    if (m.isZero())
        return QString();
    return blanc ? texte_montant_livre(m) : m.format(formatLivre);
}

QStringList cellules_livre(Onglet onglet, const LigneLivre& l, int n)
{
    const auto blanc = [](const QString& t) { return QLatin1Char(' ') + t; };
    QString nom, prenom, quatrieme;
    if (l.cle) {
        nom = blanc(l.nom);
        prenom = blanc(l.prenom);
    }
    switch (description(onglet).colonne4) {
    case Colonne4::Classe:
        if (l.denom)
            quatrieme = blanc(*l.denom);
        break;
    case Colonne4::Categorie:
        // An agent no longer on file has no category either.
        if (l.cle)
            quatrieme = categorie_livre(l.q.value_or(-1));
        break;
    case Colonne4::Ref:
        quatrieme = l.ref;
        break;
    }
    return {texte_numero(n),
            date_montree(l.Date),
            nom,
            prenom,
            quatrieme,
            l.montant ? texte_montant_livre(*l.montant) : QString()};
}

QString legende_avances(int langue, int annee_courante)
{
    const QString texte =
        langue == 1 ? QStringLiteral("   تـسـبـيـق للـسـنـة    ") : QStringLiteral(" (+) Avances sur année ");
    return legende_annees(texte, annee_courante + 1, QStringLiteral("_"));
}
