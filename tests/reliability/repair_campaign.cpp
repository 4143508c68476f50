#include "repair_campaign.h"

#include "sequence.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <memory>

namespace reliability {
namespace {

// The tables of the year whose rows the repair must keep; the totals and
// counts it computes again are left out of the comparison.
const char* const tables[] = {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Agents",
                              "Recettes",  "Depenses", "c_scol",   "Permn",      "INI"};

struct Program {
    QString path;
    bool run(const QStringList& args, QString* out = nullptr, qint64* ms = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        p.start(path, args);
        const bool done = p.waitForFinished(600'000);
        if (ms)
            *ms = clock.elapsed();
        if (out)
            *out = QString::fromUtf8(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Db open(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return Db(db, sqlite3_close);
}

// Runs a query; each row as its columns' texts.
QList<QStringList> query(sqlite3* db, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            row.append(sqlite3_column_type(st, i) == SQLITE_NULL
                           ? QStringLiteral("∅")
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               sqlite3_column_bytes(st, i)));
        }
        rows.append(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// The rows of a year file as SQLite reads them, and the pages they lie on,
// told by SQLite's own page statistics.
struct Snapshot {
    QMap<QString, QMap<qint64, QString>> rows;
    QHash<int, QString> leafTable;      // leaf page -> table
    QHash<int, QList<qint64>> onLeaf;   // leaf page -> rowids
    QHash<int, QString> overflowTable;  // overflow page -> table
};

Snapshot snapshot(const QString& file, bool pages)
{
    Snapshot s;
    Db db = open(file);
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        QStringList columns;
        for (const QStringList& c :
             query(db.get(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table))) {
            if (c.value(0) != QStringLiteral("total_versem") && c.value(0) != QStringLiteral("total_avance") &&
                c.value(0) != QStringLiteral("Nombre"))
                columns.append(QLatin1Char('"') + c.value(0) + QLatin1Char('"'));
        }
        if (columns.isEmpty())
            continue;
        QMap<qint64, QString>& rows = s.rows[table];
        for (const QStringList& r : query(db.get(), QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid")
                                                        .arg(columns.join(QLatin1Char(',')), table)))
            rows.insert(r.value(0).toLongLong(), r.mid(1).join(QLatin1Char('|')));
        if (!pages)
            continue;
        const QList<qint64> keys = rows.keys();
        qsizetype at = 0;
        for (const QStringList& leaf :
             query(db.get(), QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = '%1' AND pagetype = "
                                            "'leaf' ORDER BY path")
                                 .arg(table))) {
            const int page = leaf.value(0).toInt();
            const int cells = leaf.value(1).toInt();
            s.leafTable.insert(page, table);
            s.onLeaf.insert(page, keys.mid(at, cells));
            at += cells;
        }
        for (const QStringList& o : query(db.get(), QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' "
                                                                   "AND pagetype = 'overflow'")
                                                        .arg(table)))
            s.overflowTable.insert(o.value(0).toInt(), table);
    }
    return s;
}

QString integrity(const QString& file)
{
    Db db = open(file);
    QStringList lines;
    for (const QStringList& r : query(db.get(), QStringLiteral("PRAGMA integrity_check")))
        lines.append(r.value(0));
    return lines.isEmpty() ? QStringLiteral("illisible") : lines.join(QLatin1Char(' '));
}

bool copyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

QString yearFile(const QString& folder)
{
    const QStringList years = QDir(folder).entryList({QStringLiteral("F*_*.mdb")}, QDir::Files, QDir::Name);
    return years.isEmpty() ? QString() : QDir(folder).filePath(years.last());
}

enum class Damage { Zero, Noise, Cut };

}  // namespace

QString RepairFigures::summary() const
{
    return QStringLiteral(
               "%1 fichiers endommagés (%2 vus par SQLite), %3 réparations disant des pertes, "
               "%4 lignes sur les pages endommagées, %5 incohérences ; %6 ms en moyenne, %7 ms au plus")
        .arg(files)
        .arg(damaged)
        .arg(toldLosses)
        .arg(rowsOnDamaged)
        .arg(faults.size())
        .arg(files ? totalMs / files : 0)
        .arg(slowestMs);
}

RepairFigures repairRuns(const QString& programPath, const QString& work, int files, quint32 seed,
                         const Progress& progress)
{
    RepairFigures figures;
    const Program program{programPath};
    QRandomGenerator random(seed);
    const QString base = QDir(work).filePath(QStringLiteral("modele"));
    const QString baseJournal = QDir(work).filePath(QStringLiteral("modele.txt"));
    QFile::remove(baseJournal);
    QDir(base).removeRecursively();
    QString out;
    // A year of a few hundred pupils, then a pass of the sequence (classes
    // changed, the archive copy, a repair of the sound file).
    if (!program.run({QStringLiteral("layout"), base, baseJournal}, &out) ||
        !program.run({QStringLiteral("run"), base, baseJournal, QStringLiteral("--eleves"),
                      QStringLiteral("--nombre-eleves"), QStringLiteral("300"), QStringLiteral("--steps"),
                      QString::number(stepsThrough(QStringLiteral("reparation"), 3))},
                     &out)) {
        figures.faults.append(QStringLiteral("préparation : ") + out.right(2000));
        return figures;
    }
    const QString baseYear = yearFile(base);
    const Snapshot before = snapshot(baseYear, true);
    QFile f(baseYear);
    const qint64 pageSize = 4096;
    const int pages = int(f.size() / pageSize);

    for (int i = 1; i <= files; ++i) {
        const QString folder = QDir(work).filePath(QStringLiteral("reparation-%1").arg(i));
        const QString journal = QDir(work).filePath(QStringLiteral("reparation-%1.txt").arg(i));
        QFile::remove(journal);
        if (!copyTree(base, folder) || !QFile::copy(baseJournal, journal)) {
            figures.faults.append(QStringLiteral("copie du dossier %1 impossible").arg(i));
            continue;
        }
        const QString year = yearFile(folder);
        const int page = 1 + int(random.bounded(quint32(pages)));
        const quint32 kind = random.bounded(20u);
        const Damage damage = kind < 9 ? Damage::Zero : kind < 18 ? Damage::Noise : Damage::Cut;
        QSet<int> damaged{page};
        {
            QFile y(year);
            if (!y.open(QIODevice::ReadWrite)) {
                figures.faults.append(QStringLiteral("%1 : ouverture impossible").arg(year));
                continue;
            }
            if (damage == Damage::Cut && page > 1) {
                y.resize((page - 1) * pageSize);
                for (int p = page + 1; p <= pages; ++p)
                    damaged.insert(p);
            } else {
                QByteArray bytes(int(pageSize), '\0');
                if (damage == Damage::Noise) {
                    for (char& b : bytes)
                        b = char(random.bounded(256u));
                }
                y.seek((page - 1) * pageSize);
                y.write(bytes);
            }
        }
        const QString how = damage == Damage::Zero    ? QStringLiteral("mise à zéro")
                            : damage == Damage::Noise ? QStringLiteral("brouillée")
                                                      : QStringLiteral("coupé à partir de");
        const QString where = QStringLiteral("fichier %1, page %2 %3").arg(i).arg(page).arg(how);
        const QByteArray damagedBytes = [&] {
            QFile y(year);
            return y.open(QIODevice::ReadOnly) ? y.readAll() : QByteArray();
        }();
        const bool seenBySqlite = integrity(year) != QStringLiteral("ok");
        if (seenBySqlite)
            ++figures.damaged;
        ++figures.files;

        // Rows that lay on the damaged pages may be lost; each table that held
        // some must be named in the message.
        QHash<QString, QSet<qint64>> mayLack;
        QSet<QString> mustName;
        for (int p : std::as_const(damaged)) {
            if (before.leafTable.contains(p) && !before.onLeaf.value(p).isEmpty()) {
                const QString t = before.leafTable.value(p);
                for (qint64 k : before.onLeaf.value(p))
                    mayLack[t].insert(k);
                figures.rowsOnDamaged += int(before.onLeaf.value(p).size());
                mustName.insert(t);
            }
            if (before.overflowTable.contains(p))
                mustName.insert(before.overflowTable.value(p));  // one of its rows may be cut
        }

        qint64 ms = 0;
        const bool ran =
            program.run({QStringLiteral("run"), folder, journal, QStringLiteral("--reparer")}, &out, &ms);
        figures.totalMs += ms;
        figures.slowestMs = std::max(figures.slowestMs, ms);
        QString message;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("message ")))
                message = line.mid(8);
        }
        if (!ran || message.isEmpty()) {
            figures.faults.append(where + QStringLiteral(" : la réparation n'a pas abouti : ") + out.right(1500));
            continue;
        }
        if (progress)
            progress(where + QStringLiteral(" : ") + message);

        QStringList faults;
        for (const QString& fault : checkFaults(programPath, folder, journal))
            faults.append(fault);
        if (QFile::exists(QDir(folder).filePath(QStringLiteral("prov.mdb"))))
            faults.append(QStringLiteral("prov.mdb est resté"));

        // Every row of the pages left whole, as it was, but those the repair
        // said it could give to no table (they stay in the original).
        int strays = 0;
        for (const QString& part : message.split(QStringLiteral(" | "))) {
            if (part.contains(QStringLiteral(" n'ont pu être rendues à aucune table")))
                strays += part.mid(2).section(QLatin1Char(' '), 0, 0).toInt();
        }
        const Snapshot after = snapshot(year, false);
        for (auto t = before.rows.cbegin(); t != before.rows.cend(); ++t) {
            int changed = 0;
            for (auto r = t.value().cbegin(); r != t.value().cend(); ++r) {
                if (mayLack.value(t.key()).contains(r.key()))
                    continue;
                if (after.rows.value(t.key()).value(r.key()) != r.value())
                    ++changed;
            }
            // A row whose long text ran onto the damaged page may be cut.
            const int excused = std::min(changed, strays);
            strays -= excused;
            changed -= excused;
            if (changed > (before.overflowTable.values().contains(t.key()) && mustName.contains(t.key()) ? 1 : 0))
                faults.append(QStringLiteral("%1 : %2 ligne(s) des pages intactes perdues ou changées")
                                  .arg(t.key())
                                  .arg(changed));
        }
        const bool success = message.startsWith(QStringLiteral("Base de données réparée avec succès"));
        if (!success)
            ++figures.toldLosses;
        for (const QString& t : std::as_const(mustName)) {
            if (success || !message.contains(QStringLiteral("- ") + t + QStringLiteral(" : ")))
                faults.append(QStringLiteral("le message ne dit pas les lignes perdues de %1").arg(t));
        }

        // The damaged original, kept as it was under the name the message gives.
        const QString said = QStringLiteral("L'original endommagé est gardé dans ");
        const qsizetype at = message.indexOf(said);
        if (at < 0) {
            if (seenBySqlite)
                faults.append(QStringLiteral("l'original endommagé n'est pas gardé"));
        } else {
            QString kept = message.mid(at + said.size());
            kept = kept.left(kept.indexOf(QStringLiteral(".mdb")) + 4);
            QFile k(QDir(folder).filePath(kept));
            if (!k.open(QIODevice::ReadOnly) || k.readAll() != damagedBytes)
                faults.append(QStringLiteral("l'original gardé (%1) n'est pas le fichier endommagé").arg(kept));
        }

        for (const QString& fault : std::as_const(faults))
            figures.faults.append(where + QStringLiteral(" : ") + fault);
        if (faults.isEmpty()) {
            QDir(folder).removeRecursively();
            QFile::remove(journal);
        }
    }
    return figures;
}

}  // namespace reliability
