// The kit's combo box: each entry carries the key of what it names, and a
// window reads the key of the entry chosen, so that a prompt entry put first
// shifts nothing; the user's choices, by the mouse or the keys, are told
// with their keys, the program's are not.

#include "platform/windows/combo_box.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace {

class ComboBoxTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        combo.resize(200, 30);
        combo.addItem(u" Choisir un agent"_s, QVariant());
        combo.addItem(u" KARIM"_s, 12);
        combo.addItem(u" LAMINE"_s, 7);
        combo.show();
    }

    platform::ComboBox combo{u"Combo1"_s};
};

TEST_F(ComboBoxTest, TheEntryChosenGivesItsOwnKeyHoweverChosen)
{
    QSignalSpy chosen(&combo, &platform::ComboBox::chosen);
    // The prompt names nobody.
    EXPECT_TRUE(combo.currentKey().isNull());
    const struct {
        const char* how;
        std::function<void()> choose;
        QVariant key;
        int told;
    } cases[] = {
        {"a key down", [&] { QTest::keyClick(&combo, Qt::Key_Down); }, 12, 1},
        {"another", [&] { QTest::keyClick(&combo, Qt::Key_Down); }, 7, 1},
        {"the program", [&] { combo.setCurrentKey(12); }, 12, 0},
        {"a key that finds no entry", [&] { combo.setCurrentKey(99); }, QVariant(), 0},
        {"a click on an entry of the list",
         [&] {
             combo.showPopup();
             QAbstractItemView* v = combo.view();
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 0)).center());
         },
         7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        chosen.clear();
        c.choose();
        EXPECT_EQ(combo.currentKey(), c.key);
        ASSERT_EQ(chosen.size(), c.told);
        if (c.told)
            EXPECT_EQ(chosen.first().first(), c.key);
    }
    EXPECT_TRUE(combo.hasKey(7));
    EXPECT_FALSE(combo.hasKey(QVariant()));
}

}  // namespace
