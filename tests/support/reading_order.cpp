#include "support/reading_order.h"

#include "support/printed_report.h"

#include "platform/number_text.h"
#include "platform/windows/text_fit.h"

#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>

#include <QStyle>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

QString asShown(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Format)
            out += c;
    }
    return out.trimmed();
}

// The texts a control shows now, each whole: a list box's and a grid's those
// of the entries and cells in sight.
QStringList shownTexts(QWidget* w)
{
    // A text the kit cuts short at the readable size (its whole text in a
    // tooltip) is not read back.
    QStringList texts;
    if (const auto* l = qobject_cast<QLabel*>(w)) {
        if (l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()) && platform::labelShowsWhole(l))
            texts.append(l->text());
    } else if (const auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->echoMode() == QLineEdit::Normal && platform::boxShowsWhole(e))
            texts.append(e->text());
    } else if (const auto* b = qobject_cast<QAbstractButton*>(w)) {
        texts.append(b->text());
    } else if (const auto* c = qobject_cast<QComboBox*>(w)) {
        texts.append(c->currentText());
    } else if (const auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->visualItemRect(list->item(i)).intersects(list->viewport()->rect()))
                texts.append(list->item(i)->text());
        }
    } else if (const auto* g = qobject_cast<platform::Grid*>(w)) {
        for (int row = 0; row < g->rows(); ++row) {
            for (int col = 0; col < g->cols(); ++col) {
                if (!g->isColumnHidden(col) &&
                    g->visualRect(g->model()->index(row, col)).intersects(g->viewport()->rect()) &&
                    (platform::isFigure(g->text(row, col)) ||
                     QFontMetrics(g->cellFont(row, col)).horizontalAdvance(g->text(row, col)) <=
                         g->visualRect(g->model()->index(row, col)).width() -
                             2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1)))
                    texts.append(g->text(row, col));
            }
        }
    }
    for (QString& t : texts)
        t = asShown(t);
    return texts;
}

}  // namespace

QList<DrawnLine> drawnLines(QWidget* widget)
{
    GlyphRecorder device(widget->size().expandedTo(QSize(1, 1)) + QSize(1, 1), widget->logicalDpiX());
    {
        QPainter painter(&device);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return device.lines();
}

QStringList readingOrderFaults(QWidget* window, const QString& where, int& checked)
{
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->objectName().startsWith(u"qt_"_s))
            continue;
        const QStringList texts = shownTexts(w);
        QList<DrawnLine> lines;
        bool drawn = false;
        for (const MixedText& m : mixedTexts()) {
            if (!texts.contains(m.text))
                continue;
            if (!drawn) {
                lines = drawnLines(w);
                drawn = true;
            }
            ++checked;
            if (!shows(lines, glyphsOf(m.seen))) {
                QStringList seen;
                for (const DrawnLine& l : lines)
                    seen.append(l.glyphs);
                faults.append(u"%1 %2 (%3): \"%4\" is not drawn as \"%5\" (%6); drawn: %7"_s.arg(
                    where, w->objectName(), w->layoutDirection() == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s, m.text,
                    m.seen, glyphsOf(m.seen), seen.join(u" | "_s)));
            }
        }
    }
    return faults;
}

namespace {

// A control by its name, or by its kind and the control that holds it.
QString controlName(const QWidget* w)
{
    // A part Qt makes of a control (a spin box's text box) is its control's.
    while (w->objectName().startsWith(u"qt_"_s) && w->parentWidget())
        w = w->parentWidget();
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QWidget* p = w->parentWidget();
    return u"(%1 in %2)"_s.arg(QString::fromLatin1(w->metaObject()->className()), p ? controlName(p) : QString());
}

// The tooltip a control shows with the mouse at `at` (in the window), as a
// grid shows a cut cell's whole text: asked as Qt asks it.
QString toolTipAt(QWidget* control, QWidget* window, QPoint at)
{
    const QPoint local = control->mapFrom(window, at);
    QHelpEvent help(QEvent::ToolTip, local, control->mapToGlobal(local));
    QCoreApplication::sendEvent(control, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

}  // namespace

QStringList drawnTextFaults(QWidget* window, const QString& where, int& runs)
{
    GlyphRecorder device(window->size().expandedTo(QSize(1, 1)), window->logicalDpiX());
    window->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList faults;
    for (const DrawnRun& r : device.runs()) {
        const QString text = asShown(r.text);
        if (text.isEmpty())
            continue;
        ++runs;
        // The control drawing it: under its glyphs, or under its room when
        // they stand outside it (a box scrolled to its caret).
        const QWidget* under =
            window->childAt((r.room.contains(r.glyphs.center()) ? r.glyphs.center() : r.room.center()).toPoint());
        if (!under)
            under = window;
        const QString control = controlName(under);
        const QRectF& g = r.glyphs;
        const QRectF& room = r.room;
        // A text box cuts a name it cannot show whole at the readable size
        // and gives it whole in its tooltip; a figure it never cuts.
        const QLineEdit* box = nullptr;
        for (const QWidget* w = under; w && !box; w = w == window ? nullptr : w->parentWidget())
            box = qobject_cast<const QLineEdit*>(w);
        const bool cutShort =
            box && !box->text().isEmpty() && box->toolTip() == box->text() && !platform::isFigure(box->text());
        if (!cutShort && (g.left() < room.left() - 1 || g.right() > room.right() + 1 || g.top() < room.top() - 1 ||
                          g.bottom() > room.bottom() + 1))
            faults.append(u"%1 %2 \"%3\": drawn at %4,%5 %6x%7, cut by the room at %8,%9 %10x%11"_s.arg(
                where, control, text, QString::number(g.x(), 'f', 0), QString::number(g.y(), 'f', 0),
                QString::number(g.width(), 'f', 0), QString::number(g.height(), 'f', 0),
                QString::number(room.x(), 'f', 0), QString::number(room.y(), 'f', 0),
                QString::number(room.width(), 'f', 0), QString::number(room.height(), 'f', 0)));
        if (text.contains(QChar(0x2026))) {
            bool whole = false;
            for (const QWidget* w = under; w && !whole; w = w == window ? nullptr : w->parentWidget())
                whole = !w->toolTip().isEmpty();
            if (!whole)
                whole = !toolTipAt(const_cast<QWidget*>(under), window, r.glyphs.center().toPoint()).isEmpty();
            if (!whole)
                faults.append(
                    u"%1 %2 \"%3\": elided, and its whole text in no tooltip"_s.arg(where, control, text));
        }
        // What a text box takes as it is typed (digits, a sign, one point)
        // is the typed input's, not a shown figure.
        const auto* typed = qobject_cast<const platform::InputBox*>(under);
        if (!(typed && !typed->isReadOnly())) {
            for (const auto& [figure, why] : amountFormatFaults(text))
                faults.append(u"%1 %2 \"%3\": %4"_s.arg(where, control, figure, why));
        }
    }
    return faults;
}

}  // namespace testsupport
