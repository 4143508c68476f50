#pragma once

// The small text files of the program folder (Velmora.INI, Dir_Data.TXT,
// A_Region.TXT, R_Ecran.TXT, Velmora.key), read and written as the old
// runtime's sequential files, and the errors that name them.

#include "platform/error.h"
#include "platform/sequential_file.h"

#include <QString>

// The items of a file. A file that starts with a UTF-8 byte-order mark was
// saved by a text editor in UTF-8: its texts are read as UTF-8, not as
// Windows-1256, and the mark is no part of its first item.
platform::Result<platform::SequentialReader> lit_fichier_texte(const QString& chemin);

// Replaces the file whole. The old runtime deleted the file before writing
// it, and refused a read-only one with 75: that number is kept.
platform::Status ecrit_fichier_texte(const platform::SequentialWriter& lignes, const QString& chemin);

// The error with the file's name before its description, so that the user
// is told which file is at fault.
platform::Error erreur_fichier(const QString& chemin, platform::Error erreur);
