#pragma once

// The one message box of the program, with the original's arguments and answers.
// The windows layer installs the real box; tests install a script.

#include <QList>
#include <QString>

#include <functional>

namespace platform {

namespace mb {
// Buttons (style & 7).
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
// Icons (style & 0x70).
constexpr int Critical = 16;  // error
constexpr int Question = 32;
constexpr int Exclamation = 48;  // warning
constexpr int Information = 64;
// Default button (style & 0x300).
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
// Answers.
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mb

struct MessageBoxRequest {
    QString text;
    int style = 0;
    QString title;  // as passed; may be empty

    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
    int defaultButton() const { return style & 0x300; }
    // An empty title shows the program's name.
    QString shownTitle() const;
    // The answer codes of the buttons, in their order on the box.
    QList<int> answers() const;
};

// Shows the box and returns the answer code of the button pressed.
int MsgBox(const QString& text, int style = mb::OKOnly, const QString& title = QString());

void setMessageBoxPresenter(std::function<int(const MessageBoxRequest&)> presenter);

}  // namespace platform
