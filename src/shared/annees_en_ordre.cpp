#include "shared/annees_en_ordre.h"

#include "platform/number_text.h"

QString legende_annees(const QString& avant, int premiere, const QString& separateur, const QString& apres)
{
    // A window's caption runs left to right; its Arabic part is the run written
    // against it, with the years. What follows it (an arrow toward an amount
    // at its right) stays at its right, pointing there, whatever the
    // direction of the label that shows it: the whole line runs left to right.
    const QString ecrite = avant + QString::number(premiere) + separateur + QString::number(premiere + 1);
    const QString legende = platform::keepReadingOrder(ecrite, false);
    if (apres.isEmpty() || legende == ecrite)
        return legende + apres;
    return QChar(0x2066) + legende + apres + QChar(0x2069);
}
