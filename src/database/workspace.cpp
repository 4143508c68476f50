/*
 * Builds a user's workspace once the workgroup file accepts the user and password, and opens
 * database files through it. A workspace with an empty name counts as not open and opens nothing.
 */
#include "database/workspace.h"

#include "database/database.h"
#include "database/workgroup.h"

namespace platform {

Result<Workspace> Workspace::create(const QString& name, const QString& user, const QString& password,
                                    const QString& workgroupFile)
{
    if (Status s = checkWorkgroupUser(workgroupFile, user, password); !s.ok())
        return s.error();
    Workspace w;
    w.name_ = name;
    w.user_ = user;
    return w;
}

Result<Database> Workspace::openDatabase(const QString& path, bool readOnly) const
{
    // A default-constructed workspace has an empty name, so it lands here.
    if (!isValid())
        return makeError(dberr::AccountInvalid, QStringLiteral("Espace de travail non ouvert."));
    return openDatabaseFile(path, readOnly);
}

}  // namespace platform
