#include "platform/windows/input_box.h"

#include "platform/number_text.h"
#include "platform/seams.h"
#include "platform/text_compare.h"
#include "platform/windows/qt_language.h"
#include "platform/windows/text_fit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {

InputBox::InputBox(const QString& name, QWidget* parent) : QLineEdit(parent), givenFont_(font())
{
    setObjectName(name);
    connect(this, &QLineEdit::textChanged, this, &InputBox::textWasChanged);
    connect(this, &QLineEdit::textChanged, this, &InputBox::fitText);
}

void InputBox::fitText()
{
    const QFont f = echoMode() == Normal ? boxFittingFont(this, givenFont_) : givenFont_;
    if (f != font()) {
        fitting_ = true;
        setFont(f);
        fitting_ = false;
    }
    // Not whole at the readable size: its whole text in a tooltip.
    showWholeTextInToolTip(this, echoMode() == Normal && !boxShowsWhole(this) ? text() : QString());
}

void InputBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A font the window gives is the one to start from; one of ours is not.
    if (event->type() == QEvent::FontChange && !fitting_) {
        givenFont_ = font();
        fitText();
    }
}

void InputBox::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void InputBox::paintEvent(QPaintEvent* event)
{
    // A box lays its text out in the direction of its first strong letter; a
    // box that shows it and is not being typed in draws it in reading order
    // too, as every control does ("1 500.00" whole amid Arabic). While the
    // user types, the line edit draws what it edits.
    const bool rightToLeft = text().isRightToLeft();
    const QString shown = keepReadingOrder(text(), rightToLeft);
    if (hasFocus() || echoMode() != Normal || shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // Where the line edit draws its text: its contents, less its margins and
    // the two pixels it keeps either side.
    const QRect room = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    painter.setClipRect(room);
    painter.setPen(palette().text().color());
    painter.drawText(room, int(alignment()) | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                     shown);
}

void InputBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+V, Shift+Insert: the line edit would insert the text unfiltered.
        event->accept();
        typeText(QGuiApplication::clipboard()->text());
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int k = event->key();

    if (mods == Qt::NoModifier && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        event->accept();
        emit(k == Qt::Key_Up ? upPressed() : downPressed());
        return;
    }

    QList<int> codes;
    if (mods == Qt::NoModifier && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        codes.append(key::Enter);
    } else if (mods == Qt::NoModifier && k == Qt::Key_Backspace) {
        codes.append(key::Backspace);
    } else if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) == 0) {
        for (const QChar c : event->text()) {
            if (c.isPrint())
                codes.append(c.unicode());
        }
    }
    if (codes.isEmpty()) {
        // Caret moves, Delete, shortcuts: the line edit's own handling.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when dropped, so that the window never sees the key.
    event->accept();
    QPointer<InputBox> self(this);
    for (const int code : std::as_const(codes)) {
        if (!self)
            return;
        typeKey(code);
    }
}

bool InputBox::typeKey(int code)
{
    if (keyFilter_) {
        const int result = keyFilter_(text(), code);
        if (result == 0 || code == 0)
            return false;
    }
    if (code == key::Taken)
        return true;
    if (transform_)
        code = transform_(text(), code);
    switch (code) {
    case 0:
        return false;
    case key::Enter:
        emit enterPressed();
        return true;
    case key::Backspace:
        if (!isReadOnly())
            backspace();
        return true;
    default:
        if (code < 32 || code > 0xFFFF || isReadOnly())
            return false;
        // QLineEdit would drop the character in silence.
        if (text().size() - selectedText().size() >= maxLength()) {
            beep();
            return false;
        }
        insert(QString(QChar(char16_t(code))));
        return true;
    }
}

bool InputBox::typeText(const QString& text)
{
    if (isReadOnly())
        return false;
    QPointer<InputBox> self(this);
    const QString before = this->text();
    const int caret = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selectionLength = int(selectedText().size());
    bool refused = false;
    {
        const HeldBeeps held;
        pasting_ = true;
        // A letter pasted with its accent apart (E and U+0301) is the letter typed.
        for (const QChar c : composed(text)) {
            if (!self)
                return false;
            if (c.isPrint() && !typeKey(c.unicode())) {
                refused = true;
                break;
            }
        }
        if (!self)
            return false;
        pasting_ = false;
    }
    if (!refused)
        return true;
    setText(before);
    if (selectionLength > 0)
        setSelection(selectionStart, selectionLength);
    else
        setCursorPosition(caret);
    beep();
    return false;
}

void InputBox::contextMenuEvent(QContextMenuEvent* event)
{
    followInterfaceLanguage();
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        // The line edit names its entry only by its caption, translated as here.
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { typeText(QGuiApplication::clipboard()->text()); });
        }
    }
    menu->popup(event->globalPos());
    event->accept();
}

void InputBox::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
    typeText(event->mimeData()->text());
}

void InputBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of the X11 desktop.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        event->accept();
        deselect();
        typeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void InputBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // What is still being composed shows as the line edit shows it; what the
    // input method gives is typed.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    event->accept();
    typeText(committed);
}

void InputBox::textWasChanged()
{
    if (!changeHook_ || inChangeHook_)
        return;
    QString newText = text();
    int caret = cursorPosition();
    inChangeHook_ = true;
    changeHook_(newText, caret);
    if (newText != text())
        setText(newText);
    setCursorPosition(caret);
    inChangeHook_ = false;
}

void InputBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

void InputBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!leaveHook_ || inLeaveHook_)
        return;
    // Only a move to another widget of the same window leaves the box; a window
    // losing the activation (a message box) does not.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window())
        return;
    QPointer<InputBox> self(this);
    inLeaveHook_ = true;
    const bool mayLeave = leaveHook_();
    if (!self)
        return;
    inLeaveHook_ = false;
    if (!mayLeave)
        setFocus(Qt::OtherFocusReason);
}

void chainBoxes(const QList<QWidget*>& widgets)
{
    QList<QPointer<QWidget>> chain;
    for (QWidget* w : widgets)
        chain.append(w);
    const auto target = [chain](int from, int step) -> QWidget* {
        for (qsizetype i = from + step; i >= 0 && i < chain.size(); i += step) {
            QWidget* w = chain.at(i);
            if (w && w->isEnabled() && w->isVisible())
                return w;
        }
        return nullptr;
    };
    for (int i = 0; i < int(chain.size()); ++i) {
        auto* box = qobject_cast<InputBox*>(chain.at(i).data());
        if (!box)
            continue;
        const auto go = [target, i](int step) {
            if (QWidget* w = target(i, step))
                w->setFocus(Qt::TabFocusReason);
        };
        QObject::connect(box, &InputBox::enterPressed, box, [go] { go(1); });
        QObject::connect(box, &InputBox::downPressed, box, [go] { go(1); });
        QObject::connect(box, &InputBox::upPressed, box, [go] { go(-1); });
    }
}

}  // namespace platform
