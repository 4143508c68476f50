#include "data/rapports.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Result;
using platform::Status;

namespace {

QString liste(const char* prefixe, int premier, int dernier)
{
    QStringList noms;
    for (int k = premier; k <= dernier; ++k)
        noms.append(QLatin1String(prefixe) + QString::number(k));
    return noms.join(QStringLiteral(", "));
}

QString marques(int n)
{
    return QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?');
}

}  // namespace

Status ecrit_entete(Database& base, const LigneEntete& ligne)
{
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("DELETE FROM c_scol")); !s.ok())
            return s;
        QVariantList valeurs;
        for (const QString& c : ligne.ch)
            valeurs.append(c);
        return base.execute(
            QStringLiteral("INSERT INTO c_scol (%1) VALUES (%2)").arg(liste("ch", 1, 20), marques(20)), valeurs);
    });
}

Result<std::optional<LigneEntete>> lit_entete(Database& base)
{
    return ecriture::ligne(base,
                           QStringLiteral("SELECT %1 FROM c_scol ORDER BY rowid LIMIT 1").arg(liste("ch", 1, 20)),
                           {}, [](const platform::Recordset& q) {
                               LigneEntete ligne;
                               for (int i = 0; i < 20; ++i)
                                   ligne.ch[size_t(i)] = q.value(i).toString();
                               return ligne;
                           });
}

Status remplit_recap2(Database& base, const std::vector<LigneRecap2>& lignes)
{
    // The columns the rows fill, and no other: the others stay Null.
    static const char* const noms[19] = {"Obs0", "obs1", "obs2", "obs3", "Obs4", "obs5", "obs6", "c1",  "C2", "C3",
                                         "C4",   "C5",   "C6",   "C7",   "C8",   "C9",   "C10",  "C11", "C12"};
    std::array<bool, 19> remplie{};
    for (const LigneRecap2& l : lignes) {
        for (size_t i = 0; i < 7; ++i)
            remplie[i] = remplie[i] || l.obs[i].has_value();
        for (size_t k = 0; k < 12; ++k)
            remplie[7 + k] = remplie[7 + k] || l.C[k].has_value();
    }
    QStringList colonnes;
    for (size_t i = 0; i < remplie.size(); ++i) {
        if (remplie[i])
            colonnes.append(QLatin1String(noms[i]));
    }
    const QString insertion = colonnes.isEmpty()
                                  ? QStringLiteral("INSERT INTO Recap2 DEFAULT VALUES")
                                  : QStringLiteral("INSERT INTO Recap2 (%1) VALUES (%2)")
                                        .arg(colonnes.join(QStringLiteral(", ")), marques(int(colonnes.size())));
    // One transaction: a list of many rows is one write to the disk, its
    // statement prepared once.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("DELETE FROM Recap2")); !s.ok())
            return s;
        Result<platform::Statement> ecrit = base.prepare(insertion);
        if (!ecrit.ok())
            return ecrit.status();
        platform::Statement& ligne = ecrit.value();
        for (const LigneRecap2& l : lignes) {
            int n = 0;
            for (size_t i = 0; i < 7; ++i) {
                if (!remplie[i])
                    continue;
                if (l.obs[i])
                    ligne.bind(++n, *l.obs[i]);
                else
                    ligne.bindNull(++n);
            }
            for (size_t k = 0; k < 12; ++k) {
                if (!remplie[7 + k])
                    continue;
                if (l.C[k])
                    ligne.bind(++n, *l.C[k]);
                else
                    ligne.bindNull(++n);
            }
            if (Status s = ligne.run(); !s.ok())
                return s;
        }
        return {};
    });
}
