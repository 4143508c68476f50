#include "platform/seams.h"
#include "platform/windows/input_box.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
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
    static QString name(int i) { return QStringLiteral("Text1_%1").arg(i); }

    QWidget window;
    WindowProbe f{&window};
    InputBox* boxes[3] = {};
};

}  // namespace

TEST_F(InputBoxTest, EnterAndDownGoToTheNextBoxUpToThePrevious)
{
    f.key(name(0), Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[1]);
    f.key(name(1), Qt::Key_Down);
    EXPECT_EQ(focus(), boxes[2]);
    f.key(name(2), Qt::Key_Enter, Qt::KeypadModifier);  // last box: stays
    EXPECT_EQ(focus(), boxes[2]);
    f.key(name(2), Qt::Key_Up);
    EXPECT_EQ(focus(), boxes[1]);

    boxes[1]->setEnabled(false);  // skipped
    f.key(name(2), Qt::Key_Up);
    EXPECT_EQ(focus(), boxes[0]);
    f.key(name(0), Qt::Key_Down);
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
    f.key(name(0), Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[0]);
    EXPECT_EQ(enters.count(), 0);
    f.type(name(0), QStringLiteral("x"));
    f.key(name(0), Qt::Key_Return);
    EXPECT_EQ(focus(), boxes[1]);
    EXPECT_EQ(enters.count(), 1);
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
    f.type(name(0), QStringLiteral("axb"));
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
    f.key(name(1), Qt::Key_Down);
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
    f.type(name(0), QStringLiteral("ab"));
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("BA"));  // the caret went back to 0 each time
    boxes[0]->setText(QStringLiteral("cd"));            // a change made by the program too
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("CD"));
    EXPECT_EQ(calls, 3);
}

TEST_F(InputBoxTest, PastedAndComposedTextIsTypedThroughTheFilter)
{
    // Digits only, and the filter sees the text grow key by key.
    QStringList seen;
    boxes[0]->setKeyFilter([&seen](const QString& text, int& key) {
        seen.append(text);
        if (key >= 32 && (key < '0' || key > '9'))
            key = 0;
        return key;
    });
    boxes[0]->setMaxLength(4);
    QSignalSpy enters(boxes[0], &InputBox::enterPressed);

    // A character the filter refuses refuses the whole paste, with one beep.
    QGuiApplication::clipboard()->setText(QStringLiteral("x7\r\n8\t9"));
    f.key(name(0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes[0]->text(), QString());
    EXPECT_EQ(platform::beepCount(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("7\r\n8\t9"));
    f.key(name(0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("789"));
    // Line ends and tabs are no keys: no Enter, and the focus stays.
    EXPECT_EQ(enters.count(), 0);
    EXPECT_EQ(focus(), boxes[0]);
    EXPECT_EQ(seen, (QStringList{QString(), QString(), QStringLiteral("7"), QStringLiteral("78")}));
    EXPECT_FALSE(boxes[0]->isPasting());

    // What an input method composes is typed too, whole or not at all.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("a1"));
    QApplication::sendEvent(boxes[0], &composed);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("789"));
    composed.setCommitString(QStringLiteral("1"));
    QApplication::sendEvent(boxes[0], &composed);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("7891"));

    // A read-only box takes nothing.
    boxes[1]->setReadOnly(true);
    f.key(name(1), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes[1]->text(), QString());
}
