#pragma once

// The harness runs seen from outside: the driver started as a child process,
// killed at a random moment or run on a failing disk, then the folder checked
// by another child. Nothing here touches the program's own state, so tests
// and the benchmark program call these in their own process.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace reliability {

using Progress = std::function<void(const QString&)>;

// A laid-out folder with its year, pupils and `steps` steps of the sequence;
// empty when done, else what went wrong.
QString prepareFolder(const QString& program, const QString& folder, const QString& journal, int steps);
// The faults the check finds in a folder, run in a child process.
QStringList checkFaults(const QString& program, const QString& folder, const QString& journal);

struct KillFigures {
    int kills = 0;
    int inconsistent = 0;         // kills after which the check found a fault
    int stepsSaved = 0;           // steps told saved over all runs
    QMap<QString, int> killedIn;  // kills by the step they fell in ("démarrage", the first initialisation)
    QStringList faults;
};

// `kills` runs of the sequence on one program folder, each killed with SIGKILL
// at a random moment (now and then during the start-up or the first
// initialisation of a new folder), each followed by the check. A folder found
// inconsistent is kept under `work` and a new one laid out.
KillFigures killRuns(const QString& program, const QString& work, int kills, quint32 seed,
                     const Progress& progress = {});

struct DiskFigures {
    QString skipped;  // why the run could not be made, when it could not
    int failed = 0;   // steps that failed once the disk failed
    int saved = 0;    // steps told saved once the disk failed
    QStringList faults;
};

// `steps` steps of the sequence on a program folder of a small tmpfs left with
// `freeBytes` free, the program started again on the full disk each time it
// ends; each run followed by the check. Needs root.
DiskFigures fullDiskRun(const QString& program, const QString& work, qint64 freeBytes, int steps);

// The sequence on a folder made read-only after `before` steps (or just
// before the first step named `switchBefore`, when given), going on for
// `after` steps, then a start on the read-only folder; checked once writable
// again. As root the runs drop to an ordinary user, whom permissions bind.
DiskFigures readOnlyRun(const QString& program, const QString& work, int before, int after,
                        const QString& switchBefore = {});

struct ArchiveFigures {
    int runs = 0;
    int kept = 0;  // quits after which the previous archive was still there, byte for byte
    int told = 0;  // quits that told the user the copy was not made
    QStringList faults;
};

// `runs` quits, each on a new folder with its archive, after a page of one of
// the year's tables (a random page of a random table) was lost on disk while
// the program ran: the previous archive must stay, the user be told, and the
// rest of the quit be saved (checked once the page is put back).
ArchiveFigures damagedQuitRuns(const QString& program, const QString& work, int runs, quint32 seed);

struct KeptCopyFigures {
    int points = 0;     // file writes of the quit, each killed before in a run of its own
    int kills = 0;      // runs killed
    int whole = 0;      // kills after which every receipt of the year and of its copy was in some file
    QString surplus;    // what the copy in ARCHIVES held that the year lacked, before the quit
    QStringList where;  // the file each kill fell before, in order
    QStringList faults;
};

// A folder whose copy in ARCHIVES holds receipts and rows the year lacks,
// deleted through the program since the quit made it (`descends`: the year
// descends from it), or the same copy as another program folder's quit wrote
// it; its quit killed just before each of its writes in turn (the files':
// the keeping copy, the copy, the state files; and SQLite's, page by page:
// the identity the year records), each time on a fresh copy of the folder,
// then started and quit again; then a last quit left to its end. After each,
// the check must find nothing, every receipt the year held (and the copy's,
// when the year does not descend from it) must be in the year or in
// ARCHIVES, and ARCHIVES must keep the copy exactly once, or not at all when
// the year descends from it.
KeptCopyFigures keptCopyKillRuns(const QString& program, const QString& work, bool descends);

}  // namespace reliability
