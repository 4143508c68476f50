#pragma once

// The driver: the program's own write procedures run one after another on a
// program folder, each noted in the journal. Run as a child process, killed at
// any moment, or run to its end on a failing disk.

#include <QString>

namespace reliability {

struct RunOptions {
    QString folder;
    QString journal;
    int steps = -1;           // -1: until killed (at most a long while)
    int pauseAfter = -1;      // prints "pause" after so many steps and waits for a line on stdin
    bool seedPupils = false;  // adds pupils and payments when the year has none
    int pupils = 30;          // how many
    bool repair = false;      // after the start, repairs the year file (a damaged one) and stops
    int user = -1;            // as root: the user id the run drops to
    bool quit = false;        // ends with the program's quit, the user confirming (a pause before it counts)
    int killAtWrite = -1;  // with quit: killed (SIGKILL) just before the quit's file write of this number, from 1
};

// The number of steps of one pass of the sequence.
int sequenceLength();
// How many steps a run starting at step number `first` takes to reach the
// step `name` and run it (steps go round the sequence by their number).
int stepsThrough(const QString& name, int first);

// A laid-out program folder, and the values its keys hold noted as saved.
int layout(const QString& folder, const QString& journal);

// The start-up (with the first initialisation on a new folder), then the
// sequence, then the quit when asked. Prints "begin N name" and "end N ok|fail" for every step. Exits
// with 3 when the program ended itself, 4 when it could not take the user.
int run(const RunOptions& options);

}  // namespace reliability
