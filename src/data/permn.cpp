/*
 * Reads and writes the first Permn row by rowid: lit_permn takes the lowest rowid, and ecrit_permn
 * updates the row of min(rowid), so both act on the same row.
 */
#include "data/permn.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Result;
using platform::Status;

Result<std::optional<LignePermn>> lit_permn(Database& base)
{
    return ecriture::ligne(
        base,
        QStringLiteral("SELECT langue, sauveg, Absences, sonorite, Calcul FROM Permn ORDER BY rowid LIMIT 1"), {},
        [](const platform::Recordset& q) {
            return LignePermn{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toInt()};
        });
}

Result<bool> ecrit_permn(Database& base, const LignePermn& l)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s.error();
    if (Status s =
            base.execute(QStringLiteral("UPDATE Permn SET langue = ?, sauveg = ?, Absences = ?, sonorite = ?, "
                                        "Calcul = ? WHERE rowid = (SELECT min(rowid) FROM Permn)"),
                         {l.langue, l.sauveg, l.Absences, l.sonorite, l.Calcul});
        !s.ok())
        return s.error();
    // With no row in Permn, the UPDATE touches nothing and false is returned rather than an error.
    return base.rowsAffected() > 0;
}
