#pragma once

// The campaign of damaged sister files: Jet files of the test writer, cut
// short or with random bytes written over their first pages, each read
// through the real reader as the import reads them. Each must be read or
// refused with a message naming the file; a reader that crashes or runs too
// long is counted and said, never a crash or hang of the program; the file is
// never changed.

#include "campaigns.h"

#include <QString>
#include <QStringList>

namespace reliability {

struct JetFigures {
    int files = 0;
    int read = 0;
    int refused = 0;
    int crashes = 0;  // the reader died by a signal: said to the user as a refusal
    qint64 slowestMs = 0;
    QStringList faults;

    // "N files, R read, F refused, C reader crashes"
    QString summary() const;
};

JetFigures jetRuns(const QString& work, int files, quint32 seed, const Progress& progress = {});

}  // namespace reliability
