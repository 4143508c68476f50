#pragma once

// The new-agents window's work on the open year (Form29): the count of the
// agents not archived, the save of an agent typed, and the two actions on the
// last agent entered (taken back into the boxes, or deleted). Each write is
// one transaction on the year; while an earlier year is open the data layer
// refuses it (error 3027, "Fonction non autorisée sur année antérieure").

#include "data/agents.h"
#include "platform/error.h"

// The agents not archived.
platform::Result<int> compte_agents_actifs();

// Whether a name box holds more than blanks.
bool nom_saisi(const QString& texte);

// Stores a new agent under the next number (the highest of the table,
// archived agents included, plus one), in the same transaction that reads
// it. The town is stored without outer blanks, the other texts as typed; the
// row is never archived. Gives the number.
platform::Result<qint32> enregistre_nouvel_agent(Agent agent);

// The last agent entered, taken back: its row as stored, then deleted, in
// one transaction. Nothing is deleted when it cannot be read whole.
platform::Result<Agent> reprend_agent(qint32 Num);

// The last agent entered, deleted.
platform::Status supprime_dernier_agent(qint32 Num);
