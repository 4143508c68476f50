#pragma once

// The real machine behind the platform seams, installed by main once the
// application object exists: the message box, the beep and the printer check.

#include "platform/msgbox.h"

namespace platform {

void installDesktopSeams();

// The message box shown to the user, with French buttons; returns the answer
// code of the button pressed. Exposed so that it can be driven alone.
int presentMessageBox(const MessageBoxRequest& request);

}  // namespace platform
