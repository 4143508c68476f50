#pragma once

// The checks of a program folder after a run, as the program would find it at
// its next start: every year file sound and opening through ouvre_base_annee,
// totals equal to the sum of their rows, class counts equal to the pupils on
// the roll, INI naming exactly the year files there are, the settings files
// whole, and every value the user was told is saved still there.

#include <QString>
#include <QStringList>

namespace reliability {

struct Verdict {
    QStringList faults;  // each inconsistency, in words
    QString summary;     // steps run, told saved, failed
};

// Reads the journal and the folder. Runs in a process of its own: it sets the
// program's shared state and seams.
Verdict checkFolder(const QString& folder, const QString& journal);

}  // namespace reliability
