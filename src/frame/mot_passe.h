#pragma once

// The lock passwords of records 10 and 11 of Velmora.cfg. A new password is
// stored as a salted slow hash, written as the record's text ("$1", the salt
// and the hash in base64url: 38 characters, so never a typed password, which
// has at most 8). A record still holding an old password in the clear is
// accepted and replaced by a hash at the next change.

#include "shared/etat.h"

#include <QString>

// The stored text for a new password: empty for no lock, else its hash.
QString texte_mot_passe(const QString& nouveau);
// Whether the typed text opens the lock of this stored text: trimmed and in
// capitals, it must equal the old stored form or match its hash. An empty
// stored text is opened by an empty box.
bool mot_passe_accepte(const QString& stocke, const QString& tape);
bool est_empreinte(const QString& stocke);

// A configuration record holding a text, each character's code in the code
// page multiplied by the factor; characters the code page cannot hold are
// refused (the result is then empty and ok is false).
EnregistrementConfig code_enregistrement(const QString& texte, int facteur, bool* ok = nullptr);
// The text of a record: word 0 characters (at most 40), each word divided by
// the factor; a word whose quotient is no character is dropped.
QString decode_enregistrement(const EnregistrementConfig& enregistrement, int facteur);
