/*
 * Binds parsed report templates to the report's data and fills them in. Binder walks the
 * template's nodes and table items once. It resolves each name to a Ref (header, field, sum, row
 * number or row count) by its scope, Root, Group or Row, and turns rows and groups sections, and
 * their inverted forms, into loop or empty-case kinds. A name it cannot resolve goes into unknown
 * and the first structural error into fault; either way that node is dropped. Filler then walks
 * the Bound trees with a Context of current row and row range, writing text or building table
 * rows, while RowCursor walks the same bound table items with an explicit stack, returning one row
 * form and context per call.
 */
#include "report/report_binding.h"

#include "platform/number_text.h"
#include "report/report_reading_order.h"

namespace platform::rpt {

namespace {

// Blanks run together as HTML runs them; line separators stay.
QString collapseBlanks(const QString& s)
{
    // Only these five ASCII blanks count. QChar::LineSeparator is kept as a break, and other
    // Unicode spaces are left as ordinary characters.
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\f');
    };
    // Most texts have single spaces between words and none around: kept as they are.
    bool plain = s.isEmpty() || (!isBlank(s.front()) && !isBlank(s.back()));
    // A space is plain only between two non-blank characters that are not line separators; s.at(i
    // + 1) stays in range because a plain text cannot end with a blank. "a b" is returned as it
    // is, while "a  b" or "a\tb" takes the rebuild.
    for (qsizetype i = 0; plain && i < s.size(); ++i)
        plain = s.at(i) == QLatin1Char(' ') ? !isBlank(s.at(i + 1)) && s.at(i + 1) != QChar::LineSeparator &&
                                                  (i == 0 || s.at(i - 1) != QChar::LineSeparator)
                                            : !isBlank(s.at(i));
    if (plain)
        return s;
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\f')) {
            blank = true;
            continue;
        }
        if (c == QChar::LineSeparator) {
            out += c;
            blank = false;
            continue;
        }
        if (blank && !out.isEmpty() && out.back() != QChar::LineSeparator)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

// A cell of markup as a reader sees it: its tags left out.
QString visibleText(const QString& html)
{
    // Everything from a '<' to the next '>' is dropped, so "<b>12</b> DH" gives "12 DH". A '>'
    // outside a tag is dropped too, and an unclosed '<' hides the rest; what remains goes through
    // rpt::readEntities.
    QString text;
    text.reserve(html.size());
    bool tag = false;
    for (const QChar c : html) {
        if (c == QLatin1Char('<'))
            tag = true;
        else if (c == QLatin1Char('>'))
            tag = false;
        else if (!tag)
            text += c;
    }
    return rpt::readEntities(text);
}

}  // namespace

// Text is copied, a field becomes a Value with its Ref, and a section binds its children in the
// scope section() chose. A field or section that fails to bind is left out with all its children,
// so the output can be shorter than the input.
std::vector<Bound> Binder::nodes(const rpt::Nodes& in, Scope scope)
{
    std::vector<Bound> out;
    for (const rpt::Node& n : in) {
        Bound b;
        switch (n.kind) {
        case rpt::Node::Kind::Text:
            b.text = n.text;
            break;
        case rpt::Node::Kind::Field:
            b.kind = Bound::Kind::Value;
            if (!resolve(n.text, scope, b.ref, false))
                continue;
            break;
        case rpt::Node::Kind::Section:
        case rpt::Node::Kind::Inverted: {
            const bool inverted = n.kind == rpt::Node::Kind::Inverted;
            Scope inner = scope;
            if (!section(n.text, inverted, scope, b.kind, b.ref, inner))
                continue;
            b.children = nodes(n.children, inner);
            break;
        }
        }
        out.push_back(std::move(b));
    }
    return out;
}

// A row item records its row form and binds that form's cells in the scope where the item stands,
// so cells inside a rows section can name fields. The bound cells are appended to cells[row],
// which must already have one entry per row of form.
std::vector<BoundItem> Binder::items(const std::vector<rpt::TableItem>& in, Scope scope,
                                     const rpt::TableTemplate& form,
                                     std::vector<std::vector<std::vector<Bound>>>& cells)
{
    std::vector<BoundItem> out;
    for (const rpt::TableItem& item : in) {
        BoundItem b;
        if (item.kind == rpt::TableItem::Kind::Row) {
            b.row = item.row;
            std::vector<std::vector<Bound>>& row = cells[size_t(item.row)];
            for (const rpt::CellTemplate& cell : form.rows[size_t(item.row)].cells)
                row.push_back(nodes(cell.content, scope));
        } else {
            Scope inner = scope;
            if (!section(item.name, item.kind == rpt::TableItem::Kind::Inverted, scope, b.kind, b.ref, inner))
                continue;
            b.children = items(item.children, inner, form, cells);
        }
        out.push_back(std::move(b));
    }
    return out;
}

// rows is allowed anywhere but inside rows: the plain form sets the inner scope to Row, while the
// inverted form keeps the outer scope. groups is allowed only at root and only when d_.group is
// set. Any other name is a section resolved like a field, with the scope unchanged.
bool Binder::section(const QString& name, bool inverted, Scope scope, Bound::Kind& kind, Ref& ref, Scope& inner)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("rows")) {
        if (scope == Scope::Row)
            return refuse(QStringLiteral("{{#rows}} dans les lignes elles-mêmes"));
        kind = inverted ? Bound::Kind::NoRows : Bound::Kind::Rows;
        if (!inverted)
            inner = Scope::Row;
        return true;
    }
    if (lower == QLatin1String("groups")) {
        if (scope != Scope::Root)
            return refuse(QStringLiteral("{{#groups}} dans un groupe ou une ligne"));
        if (d_.group.isEmpty())
            return refuse(QStringLiteral("{{#groups}} sans regroupement ([data] group = champ)"));
        kind = inverted ? Bound::Kind::NoGroups : Bound::Kind::Groups;
        if (!inverted)
            inner = Scope::Group;
        return true;
    }
    kind = inverted ? Bound::Kind::Inverted : Bound::Kind::Section;
    return resolve(name, scope, ref, true);
}

// Names match without regard to case, and row_count is accepted in any scope. A sum. name is
// looked up only among the summed fields and never falls back to headers. Other names try row
// fields first, and only outside Root, then headers, so at root a field name ends in unknown. A
// row_number outside Row scope goes through that same lookup.
bool Binder::resolve(const QString& name, Scope scope, Ref& ref, bool asSection)
{
    const QString lower = name.toLower();
    if (!asSection && (lower == QLatin1String("rows") || lower == QLatin1String("groups")))
        return refuse(QStringLiteral("{{") + name + QStringLiteral("}} s'emploie en section : {{#") + name +
                      QStringLiteral("}} ... {{/") + name + QStringLiteral("}}"));
    if (lower == QLatin1String("row_number") && scope == Scope::Row) {
        ref.kind = Ref::Kind::RowNumber;
        return true;
    }
    if (lower == QLatin1String("row_count")) {
        ref.kind = Ref::Kind::RowCount;
        return true;
    }
    if (lower.startsWith(QLatin1String("sum."))) {
        for (int i = 0; i < data_.summed.size(); ++i) {
            if (data_.summed.at(i).compare(lower.mid(4), Qt::CaseInsensitive) == 0) {
                ref.kind = Ref::Kind::Sum;
                ref.index = i;
                ref.pattern = d_.formatOf(lower);
                return true;
            }
        }
    } else {
        if (scope != Scope::Root) {
            ref.index = data_.fieldIndex(name);
            if (ref.index >= 0) {
                ref.kind = Ref::Kind::Field;
                return true;
            }
        }
        for (int i = 0; i < data_.headerFields.size(); ++i) {
            if (data_.headerFields.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                ref.kind = Ref::Kind::Header;
                ref.index = i;
                return true;
            }
        }
    }
    unknown.insert(name);
    return false;
}

// Keeps only the first fault, so the message is the earliest problem met; returning false lets
// each caller return the call directly.
bool Binder::refuse(const QString& what)
{
    if (fault.isEmpty())
        fault = what;
    return false;
}

void Filler::nodes(const std::vector<Bound>& in, const Context& c, Mode mode, QString& out) const
{
    for (const Bound& b : in) {
        switch (b.kind) {
        case Bound::Kind::Text:
            out += b.text;
            break;
        case Bound::Kind::Value: {
            // A value written against the page (an Arabic one on a French
            // page) reads whole in its own direction.
            const QString v = value(b.ref, c);
            out += mode == Mode::Html ? escapeHtml(v, rtl_, rtl_) : plainValue(v, rtl_);
            break;
        }
        case Bound::Kind::Section:
        case Bound::Kind::Inverted:
            // A Section shows its children when its ref is true, an Inverted one when it is false.
            if (truth(b.ref, c) == (b.kind == Bound::Kind::Section))
                nodes(b.children, c, mode, out);
            break;
        // Each row of the range gets its own pass with that row current and the range unchanged,
        // so sums inside still cover the whole range.
        case Bound::Kind::Rows:
            for (int r = c.from; r < c.to; ++r)
                nodes(b.children, {r, c.from, c.to}, mode, out);
            break;
        case Bound::Kind::Groups:
            // Loops over every group whatever the context; the binder allows groups only at root.
            for (int g = 0; g < data_.groupStarts.size(); ++g)
                nodes(b.children, group(g), mode, out);
            break;
        case Bound::Kind::NoRows:
        case Bound::Kind::NoGroups:
            // The empty case is shown in the same context, and only when the range holds no rows.
            if (c.to == c.from)
                nodes(b.children, c, mode, out);
            break;
        }
    }
}

// Fills one table row: each cell's content, plus a kind byte that holds the text's direction and
// the Figure flag.
void Filler::row(int form, const Context& c, const rpt::TableTemplate& table,
                 const std::vector<std::vector<std::vector<Bound>>>& cells, FilledRow& out) const
{
    out.form = form;
    out.cells.clear();
    out.kinds.clear();
    const rpt::RowTemplate& r = table.rows[size_t(form)];
    for (size_t i = 0; i < r.cells.size(); ++i) {
        QString content;
        nodes(cells[size_t(form)][i], c, r.cells[i].rich ? Mode::Html : Mode::Plain, content);
        quint8 kind = 0;
        // Only plain cells have blanks collapsed, a whole direction measured and embeddings added;
        // rich cells keep kind 0 until the figure test.
        if (!r.cells[i].rich) {
            content = collapseBlanks(content);
            kind = wholeDirection(content);
            content = asEmbeddings(content);
        }
        // A cell laid out whole in its own direction joins its fields in it.
        const bool rtl = kind == LeftToRight ? false : kind == RightToLeft ? true : rtl_;
        content = resolveTemplateIsolates(content, rtl, r.cells[i].rich);
        if (isFigure(r.cells[i].rich ? visibleText(content) : content))
            kind |= Figure;
        out.kinds.append(kind);
        out.cells.append(std::move(content));
    }
}

void Filler::items(const std::vector<BoundItem>& in, const Context& c, const rpt::TableTemplate& form,
                   const std::vector<std::vector<std::vector<Bound>>>& cells, std::vector<FilledRow>& out) const
{
    for (const BoundItem& b : in) {
        switch (b.kind) {
        case Bound::Kind::Text:
            row(b.row, c, form, cells, out.emplace_back());
            break;
        case Bound::Kind::Section:
        case Bound::Kind::Inverted:
            if (truth(b.ref, c) == (b.kind == Bound::Kind::Section))
                items(b.children, c, form, cells, out);
            break;
        case Bound::Kind::Rows:
            for (int r = c.from; r < c.to; ++r)
                items(b.children, {r, c.from, c.to}, form, cells, out);
            break;
        case Bound::Kind::Groups:
            for (int g = 0; g < data_.groupStarts.size(); ++g)
                items(b.children, group(g), form, cells, out);
            break;
        case Bound::Kind::NoRows:
        case Bound::Kind::NoGroups:
            if (c.to == c.from)
                items(b.children, c, form, cells, out);
            break;
        case Bound::Kind::Value:
            break;
        }
    }
}

// Group g runs from its start to the next group's start, and the last group to the end of rows.
// With groupStarts {0, 3, 7} and 10 rows, group 1 is rows 3 to 7 and group 2 rows 7 to 10. The
// current row is the group's first, so fields in a group scope read that row.
Context Filler::group(int g) const
{
    const int from = data_.groupStarts.at(g);
    const int to = g + 1 < data_.groupStarts.size() ? data_.groupStarts.at(g + 1) : int(data_.rows.size());
    return {from, from, to};
}

bool Filler::truth(const Ref& ref, const Context& c) const
{
    switch (ref.kind) {
    case Ref::Kind::Header:
        return isSetText(data_.header.value(ref.index));
    case Ref::Kind::Field:
        // A field tests true only when the context has a current row.
        return c.row >= 0 && data_.isSet(c.row, ref.index);
    case Ref::Kind::RowNumber:
        return true;
    case Ref::Kind::RowCount:
        return c.to > c.from;
    case Ref::Kind::Sum:
        return !sum(ref, c).isZero();
    }
    return false;
}

// Adds the summed column over the whole range of the context, so inside a group it gives the
// group's total, and inside rows the range's total rather than a running sum.
Money Filler::sum(const Ref& ref, const Context& c) const
{
    Money total;
    for (int r = c.from; r < c.to; ++r)
        total += data_.amount(r, ref.index);
    return total;
}

QString Filler::value(const Ref& ref, const Context& c) const
{
    switch (ref.kind) {
    case Ref::Kind::Header:
        return data_.header.value(ref.index);
    case Ref::Kind::Field:
        return c.row >= 0 ? data_.rows.text(c.row, ref.index) : QString();
    case Ref::Kind::RowNumber:
        // The index in the whole data plus one, not the place within the group: in a group of rows
        // 3 to 7, the first row shows 4.
        return QString::number(c.row + 1);
    case Ref::Kind::RowCount:
        return QString::number(c.to - c.from);
    case Ref::Kind::Sum: {
        const Money total = sum(ref, c);
        // Without a pattern, the total goes through Str on its double value and is trimmed;
        // otherwise Money formats it with the pattern.
        return ref.pattern.isEmpty() ? Str(total.toDouble()).trimmed() : total.format(ref.pattern);
    }
    }
    return {};
}

// Item frames walk a list of BoundItem in one context; loop frames push one item frame of the loop
// item's children per row or group. Returns true at each row item, with its form and context, in
// the same order as Filler::items, and false once the stack is empty. The frames point into the
// bound items, which must stay alive and unmoved while the cursor runs.
bool RowCursor::next(const Filler& filler, int& form, Context& context)
{
    while (!frames_.empty()) {
        Frame& f = frames_.back();
        if (f.loop != Loop::None) {
            if (f.at >= f.end) {
                frames_.pop_back();
                continue;
            }
            // at is advanced before the push, so once the child frame is popped the loop frame
            // resumes with the next row or group.
            const Context c = f.loop == Loop::Rows ? Context{f.at, f.c.from, f.c.to} : filler.group(f.at);
            ++f.at;
            const std::vector<BoundItem>* children = &f.item->children;
            frames_.push_back({children, 0, c});
            continue;
        }
        if (f.next >= f.items->size()) {
            frames_.pop_back();
            continue;
        }
        const BoundItem& b = (*f.items)[f.next++];
        const Context c = f.c;
        switch (b.kind) {
        case Bound::Kind::Text:
            form = b.row;
            context = c;
            return true;
        case Bound::Kind::Section:
        case Bound::Kind::Inverted:
            if (filler.truth(b.ref, c) == (b.kind == Bound::Kind::Section))
                frames_.push_back({&b.children, 0, c});
            break;
        case Bound::Kind::Rows:
            // A rows loop covers the current range, and a groups loop covers groups 0 to
            // filler.groups().
            frames_.push_back({nullptr, 0, c, Loop::Rows, &b, c.from, c.to});
            break;
        case Bound::Kind::Groups:
            frames_.push_back({nullptr, 0, c, Loop::Groups, &b, 0, filler.groups()});
            break;
        case Bound::Kind::NoRows:
        case Bound::Kind::NoGroups:
            if (c.to == c.from)
                frames_.push_back({&b.children, 0, c});
            break;
        case Bound::Kind::Value:
            break;
        }
    }
    return false;
}

}  // namespace platform::rpt
