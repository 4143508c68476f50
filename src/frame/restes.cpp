#include "frame/restes.h"

#include "database/database.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "shared/noms_fichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// ".F2023_24.mdb.tmp1a2b3c4d": the hidden copy a replacement writes first.
bool copie_cachee(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^\\..+\\.tmp[0-9a-f]{1,8}$"));
    return forme.match(nom).hasMatch();
}

// "F2023_24.mdb-mj1A2B3C94F": SQLite's name for a super-journal.
bool super_journal(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^.+-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    return forme.match(nom).hasMatch();
}

// A super-journal lists the journals of its transaction; while one of them
// is left, SQLite reads it to know that the transaction did not commit.
bool journaux_restants(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray contenu = f.read(1 << 20);
    for (const QByteArray& nom : contenu.split('\0')) {
        if (!nom.isEmpty() && QFileInfo::exists(QFile::decodeName(nom)))
            return true;
    }
    return false;
}

// "F2023_24.mdb.init": a first initialisation's copy, which its next run makes anew.
bool copie_initialisation(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^F[^/]*\\.mdb\\.init(-journal)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return forme.match(nom).hasMatch();
}

bool tenu(const QString& chemin)
{
    return platform::Files::lockedByAnotherProcess(chemin) || platform::Files::openInAnotherProcess(chemin);
}

void efface_dans(const QString& dossier, bool dossier_programme, QStringList& effaces)
{
    const QDir d(dossier);
    const QString prov = noms_fichiers::copie_reparation();
    for (const QString& nom : d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const bool propres =
            dossier_programme &&
            (nom.compare(prov, Qt::CaseInsensitive) == 0 ||
             nom.compare(platform::journalOf(prov), Qt::CaseInsensitive) == 0 || copie_initialisation(nom));
        if (!copie_cachee(nom) && !super_journal(nom) && !propres)
            continue;
        const QString chemin = d.filePath(nom);
        if (tenu(chemin) || (super_journal(nom) && journaux_restants(chemin)))
            continue;
        if (QFile::remove(chemin))
            effaces.append(chemin);
    }
}

}  // namespace

QStringList efface_restes()
{
    QStringList effaces;
    efface_dans(platform::programFolder(), true, effaces);
    const QString archives = platform::inProgramFolder(noms_fichiers::archives());
    if (QFileInfo(archives).isDir())
        efface_dans(archives, false, effaces);
    return effaces;
}
