/*
 * Sweeps the window registry with the box presenter and modal driver replaced. Each name is shown
 * in turn, and every modal window that showing raises goes to the visitor, tagged with that name,
 * before it is unloaded or hidden. Every box gets a declining answer. A program end during a show
 * is recorded as a test failure, flushDeletes runs after each name, and the usual seams and modal
 * script are installed at the end.
 */
#include "support/every_window.h"

#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The answer that leaves things as they are.
int declines(const platform::MessageBoxRequest& request)
{
    const QList<int> answers = request.answers();
    // No is taken first, then Cancel; a box with neither gets its first answer, and one with no
    // answers gets OK.
    for (const int code : {platform::mb::No, platform::mb::Cancel}) {
        if (answers.contains(code))
            return code;
    }
    return answers.isEmpty() ? platform::mb::OK : answers.first();
}

}  // namespace

void openEveryWindow(const std::function<void(const QString& registered, QWidget* window)>& visit)
{
    QString opening;
    platform::setMessageBoxPresenter(declines);
    platform::setModalDriver([&](QWidget* window, platform::ModalEnd) {
        // The visitor may delete the window; the guard then reads null and the window is left
        // alone.
        QPointer<QWidget> guard(window);
        visit(opening, window);
        if (!guard)
            return;
        if (auto* form = qobject_cast<platform::Form*>(window))
            form->unload();
        else
            window->hide();
    });
    for (const QString& name : platform::registeredWindows()) {
        opening = name;
        try {
            platform::showWindow(name);
        } catch (const platform::ProgramEnded&) {
            ADD_FAILURE() << "opening \"" << name.toStdString() << "\" ended the program";
        }
        flushDeletes();
    }
    installSeams();
    ModalScript::install();
}

}  // namespace testsupport
