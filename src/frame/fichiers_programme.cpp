#include "frame/fichiers_programme.h"

#include "platform/codepage1256.h"
#include "platform/files.h"

#include <QFileInfo>

using platform::Result;
using platform::Status;

Result<platform::SequentialReader> lit_fichier_texte(const QString& chemin)
{
    Result<QByteArray> lu = platform::Files::read(chemin);
    if (!lu.ok())
        return lu.error();
    const QByteArray& octets = lu.value();
    if (!octets.startsWith("\xEF\xBB\xBF"))
        return platform::SequentialReader::fromBytes(octets);
    // Back to the code page the reader decodes; what it cannot hold reads as "?".
    const QString texte = QString::fromUtf8(octets.mid(3));
    QByteArray code;
    code.reserve(texte.size());
    for (const QChar c : texte) {
        const int octet = platform::cp1256FromChar(c);
        code.append(octet < 0 ? '?' : char(octet));
    }
    return platform::SequentialReader::fromBytes(code);
}

Status ecrit_fichier_texte(const platform::SequentialWriter& lignes, const QString& chemin)
{
    const Result<int> attributs = platform::Files::attributes(chemin);
    if (attributs.ok() && (attributs.value() & platform::attr::ReadOnly))
        return erreur_fichier(chemin, platform::makeError(platform::err::PathFileAccess));
    const Status s = lignes.save(chemin);
    return s.ok() ? s : erreur_fichier(chemin, s.error());
}

platform::Error erreur_fichier(const QString& chemin, platform::Error erreur)
{
    const QString nom = QFileInfo(chemin).fileName();
    if (!erreur.description.contains(nom, Qt::CaseInsensitive))
        erreur.description = nom + QStringLiteral(" : ") + erreur.description;
    return erreur;
}
