#pragma once

// A write of the year file and of INI in the control database, as one
// transaction: Velmora_0.mdb is attached to the year's connection for the
// work, and detached once it is committed or rolled back.

#include "database/database.h"

#include <QString>

#include <functional>

// Runs `travail` (given the control database's alias) in one transaction on
// `base`; commits when it succeeds, rolls back otherwise.
platform::Status dans_controle(platform::Database& base,
                               const std::function<platform::Status(const QString& controle)>& travail);
