#pragma once

// The old picture control: a picture built into the program, or an icon,
// drawn again at every size with its aspect kept, and an optional single
// border. It is drawn once it has its place, and while shown.

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace platform {

// The built-in picture `name` (":/pictures/<name>.svg") drawn to fit `size`;
// null when there is no such picture. Each windows library adds its own
// pictures under that prefix.
QPixmap picture(const QString& name, QSize size);
// Draws it now on a thread of its own, for picture() to find drawn: a window
// asks for the pictures it will show while its start-up does other work.
void drawPictureAhead(const QString& name, QSize size);

class Picture : public QLabel {
    Q_OBJECT
public:
    Picture(const QString& name, QWidget* parent);

    QString source() const { return source_; }
    // A built-in picture, an icon or a pixmap set on the label.
    bool hasPicture() const { return !source_.isEmpty() || !icon_.isNull() || !pixmap().isNull(); }
    void setSource(const QString& name);
    void setIcon(const QIcon& icon);

    // Its picture drawn ahead for the size it will be given, unless hidden.
    void drawAhead(QSize size) const;

    bool hasBorder() const { return frameShape() == QFrame::Box; }
    void setBorder(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool keptHidden() const;  // hidden by the window, not only with it
    QSize room(QSize size) const;
    void redraw();

    QString source_;
    QIcon icon_;
    bool stale_ = false;  // to be drawn when it has its place or is shown
};

}  // namespace platform
