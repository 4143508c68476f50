// The old list box's click: once for every choice of the user or the program,
// never twice for one, and a selection that Ctrl cannot take away.

#include "platform/windows/list_box.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QSignalSpy>
#include <QTest>

using platform::ListBox;

namespace {

class ListBoxTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // The 200 by 200 size leaves empty viewport below the three short rows, where the case
        // clicking at (5, 190) lands.
        list.resize(200, 200);
        list.addItems({QStringLiteral(" 1AP"), QStringLiteral(" 2AP"), QStringLiteral(" 3AP")});
        list.show();
    }

    // Mouse events are sent to the viewport, so a row's hit point is the centre of its rect in
    // viewport coordinates.
    QPoint at(int row) const { return list.visualItemRect(list.item(row)).center(); }

    ListBox list{QStringLiteral("List1")};
};

TEST_F(ListBoxTest, ClicksOnceForEveryChoice)
{
    QSignalSpy clicks(&list, &ListBox::rowChosen);
    QSignalSpy doubles(&list, &ListBox::dblClick);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.listText(), QString());

    // The cases run in order and each starts from the index the previous one left: after Down
    // moves from row 1 to row 2, a second Down finds no row below, so it expects index 2 and no
    // click.
    const struct {
        const char* quoi;
        std::function<void()> fait;
        int index, clics, doubles;
    } cas[] = {
        {"a click on an entry", [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at(1)); }, 1, 1, 0},
        {"the same entry again", [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at(1)); }, 1, 1, 0},
        {"below the entries", [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 190)); }, 1,
         0, 0},
        {"a key down", [&] { QTest::keyClick(&list, Qt::Key_Down); }, 2, 1, 0},
        {"a key that moves nothing", [&] { QTest::keyClick(&list, Qt::Key_Down); }, 2, 0, 0},
        {"a drag ending on another entry",
         [&] {
             // The press on row 2 and the release on row 0 must yield one click only, with index 0
             // at the end.
             QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at(2));
             QTest::mouseMove(list.viewport(), at(0));
             QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at(0));
         },
         0, 1, 0},
        {"Ctrl on the selected entry",
         [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, at(0)); }, 0, 1, 0},
        {"a double click, as the system sends it",
         [&] {
             // The system sends a click, a double click and then a release; only one click and one
             // double click may come of them.
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at(2));
             QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at(2));
             QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at(2));
         },
         2, 1, 1},
        {"the program sets the index", [&] { list.setListIndex(0); }, 0, 1, 0},
        {"the program sets none", [&] { list.setListIndex(-1); }, -1, 1, 0},
    };
    for (const auto& c : cas) {
        // The spies are emptied here so that each case's counts cover only its own action.
        clicks.clear();
        doubles.clear();
        c.fait();
        EXPECT_EQ(list.listIndex(), c.index) << c.quoi;
        EXPECT_EQ(clicks.size(), c.clics) << c.quoi;
        EXPECT_EQ(doubles.size(), c.doubles) << c.quoi;
    }
    list.setListIndex(2);
    // The text is returned as stored, leading space included.
    EXPECT_EQ(list.listText(), QStringLiteral(" 3AP"));
}

// An entry carries the key of what it names, found by it; an entry added
// without one, and no choice at all, name nothing.
TEST_F(ListBoxTest, EachEntryCarriesItsKey)
{
    // This empties the three fixture entries so that the entries below are the only ones.
    list.clear();
    list.addItem(u" 1AP"_s, 7);
    list.addItem(u" 2AP"_s, 3);
    list.addItem(u"(aucune)"_s);
    EXPECT_TRUE(list.currentKey().isNull());
    list.setListIndex(1);
    EXPECT_EQ(list.currentKey(), QVariant(3));
    EXPECT_EQ(list.indexOfKey(7), 0);
    // A key that no entry carries gives -1, the same as no choice.
    EXPECT_EQ(list.indexOfKey(9), -1);
    list.setListIndex(2);
    EXPECT_TRUE(list.currentKey().isNull());
}

}  // namespace
