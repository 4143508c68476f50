#pragma once

#include "platform/msgbox.h"
#include "platform/seams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Texts in failures as a reader sees them. One definition for every test: the
// files of a test folder share one executable.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// A key a grid's row or a list's entry carries.
inline void PrintTo(const QVariant& key, std::ostream* out)
{
    *out << (key.isNull() ? std::string("(none)") : key.toString().toStdString());
}
QT_END_NAMESPACE

namespace testsupport {

// A message box as the user saw it.
struct ShownBox {
    QString text;
    int icon = 0;
    int buttons = 0;
    QString title;  // as shown: "Velmora" when the caller gave none
};

// Scripted message boxes: every box takes the next queued answer and is recorded.
// A box that finds no answer fails the test.
class MessageBoxes {
public:
    static void answer(int code);
    static const QList<ShownBox>& shown();
    // The texts of the boxes shown, from the `from`-th on.
    static QStringList texts(qsizetype from = 0);
    static int pendingAnswers();
    static void reset();
};

// Before the application object exists (test main): the offscreen platform,
// so that listing the tests needs no display, UTC and the C locale, so that
// no format depends on the machine.
void prepareProcess();

// A text without the marks that isolate its runs in a direction (U+2066 to
// U+2069): its words and numbers as written.
QString withoutIsolates(QString text);

// Installs the test seams once for the whole run (test main).
void installSeams();

// The open year's file says the year in use (or nothing, as an earlier
// version's); a failure names what came `after` (the window closed). Run at
// the end of every test, and as each window a test shows closes.
void checkYearInUse(const QString& after = {});

// What a part of the test support adds to the start and the end of every test
// (the windows part: the modal window script). The end runs before the shared
// state is reset.
void addTestHooks(std::function<void()> setUp, std::function<void()> tearDown);

// Base fixture: a fresh temporary program folder, a fixed today, no beeps, an
// empty message-box script; at the end every scripted answer must have been
// used, and the shared state, the registry of windows and the file fault
// injector are back as a program start finds them, so that no test cleans up
// what it set there.
class VelmoraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const;                   // the program folder
    QString path(const QString& name) const;  // a file in it
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace testsupport

// Runs a statement that must end the program, and checks that it did.
#define EXPECT_PROGRAM_END(statement) EXPECT_THROW(statement, platform::ProgramEnded)
