#pragma once

// The large school year the benchmarks time the program on: 100 classes,
// 5,000 pupils, 50,000 payments, 2,000 receipts and expenses, each size times
// the scale of the run (bench::readScale, "--scale N").

#include "turns.h"

#include "platform/error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// Fifty pupils a class, ten payments a pupil, at every scale.
int classes();
int pupils();
int payments();
int advances();
int movements();
// The agents of the book; the book of an office with many staff (YearOptions::largeBook), the same at
// every scale.
constexpr int agents = 50;
constexpr int largeAgents = 200;
constexpr int largeMovements = 50000;
constexpr int year = 2023;

// The class of a pupil numbered from 1 in the order he was written.
int classOf(int pupil);

// Ends the benchmark with the failure's text.
void check(const platform::Status& s, const char* what);
void check(bool ok, const char* what);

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
// year's file filled and listed in INI: its classes, its pupils (one in twenty
// struck off), its payments, its receipts and expenses of 50 agents (or the large book of YearOptions). Points the
// program at the folder, opens the workspace and gives the year file's path. A year whose totals are all filled is
// checked against its rows.
QString layLargeYear(const QString& folder, const YearOptions& options = {});

// Opens `file` as the program's newest year, as the start-up does; ends the
// benchmark when it does not open.
void openYear(const QString& file);

// Qt's offscreen platform, unless the environment names one: a benchmark's
// windows need no display. Before the application object is made.
void offscreenUnlessNamed();

// A bare SQLite connection to `file` with the program's collation of names,
// which the schema's indexes use; ends the benchmark when it does not open.
sqlite3* bareOpen(const QByteArray& file, int flags);
// A prepared statement; ends the benchmark when SQLite refuses it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql);

// A bare SQLite connection to the file as the program's: read and write, the
// same journal and syncing, the same collation (the schema's names use it).
sqlite3* bareOpen(const QByteArray& file);

// Where most benchmarks start: the large year laid out in a temporary folder
// (removed with it), opened as the program's newest year, and a bare
// connection to its file as the program's, which the benchmark closes.
struct OpenedYear {
    explicit OpenedYear(const YearOptions& options = {});
    QTemporaryDir dir;
    QString file;
    sqlite3* bare = nullptr;
};

// `count` pupils on the roll, from the top of the classes from `first` on, in
// the grid's order (class, then matricule); ends the benchmark when fewer.
QList<qint32> onRoll(sqlite3* db, int first, int count);

// What opening the year reads of the five tables it keeps open: each one's
// largest key and first row (a table recordset reads its keys when a move
// first needs them), and the classes' keys and last row, whose count is the
// year's.
void bareOpenTables(sqlite3* db);

// What a print run in a child process of its own gives: its largest peak
// memory over the runs, its pages and rows.
struct ChildFigures {
    double mb = 0;
    int pages = 0;
    int rows = 0;
};
// Runs this program as "child KIND FOLDER --scale N", which prints its milliseconds, its
// peak in megabytes, its pages and (optionally) its rows; gives the
// milliseconds, keeps the rest in `f`. A child that fails ends the benchmark.
double runChild(const QString& kind, const QString& folder, ChildFigures& f);

// Whether a copy in ARCHIVES may be replaced by the year file as it stands,
// found as the program finds it (when there is one): the same bytes, else
// what the copy holds that the year lacks, its rows compared whole (every
// column but the running totals, read from the tables' own columns) on the
// year file with the copy attached, every row stepped through, and, holding
// nothing more, the copy's quick check.
void bareCompare(const QByteArray& file, const QByteArray& copy);

// A byte copy as the program makes one: written beside the target, synced,
// renamed over it, the folder synced.
void bareCopy(const QByteArray& from, const QByteArray& to, const QByteArray& folder);

}  // namespace bench
