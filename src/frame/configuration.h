#pragma once

// The configuration file Velmora.cfg (eleven records of 82 bytes: the school's
// identity lines in French and Arabic, the two lock passwords), the region
// file A_Region.TXT, the receipt signature file Dir_Data.TXT and the signer
// lines of the letter to the parents, SignData.TXT.

#include "platform/error.h"

#include <QString>

// fichier_config, or Velmora.cfg of the program folder while it is not set.
QString fichier_configuration();

// Reads Velmora.cfg into config_brute and decodes it with the installation's
// factor (Velmora.key); asks the level-1 password when record 10 holds one
// (retour = 1 and the window Form_v2; the program ends unless the window hands
// back retour = 1); reads A_Region.TXT into index_direction and Dir_Data.TXT
// into the signature block and its start copies. Records the file does not
// hold whole read as empty. When Velmora.cfg or the key cannot be read, the
// error is given back before anything is set or asked: the start-up must not
// go on, since the unread file may hold a lock.
platform::Status charge_configuration();

// Records 2 to 11 of config_brute into tampon_chaines (elements 1 to 10) and
// the identity lines and passwords: each text without its outer blanks, then
// blank-filled to its length word (at most 40).
void decode_configuration(int facteur);

// The directorate of A_Region.TXT: its first item as an integer, without a
// range check; 1 when the file is missing or cannot be read, or when its first
// item is no 16-bit integer (a blank line reads 0, as in every sequential file).
int lit_region();

// Rewrites Dir_Data.TXT whole when the signature block changed since the
// start (the name compared without its outer blanks, the others exactly); the
// values held are written as they are. A text the file cannot hold (see
// texte_enregistrable) is refused and the old file kept; the error is given
// back for the quit to report.
platform::Status sauve_signature();

// The two signer lines of the letter to the parents (SignData.TXT).
struct Signataires {
    QString ligne1 = QStringLiteral("Le Directeur");
    QString ligne2 = QString(22, QLatin1Char('.'));
    friend bool operator==(const Signataires&, const Signataires&) = default;
};

// SignData.TXT as the letter's window opens: each line the file holds, the
// default for a line it does not hold (a missing or unreadable file gives
// both defaults); items after the second are left.
Signataires lit_signataires();

// Rewrites SignData.TXT whole with the typed lines, as they are, when one of
// them differs exactly from what was read; otherwise writes nothing, not even
// a missing file. A text the file cannot hold is refused and the old file
// kept; the error, which names the file, is given back for the window to tell.
platform::Status sauve_signataires(const Signataires& lus, const Signataires& tapes);
