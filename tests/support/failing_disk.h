#pragma once

// A disk that fails under SQLite: every write of a database file, journal
// included, from the n-th on, until the scope ends (a persistent failure, as a
// dying disk gives). Reads, syncs and deletions go through. Files opened while
// it stands are SQLite's through it; it counts the writes, so that a first run
// without failure tells how many fault points an operation has.
#include <QString>

#include <functional>

namespace testsupport {

class FailingWrites {
public:
    // 0: no write fails, they are only counted.
    explicit FailingWrites(int failFrom);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    int writes() const;  // writes asked so far
    int failed() const;  // writes refused so far

    // Told the file of every write before it is asked (a kill before each
    // write of SQLite's in turn, as the reliability harness makes them).
    static void observe(std::function<void(const QString& file)> observer);
};

}  // namespace testsupport
