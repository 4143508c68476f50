#pragma once

// Table Agents of a year file: the school's staff and other parties with whom
// it has an account (mouvements.h). Numbered by the program, the highest plus
// one; archived agents (suppr) stay with their movements.

#include "database/database.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct Agent {
    qint32 Num = 0;
    QString nom, prenom;
    std::optional<QString> naiss;  // dd/mm/yyyy as typed, empty, or Null after a correction without date
    QString lieu;
    int sexe = 1;  // 1 male, 2 female
    QString tel, Mail, Adr, ville;
    int q = 0;         // 0 teacher, 1 administration, 2 service, 3 other
    int vacation = 1;  // 1 by the hour, 2 by the day
    bool suppr = false;
};

// The next number: the highest of the table, archived agents included, plus one.
platform::Result<qint32> prochain_agent(platform::Database& base);

// Stores a new agent under its Num, not archived. Refused: a text too long for
// its field, a number in use.
platform::Status ajoute_agent(platform::Database& base, const Agent& agent);
// Rewrites every field of the agent but Num and lieu (archiving included).
platform::Status corrige_agent(platform::Database& base, const Agent& agent);
// Deletes an agent that no movement names; one with movements is refused.
platform::Status supprime_agent(platform::Database& base, qint32 Num);

platform::Result<std::optional<Agent>> lit_agent(platform::Database& base, qint32 Num);
// By name then first name, archived agents only when asked.
platform::Result<std::vector<Agent>> liste_agents(platform::Database& base, bool avec_archives);
// The agents that meet `condition` (an SQL condition on the fields of Agents
// whose values are bound from `params`; empty for every agent), by name,
// first name and number.
platform::Result<std::vector<Agent>> agents_selon(platform::Database& base, const QString& condition,
                                                  const QVariantList& params);
