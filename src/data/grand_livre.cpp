/*
 * Keeps the running totals of EFFECTIF and DIVISIONS in step with their rows, summing amounts in
 * SQL on whole hundredths through the centimes fragment. Writers that follow a single change first
 * ask annee_modifiable, then apply a signed delta; deplace moves a class by one pupil's own row.
 * The upkeep functions rebuild totals from the rows without that guard, writing only rows that
 * differ. verifie_totaux compares the same sums without writing.
 */
#include "data/grand_livre.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Money;
using platform::Result;
using platform::Status;

namespace {

// A stored amount in whole hundredths, as SQL: amounts are written from exact
// hundredths, so the nearest integer is the amount.
QString centimes(const QString& champ)
{
    // Float storage can leave 12.35 as 12.3499…; times 100 that is 1234.99…, which round brings
    // back to 1235, so sums and comparisons are exact integers.
    return QStringLiteral("CAST(round(%1 * 100) AS INTEGER)").arg(champ);
}

QString texte_centimes(const QVariant& v)
{
    // A Null total is shown as the word Null, not as zero, so a missing value stays visible.
    if (v.isNull())
        return QStringLiteral("Null");
    return Money::fromCents(v.toLongLong()).format(QStringLiteral("0.00"));
}

Status eleve_introuvable(qint32 eleve)
{
    return ecriture::erreur(platform::dberr::NoCurrentRecord,
                            QStringLiteral("Élève introuvable : ") + QString::number(eleve));
}

// The pupil's class moves by his count and totals, times `signe`.
Status deplace(Database& base, qint32 eleve, int signe)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // One row: the class, 1 when the pupil is on the roll and 0 when struck off, then both totals
    // in hundredths.
    Result<platform::Recordset> r = base.openQuery(
        QStringLiteral("SELECT classe, sortie = '-', %1, %2 FROM EFFECTIF WHERE Num = ?")
            .arg(centimes(QStringLiteral("total_versem")), centimes(QStringLiteral("total_avance"))),
        {eleve});
    if (!r.ok())
        return r.error();
    if (r.value().eof())
        return eleve_introuvable(eleve);
    const platform::Recordset& e = r.value();
    // Nombre moves only for a pupil on the roll and stops at 0. Each class total goes to
    // hundredths, takes the signed pupil total and returns to units: 15000 - 2050 gives 129.5. A
    // class Num with no DIVISIONS row updates nothing and still succeeds.
    return base.execute(
        QStringLiteral("UPDATE DIVISIONS SET Nombre = max(0, Nombre + ?), "
                       "total_versem = (%1 + ?) / 100.0, total_avance = (%2 + ?) / 100.0 "
                       "WHERE Num = ?")
            .arg(centimes(QStringLiteral("total_versem")), centimes(QStringLiteral("total_avance"))),
        {signe * e.value(1).toInt(), signe * e.value(2).toLongLong(), signe * e.value(3).toLongLong(),
         e.value(0)});
}

}  // namespace

QStringList totaux_courants(const QString& table)
{
    // Names match case-insensitively; any other table has no running totals and gets an empty
    // list.
    if (table.compare(QStringLiteral("EFFECTIF"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("total_versem"), QStringLiteral("total_avance")};
    if (table.compare(QStringLiteral("DIVISIONS"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Nombre"), QStringLiteral("total_versem"), QStringLiteral("total_avance")};
    return {};
}

QString table_versements(Sorte sorte)
{
    return sorte == Sorte::Frais ? QStringLiteral("Frais_Scol") : QStringLiteral("F_Avances");
}

QString champ_total(Sorte sorte)
{
    return sorte == Sorte::Frais ? QStringLiteral("total_versem") : QStringLiteral("total_avance");
}

Status reporte(Database& base, Sorte sorte, qint32 eleve, Money d)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    const QString total = champ_total(sorte);
    // One delta expression serves both tables: a total of 10.10 and d of 2.35 give (1010 + 235) /
    // 100.0 = 12.45.
    const QString nouveau = QStringLiteral("(%1 + ?) / 100.0").arg(centimes(total));
    // The pupil's update and the class's update run together through ecriture::en_une_fois.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s =
                base.execute(QStringLiteral("UPDATE EFFECTIF SET %1 = %2 WHERE Num = ?").arg(total, nouveau),
                             {d.cents(), eleve});
            !s.ok())
            return s;
        // Read straight after the EFFECTIF update: no row changed means no such pupil, checked
        // before the class is touched.
        if (base.rowsAffected() == 0)
            return eleve_introuvable(eleve);
        // The class is found through the pupil's current classe; if it has no DIVISIONS row
        // nothing changes and the call still succeeds.
        return base.execute(
            QStringLiteral("UPDATE DIVISIONS SET %1 = %2 WHERE Num = (SELECT classe FROM EFFECTIF WHERE Num = ?)")
                .arg(total, nouveau),
            {d.cents(), eleve});
    });
}

// The pupil's row is added to his class with sign +1; decompte_eleve takes it away with -1.
Status compte_eleve(Database& base, qint32 eleve)
{
    return deplace(base, eleve, 1);
}

Status compte_nouveaux(Database& base, qint32 classe, int n)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // Only Nombre moves: new pupils start with totals of 0, so class totals stay. max stops Nombre
    // at 0 when n is negative.
    if (Status s = base.execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = max(0, Nombre + ?) WHERE Num = ?"),
                                {n, classe});
        !s.ok())
        return s;
    return ecriture::une_ligne(base, QStringLiteral("Classe introuvable : ") + QString::number(classe));
}

Status decompte_eleve(Database& base, qint32 eleve)
{
    return deplace(base, eleve, -1);
}

Status remet_totaux_a_zero(Database& base)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // Payments, advances and totals are cleared in one step. The IS NOT 0 filters skip rows
    // already at 0 but catch Null totals, which become 0. Nombre is left as it is.
    return ecriture::en_une_fois(base, [&]() -> Status {
        for (const char* sql : {"DELETE FROM Frais_Scol", "DELETE FROM F_Avances",
                                "UPDATE EFFECTIF SET total_versem = 0, total_avance = 0 "
                                "WHERE total_versem IS NOT 0 OR total_avance IS NOT 0",
                                "UPDATE DIVISIONS SET total_versem = 0, total_avance = 0 "
                                "WHERE total_versem IS NOT 0 OR total_avance IS NOT 0"}) {
            if (Status s = base.execute(QString::fromLatin1(sql)); !s.ok())
                return s;
        }
        return {};
    });
}

// The LEFT JOIN gives a class with no pupils on the roll a count of 0, and IS NOT also rewrites a
// Null Nombre.
Status recompte_nombres(Database& base)
{
    // Only classes whose count changed are written, so a normal start writes nothing.
    return base.execute(
        QStringLiteral("UPDATE DIVISIONS SET Nombre = s.n FROM "
                       "(SELECT d.Num AS c, count(e.Num) AS n FROM DIVISIONS d "
                       "LEFT JOIN EFFECTIF e ON e.classe = d.Num AND e.sortie = '-' "
                       "GROUP BY d.Num) AS s "
                       "WHERE s.c = DIVISIONS.Num AND DIVISIONS.Nombre IS NOT s.n"));
}

// Struck-off pupils count here, unlike in Nombre. Sums are taken in hundredths and divided by
// 100.0 once; a class with no pupils gets 0.
Status recalcule_classes(Database& base)
{
    // One pass over the pupils; struck-off pupils count.
    return base.execute(
        QStringLiteral("UPDATE DIVISIONS SET total_versem = s.v / 100.0, total_avance = s.a / 100.0 "
                       "FROM (SELECT d.Num AS c, coalesce(sum(%1), 0) AS v, coalesce(sum(%2), 0) AS a "
                       "FROM DIVISIONS d LEFT JOIN EFFECTIF e ON e.classe = d.Num GROUP BY d.Num) AS s "
                       "WHERE s.c = DIVISIONS.Num AND (DIVISIONS.total_versem IS NOT s.v / 100.0 "
                       "OR DIVISIONS.total_avance IS NOT s.a / 100.0)")
            .arg(centimes(QStringLiteral("e.total_versem")), centimes(QStringLiteral("e.total_avance"))));
}

// Each pupil's payments and advances are summed in hundredths by num_eleve. A pupil with none gets
// 0; rows naming no pupil on file reach no total.
Status recalcule_eleves(Database& base)
{
    return base.execute(
        QStringLiteral("UPDATE EFFECTIF SET total_versem = s.v / 100.0, total_avance = s.a / 100.0 "
                       "FROM (SELECT e.Num AS n, coalesce(f.v, 0) AS v, coalesce(a.v, 0) AS a FROM EFFECTIF e "
                       "LEFT JOIN (SELECT num_eleve, sum(%1) AS v FROM Frais_Scol GROUP BY num_eleve) f "
                       "ON f.num_eleve = e.Num "
                       "LEFT JOIN (SELECT num_eleve, sum(%1) AS v FROM F_Avances GROUP BY num_eleve) a "
                       "ON a.num_eleve = e.Num) AS s "
                       "WHERE s.n = EFFECTIF.Num AND (EFFECTIF.total_versem IS NOT s.v / 100.0 "
                       "OR EFFECTIF.total_avance IS NOT s.a / 100.0)")
            .arg(centimes(QStringLiteral("montant"))));
}

// Pupils come first because class totals are summed from the pupils' stored totals; all three run
// in one step.
Status recalcule_tout(Database& base)
{
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = recalcule_eleves(base); !s.ok())
            return s;
        if (Status s = recalcule_classes(base); !s.ok())
            return s;
        return recompte_nombres(base);
    });
}

QString Ecart::texte() const
{
    const char* quoi = "";
    switch (regle) {
    case Regle::VersementsEleve:
        quoi = "total des versements d'un élève différent de la somme de ses reçus";
        break;
    case Regle::AvancesEleve:
        quoi = "total des avances d'un élève différent de la somme de ses avances";
        break;
    case Regle::VersementsClasse:
        quoi = "total des versements d'une classe différent de la somme de ses élèves";
        break;
    case Regle::AvancesClasse:
        quoi = "total des avances d'une classe différent de la somme de ses élèves";
        break;
    case Regle::Nombre:
        quoi = "Nombre d'une classe différent de ses élèves inscrits";
        break;
    }
    // Rule Nombre, class 4, stored 12 against 11, gives "Nombre d'une classe différent de ses
    // élèves inscrits (Num 4 : 12, somme 11)".
    return QStringLiteral("%1 (Num %2 : %3, somme %4)").arg(QString::fromUtf8(quoi)).arg(num).arg(stocke, attendu);
}

Result<std::vector<Ecart>> verifie_totaux(Database& base)
{
    std::vector<Ecart> ecarts;
    // Each total beside the sum of its rows, in hundredths; a Null total differs.
    const auto lit = [&](const QString& sql,
                         std::initializer_list<std::pair<Ecart::Regle, int>> regles) -> Status {
        // Column 0 holds the Num; each rule names the column of its stored value, and the sum sits
        // in the next column.
        Result<platform::Recordset> r = base.openQuery(sql);
        if (!r.ok())
            return r.error();
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext()) {
            for (const auto& [regle, colonne] : regles) {
                const QVariant stocke = q.value(colonne);
                const QVariant somme = q.value(colonne + 1);
                // The SQL already keeps only rows where some total differs; this test reports just
                // the rules that differ. coalesce keeps sums from being Null.
                if (!stocke.isNull() && stocke.toLongLong() == somme.toLongLong())
                    continue;
                // Nombre is a count and is shown as is; amounts go through texte_centimes.
                if (regle == Ecart::Regle::Nombre)
                    ecarts.push_back({regle, q.value(0).toLongLong(),
                                      stocke.isNull() ? QStringLiteral("Null") : stocke.toString(),
                                      somme.toString()});
                else
                    ecarts.push_back(
                        {regle, q.value(0).toLongLong(), texte_centimes(stocke), texte_centimes(somme)});
            }
        }
        return {};
    };
    const QString v = centimes(QStringLiteral("e.total_versem"));
    const QString a = centimes(QStringLiteral("e.total_avance"));
    const QString m = centimes(QStringLiteral("montant"));
    // Pupils: total_versem against Frais_Scol in columns 1 and 2, total_avance against F_Avances
    // in 3 and 4.
    if (Status s =
            lit(QStringLiteral("SELECT e.Num, %1, coalesce(f.s, 0), %2, coalesce(g.s, 0) FROM EFFECTIF e "
                               "LEFT JOIN (SELECT num_eleve, sum(%3) AS s FROM Frais_Scol GROUP BY num_eleve) f "
                               "ON f.num_eleve = e.Num "
                               "LEFT JOIN (SELECT num_eleve, sum(%3) AS s FROM F_Avances GROUP BY num_eleve) g "
                               "ON g.num_eleve = e.Num "
                               "WHERE %1 IS NOT coalesce(f.s, 0) OR %2 IS NOT coalesce(g.s, 0) ORDER BY e.Num")
                    .arg(v, a, m),
                {{Ecart::Regle::VersementsEleve, 1}, {Ecart::Regle::AvancesEleve, 3}});
        !s.ok())
        return s.error();
    const QString dv = centimes(QStringLiteral("d.total_versem"));
    const QString da = centimes(QStringLiteral("d.total_avance"));
    // Classes: totals against all their pupils, Nombre against sum(sortie = '-') in columns 5 and
    // 6. A class with no pupils is compared to 0; pupils whose classe names no class are not
    // checked.
    if (Status s = lit(
            QStringLiteral("SELECT d.Num, %1, coalesce(p.v, 0), %2, coalesce(p.a, 0), d.Nombre, "
                           "coalesce(p.n, 0) FROM DIVISIONS d "
                           "LEFT JOIN (SELECT e.classe, sum(%3) AS v, sum(%4) AS a, "
                           "sum(e.sortie = '-') AS n FROM EFFECTIF e GROUP BY e.classe) p "
                           "ON p.classe = d.Num "
                           "WHERE %1 IS NOT coalesce(p.v, 0) OR %2 IS NOT coalesce(p.a, 0) "
                           "OR d.Nombre IS NOT coalesce(p.n, 0) ORDER BY d.Num")
                .arg(dv, da, v, a),
            {{Ecart::Regle::VersementsClasse, 1}, {Ecart::Regle::AvancesClasse, 3}, {Ecart::Regle::Nombre, 5}});
        !s.ok())
        return s.error();
    return ecarts;
}
