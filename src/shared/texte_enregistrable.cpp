/*
 * Decides whether a character, or a whole text, can be written into the quoted Windows-1256 text
 * files.
 */
#include "shared/texte_enregistrable.h"

#include "platform/codepage1256.h"

#include <algorithm>

bool caractere_enregistrable(QChar c)
{
    if (c.unicode() < 0x20 || c == QLatin1Char('"'))
        return false;
    return platform::cp1256CanHold(c);
}

bool texte_enregistrable(const QString& texte)
{
    // An empty text passes.
    return std::all_of(texte.cbegin(), texte.cend(), caractere_enregistrable);
}
