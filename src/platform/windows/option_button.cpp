/*
 * Widens the radio button's hit area so a click anywhere on its rectangle chooses it.
 */
#include "platform/windows/option_button.h"

namespace platform {

bool OptionButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

}  // namespace platform
