#pragma once

// The workspace of a user: it opens the school's database files once the
// workgroup file (workgroup.h) has known the user and the password.

#include "platform/error.h"

#include <QString>

namespace platform {

class Database;

class Workspace {
public:
    Workspace() = default;

    // The workspace of a user, checked against the workgroup file.
    static Result<Workspace> create(const QString& name, const QString& user, const QString& password,
                                    const QString& workgroupFile);

    bool isValid() const { return !name_.isEmpty(); }
    QString name() const { return name_; }
    QString user() const { return user_; }

    // Opens a database file. A missing file, or a file that is not a database,
    // fails; nothing is created.
    Result<Database> openDatabase(const QString& path, bool readOnly = false) const;

private:
    QString name_;
    QString user_;
};

}  // namespace platform
