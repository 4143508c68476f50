#include "support/registered_windows.h"

#include "frame/demarrage.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "programme.h"
#include "report/report_render.h"
#include "support/modal_script.h"
#include "support/program_sources.h"
#include "support/velmora_test.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <array>
#include <cstdlib>
#include <deque>
#include <optional>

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

namespace {

// Every window and message box shown under openWindow, counted as they show.
int shownCount = 0;

}  // namespace

namespace {

// Put away as the script puts a window away: its own quit, which may ask or
// change the shared state, is not run.
void putAway(QWidget* window)
{
    if (auto* form = qobject_cast<platform::Form*>(window); form && !platform::isUnloaded(form))
        form->unload();
    else
        window->hide();
}

// The sweeps' answer to a box: No, Cancel or OK, whichever it has first.
int declined(const platform::MessageBoxRequest& request)
{
    const QList<int> answers = request.answers();
    for (const int safe : {platform::mb::No, platform::mb::Cancel})
        if (answers.contains(safe))
            return safe;
    return answers.isEmpty() ? int(platform::mb::OK) : answers.first();
}

}  // namespace

Opened openWindow(const QString& name, const std::function<void(QWidget*)>& visit)
{
    Opened opened;
    QStringList& shown = opened.windows;
    platform::setModalDriver([&](QWidget* window, platform::ModalEnd) {
        ++shownCount;
        shown.append(window->objectName());
        QPointer<QWidget> guard(window);
        const QString name = window->objectName();
        visit(window);
        if (guard)
            putAway(guard);
        checkYearInUse(QStringLiteral("window %1 closed").arg(name));
    });
    platform::setMessageBoxPresenter([&opened](const platform::MessageBoxRequest& request) {
        ++shownCount;
        opened.boxes.append(request.text);
        return declined(request);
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

namespace {

// What changes a window's state besides its commands: an option or a box
// ticked (never a ticked option again), a tab turned.
bool isToggle(const QWidget* widget)
{
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget);
}

}  // namespace

bool isCommand(const QWidget* widget)
{
    return qobject_cast<const platform::PictureButton*>(widget) ||
           (qobject_cast<const QAbstractButton*>(widget) && !isToggle(widget));
}

namespace {

QString baseName(const QObject* o)
{
    if (!o->objectName().isEmpty())
        return o->objectName();
    if (const auto* a = qobject_cast<const QAction*>(o); a && !a->text().isEmpty())
        return a->text().remove(u'&');
    return QString::fromLatin1(o->metaObject()->className());
}

// A part of a control that Qt makes and places itself (a combo box's list, a
// spin box's text box, a tab bar's arrows, a grid's corner button): turned
// with the control that holds it, never on its own.
bool partOfAControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (p->objectName().startsWith(QLatin1String("qt_")) &&
            p->objectName() != QLatin1String("qt_scrollarea_viewport") &&
            p->objectName() != QLatin1String("qt_tabwidget_stackedwidget"))
            return true;
        if (p != w && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                       qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
                       qobject_cast<const QScrollBar*>(p)))
            return true;
    }
    return false;
}

// What a user does to a control.
enum class Turn {
    Click,        // a button, a picture button, an option or a box ticked
    Tab,          // a tab of a tab control
    Action,       // a menu entry, a tool bar's, a context menu's, a shortcut
    MenuEntry,    // an entry of a menu a control shows at a right click
    Enter,        // Enter in a text box, or on a grid's or a list's chosen row
    DoubleClick,  // a double click on a grid's or a list's chosen row
    Shortcut,     // a shortcut of the window's (QShortcut)
    Key,          // a key the program's windows handle themselves, pressed on the window
    Type,         // a text typed into a box that takes text
    Choose,       // an entry of a combo box chosen
};

// The window's controls that a user turns: every button (picture, push,
// tool, option, check box), each tab of its tab controls, every action it
// holds (its menus', its controls'), every entry of a menu a control shows
// at a right click, Enter in every box that takes text, and Enter and a
// double click on the chosen row of every grid and list; each by the name a
// road keeps.
struct Control {
    QString name;
    Turn turn = Turn::Click;
    QPointer<QObject> target;
    int tab = -1;   // of a tab control, the entry of a combo box
    QString entry;  // of a context menu; the text typed
    QKeyCombination key;
};

// What a user types into a box, for the exploration under way.
QStringList typedTexts{QStringLiteral("A"), QStringLiteral("1")};

// The keys the program's windows handle themselves (in keyPressEvent or an
// event filter), as their sources name them: pressed on a window as a user
// presses them, so that what only a key reaches is reached. The kit's own
// keys (Enter, the arrows of a grid) are its controls'.
const QList<QKeyCombination>& keysOfTheWindows()
{
    static const QList<QKeyCombination> keys = [] {
        static const QRegularExpression named(QStringLiteral("\\bQt::Key_(\\w+)|\\bQKeySequence::(\\w+)"));
        static const QRegularExpression held(
            QStringLiteral("\\bQt::(?:(Control|Alt|Shift)Modifier|(CTRL|ALT|SHIFT)\\b)"));
        const QStringList skip{QStringLiteral("platform/"), QStringLiteral("report/")};
        const QMetaEnum qtKeys = QMetaEnum::fromType<Qt::Key>();
        QMap<QString, QSet<int>> keysOfFile;
        QMap<QString, Qt::KeyboardModifiers> modifiersOfFile;
        const QRegularExpression either(named.pattern() + QLatin1Char('|') + held.pattern());
        for (const SourceLine& l : sourceLines(either, skip)) {
            if (!l.file.contains(QLatin1String("/windows/")))
                continue;
            for (auto it = named.globalMatch(l.text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (!m.captured(1).isEmpty()) {
                    bool ok = false;
                    const int k =
                        qtKeys.keyToValue((QStringLiteral("Key_") + m.captured(1)).toLatin1().constData(), &ok);
                    if (ok)
                        keysOfFile[l.file].insert(k);
                } else {
                    const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
                    bool ok = false;
                    const int k = standard.keyToValue(m.captured(2).toLatin1().constData(), &ok);
                    const QList<QKeySequence> bound =
                        ok ? QKeySequence::keyBindings(QKeySequence::StandardKey(k)) : QList<QKeySequence>();
                    if (!bound.isEmpty())
                        keysOfFile[l.file].insert(bound.first()[0].toCombined());
                }
            }
            for (auto it = held.globalMatch(l.text); it.hasNext();) {
                const QString h = it.next().captured(0);
                modifiersOfFile[l.file] |=
                    h.contains(QLatin1String("Control")) || h.contains(QLatin1String("CTRL")) ? Qt::ControlModifier
                    : h.contains(QLatin1String("Alt")) || h.contains(QLatin1String("ALT"))    ? Qt::AltModifier
                                                                                              : Qt::ShiftModifier;
            }
        }
        QList<QKeyCombination> all;
        for (auto it = keysOfFile.cbegin(); it != keysOfFile.cend(); ++it) {
            const Qt::KeyboardModifiers mods = modifiersOfFile.value(it.key());
            for (const int combined : it.value()) {
                const QKeyCombination k = QKeyCombination::fromCombined(combined);
                for (const Qt::KeyboardModifiers m :
                     {k.keyboardModifiers(), k.keyboardModifiers() | (mods & Qt::ControlModifier),
                      k.keyboardModifiers() | (mods & Qt::AltModifier),
                      k.keyboardModifiers() | (mods & Qt::ShiftModifier)}) {
                    const QKeyCombination withHeld(m, k.key());
                    if (!all.contains(withHeld))
                        all.append(withHeld);
                }
            }
        }
        return all;
    }();
    return keys;
}

// The row a grid or a list has chosen, where it is drawn; none when it has none.
std::optional<QRect> chosenRow(QAbstractItemView* v)
{
    QModelIndex index;
    if (auto* g = qobject_cast<platform::Grid*>(v)) {
        if (g->row() < 0)
            return std::nullopt;
        int col = 0;
        while (col < g->cols() && g->isColumnHidden(col))
            ++col;
        index = g->model()->index(g->row(), qMin(col, g->cols() - 1));
    } else if (auto* l = qobject_cast<platform::ListBox*>(v)) {
        if (l->listIndex() < 0)
            return std::nullopt;
        index = l->model()->index(l->listIndex(), 0);
    } else {
        index = v->currentIndex();
    }
    if (!index.isValid())
        return std::nullopt;
    v->scrollTo(index);
    const QRect r = v->visualRect(index);
    if (!r.isValid() || !v->viewport()->rect().intersects(r))
        return std::nullopt;
    return r;
}

// Shows the menu a control shows at a right click, and hands each menu
// shown meanwhile to `seen`, which may trigger one of its entries; the menu
// is then closed.
void rightClick(QWidget* w, const std::function<void(QMenu*)>& seen)
{
    class Catcher : public QObject {
    public:
        explicit Catcher(std::function<void(QMenu*)> f) : f_(std::move(f)) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show) {
                if (auto* m = qobject_cast<QMenu*>(o)) {
                    QPointer<QMenu> menu(m);
                    QTimer::singleShot(0, m, [this, menu] {
                        if (menu)
                            f_(menu);
                        if (menu && menu->isVisible())
                            menu->close();
                    });
                }
            }
            return false;
        }

    private:
        std::function<void(QMenu*)> f_;
    } catcher(seen);
    qApp->installEventFilter(&catcher);
    QWidget* target = w;
    QPoint at = w->rect().center();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        target = area->viewport();
        at = target->rect().center();
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            if (const std::optional<QRect> row = chosenRow(v))
                at = row->center();
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    qApp->removeEventFilter(&catcher);
}

// The entries a user can choose in a menu.
QList<QAction*> entriesOf(const QMenu* menu)
{
    QList<QAction*> entries;
    for (QAction* a : menu->actions()) {
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu())
            entries.append(a);
        else if (a->isVisible() && a->isEnabled() && a->menu())
            entries += entriesOf(a->menu());
    }
    return entries;
}

// Whether a user reaches an action now: enabled and shown, in a menu he
// reaches, or on a control shown and enabled (its context menu, a tool bar,
// a shortcut of the window's).
bool reachable(const QAction* a, const QWidget* window, int depth = 0)
{
    if (!a->isEnabled() || !a->isVisible() || a->isSeparator() || depth > 8)
        return false;
    for (const QObject* o : a->associatedObjects()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w)
            continue;
        if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            if (reachable(menu->menuAction(), window, depth + 1))
                return true;
            // A menu a button opens.
            for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                const auto* push = qobject_cast<const QPushButton*>(b);
                const auto* tool = qobject_cast<const QToolButton*>(b);
                if (((push && push->menu() == menu) || (tool && tool->menu() == menu)) && b->isVisibleTo(window) &&
                    b->isEnabled())
                    return true;
            }
            continue;
        }
        if ((w == window || w->isVisibleTo(window)) && w->isEnabled())
            return true;
    }
    return false;
}

QList<Control> controlsOf(QWidget* window)
{
    QList<Control> controls;
    QHash<QString, int> ranks;
    const auto add = [&](const QString& base, Turn turn, QObject* target, int tab = -1, const QString& entry = {},
                         QKeyCombination key = {}) {
        const int rank = ranks[base]++;
        controls.append(
            {rank == 0 ? base : QStringLiteral("%1#%2").arg(base).arg(rank), turn, target, tab, entry, key});
    };
    QSet<QAction*> actions;
    const auto addAction = [&](QAction* a) {
        if (a->menu() || a->isSeparator() || actions.contains(a))
            return;
        actions.insert(a);
        add(baseName(a), Turn::Action, a);
    };
    for (QAction* a : window->actions())
        addAction(a);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow()) {
            // A menu of the window's: its entries are actions.
            if (auto* menu = qobject_cast<QMenu*>(w))
                for (QAction* a : menu->actions())
                    addAction(a);
            continue;
        }
        if (partOfAControl(w, window))
            continue;
        for (QAction* a : w->actions())
            addAction(a);
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(QStringLiteral("%1[%2]").arg(baseName(w)).arg(i), Turn::Tab, w, i);
        } else if (isCommand(w) || isToggle(w)) {
            add(baseName(w), Turn::Click, w);
        } else if (qobject_cast<QAbstractItemView*>(w)) {
            add(baseName(w) + QStringLiteral(" (Enter)"), Turn::Enter, w);
            add(baseName(w) + QStringLiteral(" (double click)"), Turn::DoubleClick, w);
        } else if ((qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly()) ||
                   qobject_cast<QAbstractSpinBox*>(w)) {
            add(baseName(w) + QStringLiteral(" (Enter)"), Turn::Enter, w);
            if (qobject_cast<QLineEdit*>(w)) {
                for (const QString& t : std::as_const(typedTexts))
                    add(QStringLiteral("%1 (typed %2)").arg(baseName(w), t), Turn::Type, w, -1, t);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral("%1 (entry %2)").arg(baseName(w)).arg(i), Turn::Choose, w, i);
        }
        if (w->contextMenuPolicy() == Qt::CustomContextMenu && w->isVisibleTo(window) && w->isEnabled()) {
            QStringList entries;
            rightClick(w, [&entries](QMenu* m) {
                for (const QAction* a : entriesOf(m))
                    entries.append(a->text().remove(u'&'));
            });
            for (const QString& e : std::as_const(entries))
                add(QStringLiteral("%1 (menu) %2").arg(baseName(w), e), Turn::MenuEntry, w, -1, e);
        }
    }
    for (QAction* a : window->findChildren<QAction*>())
        addAction(a);
    // The window's shortcuts, and the keys its class may handle itself.
    for (QShortcut* sc : window->findChildren<QShortcut*>())
        add(QStringLiteral("Shortcut ") +
                (sc->objectName().isEmpty() ? sc->key().toString(QKeySequence::PortableText) : sc->objectName()),
            Turn::Shortcut, sc);
    for (const QKeyCombination k : keysOfTheWindows())
        add(QStringLiteral("Key ") + QKeySequence(k).toString(QKeySequence::PortableText), Turn::Key, window, -1,
            {}, k);
    return controls;
}

// Whether a user can turn it now.
bool available(const Control& c, const QWidget* window)
{
    if (!c.target)
        return false;
    if (c.turn == Turn::Action)
        return reachable(static_cast<QAction*>(c.target.data()), window);
    if (c.turn == Turn::Shortcut) {
        const auto* sc = static_cast<QShortcut*>(c.target.data());
        const QWidget* on = qobject_cast<const QWidget*>(sc->parent());
        return sc->isEnabled() && on && (on == window || on->isVisibleTo(window)) && on->isEnabled();
    }
    auto* w = static_cast<QWidget*>(c.target.data());
    if (!w->isVisibleTo(window) || !w->isEnabled())
        return false;
    switch (c.turn) {
    case Turn::Tab: {
        auto* tabs = static_cast<QTabWidget*>(w);
        return c.tab != tabs->currentIndex() && tabs->isTabEnabled(c.tab) && tabs->isTabVisible(c.tab);
    }
    case Turn::Click:
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && isToggle(w))
            return !b->isChecked() || qobject_cast<QCheckBox*>(w);
        return true;
    case Turn::Enter:
    case Turn::DoubleClick:
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            return chosenRow(v).has_value();
        return true;
    case Turn::Type:
        return !static_cast<QLineEdit*>(w)->isReadOnly();
    case Turn::Choose: {
        const auto* combo = static_cast<QComboBox*>(w);
        return c.tab < combo->count() && c.tab != combo->currentIndex();
    }
    default:
        return true;
    }
}

void turnAsIs(const Control& c)
{
    QObject* t = c.target;
    switch (c.turn) {
    case Turn::Tab:
        static_cast<QTabWidget*>(t)->setCurrentIndex(c.tab);
        return;
    case Turn::Click:
        if (auto* p = qobject_cast<platform::PictureButton*>(t))
            p->click();
        else if (auto* b = qobject_cast<QAbstractButton*>(t))
            b->click();
        return;
    case Turn::Action:
        static_cast<QAction*>(t)->trigger();
        return;
    case Turn::MenuEntry:
        rightClick(static_cast<QWidget*>(t), [&c](QMenu* m) {
            for (QAction* a : entriesOf(m)) {
                if (a->text().remove(u'&') == c.entry) {
                    m->setActiveAction(a);
                    QTest::keyClick(m, Qt::Key_Return);
                    return;
                }
            }
        });
        return;
    case Turn::Enter: {
        auto* w = static_cast<QWidget*>(t);
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
        return;
    }
    case Turn::DoubleClick: {
        auto* v = static_cast<QAbstractItemView*>(t);
        if (const std::optional<QRect> row = chosenRow(v)) {
            // As the system sends it: a click, then a press and the double click.
            QPointer<QWidget> viewport(v->viewport());
            QTest::mouseClick(viewport, Qt::LeftButton, {}, row->center());
            if (viewport)
                QTest::mousePress(viewport, Qt::LeftButton, {}, row->center());
            if (viewport)
                QTest::mouseDClick(viewport, Qt::LeftButton, {}, row->center());
        }
        return;
    }
    case Turn::Shortcut:
        emit static_cast<QShortcut*>(t)->activated();
        return;
    case Turn::Key:
        // On the window itself, which its class's keyPressEvent hears.
        QTest::keyClick(static_cast<QWidget*>(t), c.key.key(), c.key.keyboardModifiers());
        return;
    case Turn::Type: {
        auto* box = static_cast<QLineEdit*>(t);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClicks(box, c.entry);
        return;
    }
    case Turn::Choose: {
        // As the user chooses it from the list: the entry, then its choice told.
        auto* combo = static_cast<QComboBox*>(t);
        combo->setCurrentIndex(c.tab);
        emit combo->activated(c.tab);
        return;
    }
    }
}

// The files under the test's own home (a folder of the test's, never the
// user's, nor one that holds the program folder), each with when it was
// written and its size.
QMap<QString, std::pair<QDateTime, qint64>> homeFiles()
{
    QMap<QString, std::pair<QDateTime, qint64>> files;
    // A home that holds the program folder is the program's own files' place.
    const QString home = QDir::homePath();
    if (!home.startsWith(QDir::tempPath() + u'/') ||
        (QDir(platform::programFolder()).absolutePath() + u'/').startsWith(QDir(home).absolutePath() + u'/'))
        return files;
    for (QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo f(it.next());
        files.insert(f.absoluteFilePath(), {f.lastModified(), f.size()});
    }
    return files;
}

QSet<QString> engineFiles;  // the PDFs the report engine wrote, while a window is explored

// The report engine's PDFs noted while a window is explored or a road
// replayed (the one within the other as well).
class EngineFiles {
public:
    EngineFiles()
    {
        if (depth_++ == 0) {
            engineFiles.clear();
            platform::setReportFileWritten([](const QString& path) { engineFiles.insert(path); });
        }
    }
    ~EngineFiles()
    {
        if (--depth_ == 0)
            platform::setReportFileWritten({});
    }
    EngineFiles(const EngineFiles&) = delete;
    EngineFiles& operator=(const EngineFiles&) = delete;

private:
    static inline int depth_ = 0;
};

// Turns a control as a user does. What it writes under the test's home is
// laid out by the report engine: a page drawn by hand, a file written beside
// the engine, would escape every check of the prints.
void turn(const Control& c)
{
    const auto before = homeFiles();
    const QPointer<QObject> target = c.target;
    const QString window = target && target->isWidgetType()
                               ? static_cast<QWidget*>(target.data())->window()->objectName()
                               : QString();
    turnAsIs(c);
    const auto after = homeFiles();
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (before.value(it.key()) != it.value() && !engineFiles.contains(it.key()))
            ADD_FAILURE() << window.toStdString() << " " << c.name.toStdString() << " wrote "
                          << QDir(QDir::homePath()).relativeFilePath(it.key()).toStdString()
                          << " under the home, but the report engine did not lay it out";
    }
}

// What a box typed into, or a combo box whose entry was chosen, showed
// before, put back as the user would put it back.
struct Undo {
    QPointer<QWidget> control;
    QString text;
    int entry = -1;

    explicit Undo(const Control& c) : control(qobject_cast<QWidget*>(c.target.data()))
    {
        if (auto* box = qobject_cast<QLineEdit*>(control.data()))
            text = box->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control.data()))
            entry = combo->currentIndex();
    }
    void operator()() const
    {
        if (auto* box = qobject_cast<QLineEdit*>(control.data())) {
            box->selectAll();
            box->del();
            box->insert(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
            combo->setCurrentIndex(entry);
            emit combo->activated(entry);
        }
    }
};

// What a grid or a list shows: its rows' texts and its columns' widths, so
// that a command that sorts, filters or narrows a column leads to a state of
// its own.
QString contentsOf(QAbstractItemView* v)
{
    QStringList texts;
    if (auto* g = qobject_cast<platform::Grid*>(v)) {
        for (int col = 0; col < g->cols(); ++col)
            texts.append(g->isColumnHidden(col) ? QStringLiteral("-") : QString::number(g->columnWidth(col)));
        for (int row = 0; row < g->rows(); ++row)
            for (int col = 0; col < g->cols(); ++col)
                texts.append(g->text(row, col));
    } else if (const QAbstractItemModel* m = v->model()) {
        if (auto* t = qobject_cast<QTableView*>(v))
            for (int col = 0; col < m->columnCount(); ++col)
                texts.append(QString::number(t->isColumnHidden(col) ? -1 : t->columnWidth(col)));
        if (auto* t = qobject_cast<QTreeView*>(v))
            for (int col = 0; col < m->columnCount(); ++col)
                texts.append(QString::number(t->isColumnHidden(col) ? -1 : t->columnWidth(col)));
        for (int row = 0; row < m->rowCount(v->rootIndex()); ++row)
            for (int col = 0; col < m->columnCount(v->rootIndex()); ++col)
                texts.append(m->index(row, col, v->rootIndex()).data().toString());
    }
    return QStringLiteral("#%1").arg(qHash(texts.join(QChar(0x1f))), 0, 16);
}

// What a user sees of a state: the controls shown, which of them are
// enabled, locked or ticked, the tab turned, the texts of labels and boxes
// (a correction shows its figures where an entry showed blanks), and what
// grids and lists show, row for row, in columns of which widths; but what
// `typed` shows itself (a box typed into, a combo box's entry chosen).
QString stateOf(QWidget* window, const QObject* typed = nullptr)
{
    QStringList parts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString part = baseName(w);
        if (!w->isEnabled())
            part += u'!';
        if (const auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e != typed && !(typed && e->parent() == typed))
                part += u'=' + e->text();
            if (e->isReadOnly())
                part += u'~';
        }
        if (const auto* l = qobject_cast<QLabel*>(w))
            part += u'=' + l->text();
        if (const auto* t = qobject_cast<QTabWidget*>(w))
            part += QStringLiteral("[%1]").arg(t->currentIndex());
        if (const auto* c = qobject_cast<QComboBox*>(w); c && c != typed)
            part += QStringLiteral("=%1/%2").arg(c->currentText()).arg(c->count());
        if (const auto* b = qobject_cast<QAbstractSpinBox*>(w))
            part += u'=' + b->text();
        if (const auto* t = qobject_cast<QPlainTextEdit*>(w))
            part += u'=' + t->toPlainText();
        if (const auto* t = qobject_cast<QTextEdit*>(w))
            part += u'=' + t->toPlainText();
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !partOfAControl(w, window))
            part += contentsOf(v);
        parts.append(part);
    }
    return parts.join(u',');
}

}  // namespace

QString commandName(const QWidget* window, const QWidget* command)
{
    for (const Control& c : controlsOf(const_cast<QWidget*>(window))) {
        if (c.target == command)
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
    const QScopedValueRollback typing(typedTexts, explore.typed);
    const EngineFiles noted;
    std::deque<Road> roads;
    if (explore.fromOpening)
        roads.push_back(Road{});
    for (int i = 0; i < int(explore.steps.size()); ++i)
        roads.push_back(Road{{}, i, {}});
    QSet<QString> seen;
    while (!roads.empty() && ex.states < explore.maxStates) {
        Road road = roads.front();
        roads.pop_front();
        ++ex.roads;
        const auto labelOf = [&](const Road& r) {
            QString label = r.step >= 0 ? QLatin1Char(' ') + explore.steps[size_t(r.step)].name : QString();
            for (const QString& t : r.turns)
                label += (label.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" > ")) + t;
            return label;
        };
        QString label = labelOf(road);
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
            const auto gone = [&] { return !top || platform::isUnloaded(w) || !w->isVisible(); };
            // Turns the control of that name, when a user can turn it now.
            // The control of that name, when a user can turn it now.
            const auto named = [&](const QString& control) -> std::optional<Control> {
                for (const Control& c : controlsOf(w)) {
                    if (c.name == control && available(c, w))
                        return c;
                }
                return std::nullopt;
            };
            if (road.step >= 0) {
                explore.steps[size_t(road.step)].run(w);
                if (gone())
                    return;
            }
            for (qsizetype i = 0; i < road.turns.size(); ++i) {
                replaying = i + 1 < road.turns.size();
                const std::optional<Control> c = named(road.turns.at(i));
                // A road that leaves the window, or no longer finds its way.
                if (!c)
                    return;
                // A text typed or an entry chosen last that the window does
                // not answer leads to no state of its own.
                const bool ownText = !replaying && (c->turn == Turn::Type || c->turn == Turn::Choose);
                const QString untyped = ownText ? stateOf(w, c->target) : QString();
                const int shownBefore = shownCount;
                turn(*c);
                if (gone() || (ownText && shownCount == shownBefore && stateOf(w, c->target) == untyped))
                    return;
            }
            replaying = false;
            if (!road.turns.isEmpty())
                ex.clicked.insert(road.turns.last());
            // A road that ends in a text typed or an entry chosen takes the
            // state the window answers with, and goes no further.
            const bool answered =
                !road.turns.isEmpty() && (road.turns.last().contains(QLatin1String(" (typed ")) ||
                                          road.turns.last().contains(QLatin1String(" (entry ")));
            // From the state the road reached, each control it brought is
            // tried where the window stands: one that leaves the state as it
            // was (Enter that moves the focus, a question declined) costs no
            // opening; the first that leads elsewhere takes the exploration
            // there, and the controls after it go on from fresh openings.
            for (;;) {
                const QString state = stateOf(w);
                if (seen.contains(state))
                    return;
                seen.insert(state);
                ++ex.states;
                QSet<QString> now;
                // Those that most often leave the state as it was first:
                // A key, a text typed or an entry chosen (what they show is
                // taken where the window stands); Enter in a box, on a
                // chosen row; a double click; then the rest; the toggles
                // last (what they change is often another command's mode,
                // which a state does not show).
                std::array<QStringList, 5> ranked;
                QSet<QString> toggles;
                for (const Control& c : controlsOf(w)) {
                    if (c.turn == Turn::Click
                            ? isCommand(static_cast<QWidget*>(c.target.data()))
                            : c.turn == Turn::Action || c.turn == Turn::MenuEntry || c.turn == Turn::Shortcut)
                        ex.commands.insert(c.name);
                    if (!available(c, w))
                        continue;
                    now.insert(c.name);
                    const bool toggle = c.turn == Turn::Click && isToggle(static_cast<QWidget*>(c.target.data()));
                    if (toggle)
                        toggles.insert(c.name);
                    if (!road.before.contains(c.name))
                        ranked[c.turn == Turn::Key || c.turn == Turn::Type || c.turn == Turn::Choose ? 0
                               : c.turn == Turn::Enter                                               ? 1
                               : c.turn == Turn::DoubleClick                                         ? 2
                               : toggle                                                              ? 4
                                                                                                     : 3]
                            .append(c.name);
                }
                const QStringList next = ranked[0] + ranked[1] + ranked[2] + ranked[3] + ranked[4];
                if (explore.visit)
                    explore.visit(w, label);
                if (answered || road.turns.size() >= explore.depth || ex.states >= explore.maxStates ||
                    (!road.turns.isEmpty() && explore.further && !explore.further(w)))
                    return;
                bool moved = false;
                for (qsizetype i = 0; i < next.size() && !moved; ++i) {
                    const QString& n = next.at(i);
                    label = labelOf(road) +
                            (road.turns.isEmpty() && road.step < 0 ? QStringLiteral(" ") : QStringLiteral(" > ")) +
                            n;
                    const int shownBefore = shownCount;
                    const std::optional<Control> c = named(n);
                    if (!c)
                        continue;
                    // A text typed, an entry chosen, is a state of its own
                    // only where the window answers it: what shows only the
                    // text or the entry itself is put back.
                    const bool ownText = c->turn == Turn::Type || c->turn == Turn::Choose;
                    const QString untyped = ownText ? stateOf(w, c->target) : QString();
                    const Undo undo(*c);
                    turn(*c);
                    ex.clicked.insert(n);
                    const bool showed = shownCount != shownBefore;
                    if (ownText && !gone() && !showed) {
                        // The window's answer (a list narrowed, a figure
                        // shown) is taken where it stands, then the text put
                        // back: no opening is spent on it.
                        if (stateOf(w, c->target) != untyped) {
                            const QString answered = stateOf(w);
                            if (!seen.contains(answered) && ex.states < explore.maxStates) {
                                seen.insert(answered);
                                ++ex.states;
                                if (explore.visit)
                                    explore.visit(w, label);
                            }
                        }
                        undo();
                        if (!gone() && stateOf(w) == state)
                            continue;
                        for (qsizetype j = i + 1; j < next.size(); ++j)
                            roads.push_back(Road{road.turns + QStringList{next.at(j)}, road.step, now});
                        return;
                    }
                    if (!gone() && !showed && !toggles.contains(n) && stateOf(w) == state)
                        continue;
                    // A key that did something is a command of the window's.
                    if (c->turn == Turn::Key)
                        ex.commands.insert(n);
                    if ((showed || toggles.contains(n)) && !gone() && stateOf(w) == state) {
                        // What it showed, or the mode it chose, may change
                        // what the next does: they start afresh.
                        for (qsizetype j = i + 1; j < next.size(); ++j)
                            roads.push_back(Road{road.turns + QStringList{next.at(j)}, road.step, now});
                        return;
                    }
                    // The controls after it, each from a fresh opening.
                    for (qsizetype j = i + 1; j < next.size(); ++j)
                        roads.push_back(Road{road.turns + QStringList{next.at(j)}, road.step, now});
                    if (gone())
                        return;
                    road = Road{road.turns + QStringList{n}, road.step, now};
                    label = labelOf(road);
                    moved = true;
                }
                if (!moved)
                    return;
            }
        });
    }
    return ex;
}

bool replay(QWidget* window, const QStringList& turns)
{
    const EngineFiles noted;
    platform::setModalDriver([](QWidget* shown, platform::ModalEnd) {
        ++shownCount;
        putAway(shown);
    });
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& request) {
        ++shownCount;
        return declined(request);
    });
    QPointer<QWidget> w(window);
    bool done = true;
    for (const QString& t : turns) {
        const QList<Control> controls = controlsOf(w);
        const auto c = std::find_if(controls.begin(), controls.end(),
                                    [&](const Control& c) { return c.name == t && available(c, w); });
        if (c == controls.end()) {
            done = false;
            break;
        }
        turn(*c);
        if (!w || platform::isUnloaded(w) || !w->isVisible()) {
            done = false;
            break;
        }
    }
    installSeams();
    ModalScript::install();
    return done;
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
