#include "platform/windows/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PictureButton::PictureButton(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

QLabel* PictureButton::addCaption(const QString& name, const QString& text)
{
    if (caption_)
        caption_->deleteLater();
    caption_ = new QLabel(text, parentWidget());
    caption_->setObjectName(name);
    caption_->setMouseTracking(true);
    caption_->installEventFilter(this);
    applyCaptionStyle();
    return caption_;
}

void PictureButton::setHighlighted(bool on)
{
    if (on && !isEnabled())
        on = false;
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    applyCaptionStyle();
    update();
}

void PictureButton::setHighlightColours(const QColor& background, const QColor& text)
{
    highlightBackground_ = background;
    highlightText_ = text;
    applyCaptionStyle();
}

void PictureButton::applyCaptionStyle()
{
    if (!caption_)
        return;
    QPalette palette = parentWidget() ? parentWidget()->palette() : QLabel::palette();
    if (highlighted_) {
        palette.setColor(QPalette::Window, highlightBackground_.isValid() ? highlightBackground_
                                                                          : palette.color(QPalette::Highlight));
        palette.setColor(QPalette::WindowText,
                         highlightText_.isValid() ? highlightText_ : palette.color(QPalette::HighlightedText));
    }
    caption_->setPalette(palette);
    caption_->setAutoFillBackground(highlighted_);
    caption_->setFrameShape(highlighted_ ? QFrame::Box : QFrame::NoFrame);
}

bool PictureButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != caption_)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        captionPressed_ = isEnabled() && mouse->button() == Qt::LeftButton;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = captionPressed_ && mouse->button() == Qt::LeftButton &&
                           caption_->rect().contains(mouse->position().toPoint());
        captionPressed_ = false;
        if (click && isEnabled())
            emit clicked();
        return true;
    }
    case QEvent::MouseMove:
        // Kept from the container, so that it does not clear the highlight.
        return true;
    default:
        return false;
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    setHighlighted(true);
    event->accept();
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    QLabel::enterEvent(event);
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!highlighted_)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        setHighlighted(false);
        pressed_ = captionPressed_ = false;
    }
    QLabel::changeEvent(event);
}

HoverGroup::HoverGroup(QWidget* container) : QObject(container)
{
    watch(container);
}

void HoverGroup::watch(QWidget* container)
{
    if (!container)
        return;
    container->setMouseTracking(true);
    container->installEventFilter(this);
}

void HoverGroup::add(PictureButton* button)
{
    if (button && !buttons_.contains(button))
        buttons_.append(button);
}

void HoverGroup::clear()
{
    for (const QPointer<PictureButton>& button : std::as_const(buttons_)) {
        if (button)
            button->setHighlighted(false);
    }
}

bool HoverGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        clear();
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
