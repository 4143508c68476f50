#pragma once

// The repair campaign: copies of one program folder whose year file (its
// free list holding payments deleted before freed pages were zeroed) is
// damaged at a random page (zeroed, overwritten with noise, or cut short
// there), or in its free list (a leaf, the trunk, the trunk with a table's
// root), each repaired by the program in a child process, then checked by the
// harness's check and against the rows SQLite read from the file before the
// damage: every row of the pages left whole is kept as it was, no deleted
// payment comes back, rows lost are told table by table, and the damaged
// original is kept in ARCHIVES. One file in ten is instead left by a
// transaction killed while it wrote: an account its journal refuses is told
// and changes nothing, the rightful one loses nothing.

#include "campaigns.h"

#include <QString>
#include <QStringList>

namespace reliability {

struct RepairFigures {
    int files = 0;
    int damaged = 0;        // files SQLite's own check found damaged
    int foundAtStart = 0;   // files the start found damaged, their record of the day before notwithstanding
    int toldLosses = 0;     // repairs that told of rows lost
    int rowsOnDamaged = 0;  // rows that lay on the damaged pages
    int freeList = 0;       // files whose free list (of deleted payments' pages) was damaged
    int journals = 0;       // files left with the hot journal of a transaction killed
    int resurrected = 0;    // deleted payments found again after a repair
    qint64 slowestMs = 0;   // the longest start and repair
    qint64 totalMs = 0;
    QStringList faults;

    QString summary() const;
};

RepairFigures repairRuns(const QString& program, const QString& work, int files, quint32 seed,
                         const Progress& progress = {});

}  // namespace reliability
