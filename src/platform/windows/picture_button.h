#pragma once

// The old picture buttons: a picture (object name e.g. "Image1_0") with an
// optional caption label beside it ("Label1_0"), or a label of text alone,
// that acts as a button. A click on the picture or its caption is one click;
// with the keyboard focus (Tab), Enter and Space click it too. The mouse over
// the picture or its caption highlights both: a border on the picture, a
// border and an opaque background on the caption. The highlight stays until
// the mouse moves over the panel or form that holds the button (HoverGroup).

#include "platform/windows/picture.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPointer>

#include <functional>

namespace platform {

class PictureButton : public Picture {
    Q_OBJECT
public:
    PictureButton(const QString& name, QWidget* parent);

    // Creates the caption as a sibling of the picture, in the same parent.
    QLabel* addCaption(const QString& name, const QString& text);
    QLabel* caption() const { return caption_; }

    bool isHighlighted() const { return highlighted_; }
    // Puts the look of the highlight on or off, whatever it showed before.
    void setHighlighted(bool on);
    // The background and text of the caption (or of a button of text) while
    // highlighted; the palette's highlight colours when not given.
    void setHighlightColours(const QColor& background, const QColor& text = QColor());
    // Whether the highlight draws a border on the picture; the caption lights anyway.
    void setHoverBorder(bool on);
    // Whether the mouse over the button lights it at all.
    void setHoverable(bool on) { hoverable_ = on; }
    // A button of text: whether its background shows when not highlighted.
    void setOpaque(bool on);

    // A click, as the mouse or the keyboard gives it: nothing while disabled.
    void click();

signals:
    void clicked();
    // The mouse moved over the picture or its caption, once the highlight is on.
    void hovered(bool onCaption);
    void highlightChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isTextButton() const;
    void hover(bool onCaption);
    void applyLook();
    // A label's colours before its highlight, given back when it goes out.
    struct LabelLook {
        bool lit = false;
        QPalette rest;
    };
    void lightLabel(QLabel* label, LabelLook& look, bool on, bool opaque);

    QPointer<QLabel> caption_;
    bool highlighted_ = false;
    bool hoverBorder_ = true;
    bool hoverable_ = true;
    bool opaque_ = false;
    bool pressed_ = false;         // left button went down on the picture
    bool captionPressed_ = false;  // or on the caption
    QColor highlightBackground_;
    QColor highlightText_;
    LabelLook look_;  // of a button of text
    LabelLook captionLook_;
};

// Puts out the highlight of its members whenever the mouse moves over one of
// the watched containers (the form, its panels). A move over a watched
// container stops there: a panel's buttons and the form's are put out apart.
class HoverGroup : public QObject {
    Q_OBJECT
public:
    explicit HoverGroup(QWidget* container);

    void watch(QWidget* container);
    void add(PictureButton* button);
    // Any other control that the mouse lights: `light(true)` when the mouse
    // moves over it, `light(false)` when the group puts its members out.
    void add(QWidget* control, std::function<void(bool on)> light);
    void clear();

signals:
    // After every put-out, for what the window lights besides its members.
    void cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Lit {
        QPointer<QWidget> control;
        std::function<void(bool)> light;
    };

    QList<QPointer<QWidget>> containers_;
    QList<QPointer<PictureButton>> buttons_;
    QList<Lit> others_;
};

// A picture button of the window kit placed in `parent`: a picture named
// `source` of the built-in pictures, its margin and pointing-hand cursor and,
// when given, a tip.
PictureButton* makePictureButton(const QString& name, const QString& source, const QRect& place, QWidget* parent,
                                 const QString& tip = {});

// One button of a row of picture buttons: its built-in picture, its tip, its
// left edge in twips, and what a click on it does.
struct RowPicture {
    QString source;
    QString tip;
    int left = 0;
    std::function<void()> action;
};
// A row of square picture buttons at one height (`top` and `side` in twips)
// in `parent`, as the old forms place their commands: made by
// makePictureButton, named `name`_0, `name`_1 ... in the order given, lit in
// one hover group that watches `parent`, each running its action.
QList<PictureButton*> makePictureButtonRow(const QString& name, int top, int side, const QList<RowPicture>& row,
                                           QWidget* parent);

}  // namespace platform
