#pragma once

// The campaign of damaged sister files: Jet files of the test writer, cut
// short, with random bytes written over their first pages, with one page
// lost, or with a page written over another, each read through the real
// reader as the import reads them. Each must be read or refused with a message
// naming the file; a file read with fewer rows than it holds, or with a pupil
// twice, must be told before the import window opens; a reader
// that crashes or runs too long is counted and said, never a crash or hang of
// the program; the file is never changed.

#include "campaigns.h"

#include <QString>
#include <QStringList>

namespace reliability {

struct JetFigures {
    int files = 0;
    int read = 0;         // every row the file holds read
    int shortTold = 0;    // fewer rows read, or rows twice, and the user told before the window opens
    int shortSilent = 0;  // the same without a word: a fault
    int refused = 0;
    int crashes = 0;  // the reader died by a signal: said to the user as a refusal
    qint64 slowestMs = 0;
    QStringList faults;

    // "N files, R read whole, T read short and told, S read short without a
    // message, F refused, C reader crashes"
    QString summary() const;
};

JetFigures jetRuns(const QString& work, int files, quint32 seed, const Progress& progress = {});

}  // namespace reliability
