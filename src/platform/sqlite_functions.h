#pragma once

#include <QString>

struct sqlite3;

namespace platform {

// The collation of every name column: without regard to case, and accented
// letters sorted with their plain letter ("élève" between "eleve" and "elf").
inline constexpr char textCollation[] = "FRANCAIS";

// Compares two texts as the collation does: <0, 0 or >0.
int compareText(const QString& a, const QString& b);
// Whether text begins with prefix, without regard to case.
bool startsWithText(const QString& text, const QString& prefix);

// Registers the collation and the function commence(text, prefix) on a connection.
void registerFunctions(sqlite3* handle);

}  // namespace platform
