#include "support/reading_order.h"

#include "platform/number_text.h"
#include "platform/windows/text_fit.h"

#include "platform/windows/grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>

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

}  // namespace testsupport
