/*
 * Drives a window under test by the object names of its controls, and reads back what the user
 * would see. Typing, clicking and hovering send events through QTest or QApplication::sendEvent,
 * so the controls' own handlers run. Each click is also recorded as "window/command" in a list
 * shared by every probe, until takeClicks empties it. The free functions textCut, cellCut,
 * textsCut and textsBelowFloor measure a control's text with its own style and font metrics. They
 * return empty text, or an empty list, when it fits and is readable, and otherwise a description
 * with the pixel numbers; showsWhole and cellShowsWhole give those checks by name.
 */
#include "support/window_probe.h"

#include "platform/number_text.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/text_fit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace testsupport {

// Every lookup and visibility test is measured against this window.
WindowProbe::WindowProbe(QWidget* window) : window_(window) {}

bool WindowProbe::has(const QString& name) const
{
    // findChild searches all descendants, of any QObject type, so actions count too; a null window
    // gives false.
    return window_ && window_->findChild<QObject*>(name);
}

QWidget* WindowProbe::shownControl(const QString& name) const
{
    QWidget* w = find(name);
    // isVisibleTo asks whether the control would show when the window does, so a window not yet
    // shown still counts its controls. A hidden control both fails the test and throws, so the
    // caller's step stops there.
    if (!w->isVisibleTo(window_)) {
        ADD_FAILURE() << "control \"" << name.toStdString() << "\" is not shown";
        throw MissingControl("hidden control " + name.toStdString());
    }
    return w;
}

void WindowProbe::type(const QString& name, const QString& text) const
{
    QWidget* w = find(name);
    // A keystroke can make the window delete the control; the guard then ends the typing instead
    // of sending to a deleted widget.
    QPointer<QWidget> guard(w);
    for (const QChar c : text) {
        if (!guard)
            return;
        // Key code 0 with the character as its text: the control receives the character as typed,
        // not as a named key; the guard is checked again between press and release.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        if (!guard)
            return;
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void WindowProbe::fill(const QString& name, const QString& text) const
{
    auto* box = find<QLineEdit>(name);
    // Focus first, then select all and Delete, so the typed text replaces what was there; typing
    // goes through type, so each character meets the control's validator and key handling.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    type(name, text);
}

void WindowProbe::paste(const QString& name, const QString& text) const
{
    // Goes through the clipboard and Ctrl+V, so the control's own paste handling applies; the text
    // stays on the clipboard afterwards.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(find(name), Qt::Key_V, Qt::ControlModifier);
}

void WindowProbe::key(const QString& name, int key, Qt::KeyboardModifiers modifiers) const
{
    // The int is cast to Qt::Key, so callers pass Qt::Key values.
    QTest::keyClick(find(name), Qt::Key(key), modifiers);
}

void WindowProbe::focus(const QString& name) const
{
    find(name)->setFocus(Qt::OtherFocusReason);
}

QString WindowProbe::focused() const
{
    const QWidget* w = QApplication::focusWidget();
    // Empty when no widget has focus, or when the focused one has no object name.
    return w ? w->objectName() : QString();
}

namespace {

// A function-local static shared by every probe in the process: clicks from several probes pile up
// here until taken.
QStringList& clicks()
{
    static QStringList done;
    return done;
}

}  // namespace

QStringList WindowProbe::takeClicks()
{
    // Hands back the recorded list and leaves an empty one, so each call sees only the clicks
    // since the previous call.
    return std::exchange(clicks(), {});
}

void WindowProbe::click(const QString& name) const
{
    // Checked first, so clicking a hidden control fails the test and records nothing.
    QWidget* w = shownControl(name);
    // A picture button's caption is clicked as its picture.
    QString command = name;
    // If the clicked control is a picture button's caption, the button's own name is recorded: a
    // click on the caption of button "ok" in window "main" records "main/ok".
    for (const auto* b : window_->findChildren<platform::PictureButton*>()) {
        if (b->caption() == w)
            command = b->objectName();
    }
    clicks().append(window_->objectName() + u'/' + command);
    // The click is recorded before it is sent, so it stays recorded even if the click closes the
    // window.
    QTest::mouseClick(w, Qt::LeftButton);
}

void WindowProbe::doubleClick(const QString& name) const
{
    QTest::mouseDClick(shownControl(name), Qt::LeftButton);
}

QPoint WindowProbe::rowCentre(platform::Grid* grid, int row) const
{
    // The centre of the row's cell in column 1, or column 0 in a grid of one column, in viewport
    // coordinates, where the view takes its mouse events.
    return grid->visualRect(grid->model()->index(row, qMin(1, grid->cols() - 1))).center();
}

void WindowProbe::clickRow(const QString& grid, int row) const
{
    auto* g = find<platform::Grid>(grid);
    // Called only for its check that the grid is shown.
    shownControl(grid);
    // Mouse events go to the viewport, because an item view handles clicks there and not on
    // itself.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rowCentre(g, row));
}

void WindowProbe::doubleClickRow(const QString& grid, int row) const
{
    auto* g = find<platform::Grid>(grid);
    shownControl(grid);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rowCentre(g, row));
}

void WindowProbe::clickItem(const QString& list, int row) const
{
    auto* l = find<QListWidget>(list);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

void WindowProbe::doubleClickItem(const QString& list, int row) const
{
    // Through clickItem, so the item is clicked once before the press and double-click reach the
    // same point.
    clickItem(list, row);
    auto* l = find<QListWidget>(list);
    const QPoint at = l->visualItemRect(l->item(row)).center();
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
}

void WindowProbe::trigger(const QString& name) const
{
    find<QAction>(name)->trigger();
}

void WindowProbe::clickTab(const QString& tabs, int index) const
{
    QTabBar* bar = find<QTabWidget>(tabs)->tabBar();
    // An index out of range fails the test and returns without clicking, so the rest of the test
    // still runs.
    if (index < 0 || index >= bar->count()) {
        ADD_FAILURE() << "no tab " << index << " in \"" << tabs.toStdString() << "\"";
        return;
    }
    // Clicking the tab's centre changes the tab the way the user would, so the tab bar's own
    // signals run.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void WindowProbe::hover(const QString& name) const
{
    hover(find(name));
}

void WindowProbe::hover(QWidget* widget) const
{
    // A move two pixels inside the widget with no button held; the global point comes from the
    // same local point, so handlers reading either agree.
    const QPointF at(2, 2);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QString WindowProbe::text(const QString& name) const
{
    // Tried in this order; a window is asked for its title last, so a label or button shown as a
    // window answers with its own text.
    QObject* o = find<QObject>(name);
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(o))
        return e->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        return w->windowTitle();
    ADD_FAILURE() << "control \"" << name.toStdString() << "\" shows no text";
    return {};
}

namespace {

QString cut(int width, int room)
{
    // Empty when the text fits, equal widths included: cut(120, 100) gives "120 px of text in
    // 100", cut(100, 100) gives nothing.
    return width > room ? QStringLiteral("%1 px of text in %2").arg(width).arg(room) : QString();
}

}  // namespace

namespace {

int pixels(const QFont& f)
{
    // A font given in points has no pixel size (-1); QFontInfo gives the pixel size of the font
    // actually matched.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

// A text that is no figure, at the readable size, whose control gives it
// whole in a tooltip: cut short as the kit cuts it, not lost.
bool cutShortWithItsToolTip(const QWidget* w, const QString& text, const QFont& font)
{
    // All three must hold; the size test allows the floor itself, unlike textsBelowFloor, which
    // flags only sizes below it.
    return !platform::isFigure(text) && pixels(font) <= platform::readableFloorPx && w->toolTip() == text;
}

}  // namespace

// Empty for an empty label, one showing a pixmap, or one cut short with its whole text in its
// tooltip.
QString textCut(const QLabel* l)
{
    if (l->text().isEmpty() || !l->pixmap().isNull() || cutShortWithItsToolTip(l, l->text(), l->font()))
        return {};
    // The rectangle QLabel lays its text in: its contents less its margin,
    // less the indent a framed label keeps on the sides its text is aligned
    // to (half an x).
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent is QLabel's default, and only a framed label then keeps one: with an "x" 8
    // px wide and no margin, the indent is 4, taken from the left for left-aligned text.
    if (indent < 0 && l->frameWidth() > 0)
        indent = QFontMetrics(l->font()).horizontalAdvance(u'x') / 2 - l->margin();
    if (indent > 0) {
        const Qt::Alignment a = l->alignment();
        r.setWidth(r.width() - (a & Qt::AlignLeft ? indent : 0) - (a & Qt::AlignRight ? indent : 0));
        r.setHeight(r.height() - (a & Qt::AlignTop ? indent : 0) - (a & Qt::AlignBottom ? indent : 0));
    }
    // AutoText counts as rich when Qt::mightBeRichText guesses so.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        // Its laid-out width, and its lines when it wraps, as QLabel lays
        // rich text: a document without margin.
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        // A text width of -1 lays the text on one line, so idealWidth is its unwrapped width.
        doc.setTextWidth(l->wordWrap() ? r.width() : -1);
        const int width = int(std::ceil(doc.idealWidth()));
        const int height = int(std::ceil(doc.size().height()));
        // The height counts only when the label wraps; an unwrapped rich label is checked on width
        // alone.
        if (width > r.width() || (l->wordWrap() && height > r.height()))
            return QStringLiteral("%1x%2 of rich text in %3x%4")
                .arg(width)
                .arg(height)
                .arg(r.width())
                .arg(r.height());
        return {};
    }
    const QFontMetrics fm(l->font());
    if (l->wordWrap()) {
        // The wrapped text's bounding box in the label's rectangle; a word longer than a line
        // still makes it wider than the room.
        const QRect b = fm.boundingRect(r, int(l->alignment()) | Qt::TextWordWrap, l->text());
        if (b.height() > r.height() || b.width() > r.width())
            return QStringLiteral("%1x%2 of text in %3x%4")
                .arg(b.width())
                .arg(b.height())
                .arg(r.width())
                .arg(r.height());
        return {};
    }
    int width = 0;
    // Plain text without wrap: each line is measured on its own and the widest one counts; the
    // height is not checked.
    for (const QString& line : l->text().split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    return cut(width, r.width());
}

QString textCut(const QLineEdit* e)
{
    // Empty also when the echo mode shows other characters than the text.
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal ||
        cutShortWithItsToolTip(e, e->text(), e->font()))
        return {};
    // QLineEdit's contents less its text margins and the two pixels it keeps
    // either side; the text with its caret and the pixel after it.
    QStyleOptionFrame opt;
    // The style option the line edit itself would build, so the style returns the same contents
    // rectangle.
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    // A text 98 px wide needs 100 with its caret; a contents width of 104 leaves room for 100, so
    // it fits; 99 px would give "101 px of text in 100".
    return cut(QFontMetrics(e->font()).horizontalAdvance(e->text()) + 2, r.width() - 2 * 2);
}

QString cellCut(const platform::Grid* g, int row, int column)
{
    const QString text = g->text(row, column);
    // A cell cut short at the readable size shows its whole text in a tooltip (the grid's).
    if (text.isEmpty() || g->isColumnHidden(column) ||
        (!platform::isFigure(text) && pixels(g->cellFont(row, column)) <= platform::readableFloorPx))
        return {};
    // The cell as the view draws it (less its grid line), less the text's
    // margin either side.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int room = g->visualRect(g->model()->index(row, column)).width() - 2 * margin;
    return cut(QFontMetrics(g->cellFont(row, column)).horizontalAdvance(text), room);
}

namespace {

// A caption as it is drawn: "&&" is one ampersand, a single one marks the
// mnemonic and is not drawn.
QString drawnCaption(const QString& text)
{
    // "Save && &Quit" is drawn "Save & Quit": an ampersand skips itself and keeps the next
    // character; a trailing single one has nothing after it and is kept.
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        drawn.append(text.at(i));
    }
    return drawn;
}

QString buttonCut(const QAbstractButton* b)
{
    // Tool buttons are not measured.
    if (b->text().isEmpty() || qobject_cast<const QToolButton*>(b))
        return {};
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        contents = QStyle::SE_RadioButtonContents;
    const QRect r = b->style()->subElementRect(contents, &opt, b);
    // A button with an icon needs the icon's width plus 4 px besides its caption.
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    const QFontMetrics fm(b->font());
    return cut(fm.horizontalAdvance(drawnCaption(b->text())) + icon, r.width());
}

// Every item of a list or combo box in the room it is shown in.
QStringList itemsCut(const QWidget* w)
{
    QStringList cuts;
    // A combo box: every item, not only the one shown, is measured against the edit field less 2
    // px.
    if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        for (int i = 0; i < c->count(); ++i) {
            const QString why = cut(fm.horizontalAdvance(c->itemText(i)), field.width() - 2);
            if (!why.isEmpty())
                cuts.append(QStringLiteral("item %1 \"%2\": %3").arg(i).arg(c->itemText(i), why));
        }
        return cuts;
    }
    const auto* v = qobject_cast<const QAbstractItemView*>(w);
    // Tables are not measured here, nor views without a model; only column 0 under the root index
    // is measured.
    if (!v || qobject_cast<const QTableView*>(v) || !v->model())
        return cuts;
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const int room = v->viewport()->width() - 2 * margin;
    const bool wraps = qobject_cast<const QListView*>(v) && static_cast<const QListView*>(v)->wordWrap();
    for (int row = 0; row < v->model()->rowCount(v->rootIndex()); ++row) {
        const QModelIndex index = v->model()->index(row, 0, v->rootIndex());
        const QString text = index.data().toString();
        if (text.isEmpty())
            continue;
        const QVariant f = index.data(Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? f.value<QFont>() : v->font());
        QString why;
        // An item of several lines is drawn a line under another.
        if (wraps || text.contains(QLatin1Char('\n'))) {
            // A rectangle 1 << 20 high, so that only the width bounds the layout; the needed
            // height is then compared with the item's own row height.
            const QRect b = fm.boundingRect(QRect(0, 0, room, 1 << 20), wraps ? Qt::TextWordWrap : 0, text);
            if (b.width() > room || b.height() > v->visualRect(index).height())
                why = QStringLiteral("%1x%2 of text in %3x%4")
                          .arg(b.width())
                          .arg(b.height())
                          .arg(room)
                          .arg(v->visualRect(index).height());
        } else {
            why = cut(fm.horizontalAdvance(text), room);
        }
        if (!why.isEmpty())
            cuts.append(QStringLiteral("item %1 \"%2\": %3").arg(row).arg(text, why));
    }
    return cuts;
}

QStringList tabsCut(const QTabWidget* t)
{
    QStringList cuts;
    const QTabBar* bar = t->tabBar();
    const QFontMetrics fm(bar->font());
    // The horizontal padding the style adds to each tab's caption.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString why =
            cut(fm.horizontalAdvance(drawnCaption(bar->tabText(i))) + space, bar->tabRect(i).width());
        if (!why.isEmpty())
            cuts.append(QStringLiteral("tab %1 \"%2\": %3").arg(i).arg(bar->tabText(i), why));
        // A tab beyond the bar's edge is not shown.
        if (bar->tabRect(i).right() > bar->width() || bar->tabRect(i).left() < 0)
            cuts.append(QStringLiteral("tab %1 \"%2\": beyond the bar's %3 px")
                            .arg(i)
                            .arg(bar->tabText(i))
                            .arg(bar->width()));
    }
    return cuts;
}

}  // namespace

// The first cast that matches decides how the control is measured; each report names the text in
// quotes, and grid and table cells their row and column too.
QStringList textsCut(const QWidget* w)
{
    QStringList cuts;
    const auto add = [&cuts](const QString& why, const QString& text) {
        if (!why.isEmpty())
            cuts.append(QStringLiteral("\"%1\": %2").arg(text, why));
    };
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        add(textCut(l), l->text());
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        add(textCut(e), e->text());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        add(buttonCut(b), b->text());
    } else if (const auto* g = qobject_cast<const platform::Grid*>(w)) {
        for (int row = 0; row < g->rows(); ++row) {
            for (int col = 0; col < g->cols(); ++col) {
                const QString c = cellCut(g, row, col);
                if (!c.isEmpty())
                    cuts.append(QStringLiteral("(%1, %2) \"%3\": %4").arg(row).arg(col).arg(g->text(row, col), c));
            }
        }
    } else if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
        // A table widget's cell uses its item's own font and the item's rectangle, less the focus
        // margin on each side.
        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        for (int row = 0; row < t->rowCount(); ++row) {
            for (int col = 0; col < t->columnCount(); ++col) {
                const QTableWidgetItem* item = t->item(row, col);
                if (!item || item->text().isEmpty() || t->isColumnHidden(col))
                    continue;
                const QString c = cut(QFontMetrics(item->font()).horizontalAdvance(item->text()),
                                      t->visualItemRect(item).width() - 2 * margin);
                if (!c.isEmpty())
                    cuts.append(QStringLiteral("(%1, %2) \"%3\": %4").arg(row).arg(col).arg(item->text(), c));
            }
        }
    } else if (const auto* t = qobject_cast<const QTabWidget*>(w)) {
        cuts = tabsCut(t);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (!box->title().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            const QRect label =
                box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            // The title needs the room from the box's left edge to its label's right edge,
            // inclusive, so that is compared with the box's width.
            add(cut(label.right() + 1, box->width()), box->title());
        }
    } else {
        cuts = itemsCut(w);
    }
    return cuts;
}

// Only labels without a pixmap, line edits showing their text, and grid cells in shown columns are
// checked; any other control gives an empty list.
QStringList textsBelowFloor(const QWidget* w)
{
    QStringList small;
    const auto check = [&](const QString& text, const QFont& font, const QString& where) {
        // A figure is never cut: drawn smaller when it must, as it is kept whole.
        const int px = pixels(font);
        // Strictly below the floor: a text drawn at the floor itself passes.
        if (!text.isEmpty() && px < platform::readableFloorPx && !platform::isFigure(text))
            small.append(QStringLiteral("%1\"%2\": drawn at %3 px, below %4")
                             .arg(where, text)
                             .arg(px)
                             .arg(platform::readableFloorPx));
    };
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->pixmap().isNull()) {
        check(l->text(), l->font(), QString());
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->echoMode() == QLineEdit::Normal) {
        check(e->text(), e->font(), QString());
    } else if (const auto* g = qobject_cast<const platform::Grid*>(w)) {
        for (int row = 0; row < g->rows(); ++row) {
            for (int col = 0; col < g->cols(); ++col) {
                if (!g->isColumnHidden(col))
                    check(g->text(row, col), g->cellFont(row, col), QStringLiteral("(%1, %2) ").arg(row).arg(col));
            }
        }
    }
    return small;
}

bool WindowProbe::showsWhole(const QString& name) const
{
    auto* l = find<QLabel>(name);
    // As it is drawn: whatever fits a text before it shows has done so.
    (void)l->grab();
    // Empty means the label's text fits its room.
    return textCut(l).isEmpty();
}

bool WindowProbe::cellShowsWhole(const QString& grid, int row, int column) const
{
    return cellCut(find<platform::Grid>(grid), row, column).isEmpty();
}

QStringList WindowProbe::row(const QString& grid, int row) const
{
    auto* g = find<platform::Grid>(grid);
    QStringList cells;
    // Every column's text, hidden columns included.
    for (int c = 0; c < g->cols(); ++c)
        cells.append(g->text(row, c));
    return cells;
}

QStringList WindowProbe::column(const QString& grid, int column) const
{
    auto* g = find<platform::Grid>(grid);
    QStringList cells;
    for (int r = 0; r < g->rows(); ++r)
        cells.append(g->text(r, column));
    return cells;
}

int WindowProbe::rows(const QString& grid) const
{
    return find<platform::Grid>(grid)->rows();
}

int WindowProbe::currentRow(const QString& grid) const
{
    // A combo box gives its current index, a list box its list index, anything else is taken for a
    // grid.
    QWidget* w = find(grid);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* l = qobject_cast<platform::ListBox*>(w))
        return l->listIndex();
    return find<platform::Grid>(grid)->row();
}

int WindowProbe::highlightedRow(const QString& grid) const
{
    // A combo box shows the entry chosen.
    if (auto* c = qobject_cast<QComboBox*>(find(grid)))
        return c->currentIndex();
    // By the selection itself: a long list's rows have no items.
    const QModelIndexList cells = find<QAbstractItemView>(grid)->selectionModel()->selectedIndexes();
    // The row of the first selected cell, or -1 when nothing is selected.
    return cells.isEmpty() ? -1 : cells.first().row();
}

QStringList WindowProbe::list(const QString& name) const
{
    QWidget* w = find(name);
    QStringList items;
    // Only list widgets and combo boxes hold items here; any other control fails the test and
    // gives an empty list.
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < l->count(); ++i)
            items.append(l->item(i)->text());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
    } else {
        ADD_FAILURE() << "control \"" << name.toStdString() << "\" is no list";
    }
    return items;
}

QStringList WindowProbe::keys(const QString& name) const
{
    QWidget* w = find(name);
    QStringList keys;
    // Keys are read as strings, so a null key comes back as empty text.
    if (auto* g = qobject_cast<platform::Grid*>(w)) {
        for (int r = 0; r < g->rows(); ++r)
            keys.append(g->key(r).toString());
    } else if (auto* l = qobject_cast<platform::ListBox*>(w)) {
        for (int i = 0; i < l->count(); ++i)
            keys.append(l->key(i).toString());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            keys.append(c->itemData(i).toString());
    } else {
        ADD_FAILURE() << "control \"" << name.toStdString() << "\" carries no keys";
    }
    return keys;
}

QString WindowProbe::currentItem(const QString& name) const
{
    QWidget* w = find(name);
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() ? l->currentItem()->text() : QString();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    ADD_FAILURE() << "control \"" << name.toStdString() << "\" is no list";
    return {};
}

bool WindowProbe::shown(const QString& name) const
{
    return find(name)->isVisibleTo(window_);
}

bool WindowProbe::enabled(const QString& name) const
{
    return find(name)->isEnabled();
}

bool WindowProbe::bordered(const QString& name) const
{
    const auto* frame = qobject_cast<QFrame*>(find(name));
    // Only a frame of Box shape counts; any other frame shape, or a control that is no frame, is
    // false.
    return frame && frame->frameShape() == QFrame::Box;
}

bool WindowProbe::filled(const QString& name) const
{
    // A control that fills its background paints its palette's Window colour under itself.
    return find(name)->autoFillBackground();
}

QColor WindowProbe::textColour(const QString& name) const
{
    const QWidget* w = find(name);
    // Buttons take their text colour from ButtonText, all else from WindowText: the palette's
    // colour, which a style or a style sheet may draw otherwise.
    return w->palette().color(qobject_cast<const QAbstractButton*>(w) ? QPalette::ButtonText
                                                                      : QPalette::WindowText);
}

QColor WindowProbe::backColour(const QString& name) const
{
    return find(name)->palette().color(QPalette::Window);
}

}  // namespace testsupport
