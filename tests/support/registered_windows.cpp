#include "support/registered_windows.h"

#include "frame/demarrage.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "programme.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextLayout>

#include <cstdlib>
#include <deque>

#include <gtest/gtest.h>

namespace testsupport {

void registerEveryWindow()
{
    enregistre_fenetres();
}

namespace {

// The names the program registers, taken once from its own registration.
const QSet<QString>& namesOfTheProgram()
{
    static const QSet<QString> names = [] {
        enregistre_fenetres();
        const QStringList registered = platform::registeredWindows();
        platform::unregisterAllWindows();
        return QSet<QString>(registered.cbegin(), registered.cend());
    }();
    return names;
}

// Qt's own dialogs, which a window of the program may show (the print
// dialog, a file dialog), are not windows of the program.
bool dialogOfQt(const QWidget* w)
{
    for (const char* c :
         {"QMessageBox", "QFileDialog", "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog", "QColorDialog",
          "QFontDialog", "QInputDialog", "QProgressDialog", "QErrorMessage", "QWizard"}) {
        if (w->inherits(c))
            return true;
    }
    return false;
}

class RegisteredWindowCheck : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        const auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || (!qobject_cast<const QDialog*>(w) && !qobject_cast<const QMainWindow*>(w)) ||
            dialogOfQt(w))
            return false;
        const QString name = w->objectName();
        if (!namesOfTheProgram().contains(name) && !platform::windowRegistered(name))
            ADD_FAILURE() << "window \"" << name.toStdString() << "\" (" << w->metaObject()->className()
                          << ") shown, but the program does not register it: the sweeps never open it";
        return false;
    }
};

}  // namespace

void checkEveryWindowShownIsRegistered()
{
    (void)namesOfTheProgram();
    qApp->installEventFilter(new RegisteredWindowCheck(qApp));
}

QStringList everyWindowName()
{
    QStringList names;
    for (const QString& name : platform::registeredWindows()) {
        if (!name.startsWith(QStringLiteral("mnu_")) && platform::windowOpensByName(name))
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

// ---- The states a window's commands reach ------------------------------------------

bool isCommand(const QWidget* widget)
{
    return qobject_cast<const platform::PictureButton*>(widget) || qobject_cast<const QPushButton*>(widget);
}

namespace {

// What changes a window's state besides its commands: an option or a box
// ticked (never a ticked option again), a tab turned.
bool isToggle(const QWidget* widget)
{
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget);
}

QString baseName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The window's controls that a user turns: commands, toggles, and each tab
// of its tab controls, by the name a road keeps.
struct Control {
    QString name;
    QPointer<QWidget> widget;
    int tab = -1;  // of a tab control
};

QList<Control> controlsOf(QWidget* window)
{
    QList<Control> controls;
    QHash<QString, int> ranks;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow())
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                controls.append({QStringLiteral("%1[%2]").arg(baseName(w)).arg(i), w, i});
            continue;
        }
        if (!isCommand(w) && !isToggle(w))
            continue;
        const QString base = baseName(w);
        const int rank = ranks[base]++;
        controls.append({rank == 0 ? base : QStringLiteral("%1#%2").arg(base).arg(rank), w});
    }
    return controls;
}

// Whether a user can turn it now.
bool available(const Control& c, const QWidget* window)
{
    QWidget* w = c.widget;
    if (!w || !w->isVisibleTo(window) || !w->isEnabled())
        return false;
    if (c.tab >= 0) {
        auto* tabs = static_cast<QTabWidget*>(w);
        return c.tab != tabs->currentIndex() && tabs->isTabEnabled(c.tab) && tabs->isTabVisible(c.tab);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && isToggle(w))
        return !b->isChecked() || qobject_cast<QCheckBox*>(w);
    return true;
}

void turn(const Control& c)
{
    if (c.tab >= 0)
        static_cast<QTabWidget*>(c.widget.data())->setCurrentIndex(c.tab);
    else if (auto* p = qobject_cast<platform::PictureButton*>(c.widget))
        p->click();
    else if (auto* b = qobject_cast<QAbstractButton*>(c.widget))
        b->click();
}

// What a user sees of a state: the controls shown, which of them are
// enabled or locked, the tab turned, the texts of labels and boxes (a
// correction shows its figures where an entry showed blanks), the rows of
// grids.
QString stateOf(QWidget* window)
{
    QStringList parts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString part = baseName(w);
        if (!w->isEnabled())
            part += u'!';
        if (const auto* e = qobject_cast<QLineEdit*>(w)) {
            part += u'=' + e->text();
            if (e->isReadOnly())
                part += u'~';
        }
        if (const auto* l = qobject_cast<QLabel*>(w))
            part += u'=' + l->text();
        if (const auto* t = qobject_cast<QTabWidget*>(w))
            part += QStringLiteral("[%1]").arg(t->currentIndex());
        if (const auto* g = qobject_cast<platform::Grid*>(w))
            part += QStringLiteral("#%1").arg(g->rows());
        parts.append(part);
    }
    return parts.join(u',');
}

}  // namespace

QString commandName(const QWidget* window, const QWidget* command)
{
    for (const Control& c : controlsOf(const_cast<QWidget*>(window))) {
        if (c.widget == command)
            return c.name;
    }
    return baseName(command);
}

Exploration exploreWindow(const QString& name, const Explore& explore)
{
    struct Road {
        QStringList turns;
        int step = -1;
        QSet<QString> before;  // what the state it starts from offered
    };
    Exploration ex;
    ex.shown.append(name);
    std::deque<Road> roads{Road{}};
    for (int i = 0; i < int(explore.steps.size()); ++i)
        roads.push_back(Road{{}, i, {}});
    QSet<QString> seen;
    while (!roads.empty() && ex.states < explore.maxStates) {
        const Road road = roads.front();
        roads.pop_front();
        QString label = road.step >= 0 ? QLatin1Char(' ') + explore.steps[size_t(road.step)].name : QString();
        for (const QString& t : road.turns)
            label += (label.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" > ")) + t;
        // Windows shown as the window opens belong to its opening only.
        bool replaying = road.step >= 0 || !road.turns.isEmpty();
        QPointer<QWidget> top;
        if (explore.prepare)
            explore.prepare();
        openWindow(name, [&](QWidget* w) {
            if (top || w->objectName() != name) {
                if (!ex.shown.contains(w->objectName()))
                    ex.shown.append(w->objectName());
                if (!replaying && explore.visit)
                    explore.visit(w, label + QStringLiteral(" > ") + w->objectName());
                return;
            }
            top = w;
            ex.opened = true;
            if (road.step >= 0) {
                explore.steps[size_t(road.step)].run(w);
                if (!top || platform::isUnloaded(w) || !w->isVisible())
                    return;
            }
            for (qsizetype i = 0; i < road.turns.size(); ++i) {
                replaying = i + 1 < road.turns.size();
                bool turned = false;
                for (const Control& c : controlsOf(w)) {
                    if (c.name == road.turns.at(i) && available(c, w)) {
                        turn(c);
                        turned = true;
                        break;
                    }
                }
                // A road that leaves the window, or no longer finds its way.
                if (!turned || !top || platform::isUnloaded(w) || !w->isVisible())
                    return;
            }
            replaying = false;
            if (!road.turns.isEmpty())
                ex.clicked.insert(road.turns.last());
            const QString state = stateOf(w);
            if (seen.contains(state))
                return;
            seen.insert(state);
            ++ex.states;
            QSet<QString> now;
            QStringList next;
            for (const Control& c : controlsOf(w)) {
                if (c.tab < 0 && isCommand(c.widget))
                    ex.commands.insert(c.name);
                if (!available(c, w))
                    continue;
                now.insert(c.name);
                if (!road.before.contains(c.name))
                    next.append(c.name);
            }
            if (explore.visit)
                explore.visit(w, label);
            if (road.turns.size() >= explore.depth)
                return;
            for (const QString& n : std::as_const(next))
                roads.push_back(Road{road.turns + QStringList{n}, road.step, now});
        });
    }
    return ex;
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
