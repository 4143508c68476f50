/*
 * Shared checks and one-value query helpers for the writers of the data layer. verifie runs the
 * year guard, then each field's length. une_ligne judges the statement just executed by its row
 * count. vrai builds on nombre, which reads Database::scalar. Each failure comes back as a
 * platform error made through makeError.
 */
#include "data/ecriture.h"

#include <QDate>
#include <QRegularExpression>

namespace ecriture {

platform::Status verifie(const platform::Database& base,
                         std::initializer_list<std::pair<const ChampTexte&, const QString&>> textes)
{
    if (platform::Status s = annee_modifiable(base); !s.ok())
        return s;
    // Texts are checked in the order given, and the first too long one stops the loop.
    for (const auto& [champ, valeur] : textes) {
        if (platform::Status s = verifie_longueur(champ, valeur); !s.ok())
            return s;
    }
    return {};
}

platform::Result<QString> prefixe_schema(const QString& schema)
{
    if (schema.isEmpty())
        return QString();
    // Only letters, digits and underscores, not starting with a digit: "ancien" gives "ancien.",
    // while "a b" or "x;y" is refused.
    static const QRegularExpression nom(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nom.match(schema).hasMatch())
        return platform::makeError(platform::dberr::InvalidArgument,
                                   QStringLiteral("Nom de base incorrect : ") + schema);
    return schema + QLatin1Char('.');
}

platform::Status verifie_date_iso(const QString& date, const char* libelle)
{
    // The length test keeps only the 10-character yyyy-mm-dd form, and QDate then requires a real
    // day.
    if (date.size() == 10 && QDate::fromString(date, Qt::ISODate).isValid())
        return {};
    return erreur(platform::dberr::InvalidArgument,
                  QStringLiteral("Date incorrecte pour %1 : « %2 »").arg(QString::fromUtf8(libelle), date));
}

platform::Status verifie_montant(platform::Money m)
{
    if (m.isStorable())
        return {};
    return erreur(platform::err::Overflow, QStringLiteral("Dépassement de capacité : montant"));
}

platform::Money montant(const QVariant& valeur)
{
    return valeur.isNull() ? platform::Money() : platform::Money::fromDouble(valeur.toDouble());
}

platform::Status une_ligne(const platform::Database& base, const QString& introuvable)
{
    // Reads the count of the last statement run on base, so it must follow that statement's
    // execute with nothing between them.
    if (base.rowsAffected() > 0)
        return {};
    return erreur(platform::dberr::NoCurrentRecord, introuvable);
}

platform::Error erreur(int numero, const QString& description)
{
    return platform::makeError(numero, description);
}

platform::Result<bool> vrai(platform::Database& base, const QString& sql, const QVariantList& params)
{
    platform::Result<qint64> n = nombre(base, sql, params);
    if (!n.ok())
        return n.error();
    // Any non-zero value is true: a count of 3 gives true.
    return n.value() != 0;
}

platform::Result<qint64> nombre(platform::Database& base, const QString& sql, const QVariantList& params)
{
    platform::Result<QVariant> v = base.scalar(sql, params);
    if (!v.ok())
        return v.error();
    // A Null result converts to 0.
    return v.value().toLongLong();
}

}  // namespace ecriture
