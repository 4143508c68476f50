#pragma once

// The reading order of what a report prints: each value read in order on its
// page (platform::keepReadingOrder), a figure without the blanks around it,
// the isolates turned into the embeddings the print's fonts draw, and the
// direction of a cell that holds one text wholly of the other direction.

#include <QString>
#include <QtGlobal>

namespace platform::rpt {

// What a cell holds: one figure, which never wraps, is as wide as it is and
// stands on its units; a text wholly of one direction other than the
// page's, laid out in it rather than isolated.
enum CellKind : quint8 { Figure = 1, LeftToRight = 2, RightToLeft = 4 };

// A figure without the blanks around it, one blank at most after its sign.
QString tidyFigure(const QString& figure);

// The isolates of a text as embeddings (LRE, RLE ... PDF); the template's
// own (FSI) stay.
QString asEmbeddings(QString text);

// A value as it prints, read in order on a page of that direction.
QString printedValue(const QString& raw, bool rightToLeft);

// The face figures are drawn in on a right-to-left page.
const QString& figureFamily();

bool isDigit(QChar c);

// A value in a cell of markup, escaped; `latinFigures`: every figure of the
// value drawn in the figures' face.
QString escapeHtml(const QString& raw, bool rightToLeft, bool latinFigures);

// A value in a plain cell: as typed, a line feed a line of its own.
QString plainValue(const QString& raw, bool rightToLeft);

// A text isolated whole runs in that direction without its marks: they are
// taken off, and its kind (LeftToRight or RightToLeft) given; 0 otherwise.
quint8 wholeDirection(QString& text);

// The first-strong isolates of a template (FSI ... PDI, written or as their
// entities) around fields joined on one line: each runs in the direction of
// its own text's first strong letter; around fields alone, in the direction
// they share, else the page's. So each field reads whole in its own order
// and the line in its own (the values' isolates and embeddings are nested
// fields). Turned into embeddings, as the values' isolates are. A plain
// cell's text (`markup` false) holds no tags and no entities: a "<" or "&"
// in it is a value's own.
QString resolveTemplateIsolates(const QString& text, bool rightToLeft, bool markup);

}  // namespace platform::rpt
