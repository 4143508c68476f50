#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// Compares two texts as the collation of every name column does, without
// regard to case, and accented letters sorted with their plain letter
// ("élève" between "eleve" and "elf"), "Œ" and "Æ" as "OE" and "AE"; a text
// is taken in its composed form (NFC): an "É" pasted as E and its accent is
// the "É" typed. <0, 0 or >0.
int compareText(const QString& a, const QString& b);
// Whether text begins with prefix, without regard to case, both composed.
bool startsWithText(const QString& text, const QString& prefix);
// Whether text matches pattern character for character, but that "*" stands
// for any run of characters and "?" for any one.
bool wildcardMatch(QStringView text, QStringView pattern);
// The same without regard to case (accents count), both composed: every
// character but "*" and "?" ("%", "_", "#", "[", an apostrophe) is itself.
bool matchesPattern(const QString& text, const QString& pattern);

// The composed form (NFC) of a text; a text without a combining mark, or
// without a letter that composes, comes back as it is.
QString composed(const QString& text);

}  // namespace platform
