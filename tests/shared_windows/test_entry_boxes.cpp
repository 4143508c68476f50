// The program's kinds of entry box as the user fills them: typed key by key,
// or pasted and dropped, every character through the box's own filter.

#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/input_box.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "shared/windows/entry_boxes.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using platform::InputBox;

namespace {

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
    else if (kind == QStringLiteral("file"))
        makeFileTextBox(box);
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

// The ways a text reaches a box besides the keys, and the keys.
enum class Way { CtrlV, ShiftInsert, ContextMenu, Drop, Keys };

const char* name(Way way)
{
    switch (way) {
    case Way::CtrlV:
        return "Ctrl+V";
    case Way::ShiftInsert:
        return "Shift+Insert";
    case Way::ContextMenu:
        return "context menu";
    case Way::Drop:
        return "drop";
    case Way::Keys:
        return "typed";
    }
    return "";
}

void bring(InputBox* box, const QString& text, Way way)
{
    switch (way) {
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::ContextMenu: {
        QGuiApplication::clipboard()->setText(text);
        const QPoint at = box->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &event);
        QPointer<QMenu> menu = box->findChild<QMenu*>();
        ASSERT_TRUE(menu);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions()) {
            // The menu speaks the interface's language.
            if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
                paste = a;
        }
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        break;
    }
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at(box->width() - 2, box->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        EXPECT_TRUE(drop.isAccepted());
        break;
    }
    case Way::Keys:
        typeText(box, text);
        break;
    }
}

// A shown, active window holding the box, with a second box after it.
class EntryBoxes : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        box = new InputBox(QStringLiteral("Text1_0"), &window);
        next = new InputBox(QStringLiteral("Text1_1"), &window);
        next->move(0, 30);
        platform::chainBoxes({box, next});
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }

    QWidget window;
    InputBox* box = nullptr;
    InputBox* next = nullptr;
};

struct Case {
    const char* kind;
    const char* text;
    const char* expected;
    const char* selected = "";    // the box's text, selected whole, that the paste replaces
    const char* typed = nullptr;  // what the same keys typed give, where that is told
};

}  // namespace

TEST_F(EntryBoxes, KindsOfBoxFilterWhatIsTyped)
{
    const Case cases[] = {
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
        // What Windows-1256 between double quotes holds: no quote, no É.
        {"file", "Le \"chef\" \xC3\x89\xC3\xA9\xC5\x92 \xD9\x85", "Le chef \xC3\xA9\xC5\x92 \xD9\x85"},
    };
    for (const Case& c : cases) {
        InputBox typed(QStringLiteral("Text9_0"));
        makeKind(&typed, QString::fromUtf8(c.kind));
        typeText(&typed, QString::fromUtf8(c.text));
        EXPECT_EQ(typed.text(), QString::fromUtf8(c.expected)) << c.kind << " \"" << c.text << "\"";
    }
}

// "x7" pasted into a count box once counted as 0 without a word, and
// "1,500.00" pasted into an amount box kept 1.50: a text pasted or dropped is
// typed through the box's filter, whichever way it came, and taken whole or
// not at all, with one beep. Where a row says what the same keys typed give,
// they are typed too: ".5" typed over a selected amount was once ".5".
TEST_F(EntryBoxes, APasteGoesThroughTheFilterAndIsTakenWholeOrNotAtAll)
{
    const Case cases[] = {
        {"digit", "x7", ""},
        {"digit", "12345\r\n", "12345"},  // a line end is no key
        {"amount", "12,5", "12.5"},
        {"amount", "1,500.00", ""},
        {"amount", "-7.5.0x", ""},
        {"amount", "1 250 DA", ""},
        // An amount as the program shows it: its blanks are its groups.
        {"amount", "1 500.00", "1500.00"},
        {"amount", "- 2 250.50 ", "-2250.50"},
        {"amount",
         "1\xC2\xA0"
         "500.00",
         "1500.00"},
        // Over a selection a paste is judged on the text it leaves; a typed
        // point or comma finds the point of the whole text and is dropped.
        {"amount", ".5", ".5", "1500.50", "5"},
        {"amount", ",5", ".5", "1500.50", "5"},
        {"amount", ".5", ".5", "1500", ".5"},
        {"amount", "-5", "-5", "1500.50", "-5"},
        {"amount", "12.5", "12.5", "1500.00", "12.5"},
        {"amount", "1 500.50", "1500.50", "1500.00", "1500.50"},
        {"date", "25122023", "25/12/2023"},
        {"date", "25/12/2023", "25/12/2023"},  // its own slashes
        {"date", "x31/01/2024", ""},
        {"capitals", "benali \xC3\xA9", "BENALI \xC3\xA9"},
        {"first", "ali ben", "Ali ben"},
        {"file", "l'\"adjoint\"", ""},
    };
    for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::Drop, Way::Keys}) {
        for (const Case& c : cases) {
            if (way == Way::Keys && !c.typed)
                continue;
            SCOPED_TRACE(testing::Message()
                         << name(way) << ", " << c.kind << " \"" << c.text << "\" over \"" << c.selected << "\"");
            box->setKeyFilter({});
            box->setTransform({});
            box->setChangeHook({});
            box->clear();
            makeKind(box, QString::fromUtf8(c.kind));
            box->setFocus();
            if (*c.selected) {
                if (way == Way::Drop)
                    continue;  // a drop lands where it is let go, not on a selection
                box->setText(QString::fromUtf8(c.selected));
                box->selectAll();
            }
            const int beeps = platform::beepCount();
            bring(box, QString::fromUtf8(c.text), way);
            if (way == Way::Keys) {
                EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
                EXPECT_EQ(platform::beepCount(), beeps);  // the amount filter never beeps
                continue;
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(*c.expected || !*c.selected ? c.expected : c.selected));
            // One beep for a paste refused, whatever its characters' filters say.
            EXPECT_EQ(platform::beepCount() - beeps, *c.expected ? 0 : 1);
            EXPECT_EQ(QApplication::focusWidget(), box);  // a line end is no Enter
        }
    }
}

// A full box took more keys in silence: 999999999999.99 typed into a payment
// box of 10 characters became 9999999999 without a sound.
TEST_F(EntryBoxes, AFullBoxTakesNoMoreWithABeepAndAPasteOverItsWidthIsRefused)
{
    makeAmountBox(box);
    box->setMaxLength(10);
    typeText(box, u"999999999999.99"_s);
    EXPECT_EQ(box->text(), u"9999999999"_s);
    EXPECT_EQ(platform::beepCount(), 5);
    // A paste that would not fit whole leaves the box as it was, the
    // selection included; one that fits in place of the selection goes in.
    box->setText(u"99"_s);
    box->setSelection(0, 2);
    WindowProbe(&window).paste(QStringLiteral("Text1_0"), QStringLiteral("12345678901"));
    EXPECT_EQ(box->text(), u"99"_s);
    EXPECT_EQ(box->selectedText(), u"99"_s);
    EXPECT_EQ(platform::beepCount(), 6);
    WindowProbe(&window).paste(QStringLiteral("Text1_0"), QStringLiteral("1234567890"));
    EXPECT_EQ(box->text(), u"1234567890"_s);
    EXPECT_EQ(platform::beepCount(), 6);
    // A box limited by its typing alone beeps as well.
    InputBox limited(QStringLiteral("Text9_0"));
    limitTyping(&limited, 3);
    typeText(&limited, u"abcd"_s);
    EXPECT_EQ(limited.text(), u"abc"_s);
    EXPECT_EQ(platform::beepCount(), 7);
}

// 12 345 678 901 234.56 was stored and read back as 12 345 678 901 234.60,
// and 40 zeros before 1500 went through a 40-character slot as 0: an amount
// box takes no more digits than a stored amount keeps, 12 before the point
// and 2 after it, wherever the caret is; typed, each key beyond beeps; pasted,
// the whole text is refused.
TEST_F(EntryBoxes, AnAmountBoxTakesNoMoreDigitsThanAStoredAmountKeeps)
{
    const Case cases[] = {
        {"amount", "1234567890123", "123456789012"},
        {"amount", "1500.756", "1500.75"},
        {"amount", "-99999999999999.999", "-999999999999.99"},
        {"amount",
         "0000000000000000000000000000000000000000"
         "1500",
         "000000000000"},
        {"amount", "1,234", "1.23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << " \"" << c.text << "\"");
        InputBox typed(QStringLiteral("Text9_0"));
        makeAmountBox(&typed);
        const int beeps = platform::beepCount();
        typeText(&typed, QString::fromUtf8(c.text));
        EXPECT_EQ(typed.text(), QString::fromUtf8(c.expected));
        // Each refused key beeps: the limit is no silent cut.
        EXPECT_GT(platform::beepCount(), beeps);
        for (const Way way : {Way::CtrlV, Way::Drop}) {
            box->setKeyFilter({});
            box->clear();
            makeAmountBox(box);
            box->setFocus();
            bring(box, QString::fromUtf8(c.text), way);
            EXPECT_EQ(box->text(), QString()) << name(way);
        }
    }

    // At the caret, the digits already there count; a key in place of a
    // selection counts without it.
    box->setText(u"123456789012.5"_s);
    box->setCursorPosition(3);
    typeText(box, u"4"_s);
    EXPECT_EQ(box->text(), u"123456789012.5"_s);
    typeText(box, u"."_s);  // one point only
    box->setSelection(0, 2);
    typeText(box, u"9"_s);
    EXPECT_EQ(box->text(), u"93456789012.5"_s);
    typeText(box, u"77"_s);
    EXPECT_EQ(box->text(), u"973456789012.5"_s);
    // A longer amount set by the program shows whole; rubbing out works.
    box->setText(u"1234567890123.456"_s);
    box->end(false);
    typeText(box, u"7"_s);
    EXPECT_EQ(box->text(), u"1234567890123.456"_s);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), u"1234567890123.45"_s);
}

TEST_F(EntryBoxes, DateBoxCaretAndBackspace)
{
    makeDateBox(box);
    QTest::keyClicks(box, QStringLiteral("25"));
    EXPECT_EQ(box->text(), QStringLiteral("25/"));
    EXPECT_EQ(box->cursorPosition(), 3);

    // Short of seven characters, Backspace starts again.
    QTest::keyClicks(box, QStringLiteral("12"));
    ASSERT_EQ(box->text(), QStringLiteral("25/12/"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(box->cursorPosition(), 0);

    // From seven on it rubs out one character.
    QTest::keyClicks(box, QStringLiteral("251220"));
    ASSERT_EQ(box->text(), QStringLiteral("25/12/20"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("25/12/2"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("25/12/"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());

    // Enter halfway through a date beeps and keeps the focus in the box.
    QTest::keyClicks(box, QStringLiteral("2"));
    QSignalSpy enters(box, &InputBox::enterPressed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(enters.count(), 0);
    EXPECT_EQ(platform::beepCount(), 1);
}

TEST_F(EntryBoxes, ADateBoxLeftWithAnImpossibleDateIsEmptiedAndKeepsTheFocus)
{
    // The test's own window, registered as the program's are.
    platform::registerWindowShownElsewhere(QStringLiteral("F_Essai"));
    auto* form = new platform::Form(QStringLiteral("F_Essai"));
    auto* date = new InputBox(QStringLiteral("Text1_0"), form);
    auto* other = new InputBox(QStringLiteral("Text1_1"), form);
    other->move(0, 30);
    makeDateBox(date);
    platform::chainBoxes({date, other});
    auto* quit = new platform::PictureButton(QStringLiteral("Image1_0"), form);
    quit->setGeometry(0, 60, 32, 32);
    quit->addCaption(QStringLiteral("Label1_0"), QStringLiteral("Quitter"))->move(40, 60);
    QObject::connect(quit, &platform::PictureButton::clicked, form, [form] {
        if (platform::MsgBox(QStringLiteral("Quitter ?"), mb::YesNo | mb::Question) == mb::Yes)
            form->unload();
    });

    ModalScript::expect(QStringLiteral("F_Essai"), [](WindowProbe& f) {
        f.focus(QStringLiteral("Text1_0"));
        f.type(QStringLiteral("Text1_0"), QStringLiteral("25122023"));
        EXPECT_EQ(f.text(QStringLiteral("Text1_0")), QStringLiteral("25/12/2023"));

        // A good date lets the focus go on.
        f.key(QStringLiteral("Text1_0"), Qt::Key_Return);
        EXPECT_EQ(f.focused(), QStringLiteral("Text1_1"));

        // The 31st of February: emptied on leaving, and the box keeps the focus.
        f.fill(QStringLiteral("Text1_0"), QStringLiteral("31022023"));
        EXPECT_EQ(f.text(QStringLiteral("Text1_0")), QStringLiteral("31/02/2023"));
        f.focus(QStringLiteral("Text1_1"));
        EXPECT_EQ(f.text(QStringLiteral("Text1_0")), QString());
        EXPECT_EQ(f.focused(), QStringLiteral("Text1_0"));
        EXPECT_EQ(platform::beepCount(), 1);  // one failed test of the date

        // An empty box may be left.
        f.focus(QStringLiteral("Text1_1"));
        EXPECT_EQ(f.focused(), QStringLiteral("Text1_1"));

        MessageBoxes::answer(mb::No);
        f.click(QStringLiteral("Image1_0"));
        EXPECT_TRUE(f.window()->isVisible());
        MessageBoxes::answer(mb::Yes);
        f.click(QStringLiteral("Label1_0"));
    });
    platform::showModal(form);
    platform::unregisterWindow(QStringLiteral("F_Essai"));
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown()[1].text, QStringLiteral("Quitter ?"));
}
