#pragma once

// The old text box: every typed key passes a key filter that may drop or change
// it; Enter, Up and Down are signals the window uses to move between boxes; a
// change hook may rewrite the text; a leave hook may keep the focus. Text that
// reaches the box another way (pasted with the keys or the context menu,
// dropped, the mouse's middle button, composed by an input method) is typed
// key by key through the same filter and transform, and taken whole or not
// at all: when one of its characters would be refused, the box is left as it
// was, with one beep ("1,500.00" pasted into an amount box is no 1.50). A
// box full to its maximum length takes no more keys, and beeps.

#include <QLineEdit>
#include <QList>

#include <functional>

namespace platform {

// Key codes a key filter sees besides the typed characters.
namespace key {
constexpr int Backspace = 8;
constexpr int Enter = 13;
// Set by a filter for a key taken with nothing to type (a date's slash
// pasted where the box has just put one): no refusal.
constexpr int Taken = -1;
}  // namespace key

class InputBox : public QLineEdit {
    Q_OBJECT
public:
    // Sees the box's text and the key code; sets the key (or returns) 0 to drop
    // it, or changes the key to have another character typed.
    using KeyFilter = std::function<int(const QString& text, int& key)>;
    // Returns the key to type in place of `key` (capitals).
    using Transform = std::function<int(const QString& text, int key)>;
    // Called on every change of the text; may rewrite the text and move the caret.
    using ChangeHook = std::function<void(QString& text, int& caret)>;
    // Called when the focus goes to another widget of the window; false takes
    // the focus back.
    using LeaveHook = std::function<bool()>;

    explicit InputBox(const QString& name, QWidget* parent = nullptr);

    void setKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }
    const KeyFilter& keyFilter() const { return keyFilter_; }
    void setTransform(Transform transform) { transform_ = std::move(transform); }
    const Transform& transform() const { return transform_; }
    void setChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }
    const ChangeHook& changeHook() const { return changeHook_; }
    void setLeaveHook(LeaveHook hook) { leaveHook_ = std::move(hook); }
    const LeaveHook& leaveHook() const { return leaveHook_; }

    // Types a pasted text as keys, all of them or none; characters that are
    // no keys (line ends, tabs, direction marks) are left out. Whether it
    // was taken.
    bool typeText(const QString& text);
    // True while a pasted or dropped text is typed.
    bool isPasting() const { return pasting_; }

signals:
    void enterPressed();
    void upPressed();
    void downPressed();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Whether the key was taken (typed, or Enter or Backspace done).
    bool typeKey(int code);
    void textWasChanged();
    void fitText();

    KeyFilter keyFilter_;
    Transform transform_;
    ChangeHook changeHook_;
    LeaveHook leaveHook_;
    bool inChangeHook_ = false;
    bool inLeaveHook_ = false;
    bool pasting_ = false;
    QFont givenFont_;  // the window's; the text may take a smaller size of it
    bool fitting_ = false;
};

// Enter and Down move the focus to the next enabled, visible widget of the list,
// Up to the previous one.
void chainBoxes(const QList<QWidget*>& widgets);

}  // namespace platform
