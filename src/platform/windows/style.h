#pragma once

// The program's style: the system's own, except that the pictures of
// controls shown only now and then are drawn when first shown.

class QStyle;

namespace platform {

// A new one, its owner's to delete.
QStyle* programStyle();
// Once the application object exists, before any window.
void installProgramStyle();

}  // namespace platform
