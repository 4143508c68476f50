/*
 * Serves the agents list on the open year: it turns the filter's criteria into query conditions
 * with bound values, builds grid cells and category texts, checks whether movements still name an
 * agent before deletion, lays a correction frame over the stored agent, and prints the listed
 * agents through a report selection formula. The functions are independent of one another; only
 * imprime_liste_agents writes shared state, setting dernier_etat before the report runs.
 */
#include "accounts/liste_agents.h"

#include "accounts/compte_agent.h"
#include "platform/number_text.h"
#include "shared/etat.h"

using platform::Result;

Result<std::vector<Agent>> agents_selon_criteres(const CriteresAgents& c)
{
    // A prefix is the start of a pattern, bound as a value: correspond()
    // ignores case (not accents), "*" and "?" are its wildcards, and every
    // other character, "%", "_" and an apostrophe among them, is itself.
    QStringList conditions;
    QVariantList params;
    // Each non-empty prefix appends one condition and one parameter together, so the placeholders
    // and params stay in the same order; "Dup" is bound as the pattern "Dup*".
    const auto debut = [&](const char* champ, const QString& prefixe) {
        if (prefixe.isEmpty())
            return;
        conditions << QStringLiteral("correspond(%1, ?)").arg(QLatin1String(champ));
        params << prefixe + QLatin1Char('*');
    };
    debut("nom", c.nom);
    debut("prenom", c.prenom);
    // Statut k from 1 to 4 selects q = k - 1, so 2 gives q = 1; 0 or any value outside that range
    // adds no condition.
    if (c.statut >= 1 && c.statut <= 4) {
        conditions << QStringLiteral("q = ?");
        params << c.statut - 1;
    }
    if (c.sexe == 1 || c.sexe == 2) {
        conditions << QStringLiteral("sexe = ?");
        params << c.sexe;
    }
    // Any archivage value other than 1 or 2 adds no condition, so archived and current agents both
    // pass.
    if (c.archivage == 1)
        conditions << QStringLiteral("suppr = 0");
    else if (c.archivage == 2)
        conditions << QStringLiteral("suppr <> 0");
    // With no criteria the joined condition text is empty.
    return agents_selon(etat().base_annee, conditions.join(QStringLiteral(" AND ")), params);
}

QString statut_agent(int q)
{
    // The account names no category 3; the list calls it " Autre".
    return q == 3 ? QStringLiteral(" Autre") : texte_categorie(q);
}

QStringList cellules_agent(int position, const Agent& a)
{
    const auto ou_rien = [](const QString& t) { return t.isEmpty() ? QString() : QLatin1Char(' ') + t; };
    return {platform::Str(position),
            QLatin1Char(' ') + a.nom,
            QLatin1Char(' ') + a.prenom,
            a.sexe == 1 ? QStringLiteral("M") : QStringLiteral("F"),
            ou_rien(a.tel),
            ou_rien(a.Mail),
            statut_agent(a.q),
            a.suppr ? QStringLiteral("OUI") : QString()};
}

Result<RefusSuppressionAgent> refus_suppression_agent(qint32 Num)
{
    platform::Database& base = etat().base_annee;
    // Depenses is checked before Recettes, so an agent named in both gets the Depenses refusal;
    // the first database error ends the check.
    for (const auto& [table, refus] : {std::pair{"Depenses", RefusSuppressionAgent::Depenses},
                                       std::pair{"Recettes", RefusSuppressionAgent::Recettes}}) {
        Result<QVariant> n = base.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + QLatin1String(table) +
                                             QStringLiteral(" WHERE num_agent = ?)"),
                                         {Num});
        if (!n.ok())
            return n.error();
        if (n.value().toInt() != 0)
            return refus;
    }
    return RefusSuppressionAgent::Aucun;
}

QString texte_refus_suppression(RefusSuppressionAgent refus)
{
    const QString debut = QStringLiteral("Action  non  autorisée     =====>>\n\n");
    switch (refus) {
    case RefusSuppressionAgent::Depenses:
        return debut + QStringLiteral("Suppression des salares ou avances requise ! ! !");
    case RefusSuppressionAgent::Recettes:
        return debut + QStringLiteral("Suppression des Remboursements requise ! ! !");
    case RefusSuppressionAgent::Aucun:
        break;
    }
    // Aucun and any value not handled above give an empty text.
    return {};
}

Agent agent_corrige(const Agent& stocke, const FicheAgent& f)
{
    Agent a = stocke;
    const QString naiss = f.naiss.trimmed();
    // The birth date is kept only when it has exactly 10 characters after trimming; any other
    // length stores none.
    a.naiss = naiss.size() == 10 ? std::optional<QString>(naiss) : std::nullopt;
    a.nom = f.nom.trimmed();
    a.prenom = f.prenom.trimmed();
    a.tel = f.tel.trimmed();
    a.Mail = f.Mail.trimmed();
    a.Adr = f.Adr.trimmed();
    a.ville = f.ville.trimmed();
    // Any sexe other than 1 is stored as 2.
    a.sexe = f.sexe == 1 ? 1 : 2;
    a.suppr = f.suppr;
    a.q = f.q;
    a.vacation = f.vacation;
    return a;
}

QString formule_liste_agents(const QList<qint32>& agents)
{
    QString f;
    // " or " goes only between terms, so an empty list gives an empty formula.
    for (const qint32 n : agents) {
        if (!f.isEmpty())
            f += QStringLiteral(" or ");
        f += QStringLiteral("{Agents.num} = ") + QString::number(n);
    }
    return f;
}

DemandeEtat demande_liste_agents(const QList<qint32>& agents)
{
    DemandeEtat d;
    d.fichier = QString::fromLatin1(fichier_liste_agents);
    d.message_absent = QStringLiteral("Fichier ") + d.fichier + QStringLiteral(" absent");
    d.titre_absent = QStringLiteral("Tessarine");
    d.formule = formule_liste_agents(agents);
    return d;
}

platform::Status imprime_liste_agents(const QList<qint32>& agents)
{
    // Set before the file is looked for: a missing file leaves it set.
    etat().dernier_etat = QString::fromLatin1(fichier_liste_agents);
    return imprime_etat(demande_liste_agents(agents));
}
