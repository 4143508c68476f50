#pragma once

// The one way a window writes a school year's label: the two years read in
// their written order whatever the language of the caption around them.

#include <QString>

// `avant`, the years `premiere` and `premiere` + 1 joined by `separateur`,
// then `apres`. Arabic words around the years would make a right-to-left run
// of the caption, in which "2024_2025" shows as 2025_2024: the run and the
// years are isolated, each in its own direction. A caption without Arabic
// comes back as it is written.
QString legende_annees(const QString& avant, int premiere, const QString& separateur,
                       const QString& apres = QString());
