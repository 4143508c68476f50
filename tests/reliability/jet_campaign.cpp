#include "jet_campaign.h"

#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"
#include "support/jet_writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

namespace jet = testsupport::jet;

namespace reliability {

QString JetFigures::summary() const
{
    return QStringLiteral(
               "%1 files, %2 read whole, %3 read short and told, %4 read short without a message, "
               "%5 refused, %6 reader crashes")
        .arg(files)
        .arg(read)
        .arg(shortTold)
        .arg(shortSilent)
        .arg(refused)
        .arg(crashes);
}

namespace {

QByteArray damaged(const QByteArray& whole, int pageSize, QRandomGenerator& random)
{
    QByteArray bytes = whole;
    const int pages = int(bytes.size() / pageSize);
    switch (random.bounded(6)) {
    case 0:  // cut short anywhere
        bytes.truncate(random.bounded(int(bytes.size())));
        break;
    case 3:  // a page lost: zeroed, as a disk gives back a block it could not read
        bytes.replace(random.bounded(pages) * pageSize, pageSize, QByteArray(pageSize, '\0'));
        break;
    case 4:  // cut at a page's start: the file is whole pages, some of them gone
        bytes.truncate((1 + random.bounded(pages - 1)) * pageSize);
        break;
    case 5: {  // a page written over another, as a disk or a copy may misplace a block
        const int from = random.bounded(pages), to = random.bounded(pages);
        bytes.replace(to * pageSize, pageSize, whole.mid(from * pageSize, pageSize));
        break;
    }
    case 1: {  // a few random bytes in the first pages
        const int span = qMin(int(bytes.size()), 4 * pageSize);
        for (int n = 1 + random.bounded(32); n > 0; --n)
            bytes[random.bounded(span)] = char(random.bounded(256));
        break;
    }
    default: {  // a run of noise over one of the first pages
        const int page = random.bounded(qMin(int(bytes.size() / pageSize), 6));
        const int start = page * pageSize + random.bounded(pageSize);
        const int length = qMin(1 + random.bounded(pageSize), int(bytes.size()) - start);
        for (int k = 0; k < length; ++k)
            bytes[start + k] = char(random.bounded(256));
    }
    }
    return bytes;
}

}  // namespace

JetFigures jetRuns(const QString& work, int files, quint32 seed, const Progress& progress)
{
    JetFigures f;
    QDir().mkpath(work);
    QRandomGenerator random(seed);
    struct Base {
        jet::Version version;
        QByteArray bytes;
    };
    const QList<jet::Table> school = jet::sisterTables(jet::sampleClasses(), jet::largeSchool(300));
    const Base bases[] = {
        {jet::Version::Jet3, jet::build(school, {jet::Version::Jet3, 1256, false})},
        {jet::Version::Jet4, jet::build(school, {jet::Version::Jet4, 1256, false})},
        {jet::Version::Jet4, jet::build(school, {jet::Version::Jet4, 1256, true})},
    };
    // A damaged file may make libmdb loop: a short limit keeps the campaign going.
    const LimitesLecteur avant = limites_lecteur();
    LimitesLecteur limites = avant;
    limites.secondes = 5;
    definit_limites_lecteur(limites);

    for (int i = 0; i < files; ++i) {
        const Base& base = bases[i % int(std::size(bases))];
        const QByteArray bytes = damaged(base.bytes, jet::pageSize(base.version), random);
        const QString file = QDir(work).filePath(QStringLiteral("20%1.MDB").arg(i, 5, 10, QLatin1Char('0')));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            f.faults.append(QStringLiteral("cannot write ") + file);
            break;
        }
        out.close();
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);

        QElapsedTimer t;
        t.start();
        FinLecteur fin = FinLecteur::Echec;
        const platform::Result<LectureJet> r = lit_base_jet(file, demandes_import(), &fin);
        const qint64 ms = t.elapsed();
        f.slowestMs = qMax(f.slowestMs, ms);
        ++f.files;
        bool keep = false;
        if (r.ok()) {
            // Fewer rows than the file was written with, or a pupil read twice: the
            // window must say so before it opens.
            const BaseSoeur soeur(r.value());
            bool lost =
                soeur.eleves_lus() != school[1].rows.size() || soeur.classes_lues() != school[0].rows.size();
            for (qsizetype t = 0; t < school.size(); ++t)
                lost = lost || r.value().tables[size_t(t)].lignes.size() != school[t].rows.size();
            if (!lost) {
                ++f.read;
            } else if (!boites_ouverture(soeur, file).isEmpty()) {
                ++f.shortTold;
            } else {
                ++f.shortSilent;
                f.faults.append(file + QStringLiteral(": read short without a message"));
                keep = true;
            }
            // What was read goes through the listing and the checks as the window
            // takes it; a pupil written once is listed once at most.
            QSet<qint32> listes;
            for (const ClasseSource& c : soeur.classes()) {
                for (const EleveSource& e : soeur.eleves(c.num)) {
                    const EleveSoeur& s = *soeur.eleve(e.cle);
                    (void)convertit_eleve(s);
                    if (listes.contains(s.Num) && !lost)
                        f.faults.append(file + QStringLiteral(": a pupil listed twice without a message"));
                    listes.insert(s.Num);
                }
            }
        } else {
            if (fin == FinLecteur::Plantage) {
                ++f.crashes;
                keep = true;
            } else {
                ++f.refused;
            }
            const QString m = r.error().description;
            if (!m.endsWith(QDir::toNativeSeparators(file)) || m.size() < file.size() + 20)
                f.faults.append(file + QStringLiteral(": a refusal that says nothing: ") + m);
            if (fin == FinLecteur::Absent || fin == FinLecteur::Echec)
                f.faults.append(file + QStringLiteral(": the reader did not run: ") + m);
        }
        if (ms > (limites.secondes + 5) * 1000LL)
            f.faults.append(file + QStringLiteral(": read in %1 ms, over the limit").arg(ms));
        QFile back(file);
        if (!back.open(QIODevice::ReadOnly) ||
            QCryptographicHash::hash(back.readAll(), QCryptographicHash::Sha256) != hash)
            f.faults.append(file + QStringLiteral(": the file was changed"));
        back.close();
        if (!keep)
            QFile::remove(file);
        if (progress && (i + 1) % 500 == 0)
            progress(f.summary());
    }
    definit_limites_lecteur(avant);
    return f;
}

}  // namespace reliability
