/*
 * Reads the figures of the fees-situation views: the class rows matched by Num against one read of
 * the divisions, the pupils of a class in the chosen order, and per-cycle sums summed in
 * hundredths. It also formats those amounts and averages for the grids. Sorte picks fee payments
 * or advances throughout.
 */
#include "fees/situation.h"

#include "data/divisions.h"
#include "platform/number_text.h"

#include <QHash>

using platform::Money;
using platform::Result;

namespace {

const QString formatMontant = QStringLiteral("### ### ###");

}  // namespace

Result<std::vector<LigneClasse>> lignes_classes(platform::Database& base, Sorte sorte, const QStringList& numeros)
{
    // One read of the classes, each list entry then sought in it by Num.
    Result<std::vector<Division>> divisions = liste_divisions(base);
    if (!divisions.ok())
        return divisions.error();
    // The pointers point into divisions.value(), which lives until the function returns.
    QHash<qint32, const Division*> parNum;
    for (const Division& d : divisions.value())
        parNum.insert(d.Num, &d);

    std::vector<LigneClasse> lignes;
    lignes.reserve(size_t(numeros.size()));
    for (const QString& numero : numeros) {
        LigneClasse l;
        // An entry that is not a number reads as Num 0. A Num that is not found keeps its row with
        // trouvee false and zero figures.
        l.Num = numero.trimmed().toInt();
        if (const Division* d = parNum.value(l.Num)) {
            l.trouvee = true;
            l.denom = d->denom;
            l.Nombre = d->Nombre;
            l.Cycle = d->Cycle;
            l.total = sorte == Sorte::Frais ? d->total_versem : d->total_avance;
        }
        lignes.push_back(l);
    }
    return lignes;
}

Result<std::vector<Eleve>> eleves_situation(platform::Database& base, Sorte sorte, qint32 classe, bool par_montant)
{
    OrdreEleves ordre = OrdreEleves::Nom;
    // Sorting by amount follows the total that matches the sorte.
    if (par_montant)
        ordre = sorte == Sorte::Frais ? OrdreEleves::TotalVersements : OrdreEleves::TotalAvances;
    return eleves_de_classe(base, classe, ordre, true);
}

Result<ClasseRelue> relit_classe(platform::Database& base, Sorte sorte, qint32 classe, bool par_montant)
{
    Result<std::vector<Eleve>> eleves = eleves_situation(base, sorte, classe, par_montant);
    if (!eleves.ok())
        return eleves.error();
    Result<std::optional<Division>> division = lit_division(base, classe);
    if (!division.ok())
        return division.error();
    return ClasseRelue{std::move(eleves.value()), std::move(division.value())};
}

Money total_eleve(const Eleve& eleve, Sorte sorte)
{
    return sorte == Sorte::Frais ? eleve.total_versem : eleve.total_avance;
}

Result<Recapitulatif> recapitulatif(platform::Database& base, Sorte sorte)
{
    // Summed in hundredths, as the ledger sums; a cycle whose amounts are all
    // Null has no sum, as one without payments.
    Result<platform::Recordset> r =
        base.openQuery(QStringLiteral("SELECT Cycle, sum(CAST(round(montant * 100) AS INTEGER)) FROM %1 "
                                      "WHERE Cycle IN (?, ?, ?) GROUP BY Cycle")
                           .arg(table_versements(sorte)),
                       {1, 2, 3});
    if (!r.ok())
        return r.error();
    Recapitulatif recap;
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext()) {
        const int cycle = q.value(0).toInt();
        // A cycle outside 1 to 3, or one whose sum is Null, leaves its slot empty.
        if (cycle >= 1 && cycle <= 3 && !q.value(1).isNull())
            recap[size_t(cycle - 1)] = Money::fromCents(q.value(1).toLongLong());
    }
    return recap;
}

Money total_recapitulatif(const Recapitulatif& r)
{
    Money total;
    for (const std::optional<Money>& m : r)
        total += m.value_or(Money());
    return total;
}

QString texte_montant(Money m)
{
    return m.formatShown(formatMontant) + QLatin1Char(' ');
}

QString texte_montant_non_nul(Money m)
{
    // A zero amount shows as an empty cell.
    return m != Money() ? texte_montant(m) : QString();
}

QString texte_moyenne(Money total, qint64 n)
{
    // A zero or negative total, or no pupils, gives an empty cell. For example, 1000.00 over 3
    // pupils gives 333.33.
    if (total <= Money() || n <= 0)
        return QString();
    // Rounded once, half up, straight from the hundredths to the nearest
    // hundredth: shown whole when it is whole.
    return texte_montant(total.dividedBy(n));
}

TotauxClasses totaux_classes(const std::vector<LigneClasse>& lignes)
{
    TotauxClasses t;
    for (const LigneClasse& l : lignes) {
        // Classes that were not found add neither pupils nor amounts.
        if (!l.trouvee)
            continue;
        t.effectif += l.Nombre;
        t.total += l.total;
    }
    return t;
}
