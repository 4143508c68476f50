#pragma once

// The old shape control: an outline only, that the mouse passes through.

#include <QColor>
#include <QWidget>

namespace platform {

class Shape : public QWidget {
    Q_OBJECT
public:
    enum Kind { Rectangle, RoundedRectangle, Circle };

    Shape(const QString& name, Kind kind, QWidget* parent, QColor colour = QColor(255, 0, 0), int width = 2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor colour_;
    int width_;
};

}  // namespace platform
