#pragma once

// The red arrow of the transfer and import windows, drawn over the panel from
// above the origin list, at the right, to above the destination list, at the
// left: up from its right end, across, and down into its head. The mouse
// passes through it.

#include <QColor>
#include <QWidget>

class Fleche : public QWidget {
    Q_OBJECT
public:
    // `place` spans from the middle of the destination list to the middle of
    // the origin list; a dashed arrow for the import.
    Fleche(const QString& nom, const QRect& place, QWidget* parent, bool pointillee = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pointillee_;
};
