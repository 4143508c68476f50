/*
 * Fills the two report work tables. c_scol is replaced whole by one header row. Recap2 is emptied
 * and refilled, either from a vector that remplit_recap2 wraps into a SourceRecap2, or from a
 * source whose rows are built one at a time. Only the columns the source's champs mark are
 * written, in the index order shared by champs_remplis and the noms array, and the same order
 * drives the binding of each row.
 */
#include "data/rapports.h"

#include "data/ecriture.h"

using platform::Database;
using platform::Result;
using platform::Status;

namespace {

QString liste(const char* prefixe, int premier, int dernier)
{
    QStringList noms;
    // For example, liste("ch", 1, 3) gives "ch1, ch2, ch3".
    for (int k = premier; k <= dernier; ++k)
        noms.append(QLatin1String(prefixe) + QString::number(k));
    return noms.join(QStringLiteral(", "));
}

QString marques(int n)
{
    // For example, marques(3) gives "?, ?, ?"; n is at least 1 at every call here, because an
    // empty column list takes the DEFAULT VALUES branch instead.
    return QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?');
}

// A row that fills a field its source did not say: never dropped unsaid.
Status hors_champs(const char* champ)
{
    return ecriture::erreur(platform::dberr::InvalidArgument,
                            QStringLiteral("Champ de Recap2 non prévu : ") + QLatin1String(champ));
}

}  // namespace

Status ecrit_entete(Database& base, const LigneEntete& ligne)
{
    return ecriture::en_une_fois(base, [&]() -> Status {
        // The delete and the insert run together, so once this succeeds the table holds exactly
        // the new row.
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

ChampsRecap2 champs_remplis(const LigneRecap2& l)
{
    ChampsRecap2 champs{};
    // Indexes 0 to 6 are obs and 7 to 18 are C, the same order as noms in remplit_recap2.
    for (size_t i = 0; i < 7; ++i)
        champs[i] = l.obs[i].has_value();
    for (size_t k = 0; k < 12; ++k)
        champs[7 + k] = l.C[k].has_value();
    return champs;
}

Status remplit_recap2(Database& base, const std::vector<LigneRecap2>& lignes)
{
    // The lambda holds lignes by reference, so the source is only usable within this call; its
    // champs become the union of every row's filled fields.
    SourceRecap2 source{qsizetype(lignes.size()), {}, [&lignes](qsizetype i) { return lignes[size_t(i)]; }};
    for (const LigneRecap2& l : lignes) {
        const ChampsRecap2 champs = champs_remplis(l);
        for (size_t i = 0; i < champs.size(); ++i)
            source.champs[i] = source.champs[i] || champs[i];
    }
    return remplit_recap2(base, source);
}

Status remplit_recap2(Database& base, const SourceRecap2& source)
{
    // The columns the rows fill, and no other: the others stay Null.
    static const char* const noms[19] = {"Obs0", "obs1", "obs2", "obs3", "Obs4", "obs5", "obs6", "c1",  "C2", "C3",
                                         "C4",   "C5",   "C6",   "C7",   "C8",   "C9",   "C10",  "C11", "C12"};
    QStringList colonnes;
    for (size_t i = 0; i < source.champs.size(); ++i) {
        if (source.champs[i])
            colonnes.append(QLatin1String(noms[i]));
    }
    // For example, champs marking only Obs0 and c1 give INSERT INTO Recap2 (Obs0, c1) VALUES (?,
    // ?); with no field marked, each row inserts a row of Nulls.
    const QString insertion = colonnes.isEmpty()
                                  ? QStringLiteral("INSERT INTO Recap2 DEFAULT VALUES")
                                  : QStringLiteral("INSERT INTO Recap2 (%1) VALUES (%2)")
                                        .arg(colonnes.join(QStringLiteral(", ")), marques(int(colonnes.size())));
    // One transaction: a list of many rows is one write to the disk, its
    // statement prepared once, each row made as it is written.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("DELETE FROM Recap2")); !s.ok())
            return s;
        Result<platform::Statement> ecrit = base.prepare(insertion);
        if (!ecrit.ok())
            return ecrit.status();
        platform::Statement& ligne = ecrit.value();
        for (qsizetype r = 0; r < source.nombre; ++r) {
            const LigneRecap2 l = source.ligne(r);
            int n = 0;
            for (size_t i = 0; i < 7; ++i) {
                // A row that fills a field outside champs ends the write with an error, while a
                // marked field that is empty in this row is bound as Null, so every placeholder n
                // still gets a value.
                if (!source.champs[i] && l.obs[i])
                    return hors_champs(noms[i]);
                if (!source.champs[i])
                    continue;
                if (l.obs[i])
                    ligne.bind(++n, *l.obs[i]);
                else
                    ligne.bindNull(++n);
            }
            for (size_t k = 0; k < 12; ++k) {
                if (!source.champs[7 + k] && l.C[k])
                    return hors_champs(noms[7 + k]);
                if (!source.champs[7 + k])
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
