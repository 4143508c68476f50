/*
 * Reads and writes the program's small sequential text files. lit_fichier_texte hands the raw
 * bytes to the sequential reader. A file that starts with a UTF-8 byte-order mark is first
 * converted back into the single-byte code page that reader expects. ecrit_fichier_texte refuses a
 * read-only file before saving. Its errors pass through erreur_fichier, which puts the file name
 * in front and notes a read-only folder.
 */
#include "frame/fichiers_programme.h"

#include "platform/codepage1256.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

using platform::Result;
using platform::Status;

Result<platform::SequentialReader> lit_fichier_texte(const QString& chemin)
{
    Result<QByteArray> lu = platform::Files::read(chemin);
    if (!lu.ok())
        return lu.error();
    const QByteArray& octets = lu.value();
    // A file without the three-byte mark goes to the reader unchanged.
    if (!octets.startsWith("\xEF\xBB\xBF"))
        return platform::SequentialReader::fromBytes(octets);
    // Back to the code page the reader decodes; what it cannot hold reads as "?".
    const QString texte = QString::fromUtf8(octets.mid(3));
    QByteArray code;
    code.reserve(texte.size());
    // Converts one UTF-16 unit at a time, each giving one byte, so the reserve above is exact.
    for (const QChar c : texte) {
        const int octet = platform::cp1256FromChar(c);
        code.append(octet < 0 ? '?' : char(octet));
    }
    return platform::SequentialReader::fromBytes(code);
}

Status ecrit_fichier_texte(const platform::SequentialWriter& lignes, const QString& chemin)
{
    const Result<int> attributs = platform::Files::attributes(chemin);
    // If the attributes cannot be read, that is not a refusal: the save is still tried and its own
    // error is reported.
    if (attributs.ok() && (attributs.value() & platform::attr::ReadOnly))
        return erreur_fichier(chemin, platform::makeError(platform::err::PathFileAccess));
    const Status s = lignes.save(chemin);
    return s.ok() ? s : erreur_fichier(chemin, s.error());
}

platform::Error erreur_fichier(const QString& chemin, platform::Error erreur)
{
    const QFileInfo info(chemin);
    const QString nom = info.fileName();
    // The name is compared case-insensitively, so a description that already names the file does
    // not get it twice.
    if (!erreur.description.contains(nom, Qt::CaseInsensitive))
        erreur.description = nom + QStringLiteral(" : ") + erreur.description;
    // A refusal that comes from the folder, where a replacement is written
    // beside the file, names the folder.
    const QString dossier = info.absolutePath();
    // Only permission errors get the folder note, and not when the description already mentions a
    // "dossier".
    if ((erreur.number == platform::err::PermissionDenied || erreur.number == platform::err::PathFileAccess) &&
        !erreur.description.contains(QStringLiteral("dossier")) && !platform::Files::folderWritable(dossier))
        erreur.description +=
            QStringLiteral(" (le dossier %1 est en lecture seule)").arg(QDir::toNativeSeparators(dossier));
    return erreur;
}
