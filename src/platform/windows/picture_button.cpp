/*
 * Turns a Picture into a button that the mouse or the keyboard can click, with an optional caption
 * label that stands beside it in the same parent. The button filters its caption's mouse events
 * itself, so a press and release on either one make a single click, and a move over either one
 * lights both. The highlight state lives in highlighted_, and applyLook draws it on both labels: a
 * border on the picture, or, for a button of text, a lit palette; a lit palette on the caption. A
 * HoverGroup filters mouse moves on its containers to put out every member, and on extra controls
 * to light them. makePictureButton and makePictureButtonRow build buttons and rows that share one
 * group.
 */
#include "platform/windows/picture_button.h"

#include "platform/windows/text_fit.h"
#include "platform/windows/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace platform {

PictureButton::PictureButton(const QString& name, QWidget* parent) : Picture(name, parent)
{
    // The keyboard reaches it; a click of the mouse leaves the focus where it
    // was, as the old pictures did, so that no box is left by a click.
    setFocusPolicy(Qt::TabFocus);
}

QLabel* PictureButton::addCaption(const QString& name, const QString& text)
{
    // A second caption replaces the first one: the old label is deleted later, and caption_ then
    // points to the new one.
    if (caption_)
        caption_->deleteLater();
    caption_ = new QLabel(text, parentWidget());
    caption_->setObjectName(name);
    caption_->setMouseTracking(true);
    caption_->installEventFilter(this);
    // A caption added while the button is already highlighted lights at once.
    applyLook();
    return caption_;
}

bool PictureButton::isTextButton() const
{
    // A button with no built-in picture, icon or pixmap is a button of text: it lights its own
    // label rather than taking a border.
    return !hasPicture();
}

void PictureButton::setHighlighted(bool on)
{
    // A disabled button never shows the highlight. The look is applied on every call, but
    // highlightChanged is emitted only when the state actually changes.
    if (on && !isEnabled())
        on = false;
    const bool changed = highlighted_ != on;
    highlighted_ = on;
    applyLook();
    if (changed)
        emit highlightChanged(on);
}

void PictureButton::setHighlightColours(const QColor& background, const QColor& text)
{
    highlightBackground_ = background;
    highlightText_ = text;
    applyLook();
}

void PictureButton::setHoverBorder(bool on)
{
    hoverBorder_ = on;
    applyLook();
}

void PictureButton::setOpaque(bool on)
{
    opaque_ = on;
    applyLook();
}

void PictureButton::lightLabel(QLabel* label, LabelLook& look, bool on, bool opaque)
{
    // The palette is saved only on the step from out to lit, so a second lighting keeps the
    // colours from before the first. With no colours set, the label takes the palette's Highlight
    // and HighlightedText. With only a background set, the text keeps the label's own WindowText.
    if (on && !look.lit) {
        QPalette& rest = look.rest;
        rest = label->palette();
        QPalette p = rest;
        p.setColor(QPalette::Window,
                   highlightBackground_.isValid() ? highlightBackground_ : rest.color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, highlightText_.isValid()         ? highlightText_
                                         : highlightBackground_.isValid() ? rest.color(QPalette::WindowText)
                                                                          : rest.color(QPalette::HighlightedText));
        label->setPalette(p);
    } else if (!on && look.lit) {
        label->setPalette(look.rest);
    }
    look.lit = on;
    label->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    label->setLineWidth(1);
    // The background fills while lit; at rest it fills only for an opaque button of text, since
    // the caption is always passed opaque false.
    label->setAutoFillBackground(on || opaque);
}

void PictureButton::applyLook()
{
    if (isTextButton())
        lightLabel(this, look_, highlighted_, opaque_);
    else
        setBorder(highlighted_ && hoverBorder_);
    if (caption_)
        lightLabel(caption_, captionLook_, highlighted_, false);
}

void PictureButton::hover(bool onCaption)
{
    // hovered is emitted on every move over the button while it is lit, not only when the
    // highlight comes on.
    if (!hoverable_ || !isEnabled())
        return;
    setHighlighted(true);
    emit hovered(onCaption);
}

void PictureButton::click()
{
    if (isEnabled())
        emit clicked();
}

bool PictureButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != caption_)
        return Picture::eventFilter(watched, event);
    // Press and release on the caption are consumed here, so they never reach the caption or its
    // container. A click needs a left press while enabled, then a left release inside the caption.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        captionPressed_ = isEnabled() && mouse->button() == Qt::LeftButton;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool clicked = captionPressed_ && mouse->button() == Qt::LeftButton &&
                             caption_->rect().contains(mouse->position().toPoint());
        captionPressed_ = false;
        if (clicked)
            click();
        return true;
    }
    case QEvent::MouseMove:
        hover(true);
        return true;  // kept from the container, which would put the highlight out
    case QEvent::Enter:
        hover(true);
        // The Enter event still goes on to the caption after lighting it.
        return false;
    default:
        return false;
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    // The press is accepted so that it stays out of the container. The focus does not move,
    // because the focus policy is Tab only.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left button pressed and released inside the button; dragging out before
    // the release cancels it.
    const bool clicked =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (clicked)
        click();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    hover(false);
    event->accept();
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hover(false);
    Picture::enterEvent(event);
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    // Return, Enter or Space with no modifier but the keypad's clicks the button. Auto-repeats are
    // swallowed without a click, so holding the key down gives one click.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    Picture::keyPressEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    Picture::focusInEvent(event);
    // Repaints so that paintEvent draws the dotted focus box, or removes it on losing focus.
    update();
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    Picture::focusOutEvent(event);
    update();
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    if (isTextButton() && !text().isEmpty() && !showsRichText(this)) {
        // A label that takes the focus lays its text out as a document: a
        // line of Arabic then stands lower than in a label, cut at its foot,
        // and the style's reading order is passed by. Drawn as a label draws.
        QFrame::paintEvent(event);
        QPainter painter(this);
        // The reading order comes from the text itself, not from the widget's direction, and is
        // forced on the drawn text.
        const Qt::LayoutDirection sens = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const Qt::Alignment a = QStyle::visualAlignment(sens, alignment());
        const QRect r = labelTextRect(this, font());
        int flags = int(a) | (sens == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        if (wordWrap())
            flags |= Qt::TextWordWrap;
        style()->drawItemText(&painter, r, flags, palette(), isEnabled(), text(), foregroundRole());
    } else {
        Picture::paintEvent(event);
    }
    // The focus box is drawn over either path, inset from the edges: on a 40x30 button it runs
    // from (2,2) to (36,26).
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void PictureButton::changeEvent(QEvent* event)
{
    // Disabling puts out the highlight and forgets any half-done press, so a release after the
    // button is enabled again does not click.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        setHighlighted(false);
        pressed_ = captionPressed_ = false;
    }
    Picture::changeEvent(event);
}

HoverGroup::HoverGroup(QWidget* container) : QObject(container)
{
    watch(container);
}

void HoverGroup::watch(QWidget* container)
{
    // A container is watched once. Mouse tracking lets its moves arrive with no button held, and
    // WA_NoMousePropagation keeps a move over a nested panel from also reaching the form and
    // putting out the form's group.
    if (!container || containers_.contains(container))
        return;
    containers_.append(container);
    container->setMouseTracking(true);
    container->setAttribute(Qt::WA_NoMousePropagation);
    container->installEventFilter(this);
}

void HoverGroup::add(PictureButton* button)
{
    if (button && !buttons_.contains(button))
        buttons_.append(button);
}

void HoverGroup::add(QWidget* control, std::function<void(bool)> light)
{
    if (!control)
        return;
    control->setMouseTracking(true);
    control->installEventFilter(this);
    others_.append(Lit{control, std::move(light)});
}

void HoverGroup::clear()
{
    // Buttons and controls deleted since they were added are skipped through their QPointers.
    for (const QPointer<PictureButton>& button : std::as_const(buttons_)) {
        if (button)
            button->setHighlighted(false);
    }
    for (const Lit& lit : std::as_const(others_)) {
        if (lit.control && lit.light)
            lit.light(false);
    }
    emit cleared();
}

bool HoverGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves count. Extra controls are checked before containers, so a widget that is both
    // lights rather than clears.
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    for (const Lit& lit : std::as_const(others_)) {
        if (lit.control == watched) {
            if (lit.light)
                lit.light(true);
            // Kept from the container while no button is held, so that the
            // control's own press and drag still work.
            return static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;
        }
    }
    // A move over a watched container puts out every member, lit or not, and then emits cleared.
    for (const QPointer<QWidget>& container : std::as_const(containers_)) {
        if (container == watched) {
            clear();
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

PictureButton* makePictureButton(const QString& name, const QString& source, const QRect& place, QWidget* parent,
                                 const QString& tip)
{
    auto* b = new PictureButton(name, parent);
    b->setGeometry(place);
    // The drawing room is the size less 2 for the border and twice the margin: a 32x32 place draws
    // its picture in 26x26.
    b->setMargin(2);
    b->setSource(source);
    b->setCursor(Qt::PointingHandCursor);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QList<PictureButton*> makePictureButtonRow(const QString& name, int top, int side, const QList<RowPicture>& row,
                                           QWidget* parent)
{
    // Each row gets a group of its own, owned by parent and watching it; with name "Image1", the
    // third button is "Image1_2".
    auto* hover = new HoverGroup(parent);
    QList<PictureButton*> buttons;
    for (const RowPicture& p : row) {
        PictureButton* b = makePictureButton(name + u'_' + QString::number(buttons.size()), p.source,
                                             twipsRect(p.left, top, side, side), parent, p.tip);
        hover->add(b);
        // The action runs with parent as its context, so the connection goes with parent.
        if (p.action)
            QObject::connect(b, &PictureButton::clicked, parent, p.action);
        buttons.append(b);
    }
    return buttons;
}

}  // namespace platform
