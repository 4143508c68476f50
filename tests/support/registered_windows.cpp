#include "support/registered_windows.h"

#include "frame/demarrage.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "programme.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTextLayout>

#include <cstdlib>

#include <gtest/gtest.h>

namespace testsupport {

void registerEveryWindow()
{
    enregistre_fenetres();
}

QStringList everyWindowName()
{
    QStringList names;
    for (const QString& name : platform::registeredWindows()) {
        if (!name.startsWith(QStringLiteral("mnu_")) && name != fenetre_restauration())
            names.append(name);
    }
    return names;
}

Opened openWindow(const QString& name, const std::function<void(QWidget*)>& visit)
{
    Opened opened;
    QStringList& shown = opened.windows;
    platform::setModalDriver([&](QWidget* window, platform::ModalEnd) {
        shown.append(window->objectName());
        QPointer<QWidget> guard(window);
        visit(window);
        if (!guard)
            return;
        // Put away as the script puts a window away: its own quit, which may
        // ask or change the shared state, is not run.
        if (auto* form = qobject_cast<platform::Form*>(guard.data()); form && !platform::isUnloaded(form))
            form->unload();
        else
            guard->hide();
    });
    platform::setMessageBoxPresenter([&opened](const platform::MessageBoxRequest& request) {
        opened.boxes.append(request.text);
        const QList<int> answers = request.answers();
        for (const int safe : {platform::mb::No, platform::mb::Cancel})
            if (answers.contains(safe))
                return safe;
        return answers.isEmpty() ? int(platform::mb::OK) : answers.first();
    });
    try {
        platform::showWindow(name);
    } catch (const platform::ProgramEnded&) {
        ADD_FAILURE() << "opening \"" << name.toStdString() << "\" ended the program";
    }
    flushDeletes();
    // The test's own script again.
    installSeams();
    ModalScript::install();
    return opened;
}

void openEveryWindow(const std::function<void(const QString& registered, QWidget* window)>& visit)
{
    for (const QString& name : platform::registeredWindows())
        openWindow(name, [&](QWidget* window) { visit(name, window); });
}

bool yearsReadInOrder(const QString& text, const QFont& font, Qt::LayoutDirection direction)
{
    static const QRegularExpression pair(QStringLiteral("(\\d{4})\\D{1,4}?(\\d{4})"));
    QTextLayout layout(text, font);
    QTextOption option;
    if (direction == Qt::LayoutDirectionAuto)
        direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    for (QRegularExpressionMatchIterator it = pair.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int first = m.captured(1).toInt();
        const int second = m.captured(2).toInt();
        if (std::abs(second - first) != 1)
            continue;
        // Between the first two digits of each year: inside its left-to-right run.
        const qreal x1 = line.cursorToX(int(m.capturedStart(1)) + 1);
        const qreal x2 = line.cursorToX(int(m.capturedStart(2)) + 1);
        if ((first < second) != (x1 < x2))
            return false;
    }
    return true;
}

}  // namespace testsupport
