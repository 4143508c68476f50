#pragma once

// The old picture buttons: a picture (object name e.g. "Image1_0") with an
// optional caption label beside it ("Label1_0"). A click on either is one click
// of the button. The mouse over the picture highlights both; the highlight
// stays until the mouse moves over the panel or form that holds the button
// (see HoverGroup).

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>

namespace platform {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& name, QWidget* parent);

    // Creates the caption as a sibling of the picture, in the same parent.
    QLabel* addCaption(const QString& name, const QString& text);
    QLabel* caption() const { return caption_; }

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // The caption's background and text while highlighted; the palette's
    // highlight colours by default.
    void setHighlightColours(const QColor& background, const QColor& text);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyCaptionStyle();

    QPointer<QLabel> caption_;
    bool highlighted_ = false;
    bool pressed_ = false;         // left button went down on the picture
    bool captionPressed_ = false;  // or on the caption
    QColor highlightBackground_;
    QColor highlightText_;
};

// Clears the highlight of its buttons whenever the mouse moves over one of the
// watched containers (the form, its panels).
class HoverGroup : public QObject {
    Q_OBJECT
public:
    explicit HoverGroup(QWidget* container);

    void watch(QWidget* container);
    void add(PictureButton* button);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<PictureButton>> buttons_;
};

}  // namespace platform
