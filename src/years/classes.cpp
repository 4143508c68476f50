/*
 * Reads and changes the DIVISIONS rows of the open year database held in the shared state. Every
 * change first passes annee_modifiable. Create and delete go through avec_nombre_classes, which
 * runs the change and the INI class count in one transaction. Only after it succeeds do they store
 * the new count in nombre_classes and reopen tab_divisions. The reads share one SELECT, and
 * lit_ligne reads its columns back by position.
 */
#include "years/classes.h"

#include "data/annees.h"
#include "data/divisions.h"
#include "data/garde.h"
#include "database/database.h"
#include "shared/etat.h"
#include "years/controle_attache.h"

#include <functional>

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// Column order matters because lit_ligne reads by index 0 to 6. The subquery counts EFFECTIF rows
// with sexe 1 and sortie '-' for each class, which gives garcons.
const QString selectionClasses = QStringLiteral(
    "SELECT Num, denom, a_denom, long_denom, Cycle, Nombre, "
    "(SELECT count(e.Num) FROM EFFECTIF e WHERE e.sexe = 1 AND e.sortie = '-' AND e.classe = d.Num) "
    "FROM DIVISIONS d ");

ClasseLue lit_ligne(const platform::Recordset& r)
{
    ClasseLue c;
    c.num = r.value(0).toInt();
    c.denom = r.value(1).toString();
    c.a_denom = r.value(2).toString();
    // A null long_denom leaves the optional empty instead of holding an empty string.
    if (!r.value(3).isNull())
        c.long_denom = r.value(3).toString();
    c.cycle = r.value(4).toInt();
    c.nombre = r.value(5).toInt();
    c.garcons = r.value(6).toInt();
    return c;
}

// Both names must be non-empty after the caller trims them; either one empty gives InvalidArgument
// "Saisie incomplète".
Status noms_complets(const QString& denom, const QString& long_denom)
{
    if (denom.isEmpty() || long_denom.isEmpty())
        return platform::makeError(platform::dberr::InvalidArgument, QStringLiteral("Saisie incomplète"));
    return {};
}

// The other windows walk tab_divisions: it must hold the classes as they are now.
void rouvre_tab_divisions()
{
    EtatPartage& e = etat();
    Result<platform::Recordset> r = e.base_annee.openTable(QStringLiteral("DIVISIONS"));
    // When the table does not open, the previous tab_divisions is left as it was.
    if (!r.ok())
        return;
    e.tab_divisions = r.value();
    // Positioned on the last row when there is one; an empty table is left as opened.
    if (e.tab_divisions.recordCount() > 0)
        e.tab_divisions.moveLast();
}

// Runs `change` on the year database and writes the new number of classes to
// the newest INI row of the control database, in one transaction.
Result<int> avec_nombre_classes(const std::function<Status(platform::Database&)>& change)
{
    platform::Database& base = etat().base_annee;
    int classes = 0;
    // An error returned from this lambda becomes the whole call's error, and classes is used only
    // when s is ok.
    const Status s = dans_controle(base, [&](const QString& controle) -> Status {
        if (Status c = change(base); !c.ok())
            return c;
        // The count is taken after the change, inside the same transaction, so it includes the
        // change: 12 classes plus one created writes 13.
        Result<QVariant> nombre = base.scalar(QStringLiteral("SELECT count(*) FROM main.DIVISIONS"));
        if (!nombre.ok())
            return nombre.status();
        classes = nombre.value().toInt();
        return ecrit_nombre_classes(base, classes, controle);
    });
    if (!s.ok())
        return s.error();
    return classes;
}

}  // namespace

Result<QList<ClasseLue>> classes_du_cycle(int cycle)
{
    Result<platform::Recordset> r = etat().base_annee.openQuery(
        selectionClasses + QStringLiteral("WHERE d.Cycle = ? ORDER BY d.ordre, d.Num"), {cycle});
    if (!r.ok())
        return r.error();
    QList<ClasseLue> classes;
    for (platform::Recordset& rs = r.value(); !rs.eof(); rs.moveNext())
        classes.append(lit_ligne(rs));
    return classes;
}

Result<std::optional<ClasseLue>> lit_classe(qint32 num)
{
    Result<platform::Recordset> r =
        etat().base_annee.openQuery(selectionClasses + QStringLiteral("WHERE d.Num = ?"), {num});
    if (!r.ok())
        return r.error();
    // A Num with no row gives an ok result holding none, not an error.
    if (r.value().eof())
        return std::optional<ClasseLue>();
    return std::optional<ClasseLue>(lit_ligne(r.value()));
}

Result<bool> classe_non_vide(qint32 num)
{
    return classe_a_des_eleves(etat().base_annee, num);
}

Result<qint32> cree_classe(int cycle, const QString& denom, const QString& long_denom, int ordre)
{
    if (Status s = annee_modifiable(etat().base_annee); !s.ok())
        return s.error();
    const QString court = denom.trimmed();
    const QString section = long_denom.trimmed();
    if (Status s = noms_complets(court, section); !s.ok())
        return s.error();
    // Only cycles 1, 2 and 3 are accepted. The check comes after the names, so an empty name is
    // reported first.
    if (cycle < 1 || cycle > 3)
        return platform::makeError(platform::dberr::InvalidArgument,
                                   QStringLiteral("Cycle incorrect : ") + QString::number(cycle));

    qint32 num = 0;
    Result<int> classes = avec_nombre_classes([&](platform::Database& base) -> Status {
        NouvelleClasse classe;
        classe.denom = classe.a_denom = court;
        classe.long_denom = section;
        classe.Cycle = cycle;
        classe.ordre = ordre;
        Result<qint32> cree = ajoute_classe(base, classe);
        if (!cree.ok())
            return cree.status();
        num = cree.value();
        return {};
    });
    if (!classes.ok())
        return classes.error();
    etat().nombre_classes = classes.value();
    rouvre_tab_divisions();
    return num;
}

Status corrige_classe(qint32 num, const QString& denom, const QString& long_denom)
{
    if (Status s = annee_modifiable(etat().base_annee); !s.ok())
        return s;
    const QString court = denom.trimmed();
    const QString section = long_denom.trimmed();
    if (Status s = noms_complets(court, section); !s.ok())
        return s;
    // The trimmed short name is passed twice, as denom and as a_denom.
    return corrige_classe(etat().base_annee, num, court, court, section);
}

Result<Suppression> supprime_division(qint32 num)
{
    if (Status s = annee_modifiable(etat().base_annee); !s.ok())
        return s.error();
    bool nonVide = false;
    Result<int> classes = avec_nombre_classes([&](platform::Database& base) -> Status {
        // Checked again inside the transaction: the roll decides, not what was shown.
        Result<bool> eleves = classe_non_vide(num);
        if (!eleves.ok())
            return eleves.status();
        if (eleves.value()) {
            nonVide = true;
            // The empty Generic error only serves to make the transaction fail. nonVide is tested
            // before classes, so the caller gets NonVide rather than an error.
            return platform::makeError(platform::dberr::Generic, QString());
        }
        return supprime_classe(base, num);
    });
    if (nonVide)
        return Suppression::NonVide;
    if (!classes.ok())
        return classes.error();
    etat().nombre_classes = classes.value();
    rouvre_tab_divisions();
    return Suppression::Faite;
}

Status ecrit_ordres_classes(const QList<QList<qint32>>& cycles)
{
    if (Status s = annee_modifiable(etat().base_annee); !s.ok())
        return s;
    platform::Database& base = etat().base_annee;
    // All order writes share this one transaction, and any failed write returns before commit.
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    for (const QList<qint32>& nums : cycles) {
        for (int i = 0; i < nums.size(); ++i) {
            // i is the position within its own cycle's list, so each cycle's ordre starts again at
            // 0: lists {7,3} and {5} give 7→0, 3→1 and 5→0.
            if (Status s = ecrit_ordre_classe(base, nums.at(i), i); !s.ok())
                return s;
        }
    }
    return t.value().commit();
}
