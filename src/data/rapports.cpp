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
    // One transaction: a list of many rows is one write to the disk.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("DELETE FROM Recap2")); !s.ok())
            return s;
        const QString insertion =
            QStringLiteral("INSERT INTO Recap2 (Obs0, obs1, obs2, obs3, Obs4, obs5, obs6, c1, %1) VALUES (%2)")
                .arg(liste("C", 2, 12), marques(19));
        for (const LigneRecap2& l : lignes) {
            QVariantList valeurs;
            for (const std::optional<QString>& o : l.obs)
                valeurs.append(o ? QVariant(*o) : QVariant());
            for (const std::optional<qint64>& c : l.C)
                valeurs.append(c ? QVariant(*c) : QVariant());
            if (Status s = base.execute(insertion, valeurs); !s.ok())
                return s;
        }
        return {};
    });
}
