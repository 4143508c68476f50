#pragma once

// The template of a report: HTML with Mustache tags, compiled once. The parts
// that flow (titles, header tables, totals) are laid out by Qt's text
// document; a table that lists rows ({{#rows}} or {{#groups}} among its <tr>)
// is drawn row by row by the report, so that a long list costs its length
// and its headings repeat on every page. docs/REPORTS.md gives the rules.

#include <QColor>
#include <QSet>
#include <QString>

#include <vector>

namespace platform::rpt {

// Literal text, a field, or a section around other nodes.
struct Node {
    enum class Kind { Text, Field, Section, Inverted };
    Kind kind = Kind::Text;
    QString text;  // Text: as written (or read, in a plain cell); otherwise the name as written
    int line = 0;  // in the report file
    std::vector<Node> children;
};
using Nodes = std::vector<Node>;

struct CellTemplate {
    bool heading = false;  // <th>: bold and centred unless it says otherwise
    int span = 1;
    double width = 0;  // none when 0
    bool percent = false;
    Qt::Alignment align = {};  // none: the start of the line in the page's language
    Qt::Alignment valign = Qt::AlignVCenter;
    QColor background;
    bool noWrap = false;
    // A cell whose content holds markup (<b>, <span>, ...) is laid out as
    // HTML; any other is plain text, with its entities read and <br> as a
    // line separator (U+2028).
    bool rich = false;
    Nodes content;
};

struct RowTemplate {
    QColor background;
    double height = 0;  // at least, in the layout's dots: room to write in by hand
    std::vector<CellTemplate> cells;
    int line = 0;
};

// What a table lists: rows of the template, and sections around them.
struct TableItem {
    enum class Kind { Row, Section, Inverted };
    Kind kind = Kind::Row;
    int row = -1;  // Row: its index in TableTemplate::rows
    QString name;  // Section, Inverted
    int line = 0;
    std::vector<TableItem> children;
};

struct TableTemplate {
    double width = 100;
    bool percent = true;
    Qt::Alignment align = {};  // none: the start of the line in the page's language
    double border = 0;         // in the layout's dots, as Qt reads HTML pixels
    QColor borderColor = QColor(0x80, 0x80, 0x80);
    double padding = 0;
    QColor background;
    std::vector<RowTemplate> rows;
    std::vector<TableItem> heading;  // the rows of <thead>, at the top of every page
    std::vector<TableItem> body;
    int columns = 0;
    int line = 0;
};

struct Block {
    bool isTable = false;
    Nodes flow;  // HTML, with the template's <html><body> before it
    TableTemplate table;
};

struct CompiledTemplate {
    std::vector<Block> blocks;
    // Every name the template uses, in lower case ("nom", "sum.total_versem").
    QSet<QString> names;

    // Empty when the template compiled; else the fault and its line.
    QString fault;
    int faultLine = 0;
};

// `firstLine` is the line of the report file where the template starts. On a
// right-to-left page the cells of every table row are put in reverse order
// first, so that the first cell stands at the right.
CompiledTemplate compileTemplate(const QString& text, bool rightToLeft, int firstLine);

// The template with the cells of every <tr> in reverse order; empty with the
// fault when a row cannot be turned (a section between its cells).
QString mirrorTableRows(const QString& text, QString* fault = nullptr, int* faultOffset = nullptr);

// Entities of a text read (&amp;, &lt;, &nbsp;, &#233; ...); others stay.
QString readEntities(const QString& text);

}  // namespace platform::rpt
