#pragma once

// The hourglass over the program's windows while an action that can take
// more than half a second works (a year's book shown, a print laid out, a
// copy, a repair): the user sees that the program works, not that it hangs.
// Nothing where there is no screen to show it. A message box shown meanwhile
// shows the usual pointer.

namespace platform {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_ = false;
};

}  // namespace platform
