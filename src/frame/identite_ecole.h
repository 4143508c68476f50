#pragma once

// The school's identity: records 2 to 7 of Velmora.cfg, the school's name on
// two lines and its region, in French then in Arabic. No window changes them:
// they come with the installation, which takes them from a UTF-8 text file of
// six lines that the school writes.

#include "platform/error.h"
#include "platform/record_file.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

using IdentiteEcole = std::array<QString, 6>;

// What a line of the identity is, as a message names it ("région, en arabe").
QString sens_ligne_identite(int ligne);

// The neutral sample lines an install lays down when the school gives none.
const IdentiteEcole& identite_exemple();

// The identity file's text: UTF-8 (a byte-order mark allowed), lines ended by
// LF or CR LF; a line that starts with "#" is a comment and empty lines at the
// end are dropped; six lines must remain, each taken without its outer blanks.
// Refused with a message naming `nom`, the line and what it is: text that is
// not UTF-8, another number of lines, a line longer than a record holds (40
// characters), a character outside Windows-1256 or a control character.
platform::Result<IdentiteEcole> lit_identite(const QByteArray& contenu, const QString& nom);
// The same from a file; a missing or unreadable file is said, naming it.
platform::Result<IdentiteEcole> lit_fichier_identite(const QString& chemin);

// Records 2 to 7 of the configuration, coded with the installation's factor.
std::vector<platform::Record> code_identite(const IdentiteEcole& identite, int facteur);
// The identity that records 2 to 7 hold (element 0 is record 2), as the
// program reads them: each text without its outer blanks.
IdentiteEcole decode_identite(const std::vector<platform::Record>& enregistrements, int facteur);
