// Velmora.CHK: the record of the year files found whole. Whatever it holds,
// the start takes it away, and every file it makes known whole is one it
// names with that file's exact state.
#include "support.h"

#include "database/checked_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void prend()
{
    const QString chemin = QDir(fuzz::dossier()).filePath(QStringLiteral("Velmora.CHK"));
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        fuzz::faute(QStringLiteral("relevé non écrit"));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    f.close();
    platform::forgetAllChecked();
    platform::takeCheckedRecord(chemin);
    if (QFileInfo::exists(chemin))
        fuzz::faute(QStringLiteral("relevé resté après le démarrage"));
    const QList<QByteArray> crus = platform::checkedRecordText().split('\n');
    for (qsizetype i = 1; i < crus.size(); ++i) {
        if (!crus[i].isEmpty() && !lignes.contains(crus[i]))
            fuzz::faute(QStringLiteral("fichier cru sain sans sa ligne : ") + QString::fromUtf8(crus[i]));
    }
    platform::forgetAllChecked();
}

}  // namespace

VELMORA_FUZZ_FICHIER("Velmora.CHK", prend)
