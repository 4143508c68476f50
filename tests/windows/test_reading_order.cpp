// Every control of the kit that shows a text draws it in reading order, in a
// window of either direction: a text of both scripts with digits, Latin
// letters and brackets reads in the direction of its first strong letter,
// its numbers whole, a run written the other way in its own order. Read back
// from the glyphs drawn, against the order a reader sees each text in.

#include "movements/transfert.h"
#include "platform/windows/desktop.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/list_box.h"
#include "support/reading_order.h"
#include "support/window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

using testsupport::drawnLines;
using testsupport::glyphsOf;
using testsupport::mixedTexts;

namespace {

class ReadingOrder : public testsupport::VelmoraTest {};

// One window of each direction, each kind of control showing each text.
TEST_F(ReadingOrder, EveryControlDrawsEveryTextAsItIsSeen)
{
    int checked = 0;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setObjectName(u"Fenetre"_s);
        window.setLayoutDirection(direction);
        window.resize(1200, 900);
        auto* list = new platform::ListBox(u"List1"_s, &window);
        list->setGeometry(0, 0, 400, 880);
        auto* grid = new platform::Grid(u"Grid1"_s, &window);
        grid->setGeometry(400, 0, 400, 880);
        grid->setCols(1);
        grid->setColumnWidth(0, 380);
        grid->setRows(int(mixedTexts().size()));
        int row = 0;
        for (const testsupport::MixedText& m : mixedTexts()) {
            list->addItem(u" "_s + m.text);
            grid->setText(row++, 0, u" "_s + m.text);
        }
        auto* combo = new QComboBox(&window);
        combo->setObjectName(u"Combo1"_s);
        combo->setGeometry(800, 0, 380, 30);
        auto* label = new QLabel(&window);
        label->setObjectName(u"Label1"_s);
        label->setGeometry(800, 40, 380, 30);
        auto* box = new platform::InputBox(u"Text1"_s, &window);
        box->setGeometry(800, 80, 380, 30);
        auto* option = new QRadioButton(&window);
        option->setObjectName(u"Option1"_s);
        option->setGeometry(800, 120, 380, 30);
        window.show();
        for (const testsupport::MixedText& m : mixedTexts()) {
            combo->clear();
            combo->addItem(m.text);
            label->setText(m.text);
            box->setText(m.text);
            option->setText(m.text);
            const QStringList faults = testsupport::readingOrderFaults(
                &window, direction == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s, checked);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
    // In each direction, each text once in the four controls that show one,
    // and every text in the list box and the grid at each turn.
    const int n = int(mixedTexts().size());
    EXPECT_EQ(checked, 2 * n * (4 + 2 * n));
}

// A message box's text too, as the program shows its boxes.
TEST_F(ReadingOrder, MessageBoxesDrawTheirTextAsItIsSeen)
{
    platform::installDesktopSeams();
    const Qt::LayoutDirection before = QApplication::layoutDirection();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QApplication::setLayoutDirection(direction);
        for (const testsupport::MixedText& m : mixedTexts()) {
            bool shown = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) {
                    ADD_FAILURE() << "no message box";
                    return;
                }
                auto* text = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
                shown = text && testsupport::shows(drawnLines(text), glyphsOf(m.seen));
                box->accept();
            });
            (void)platform::MsgBox(m.text, mb::OKOnly, u"Velmora"_s);
            EXPECT_TRUE(shown) << m.text.toStdString() << (direction == Qt::RightToLeft ? " rtl" : " ltr");
        }
    }
    QApplication::setLayoutDirection(before);
    testsupport::installSeams();
}

// A class name joined into the transfer's question reads whole, in its own
// order, on a box of either direction.
TEST_F(ReadingOrder, AFieldJoinedIntoASentenceReadsWhole)
{
    platform::installDesktopSeams();
    const Qt::LayoutDirection before = QApplication::layoutDirection();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QApplication::setLayoutDirection(direction);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            auto* text = box ? box->findChild<QLabel*>(u"qt_msgbox_label"_s) : nullptr;
            shown = text && testsupport::shows(drawnLines(text), glyphsOf(u"de la classe : (B) قسم"_s));
            if (box)
                box->accept();
        });
        (void)platform::MsgBox(texte_transfert(1, u"قسم (B)"_s, u"1AS"_s), mb::OKOnly, u"Velmora"_s);
        EXPECT_TRUE(shown) << (direction == Qt::RightToLeft ? "rtl" : "ltr");
    }
    QApplication::setLayoutDirection(before);
    testsupport::installSeams();
}

}  // namespace
