#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/twips.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <tuple>
#include <vector>

using platform::Grid;

namespace {

class GridTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        grid.setCols(3);
        grid.resize(400, 300);
        for (int i = 0; i < 4; ++i)
            grid.addItem({QString::number(i), QStringLiteral("nom %1").arg(i), QStringLiteral("1.00")});
        grid.show();
    }

    Grid grid{QStringLiteral("Grid1")};
    WindowProbe f{&grid};
};

}  // namespace

TEST_F(GridTest, ShapeRowsAddedAndCut)
{
    EXPECT_EQ(grid.objectName(), QStringLiteral("Grid1"));
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cols(), 3);

    grid.setRows(2);  // cut from the end
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("nom 1"));
    grid.setRows(3);  // the new row is empty
    EXPECT_EQ(grid.text(2, 1), QString());
    grid.setText(2, 1, QStringLiteral("neuf"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("neuf"));

    grid.removeItem(0);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("nom 1"));

    grid.addItem({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("trop")});
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 3);  // the extra cell is dropped
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("c"));

    // Out of range: nothing happens and nothing breaks.
    grid.setText(9, 0, QStringLiteral("x"));
    grid.removeItem(9);
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.text(9, 0), QString());
}

// A row carries the key of its record with its cells, so that no order or
// cut of the rows parts a row from its record: a row cut takes its key with
// it, a row added or cleared names nothing, a source gives its rows' keys as
// it gives their cells.
TEST_F(GridTest, EachRowCarriesItsRecordsKeyWithItsCells)
{
    grid.setRows(0);
    for (const int n : {10, 20, 30})
        grid.addItem({QString::number(n), QStringLiteral("nom %1").arg(n)}, n);
    grid.setRow(1);
    EXPECT_EQ(grid.currentKey(), QVariant(20));
    grid.removeItem(0);
    EXPECT_EQ(grid.text(0, 0), u"20"_s);
    EXPECT_EQ(grid.key(0), QVariant(20));
    EXPECT_EQ(grid.rowOfKey(30), 1);
    EXPECT_EQ(grid.rowOfKey(10), -1);
    // The blank row added names nothing, nor does the grid without a current row.
    grid.setRows(3);
    grid.setRow(2);
    EXPECT_TRUE(grid.currentKey().isNull());
    EXPECT_EQ(grid.keys(), (QVariantList{20, 30}));
    grid.clearRow();
    EXPECT_TRUE(grid.currentKey().isNull());
    // Rows cut or cleared lose their keys; rows added again have none.
    grid.setRows(1);
    grid.setRows(2);
    EXPECT_TRUE(grid.key(1).isNull());
    grid.clearContents();
    EXPECT_TRUE(grid.keys().isEmpty());
    // A long list's keys come from its source, asked as its cells are.
    grid.setRowSource(
        4, [](int r) { return QStringList{QString::number(r)}; },
        [](int r) { return r == 2 ? QVariant() : QVariant(100 + r); });
    EXPECT_EQ(grid.key(3), QVariant(103));
    EXPECT_TRUE(grid.key(2).isNull());
    EXPECT_EQ(grid.rowOfKey(101), 1);
    EXPECT_EQ(grid.keys().size(), 3);
    grid.setRows(1);
    EXPECT_TRUE(grid.key(0).isNull());
}

TEST_F(GridTest, WidthsInTwipsAndAlignmentPerColumn)
{
    grid.setColWidth(0, 1500);
    EXPECT_EQ(grid.columnWidth(0), 100);

    grid.setColAlignment(2, Grid::Right);  // existing cells
    grid.setColAlignment(1, Grid::Centre);
    grid.addItem({QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("2.00")});  // new cells
    const auto alignment = [&](int r, int c) {
        return grid.model()->index(r, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    for (int r : {0, 4}) {
        EXPECT_EQ(alignment(r, 0), Qt::AlignLeft);
        EXPECT_EQ(alignment(r, 1), Qt::AlignHCenter);
        EXPECT_EQ(alignment(r, 2), Qt::AlignRight);
    }
}

TEST_F(GridTest, ClickSelectsTheWholeRowAndCellsCannotBeEdited)
{
    QSignalSpy chosen(&grid, &Grid::rowChosen);
    QSignalSpy doubles(&grid, &Grid::dblClick);
    f.clickRow(QStringLiteral("Grid1"), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(f.highlightedRow(QStringLiteral("Grid1")), 2);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_EQ(doubles.count(), 0);

    f.doubleClickRow(QStringLiteral("Grid1"), 3);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(grid.row(), 3);  // selected before the signal
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_EQ(f.row(QStringLiteral("Grid1"), 3),
              (QStringList{QStringLiteral("3"), QStringLiteral("nom 3"), QStringLiteral("1.00")}));
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);  // no editor opened
    EXPECT_FALSE(grid.model()->index(3, 2).flags() & Qt::ItemIsEditable);

    // Every choice is told with the row it chose: a click that moves the
    // row, the keys, and a click on the row where it stands.
    chosen.clear();
    f.clickRow(QStringLiteral("Grid1"), 0);
    f.key(QStringLiteral("Grid1"), Qt::Key_Down);
    f.clickRow(QStringLiteral("Grid1"), 1);
    QList<int> rows;
    for (const QList<QVariant>& signal : chosen)
        rows.append(signal.at(0).toInt());
    EXPECT_EQ(rows, (QList<int>{0, 1, 1}));
    // Beside the rows nothing is chosen.
    grid.setRows(2);
    chosen.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, grid.viewport()->height() - 3));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(grid.row(), 1);
}

TEST_F(GridTest, SetRowMovesTheCurrentRow)
{
    grid.setRow(1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    grid.setRow(7);  // no such row
    EXPECT_EQ(grid.row(), 1);
}

// A window disables its grid while the rows may not be chosen: they stay
// readable, in the colours of the enabled grid, its highlighted row included.
TEST_F(GridTest, ADisabledGridKeepsItsLookAndRefusesClicks)
{
    grid.setRow(1);
    const QImage enabled = grid.grab().toImage();
    grid.setEnabled(false);
    EXPECT_TRUE(grid.grab().toImage() == enabled);
    // A palette given later is kept for the disabled grid too.
    QPalette p = grid.palette();
    p.setColor(QPalette::Active, QPalette::Text, Qt::darkRed);
    grid.setPalette(p);
    EXPECT_EQ(grid.palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::darkRed));

    QSignalSpy chosen(&grid, &Grid::rowChosen);
    for (const int r : {1, 3})
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(r, 0)).center());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(grid.row(), 1);
}

TEST_F(GridTest, ATextWiderThanItsColumnShowsWholeInASmallerFont)
{
    grid.setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75, true));
    grid.setColWidth(1, 1780);
    grid.setText(0, 1, QStringLiteral(" ABDELHAMIDBOUMEDIENE"));  // 20 letters
    grid.setText(1, 1, QStringLiteral(" ALI"));
    EXPECT_TRUE(f.cellShowsWhole(QStringLiteral("Grid1"), 0, 1));
    EXPECT_LT(grid.cellFont(0, 1).pixelSize(), grid.font().pixelSize());
    // A short text keeps the grid's font, also once a long one stood there.
    EXPECT_FALSE(grid.model()->index(1, 1).data(Qt::FontRole).isValid());
    grid.setText(0, 1, QStringLiteral(" ALI"));
    EXPECT_FALSE(grid.model()->index(0, 1).data(Qt::FontRole).isValid());
    // A column made narrower, or a larger font, fits its texts again.
    grid.setText(0, 2, QStringLiteral("100 069 294.50 "));
    EXPECT_TRUE(f.cellShowsWhole(QStringLiteral("Grid1"), 0, 2));
    grid.setColWidth(2, 900);
    EXPECT_TRUE(f.cellShowsWhole(QStringLiteral("Grid1"), 0, 2));
    grid.setFont(platform::police(QStringLiteral("MS Sans Serif"), 14, true));
    EXPECT_TRUE(f.cellShowsWhole(QStringLiteral("Grid1"), 0, 2));
}

TEST(GridRightToLeft, AnAmountKeepsItsGroupsInOrderWhereArabicNamesRunRightToLeft)
{
    // The cell's inner picture, the text at the right in both directions: a
    // left-aligned column of an Arabic window shows it there, as a
    // right-aligned column of a French one does.
    const auto cell = [](Qt::LayoutDirection direction, const QString& text) {
        Grid g(QStringLiteral("Grid1"));
        g.setLayoutDirection(direction);
        g.setCols(1);
        g.setColumnWidth(0, 200);
        g.resize(220, 60);
        g.setColAlignment(0, direction == Qt::RightToLeft ? Grid::Left : Grid::Right);
        g.addItem({text});
        g.show();
        const QRect r = g.visualRect(g.model()->index(0, 0)).adjusted(3, 3, -3, -3);
        return g.viewport()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // How many pixels differ, with the pictures laid on each other at their
    // best shift of a few pixels (the two directions place a trailing blank apart).
    const auto distance = [](const QImage& a, const QImage& b) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int dx = -10; dx <= 10; ++dx) {
            qint64 d = 0;
            for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
                for (int x = 10; x + 10 < std::min(a.width(), b.width()); ++x)
                    d += a.pixel(x, y) != b.pixel(x + dx, y);
            }
            best = std::min(best, d);
        }
        return best;
    };
    const QImage arabic = cell(Qt::RightToLeft, QStringLiteral("3 500.00 "));
    EXPECT_LT(distance(arabic, cell(Qt::LeftToRight, QStringLiteral("3 500.00 "))),
              distance(arabic, cell(Qt::LeftToRight, QStringLiteral("500.00 3 "))));
}

// A grid without a horizontal scroll bar shows every column whole: each as
// narrow as the window asks, the last one ending at the grid's edge, and its
// cells fitted to what is left of it.
TEST_F(GridTest, ColumnsTakeTheirWidthsAndTheLastEndsAtTheEdge)
{
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.setColWidth(0, 300);  // 20 px: narrower than the style would have a column
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 9000);
    EXPECT_EQ(grid.columnWidth(0), 20);
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), grid.viewport()->width());
    grid.setText(0, 2, u"1 999 999 999 999 999 999 999 999 999 999.98 "_s);
    EXPECT_TRUE(f.cellShowsWhole(u"Grid1"_s, 0, 2));
    // Wider again: the last column takes the width it was given, its text its font.
    grid.resize(1000, 300);
    EXPECT_EQ(grid.columnWidth(2), 600);
    grid.setText(0, 2, u"1.00"_s);
    EXPECT_FALSE(grid.model()->index(0, 2).data(Qt::FontRole).isValid());
    // Where the grid scrolls sideways, the columns keep their widths.
    grid.resize(200, 300);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.setColWidth(2, 9000);
    EXPECT_EQ(grid.columnWidth(2), 600);
}

// A long list: its rows without a cell made ahead, each row's cells read from
// the source, drawn fitted and chosen as any row; a cell set takes the place
// of the source's, and new rows end the source.
TEST_F(GridTest, ARowSourceGivesItsRowsCellsWhenTheyAreDrawnOrRead)
{
    grid.setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75, true));
    grid.setColWidth(1, 1780);
    int demandes = 0;
    grid.setRowSource(100000, [&](int r) {
        ++demandes;
        return QStringList{QString::number(r), u" ABDELMOUMENE-WAHMANI"_s, u"1.00"_s};
    });
    EXPECT_EQ(grid.rows(), 100000);
    EXPECT_EQ(demandes, 0);  // no row asked ahead
    EXPECT_EQ(f.row(u"Grid1"_s, 99999), (QStringList{u"99999"_s, u" ABDELMOUMENE-WAHMANI"_s, u"1.00"_s}));
    (void)grid.grab();
    EXPECT_LT(demandes, 100);
    EXPECT_TRUE(f.cellShowsWhole(u"Grid1"_s, 0, 1));
    EXPECT_LT(grid.cellFont(0, 1).pixelSize(), grid.font().pixelSize());
    f.clickRow(u"Grid1"_s, 2);
    EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 2);

    grid.setText(2, 0, u"deux"_s);
    EXPECT_EQ(grid.text(2, 0), u"deux"_s);
    EXPECT_EQ(grid.text(2, 1), u" ABDELMOUMENE-WAHMANI"_s);
    grid.setRows(3);
    EXPECT_EQ(grid.text(1, 0), QString());
    EXPECT_EQ(grid.text(2, 0), u"deux"_s);
}

// ---- The current row ----------------------------------------------------------------

namespace {

// Rows whose cells begin with a blank, as the windows write them.
class GridRowTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        grid.setCols(3);
        grid.resize(400, 120);  // a page of a few rows
        const char* const noms[] = {"AMRANI", "BENALI", "BOUZID", "CHERIF", "Ébrard", "FARES", "GHALI", "HADDAD"};
        for (int i = 0; i < 8; ++i)
            grid.addItem({u"  %1"_s.arg(i + 1), u" "_s + QString::fromUtf8(noms[i]), u" 1 000.00 "_s});
        grid.show();
        QObject::connect(&grid, &Grid::rowChanged, &grid, [this](int r) { told.push_back(r); });
    }
    // The current row, the one drawn highlighted and the moves told since the
    // last look (a vector: Qt's comparison of two empty lists trips the sanitizer).
    std::tuple<int, int, std::vector<int>> look()
    {
        std::tuple<int, int, std::vector<int>> l{grid.row(), f.highlightedRow(u"Grid1"_s), told};
        told.clear();
        return l;
    }

    Grid grid{QStringLiteral("Grid1")};
    WindowProbe f{&grid};
    std::vector<int> told;
};

}  // namespace

TEST_F(GridRowTest, EveryWayOfMovingTheRowMovesTheHighlightAndSaysSo)
{
    grid.setRow(3);
    EXPECT_EQ(look(), (std::tuple{3, 3, std::vector<int>{3}}));
    const struct {
        const char* how;
        std::function<void()> move;
        int row;
    } moves[] = {
        {"a click", [&] { f.clickRow(u"Grid1"_s, 1); }, 1},
        {"Down", [&] { f.key(u"Grid1"_s, Qt::Key_Down); }, 2},
        {"Up", [&] { f.key(u"Grid1"_s, Qt::Key_Up); }, 1},
        {"End: the last row", [&] { f.key(u"Grid1"_s, Qt::Key_End); }, 7},
        {"Home: the first row", [&] { f.key(u"Grid1"_s, Qt::Key_Home); }, 0},
        {"Page Down", [&] { f.key(u"Grid1"_s, Qt::Key_PageDown); }, -2},
        {"the program", [&] { grid.setRow(5); }, 5},
        {"a double click", [&] { f.doubleClickRow(u"Grid1"_s, 6); }, 6},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.how);
        m.move();
        const auto [row, lit, said] = look();
        if (m.row == -2) {
            EXPECT_GT(row, 1);  // a page further, whatever a page holds
        } else {
            EXPECT_EQ(row, m.row);
        }
        EXPECT_EQ(lit, row);
        EXPECT_EQ(said, std::vector<int>{row});
    }
    // Ctrl does not take the highlight away.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.visualRect(grid.model()->index(6, 1)).center());
    EXPECT_EQ(look(), (std::tuple{6, 6, std::vector<int>{}}));
}

TEST_F(GridRowTest, ANameTypedFindsItsRowWhateverTheColumnAndTheCase)
{
    grid.setRow(0);
    look();
    const struct {
        const char* typed;
        int row;
    } cases[] = {
        {"b", 1},    // the next row that begins with it, past the blank
        {"b", 2},    // the same key again: the row after
        {"b", 1},    // and round again
        {"che", 3},  // letters typed together
        {"é", 4},    // an accented capital, in small letters
        {"z", 4},    // nothing begins with it: the row stays
        {"7", 6},    // another column: the row's number
    };
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A pause between two searches, as the user makes it.
        QTest::qWait(150);
        f.type(u"Grid1"_s, QString::fromUtf8(c.typed));
        EXPECT_EQ(grid.row(), c.row);
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), c.row);
    }
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(GridRowTest, TheHighlightStaysOnTheCurrentRowWhenRowsGoOrAWindowHoldsItsRow)
{
    // The current row cut: the row Qt makes current is the one lit, and told
    // once the rows are gone.
    for (const auto& cut :
         std::initializer_list<std::function<void()>>{[&] { grid.removeItem(2); }, [&] { grid.setRows(3); }}) {
        grid.setRow(grid.rows() - 2);
        look();
        cut();
        const auto [row, lit, said] = look();
        EXPECT_GE(row, 0);
        EXPECT_LT(row, grid.rows());
        EXPECT_EQ(lit, row);
        EXPECT_EQ(said, std::vector<int>{row});
    }

    // A window that keeps its one row (the last) whatever the keys do.
    grid.setRow(2);
    QObject::connect(&grid, &Grid::rowChanged, &grid, [this] { grid.setRow(grid.rows() - 1); });
    for (const int key : {Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp}) {
        f.key(u"Grid1"_s, key);
        EXPECT_EQ(grid.row(), 2);
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 2);
    }
}

TEST_F(GridRowTest, WithoutACurrentRowNothingIsLitAndTheKeysStartAtTheTop)
{
    grid.setRow(4);
    look();
    grid.clearRow();
    EXPECT_EQ(look(), (std::tuple{-1, -1, std::vector<int>{-1}}));
    f.key(u"Grid1"_s, Qt::Key_Down);
    EXPECT_EQ(look(), (std::tuple{0, 0, std::vector<int>{0}}));

    // A click beside the rows leaves the row lit; a double click there acts on none.
    QSignalSpy doubles(&grid, &Grid::dblClick);
    grid.setRows(1);
    const QPoint beside(20, grid.viewport()->height() - 5);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, beside);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(look(), (std::tuple{0, 0, std::vector<int>{}}));
    EXPECT_EQ(doubles.count(), 0);

    // Rows that may not be chosen: no current row, whatever the keys.
    grid.setRows(8);
    grid.clearRow();
    grid.setSelectionMode(QAbstractItemView::NoSelection);
    f.key(u"Grid1"_s, Qt::Key_Down);
    QTest::keyClicks(&grid, u"c"_s);
    EXPECT_EQ(grid.row(), -1);
    EXPECT_EQ(f.highlightedRow(u"Grid1"_s), -1);
}

TEST_F(GridTest, RowsAddedByThousandsTakeTheGridsRowHeight)
{
    // As low as the windows set it, below the style's own least height.
    for (const int twips : {200, 300, 480}) {
        SCOPED_TRACE(twips);
        grid.setRows(0);
        grid.setRowHeightTwips(twips);
        grid.setRows(5000);
        const int height = grid.rowHeight(0);
        EXPECT_EQ(height, platform::twipsToPixels(twips));
        EXPECT_EQ(grid.rowHeight(4999), height);
        EXPECT_EQ(grid.verticalHeader()->length(), 5000 * height);
        grid.setRowSource(20000, [](int r) { return QStringList{QString::number(r)}; });
        EXPECT_EQ(grid.rowHeight(19999), height);
    }
}
