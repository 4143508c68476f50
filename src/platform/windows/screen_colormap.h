#pragma once

// Every window of the program on the screen's own colormap. Qt gives each
// window it makes on an X display a colormap of its own, for the screen's
// default visual, that no one installs. What the user sees is the same,
// but a reader of the screen that takes each window's colours through its
// colormap (a screenshot by xwd, a screen-sharing or support tool) reads
// the windows of such a colormap as one: a box over a smaller window is read
// through the window beneath it, and comes out black.

namespace platform {

// From now on every window shown on an X display whose visual is its
// screen's default one takes the screen's default colormap. Nothing on
// other platforms. Once the application object exists.
void shareScreenColormap();

}  // namespace platform
