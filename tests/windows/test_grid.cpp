#include "platform/windows/grid.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using platform::Grid;
using testsupport::WindowProbe;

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

TEST_F(GridTest, WidthsInTwipsAndAlignmentPerColumn)
{
    grid.setColWidth(0, 1500);
    EXPECT_EQ(grid.columnWidth(0), 100);

    grid.setColAlignment(2, Grid::Right);  // existing cells
    grid.setColAlignment(1, Grid::Centre);
    grid.addItem({QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("2.00")});  // new cells
    for (int r : {0, 4}) {
        EXPECT_EQ(grid.item(r, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(grid.item(r, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(grid.item(r, 2)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
}

TEST_F(GridTest, ClickSelectsTheWholeRowAndCellsCannotBeEdited)
{
    QSignalSpy clicks(&grid, &Grid::click);
    QSignalSpy doubles(&grid, &Grid::dblClick);
    f.clickRow(QStringLiteral("Grid1"), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(f.highlightedRow(QStringLiteral("Grid1")), 2);
    EXPECT_EQ(grid.selectedItems().size(), 3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubles.count(), 0);

    f.doubleClickRow(QStringLiteral("Grid1"), 3);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(grid.row(), 3);  // selected before the signal
    EXPECT_EQ(grid.selectedItems().size(), 3);
    EXPECT_EQ(f.row(QStringLiteral("Grid1"), 3),
              (QStringList{QStringLiteral("3"), QStringLiteral("nom 3"), QStringLiteral("1.00")}));
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);  // no editor opened
    EXPECT_FALSE(grid.item(3, 2)->flags() & Qt::ItemIsEditable);

    // The next plain click is a click again.
    f.clickRow(QStringLiteral("Grid1"), 0);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(GridTest, SetRowMovesTheCurrentRow)
{
    grid.setRow(1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.selectedItems().size(), 3);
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

    QSignalSpy clicks(&grid, &Grid::click);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(3, 0)).center());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(grid.row(), 1);
}
