/*
 * Holds the checks and conversions the movement dialogs run before they write their slots: the
 * completeness test, the amount test through platform::Money, the month names, and the reading,
 * writing and proposing of a salary's period. periode_proposee is the only one that reads anything
 * outside its arguments, falling back on platform::today().
 */
#include "accounts/saisie_mouvement.h"

#include "platform/money.h"
#include "platform/seams.h"

#include <QDate>
#include <QRegularExpression>

bool CTRL_Saisie(const QString& date, const QString& montant, const QString& troisieme)
{
    return date.trimmed().size() == 10 && !montant.trimmed().isEmpty() && !troisieme.trimmed().isEmpty();
}

bool montant_lisible(const QString& montant)
{
    const std::optional<platform::Money> m = platform::Money::parse(montant);
    // All three must hold: an amount that parses and is storable but is 41 characters long is
    // still refused.
    return m && m->isStorable() && montant.size() <= largeur_case_mouvement;
}

const QStringList& mois_salaire()
{
    static const QStringList mois = {
        QStringLiteral(" Janvier"), QStringLiteral(" Février"),  QStringLiteral(" Mars"),
        QStringLiteral(" Avril"),   QStringLiteral(" Mai"),      QStringLiteral(" Juin"),
        QStringLiteral(" Juillet"), QStringLiteral(" Août"),     QStringLiteral(" Septembre"),
        QStringLiteral(" Octobre"), QStringLiteral(" Novembre"), QStringLiteral(" Décembre"),
    };
    return mois;
}

QString texte_periode(const Periode& p)
{
    // The month is not zero-padded: {9, "2026"} gives " 9/2026", which lit_periode reads back as
    // the same period.
    return QLatin1Char(' ') + QString::number(p.mois) + QLatin1Char('/') + p.annee;
}

std::optional<Periode> lit_periode(const QString& texte)
{
    // Example: " 09 / 2026 " gives {9, "2026"}; "13/2026" matches but fails the month test below;
    // "9/20260" does not match.
    static const QRegularExpression forme(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    const int mois = m.captured(1).toInt();
    if (mois < 1 || mois > 12)
        return std::nullopt;
    // The year stays the captured text, so "0026" is kept as "0026" and not as 26.
    return Periode{mois, m.captured(2)};
}

Periode periode_proposee(int mode, const QString& date, const QString& periode)
{
    // A correction whose stored period does not read falls through to the date.
    if (mode == 1) {
        if (const std::optional<Periode> p = lit_periode(periode))
            return *p;
    }
    const QString d = date.trimmed();
    // Fixed positions of dd/mm/yyyy: "15/03/2024" gives {3, "2024"}. "15/3/2024" is 9 characters
    // and falls back on today, as does a month that toInt reads as 0.
    const int mois = d.mid(3, 2).toInt();
    const QString annee = d.right(4);
    static const QRegularExpression quatreChiffres(QStringLiteral("^\\d{4}$"));
    if (d.size() == 10 && mois >= 1 && mois <= 12 && quatreChiffres.match(annee).hasMatch())
        return {mois, annee};
    const QDate jour = platform::today();
    return {jour.month(), QString::number(jour.year())};
}
