#pragma once

// Recordsets: the rows of a table or of a query, with a current row that
// moves, seeks on a named index, finds, adds, edits and deletes.
//
// A table recordset holds the keys of its table as they stood when it opened,
// read when a move first needs them (a seek or a find does not), and reads
// the current row fresh at every move, keeping no other row's values; a find
// of a number on a field an index of the file leads with goes by that index.
// A query recordset reads its rows when it opens. Either releases every statement at once, so no open
// recordset keeps the file locked.

#include "platform/error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace platform {

struct Connection;
struct TableShape;

class Recordset {
public:
    Recordset();
    Recordset(const Recordset& other);
    Recordset(Recordset&& other);
    Recordset& operator=(const Recordset& other);
    Recordset& operator=(Recordset&& other);
    ~Recordset();

    // Position. After a delete the recordset stands between the neighbours of
    // the deleted row, with no current row.
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    // Whether recordCount() is 0, without reading a table recordset's keys
    // (the pupils guard asks it of the year's fifty thousand presences).
    bool isEmpty() const;
    int absolutePosition() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);

    // Fields of the current row, by name (without regard to case) or position.
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when the recordset has no such field
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    bool isNull(const QString& field) const;

    // Editing: addNew or edit, setValue, then update (or cancelUpdate).
    Status addNew();
    Status edit();
    void setValue(const QString& field, const QVariant& value);
    Status update();
    void cancelUpdate();
    bool editing() const;
    // Deletes the current row; the position stays between its neighbours.
    Status deleteCurrent();
    // Key of the row stored by the last update.
    qint64 lastModified() const;
    // Moves to the row with this key; false when the recordset has none.
    bool moveToKey(qint64 key);
    qint64 currentKey() const;

    // Table recordsets: the index (found without regard to case) and seek "=".
    Status setIndex(const QString& indexName);
    Status seek(const QVariantList& key);
    Status seek(const QVariant& key) { return seek(QVariantList{key}); }
    bool noMatch() const;

    // The first row whose field equals the value, from the start; the next
    // one after the current row. Text compares as names do (case ignored,
    // accents kept) and Null finds Null. Without a match the position stays.
    bool findFirst(const QString& field, const QVariant& value);
    bool findNext(const QString& field, const QVariant& value);

    bool editable() const;
    QString table() const;

private:
    friend class Database;
    struct State;

    // `known`: the table's name and fields as the schema says, not read again.
    static Result<Recordset> openTable(std::shared_ptr<Connection> c, const QString& table,
                                       const TableShape* known = nullptr);
    static Result<Recordset> openQuery(std::shared_ptr<Connection> c, const QString& sql,
                                       const QVariantList& params);

    std::unique_ptr<State> d_;
};

}  // namespace platform
