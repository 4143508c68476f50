#include "database/recordset.h"

#include "database/sqlite_connection.h"
#include "database/sqlite_functions.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace platform {
namespace {

enum class Mode { None, Add, Edit };

// The slots of a recordset's rows, in order. A deleted row leaves its slot
// dead instead of shifting the others; how many live rows stand before a
// slot, and which slot holds the k-th live row, come from a Fenwick tree.
class Slots {
public:
    int size() const { return int(live_.size()); }
    int count() const { return count_; }
    bool live(int slot) const { return slot >= 0 && slot < size() && live_[size_t(slot)]; }

    // n slots, all live.
    void assign(int n)
    {
        live_.assign(size_t(n), true);
        tree_.resize(size_t(n) + 1);
        for (int i = 1; i <= n; ++i)
            tree_[size_t(i)] = i & -i;
        count_ = n;
    }

    void append()
    {
        const int i = size() + 1;
        live_.push_back(true);
        tree_.push_back(1 + sum(i - 1) - sum(i - (i & -i)));
        ++count_;
    }

    void kill(int slot)
    {
        if (!live(slot))
            return;
        live_[size_t(slot)] = false;
        for (int i = slot + 1; i <= size(); i += i & -i)
            --tree_[size_t(i)];
        --count_;
    }

    // Live slots before this one.
    int before(int slot) const { return slot <= 0 ? 0 : sum(std::min(slot, size())); }

    // The slot of the live row at this position (from 0, below count()).
    int select(int position) const
    {
        int at = 0;
        int left = position + 1;
        int step = 1;
        while (step * 2 <= size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (at + step <= size() && tree_[size_t(at + step)] < left) {
                at += step;
                left -= tree_[size_t(at)];
            }
        }
        return at;
    }

private:
    int sum(int i) const
    {
        int total = 0;
        for (; i > 0; i -= i & -i)
            total += tree_[size_t(i)];
        return total;
    }

    std::vector<bool> live_;
    std::vector<int> tree_{0};  // from 1
    int count_ = 0;
};

bool numeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareText(a.toString(), b.toString());
}

bool matches(const QVariant& stored, const QVariant& wanted)
{
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    return compareValues(stored, wanted) == 0;
}

// A value as a find index holds it. Two values that match share a key, or
// the search looks under both (a number and its text).
struct IndexKey {
    enum Kind : quint8 { Absent, Null, Number, Text };
    Kind kind = Absent;
    double number = 0;
    QString text;

    static IndexKey ofNumber(double d) { return {Number, d == 0 ? 0.0 : d, {}}; }
    static IndexKey ofText(const QString& s) { return {Text, 0, s.toCaseFolded()}; }
    static IndexKey of(const QVariant& v)
    {
        if (v.isNull())
            return {Null, 0, {}};
        return numeric(v) ? ofNumber(v.toDouble()) : ofText(v.toString());
    }

    friend bool operator==(const IndexKey& a, const IndexKey& b)
    {
        return a.kind == b.kind && a.number == b.number && a.text == b.text;
    }
};

size_t qHash(const IndexKey& k, size_t seed = 0)
{
    return k.kind == IndexKey::Number ? ::qHash(k.number, seed) : ::qHash(k.text, seed ^ k.kind);
}

// The keys under which the rows matching a wanted value stand.
std::vector<IndexKey> searchKeys(const QVariant& wanted)
{
    if (wanted.isNull())
        return {IndexKey::of(wanted)};
    if (numeric(wanted))
        return {IndexKey::of(wanted), IndexKey::ofText(wanted.toString())};
    const QString text = wanted.toString();
    bool isNumber = false;
    const double d = text.toDouble(&isNumber);
    if (isNumber)
        return {IndexKey::ofText(text), IndexKey::ofNumber(d)};
    return {IndexKey::ofText(text)};
}

// A hash index of one field, built on the first find on it: each value's
// slots in order.
struct FieldIndex {
    int field = -1;
    QHash<IndexKey, std::vector<int>> buckets;
    std::vector<IndexKey> keyOf;  // per slot
    quint64 epoch = 0;
    quint64 seen = 0;  // the change log read up to here
    qint64 dataVersion = -1;

    void insert(int slot, IndexKey key)
    {
        if (size_t(slot) >= keyOf.size())
            keyOf.resize(size_t(slot) + 1);
        if (keyOf[size_t(slot)].kind != IndexKey::Absent) {
            if (keyOf[size_t(slot)] == key)
                return;
            remove(slot);
        }
        std::vector<int>& bucket = buckets[key];
        bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), slot), slot);
        keyOf[size_t(slot)] = std::move(key);
    }

    void remove(int slot)
    {
        if (size_t(slot) >= keyOf.size() || keyOf[size_t(slot)].kind == IndexKey::Absent)
            return;
        auto it = buckets.find(keyOf[size_t(slot)]);
        if (it != buckets.end()) {
            std::vector<int>& bucket = it.value();
            const auto at = std::lower_bound(bucket.begin(), bucket.end(), slot);
            if (at != bucket.end() && *at == slot)
                bucket.erase(at);
            if (bucket.empty())
                buckets.erase(it);
        }
        keyOf[size_t(slot)] = {};
    }

    // The first slot after `after` under any of the keys; -1 when none.
    int next(const std::vector<IndexKey>& keys, int after) const
    {
        int best = -1;
        for (const IndexKey& key : keys) {
            const auto it = buckets.constFind(key);
            if (it == buckets.constEnd())
                continue;
            const auto at = std::upper_bound(it->begin(), it->end(), after);
            if (at != it->end() && (best < 0 || *at < best))
                best = *at;
        }
        return best;
    }
};

// "select * from TABLE ..." of one table of this file, without a join or
// grouping: editable rows.
const QRegularExpression& plainSelect()
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\b"
            "(?!\\s*[,.])(?!\\s+(as\\s+)?[A-Za-z_][A-Za-z0-9_]*\\s*,)(?!.*\\b(join|group\\s+by|union)\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

Error notUpdatable()
{
    return makeError(dberr::NotUpdatable, QStringLiteral("Ces lignes ne peuvent pas être modifiées."));
}

Error noCurrentRecord()
{
    return makeError(dberr::NoCurrentRecord, QStringLiteral("Aucun enregistrement en cours."));
}

}  // namespace

struct Recordset::State {
    std::shared_ptr<Connection> c;
    QString table;  // editable source table, empty for read-only rows
    bool isTable = false;
    QStringList fields;
    mutable QHash<QString, int> lookup;  // a field's spellings met so far -> position
    QString columnList;                  // table recordsets: every field, quoted
    QString rowSql;                      // table recordsets: one row by key
    QString checkedRowSql;               // the same, with the file's data version
    QString deleteSql;

    Slots places;
    std::vector<qint64> keys;  // per slot, for editable rows
    // A table recordset reads its keys when a move first needs them; a seek
    // or a find does not. Until then its members are the rows up to
    // `lastKey`, the largest key when it opened, and its position is
    // `atKey`, on the row of `heldKey`.
    static constexpr int atKey = -2;
    bool keysRead = true;
    qint64 lastKey = -1;
    qint64 heldKey = -1;
    int sorted = 0;                  // the first slots, whose keys ascend (a table's at its opening)
    QHash<qint64, int> added;        // live slots after those, by key
    std::vector<QVariantList> rows;  // per slot, query recordsets: the values read
    QVariantList current;            // table recordsets: the current row, read when reached
    int pos = -1;                    // a slot; -1 before the first, places.size() after the last

    bool noMatch = false;
    QStringList indexColumns;
    QString seekSql;
    Mode mode = Mode::None;
    QVariantList buffer;
    std::vector<bool> changed;
    qint64 lastModified = -1;
    std::vector<FieldIndex> indexes;
    // Table recordsets: whether the slots follow the keys in order (true
    // unless a row added here took a key below another's), and the fields
    // an index of the file leads with and whose values are numbers.
    bool keysAscend = true;
    std::optional<std::vector<bool>> indexedNumbers;

    bool keyed() const { return !table.isEmpty(); }
    bool open() const { return c && c->open; }

    void setFields(QStringList names)
    {
        fields = std::move(names);
        for (int i = 0; i < fields.size(); ++i)
            lookup.insert(fields.at(i), i);
    }

    void addSlot(qint64 key, QVariantList values = {})
    {
        if (!keys.empty() && key <= keys.back())
            keysAscend = false;
        const int slot = places.size();
        places.append();
        if (keyed()) {
            keys.push_back(key);
            added.insert(key, slot);
        }
        if (!isTable)
            rows.push_back(std::move(values));
    }

    // The live slot of a key; -1 when the recordset has none.
    int slotOf(qint64 key) const
    {
        if (const auto it = added.constFind(key); it != added.constEnd())
            return it.value();
        const auto end = keys.begin() + sorted;
        const auto at = std::lower_bound(keys.begin(), end, key);
        const int slot = int(at - keys.begin());
        return at != end && *at == key && places.live(slot) ? slot : -1;
    }

    // The row with this key read from the file; false when it is gone. With
    // `version`, also the file's data version, read in the same statement.
    bool readRow(qint64 key, QVariantList& values, qint64* version = nullptr)
    {
        values.clear();
        if (!open())
            return false;
        bool found = false;
        (void)run(*c, version ? checkedRowSql : rowSql, {key}, [&](sqlite3_stmt* st) {
            found = true;
            values.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values.append(column(st, i));
            if (version)
                *version = sqlite3_column_int64(st, int(fields.size()));
        });
        return found;
    }

    Status refresh(int slot)
    {
        if (!open())
            return closedError();
        QVariantList values;
        const QString sql =
            isTable ? rowSql
                    : QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" WHERE rowid = ?");
        Status s = run(*c, sql, {keys[size_t(slot)]}, [&](sqlite3_stmt* st) {
            const int count = sqlite3_column_count(st);
            for (int i = 0; i < count; ++i)
                values.append(column(st, i));
        });
        if (!s.ok())
            return s;
        if (isTable) {
            if (slot == pos)
                current = values;
        } else {
            rows[size_t(slot)] = values;
            for (FieldIndex& index : indexes)
                index.insert(slot, IndexKey::of(values.value(index.field)));
        }
        return {};
    }

    // Reached a new position: a table recordset reads its row now and keeps
    // no other.
    void arrive()
    {
        if (!isTable)
            return;
        current.clear();
        if (places.live(pos))
            (void)readRow(keys[size_t(pos)], current);
    }

    const QVariantList* values(int slot) const
    {
        if (slot == atKey)
            return pos == atKey ? &current : nullptr;
        if (!places.live(slot))
            return nullptr;
        return isTable ? (slot == pos ? &current : nullptr) : &rows[size_t(slot)];
    }

    void readKeys();
    Status loadQuery(const QString& sql, const QVariantList& params);
    FieldIndex* indexFor(int field);
    void build(FieldIndex& index);
    void sync(FieldIndex& index);
    bool find(int field, const QVariant& wanted, int after);
    std::optional<bool> findByIndex(int field, const QVariant& wanted, int after);
    bool indexedNumber(int field);
    qint64 dataVersion();
};

void Recordset::State::readKeys()
{
    if (keysRead)
        return;
    keysRead = true;
    // Room for them at once: keys run nearly from 1 to the largest.
    keys.reserve(size_t(std::clamp<qint64>(lastKey, 0, 1 << 24)));
    (void)run(
        *c,
        QStringLiteral("SELECT rowid FROM ") + quoted(table) + QStringLiteral(" WHERE rowid <= ? ORDER BY rowid"),
        {lastKey}, [this](sqlite3_stmt* st) { keys.push_back(sqlite3_column_int64(st, 0)); });
    // The current row keeps its place, whatever became of it since.
    if (pos == atKey) {
        auto at = std::lower_bound(keys.begin(), keys.end(), heldKey);
        if (at == keys.end() || *at != heldKey)
            at = keys.insert(at, heldKey);
        pos = int(at - keys.begin());
    }
    sorted = int(keys.size());
    places.assign(sorted);
}

Status Recordset::State::loadQuery(const QString& sql, const QVariantList& params)
{
    const bool withKey = keyed();
    bool first = true;
    QStringList names;
    const auto namesOf = [&](sqlite3_stmt* st) {
        for (int i = withKey ? 1 : 0; i < sqlite3_column_count(st); ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    };
    Status s = run(*c, sql, params, [&](sqlite3_stmt* st) {
        const int count = sqlite3_column_count(st);
        if (first) {
            namesOf(st);
            first = false;
        }
        QVariantList values;
        values.reserve(count);
        for (int i = withKey ? 1 : 0; i < count; ++i)
            values.append(column(st, i));
        addSlot(withKey ? sqlite3_column_int64(st, 0) : -1, std::move(values));
    });
    if (!s.ok())
        return s;
    if (first) {
        // No row: the names still come from the statement.
        Result<sqlite3_stmt*> st = prepare(*c, sql);
        if (st.ok())
            namesOf(st.value());
    }
    setFields(names);
    pos = places.count() > 0 ? 0 : -1;
    return {};
}

FieldIndex* Recordset::State::indexFor(int field)
{
    for (FieldIndex& index : indexes) {
        if (index.field == field) {
            if (isTable)
                sync(index);
            return &index;
        }
    }
    indexes.push_back(FieldIndex{});
    FieldIndex& index = indexes.back();
    index.field = field;
    build(index);
    return &index;
}

void Recordset::State::build(FieldIndex& index)
{
    index.buckets.clear();
    index.keyOf.assign(size_t(places.size()), IndexKey{});
    if (!isTable) {
        for (int slot = 0; slot < places.size(); ++slot) {
            if (places.live(slot))
                index.insert(slot, IndexKey::of(rows[size_t(slot)].value(index.field)));
        }
        return;
    }
    ChangeLog& log = c->changes;
    log.recording = true;
    index.epoch = log.epoch;
    index.seen = log.end();
    index.dataVersion = dataVersion();
    // Slots follow the keys, so the buckets fill nearly in order; rows that
    // are no member of this recordset (stored elsewhere since) stay out.
    (void)run(*c,
              QStringLiteral("SELECT rowid, ") + quoted(fields.at(index.field)) + QStringLiteral(" FROM ") +
                  quoted(table),
              {}, [&](sqlite3_stmt* st) {
                  const int slot = slotOf(sqlite3_column_int64(st, 0));
                  if (slot < 0)
                      return;
                  IndexKey key = IndexKey::of(column(st, 1));
                  index.buckets[key].push_back(slot);
                  index.keyOf[size_t(slot)] = std::move(key);
              });
    for (std::vector<int>& bucket : index.buckets)
        std::sort(bucket.begin(), bucket.end());
}

// Brings a table recordset's index up to the file: the rows written through
// this connection since are read again; anything the change log cannot tell
// builds the index anew.
void Recordset::State::sync(FieldIndex& index)
{
    ChangeLog& log = c->changes;
    if (index.epoch != log.epoch || index.seen < log.start) {
        build(index);
        return;
    }
    if (index.seen == log.end())
        return;
    const int id = log.tableId(table.toUtf8());
    std::vector<qint64> written;
    for (size_t i = size_t(index.seen - log.start); i < log.entries.size(); ++i) {
        if (log.entries[i].first == id)
            written.push_back(log.entries[i].second);
    }
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    if (written.size() > std::max<size_t>(64, size_t(places.count()) / 8)) {
        build(index);
        return;
    }
    const QString sql = QStringLiteral("SELECT ") + quoted(fields.at(index.field)) + QStringLiteral(" FROM ") +
                        quoted(table) + QStringLiteral(" WHERE rowid = ?");
    for (const qint64 key : written) {
        const int slot = slotOf(key);
        if (slot < 0)
            continue;
        bool found = false;
        QVariant value;
        (void)run(*c, sql, {key}, [&](sqlite3_stmt* st) {
            found = true;
            value = column(st, 0);
        });
        if (found)
            index.insert(slot, IndexKey::of(value));
        else
            index.remove(slot);
    }
    index.seen = log.end();
}

// ---------------------------------------------------------------- opening

Recordset::Recordset() : d_(std::make_unique<State>()) {}
Recordset::Recordset(const Recordset& other) : d_(std::make_unique<State>(*other.d_)) {}
Recordset::Recordset(Recordset&& other) : d_(std::make_unique<State>())
{
    d_.swap(other.d_);
}
Recordset& Recordset::operator=(const Recordset& other)
{
    if (this != &other)
        *d_ = *other.d_;
    return *this;
}
Recordset& Recordset::operator=(Recordset&& other)
{
    d_.swap(other.d_);
    return *this;
}
Recordset::~Recordset() = default;

Result<Recordset> Recordset::openTable(std::shared_ptr<Connection> c, const QString& table,
                                       const TableShape* known)
{
    Recordset r;
    State& d = *r.d_;
    d.c = std::move(c);
    d.isTable = true;
    QStringList names;
    Status s;
    if (known) {
        names = known->fields;
        d.table = known->name;
    } else {
        s = run(*d.c, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                [&](sqlite3_stmt* st) { names.append(column(st, 0).toString()); });
        if (!s.ok())
            return s.error();
        if (names.isEmpty())
            return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + table);
        // The table's own spelling, whatever the caller's.
        (void)run(*d.c,
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                  {table}, [&](sqlite3_stmt* st) { d.table = column(st, 0).toString(); });
        if (d.table.isEmpty())
            d.table = table;
    }
    d.setFields(names);
    QStringList columns;
    for (const QString& name : std::as_const(names))
        columns.append(quoted(name));
    d.columnList = columns.join(QLatin1Char(','));
    d.rowSql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
               quoted(d.table) + QStringLiteral(" WHERE rowid = ?");
    d.checkedRowSql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                      QStringLiteral(", (SELECT data_version FROM pragma_data_version) FROM ") + quoted(d.table) +
                      QStringLiteral(" WHERE rowid = ?");
    // On its first row; the keys wait for a move that needs them.
    s = run(*d.c, QStringLiteral("SELECT max(rowid) FROM ") + quoted(d.table), {}, [&d](sqlite3_stmt* st) {
        d.lastKey = sqlite3_column_type(st, 0) == SQLITE_NULL ? std::numeric_limits<qint64>::min()
                                                              : sqlite3_column_int64(st, 0);
    });
    if (!s.ok())
        return s.error();
    d.keysRead = false;
    s = run(*d.c,
            QStringLiteral("SELECT rowid, ") + d.columnList + QStringLiteral(" FROM ") + quoted(d.table) +
                QStringLiteral(" WHERE rowid <= ? ORDER BY rowid LIMIT 1"),
            {d.lastKey}, [&d](sqlite3_stmt* st) {
                d.pos = State::atKey;
                d.heldKey = sqlite3_column_int64(st, 0);
                for (int i = 0; i < d.fields.size(); ++i)
                    d.current.append(column(st, i + 1));
            });
    if (!s.ok())
        return s.error();
    return r;
}

Result<Recordset> Recordset::openQuery(std::shared_ptr<Connection> c, const QString& sql,
                                       const QVariantList& params)
{
    Recordset r;
    State& d = *r.d_;
    d.c = std::move(c);
    const QRegularExpressionMatch m = plainSelect().match(sql);
    QString text = sql;
    if (m.hasMatch()) {
        d.table = m.captured(1);
        text = QStringLiteral("SELECT rowid AS velmora_key, ") + sql.mid(sql.indexOf(QLatin1Char('*')));
    }
    if (Status s = d.loadQuery(text, params); !s.ok())
        return s.error();
    return r;
}

// ---------------------------------------------------------------- position

bool Recordset::bof() const
{
    d_->readKeys();
    return d_->places.count() == 0 || d_->places.before(d_->pos + 1) == 0;
}

bool Recordset::eof() const
{
    d_->readKeys();
    return d_->places.count() == 0 || d_->pos >= d_->places.size() ||
           d_->places.count() - d_->places.before(std::max(d_->pos, 0)) == 0;
}

int Recordset::recordCount() const
{
    d_->readKeys();
    return d_->places.count();
}

bool Recordset::isEmpty() const
{
    // Until its keys are read, a table recordset holds a row exactly when it
    // stands on one, its first since it opened or the one a seek found.
    if (!d_->keysRead)
        return d_->pos != State::atKey;
    return d_->places.count() == 0;
}

int Recordset::absolutePosition() const
{
    d_->readKeys();
    if (d_->pos < 0)
        return -1;
    if (d_->pos >= d_->places.size())
        return d_->places.count();
    return d_->places.before(d_->pos + 1) - 1;
}

void Recordset::move(int rows)
{
    State& d = *d_;
    d.readKeys();
    cancelUpdate();
    if (rows != 0) {
        // The target's place among the live rows; from a dead slot (or either
        // end) one step forward reaches the next live row.
        qint64 target;
        if (d.places.live(d.pos)) {
            target = qint64(d.places.before(d.pos)) + rows;
        } else {
            const qint64 behind = d.pos < 0 ? 0 : d.places.before(d.pos);
            target = rows > 0 ? behind + rows - 1 : behind + rows;
        }
        if (target < 0)
            d.pos = -1;
        else if (target >= d.places.count())
            d.pos = d.places.size();
        else
            d.pos = d.places.select(int(target));
    }
    d.arrive();
}

void Recordset::moveFirst()
{
    d_->readKeys();
    cancelUpdate();
    d_->pos = d_->places.count() > 0 ? d_->places.select(0) : -1;
    d_->arrive();
}

void Recordset::moveLast()
{
    d_->readKeys();
    cancelUpdate();
    d_->pos = d_->places.count() > 0 ? d_->places.select(d_->places.count() - 1) : -1;
    d_->arrive();
}

void Recordset::moveNext()
{
    move(1);
}

void Recordset::movePrevious()
{
    move(-1);
}

bool Recordset::moveToKey(qint64 key)
{
    d_->readKeys();
    const int slot = d_->slotOf(key);
    if (slot < 0)
        return false;
    cancelUpdate();
    d_->pos = slot;
    d_->arrive();
    return true;
}

qint64 Recordset::currentKey() const
{
    if (d_->pos == State::atKey)
        return d_->heldKey;
    return d_->keyed() && d_->places.live(d_->pos) ? d_->keys[size_t(d_->pos)] : -1;
}

// ---------------------------------------------------------------- fields

int Recordset::fieldCount() const
{
    return int(d_->fields.size());
}

QString Recordset::fieldName(int index) const
{
    return d_->fields.value(index);
}

int Recordset::fieldIndex(const QString& name) const
{
    const auto it = d_->lookup.constFind(name);
    if (it != d_->lookup.constEnd())
        return it.value();
    for (int i = 0; i < d_->fields.size(); ++i) {
        if (d_->fields.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            d_->lookup.insert(name, i);  // the next call with this spelling is one lookup
            return i;
        }
    }
    return -1;
}

QVariant Recordset::value(int index) const
{
    if (d_->mode != Mode::None && index >= 0 && index < d_->buffer.size())
        return d_->buffer.at(index);
    const QVariantList* values = d_->values(d_->pos);
    return values ? values->value(index) : QVariant();
}

QVariant Recordset::value(const QString& field) const
{
    return value(fieldIndex(field));
}

bool Recordset::isNull(const QString& field) const
{
    return value(field).isNull();
}

// ---------------------------------------------------------------- editing

bool Recordset::editable() const
{
    return d_->keyed();
}

QString Recordset::table() const
{
    return d_->table;
}

bool Recordset::editing() const
{
    return d_->mode != Mode::None;
}

qint64 Recordset::lastModified() const
{
    return d_->lastModified;
}

Status Recordset::addNew()
{
    if (!editable())
        return notUpdatable();
    d_->mode = Mode::Add;
    d_->buffer = QVariantList(d_->fields.size());
    d_->changed.assign(size_t(d_->fields.size()), false);
    return {};
}

Status Recordset::edit()
{
    State& d = *d_;
    if (!editable())
        return notUpdatable();
    d.readKeys();
    if (!d.places.live(d.pos))
        return noCurrentRecord();
    if (Status s = d.refresh(d.pos); !s.ok())
        return s;
    d.mode = Mode::Edit;
    d.buffer = *d.values(d.pos);
    d.buffer.resize(d.fields.size());
    d.changed.assign(size_t(d.fields.size()), false);
    return {};
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    const int i = fieldIndex(field);
    if (d_->mode == Mode::None || i < 0) {
        qWarning("setValue on %s.%s outside an edit or on an unknown field", qUtf8Printable(d_->table),
                 qUtf8Printable(field));
        return;
    }
    d_->buffer[i] = value;
    d_->changed[size_t(i)] = true;
}

void Recordset::cancelUpdate()
{
    d_->mode = Mode::None;
    d_->buffer.clear();
    d_->changed.clear();
}

Status Recordset::update()
{
    State& d = *d_;
    if (d.mode == Mode::None)
        return makeError(dberr::UpdateWithoutEdit, QStringLiteral("Mise à jour sans ajout ni modification."));
    if (!d.open())
        return closedError();
    d.readKeys();
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < d.fields.size(); ++i) {
        if (d.changed[size_t(i)]) {
            columns.append(quoted(d.fields.at(i)));
            params.append(d.buffer.at(i));
        }
    }
    if (d.mode == Mode::Add) {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(d.table);
        if (columns.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            sql += QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        }
        if (Status s = run(*d.c, sql, params); !s.ok())
            return s;
        const qint64 key = sqlite3_last_insert_rowid(d.c->handle);
        d.lastModified = key;
        const bool atEnd = d.pos >= d.places.size();
        d.addSlot(key);
        const int slot = d.places.size() - 1;
        if (!d.isTable) {
            if (Status s = d.refresh(slot); !s.ok())
                return s;
        }
        // The position stays where it was; a recordset that stood before
        // its first row (it had none) stands on the row it gained.
        if (atEnd)
            d.pos = d.places.size();
        else if (d.pos < 0)
            d.pos = d.places.select(0);
        if (d.isTable && d.current.isEmpty())
            d.arrive();
    } else {
        if (!d.places.live(d.pos))
            return noCurrentRecord();
        const qint64 key = d.keys[size_t(d.pos)];
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString& c : std::as_const(columns))
                sets.append(c + QStringLiteral(" = ?"));
            params.append(key);
            if (Status s = run(*d.c,
                               QStringLiteral("UPDATE ") + quoted(d.table) + QStringLiteral(" SET ") +
                                   sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid = ?"),
                               params);
                !s.ok())
                return s;
        }
        d.lastModified = key;
        if (Status s = d.refresh(d.pos); !s.ok())
            return s;
    }
    cancelUpdate();
    return {};
}

Status Recordset::deleteCurrent()
{
    State& d = *d_;
    if (!editable())
        return notUpdatable();
    d.readKeys();
    if (!d.places.live(d.pos))
        return noCurrentRecord();
    const qint64 key = d.keys[size_t(d.pos)];
    if (!d.open())
        return closedError();
    if (d.deleteSql.isEmpty())
        d.deleteSql = QStringLiteral("DELETE FROM ") + quoted(d.table) + QStringLiteral(" WHERE rowid = ?");
    if (Status s = run(*d.c, d.deleteSql, {key}); !s.ok())
        return s;
    d.places.kill(d.pos);
    d.added.remove(key);
    for (FieldIndex& index : d.indexes)
        index.remove(d.pos);
    if (d.isTable)
        d.current.clear();
    else
        d.rows[size_t(d.pos)] = {};
    cancelUpdate();  // an edit of the deleted row must not land on another
    return {};
}

// ---------------------------------------------------------------- seek and find

Status Recordset::setIndex(const QString& indexName)
{
    State& d = *d_;
    if (!d.isTable)
        return makeError(dberr::InvalidArgument, QStringLiteral("Index réservé aux tables."));
    if (!d.open())
        return closedError();
    QString found;
    Status s =
        run(*d.c, QStringLiteral("SELECT name FROM pragma_index_list(?)"), {d.table}, [&](sqlite3_stmt* st) {
            const QString name = column(st, 0).toString();
            if (name.compare(indexName, Qt::CaseInsensitive) == 0)
                found = name;
        });
    if (!s.ok())
        return s;
    if (found.isEmpty())
        return makeError(dberr::IndexNotFound, QStringLiteral("Index introuvable : ") + indexName);
    QStringList columns;
    s = run(*d.c, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {found},
            [&](sqlite3_stmt* st) { columns.append(column(st, 0).toString()); });
    if (!s.ok())
        return s;
    QStringList where;
    for (const QString& c : std::as_const(columns))
        where.append(quoted(c) + QStringLiteral(" = ?"));
    QStringList all;
    for (const QString& f : std::as_const(d.fields))
        all.append(quoted(f));
    d.indexColumns = columns;
    d.seekSql = QStringLiteral("SELECT rowid, ") + all.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                quoted(d.table) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                QStringLiteral(" ORDER BY rowid LIMIT 1");
    return {};
}

Status Recordset::seek(const QVariantList& key)
{
    State& d = *d_;
    if (!d.isTable || d.indexColumns.isEmpty())
        return makeError(dberr::InvalidArgument, QStringLiteral("Recherche sans index."));
    if (key.size() != d.indexColumns.size())
        return makeError(dberr::InvalidArgument, QStringLiteral("Clé de recherche incorrecte."));
    if (!d.open())
        return closedError();
    cancelUpdate();
    qint64 found = -1;
    bool any = false;
    QVariantList values;
    Status s = run(*d.c, d.seekSql, key, [&](sqlite3_stmt* st) {
        found = sqlite3_column_int64(st, 0);
        any = true;
        values.reserve(d.fields.size());
        for (int i = 0; i < d.fields.size(); ++i)
            values.append(column(st, i + 1));
    });
    if (!s.ok())
        return s;
    d.noMatch = !any;
    if (!any)
        return {};
    if (!d.keysRead && found <= d.lastKey) {
        d.pos = State::atKey;
        d.heldKey = found;
        d.current = std::move(values);
        return {};
    }
    d.readKeys();
    int slot = d.slotOf(found);
    if (slot < 0) {
        // A row stored through another recordset since this one opened is still found.
        d.addSlot(found);
        slot = d.places.size() - 1;
        for (FieldIndex& index : d.indexes)
            index.insert(slot, IndexKey::of(values.value(index.field)));
    }
    d.pos = slot;
    d.current = std::move(values);
    return {};
}

bool Recordset::noMatch() const
{
    return d_->noMatch;
}

qint64 Recordset::State::dataVersion()
{
    qint64 version = -1;
    (void)run(*c, QStringLiteral("PRAGMA data_version"), {},
              [&](sqlite3_stmt* st) { version = sqlite3_column_int64(st, 0); });
    return version;
}

// Whether an index of the file leads with the field, whose declared type
// stores numbers as numbers: there the file's own comparison is the
// recordset's for a number.
bool Recordset::State::indexedNumber(int f)
{
    if (!indexedNumbers) {
        std::vector<bool> flags(size_t(fields.size()), false);
        QStringList leading;
        (void)run(*c,
                  QStringLiteral("SELECT i.name FROM pragma_index_list(?1) l, pragma_index_info(l.name) i "
                                 "WHERE i.seqno = 0 AND l.partial = 0"),
                  {table}, [&](sqlite3_stmt* st) { leading.append(column(st, 0).toString()); });
        (void)run(*c, QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?1)"), {table},
                  [&](sqlite3_stmt* st) {
                      const QString name = column(st, 0).toString();
                      const QString type = column(st, 1).toString();
                      // SQLite's affinity of a declared type: text, blob and none keep texts.
                      const bool numbers =
                          type.contains(QLatin1String("INT")) ||
                          (!type.contains(QLatin1String("CHAR")) && !type.contains(QLatin1String("CLOB")) &&
                           !type.contains(QLatin1String("TEXT")) && !type.contains(QLatin1String("BLOB")) &&
                           !type.isEmpty());
                      const int at = int(fields.indexOf(name));
                      if (at >= 0 && numbers && leading.contains(name, Qt::CaseInsensitive))
                          flags[size_t(at)] = true;
                  });
        indexedNumbers = std::move(flags);
    }
    return f >= 0 && size_t(f) < indexedNumbers->size() && (*indexedNumbers)[size_t(f)];
}

// A number looked for on such a field of a table whose slots follow the keys
// is found through the file's index, row after row from the key after
// `after`, without building an index of the recordset's own (the cost of a
// whole table). Nothing when that path does not apply.
std::optional<bool> Recordset::State::findByIndex(int f, const QVariant& wanted, int after)
{
    if (!isTable || !keysAscend || !numeric(wanted) || !indexedNumber(f))
        return std::nullopt;
    if (after != atKey && after >= places.size())
        return false;
    const qint64 from = after == atKey ? heldKey
                        : after < 0    ? std::numeric_limits<qint64>::min()
                                       : keys[size_t(after)];
    const QString sql = QStringLiteral("SELECT rowid, ") + columnList + QStringLiteral(" FROM ") + quoted(table) +
                        QStringLiteral(" WHERE ") + quoted(fields.at(f)) +
                        QStringLiteral(" = ?1 AND rowid > ?2 ORDER BY rowid");
    Result<sqlite3_stmt*> prepared = prepare(*c, sql);
    if (!prepared.ok())
        return std::nullopt;
    sqlite3_stmt* st = prepared.value();
    bool hit = false;
    if (bind(*c, st, {wanted, from}).ok()) {
        // A row no member of this recordset (stored elsewhere since it
        // opened) is passed over.
        while (!hit && sqlite3_step(st) == SQLITE_ROW) {
            const qint64 key = sqlite3_column_int64(st, 0);
            const int slot = keysRead ? slotOf(key) : key <= lastKey ? atKey : -1;
            if (slot == -1)
                continue;
            QVariantList values;
            values.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values.append(column(st, i + 1));
            pos = slot;
            heldKey = key;
            current = std::move(values);
            noMatch = false;
            hit = true;
        }
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return hit;
}

bool Recordset::State::find(int f, const QVariant& wanted, int after)
{
    noMatch = true;
    if (f < 0 || (isTable && !open()))
        return false;
    if (const std::optional<bool> found = findByIndex(f, wanted, after))
        return *found;
    // The recordset's own index needs its keys.
    readKeys();
    if (after == atKey)
        after = pos;
    FieldIndex& index = *indexFor(f);
    const std::vector<IndexKey> under = searchKeys(wanted);
    QVariantList fresh;
    // Another connection's commit shows in the data version, read with each
    // row (or alone when nothing matched): the index is then built anew and
    // the search starts again.
    // A file written on all the while gets three tries, then what was found.
    bool again = true;
    for (int tries = 0; again && tries < 3; ++tries) {
        again = false;
        for (int slot = index.next(under, after); slot >= 0; slot = index.next(under, slot)) {
            if (!places.live(slot)) {
                index.remove(slot);
                continue;
            }
            if (isTable) {
                qint64 version = -1;
                if (!readRow(keys[size_t(slot)], fresh, &version)) {
                    index.remove(slot);
                    continue;
                }
                if (version != index.dataVersion) {
                    build(index);
                    again = true;
                    break;
                }
                // A row changed where the change log could not see takes its
                // true place in the index.
                if (!matches(fresh.value(f), wanted)) {
                    index.insert(slot, IndexKey::of(fresh.value(f)));
                    continue;
                }
                current = std::move(fresh);
            } else if (!matches(rows[size_t(slot)].value(f), wanted)) {
                continue;
            }
            pos = slot;
            noMatch = false;
            return true;
        }
        if (!again && isTable && dataVersion() != index.dataVersion) {
            build(index);
            again = true;
        }
    }
    return false;
}

bool Recordset::findFirst(const QString& field, const QVariant& value)
{
    cancelUpdate();
    return d_->find(fieldIndex(field), value, -1);
}

bool Recordset::findNext(const QString& field, const QVariant& value)
{
    cancelUpdate();
    return d_->find(fieldIndex(field), value, d_->pos);
}

}  // namespace platform
