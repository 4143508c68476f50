#pragma once

// The about box: six lines of contact inside a red frame; any click closes it.

#include "platform/windows/modal.h"

#include <array>

class QLabel;

class Apropos : public platform::Form {
    Q_OBJECT
public:
    explicit Apropos(QWidget* parent = nullptr);

    std::array<QLabel*, 6> Label4{};

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
