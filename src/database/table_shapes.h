#pragma once

// What the schema of a database file says of its tables: each table's name as
// the file spells it and its fields in order. Read in one query at an
// opening, or taken from the record of the files found whole while the file
// stays as it was found (checked_files.h), so that a table recordset opened
// with it reads no schema.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

struct TableShape {
    QString name;  // as the file spells it
    QStringList fields;
};

class TableShapes {
public:
    // The table of that name, without regard to case; null when the file has none.
    const TableShape* find(const QString& table) const
    {
        const auto it = tables_.constFind(table.toLower());
        return it == tables_.constEnd() ? nullptr : &it.value();
    }
    void add(const TableShape& shape) { tables_.insert(shape.name.toLower(), shape); }
    qsizetype size() const { return tables_.size(); }

private:
    QHash<QString, TableShape> tables_;
};

}  // namespace platform
