// The template compiler on its own: rows of right-to-left tables turned in
// the template, the tables that list rows told apart from the flow, and the
// templates it refuses with the line at fault.

#include "report/report_template.h"

#include <gtest/gtest.h>

using namespace platform::rpt;

namespace {

TEST(ReportTemplate, RightToLeftRowsAreTurnedInTheTemplate)
{
    const struct {
        QString written;
        QString turned;
    } cases[] = {
        {QStringLiteral("<tr><td>a</td><td>b</td><td>c</td></tr>"),
         QStringLiteral("<tr><td>c</td><td>b</td><td>a</td></tr>")},
        // Blanks between cells stay where they were; spans and widths go with their cell.
        {QStringLiteral("<tr>\n <th width=\"10%\">N°</th>\n <th colspan=\"2\">{{ch1}}</th>\n</tr>"),
         QStringLiteral("<tr>\n <th colspan=\"2\">{{ch1}}</th>\n <th width=\"10%\">N°</th>\n</tr>")},
        // Cells and rows without their end tags.
        {QStringLiteral("<table><tr><td>a<td>b<tr><td>c<td>d</table>"),
         QStringLiteral("<table><tr><td>b<td>a<tr><td>d<td>c</table>")},
        // A table inside a cell is turned too, and stays in its cell.
        {QStringLiteral("<tr><td><table><tr><td>1</td><td>2</td></tr></table></td><td>x</td></tr>"),
         QStringLiteral("<tr><td>x</td><td><table><tr><td>2</td><td>1</td></tr></table></td></tr>")},
        // Sections around rows and inside cells are kept as written.
        {QStringLiteral("{{#rows}}<tr><td>{{#c1}}✓{{/c1}}</td><td>{{obs1}}</td></tr>{{/rows}}"),
         QStringLiteral("{{#rows}}<tr><td>{{obs1}}</td><td>{{#c1}}✓{{/c1}}</td></tr>{{/rows}}")},
        // Text outside tables is untouched, "<" that opens no tag included.
        {QStringLiteral("<p>a < b</p>"), QStringLiteral("<p>a < b</p>")},
    };
    for (const auto& c : cases) {
        QString fault;
        EXPECT_EQ(mirrorTableRows(c.written, &fault), c.turned) << c.written.toStdString();
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }

    // What stands between two cells has no side once they are turned: refused.
    const struct {
        QString written;
        QString says;
        int at;
    } refused[] = {
        {QStringLiteral("<tr><td>a</td>{{#c1}}<td>b</td>{{/c1}}</tr>"),
         QStringLiteral("coupe une ligne de tableau"), 14},
        {QStringLiteral("<tr><td>a</td> et <td>b</td></tr>"), QStringLiteral("du texte hors des cellules"), 14},
        {QStringLiteral("<tr><td>a</td><span>x</span><td>b</td></tr>"),
         QStringLiteral("du texte hors des cellules"), 14},
        {QStringLiteral("<tr><td><table><tr><td>x</td></tr><td>b</td></tr>"),
         QStringLiteral("<table> sans </table>"), 4},
    };
    for (const auto& r : refused) {
        QString fault;
        int at = -1;
        EXPECT_TRUE(mirrorTableRows(r.written, &fault, &at).isEmpty()) << r.written.toStdString();
        EXPECT_TRUE(fault.contains(r.says)) << r.written.toStdString() << " -> " << fault.toStdString();
        EXPECT_EQ(at, r.at) << r.written.toStdString();
    }
    // Blanks and comments after a cell without its </td> stay between the cells.
    EXPECT_EQ(mirrorTableRows(QStringLiteral("<tr><td>a <!-- x -->\n<td>b</tr>")),
              QStringLiteral("<tr><td>b <!-- x -->\n<td>a</tr>"));
}

TEST(ReportTemplate, TablesThatListRowsAreDrawnAndTheRestFlows)
{
    const QString text = QStringLiteral(
        "<html><body style=\"font-size:9pt\">\n"
        "<table><tr><td>{{ch1}}</td><td>{{ch4}}</td></tr></table>\n"
        "<table border=\"1\" cellpadding=\"3\" width=\"80%\" style=\"border-color:#404040\">\n"
        "<thead><tr><th width=\"10%\">N°</th><th>Nom<br/>Prénom</th><th>Payé</th></tr></thead>\n"
        "{{#rows}}{{#c1}}<tr bgcolor=\"#eeeeee\"><td align=\"center\">{{row_number}}</td>"
        "<td>{{obs1}} &amp; {{obs2}}</td><td align=\"right\"><b>{{Obs4}}</b></td></tr>{{/c1}}{{/rows}}\n"
        "<tr><td colspan=\"2\">Total</td><td>{{sum.Obs4}}</td></tr>\n"
        "</table>\n"
        "<p>{{row_count}} lignes</p>\n"
        "</body></html>");
    const CompiledTemplate c = compileTemplate(text, false, 10);
    ASSERT_TRUE(c.fault.isEmpty()) << c.fault.toStdString();
    ASSERT_EQ(c.blocks.size(), 3u);
    EXPECT_FALSE(c.blocks[0].isTable);
    EXPECT_TRUE(c.blocks[1].isTable);
    EXPECT_FALSE(c.blocks[2].isTable);
    // The flow after the table keeps the look of the template's body.
    ASSERT_FALSE(c.blocks[2].flow.empty());
    EXPECT_TRUE(c.blocks[2].flow.front().text.startsWith(QStringLiteral("<html><body style=\"font-size:9pt\">")));

    const TableTemplate& t = c.blocks[1].table;
    EXPECT_EQ(t.width, 80);
    EXPECT_TRUE(t.percent);
    EXPECT_EQ(t.border, 1);
    EXPECT_EQ(t.padding, 3);
    EXPECT_EQ(t.borderColor, QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(t.columns, 3);
    ASSERT_EQ(t.rows.size(), 3u);
    ASSERT_EQ(t.heading.size(), 1u);
    // The body: the rows' section (the row inside a section on c1), then the total row.
    ASSERT_EQ(t.body.size(), 2u);
    EXPECT_EQ(t.body[0].kind, TableItem::Kind::Section);
    EXPECT_EQ(t.body[0].name, QStringLiteral("rows"));
    ASSERT_EQ(t.body[0].children.size(), 1u);
    EXPECT_EQ(t.body[0].children[0].kind, TableItem::Kind::Section);
    EXPECT_EQ(t.body[0].children[0].children[0].row, 1);
    EXPECT_EQ(t.body[1].row, 2);

    const RowTemplate& heading = t.rows[0];
    EXPECT_TRUE(heading.cells[0].heading);
    EXPECT_EQ(heading.cells[0].width, 10);
    // <br/> is a line of its own in a plain cell; markup makes a cell HTML.
    EXPECT_FALSE(heading.cells[1].rich);
    EXPECT_EQ(heading.cells[1].content[0].text,
              QStringLiteral("Nom") + QChar(QChar::LineSeparator) + QStringLiteral("Prénom"));
    const RowTemplate& row = t.rows[1];
    EXPECT_EQ(row.background, QColor(0xee, 0xee, 0xee));
    EXPECT_EQ(row.cells[0].align, Qt::AlignHCenter);
    EXPECT_EQ(row.cells[2].align, Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_FALSE(row.cells[1].rich);
    EXPECT_EQ(row.cells[1].content[1].text, QStringLiteral(" & "));  // entities read
    EXPECT_TRUE(row.cells[2].rich);
    EXPECT_EQ(t.rows[2].cells[0].span, 2);

    EXPECT_TRUE(c.names.contains(QStringLiteral("sum.obs4")));
    EXPECT_TRUE(c.names.contains(QStringLiteral("row_count")));
}

TEST(ReportTemplate, RefusesWhatCannotBeLaidOutWithItsLine)
{
    const struct {
        QString text;
        bool rightToLeft;
        int line;
        QString says;
    } cases[] = {
        {QStringLiteral("<p>\n{{{ch1}}}</p>"), false, 2, QStringLiteral("champ sans échappement")},
        {QStringLiteral("<p>{{& ch1}}</p>"), false, 1, QStringLiteral("champ sans échappement")},
        {QStringLiteral("<p>{{> entete}}</p>"), false, 1, QStringLiteral("partiels")},
        {QStringLiteral("{{=<% %>=}}"), false, 1, QStringLiteral("délimiteurs")},
        {QStringLiteral("<p>{{ch1</p>"), false, 1, QStringLiteral("sans \"}}\"")},
        {QStringLiteral("<p>{{nom prenom}}</p>"), false, 1, QStringLiteral("nom incorrect")},
        {QStringLiteral("\n\n{{#ch7}}<p>x</p>"), false, 3, QStringLiteral("{{#ch7}} sans {{/ch7}}")},
        {QStringLiteral("{{#ch7}}<p>x</p>{{/ch8}}"), false, 1, QStringLiteral("{{/ch8}} ferme {{#ch7}}")},
        {QStringLiteral("<p>x</p>\n{{/ch8}}"), false, 2, QStringLiteral("pas ouverte")},
        // Where rows may be listed.
        {QStringLiteral("{{#ch7}}\n<table>{{#rows}}<tr><td>{{nom}}</td></tr>{{/rows}}</table>{{/ch7}}"), false, 2,
         QStringLiteral("ne peut pas être dans une section")},
        {QStringLiteral("<table><tr><td>\n<table>{{#rows}}<tr><td>x</td></tr>{{/rows}}</table></td></tr></table>"),
         false, 2, QStringLiteral("table imbriquée")},
        {QStringLiteral("<table><tr><td>{{#rows}}{{nom}}{{/rows}}</td></tr></table>"), false, 1,
         QStringLiteral("pas dans une cellule")},
        {QStringLiteral("<table>{{#rows}}<tr><td>a</td>\n{{#c1}}<td>b</td>{{/c1}}</tr>{{/rows}}</table>"), false,
         2, QStringLiteral("coupe une ligne")},
        {QStringLiteral(
             "<table>{{#rows}}<tr><td>a</td></tr>{{/rows}}\n<thead><tr><th>N</th></tr></thead></table>"),
         false, 2, QStringLiteral("<thead> vient avant les lignes")},
        {QStringLiteral("<table>{{#rows}}<tr><td>a</td></tr>\nTotal{{/rows}}</table>"), false, 2,
         QStringLiteral("du texte hors des cellules")},
        {QStringLiteral("<table>{{#rows}}<tr><td>a</td>{{nom}}</tr>{{/rows}}</table>"), false, 1,
         QStringLiteral("du texte hors des cellules de la ligne")},
        {QStringLiteral("<table>{{#rows}}<tr><td>{{#c1}}x</td><td>{{/c1}}</td></tr>{{/rows}}</table>"), false, 1,
         QStringLiteral("{{#c1}} sans {{/c1}} au même niveau")},
        {QStringLiteral("<table>{{#rows}}\n<caption>x</caption>{{/rows}}</table>"), false, 2,
         QStringLiteral("<caption> n'a pas sa place")},
        {QStringLiteral("<table>{{#rows}}<tr><td rowspan=\"2\">a</td></tr>{{/rows}}</table>"), false, 1,
         QStringLiteral("rowspan")},
        {QStringLiteral("<table width=\"large\">{{#rows}}<tr><td>a</td></tr>{{/rows}}</table>"), false, 1,
         QStringLiteral("largeur incorrecte")},
        {QStringLiteral("<table>{{#rows}}<tr><td bgcolor=\"#zz\">a</td></tr>{{/rows}}</table>"), false, 1,
         QStringLiteral("couleur incorrecte")},
        // A section between the cells of a flow table only matters where rows are turned.
        {QStringLiteral("<table><tr><td>a</td>\n{{#ch7}}<td>b</td>{{/ch7}}</tr></table>"), true, 2,
         QStringLiteral("coupe une ligne")},
    };
    for (const auto& c : cases) {
        const CompiledTemplate t = compileTemplate(c.text, c.rightToLeft, 1);
        EXPECT_TRUE(t.fault.contains(c.says)) << c.text.toStdString() << " -> " << t.fault.toStdString();
        EXPECT_EQ(t.faultLine, c.line) << c.text.toStdString();
        EXPECT_TRUE(t.blocks.empty());
    }
    // The same flow table left to right is Qt's to lay out.
    EXPECT_TRUE(compileTemplate(cases[std::size(cases) - 1].text, false, 1).fault.isEmpty());
}

}  // namespace
