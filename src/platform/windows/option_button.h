#pragma once

// The old form's option button: a click anywhere on its width chooses it, not
// only on its circle and caption.

#include <QRadioButton>

namespace platform {

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace platform
