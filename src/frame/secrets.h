#pragma once

// The installation's secrets, kept in a settings file of the program folder
// rather than in the program: the constant from which the workgroup password
// is built, and the scrambling factor of the configuration file.

#include "platform/error.h"

#include <QString>

struct Secrets {
    QString constante;  // 32 decimal digits
    int facteur = 0;    // small positive integer
};

// Read from the program folder, or from `dossier`.
platform::Result<Secrets> lit_secrets(const QString& dossier = QString());
platform::Status ecrit_secrets(const QString& dossier, const Secrets& secrets);
// New secrets for a new installation: a random constant, the usual factor.
Secrets nouveaux_secrets();

// The 8-character workgroup password built from the constant: for i = 1 to 8,
// the three digits from position 4i - 2, halved to the nearest integer (a half
// goes to the even one), give one character code. Empty when the constant is
// not 32 digits.
QString construit_mot_base(const QString& constante);
