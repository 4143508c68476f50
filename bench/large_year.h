#pragma once

// The large school year the benchmarks time the program on, and the helpers
// that time and print: each line sets the program's work beside the bare
// SQLite or bare Qt work that gives the same answer.

#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

constexpr int classes = 100;
constexpr int pupils = 5000;
constexpr int payments = 50000;
constexpr int advances = 5000;
constexpr int movements = 2000;
constexpr int agents = 50;
// The book of an office with many staff (YearOptions::largeBook).
constexpr int largeAgents = 200;
constexpr int largeMovements = 50000;
constexpr int year = 2023;

// Ends the benchmark with the failure's text.
void check(const platform::Status& s, const char* what);
void check(bool ok, const char* what);

// The median of `count` runs of `work`, in milliseconds; `setup` runs before
// each and is not timed.
double medianMs(const std::function<void()>& work, int count = 7, const std::function<void()>& setup = {});

// Times two works taking turns, so that a drift of the machine or the disk
// falls on both; the medians.
std::pair<double, double> alternateMs(const std::function<void()>& ours, const std::function<void()>& bare,
                                      int count, const std::function<void()>& setup = {});

// "what   ours ms   bare ms   ratio X   (target Y)"
void print(const char* what, double ours, double bare, double target);

// What a benchmark needs of the year beyond its classes, pupils, payments and
// book of receipts and expenses. The rows are the same whichever way they are
// written.
struct YearOptions {
    // Every row written as the program writes it, through the data layer, which
    // keeps every total as it goes; the build's time is printed. Otherwise by
    // plain inserts, with the pupils' totals alone filled.
    bool throughDataLayer = false;
    // 5,000 advances towards the next year, one a pupil.
    bool advances = false;
    // The classes' counts and totals filled too, as the repair leaves them.
    bool allTotals = false;
    // In place of 50 agents and 2,000 movements of one day: 200 agents and
    // 50,000 movements spread over the school year (September to June), 250
    // an agent, half repayments, half expenses of which about one in four a
    // salary; movement m is numbered m in its table and belongs to agent
    // 1 + (m / 2) % 200.
    bool largeBook = false;
};

// Lays out a program folder in `folder` (the program's own layout), with the
// year's file filled and listed in INI: 100 classes, 5,000 pupils (one in
// twenty struck off), 50,000 payments, 2,000 receipts and expenses of 50
// agents (or the large book of YearOptions). Points the program at the folder, opens the workspace and gives the
// year file's path. A year whose totals are all filled is checked against its
// rows.
QString layLargeYear(const QString& folder, const YearOptions& options = {});

// Opens `file` as the program's newest year, as the start-up does; ends the
// benchmark when it does not open.
void openYear(const QString& file);

// A bare SQLite connection to `file` with the program's collation of names,
// which the schema's indexes use; ends the benchmark when it does not open.
sqlite3* bareOpen(const QByteArray& file, int flags);
// A prepared statement; ends the benchmark when SQLite refuses it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql);

// A bare SQLite connection to the file as the program's: read and write, the
// same journal and syncing, the same collation (the schema's names use it).
sqlite3* bareOpen(const QByteArray& file);

// A byte copy as the program makes one: written beside the target, synced,
// renamed over it, the folder synced.
void bareCopy(const QByteArray& from, const QByteArray& to, const QByteArray& folder);

// The resident memory of this process, in megabytes.
double residentMb();
// Its peak since the process image started (getrusage would carry a parent's
// peak over an exec), in megabytes.
double peakMb();

}  // namespace bench
