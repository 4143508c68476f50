/*
 * Keeps a queue of expected modal windows, each with an optional driver, and a list of the object
 * names of every modal window actually shown. install hands drive to the platform as its modal
 * driver, so each modal show passes through it. drive checks the window's name against the front
 * of the queue and runs that entry's driver. It then fails the test if the window is still loaded,
 * or still visible, as its end mode requires, and puts it away. showWindow and runCommand queue
 * one driver and trigger the window, then flush deferred deletions; verifyAndReset then reports
 * every expected window that never opened and empties both lists, which are shared across the
 * whole file.
 */
#include "support/modal_script.h"

#include "frame/commandes.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "support/velmora_test.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace testsupport {
namespace {

// One step of the script: the object name the next modal window must have, and what to do with it;
// an empty driver leaves the window as it is.
struct Expected {
    QString name;
    ModalScript::Driver driver;
};

// First in, first out: expect appends and drive takes from the front; shownNames records every
// modal window shown, expected or not.
QList<Expected> expected;
QStringList shownNames;

// A window left open by the script goes away as its own quit would take it.
void putAway(QWidget* window)
{
    if (auto* form = qobject_cast<platform::Form*>(window))
        form->unload();
    else
        window->hide();
}

void drive(QWidget* window, platform::ModalEnd end)
{
    const QString name = window->objectName();
    shownNames.append(name);
    // The driver may unload and delete the window; the guard then turns null, so the checks after
    // the driver skip a deleted window.
    QPointer<QWidget> guard(window);
    // A window that is unexpected or out of order fails the test but is still closed, so the test
    // can go on.
    if (expected.isEmpty() || expected.first().name != name) {
        ADD_FAILURE() << "unexpected modal window \"" << name.toStdString() << "\""
                      << (expected.isEmpty() ? std::string(" (none expected)")
                                             : " (expected \"" + expected.first().name.toStdString() + "\")");
        putAway(window);
        return;
    }
    // The entry is taken off the queue before its driver runs, so a driver that opens another
    // modal window finds the next expected entry at the front.
    const ModalScript::Driver driver = expected.takeFirst().driver;
    if (driver)
        driver(window);
    if (guard) {
        // Unload mode requires the form to be unloaded; HideOrUnload requires only that it be
        // hidden.
        if (end == platform::ModalEnd::Unload && !platform::isUnloaded(guard)) {
            ADD_FAILURE() << "modal window \"" << name.toStdString() << "\" not unloaded after its driver";
            putAway(guard);
        } else if (end == platform::ModalEnd::HideOrUnload && guard->isVisible()) {
            ADD_FAILURE() << "modal window \"" << name.toStdString() << "\" still open after its driver";
            guard->hide();
        }
    }
    checkYearInUse(QStringLiteral("window %1 closed").arg(name));
}

}  // namespace

void ModalScript::expect(const QString& formName, Driver driver)
{
    expected.append(Expected{formName, std::move(driver)});
}

void ModalScript::expect(const QString& formName, ProbeDriver driver)
{
    expect(formName, Driver([driver = std::move(driver)](QWidget* window) {
               WindowProbe probe(window);
               if (driver)
                   driver(probe);
           }));
}

int ModalScript::pending()
{
    return int(expected.size());
}

const QStringList& ModalScript::shown()
{
    return shownNames;
}

void ModalScript::verifyAndReset()
{
    for (const Expected& e : std::as_const(expected))
        ADD_FAILURE() << "expected modal window \"" << e.name.toStdString() << "\" never opened";
    reset();
}

void ModalScript::reset()
{
    expected.clear();
    shownNames.clear();
}

void ModalScript::install()
{
    platform::setModalDriver(drive);
}

void ModalScript::expectConfirmation(const QString& question, int button)
{
    expect(QStringLiteral("Form23"), [question, button](WindowProbe& d) {
        EXPECT_EQ(d.text(QStringLiteral("Label1")), question);
        d.click(QStringLiteral("SSCommand1_%1").arg(button));
    });
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runScript(bool opens)
{
    ASSERT_TRUE(opens);
    flushDeletes();
    ModalScript::verifyAndReset();
}

void showWindow(const QString& name, ModalScript::ProbeDriver driver)
{
    ModalScript::expect(name, std::move(driver));
    runScript(platform::showWindow(name));
}

void runCommand(const QString& command, const QString& name, ModalScript::ProbeDriver driver)
{
    ModalScript::expect(name, std::move(driver));
    runScript(execute_commande(command, {}));
}

}  // namespace testsupport
