/*
 * Turns a report template, HTML with {{...}} tags, into a CompiledTemplate made of flowing blocks
 * and table blocks. The Tokenizer cuts the text into text, {{...}}, HTML tag and HTML comment
 * tokens. The Compiler first finds the top-level tables that list rows, then compiles the flowing
 * runs between them into trees of nodes and each such table into rows, cells and section items.
 * For a right-to-left report, Mirror rewrites the text with every row's cells in reverse order,
 * and that text is compiled again. A fault stops the work: the first one is kept with its line,
 * and the blocks are dropped.
 */
#include "report/report_template.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace platform::rpt {
namespace {

// ---------------------------------------------------------------- tokens

struct Token {
    // Text is anything that is not a tag; Comment is an HTML comment, while a {{!...}} comment
    // stays a Mustache token marked by its sigil.
    enum class Kind { Text, Mustache, Html, Comment };
    Kind kind = Kind::Text;
    // Offsets into the scanned string, with end exclusive, so the token's source is the span from
    // begin to end.
    qsizetype begin = 0;
    qsizetype end = 0;
    QChar sigil;   // Mustache: '#', '^', '/', '!', or none for a field
    QString name;  // Mustache: the name; Html: the element, in lower case
    // Html only: the tag was written "</name".
    bool closing = false;
    QList<std::pair<QString, QString>> attributes;  // Html, names in lower case
};

// Only ASCII letters and underscore count, so a name that starts with an accented letter is
// refused.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A field, or "sum." and a field.
bool isFieldName(const QString& name)
{
    // Everything after the first dot must be a plain name, so "sum.total" and "SUM.total" pass,
    // while "a.b", "sum.a.b" and "sum." are refused.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const auto plain = [](QStringView n) {
        if (n.isEmpty() || !isNameStart(n.front()))
            return false;
        return std::all_of(n.begin(), n.end(), isNameChar);
    };
    if (dot < 0)
        return plain(name);
    return QStringView(name).left(dot).compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0 &&
           plain(QStringView(name).mid(dot + 1));
}

// An empty fault means the scan succeeded; otherwise faultAt is the offset in the text where it
// failed, and list holds the tokens read before it.
struct Tokens {
    std::vector<Token> list;
    QString fault;
    qsizetype faultAt = 0;
};

// Keeps only a reference to the text, which must outlive the tokenizer.
class Tokenizer {
public:
    explicit Tokenizer(const QString& s) : s_(s) {}

    // A "{{" always opens a {{...}} token, and a malformed one ends the whole scan. A "<" becomes
    // a tag only when html() accepts it and is otherwise left in the pending text, which is
    // flushed as one Text token before the next tag.
    Tokens run()
    {
        qsizetype text = 0;  // start of the pending text
        qsizetype i = 0;
        // An empty span pushes nothing, so two tags side by side have no Text token between them.
        const auto flush = [&](qsizetype to) {
            if (to > text)
                out_.list.push_back({Token::Kind::Text, text, to, {}, {}, false, {}});
        };
        while (i < s_.size()) {
            if (s_.at(i) == QLatin1Char('{') && i + 1 < s_.size() && s_.at(i + 1) == QLatin1Char('{')) {
                flush(i);
                // On failure the fault is already set in out_, and the tokens read so far are
                // returned with it.
                if (!mustache(i))
                    return out_;
                // mustache() pushes exactly one token when it succeeds, so the last token gives
                // the point to resume from.
                i = out_.list.back().end;
                text = i;
                continue;
            }
            if (s_.at(i) == QLatin1Char('<')) {
                Token tag;
                if (html(i, tag)) {
                    flush(i);
                    out_.list.push_back(tag);
                    i = tag.end;
                    text = i;
                    continue;
                }
            }
            ++i;
        }
        flush(i);
        return out_;
    }

private:
    bool fail(qsizetype at, const QString& what)
    {
        out_.fault = what;
        out_.faultAt = at;
        return false;
    }

    bool mustache(qsizetype i)
    {
        // "{{{" is checked before any "}}" is looked for, so it is refused even without a close.
        if (s_.mid(i, 3) == QStringLiteral("{{{"))
            return fail(i, QStringLiteral("champ sans échappement ({{{...}}} ou {{&...}}) dans le modèle"));
        // The first "}}" closes the tag; "{{}}" leaves an empty name and is refused below as an
        // incorrect name.
        const qsizetype close = s_.indexOf(QStringLiteral("}}"), i + 2);
        if (close < 0)
            return fail(i, QStringLiteral("\"{{\" sans \"}}\" dans le modèle"));
        Token t;
        t.kind = Token::Kind::Mustache;
        t.begin = i;
        t.end = close + 2;
        // Blanks inside the braces are dropped, so "{{ total }}" reads as total.
        QString inner = s_.mid(i + 2, close - i - 2).trimmed();
        const QChar first = inner.isEmpty() ? QChar() : inner.front();
        if (first == QLatin1Char('&'))
            return fail(i, QStringLiteral("champ sans échappement ({{{...}}} ou {{&...}}) dans le modèle"));
        if (first == QLatin1Char('>'))
            return fail(i, QStringLiteral("les modèles partiels ({{>...}}) ne sont pas pris en charge"));
        if (first == QLatin1Char('='))
            return fail(i, QStringLiteral("le changement de délimiteurs ({{=...=}}) n'est pas pris en charge"));
        // The comment's text is not kept: the token has no name, and it ends at the first "}}".
        if (first == QLatin1Char('!')) {
            t.sigil = first;
            out_.list.push_back(t);
            return true;
        }
        // The sigil is stripped and the blanks after it dropped: "{{# rows }}" becomes a '#' token
        // named rows.
        if (first == QLatin1Char('#') || first == QLatin1Char('^') || first == QLatin1Char('/')) {
            t.sigil = first;
            inner = inner.mid(1).trimmed();
        }
        // Section tags take the same names as fields, so "{{#sum.total}}" is accepted here too.
        if (!isFieldName(inner))
            return fail(i, QStringLiteral("nom incorrect ") + s_.mid(i, close + 2 - i));
        t.name = inner;
        out_.list.push_back(t);
        return true;
    }

    // An HTML tag or comment at i; false when the "<" is text. A tag with a
    // {{...}} inside is text too: its element means nothing to the layout.
    bool html(qsizetype i, Token& t)
    {
        // An HTML comment with no "-->" runs to the end of the text.
        if (s_.mid(i, 4) == QStringLiteral("<!--")) {
            const qsizetype close = s_.indexOf(QStringLiteral("-->"), i + 4);
            t.kind = Token::Kind::Comment;
            t.begin = i;
            t.end = close < 0 ? s_.size() : close + 3;
            return true;
        }
        // "</" is allowed here, but a "<" must be followed at once by a letter; "< b" and "<3"
        // stay text.
        qsizetype j = i + 1;
        if (j < s_.size() && s_.at(j) == QLatin1Char('/')) {
            t.closing = true;
            ++j;
        }
        if (j >= s_.size() || !s_.at(j).isLetter())
            return false;
        const qsizetype nameStart = j;
        // The element name is read in letters, digits and hyphens, and kept in lower case.
        while (j < s_.size() && (s_.at(j).isLetterOrNumber() || s_.at(j) == QLatin1Char('-')))
            ++j;
        t.name = s_.mid(nameStart, j - nameStart).toLower();
        QChar quote;
        qsizetype k = j;
        for (; k < s_.size(); ++k) {
            const QChar c = s_.at(k);
            // The "{{" and "<" checks come before the quote test, so they make the tag text even
            // inside a quoted attribute value: in <td bgcolor="{{c}}"> the "<td" stays text, and
            // {{c}} becomes a token of its own.
            if (c == QLatin1Char('{') && k + 1 < s_.size() && s_.at(k + 1) == QLatin1Char('{'))
                return false;
            if (c == QLatin1Char('<'))
                return false;  // "<t<th>": the first "<" is text
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        // With no ">" left in the text, the "<" is text.
        if (k >= s_.size())
            return false;
        t.kind = Token::Kind::Html;
        t.begin = i;
        t.end = k + 1;
        attributes(j, k, t);
        return true;
    }

    // The attributes lie between the end of the element name and the ">". A name with no "=" gets
    // an empty value. A duplicate name is kept twice, and readers that loop over the list let the
    // later one win.
    void attributes(qsizetype from, qsizetype to, Token& t) const
    {
        qsizetype k = from;
        while (k < to) {
            // Slashes are skipped like blanks, so the "/" of "<br/>" makes no attribute.
            while (k < to && (s_.at(k).isSpace() || s_.at(k) == QLatin1Char('/')))
                ++k;
            const qsizetype nameStart = k;
            while (k < to && !s_.at(k).isSpace() && s_.at(k) != QLatin1Char('=') && s_.at(k) != QLatin1Char('/'))
                ++k;
            if (k == nameStart)
                break;
            const QString name = s_.mid(nameStart, k - nameStart).toLower();
            while (k < to && s_.at(k).isSpace())
                ++k;
            QString value;
            if (k < to && s_.at(k) == QLatin1Char('=')) {
                ++k;
                while (k < to && s_.at(k).isSpace())
                    ++k;
                // A quoted value ends at its matching quote, or at the ">" when the quote is not
                // closed before it; an unquoted value runs to the next blank.
                if (k < to && (s_.at(k) == QLatin1Char('"') || s_.at(k) == QLatin1Char('\''))) {
                    const QChar quote = s_.at(k);
                    const qsizetype close = s_.indexOf(quote, k + 1);
                    const qsizetype stop = close < 0 || close > to ? to : close;
                    value = s_.mid(k + 1, stop - k - 1);
                    k = stop + 1;
                } else {
                    const qsizetype valueStart = k;
                    while (k < to && !s_.at(k).isSpace())
                        ++k;
                    value = s_.mid(valueStart, k - valueStart);
                }
            }
            // Entities are decoded in values, so bgcolor="&#35;fff" reads as "#fff".
            t.attributes.append({name, readEntities(value)});
        }
    }

    const QString& s_;
    Tokens out_;
};

bool isHtml(const Token& t, QLatin1String name)
{
    return t.kind == Token::Kind::Html && t.name == name;
}

bool isOpen(const Token& t, QLatin1String name)
{
    return isHtml(t, name) && !t.closing;
}

// Names are stored in lower case, so <TD> and <Th> count as cell starts too.
bool isCellStart(const Token& t)
{
    return t.kind == Token::Kind::Html && !t.closing &&
           (t.name == QLatin1String("td") || t.name == QLatin1String("th"));
}

bool isCellEnd(const Token& t)
{
    return t.kind == Token::Kind::Html && t.closing &&
           (t.name == QLatin1String("td") || t.name == QLatin1String("th"));
}

// Where a row without its </tr> stops.
bool endsRow(const Token& t)
{
    // A row left without its </tr> ends at the next <tr>, at </table>, or at any <thead>, <tbody>
    // or <tfoot> tag, opening or closing. </tr> is not counted here, because callers test for it
    // on its own.
    if (t.kind != Token::Kind::Html)
        return false;
    if (t.name == QLatin1String("tr"))
        return !t.closing;
    if (t.name == QLatin1String("table"))
        return t.closing;
    return t.name == QLatin1String("thead") || t.name == QLatin1String("tbody") ||
           t.name == QLatin1String("tfoot");
}

bool isSectionTag(const Token& t)
{
    return t.kind == Token::Kind::Mustache &&
           (t.sigil == QLatin1Char('#') || t.sigil == QLatin1Char('^') || t.sigil == QLatin1Char('/'));
}

// Only a '#' section with one of these names, in either case, makes a table list rows; an inverted
// one does not.
bool listsRows(const QString& name)
{
    return name.compare(QLatin1String("rows"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("groups"), Qt::CaseInsensitive) == 0;
}

// The end of the cell that starts at k (its </td> included, or where the next
// cell or the row begins); tables inside the cell are skipped whole.
size_t cellEnd(const std::vector<Token>& t, size_t k, size_t limit, bool* unclosedTable = nullptr)
{
    // Scanning starts after the cell's own start token. Example: for tokens <td>, "a", <td>,
    // starting at 0, the result is 2, so the second cell is not included.
    ++k;
    int depth = 0;
    while (k < limit) {
        const Token& y = t[k];
        // depth counts tables opened inside the cell. A </table> that takes it below zero closes
        // the enclosing table, so the cell ends just before it.
        if (isHtml(y, QLatin1String("table"))) {
            depth += y.closing ? -1 : 1;
            if (depth < 0)
                return k;
            ++k;
            continue;
        }
        // These ends count only outside nested tables, so a cell holding a whole table keeps the
        // table's cells.
        if (depth == 0) {
            if (isCellEnd(y))
                return k + 1;
            if (isCellStart(y) || isHtml(y, QLatin1String("tr")) || endsRow(y))
                return k;
        }
        ++k;
    }
    // Reached only when the limit cuts the scan; depth above zero means a table inside the cell
    // was never closed.
    if (unclosedTable)
        *unclosedTable = depth > 0;
    return k;
}

// Shared by Mirror and Compiler, so the same fault is told whichever pass finds it.
const QString rowCutBySection =
    QStringLiteral("une section {{#...}} coupe une ligne de tableau : fermez la ligne (</tr>) avant elle");

// ---------------------------------------------------------------- mirror

class Mirror {
public:
    // Holds references to the text and its tokens; both must outlive the mirror. out is built from
    // the source spans of the tokens, in a new order.
    Mirror(const QString& s, const std::vector<Token>& t) : s_(s), t_(t) {}

    // Every <tr> in the template is mirrored, in flowing tables too, and not only in the tables
    // that list rows.
    bool run()
    {
        k_ = 0;
        return copy(t_.size());
    }

    QString out;
    QString fault;
    qsizetype faultAt = 0;

private:
    QStringView source(const Token& x) const { return QStringView(s_).mid(x.begin, x.end - x.begin); }

    // Copies tokens as written up to end, except that each opening <tr> is handed to row(), which
    // moves k_ past the whole row.
    bool copy(size_t end)
    {
        while (k_ < end) {
            if (isOpen(t_[k_], QLatin1String("tr"))) {
                if (!row(end))
                    return false;
                continue;
            }
            out += source(t_[k_]);
            ++k_;
        }
        return true;
    }

    // Writes the <tr> itself, gathers the cells and the gaps between them, then writes the cells
    // from last to first. Each cell's contents go through copy(), so rows of a table inside a cell
    // are mirrored too. The row's </tr> is left for the caller to copy.
    bool row(size_t limit)
    {
        out += source(t_[k_]);
        ++k_;
        // from and to are token indexes. When the cell's last text is split at its trailing
        // blanks, last is the part kept, and the token itself is not copied.
        struct Cell {
            size_t from, to;
            QStringView last;  // the last token as the cell keeps it, when it is cut
        };
        std::vector<Cell> cells;
        // Gaps keep their places while the cells change order, so a comment written between two
        // cells stays between the same two positions.
        QStringList gaps;  // before each cell, then after the last
        QString gap;
        while (k_ < limit) {
            const Token& x = t_[k_];
            // Any tr tag, opening or closing, stops the row without being consumed.
            if (isHtml(x, QLatin1String("tr")) || endsRow(x))
                break;
            if (isCellStart(x)) {
                gaps.append(gap);
                gap.clear();
                bool unclosed = false;
                const size_t end = cellEnd(t_, k_, limit, &unclosed);
                if (unclosed) {
                    fault = QStringLiteral("<table> sans </table> dans une cellule");
                    faultAt = x.begin;
                    return false;
                }
                Cell cell{k_, end, {}};
                // Blanks and comments after a cell without its </td> stay
                // between the cells, where they were written.
                const bool closed = isCellEnd(t_[end - 1]);
                // Only a cell without its close loses its trailing blanks and comments. Example:
                // "<td>a␠␠<td>b" keeps "a" as the first cell's last and puts the two blanks in the
                // gap before the second cell. The loop stops at the cell's start token and at any
                // tag or field.
                while (!closed && cell.to > k_ + 1) {
                    const Token& y = t_[cell.to - 1];
                    if (y.kind == Token::Kind::Comment ||
                        (y.kind == Token::Kind::Mustache && y.sigil == QLatin1Char('!'))) {
                        gap.prepend(source(y));
                        --cell.to;
                        continue;
                    }
                    // A tag or field ends the peeling: it stays in the cell.
                    if (y.kind != Token::Kind::Text)
                        break;
                    const QStringView text = source(y);
                    qsizetype kept = text.size();
                    while (kept > 0 && text.at(kept - 1).isSpace())
                        --kept;
                    gap.prepend(text.mid(kept));
                    if (kept > 0) {
                        cell.last = text.left(kept);
                        break;
                    }
                    --cell.to;
                }
                cells.push_back(cell);
                k_ = end;
                continue;
            }
            // A section between the cells of one row would be split when the cells are moved, so
            // the row is refused.
            if (isSectionTag(x)) {
                fault = rowCutBySection;
                faultAt = x.begin;
                return false;
            }
            // Only blanks and comments stand between two cells: anything
            // else has no side to stand on.
            if ((x.kind == Token::Kind::Text && !source(x).trimmed().isEmpty()) ||
                (x.kind == Token::Kind::Mustache && x.sigil.isNull()) || x.kind == Token::Kind::Html) {
                fault = QStringLiteral("du texte hors des cellules de la ligne");
                faultAt = x.begin;
                return false;
            }
            gap += source(x);
            ++k_;
        }
        // Closes the gap after the last cell; gaps now has one entry more than cells.
        gaps.append(gap);
        const size_t after = k_;
        out += gaps.front();
        // Example: with gaps g0, g1, g2 and cells A and B, the output is g0 B g1 A g2. Cell i is
        // followed by gap cells.size() - i.
        for (size_t i = cells.size(); i-- > 0;) {
            const Cell& cell = cells[i];
            k_ = cell.from;
            if (!copy(cell.last.isNull() ? cell.to : cell.to - 1))
                return false;
            out += cell.last;
            out += gaps.at(qsizetype(cells.size() - i));
        }
        // Returns to the first token after the row, past all of its cells, which the loop above
        // visited out of order.
        k_ = after;
        return true;
    }

    const QString& s_;
    const std::vector<Token>& t_;
    size_t k_ = 0;
};

// ---------------------------------------------------------------- compiler

class Compiler {
public:
    // firstLine is the line of the template's first character, so the line of a fault or node
    // counts in the file that holds the template.
    Compiler(const QString& s, int firstLine) : s_(s), firstLine_(firstLine) {}

    // structure() returns the ranges of the tables that list rows, in order. The runs before,
    // between and after them become flow blocks, and each range becomes a table block, so the
    // blocks stay in template order.
    CompiledTemplate run()
    {
        Tokens tokens = Tokenizer(s_).run();
        if (!tokens.fault.isEmpty()) {
            fail(tokens.faultAt, tokens.fault);
            return c_;
        }
        t_ = std::move(tokens.list);
        std::vector<std::pair<size_t, size_t>> tables;
        if (!structure(tables))
            return c_;
        size_t k = 0;
        for (const auto& [from, to] : tables) {
            if (!flow(k, from) || !table(from, to))
                return c_;
            k = to;
        }
        // A fault here is already recorded in c_ by fail(), and c_ is returned either way.
        flow(k, t_.size());
        return c_;
    }

private:
    // Only the first fault is kept: later calls just return false, so callers can write "return
    // fail(...)". The offset is clamped into the text and its line counted by newlines. Blocks
    // built so far are cleared, so a failed result has no blocks.
    bool fail(qsizetype at, const QString& what)
    {
        if (c_.fault.isEmpty()) {
            c_.fault = what;
            c_.faultLine =
                firstLine_ +
                int(QStringView(s_).left(std::clamp(at, qsizetype(0), s_.size())).count(QLatin1Char('\n')));
            c_.blocks.clear();
        }
        return false;
    }

    int lineOf(const Token& t) const
    {
        return firstLine_ + int(QStringView(s_).left(t.begin).count(QLatin1Char('\n')));
    }

    QString source(const Token& t) const { return s_.mid(t.begin, t.end - t.begin); }

    // Where a text shows its first character, for the line of a fault.
    qsizetype firstVisible(const Token& t) const
    {
        // A text token often begins with the newline that ends the line before it; skipping blanks
        // places the fault on the line where the text shows.
        qsizetype at = t.begin;
        while (at < t.end && s_.at(at).isSpace())
            ++at;
        return at;
    }

    static QString tagText(const Token& t)
    {
        return QStringLiteral("{{") + t.sigil + t.name + QStringLiteral("}}");
    }

    // Sections close in order; the tables that list rows stand outside any
    // section and outside any other table.
    bool structure(std::vector<std::pair<size_t, size_t>>& lists)
    {
        // open is the stack of section tokens not yet closed; depth is the nesting of HTML tables.
        // listing marks the current top-level table as listing rows, set by a {{#rows}} or
        // {{#groups}} section found directly inside it, at depth 1.
        std::vector<size_t> open;
        int depth = 0;
        size_t tableStart = 0;
        size_t sectionsAtStart = 0;
        bool listing = false;
        for (size_t k = 0; k < t_.size(); ++k) {
            const Token& x = t_[k];
            if (x.kind == Token::Kind::Mustache && (x.sigil == QLatin1Char('#') || x.sigil == QLatin1Char('^'))) {
                if (listsRows(x.name) && x.sigil == QLatin1Char('#')) {
                    if (depth >= 2)
                        return fail(x.begin, QStringLiteral("les lignes se listent dans une table de premier "
                                                            "niveau, pas dans une table imbriquée"));
                    if (depth == 1)
                        listing = true;
                }
                open.push_back(k);
            } else if (x.kind == Token::Kind::Mustache && x.sigil == QLatin1Char('/')) {
                if (open.empty())
                    return fail(x.begin, tagText(x) + QStringLiteral(" ferme une section qui n'est pas ouverte"));
                const Token& o = t_[open.back()];
                // Closes must match the innermost open section, ignoring case, so {{#rows}} ...
                // {{/ROWS}} is accepted.
                if (o.name.compare(x.name, Qt::CaseInsensitive) != 0)
                    return fail(x.begin, tagText(x) + QStringLiteral(" ferme ") + tagText(o));
                open.pop_back();
            } else if (isHtml(x, QLatin1String("table"))) {
                if (!x.closing) {
                    if (depth++ == 0) {
                        tableStart = k;
                        sectionsAtStart = open.size();
                        listing = false;
                    }
                } else if (depth > 0 && --depth == 0 && listing) {
                    if (!listTable(tableStart, k + 1, sectionsAtStart, open.size(), lists))
                        return false;
                }
            }
        }
        // Every section is closed at this point, so a table left open to the end is passed with no
        // sections around its end.
        if (!open.empty())
            return fail(t_[open.back()].begin, tagText(t_[open.back()]) + QStringLiteral(" sans {{/") +
                                                   t_[open.back()].name + QStringLiteral("}}"));
        if (depth > 0 && listing)
            return listTable(tableStart, t_.size(), sectionsAtStart, 0, lists);
        return true;
    }

    bool listTable(size_t from, size_t to, size_t sectionsAtStart, size_t sectionsAtEnd,
                   std::vector<std::pair<size_t, size_t>>& lists)
    {
        // A listing table counts as inside a section when a section was open at its start, or is
        // still open at its end because one was opened in the table and not closed there; either
        // refuses it.
        if (sectionsAtStart != 0 || sectionsAtEnd != 0)
            return fail(t_[from].begin, QStringLiteral("une table qui liste des lignes ne peut pas être dans une "
                                                       "section {{#...}}, ni en ouvrir une qu'elle ne ferme pas"));
        // The range runs from the <table> token to past its </table>, or to the end of the tokens
        // for an unclosed table.
        lists.push_back({from, to});
        return true;
    }

    // ------------------------------------------------------------ flows

    bool flow(size_t from, size_t to)
    {
        // An empty run, as between two tables side by side, makes no block.
        if (from >= to)
            return true;
        Block b;
        // Only the first flow block sets prefix_, and only when it comes before the first listing
        // table; a template that starts with such a table gets no prefix.
        if (!c_.blocks.empty() && !prefix_.isEmpty())
            b.flow.push_back({Node::Kind::Text, prefix_, 0, {}});
        size_t k = from;
        if (!nodes(k, to, b.flow, nullptr, false))
            return false;
        // The prefix is set after its own flow is built, so the first block does not repeat it.
        if (c_.blocks.empty())
            prefix_ = bodyPrefix(from, to);
        c_.blocks.push_back(std::move(b));
        return true;
    }

    // The template up to its <body ...>, repeated before every flow after a
    // table, so that the body's look holds there too.
    QString bodyPrefix(size_t from, size_t to) const
    {
        // The first {{...}} tag before <body> gives no prefix, so the repeated text never holds a
        // field or section. The prefix is taken from the template's start, which is where the
        // first flow begins.
        for (size_t k = from; k < to; ++k) {
            const Token& x = t_[k];
            if (x.kind == Token::Kind::Mustache)
                return {};
            if (isOpen(x, QLatin1String("body")))
                return s_.left(x.end);
        }
        return {};
    }

    // The nodes of tokens from k up to `end`, or up to the close of `section`.
    bool nodes(size_t& k, size_t end, Nodes& out, const Token* section, bool plain)
    {
        // A {{/...}} returns to the section that called it, leaving k past the close, and at the
        // top level it is a fault. Every field and section name is added to c_.names in lower
        // case.
        while (k < end) {
            const Token& x = t_[k];
            if (x.kind == Token::Kind::Mustache) {
                if (x.sigil == QLatin1Char('!')) {
                    ++k;
                    continue;
                }
                if (x.sigil == QLatin1Char('/')) {
                    if (!section)
                        return fail(x.begin, tagText(x) + QStringLiteral(" ferme une section ouverte ailleurs"));
                    ++k;
                    return true;
                }
                c_.names.insert(x.name.toLower());
                if (x.sigil.isNull()) {
                    out.push_back({Node::Kind::Field, x.name, lineOf(x), {}});
                    ++k;
                    continue;
                }
                Node n{x.sigil == QLatin1Char('#') ? Node::Kind::Section : Node::Kind::Inverted,
                       x.name,
                       lineOf(x),
                       {}};
                ++k;
                if (!nodes(k, end, n.children, &x, plain))
                    return false;
                out.push_back(std::move(n));
                continue;
            }
            // In rich mode every tag, comment and text is kept as its source. In plain mode text
            // is decoded, <br> becomes a line separator, and other tags and HTML comments are
            // dropped.
            QString text;
            if (!plain)
                text = source(x);
            else if (x.kind == Token::Kind::Text)
                text = readEntities(source(x));
            else if (isHtml(x, QLatin1String("br")))
                text = QChar(QChar::LineSeparator);
            // Neighbouring texts join into one node, which keeps the line of its first token. Text
            // dropped in plain mode adds nothing.
            if (!out.empty() && out.back().kind == Node::Kind::Text)
                out.back().text += text;
            else if (!text.isEmpty())
                out.push_back({Node::Kind::Text, text, lineOf(x), {}});
            ++k;
        }
        if (section)
            return fail(section->begin, tagText(*section) + QStringLiteral(" sans {{/") + section->name +
                                            QStringLiteral("}} au même niveau"));
        return true;
    }

    // ------------------------------------------------------------ tables

    bool table(size_t from, size_t to)
    {
        // Only the final </table> is dropped from the range; any other tag between rows is refused
        // in items().
        Block b;
        b.isTable = true;
        TableTemplate& form = b.table;
        form.line = lineOf(t_[from]);
        if (!tableAttributes(t_[from], form))
            return false;
        size_t end = to;
        if (end > from + 1 && isHtml(t_[end - 1], QLatin1String("table")) && t_[end - 1].closing)
            --end;
        size_t k = from + 1;
        bool inHead = false;
        if (!items(k, end, form.body, nullptr, inHead, form))
            return false;
        // The column count is the largest sum of spans over the rows: a row of a colspan=2 cell
        // and one plain cell counts 3.
        for (const RowTemplate& r : form.rows) {
            int columns = 0;
            for (const CellTemplate& cell : r.cells)
                columns += cell.span;
            form.columns = std::max(form.columns, columns);
        }
        c_.blocks.push_back(std::move(b));
        return true;
    }

    // Between rows only blanks, comments, sections, row tags and thead, tbody and tfoot tags are
    // allowed. Rows are kept in form.rows in template order, and items point at them by index, so
    // a row inside a section is stored once and listed in the section's children.
    bool items(size_t& k, size_t end, std::vector<TableItem>& out, const Token* section, bool& inHead,
               TableTemplate& form)
    {
        const QString outside = QStringLiteral(" hors des cellules d'une table qui liste des lignes");
        while (k < end) {
            const Token& x = t_[k];
            switch (x.kind) {
            case Token::Kind::Comment:
                ++k;
                continue;
            case Token::Kind::Text:
                if (!source(x).trimmed().isEmpty())
                    return fail(firstVisible(x), QStringLiteral("du texte") + outside);
                ++k;
                continue;
            case Token::Kind::Mustache:
                if (x.sigil == QLatin1Char('!')) {
                    ++k;
                    continue;
                }
                if (x.sigil.isNull())
                    return fail(x.begin, tagText(x) + outside);
                if (x.sigil == QLatin1Char('/')) {
                    if (!section)
                        return fail(x.begin, tagText(x) + QStringLiteral(" ferme une section ouverte ailleurs"));
                    ++k;
                    return true;
                }
                if (inHead)
                    return fail(x.begin, QStringLiteral("pas de section {{#...}} dans <thead>"));
                {
                    c_.names.insert(x.name.toLower());
                    TableItem item;
                    item.kind = x.sigil == QLatin1Char('#') ? TableItem::Kind::Section : TableItem::Kind::Inverted;
                    item.name = x.name;
                    item.line = lineOf(x);
                    ++k;
                    if (!items(k, end, item.children, &x, inHead, form))
                        return false;
                    out.push_back(std::move(item));
                }
                continue;
            case Token::Kind::Html:
                break;
            }
            if (x.name == QLatin1String("thead")) {
                // <thead> must come before the first row and outside every section.
                if (!x.closing && (section || !form.rows.empty()))
                    return fail(x.begin, QStringLiteral("<thead> vient avant les lignes, hors de toute section"));
                // </thead> ends the heading, as do <tbody> and <tfoot>.
                inHead = !x.closing;
                ++k;
            } else if (x.name == QLatin1String("tbody") || x.name == QLatin1String("tfoot")) {
                inHead = false;
                ++k;
            } else if (x.name == QLatin1String("tr")) {
                if (x.closing) {
                    ++k;
                    continue;
                }
                RowTemplate r;
                if (!row(k, end, r))
                    return false;
                form.rows.push_back(std::move(r));
                TableItem item;
                item.row = int(form.rows.size()) - 1;
                item.line = form.rows.back().line;
                (inHead ? form.heading : out).push_back(item);
            } else if (isCellStart(x)) {
                return fail(x.begin, QStringLiteral("cellule hors d'une ligne <tr>"));
            } else {
                return fail(x.begin,
                            QLatin1Char('<') + x.name +
                                QStringLiteral("> n'a pas sa place entre les lignes d'une table qui liste "
                                               "des lignes"));
            }
        }
        if (section)
            return fail(section->begin, tagText(*section) + QStringLiteral(" sans {{/") + section->name +
                                            QStringLiteral("}} dans sa table"));
        return true;
    }

    // Only bgcolor and height, from 0 to 3000, are read on <tr>; other attributes are ignored. The
    // row ends at its </tr>, which is consumed, or where endsRow() says, which is not.
    bool row(size_t& k, size_t end, RowTemplate& r)
    {
        const Token& tr = t_[k];
        r.line = lineOf(tr);
        for (const auto& [name, value] : tr.attributes) {
            if (name == QLatin1String("bgcolor") && !color(tr, value, r.background))
                return false;
            if (name == QLatin1String("height") && !number(tr, QStringLiteral("height"), value, 3000, r.height))
                return false;
        }
        ++k;
        while (k < end) {
            const Token& x = t_[k];
            if (isHtml(x, QLatin1String("tr")) && x.closing) {
                ++k;
                return true;
            }
            if (endsRow(x))
                return true;
            if (isCellStart(x)) {
                CellTemplate cell;
                if (!cellAttributes(x, cell))
                    return false;
                const size_t to = cellEnd(t_, k, end);
                // The cell's content leaves out its own </td> when it has one.
                const size_t contentEnd = to > k + 1 && isCellEnd(t_[to - 1]) ? to - 1 : to;
                for (size_t j = k + 1; j < contentEnd; ++j) {
                    const Token& y = t_[j];
                    // Any tag but <br>, an HTML comment, or a named entity that readEntities()
                    // does not know makes the cell rich. A rich cell keeps its markup as written;
                    // a plain one is reduced to text with line breaks.
                    if ((y.kind == Token::Kind::Html && y.name != QLatin1String("br")) ||
                        y.kind == Token::Kind::Comment)
                        cell.rich = true;
                    if (y.kind == Token::Kind::Text && hasUnknownEntity(source(y)))
                        cell.rich = true;
                    // A cell cannot hold the listing of rows: rows are listed only by a section
                    // around <tr> tags.
                    if (isSectionTag(y) && listsRows(y.name) && y.sigil == QLatin1Char('#'))
                        return fail(y.begin, QStringLiteral("les lignes se listent en lignes de table (<tr>), "
                                                            "pas dans une cellule"));
                }
                size_t j = k + 1;
                if (!nodes(j, contentEnd, cell.content, nullptr, !cell.rich))
                    return false;
                r.cells.push_back(std::move(cell));
                k = to;
                continue;
            }
            if (x.kind == Token::Kind::Comment ||
                (x.kind == Token::Kind::Mustache && x.sigil == QLatin1Char('!')) ||
                (x.kind == Token::Kind::Text && source(x).trimmed().isEmpty())) {
                ++k;
                continue;
            }
            if (isSectionTag(x))
                return fail(x.begin, rowCutBySection);
            return fail(firstVisible(x), QStringLiteral("du texte hors des cellules de la ligne"));
        }
        return true;
    }

    // ------------------------------------------------------------ attributes

    bool color(const Token& t, const QString& value, QColor& out)
    {
        // QColor::fromString takes a colour name or a "#" form; blanks around it are dropped
        // first.
        out = QColor::fromString(value.trimmed());
        if (!out.isValid())
            return fail(t.begin, QStringLiteral("couleur incorrecte \"") + value + QLatin1Char('"'));
        return true;
    }

    bool length(const Token& t, const QString& value, double& out, bool& percent)
    {
        // Examples: "50%" gives 50 as a percentage, "120px" and "120" give 120, while "-5", "1e3",
        // "2em" and anything above 10000 are refused.
        static const QRegularExpression lengthForm(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*(%|px)?\\s*$"));
        const QRegularExpressionMatch m = lengthForm.match(value);
        if (!m.hasMatch() || m.captured(1).toDouble() > 10000)
            return fail(t.begin, QStringLiteral("largeur incorrecte \"") + value + QLatin1Char('"'));
        out = m.captured(1).toDouble();
        percent = m.captured(2) == QStringLiteral("%");
        return true;
    }

    bool number(const Token& t, const QString& name, const QString& value, double max, double& out)
    {
        bool ok = false;
        out = value.trimmed().toDouble(&ok);
        // Written as a negated range test, so a NaN value is refused too.
        if (!ok || !(out >= 0 && out <= max))
            return fail(t.begin, name + QStringLiteral(" incorrect \"") + value + QLatin1Char('"'));
        return true;
    }

    // Left and right carry AlignAbsolute, so Qt does not swap them in a right-to-left layout;
    // centre and justify have no side to swap.
    bool horizontal(const Token& t, const QString& value, Qt::Alignment& out)
    {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("left"))
            out = Qt::AlignLeft | Qt::AlignAbsolute;
        else if (v == QLatin1String("right"))
            out = Qt::AlignRight | Qt::AlignAbsolute;
        else if (v == QLatin1String("center") || v == QLatin1String("middle"))
            out = Qt::AlignHCenter;
        else if (v == QLatin1String("justify"))
            out = Qt::AlignJustify;
        else
            return fail(t.begin, QStringLiteral("alignement incorrect \"") + value + QLatin1Char('"'));
        return true;
    }

    // Unknown attributes are ignored. style is read only for border-color: in style="border-color:
    // #888; padding: 0" the value up to the ";" is taken, and a match that is no colour is a
    // fault.
    bool tableAttributes(const Token& t, TableTemplate& form)
    {
        for (const auto& [name, value] : t.attributes) {
            bool ok = true;
            if (name == QLatin1String("width")) {
                ok = length(t, value, form.width, form.percent);
            } else if (name == QLatin1String("border")) {
                ok = number(t, QStringLiteral("border"), value, 20, form.border);
            } else if (name == QLatin1String("cellpadding")) {
                ok = number(t, QStringLiteral("cellpadding"), value, 100, form.padding);
            } else if (name == QLatin1String("align")) {
                ok = horizontal(t, value, form.align);
            } else if (name == QLatin1String("bgcolor")) {
                ok = color(t, value, form.background);
            } else if (name == QLatin1String("style")) {
                static const QRegularExpression borderColor(QStringLiteral("border-color\\s*:\\s*([^;]+)"),
                                                            QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch m = borderColor.match(value);
                if (m.hasMatch())
                    ok = color(t, m.captured(1), form.borderColor);
            }
            if (!ok)
                return false;
        }
        return true;
    }

    bool cellAttributes(const Token& t, CellTemplate& cell)
    {
        // A <th> is a heading cell, centred unless its own align says otherwise, since attributes
        // are read after this default.
        cell.heading = t.name == QLatin1String("th");
        if (cell.heading)
            cell.align = Qt::AlignHCenter;
        for (const auto& [name, value] : t.attributes) {
            bool ok = true;
            if (name == QLatin1String("width")) {
                ok = length(t, value, cell.width, cell.percent);
            } else if (name == QLatin1String("align")) {
                ok = horizontal(t, value, cell.align);
            } else if (name == QLatin1String("valign")) {
                const QString v = value.trimmed().toLower();
                if (v == QLatin1String("top") || v == QLatin1String("baseline"))
                    cell.valign = Qt::AlignTop;
                else if (v == QLatin1String("middle") || v == QLatin1String("center"))
                    cell.valign = Qt::AlignVCenter;
                else if (v == QLatin1String("bottom"))
                    cell.valign = Qt::AlignBottom;
                else
                    ok = fail(t.begin,
                              QStringLiteral("alignement vertical incorrect \"") + value + QLatin1Char('"'));
            } else if (name == QLatin1String("bgcolor")) {
                ok = color(t, value, cell.background);
            } else if (name == QLatin1String("colspan")) {
                // colspan must be a whole number from 1 to 100.
                bool isNumber = false;
                cell.span = value.trimmed().toInt(&isNumber);
                if (!isNumber || cell.span < 1 || cell.span > 100)
                    ok = fail(t.begin, QStringLiteral("colspan incorrect \"") + value + QLatin1Char('"'));
            } else if (name == QLatin1String("rowspan")) {
                // Only rowspan="1" is accepted, since any other value would span rows.
                if (value.trimmed() != QStringLiteral("1"))
                    ok = fail(t.begin, QStringLiteral("rowspan n'est pas pris en charge dans une table qui liste "
                                                      "des lignes"));
            } else if (name == QLatin1String("nowrap")) {
                // nowrap is set by its presence; its value is not read.
                cell.noWrap = true;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    static bool hasUnknownEntity(const QString& text)
    {
        // Numeric references start with '#' and never match, so they keep a cell plain. Matching
        // is case-sensitive: "&AMP;" counts as unknown and makes the cell rich.
        static const QRegularExpression entity(QStringLiteral("&([A-Za-z][A-Za-z0-9]*);"));
        QRegularExpressionMatchIterator it = entity.globalMatch(text);
        while (it.hasNext()) {
            static const QStringList known = {QStringLiteral("amp"),  QStringLiteral("lt"),
                                              QStringLiteral("gt"),   QStringLiteral("quot"),
                                              QStringLiteral("apos"), QStringLiteral("nbsp")};
            if (!known.contains(it.next().captured(1)))
                return true;
        }
        return false;
    }

    const QString& s_;
    int firstLine_;
    std::vector<Token> t_;
    CompiledTemplate c_;
    QString prefix_;
};

}  // namespace

// Decodes the six named entities and decimal or hex numeric references. Anything else, including
// "&" with no ";" within ten characters of it, is kept as written and scanning moves on one
// character. Example: "a &lt; b &#65;" gives "a < b A".
QString readEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // The ";" must be no more than 10 characters past the "&", so a name of up to 9 characters
        // is tried.
        if (semi < 0 || semi - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else if (name == QLatin1String("nbsp"))
            code = 0xA0;
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint n = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
            // Zero, values past 0x10FFFF and surrogate values are refused, so they stay as
            // written; zero also marks an unknown name below.
            if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                code = n;
        }
        if (code == 0) {
            out += c;
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi + 1;
    }
    return out;
}

// Returns the text with each row's cells reversed, or an empty string on a fault. The fault and
// its offset in the text are written only through the pointers given.
QString mirrorTableRows(const QString& text, QString* fault, int* faultOffset)
{
    Tokens tokens = Tokenizer(text).run();
    if (!tokens.fault.isEmpty()) {
        if (fault)
            *fault = tokens.fault;
        if (faultOffset)
            *faultOffset = int(tokens.faultAt);
        return {};
    }
    Mirror m(text, tokens.list);
    if (!m.run()) {
        if (fault)
            *fault = m.fault;
        if (faultOffset)
            *faultOffset = int(m.faultAt);
        return {};
    }
    return m.out;
}

CompiledTemplate compileTemplate(const QString& text, bool rightToLeft, int firstLine)
{
    // Compiled as written first, so that a fault is told at its own line.
    CompiledTemplate written = Compiler(text, firstLine).run();
    // A left-to-right template, or one that fails as written, is returned without being mirrored.
    if (!written.fault.isEmpty() || !rightToLeft)
        return written;
    QString fault;
    int at = 0;
    const QString mirrored = mirrorTableRows(text, &fault, &at);
    if (!fault.isEmpty()) {
        written.blocks.clear();
        written.fault = fault;
        // The mirror's fault is an offset into the text, turned into a line the same way
        // Compiler::fail() does it.
        written.faultLine = firstLine + int(QStringView(text).left(at).count(QLatin1Char('\n')));
        return written;
    }
    // Lines in these blocks count within the mirrored text, where each row's cells stand in
    // reverse order.
    return Compiler(mirrored, firstLine).run();
}

}  // namespace platform::rpt
