#pragma once

#include "platform/text_compare.h"

struct sqlite3;

namespace platform {

// The collation of every name column, as compareText orders texts.
inline constexpr char textCollation[] = "FRANCAIS";

// Registers the collation and the functions commence(text, prefix) and
// correspond(text, pattern) on a connection.
void registerFunctions(sqlite3* handle);

}  // namespace platform
