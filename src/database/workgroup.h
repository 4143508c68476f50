#pragma once

// The workgroup file: the users the database engine knows, each with a salted
// hash of its password. A workspace opens only for a user it knows, with the
// right password.
//
// The one password it holds is built from the installation's random key,
// which lies in the same folder: a slow hash would protect it no further, so
// each user row holds a keyed hash (one HMAC-SHA256 under the password, of a
// random salt). Files written before hold the slow form (60,000 rounds); a
// check that succeeds on such a row writes the file anew in the keyed form.

#include "platform/error.h"

#include <QString>

namespace platform {

// Writes a workgroup file that knows one user (replacing the file whole).
Status writeWorkgroup(const QString& path, const QString& user, const QString& password);
Status checkWorkgroupUser(const QString& path, const QString& user, const QString& password);

}  // namespace platform
