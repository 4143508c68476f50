// Velmora.SUM: the checksums of the files an install shipped. Whatever it
// holds, an install goes through and every shipped report file is there
// afterwards; a report it keeps is one that differs from what it ships.
#include "support.h"

#include "frame/program_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

void installe()
{
    QStringList gardes;
    const platform::Status s = dispose_dossier_programme(fuzz::dossier(), &gardes);
    if (!s.ok())
        fuzz::faute(QStringLiteral("une installation arrêtée par Velmora.SUM : ") + s.description());
    QDirIterator it(QStringLiteral(":/layout/refresh"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString nom = source.mid(QStringLiteral(":/layout/refresh/").size());
        QFile livre(source), pose(QDir(fuzz::dossier()).filePath(nom));
        if (!livre.open(QIODevice::ReadOnly) || !pose.open(QIODevice::ReadOnly))
            fuzz::faute(QStringLiteral("fichier livré absent : ") + nom);
        if (gardes.contains(nom) && livre.readAll() == pose.readAll())
            fuzz::faute(QStringLiteral("fichier gardé tel que livré : ") + nom);
    }
}

}  // namespace

VELMORA_FUZZ_FICHIER("Velmora.SUM", installe)
