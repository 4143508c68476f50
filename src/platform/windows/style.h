#pragma once

// The program's style: the system's own, except that the pictures of
// controls shown only now and then are drawn when first shown, and that
// every text a control shows reads in order (keepReadingOrder, as a print's
// values do): captions, labels, options, message and combo boxes, the cells
// of grids and the entries of list boxes. A text box (InputBox) draws its
// text by the same rule while it is not typed in.

class QStyle;
class QWidget;

namespace platform {

// Qt's own dialogs (the file, print and page set-up dialogs, and any box one
// of them raises) are drawn as Qt draws them, untouched by the program's
// style: its reading order and its cut short are for the program's own
// controls. A dialog is the program's when the kit marks it (every Form, the
// message boxes of MsgBox); any other dialog is Qt's, and so is every widget
// inside it, its menus and lists included.
void markProgramDialog(QWidget* dialog);
bool inQtDialog(const QWidget* widget);

// A new one, its owner's to delete.
QStyle* programStyle();
// Once the application object exists, before any window.
void installProgramStyle();

}  // namespace platform
