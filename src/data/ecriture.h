#pragma once

// What the writers of the data layer share; not for the subsystems.

#include "data/champs.h"
#include "data/garde.h"
#include "database/database.h"
#include "platform/money.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace ecriture {

// Runs `travail` as one step: a transaction of its own, or a savepoint inside
// the caller's, so that a write of several rows is whole or not at all.
template <class Travail>
platform::Status en_une_fois(platform::Database& base, Travail&& travail)
{
    platform::Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    if (platform::Status s = travail(); !s.ok())
        return s;
    return t.value().commit();
}

// The guard, then every text against its field.
platform::Status verifie(const platform::Database& base,
                         std::initializer_list<std::pair<const ChampTexte&, const QString&>> textes);

// A date of a Date field: ISO text yyyy-mm-dd of a real day.
platform::Status verifie_date_iso(const QString& date, const char* libelle);

// An amount that a stored REAL gives back exactly (at most 999 999 999 999.99
// either way); beyond it error 6, nothing written.
platform::Status verifie_montant(platform::Money m);

// An amount as stored (REAL), read exactly; Null reads 0.
platform::Money montant(const QVariant& valeur);

// An amount to store: the double nearest to its hundredths.
inline QVariant stocke(platform::Money m)
{
    return m.toDouble();
}

// An update or delete that found no row: error 3021 with this description.
platform::Status une_ligne(const platform::Database& base, const QString& introuvable);

platform::Error erreur(int numero, const QString& description);

// The rows of a query, each made a typed row by `lit`.
template <class Lecture>
auto lignes(platform::Database& base, const QString& sql, const QVariantList& params, Lecture lit)
    -> platform::Result<std::vector<decltype(lit(std::declval<const platform::Recordset&>()))>>
{
    platform::Result<platform::Recordset> r = base.openQuery(sql, params);
    if (!r.ok())
        return r.error();
    std::vector<decltype(lit(std::declval<const platform::Recordset&>()))> v;
    v.reserve(size_t(r.value().recordCount()));
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
        v.push_back(lit(q));
    return v;
}

// The first row of a query, none when it has no row.
template <class Lecture>
auto ligne(platform::Database& base, const QString& sql, const QVariantList& params, Lecture lit)
    -> platform::Result<std::optional<decltype(lit(std::declval<const platform::Recordset&>()))>>
{
    using Ligne = decltype(lit(std::declval<const platform::Recordset&>()));
    platform::Result<platform::Recordset> r = base.openQuery(sql, params);
    if (!r.ok())
        return r.error();
    if (r.value().eof())
        return std::optional<Ligne>();
    return std::optional<Ligne>(lit(r.value()));
}

// What names a table of `schema` (the alias of an attached file) in a
// statement: "alias.", or nothing for the main file; a name that is no plain
// identifier is refused, so that no other text reaches the SQL.
platform::Result<QString> prefixe_schema(const QString& schema);

// A query of one value: whether it is true, or the whole number it is.
platform::Result<bool> vrai(platform::Database& base, const QString& sql, const QVariantList& params = {});
platform::Result<qint64> nombre(platform::Database& base, const QString& sql, const QVariantList& params = {});

}  // namespace ecriture
