#include "database/sqlite_salvage.h"

#include "database/database.h"
#include "database/sqlite_functions.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

#include <sys/mman.h>

namespace platform::salvage {
namespace {

constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();
// SQLite's own limits: a value is at most 10^9 bytes, a tree far less deep
// than this, a record at most 32767 columns.
constexpr qint64 maxPayload = 1'000'000'000;
constexpr int maxDepth = 40;
constexpr int maxColumns = 32767;

enum PageType : quint8 { IndexInterior = 2, TableInterior = 5, IndexLeaf = 10, TableLeaf = 13 };

// What each page was found to be.
enum class Use : quint8 { Unknown, Free, Schema, Table, Index, Overflow, Rejected };

// A key range (lo, hi] of a branch that could not be read.
struct Gap {
    qint64 lo = lowest;
    qint64 hi = highest;
    bool holds(qint64 first, qint64 last) const { return (lo == lowest || first > lo) && last <= hi; }
};

quint32 be32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 be16(const uchar* p)
{
    return quint16((p[0] << 8) | p[1]);
}

// A varint at p[at], which must end before p[end].
bool varint(const uchar* p, qint64 end, qint64 at, quint64& v, int& n)
{
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at + i >= end)
            return false;
        const uchar b = p[at + i];
        if (i == 8) {
            v = (v << 8) | b;
            n = 9;
            return true;
        }
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80)) {
            n = i + 1;
            return true;
        }
    }
    return false;
}

// Bytes of a value of serial type t; -1 for the two reserved types.
qint64 serialLength(quint64 t)
{
    static const qint64 fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    if (t < 12)
        return fixed[t];
    return qint64((t - 12) / 2);
}

QString textValue(const uchar* p, qint64 len, int encoding)
{
    if (encoding == 1)
        return QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len));
    QString s(qsizetype(len / 2), Qt::Uninitialized);
    for (qint64 i = 0; i < len / 2; ++i) {
        const uchar a = p[2 * i], b = p[2 * i + 1];
        s[qsizetype(i)] = QChar(encoding == 2 ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
    }
    return s;
}

QVariant value(quint64 t, const uchar* p, qint64 len, int encoding)
{
    switch (t) {
    case 0:
        return QVariant();
    case 8:
        return QVariant(qlonglong(0));
    case 9:
        return QVariant(qlonglong(1));
    case 7: {
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | p[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
    }
    default:
        break;
    }
    if (t <= 6) {
        quint64 u = 0;
        for (qint64 i = 0; i < len; ++i)
            u = (u << 8) | p[i];
        if (len < 8 && (p[0] & 0x80))
            u |= ~quint64(0) << (8 * len);
        return QVariant(qlonglong(qint64(u)));
    }
    if (t % 2 == 0)
        return QVariant(QByteArray(reinterpret_cast<const char*>(p), qsizetype(len)));
    return QVariant(textValue(p, len, encoding));
}

// Decodes a record. `whole` says the payload is complete; otherwise the
// values that run past its end are left out and the row is partial. Without
// `keep` the record is checked and its values left unread.
bool decodeRecord(QByteArrayView payload, bool whole, int encoding, Row& row, bool keep = true)
{
    const auto* p = reinterpret_cast<const uchar*>(payload.data());
    const qint64 size = payload.size();
    quint64 headerSize;
    int n;
    if (!varint(p, size, 0, headerSize, n) || headerSize < quint64(n) || headerSize > quint64(size))
        return false;
    QVarLengthArray<quint64, 64> types;
    for (qint64 at = n; at < qint64(headerSize);) {
        quint64 t;
        int k;
        if (!varint(p, qint64(headerSize), at, t, k) || serialLength(t) < 0 || types.size() >= maxColumns)
            return false;
        types.push_back(t);
        at += k;
    }
    row.values.clear();
    row.columns = int(types.size());
    row.partial = !whole;
    qint64 body = qint64(headerSize);
    for (quint64 t : types) {
        const qint64 len = serialLength(t);
        if (len > size - body) {
            if (whole)
                return false;
            break;
        }
        if (keep)
            row.values.append(value(t, p + body, len, encoding));
        body += len;
    }
    return !whole || body == size;
}

qsizetype position(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype position(const QList<Column>& columns, const QString& name)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

bool fitsColumn(const QVariant& v, const Column& c)
{
    if (c.rowidAlias)
        return v.isNull();
    if (v.isNull())
        return !c.notNull;
    const int type = v.typeId();
    const bool number = type == QMetaType::LongLong || type == QMetaType::Double;
    switch (c.affinity) {
    case Affinity::Integer:
    case Affinity::Real:
        return number;
    case Affinity::Text:
        return type == QMetaType::QString;
    case Affinity::Numeric:
        return number || type == QMetaType::QString;
    case Affinity::Blob:
        break;
    }
    return true;
}

// Columns added to a table later (ALTER TABLE) are missing from its older
// records: a record may hold a few columns less than its table, no more.
constexpr int addedColumns = 2;

bool fits(const Row& r, const Shape& s)
{
    if (r.columns == 0 || r.columns > s.columns.size() || r.columns < s.columns.size() - addedColumns)
        return false;
    for (qsizetype i = 0; i < r.values.size(); ++i) {
        if (!fitsColumn(r.values.at(i), s.columns.at(i)))
            return false;
    }
    return true;
}

Shape schemaShape()
{
    Shape s;
    s.table = QStringLiteral("sqlite_master");
    for (const char* name : {"type", "name", "tbl_name"})
        s.columns.append({QString::fromLatin1(name), Affinity::Text, true, false});
    s.columns.append({QStringLiteral("rootpage"), Affinity::Integer, false, false});
    s.columns.append({QStringLiteral("sql"), Affinity::Text, false, false});
    return s;
}

Shape sequenceShape()
{
    Shape s;
    s.table = QStringLiteral("sqlite_sequence");
    s.columns.append({QStringLiteral("name"), Affinity::Text, true, false});
    s.columns.append({QStringLiteral("seq"), Affinity::Integer, true, false});
    s.root = -1;  // no fixed place
    return s;
}

// The columns an index statement names, for matching its entries to rows.
QStringList indexColumns(const QString& sql)
{
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return {};
    QStringList names;
    for (QString part : sql.mid(open + 1, close - open - 1).split(QLatin1Char(','))) {
        part = part.trimmed();
        const qsizetype space = part.indexOf(QLatin1Char(' '));
        if (space > 0)
            part = part.left(space);
        part.remove(QLatin1Char('"')).remove(QLatin1Char('`')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        names.append(part);
    }
    return names;
}

// Where the rows of one leaf page lie: the walk notes it, and its rows are
// read again from the page when they are wanted.
struct Leaf {
    qint64 page = 0;
    qint64 lo = highest;  // the lowest and highest rowid of its rows
    qint64 hi = lowest;
    qsizetype claims = 0;  // where the pages its rows claimed start among the walk's claims
};

// An index entry found again by its rowid: its cell (page << 16 | cell), or
// -1 - its place among the entries kept, those that run onto overflow pages.
struct Named {
    qint64 rowid = 0;
    qint64 at = 0;
};

// A surviving index of a table that lost pages, walked once; its entries are
// read again from its pages when they are wanted.
struct IndexWork {
    Index ix;  // without its entries
    qint64 root = 0;
    qsizetype claims = 0;  // where its walk's claims start
    qint64 entries = 0;
    // Its entries by rowid, the last one its tree holds first among equals,
    // found when rows on pages no tree reaches need them.
    bool located = false;
    std::vector<Named> byRowid;
    std::vector<QVariantList> spilled;
};

// A table of the file while it is read: what was found, the branches lost,
// and where its rows lie.
struct Work {
    Table t;
    const Shape* shape = nullptr;
    QList<Gap> gaps;
    QList<std::pair<QString, int>> indexRoots;  // name and root of each index of it
    std::vector<IndexWork> indexes;
    std::vector<Leaf> leaves;  // in the order they were reached: its tree's, then those adopted
    qint64 rows = 0;           // rows found, every copy of a row counted
};

// Rows found together on pages no tree reaches: one leaf, or a branch whose
// interior page is still whole.
struct Unit {
    int page = 0;
    std::vector<Leaf> leaves;
    qint64 rows = 0;
    int partial = 0;
    qint64 first = highest;  // its lowest and highest rowid
    qint64 last = lowest;
    std::vector<char> fit;  // per table: every row has its shape
};

void note(Leaf& leaf, qint64 rowid)
{
    leaf.lo = std::min(leaf.lo, rowid);
    leaf.hi = std::max(leaf.hi, rowid);
}

}  // namespace

// The walk of a file, then the rows read again on demand. Every page is
// claimed once, by the first that reads it; the claims are kept in their
// order, so that reading a leaf or an index again claims the same pages and
// reads the same rows as the walk did, whatever was claimed after it.
class Reader {
public:
    Reader(QByteArrayView bytes, const QList<Shape>& expected)
        : data_(reinterpret_cast<const uchar*>(bytes.data())), size_(bytes.size()), expected_(expected)
    {
    }

    // The bytes are a file mapped whole: the pages read are let go from time
    // to time, so the memory the process holds does not grow with the file.
    void mapped(std::unique_ptr<QFile> file)
    {
        file_ = std::move(file);
        mapped_ = true;
    }
    void own(QByteArray bytes)
    {
        copy_ = std::move(bytes);
        data_ = reinterpret_cast<const uchar*>(copy_.constData());
        size_ = copy_.size();
    }

    Status run()
    {
        if (!readHeader())
            return notADatabase();
        use_.assign(size_t(f_.pages + 1), Use::Unknown);
        readFreeList();
        readSchema();
        readTables();
        adoptOrphans();
        return finish();
    }

    const File& file() const { return f_; }

    // Ascending rowid, one copy of each: the leaves in the order of their
    // lowest rowid, merged, so that only leaves whose keys overlap are held
    // together. Among copies of a row, the one reached first (its tree's).
    void rows(size_t table, const std::function<bool(Row&&)>& take)
    {
        Work& w = works_.at(table);
        const QList<qsizetype> reals = realColumns(w);
        std::vector<size_t> order(w.leaves.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return w.leaves[a].lo < w.leaves[b].lo; });
        struct Pending {
            qint64 rowid;
            size_t leaf;
            int cell;
            Row row;
        };
        const auto after = [](const Pending& a, const Pending& b) {
            return std::tie(a.rowid, a.leaf, a.cell) > std::tie(b.rowid, b.leaf, b.cell);
        };
        std::vector<Pending> heap;
        size_t next = 0;
        std::optional<qint64> previous;
        for (;;) {
            while (next < order.size() && (heap.empty() || w.leaves[order[next]].lo <= heap.front().rowid)) {
                const size_t l = order[next++];
                readLeaf(w.leaves[l], [&](Row&& r, int cell) {
                    const qint64 rowid = r.rowid;
                    heap.push_back({rowid, l, cell, std::move(r)});
                    std::push_heap(heap.begin(), heap.end(), after);
                });
            }
            if (heap.empty())
                return;
            std::pop_heap(heap.begin(), heap.end(), after);
            Row r = std::move(heap.back().row);
            heap.pop_back();
            if (previous == r.rowid)
                continue;
            previous = r.rowid;
            // A REAL column keeps whole numbers as integers on disk; SQLite
            // reads them back as reals, and so does this.
            for (qsizetype i : reals) {
                if (i < r.values.size() && r.values.at(i).typeId() == QMetaType::LongLong)
                    r.values[i] = QVariant(double(r.values.at(i).toLongLong()));
            }
            if (!take(std::move(r)))
                return;
        }
    }

    void entries(size_t index, const std::function<void(QVariantList&&)>& take)
    {
        const auto [table, k] = indexOf_.at(index);
        replayIndex(works_[table].indexes[k], [&](QVariantList&& e, qint64, int, bool) { take(std::move(e)); });
    }

    void strayRows(size_t stray, const std::function<void(Row&&)>& take)
    {
        for (const Leaf& l : strayLeaves_.at(stray))
            readLeaf(l, [&](Row&& r, int) { take(std::move(r)); });
    }

private:
    static Error notADatabase()
    {
        return makeError(dberr::NotADatabase, QStringLiteral("Le fichier n'est pas une base de données."));
    }

    const uchar* page(qint64 pg) const
    {
        // Once a few megabytes of pages were read, they are let go; the mapping
        // stays, and a page let go is read again from the file if needed.
        if (mapped_ && pg != current_) {
            current_ = pg;
            if (size_t(pg) >= held_.size())
                held_.resize(size_t(pg) + 1);
            if (!held_[size_t(pg)]) {
                held_[size_t(pg)] = true;
                heldList_.push_back(pg);
                if (qint64(heldList_.size()) * S_ >= letGoEvery) {
                    (void)madvise(const_cast<uchar*>(data_), size_t(size_), MADV_DONTNEED);
                    for (qint64 h : heldList_)
                        held_[size_t(h)] = false;
                    heldList_.clear();
                }
            }
        }
        return data_ + (pg - 1) * S_;
    }
    static int headOffset(qint64 pg) { return pg == 1 ? 100 : 0; }
    bool inFile(qint64 pg) const { return pg >= 1 && pg <= f_.pages; }

    // --- Claims ----------------------------------------------------------------

    // Whether a page may be claimed: unclaimed while the file is walked; when a
    // leaf or an index is read again, the page the walk claimed next.
    bool unclaimed(qint64 pg) const
    {
        if (replay_)
            return cursor_ < qsizetype(claimed_.size()) && claimed_[size_t(cursor_)] == pg;
        return use_[size_t(pg)] == Use::Unknown;
    }
    void claim(qint64 pg, Use use)
    {
        if (replay_) {
            ++cursor_;
            return;
        }
        use_[size_t(pg)] = use;
        claimed_.push_back(pg);
    }
    qsizetype claims() const { return qsizetype(claimed_.size()); }

    // Reads again what the walk read from the claims at `from` on.
    class Replay {
    public:
        Replay(Reader& r, qsizetype from) : r_(r), was_(r.replay_), at_(r.cursor_)
        {
            r.replay_ = true;
            r.cursor_ = from;
        }
        ~Replay()
        {
            r_.replay_ = was_;
            r_.cursor_ = at_;
        }
        Replay(const Replay&) = delete;
        Replay& operator=(const Replay&) = delete;

    private:
        Reader& r_;
        bool was_;
        qsizetype at_;
    };

    // The rows of a leaf as the walk read them, each with its cell.
    template <class F>
    void readLeaf(const Leaf& l, F&& each)
    {
        const Replay replay(*this, l.claims);
        Head h;
        if (!head(l.page, h))
            return;
        for (int i = 0; i < h.cells; ++i) {
            Row r;
            if (leafRow(l.page, h, i, r))
                each(std::move(r), i);
        }
    }

    using EntrySink = std::function<void(QVariantList&&, qint64 page, int cell, bool spilled)>;

    void replayIndex(IndexWork& x, const EntrySink& sink)
    {
        const Replay replay(*this, x.claims);
        walkIndex(x, x.root, 0, &sink);
    }

    struct Head {
        quint8 type = 0;
        int cells = 0;
        int pointers = 0;  // offset of the cell pointer array
        qint64 right = 0;  // right-most child of an interior page
    };

    bool head(qint64 pg, Head& h) const
    {
        if (!inFile(pg))
            return false;
        const uchar* p = page(pg);
        const int off = headOffset(pg);
        h.type = p[off];
        if (h.type != IndexInterior && h.type != TableInterior && h.type != IndexLeaf && h.type != TableLeaf)
            return false;
        const bool interior = h.type == IndexInterior || h.type == TableInterior;
        h.cells = be16(p + off + 3);
        h.pointers = off + (interior ? 12 : 8);
        if (h.pointers + 2 * h.cells > U_)
            return false;
        h.right = interior ? be32(p + off + 8) : 0;
        return true;
    }

    // Offset of cell i, or -1 when it points outside the cell content area.
    int cellOffset(qint64 pg, const Head& h, int i) const
    {
        const int c = be16(page(pg) + h.pointers + 2 * i);
        return c >= h.pointers + 2 * h.cells && c < U_ ? c : -1;
    }

    qint64 localSize(quint64 payload, bool tableLeaf) const
    {
        const qint64 most = tableLeaf ? U_ - 35 : (qint64(U_ - 12) * 64 / 255) - 23;
        if (payload <= quint64(most))
            return qint64(payload);
        const qint64 least = (qint64(U_ - 12) * 32 / 255) - 23;
        const qint64 k = least + qint64((payload - quint64(least)) % quint64(U_ - 4));
        return k <= most ? k : least;
    }

    struct Cell {
        bool ok = false;
        bool whole = true;
        bool spilled = false;  // part of it lies on overflow pages
        qint64 rowid = 0;
        qint64 child = 0;
        const uchar* local = nullptr;  // the part in the page
        qint64 localSize = 0;
        QByteArray spill;  // the whole payload, when part of it lies on overflow pages
        QByteArrayView payload() const
        {
            return spilled ? QByteArrayView(spill) : QByteArrayView(local, localSize);
        }
    };

    Cell readCell(qint64 pg, quint8 type, int c)
    {
        Cell cell;
        const uchar* p = page(pg);
        qint64 at = c;
        quint64 v;
        int k;
        if (type == TableInterior || type == IndexInterior) {
            if (at + 4 > U_)
                return cell;
            cell.child = be32(p + at);
            at += 4;
        }
        if (type == TableInterior) {
            if (!varint(p, U_, at, v, k))
                return cell;
            cell.rowid = qint64(v);
            cell.ok = true;
            return cell;
        }
        quint64 size;
        if (!varint(p, U_, at, size, k) || size > quint64(maxPayload))
            return cell;
        at += k;
        if (type == TableLeaf) {
            if (!varint(p, U_, at, v, k))
                return cell;
            cell.rowid = qint64(v);
            at += k;
        }
        const qint64 local = localSize(size, type == TableLeaf);
        if (local > U_ - at)
            return cell;
        cell.local = p + at;
        cell.localSize = local;
        at += local;
        if (qint64(size) > local) {
            if (at + 4 > U_)
                return cell;
            cell.spilled = true;
            cell.spill = QByteArray(reinterpret_cast<const char*>(cell.local), qsizetype(local));
            cell.whole = followOverflow(be32(p + at), qint64(size) - local, cell.spill);
        }
        cell.ok = true;
        return cell;
    }

    // Appends the rest of a payload from its overflow pages; false when the
    // chain breaks, leaving what was read before the break.
    bool followOverflow(qint64 next, qint64 remaining, QByteArray& out)
    {
        const qint64 chunk = U_ - 4;
        // No chain is longer than the file.
        if (remaining > (qint64(f_.pages) + 1) * chunk)
            return false;
        const qint64 limit = std::max(f_.pages, f_.pagesInHeader);
        while (remaining > 0) {
            if (next < 2 || !inFile(next) || !unclaimed(next))
                return false;
            const uchar* p = page(next);
            const qint64 following = be32(p);
            const bool last = remaining <= chunk;
            const qint64 take = std::min(remaining, chunk);
            // A page whose own link is wrong, or a page of nothing but zeros, is a
            // damaged page: its bytes are not the row's.
            if (last ? following != 0 : (following < 2 || following > limit))
                return false;
            if (last && take >= 8 && std::all_of(p, p + U_, [](uchar b) { return b == 0; }))
                return false;
            if (claim_)
                claim(next, Use::Overflow);
            out.append(reinterpret_cast<const char*>(p + 4), qsizetype(take));
            remaining -= take;
            next = following;
        }
        return true;
    }

    // --- Header and free list ----------------------------------------------

    bool readHeader()
    {
        static const char magic[] = "SQLite format 3";
        bool known = size_ >= 100 && std::memcmp(data_, magic, 16) == 0;
        if (known) {
            int s = be16(data_ + 16);
            if (s == 1)
                s = 65536;
            const int reserved = data_[20];
            if (s < 512 || s > 65536 || (s & (s - 1)) != 0 || s - reserved < 480) {
                known = false;
            } else {
                S_ = s;
                f_.reserved = reserved;
                const quint32 e = be32(data_ + 56);
                f_.encoding = e >= 1 && e <= 3 ? int(e) : 1;
                f_.pagesInHeader = be32(data_ + 28);
            }
        }
        f_.headerWhole = known;
        if (!known) {
            // The header is lost: the page size is the one at which the pages
            // look like pages of a tree.
            S_ = guessPageSize();
            if (S_ == 0)
                return false;
            f_.reserved = 0;
            f_.encoding = 1;
        }
        U_ = S_ - f_.reserved;
        f_.pageSize = S_;
        f_.pages = size_ / S_;
        return f_.pages >= 1;
    }

    // The page size at which most pages are tree pages whose cells fill them
    // to their end, as SQLite packs them; 0 when no size shows one.
    int guessPageSize()
    {
        int best = 0;
        qint64 bestScore = 0;
        for (int s = 512; s <= 65536; s *= 2) {
            if (size_ < 2 * qint64(s))
                break;
            S_ = s;
            U_ = s;
            f_.pages = size_ / s;
            qint64 score = 0;
            for (qint64 pg = 2; pg <= f_.pages; ++pg) {
                if (fillsToEnd(pg))
                    ++score;
            }
            if (score > bestScore) {
                best = s;
                bestScore = score;
            }
        }
        return best;
    }

    bool fillsToEnd(qint64 pg) const
    {
        Head h;
        if (!head(pg, h) || h.cells == 0)
            return false;
        const uchar* p = page(pg);
        for (int i = 0; i < h.cells; ++i) {
            const int c = cellOffset(pg, h, i);
            if (c < 0)
                return false;
            qint64 at = c;
            quint64 v;
            int k;
            if (h.type == TableInterior || h.type == IndexInterior)
                at += 4;
            if (h.type == TableInterior) {
                if (!varint(p, U_, at, v, k))
                    return false;
                if (at + k == U_)
                    return true;
                continue;
            }
            quint64 size;
            if (!varint(p, U_, at, size, k))
                return false;
            at += k;
            if (h.type == TableLeaf) {
                if (!varint(p, U_, at, v, k))
                    return false;
                at += k;
            }
            qint64 end = at + localSize(size, h.type == TableLeaf);
            if (qint64(size) > localSize(size, h.type == TableLeaf))
                end += 4;
            if (end == U_)
                return true;
        }
        return false;
    }

    // The free list is whole when its chain of trunks ends where it should and
    // names as many pages as the header counts; without the header it is unknown.
    void readFreeList()
    {
        if (!f_.headerWhole)
            return;
        qint64 trunk = be32(data_ + 32);
        const qint64 perTrunk = U_ / 4 - 2;
        bool broken = false;
        while (trunk != 0) {
            if (trunk < 2 || !inFile(trunk) || use_[size_t(trunk)] != Use::Unknown) {
                broken = true;
                break;
            }
            claim(trunk, Use::Free);
            const uchar* p = page(trunk);
            const qint64 leaves = be32(p + 4);
            if (leaves > perTrunk) {
                broken = true;
                break;
            }
            for (qint64 i = 0; i < leaves; ++i) {
                const qint64 leaf = be32(p + 8 + 4 * i);
                if (leaf >= 2 && inFile(leaf) && use_[size_t(leaf)] == Use::Unknown)
                    claim(leaf, Use::Free);
                else
                    broken = true;
            }
            trunk = be32(p);
        }
        f_.freePages = int(std::count(use_.begin(), use_.end(), Use::Free));
        f_.freeListWhole = !broken && f_.freePages == qint64(be32(data_ + 36));
    }

    // --- Trees ---------------------------------------------------------------

    // Walks a table's tree: the schema's rows are kept, the other tables'
    // leaves noted with the keys of their rows.
    void walkTable(Work& w, qint64 pg, qint64 lo, qint64 hi, int depth, Use owner)
    {
        Head h;
        if (depth > maxDepth || !inFile(pg) || use_[size_t(pg)] != Use::Unknown || !head(pg, h) ||
            (h.type != TableLeaf && h.type != TableInterior)) {
            ++w.t.pagesLost;
            w.gaps.append({lo, hi});
            return;
        }
        claim(pg, owner);
        if (h.type == TableLeaf) {
            const bool keep = owner == Use::Schema;
            Leaf leaf;
            leaf.page = pg;
            leaf.claims = claims();
            int found = 0;
            for (int i = 0; i < h.cells; ++i) {
                Row r;
                if (!leafRow(pg, h, i, r, keep)) {
                    ++w.t.cellsLost;
                    continue;
                }
                ++found;
                w.t.rowsPartial += int(r.partial);
                note(leaf, r.rowid);
                if (keep)
                    w.t.rows.push_back(std::move(r));
            }
            w.rows += found;
            if (!keep && found > 0)
                w.leaves.push_back(leaf);
            return;
        }
        qint64 prev = lo;
        std::optional<qint64> lostFrom;  // a child whose cell cannot be read: its range runs to the next key
        for (int i = 0; i < h.cells; ++i) {
            const int c = cellOffset(pg, h, i);
            const Cell cell = c < 0 ? Cell{} : readCell(pg, h.type, c);
            if (!cell.ok || cell.rowid < prev) {
                ++w.t.pagesLost;
                if (!lostFrom)
                    lostFrom = prev;
                continue;
            }
            if (lostFrom) {
                w.gaps.append({*lostFrom, cell.rowid});
                lostFrom.reset();
            }
            walkTable(w, cell.child, prev, cell.rowid, depth + 1, owner);
            prev = cell.rowid;
        }
        if (lostFrom)
            w.gaps.append({*lostFrom, hi});
        walkTable(w, h.right, prev, hi, depth + 1, owner);
    }

    bool leafRow(qint64 pg, const Head& h, int i, Row& r, bool keep = true)
    {
        const int c = cellOffset(pg, h, i);
        if (c < 0)
            return false;
        const Cell cell = readCell(pg, h.type, c);
        if (!cell.ok || !decodeRecord(cell.payload(), cell.whole, f_.encoding, r, keep))
            return false;
        r.rowid = cell.rowid;
        return true;
    }

    void broken(IndexWork& x) const
    {
        if (!replay_)
            x.ix.whole = false;
    }

    // Walks an index's tree, counting its entries; read again, gives them to `sink`.
    void walkIndex(IndexWork& x, qint64 pg, int depth, const EntrySink* sink)
    {
        Head h;
        if (depth > maxDepth || !inFile(pg) || !unclaimed(pg) || !head(pg, h) ||
            (h.type != IndexLeaf && h.type != IndexInterior)) {
            broken(x);
            return;
        }
        claim(pg, Use::Index);
        for (int i = 0; i < h.cells; ++i) {
            const int c = cellOffset(pg, h, i);
            const Cell cell = c < 0 ? Cell{} : readCell(pg, h.type, c);
            if (!cell.ok) {
                broken(x);
                continue;
            }
            if (h.type == IndexInterior)
                walkIndex(x, cell.child, depth + 1, sink);
            Row r;
            if (decodeRecord(cell.payload(), cell.whole, f_.encoding, r) && !r.partial && !r.values.isEmpty() &&
                r.values.last().typeId() == QMetaType::LongLong) {
                if (sink)
                    (*sink)(std::move(r.values), pg, i, cell.spilled);
                else
                    ++x.entries;
            } else {
                broken(x);
            }
        }
        if (h.type == IndexInterior)
            walkIndex(x, h.right, depth + 1, sink);
    }

    // The first leaf under a page, without claiming anything: whether the
    // page still starts a tree whose rows, one at least, have this shape.
    bool startsTree(qint64 pg, const Shape& s) const
    {
        for (int depth = 0; depth <= maxDepth; ++depth) {
            Head h;
            if (!inFile(pg) || use_[size_t(pg)] != Use::Unknown || !head(pg, h))
                return false;
            if (h.type == TableInterior) {
                const int c = h.cells > 0 ? cellOffset(pg, h, 0) : -1;
                pg = c < 0 ? h.right : be32(page(pg) + c);
                continue;
            }
            if (h.type != TableLeaf)
                return false;
            // A peek only: overflow pages are not followed.
            for (int i = 0; i < h.cells; ++i) {
                const int c = cellOffset(pg, h, i);
                if (c < 0)
                    return false;
                const uchar* p = page(pg);
                quint64 size, key;
                int k1, k2;
                if (!varint(p, U_, c, size, k1) || !varint(p, U_, c + k1, key, k2))
                    return false;
                const qint64 local = std::min<qint64>(localSize(size, true), U_ - (c + k1 + k2));
                Row r;
                if (!decodeRecord(QByteArrayView(p + c + k1 + k2, local), quint64(local) == size, f_.encoding,
                                  r) ||
                    !fits(r, s))
                    return false;
            }
            // An empty page tells nothing of whose it is.
            return h.cells > 0;
        }
        return false;
    }

    // --- Schema ----------------------------------------------------------------

    void readSchema()
    {
        schema_.t.name = QStringLiteral("sqlite_master");
        schema_.shape = &schemaShape_;
        walkTable(schema_, 1, lowest, highest, 0, Use::Schema);
        f_.schemaWhole = f_.headerWhole && schema_.t.pagesLost == 0 && schema_.t.cellsLost == 0;
        if (!f_.schemaWhole) {
            // Leaves of the schema whose interior page is lost: pages whose
            // every row is a schema row.
            for (qint64 pg = 2; pg <= f_.pages; ++pg) {
                Head h;
                if (use_[size_t(pg)] != Use::Unknown || !head(pg, h) || h.type != TableLeaf || h.cells == 0)
                    continue;
                std::vector<Row> rows;
                claim_ = false;
                const bool records = strictLeaf(pg, h, rows);
                claim_ = true;
                if (!records)
                    continue;
                const bool schemaRows = std::all_of(rows.begin(), rows.end(), [this](const Row& r) {
                    const QString type = r.values.value(0).toString();
                    return fits(r, schemaShape_) && r.columns == 5 &&
                           (type == QStringLiteral("table") || type == QStringLiteral("index") ||
                            type == QStringLiteral("view") || type == QStringLiteral("trigger"));
                });
                if (!schemaRows)
                    continue;
                rows.clear();
                (void)strictLeaf(pg, h, rows);  // again, claiming the overflow pages of the rows kept
                claim(pg, Use::Schema);
                schema_.t.rows.insert(schema_.t.rows.end(), rows.begin(), rows.end());
            }
        }
    }

    // Every row of a leaf, or false when one of them is not a record.
    bool strictLeaf(qint64 pg, const Head& h, std::vector<Row>& rows)
    {
        for (int i = 0; i < h.cells; ++i) {
            Row r;
            if (!leafRow(pg, h, i, r))
                return false;
            rows.push_back(std::move(r));
        }
        return true;
    }

    // Whether the file keeps its tables where a file made from the expected
    // schema keeps them: every root the surviving schema rows give is the
    // expected one. A file compacted since has moved them.
    bool placesTrusted() const
    {
        for (const Row& r : schema_.t.rows) {
            const QString type = r.values.value(0).toString();
            const qint64 root =
                r.values.value(3).typeId() == QMetaType::LongLong ? r.values.value(3).toLongLong() : -1;
            for (const Shape& s : expected_) {
                if (type == QStringLiteral("table") &&
                    s.table.compare(r.values.value(1).toString(), Qt::CaseInsensitive) == 0 && s.root != root)
                    return false;
                for (const IndexShape& i : s.indexes) {
                    if (type == QStringLiteral("index") &&
                        i.name.compare(r.values.value(1).toString(), Qt::CaseInsensitive) == 0 && i.root != root)
                        return false;
                }
            }
        }
        return true;
    }

    const Shape* shapeOf(const QString& table) const
    {
        if (table.compare(sequenceShape_.table, Qt::CaseInsensitive) == 0)
            return &sequenceShape_;
        for (const Shape& s : expected_) {
            if (s.table.compare(table, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    }

    Work* work(const QString& table)
    {
        for (Work& w : works_) {
            if (w.t.name.compare(table, Qt::CaseInsensitive) == 0)
                return &w;
        }
        return nullptr;
    }

    void readTables()
    {
        // The tables the schema names, in its order.
        for (const Row& r : schema_.t.rows) {
            if (r.values.size() < 4 || r.values.at(0).toString() != QStringLiteral("table"))
                continue;
            const QString name = r.values.at(1).toString();
            if (name.isEmpty() || work(name))
                continue;
            Work w;
            w.t.name = name;
            w.t.sql = r.values.value(4).toString();
            w.shape = shapeOf(name);
            w.t.root = r.values.at(3).typeId() == QMetaType::LongLong ? int(r.values.at(3).toLongLong()) : 0;
            works_.push_back(std::move(w));
        }
        for (Work& w : works_)
            walk(w);
        // Expected tables the schema no longer names: where a file of this
        // schema keeps them, when the page there still starts such a tree.
        QList<const Shape*> shapes;
        for (const Shape& s : expected_)
            shapes.append(&s);
        shapes.append(&sequenceShape_);
        for (const Shape* s : shapes) {
            // A schema read whole without key counters has no AUTOINCREMENT table.
            if (work(s->table) || (s == &sequenceShape_ && f_.schemaWhole))
                continue;
            Work w;
            w.t.name = s->table;
            w.shape = s;
            if (f_.schemaWhole)
                w.t.found = false;  // the file has no such table
            else if (placesTrusted() && s->root > 0 && startsTree(s->root, *s))
                w.t.root = s->root;
            walk(w);
            works_.push_back(std::move(w));
        }
        // The indexes of tables that lost rows: they tell which rows those were,
        // and claim pages found without a tree.
        for (const Row& r : schema_.t.rows) {
            if (r.values.size() < 5 || r.values.at(0).toString() != QStringLiteral("index"))
                continue;
            if (Work* w = work(r.values.at(2).toString())) {
                const qint64 root =
                    r.values.at(3).typeId() == QMetaType::LongLong ? r.values.at(3).toLongLong() : 0;
                QStringList columns = indexColumns(r.values.at(4).toString());
                addIndex(*w, r.values.at(1).toString(), columns, root);
            }
        }
        if (!f_.schemaWhole && placesTrusted()) {
            for (Work& w : works_) {
                if (!w.shape)
                    continue;
                for (const IndexShape& is : w.shape->indexes) {
                    const bool known = std::any_of(w.indexRoots.begin(), w.indexRoots.end(), [&](const auto& x) {
                        return x.first.compare(is.name, Qt::CaseInsensitive) == 0;
                    });
                    if (!known)
                        addIndex(w, is.name, is.columns, is.root);
                }
            }
        }
    }

    void walk(Work& w)
    {
        w.t.columns = columnNames(w.t.sql);
        if (w.t.columns.isEmpty() && w.shape) {
            for (const Column& c : w.shape->columns)
                w.t.columns.append(c.name);
        }
        if (!w.t.found)
            return;
        if (w.t.root > 0) {
            walkTable(w, w.t.root, lowest, highest, 0, Use::Table);
        } else {
            ++w.t.pagesLost;  // its whole tree is gone
            w.gaps.append(Gap{});
        }
    }

    void addIndex(Work& w, const QString& name, const QStringList& columns, qint64 root)
    {
        w.indexRoots.append(std::make_pair(name, int(root)));
        if (w.t.whole() || root <= 0 || columns.isEmpty())
            return;
        IndexWork x;
        x.ix.name = name;
        x.ix.table = w.t.name;
        x.ix.columns = columns;
        x.root = root;
        x.claims = claims();
        walkIndex(x, root, 0, nullptr);
        w.indexes.push_back(std::move(x));
    }

    // The index's entries by rowid, read again the first time they are wanted.
    void locate(IndexWork& x)
    {
        if (x.located)
            return;
        x.located = true;
        const qsizetype width = x.ix.columns.size() + 1;
        replayIndex(x, [&](QVariantList&& e, qint64 pg, int cell, bool spilled) {
            if (e.size() != width)
                return;
            const qint64 rowid = e.last().toLongLong();
            if (spilled) {
                x.byRowid.push_back({rowid, -1 - qint64(x.spilled.size())});
                x.spilled.push_back(std::move(e));
            } else {
                x.byRowid.push_back({rowid, (pg << 16) | cell});
            }
        });
        std::stable_sort(x.byRowid.begin(), x.byRowid.end(),
                         [](const Named& a, const Named& b) { return a.rowid < b.rowid; });
    }

    // The entry of an index for a rowid (the last its tree holds), or false.
    bool entryOf(IndexWork& x, qint64 rowid, QVariantList& entry)
    {
        locate(x);
        const auto it = std::upper_bound(x.byRowid.begin(), x.byRowid.end(), rowid,
                                         [](qint64 k, const Named& n) { return k < n.rowid; });
        if (it == x.byRowid.begin() || std::prev(it)->rowid != rowid)
            return false;
        const qint64 at = std::prev(it)->at;
        if (at < 0) {
            entry = x.spilled[size_t(-1 - at)];
            return true;
        }
        // A cell that lies whole in its page: read without claiming anything.
        const qint64 pg = at >> 16;
        Head h;
        Row r;
        const int c = head(pg, h) ? cellOffset(pg, h, int(at & 0xffff)) : -1;
        const Cell cell = c < 0 ? Cell{} : readCell(pg, h.type, c);
        if (!cell.ok || !decodeRecord(cell.payload(), cell.whole, f_.encoding, r))
            return false;
        entry = std::move(r.values);
        return true;
    }

    // --- Pages no tree reaches ---------------------------------------------------

    void adoptOrphans()
    {
        QSet<qint64> children;
        std::vector<qint64> interiors, leaves;
        for (qint64 pg = 2; pg <= f_.pages; ++pg) {
            Head h;
            if (use_[size_t(pg)] != Use::Unknown || !head(pg, h))
                continue;
            if (h.type == TableInterior) {
                interiors.push_back(pg);
                for (int i = 0; i < h.cells; ++i) {
                    const int c = cellOffset(pg, h, i);
                    if (c >= 0 && c + 4 <= U_)
                        children.insert(be32(page(pg) + c));
                }
                children.insert(h.right);
            } else if (h.type == TableLeaf) {
                leaves.push_back(pg);
            }
        }
        const auto take = [this](qint64 pg) {
            if (use_[size_t(pg)] != Use::Unknown)
                return;  // reached from another branch already, or a loop
            Unit u;
            u.page = int(pg);
            u.fit.resize(works_.size());
            for (size_t j = 0; j < works_.size(); ++j) {
                const Work& w = works_[j];
                u.fit[j] = w.shape && w.t.found && !w.t.whole();
            }
            collect(u, pg, 0);
            place(std::move(u));
        };
        // Branches first, from their topmost whole page, then lone leaves.
        for (qint64 pg : interiors) {
            if (!children.contains(pg))
                take(pg);
        }
        for (qint64 pg : interiors)
            take(pg);
        for (qint64 pg : leaves)
            take(pg);
    }

    // The leaves of a branch of pages no tree claims, and which tables' shape
    // their rows have; a leaf whose cells are not all records is no page of a table.
    void collect(Unit& u, qint64 pg, int depth)
    {
        Head h;
        if (depth > maxDepth || !inFile(pg) || use_[size_t(pg)] != Use::Unknown || !head(pg, h))
            return;
        if (h.type == TableLeaf) {
            Leaf leaf;
            leaf.page = pg;
            leaf.claims = claims();
            std::vector<Row> rows;
            if (h.cells == 0 || !strictLeaf(pg, h, rows)) {
                claim(pg, Use::Rejected);
                return;
            }
            claim(pg, Use::Table);
            for (const Row& r : rows) {
                note(leaf, r.rowid);
                u.first = std::min(u.first, r.rowid);
                u.last = std::max(u.last, r.rowid);
                u.partial += int(r.partial);
                for (size_t j = 0; j < works_.size(); ++j) {
                    if (u.fit[j] && !fits(r, *works_[j].shape))
                        u.fit[j] = false;
                }
            }
            u.rows += qint64(rows.size());
            u.leaves.push_back(leaf);
            return;
        }
        if (h.type != TableInterior)
            return;
        claim(pg, Use::Table);
        for (int i = 0; i < h.cells; ++i) {
            const int c = cellOffset(pg, h, i);
            if (c >= 0 && c + 4 <= U_)
                collect(u, be32(page(pg) + c), depth + 1);
        }
        collect(u, h.right, depth + 1);
    }

    // Every row is named by the table's indexes, with its values: each index
    // that holds its rowid agrees, and one at least holds it. A row of
    // another table (a deleted one) may share a rowid and one value by chance,
    // seldom all of them.
    bool confirmedByIndexes(Work& w, const Unit& u)
    {
        if (w.indexes.empty())
            return false;
        bool all = true;
        for (const Leaf& l : u.leaves) {
            readLeaf(l, [&](Row&& r, int) { all = all && confirmedByIndexes(w, r); });
            if (!all)
                return false;
        }
        return true;
    }

    bool confirmedByIndexes(Work& w, const Row& r)
    {
        bool named = false;
        QVariantList entry;
        for (IndexWork& x : w.indexes) {
            if (!entryOf(x, r.rowid, entry))
                continue;
            named = true;
            for (qsizetype c = 0; c < x.ix.columns.size(); ++c) {
                const qsizetype pos = position(w.t.columns, x.ix.columns.at(c));
                if (pos < 0)
                    return false;
                if (pos >= r.values.size())
                    continue;
                const bool alias = w.shape && pos < w.shape->columns.size() && w.shape->columns.at(pos).rowidAlias;
                if (!sameValue(alias ? QVariant(qlonglong(r.rowid)) : r.values.at(pos), entry.at(c)))
                    return false;
            }
        }
        return named;
    }

    void place(Unit u)
    {
        if (u.rows == 0)
            return;
        std::vector<Work*> fitting;
        for (size_t j = 0; j < works_.size(); ++j) {
            if (u.fit[j])
                fitting.push_back(&works_[j]);
        }
        Work* owner = nullptr;
        // The table's own indexes name these rows: they are its lost rows.
        for (Work* w : fitting) {
            if (confirmedByIndexes(*w, u)) {
                owner = w;
                break;
            }
        }
        // Else the one table with a lost branch whose key range holds them. A
        // table with an index read whole would have named them: rows it does
        // not name are not its own (a deleted page the free list lost). When
        // the free list is not read whole, a page it lost may hold deleted
        // rows of any key: the key range alone gives nothing back.
        if (!owner && f_.freeListWhole) {
            std::vector<Work*> inGap;
            for (Work* w : fitting) {
                const bool named = std::any_of(w->indexes.begin(), w->indexes.end(),
                                               [](const IndexWork& x) { return x.ix.whole && x.entries > 0; });
                if (!named && std::any_of(w->gaps.begin(), w->gaps.end(),
                                          [&](const Gap& g) { return g.holds(u.first, u.last); }))
                    inGap.push_back(w);
            }
            if (inGap.size() == 1)
                owner = inGap.front();
        }
        if (!owner) {
            Stray s;
            s.page = u.page;
            s.count = qsizetype(u.rows);
            for (Work* w : fitting)
                s.candidates.append(w->t.name);
            f_.strays.push_back(std::move(s));
            strayLeaves_.push_back(std::move(u.leaves));
            return;
        }
        owner->t.rowsAdopted += int(u.rows);
        owner->t.rowsPartial += u.partial;
        owner->rows += u.rows;
        owner->leaves.insert(owner->leaves.end(), u.leaves.begin(), u.leaves.end());
    }

    // The columns of a table that SQLite reads back as reals.
    static QList<qsizetype> realColumns(const Work& w)
    {
        QList<qsizetype> reals;
        if (!w.shape)
            return reals;
        for (qsizetype i = 0; i < w.t.columns.size(); ++i) {
            const qsizetype at = position(w.shape->columns, w.t.columns.at(i));
            if (at >= 0 && w.shape->columns.at(at).affinity == Affinity::Real)
                reals.append(i);
        }
        return reals;
    }

    Status finish()
    {
        bool anything = !schema_.t.rows.empty() || !f_.strays.empty();
        for (size_t j = 0; j < works_.size(); ++j) {
            const Work& w = works_[j];
            anything = anything || w.rows > 0;
            f_.tables.push_back(w.t);
            for (size_t k = 0; k < w.indexes.size(); ++k) {
                f_.indexes.push_back(w.indexes[k].ix);
                indexOf_.emplace_back(j, k);
            }
        }
        // Bytes that hold neither a schema nor a row are no database.
        if (!f_.headerWhole && !anything)
            return notADatabase();
        return {};
    }

    const uchar* data_;
    qint64 size_;
    const QList<Shape> expected_;
    std::unique_ptr<QFile> file_;  // mapped
    QByteArray copy_;              // or read whole, when it cannot be mapped
    int S_ = 0;
    int U_ = 0;
    File f_;
    std::vector<Use> use_;
    std::vector<qint64> claimed_;  // every page claimed, in the order it was
    bool replay_ = false;
    qsizetype cursor_ = 0;  // the next claim while reading again
    const Shape schemaShape_ = schemaShape();
    const Shape sequenceShape_ = sequenceShape();
    Work schema_;
    std::vector<Work> works_;
    std::vector<std::pair<size_t, size_t>> indexOf_;  // f_.indexes -> table, index of it
    std::vector<std::vector<Leaf>> strayLeaves_;      // per stray, its leaves
    bool claim_ = true;                               // whether reading a row claims its overflow pages
    bool mapped_ = false;
    static constexpr qint64 letGoEvery = 2 << 20;
    mutable qint64 current_ = 0;            // the page turned to last
    mutable std::vector<bool> held_;        // per page: read since the pages were let go
    mutable std::vector<qint64> heldList_;  // those pages
};

const Table* File::table(const QString& name) const
{
    for (const Table& t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

bool File::whole() const
{
    return headerWhole && schemaWhole && strays.empty() &&
           std::all_of(tables.begin(), tables.end(),
                       [](const Table& t) { return t.whole() && t.rowsPartial == 0; });
}

Reading::Reading(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}
Reading::Reading(Reading&&) noexcept = default;
Reading& Reading::operator=(Reading&&) noexcept = default;
Reading::~Reading() = default;

const File& Reading::file() const
{
    return reader_->file();
}

void Reading::rows(size_t table, const std::function<bool(Row&&)>& take)
{
    reader_->rows(table, take);
}

void Reading::rows(const QString& table, const std::function<bool(Row&&)>& take)
{
    const std::vector<Table>& tables = file().tables;
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].name.compare(table, Qt::CaseInsensitive) == 0)
            return rows(i, take);
    }
}

void Reading::entries(size_t index, const std::function<void(QVariantList&&)>& take)
{
    reader_->entries(index, take);
}

void Reading::strayRows(size_t stray, const std::function<void(Row&&)>& take)
{
    reader_->strayRows(stray, take);
}

Result<Reading> open(QByteArrayView bytes, const QList<Shape>& expected)
{
    auto reader = std::make_unique<Reader>(bytes, expected);
    if (Status s = reader->run(); !s.ok())
        return s.error();
    return Reading(std::move(reader));
}

Result<Reading> open(const QString& path, const QList<Shape>& expected)
{
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly))
        return makeError(dberr::CannotOpen, QStringLiteral("Impossible de lire ") + path);
    // Mapped, so a large file is not copied before it is read.
    const qint64 size = f->size();
    const uchar* mapped = size > 0 ? f->map(0, size) : nullptr;
    auto reader = std::make_unique<Reader>(QByteArrayView(mapped, mapped ? size : 0), expected);
    if (mapped)
        reader->mapped(std::move(f));
    else if (size > 0)
        reader->own(f->readAll());
    if (Status s = reader->run(); !s.ok())
        return s.error();
    return Reading(std::move(reader));
}

namespace {

// Every row, entry and stray row of a file walked.
Result<File> whole(Result<Reading> opened)
{
    if (!opened.ok())
        return opened.error();
    Reading& reading = opened.value();
    File f = reading.file();
    for (size_t i = 0; i < f.tables.size(); ++i) {
        reading.rows(i, [&](Row&& r) {
            f.tables[i].rows.push_back(std::move(r));
            return true;
        });
    }
    for (size_t i = 0; i < f.indexes.size(); ++i)
        reading.entries(i, [&](QVariantList&& e) { f.indexes[i].entries.push_back(std::move(e)); });
    for (size_t i = 0; i < f.strays.size(); ++i)
        reading.strayRows(i, [&](Row&& r) { f.strays[i].rows.push_back(std::move(r)); });
    return f;
}

}  // namespace

Result<File> read(QByteArrayView bytes, const QList<Shape>& expected)
{
    return whole(open(bytes, expected));
}

Result<File> read(const QString& path, const QList<Shape>& expected)
{
    return whole(open(path, expected));
}

Result<bool> readsWhole(const QString& path, const QList<Shape>& expected)
{
    Result<Reading> r = open(path, expected);
    if (!r.ok())
        return r.error();
    return r.value().file().whole();
}

namespace {

int denySelect(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_SELECT || action == SQLITE_ATTACH || action == SQLITE_PRAGMA ? SQLITE_DENY : SQLITE_OK;
}

int stopLongWork(void* steps)
{
    return ++*static_cast<int*>(steps) > 1000;
}

}  // namespace

namespace {

Affinity affinityOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QStringLiteral("INT")))
        return Affinity::Integer;
    if (t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("CLOB")) ||
        t.contains(QStringLiteral("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QStringLiteral("BLOB")))
        return Affinity::Blob;
    if (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("FLOA")) ||
        t.contains(QStringLiteral("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

}  // namespace

Result<QList<Shape>> shapesOf(Database& schema)
{
    Result<Recordset> tables = schema.openQuery(
        QStringLiteral("SELECT name, rootpage FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                       "ORDER BY rootpage"));
    if (!tables.ok())
        return tables.error();
    QList<Shape> list;
    for (Recordset& t = tables.value(); !t.eof(); t.moveNext()) {
        Shape s;
        s.table = t.value(0).toString();
        s.root = t.value(1).toInt();
        Result<Recordset> columns = schema.openQuery(
            QStringLiteral("SELECT name, type, \"notnull\", pk, (SELECT count(*) FROM pragma_table_info(?1) "
                           "WHERE pk > 0) FROM pragma_table_info(?1) ORDER BY cid"),
            {s.table});
        if (!columns.ok())
            return columns.error();
        for (Recordset& c = columns.value(); !c.eof(); c.moveNext()) {
            Column col;
            col.name = c.value(0).toString();
            col.affinity = affinityOf(c.value(1).toString());
            col.notNull = c.value(2).toInt() != 0;
            // Only a lone INTEGER PRIMARY KEY stands for the rowid.
            col.rowidAlias = c.value(3).toInt() == 1 && c.value(4).toInt() == 1 &&
                             c.value(1).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
            s.columns.append(col);
        }
        Result<Recordset> indexes = schema.openQuery(
            QStringLiteral("SELECT m.name, m.rootpage, (SELECT group_concat(name, ',') FROM "
                           "(SELECT name FROM pragma_index_info(m.name) ORDER BY seqno)) "
                           "FROM sqlite_master m WHERE m.type = 'index' AND m.tbl_name = ? ORDER BY m.name"),
            {s.table});
        if (!indexes.ok())
            return indexes.error();
        for (Recordset& i = indexes.value(); !i.eof(); i.moveNext())
            s.indexes.append(
                {i.value(0).toString(), i.value(2).toString().split(QLatin1Char(',')), i.value(1).toInt()});
        list.append(s);
    }
    return list;
}

QStringList columnNames(const QString& createTable)
{
    const QString sql = createTable.trimmed();
    if (!sql.startsWith(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive) || sql.size() > 100'000)
        return {};
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return {};
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    registerFunctions(db.get());
    // The statement comes from a damaged file: it may only create a table.
    int steps = 0;
    sqlite3_set_authorizer(db.get(), denySelect, nullptr);
    sqlite3_progress_handler(db.get(), 100, stopLongWork, &steps);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    bool created = false;
    if (sqlite3_prepare_v2(db.get(), utf8.constData(), int(utf8.size()), &st, &tail) == SQLITE_OK && st) {
        const QByteArray rest = QByteArray(tail).trimmed();
        created = (rest.isEmpty() || rest == ";") && sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_set_authorizer(db.get(), nullptr, nullptr);
    sqlite3_progress_handler(db.get(), 0, nullptr, nullptr);
    if (!created)
        return {};
    QStringList names;
    st = nullptr;
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                           "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' ORDER BY p.cid",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    }
    sqlite3_finalize(st);
    return names;
}

}  // namespace platform::salvage
