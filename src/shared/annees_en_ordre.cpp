#include "shared/annees_en_ordre.h"

#include "platform/number_text.h"

QString legende_annees(const QString& avant, int premiere, const QString& separateur, const QString& apres)
{
    // A window's caption runs left to right; its Arabic part is the run written
    // against it, with the years; what follows (an arrow toward an amount)
    // stays on the caption's own side.
    return platform::keepReadingOrder(
               avant + QString::number(premiere) + separateur + QString::number(premiere + 1), false) +
           apres;
}
