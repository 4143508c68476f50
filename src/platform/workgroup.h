#pragma once

// The workgroup file: the users the database engine knows, each with a salted
// hash of its password. A workspace opens only for a user it knows, with the
// right password.

#include "platform/error.h"

#include <QString>

namespace platform {

// Writes a workgroup file that knows one user (replacing the file whole).
Status writeWorkgroup(const QString& path, const QString& user, const QString& password);
Status checkWorkgroupUser(const QString& path, const QString& user, const QString& password);

}  // namespace platform
