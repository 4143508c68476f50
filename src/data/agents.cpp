/*
 * Agents rows are turned into Agent values and back: every read selects the same column list and
 * decodes it with lit_ligne, and every write first checks the text fields against their declared
 * widths. Numbers are not generated by the table; a caller takes prochain_agent and passes the
 * result as the Num of ajoute_agent. Correction and deletion finish by checking, through
 * ecriture::une_ligne, the row they touched, with the "Agent introuvable" text as their message.
 */
#include "data/agents.h"

#include "data/ecriture.h"
#include "data/mouvements.h"

using platform::Database;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;
namespace ch = champs::Agents;

namespace {

// The trailing space lets a WHERE clause or an ORDER BY be appended directly, and the column order
// is the index order lit_ligne reads.
const QString colonnes = QStringLiteral(
    "SELECT Num, nom, prenom, naiss, lieu, sexe, tel, Mail, Adr, ville, q, vacation, suppr FROM Agents ");

Agent lit_ligne(const platform::Recordset& r)
{
    Agent a;
    a.Num = r.value(0).toInt();
    a.nom = r.value(1).toString();
    a.prenom = r.value(2).toString();
    // A Null date leaves naiss empty rather than an empty text, so a later write can keep it Null.
    if (!r.value(3).isNull())
        a.naiss = r.value(3).toString();
    a.lieu = r.value(4).toString();
    a.sexe = r.value(5).toInt();
    a.tel = r.value(6).toString();
    a.Mail = r.value(7).toString();
    a.Adr = r.value(8).toString();
    a.ville = r.value(9).toString();
    a.q = r.value(10).toInt();
    a.vacation = r.value(11).toInt();
    // Any nonzero stored value counts as archived.
    a.suppr = r.value(12).toInt() != 0;
    return a;
}

Status verifie_agent(const Database& base, const Agent& a)
{
    // Only the text fields are checked; an absent date is checked as an empty text, which fits any
    // width.
    return ecriture::verifie(base, {{ch::nom, a.nom},
                                    {ch::prenom, a.prenom},
                                    {ch::naiss, a.naiss.value_or(QString())},
                                    {ch::lieu, a.lieu},
                                    {ch::tel, a.tel},
                                    {ch::Mail, a.Mail},
                                    {ch::Adr, a.Adr},
                                    {ch::ville, a.ville}});
}

QVariant naiss(const Agent& a)
{
    // An absent date is bound as a Null value, so the column stores Null and not an empty string.
    return a.naiss ? QVariant(*a.naiss) : QVariant();
}

QString agent_introuvable(qint32 Num)
{
    return QStringLiteral("Agent introuvable : ") + QString::number(Num);
}

}  // namespace

Result<qint32> prochain_agent(Database& base)
{
    // coalesce makes an empty table give 1; with a highest Num of 41 the next is 42, archived rows
    // counting too.
    Result<qint64> n = ecriture::nombre(base, QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM Agents"));
    if (!n.ok())
        return n.error();
    return qint32(n.value());
}

Status ajoute_agent(Database& base, const Agent& a)
{
    if (Status s = verifie_agent(base, a); !s.ok())
        return s;
    // suppr is written as the literal 0, so a new agent is never archived whatever the Agent
    // passed holds.
    return base.execute(
        QStringLiteral("INSERT INTO Agents (Num, nom, prenom, naiss, lieu, sexe, tel, Mail, Adr, "
                       "ville, q, vacation, suppr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {a.Num, a.nom, a.prenom, naiss(a), a.lieu, a.sexe, a.tel, a.Mail, a.Adr, a.ville, a.q, a.vacation});
}

Status corrige_agent(Database& base, const Agent& a)
{
    if (Status s = verifie_agent(base, a); !s.ok())
        return s;
    // lieu is absent from the SET list, so a correction keeps the birthplace as first stored.
    if (Status s =
            base.execute(QStringLiteral("UPDATE Agents SET nom = ?, prenom = ?, naiss = ?, sexe = ?, tel = ?, "
                                        "Mail = ?, Adr = ?, ville = ?, q = ?, vacation = ?, suppr = ? "
                                        "WHERE Num = ?"),
                         {a.nom, a.prenom, naiss(a), a.sexe, a.tel, a.Mail, a.Adr, a.ville, a.q, a.vacation,
                          a.suppr ? 1 : 0, a.Num});
        !s.ok())
        return s;
    return ecriture::une_ligne(base, agent_introuvable(a.Num));
}

Status supprime_agent(Database& base, qint32 Num)
{
    // The year check runs before the movement lookup, so a year that annee_modifiable refuses is
    // refused without reading movements.
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    Result<bool> mouvements = agent_a_mouvements(base, Num);
    if (!mouvements.ok())
        return mouvements.error();
    if (mouvements.value())
        return ecriture::erreur(dberr::InvalidArgument,
                                QStringLiteral("L'agent %1 a des mouvements : il n'est pas supprimé.").arg(Num));
    if (Status s = base.execute(QStringLiteral("DELETE FROM Agents WHERE Num = ?"), {Num}); !s.ok())
        return s;
    return ecriture::une_ligne(base, agent_introuvable(Num));
}

Result<std::optional<Agent>> lit_agent(Database& base, qint32 Num)
{
    return ecriture::ligne(base, colonnes + QStringLiteral("WHERE Num = ?"), {Num}, lit_ligne);
}

Result<std::vector<Agent>> liste_agents(Database& base, bool avec_archives)
{
    // An empty condition adds no WHERE, which is how archived agents are included.
    return agents_selon(base, avec_archives ? QString() : QStringLiteral("suppr = 0"), {});
}

Result<std::vector<Agent>> agents_selon(Database& base, const QString& condition, const QVariantList& params)
{
    // Num closes the ordering, so two agents with the same name and first name always come out in
    // the same order.
    return ecriture::lignes(base,
                            colonnes + (condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + condition) +
                                QStringLiteral(" ORDER BY nom, prenom, Num"),
                            params, lit_ligne);
}
