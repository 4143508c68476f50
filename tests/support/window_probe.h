#pragma once

// A window as a test meets it: its controls found by their control names
// ("Text1", "Image1_0" for Image1(0), "Grid1_2"), typed into, clicked,
// hovered and read as a user would. A name the window does not hold fails the
// test at once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

class QLabel;
class QLineEdit;

namespace platform {
class Grid;
}

namespace testsupport {

// Thrown after the failure of a missing control, so that the test stops there.
struct MissingControl : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What keeps a control from showing its whole text in the font it has,
// measured as Qt lays the text out; empty when it shows whole.
QString textCut(const QLabel* label);
QString textCut(const QLineEdit* box);
QString cellCut(const platform::Grid* grid, int row, int column);
// Every text of any control that does not show whole, each with why: a
// label's (plain or rich), a box's, a button's, a check or option box's
// caption, each item of a combo or list box, each tab, a frame's title, each
// cell of a grid or table. Empty when the control shows every text whole, or
// none.
QStringList textsCut(const QWidget* control);
// Every text of a label, a box or a grid's cell drawn smaller than the
// readable size (text_fit.h), each with its size; a figure is never cut, and
// is drawn smaller when it must.
QStringList textsBelowFloor(const QWidget* control);

class WindowProbe {
public:
    explicit WindowProbe(QWidget* window);

    QWidget* window() const { return window_; }

    // The control (or menu entry, or the window itself) of that name, of that
    // type; fails the test and throws when the window holds none.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        T* found = nullptr;
        if (window_ && window_->objectName() == name)
            found = qobject_cast<T*>(window_.data());
        if (!found && window_)
            found = window_->findChild<T*>(name);
        if (!found) {
            ADD_FAILURE() << "no control \"" << name.toStdString() << "\" of that kind in window \""
                          << (window_ ? window_->objectName().toStdString() : std::string("(gone)")) << "\"";
            throw MissingControl("no control " + name.toStdString());
        }
        return found;
    }
    bool has(const QString& name) const;

    // Keys carrying each character, Arabic letters included, to the control.
    void type(const QString& name, const QString& text) const;
    // The focus put in the box, its text rubbed out, then `text` typed.
    void fill(const QString& name, const QString& text) const;
    // `text` put on the clipboard and pasted with Ctrl+V.
    void paste(const QString& name, const QString& text) const;
    void key(const QString& name, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void focus(const QString& name) const;
    // The object name of the control that has the keyboard focus.
    QString focused() const;

    // A click of the left button in the middle of a shown control.
    void click(const QString& name) const;
    // Every control clicked through a probe since the last call, as
    // "window/control" (a picture button's caption as its picture).
    static QStringList takeClicks();
    void doubleClick(const QString& name) const;
    void clickRow(const QString& grid, int row) const;
    void doubleClickRow(const QString& grid, int row) const;
    // A click on the item of that row of a list; its double click as the
    // system sends it (a click, then a press and the double click).
    void clickItem(const QString& list, int row) const;
    void doubleClickItem(const QString& list, int row) const;
    // A menu entry chosen.
    void trigger(const QString& name) const;
    // A click on the tab of that index of a tab control.
    void clickTab(const QString& tabs, int index) const;
    // The mouse moved over the control, or over the window's own surface.
    void hover(const QString& name) const;
    void hover(QWidget* widget) const;

    // What the control shows: a label's or a box's text, a button's caption,
    // a frame's title, a menu's caption.
    QString text(const QString& name) const;
    QStringList row(const QString& grid, int row) const;
    QStringList column(const QString& grid, int column) const;
    int rows(const QString& grid) const;
    // The current row of a grid, the chosen entry of a list or a combo box.
    int currentRow(const QString& grid) const;
    // The row (or entry of a list, or of a combo box) drawn highlighted, -1 when none.
    int highlightedRow(const QString& grid) const;
    // Whether a label, or a grid's cell, shows its whole text: measured in
    // the font it is drawn with, within the room it has.
    bool showsWhole(const QString& name) const;
    bool cellShowsWhole(const QString& grid, int row, int column) const;
    // The items of a list or combo box.
    QStringList list(const QString& name) const;
    // The key of the record each row of a grid, or each entry of a list or
    // combo box, carries: row for row, empty where it names nothing.
    QStringList keys(const QString& name) const;
    QString currentItem(const QString& name) const;

    bool shown(const QString& name) const;
    bool enabled(const QString& name) const;
    // A single border drawn around the control (a lit picture or caption).
    bool bordered(const QString& name) const;
    // The control's background drawn (a lit caption, an opaque label).
    bool filled(const QString& name) const;
    QColor textColour(const QString& name) const;
    QColor backColour(const QString& name) const;

private:
    QWidget* shownControl(const QString& name) const;
    QPoint rowCentre(platform::Grid* grid, int row) const;

    QPointer<QWidget> window_;
};

}  // namespace testsupport
