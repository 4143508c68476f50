#pragma once

// The program's style: the system's own, except that the pictures of
// controls shown only now and then are drawn when first shown, and that
// every text a control shows reads in order (keepReadingOrder, as a print's
// values do): captions, labels, options, message and combo boxes, the cells
// of grids and the entries of list boxes. A text box (InputBox) draws its
// text by the same rule while it is not typed in.

class QStyle;

namespace platform {

// A new one, its owner's to delete.
QStyle* programStyle();
// Once the application object exists, before any window.
void installProgramStyle();

}  // namespace platform
