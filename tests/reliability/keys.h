#pragma once

// The values that the write procedures of the sequence change, each with the
// reader that finds it again on disk. A step notes the text a key will hold;
// the check reads the key and compares.

#include "data/annees.h"
#include "database/database.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace reliability {

// What the readers are given: the program folder is set.
struct Reading {
    std::optional<std::vector<AnneeIni>> ini;  // none when the control database did not open
    platform::Database* year = nullptr;        // the open year, if any
    int yearNumber = 0;
};

struct Key {
    QString name;
    std::function<QString(const Reading&)> read;
    // Whether the text read matches a text noted; equality unless said.
    std::function<bool(const QString& onDisk, const QString& noted)> same;
};

const QList<Key>& keys();

// The texts the keys hold, for the steps to note what they will write.
QString iniText(int inscriptions, int p2, int p3, int p4, int p5, int ligne6, int type, int horaire);
QString permnText(platform::Database& db);
QString passwordKey(int niveau);

// DIVISIONS, one text a class by Num.
QMap<qint64, QString> classRows(platform::Database& db);
QString classRow(qint64 num, const QString& denom, const QString& a_denom, const QString& long_denom, int cycle,
                 int niveau, int ordre);
QString classesText(const QMap<qint64, QString>& rows);
// Pupils, payments, advances, agents and the book: counts and a digest. A
// table of `selects` is read through its query in place of its rows (what
// a step will leave of them).
QString dataText(platform::Database& db, const QHash<QString, QString>& selects = {});
// The report work tables: the header row of c_scol, and Recap2's rows (a
// count and a digest).
QString headerText(platform::Database& db);
QString recapText(platform::Database& db);
// All three, as the archive copy must hold them.
QString yearText(platform::Database& db);
// A closed year file read so: "<illisible ...>" when SQLite does not find it whole.
QString yearFileText(const QString& path);
// The archives of the archive window in ARCHIVES, by file name: what each holds.
QMap<QString, QString> vlmArchives();
QString vlmText(const QMap<QString, QString>& archives);
// The files kept in ARCHIVES before a replacement (a restore, a repair of a
// sound file, a closing over a file of the new year's name), each as what it
// was kept as and what it holds; a damaged original's apart.
QStringList keptCopies();
QString keptText(QStringList kept);

}  // namespace reliability
