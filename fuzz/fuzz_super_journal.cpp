// A super-journal left in the program folder: whatever it holds, the start's
// removal of leftovers keeps it while a file it names is there (SQLite may
// still need it), and never removes another file.
#include "support.h"

#include "frame/restes.h"

#include <QDir>
#include <QFile>

namespace {

void efface()
{
    const QDir dossier(fuzz::dossier());
    const QString chemin = dossier.filePath(QStringLiteral("F2023_24.mdb-mj0123459AB"));
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        fuzz::faute(QStringLiteral("super-journal non écrit"));
    const QByteArray contenu = f.readAll();
    f.close();
    bool nomme = false;
    for (const QByteArray& nom : contenu.split('\0'))
        nomme = nomme || (!nom.isEmpty() && QFile::exists(QFile::decodeName(nom)));
    const QStringList avant = dossier.entryList(QDir::Files | QDir::Hidden);
    const QStringList effaces = efface_restes();
    if (nomme == effaces.contains(chemin))
        fuzz::faute(nomme ? QStringLiteral("super-journal effacé alors qu'un fichier qu'il nomme est là")
                          : QStringLiteral("super-journal orphelin gardé"));
    for (const QString& e : effaces) {
        if (e != chemin)
            fuzz::faute(QStringLiteral("fichier effacé à tort : ") + e);
    }
    if (dossier.entryList(QDir::Files | QDir::Hidden).size() + effaces.size() != avant.size())
        fuzz::faute(QStringLiteral("le dossier a changé au-delà des restes"));
}

}  // namespace

VELMORA_FUZZ_FICHIER("F2023_24.mdb-mj0123459AB", efface)
