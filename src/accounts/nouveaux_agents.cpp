/*
 * Runs the new-agents window's work on etat().base_annee: one count query, a blank check on names,
 * and three writes. The two writes with several steps open a transaction with base.begin(), run
 * their steps in order, and call commit only when every step has succeeded; any failing step
 * returns its error before commit. The new agent's number is read by prochain_agent inside the
 * same transaction that inserts the row.
 */
#include "accounts/nouveaux_agents.h"

#include "database/database.h"
#include "shared/etat.h"

using platform::Result;
using platform::Status;

Result<int> compte_agents_actifs()
{
    // The scalar comes back as a QVariant, and toInt turns it into the count.
    Result<QVariant> n = etat().base_annee.scalar(QStringLiteral("SELECT count(*) FROM Agents WHERE suppr = 0"));
    if (!n.ok())
        return n.error();
    return n.value().toInt();
}

bool nom_saisi(const QString& texte)
{
    return !texte.trimmed().isEmpty();
}

// The agent is taken by value, so Num, ville and suppr are set on this copy before ajoute_agent
// stores it.
Result<qint32> enregistre_nouvel_agent(Agent agent)
{
    platform::Database& base = etat().base_annee;
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    Result<qint32> num = prochain_agent(base);
    if (!num.ok())
        return num.error();
    agent.Num = num.value();
    agent.ville = agent.ville.trimmed();
    agent.suppr = false;
    if (Status s = ajoute_agent(base, agent); !s.ok())
        return s.error();
    if (Status s = t.value().commit(); !s.ok())
        return s.error();
    return agent.Num;
}

Result<Agent> reprend_agent(qint32 Num)
{
    platform::Database& base = etat().base_annee;
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    Result<std::optional<Agent>> lu = lit_agent(base, Num);
    if (!lu.ok())
        return lu.error();
    // The read worked but found no row: NoCurrentRecord with the number is returned before
    // supprime_agent runs.
    if (!lu.value())
        return platform::makeError(platform::dberr::NoCurrentRecord,
                                   QStringLiteral("Agent introuvable : ") + QString::number(Num));
    if (Status s = supprime_agent(base, Num); !s.ok())
        return s.error();
    if (Status s = t.value().commit(); !s.ok())
        return s.error();
    return *lu.value();
}

// A single delete, so it runs without a transaction of its own.
Status supprime_dernier_agent(qint32 Num)
{
    return supprime_agent(etat().base_annee, Num);
}
