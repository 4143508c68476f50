#pragma once

// Tables Recettes (an agent's repayments) and Depenses (advances paid to an
// agent, contrepartie 0, and salaries, contrepartie 1), which have one shape:
// one row a movement of money with an agent, numbered in each table. No
// running total is kept of them: every total is summed from the rows.

#include "database/database.h"
#include "platform/money.h"

#include <QString>

#include <optional>
#include <vector>

enum class Livre { Recettes, Depenses };
QString table_mouvements(Livre livre);

struct Mouvement {
    qint32 Num = 0;
    QString Date;  // yyyy-mm-dd
    int MM = 0;    // month and year of Date, written from it
    int AA = 0;
    platform::Money montant;
    QString ref;           // object, or a salary's period; at most 20 characters
    int contrepartie = 0;  // Depenses: 1 a salary, 0 an advance; Recettes: 0
    qint32 num_agent = 0;
};

// The next number of the table: the highest plus one, 1 when empty.
platform::Result<qint32> prochain_mouvement(platform::Database& base, Livre livre);

// Stores a new movement under its Num; MM and AA are taken from its Date.
// Refused: a date that is no real day, a ref too long, a number in use.
platform::Status ajoute_mouvement(platform::Database& base, Livre livre, const Mouvement& mouvement);
// Rewrites every field of the movement of that Num but the Num.
platform::Status corrige_mouvement(platform::Database& base, Livre livre, const Mouvement& mouvement);
platform::Status supprime_mouvement(platform::Database& base, Livre livre, qint32 Num);

// The closing's new year: both tables emptied.
platform::Status vide_mouvements(platform::Database& base);

// Reading.
platform::Result<std::optional<Mouvement>> lit_mouvement(platform::Database& base, Livre livre, qint32 Num);
// An agent's movements of one contrepartie, by date then number.
platform::Result<std::vector<Mouvement>> mouvements_agent(platform::Database& base, Livre livre, qint32 agent,
                                                          int contrepartie);
// The movements dated from `debut` to `fin` (ISO, both included), of one
// contrepartie or of both, by date then number.
platform::Result<std::vector<Mouvement>> mouvements_periode(platform::Database& base, Livre livre,
                                                            const QString& debut, const QString& fin,
                                                            std::optional<int> contrepartie = {});
// Whether a movement of either table names the agent.
platform::Result<bool> agent_a_mouvements(platform::Database& base, qint32 agent);
