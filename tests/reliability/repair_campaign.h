#pragma once

// The repair campaign: copies of one program folder whose year file is
// damaged at a random page (zeroed, overwritten with noise, or cut short
// there), each repaired by the program in a child process, then checked by
// the harness's check and against the rows SQLite read from the file before
// the damage: every row of the pages left whole is kept as it was, rows lost
// are told table by table, and the damaged original is kept in ARCHIVES.

#include "campaigns.h"

#include <QString>
#include <QStringList>

namespace reliability {

struct RepairFigures {
    int files = 0;
    int damaged = 0;        // files SQLite's own check found damaged
    int toldLosses = 0;     // repairs that told of rows lost
    int rowsOnDamaged = 0;  // rows that lay on the damaged pages
    qint64 slowestMs = 0;   // the longest start and repair
    qint64 totalMs = 0;
    QStringList faults;

    QString summary() const;
};

RepairFigures repairRuns(const QString& program, const QString& work, int files, quint32 seed,
                         const Progress& progress = {});

}  // namespace reliability
