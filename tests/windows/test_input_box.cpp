#include "platform/seams.h"
#include "platform/windows/input_box.h"
#include "shared/windows/entry_boxes.h"
#include "support/velmora_test.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using platform::InputBox;

namespace {

// Three chained boxes in a shown, active window; the first has the focus.
class InputBoxTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            boxes[i] = new InputBox(QStringLiteral("Text1_%1").arg(i), &window);
            boxes[i]->move(0, 30 * i);
        }
        platform::chainBoxes({boxes[0], boxes[1], boxes[2]});
        window.show();
        QApplication::setActiveWindow(&window);
        boxes[0]->setFocus();
    }

    QWidget* focus() const { return QApplication::focusWidget(); }

    QWidget window;
    InputBox* boxes[3] = {};
};

struct Typing {
    const char* kind;
    const char* keys;
    const char* expected;
};

void makeKind(InputBox* box, const QString& kind)
{
    if (kind == QStringLiteral("digit"))
        makeDigitBox(box);
    else if (kind == QStringLiteral("amount"))
        makeAmountBox(box);
    else if (kind == QStringLiteral("capitals"))
        makeCapitalsBox(box, false);
    else if (kind == QStringLiteral("first"))
        makeCapitalsBox(box, true);
    else if (kind == QStringLiteral("date"))
        makeDateBox(box);
}

// Types each character as a key press carrying it, letters past ASCII too.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const char16_t upper = c.toUpper().unicode();
        const auto key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace

TEST_F(InputBoxTest, KindsOfBoxFilterWhatIsTyped)
{
    const Typing cases[] = {
        {"digit", "a1b2-3.", "123"},
        {"amount", "12.5.3", "12.53"},
        {"amount", "-7,5,", "-7.5"},  // a comma is a point, while there is none
        {"amount", "1 2x", "12"},
        {"capitals", "abc d\xC3\xA9\xD8\xA8", "ABC D\xC3\xA9\xD8\xA8"},  // only a to z
        {"first", "ab", "Ab"},
        {"first", "  ab", "  Ab"},  // blanks do not count
        {"date", "25122023", "25/12/2023"},
        {"date", "4", ""},       // no day starts with 4
        {"date", "193", "19/"},  // no month starts with 3
    };
    for (const Typing& c : cases) {
        InputBox box(QStringLiteral("Text9_0"));
        makeKind(&box, QString::fromUtf8(c.kind));
        typeText(&box, QString::fromUtf8(c.keys));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.expected)) << c.kind << " \"" << c.keys << "\"";
    }
}

TEST_F(InputBoxTest, DateBoxCaretAndBackspace)
{
    InputBox* date = boxes[0];
    makeDateBox(date);
    QTest::keyClicks(date, QStringLiteral("25"));
    EXPECT_EQ(date->text(), QStringLiteral("25/"));
    EXPECT_EQ(date->cursorPosition(), 3);

    // Short of seven characters, Backspace starts again.
    QTest::keyClicks(date, QStringLiteral("12"));
    ASSERT_EQ(date->text(), QStringLiteral("25/12/"));
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_EQ(date->text(), QString());
    EXPECT_EQ(date->cursorPosition(), 0);

    // From seven on it rubs out one character.
    QTest::keyClicks(date, QStringLiteral("251220"));
    ASSERT_EQ(date->text(), QStringLiteral("25/12/20"));
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_EQ(date->text(), QStringLiteral("25/12/2"));
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_EQ(date->text(), QStringLiteral("25/12/"));
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_EQ(date->text(), QString());
}

TEST_F(InputBoxTest, EnterAndDownGoToTheNextBoxUpToThePrevious)
{
    QTest::keyClick(boxes[0], Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[1]);
    QTest::keyClick(boxes[1], Qt::Key_Down);
    EXPECT_EQ(focus(), boxes[2]);
    QTest::keyClick(boxes[2], Qt::Key_Enter, Qt::KeypadModifier);  // last box: stays
    EXPECT_EQ(focus(), boxes[2]);
    QTest::keyClick(boxes[2], Qt::Key_Up);
    EXPECT_EQ(focus(), boxes[1]);

    boxes[1]->setEnabled(false);  // skipped
    QTest::keyClick(boxes[2], Qt::Key_Up);
    EXPECT_EQ(focus(), boxes[0]);
    QTest::keyClick(boxes[0], Qt::Key_Down);
    EXPECT_EQ(focus(), boxes[2]);
}

TEST_F(InputBoxTest, EnterDroppedByTheFilterStaysInTheBox)
{
    // Enter only once something is typed.
    boxes[0]->setKeyFilter([](const QString& text, int& key) {
        if (key == platform::key::Enter && text.isEmpty())
            key = 0;
        return key;
    });
    QSignalSpy enters(boxes[0], &InputBox::enterPressed);
    QTest::keyClick(boxes[0], Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[0]);
    EXPECT_EQ(enters.count(), 0);
    QTest::keyClicks(boxes[0], QStringLiteral("x"));
    QTest::keyClick(boxes[0], Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[1]);
    EXPECT_EQ(enters.count(), 1);

    // A date box refuses Enter halfway through a date, with a beep.
    makeDateBox(boxes[1]);
    QTest::keyClicks(boxes[1], QStringLiteral("2"));
    QTest::keyClick(boxes[1], Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[1]);
    EXPECT_EQ(platform::beepCount(), 1);
}

TEST_F(InputBoxTest, FilterChangesTheKeyAndTheTransformFollows)
{
    // The filter sees the text before the key and may type another character.
    QStringList seen;
    boxes[0]->setKeyFilter([&seen](const QString& text, int& key) {
        seen.append(text);
        if (key == 'x')
            key = 'y';
        return key;
    });
    boxes[0]->setTransform([](const QString&, int key) { return key == 'y' ? int('Z') : key; });
    QTest::keyClicks(boxes[0], QStringLiteral("axb"));
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("aZb"));
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("a"), QStringLiteral("aZ")}));
}

TEST_F(InputBoxTest, FocusSelectsTheTextAndTheLeaveHookMayKeepIt)
{
    boxes[1]->setText(QStringLiteral("1250.00"));
    boxes[1]->setFocus();
    EXPECT_EQ(boxes[1]->selectedText(), QStringLiteral("1250.00"));

    int leaves = 0;
    bool allow = false;
    boxes[1]->setLeaveHook([&] {
        ++leaves;
        return allow;
    });
    boxes[2]->setFocus();
    EXPECT_EQ(focus(), boxes[1]);
    EXPECT_EQ(leaves, 1);
    allow = true;
    QTest::keyClick(boxes[1], Qt::Key_Down);
    EXPECT_EQ(focus(), boxes[2]);
    EXPECT_EQ(leaves, 2);
}

TEST_F(InputBoxTest, ChangeHookRewritesTextAndCaretOnEveryChange)
{
    int calls = 0;
    boxes[0]->setChangeHook([&calls](QString& text, int& caret) {
        ++calls;
        text = text.toUpper();
        caret = 0;
    });
    QTest::keyClicks(boxes[0], QStringLiteral("ab"));
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("BA"));  // the caret went back to 0 each time
    boxes[0]->setText(QStringLiteral("cd"));            // a change made by the program too
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("CD"));
    EXPECT_EQ(calls, 3);
}
