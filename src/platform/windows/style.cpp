#include "platform/windows/style.h"

#include "platform/number_text.h"

#include <QApplication>
#include <QDialog>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <algorithm>

namespace platform {
namespace {

// An icon the style makes when it is first drawn or measured.
class IconLater : public QIconEngine {
public:
    IconLater(QStyle* style, QStyle::StandardPixmap which, QPointer<const QWidget> widget)
        : style_(style), which_(which), widget_(std::move(widget))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("IconLater"); }
    QIconEngine* clone() const override { return new IconLater(*this); }

private:
    const QIcon& icon()
    {
        if (!made_) {
            made_ = true;
            if (style_)
                icon_ = style_->standardIcon(which_, nullptr, widget_.data());
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<const QWidget> widget_;
    bool made_ = false;
    QIcon icon_;
};

const char* const programDialog = "velmoraProgramDialog";

// The widget a painter paints: a widget paints on itself, redirected to
// where it shows.
const QWidget* paintedWidget(const QPainter* painter)
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    return device && device->devType() == QInternal::Widget ? static_cast<const QWidget*>(device) : nullptr;
}

class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(const QString& key) : QProxyStyle(key) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // Every menu bar asks for the arrow it shows when its menus do not
        // fit; looking it up loads every image reader there is.
        if (!option &&
            (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new IconLater(baseStyle(), which, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }

    // Every caption, label, option, message and combo box's text is drawn
    // here, in the direction its control gives it: read in order.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override
    {
        if (inQtDialog(paintedWidget(painter))) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        const bool rightToLeft = flags & Qt::TextForceRightToLeft ? true
                                 : flags & Qt::TextForceLeftToRight
                                     ? false
                                     : painter->layoutDirection() == Qt::RightToLeft;
        QString shown = text;
        // One line wider than its room, that is no figure: cut short with
        // "…" (its control gives its whole text in a tooltip); a figure is
        // drawn smaller to fit, never cut.
        if (!(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)) && !text.contains(QLatin1Char('\n')) &&
            !isFigure(text)) {
            const QFontMetrics metrics(painter->font());
            if (metrics.horizontalAdvance(text) > rect.width())
                shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
        }
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, keepReadingOrder(shown, rightToLeft),
                                  textRole);
    }

    // A frame's title takes the width it is drawn at: the base style gives
    // it a pixel or a few less, and a title cut short for that is no title.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox || part != SC_GroupBoxLabel || inQtDialog(widget))
            return r;
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box || box->text.isEmpty())
            return r;
        const int wanted =
            (widget ? widget->fontMetrics() : box->fontMetrics).size(Qt::TextShowMnemonic, box->text).width();
        const int more = std::min(wanted - r.width(), option->rect.width() - r.width());
        if (more <= 0)
            return r;
        if (option->direction == Qt::RightToLeft)
            r.setLeft(r.left() - more);
        else
            r.setRight(r.right() + more);
        return r;
    }

    // The cells of grids and the entries of list boxes and combo boxes' lists.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem && !inQtDialog(widget ? widget : paintedWidget(painter))) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
                item && !item->text.isEmpty()) {
                QStyleOptionViewItem read = *item;
                read.text = keepReadingOrder(item->text, item->direction == Qt::RightToLeft);
                QProxyStyle::drawControl(element, &read, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

void markProgramDialog(QWidget* dialog)
{
    dialog->setProperty(programDialog, true);
}

bool inQtDialog(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QDialog*>(w))
            return !w->property(programDialog).toBool();
    }
    return false;
}

QStyle* programStyle()
{
    // The style the application has (the system's, or one the user asked for).
    return new ProgramStyle(QApplication::style()->name());
}

void installProgramStyle()
{
    QApplication::setStyle(programStyle());
}

}  // namespace platform
