/*
 * Turns a runtime error number into an Error that carries either the caller's own description or a
 * fixed French text chosen by the number.
 */
#include "platform/error.h"

namespace platform {

QString standardDescription(int number)
{
    switch (number) {
    case err::Overflow:
        return QStringLiteral("Dépassement de capacité");
    case err::TypeMismatch:
        return QStringLiteral("Incompatibilité de type");
    case err::BadFileName:
        return QStringLiteral("Nom ou numéro de fichier incorrect");
    case err::FileNotFound:
        return QStringLiteral("Fichier introuvable");
    case err::DeviceIO:
        return QStringLiteral("Erreur d'entrée/sortie de périphérique");
    case err::FileExists:
        return QStringLiteral("Fichier déjà existant");
    case err::DiskFull:
        return QStringLiteral("Disque plein");
    case err::InputPastEnd:
        return QStringLiteral("Entrée au-delà de la fin du fichier");
    case err::PermissionDenied:
        return QStringLiteral("Permission refusée");
    case err::PathFileAccess:
        return QStringLiteral("Erreur d'accès au chemin/fichier");
    case err::PathNotFound:
        return QStringLiteral("Chemin d'accès introuvable");
    case err::ItemNotFound:
        return QStringLiteral("Élément non trouvé dans cette collection.");
    // Every number without its own case falls to the generic application-or-object text, including
    // 0 and negative numbers, so a description from standardDescription is never empty.
    default:
        return QStringLiteral("Erreur définie par l'application ou par l'objet");
    }
}

// Looks the text up on each call, so one number always yields the same description.
Error makeError(int number)
{
    return Error{number, standardDescription(number)};
}

// The caller's text is moved in as given, even when it is empty.
Error makeError(int number, QString description)
{
    return Error{number, std::move(description)};
}

}  // namespace platform
