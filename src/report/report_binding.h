#pragma once

// A report's template bound to its data. Each name the template uses is
// found once, among the header's fields, the rows' fields and the sums, and
// a name the data does not hold refuses the print before anything is laid
// out (Binder). What is bound is filled wherever a page measures or draws it
// (Filler), and a table's rows are walked one at a time (RowCursor): a list
// of any length holds one filled row.

#include "platform/money.h"
#include "report/report_data.h"
#include "report/report_definition.h"
#include "report/report_template.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <set>
#include <vector>

namespace platform::rpt {

// What a name of the template stands for.
struct Ref {
    enum class Kind { Header, Field, RowNumber, RowCount, Sum };
    Kind kind = Kind::Header;
    int index = -1;
    QString pattern;  // Sum
};

struct Bound {
    enum class Kind { Text, Value, Section, Inverted, Rows, NoRows, Groups, NoGroups };
    Kind kind = Kind::Text;
    QString text;
    Ref ref;
    std::vector<Bound> children;
};

// A table's rows and sections, with each row's cells bound where it stands.
struct BoundItem {
    Bound::Kind kind = Bound::Kind::Text;  // Text: a row
    int row = -1;
    Ref ref;
    std::vector<BoundItem> children;
};

enum class Scope { Root, Group, Row };

class Binder {
public:
    Binder(const ReportDefinition& d, const ReportData& data) : d_(d), data_(data) {}

    std::vector<Bound> nodes(const rpt::Nodes& in, Scope scope);

    // Binds the rows of a table where they stand; cells[row] gets each row's cells.
    std::vector<BoundItem> items(const std::vector<rpt::TableItem>& in, Scope scope,
                                 const rpt::TableTemplate& form,
                                 std::vector<std::vector<std::vector<Bound>>>& cells);

    std::set<QString> unknown;
    QString fault;

private:
    bool section(const QString& name, bool inverted, Scope scope, Bound::Kind& kind, Ref& ref, Scope& inner);
    bool resolve(const QString& name, Scope scope, Ref& ref, bool asSection);
    bool refuse(const QString& what);

    const ReportDefinition& d_;
    const ReportData& data_;
};

struct Context {
    int row = -1;  // the current row, or the first of the current group
    int from = 0;  // the rows in scope
    int to = 0;
};

struct FilledRow {
    int form = -1;
    QStringList cells;
    // What each cell holds (CellKind): one figure, which never wraps, is as
    // wide as it is and stands on its units; a text wholly of one direction
    // other than the page's, laid out in it rather than isolated.
    QVarLengthArray<quint8, 24> kinds;
};

class Filler {
public:
    Filler(const ReportData& data, bool rightToLeft) : data_(data), rtl_(rightToLeft) {}

    enum class Mode { Html, Plain };

    void nodes(const std::vector<Bound>& in, const Context& c, Mode mode, QString& out) const;

    // One row of a table, its cells filled in their context.
    void row(int form, const Context& c, const rpt::TableTemplate& table,
             const std::vector<std::vector<std::vector<Bound>>>& cells, FilledRow& out) const;

    // Every row of a table's items (its headings), in order.
    void items(const std::vector<BoundItem>& in, const Context& c, const rpt::TableTemplate& form,
               const std::vector<std::vector<std::vector<Bound>>>& cells, std::vector<FilledRow>& out) const;

    int groups() const { return int(data_.groupStarts.size()); }

    Context group(int g) const;

    // Empty, blank and zero are false, as the old report engine tested them.
    bool truth(const Ref& ref, const Context& c) const;

private:
    Money sum(const Ref& ref, const Context& c) const;
    QString value(const Ref& ref, const Context& c) const;

    const ReportData& data_;
    bool rtl_;
};

// Where a table's listing stands: the rows of its body one after the other,
// each with the context it is filled in, from the first or from where a page
// starts. A page keeps a copy to draw its rows again; nothing else of a row
// is kept once it is measured or drawn.
class RowCursor {
public:
    RowCursor() = default;
    RowCursor(const std::vector<BoundItem>& items, const Context& c) { frames_.push_back({&items, 0, c}); }

    // The next row's template and context; false after the last.
    bool next(const Filler& filler, int& form, Context& context);

private:
    enum class Loop { None, Rows, Groups };
    struct Frame {
        const std::vector<BoundItem>* items = nullptr;
        size_t next = 0;
        Context c;
        Loop loop = Loop::None;
        const BoundItem* item = nullptr;  // a loop's
        int at = 0;
        int end = 0;
    };
    std::vector<Frame> frames_;
};

}  // namespace platform::rpt
