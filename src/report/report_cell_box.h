#pragma once

// How a listed table's cell fits its width: a text wraps between its words
// only; a word or a figure too wide for its cell is drawn smaller, a word
// never below the readable floor (readableScale), where it goes on to the
// next line instead. The columns' widths are the page's (report_render);
// what a cell does in the width it is given is here.

#include "report/report_font_facts.h"

#include <QString>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

class QFont;
class QPaintDevice;
class QPainter;
class QPointF;

namespace platform::rpt {

// Qt gives every block of an HTML document the direction of its <body>: a
// right-to-left page's blocks are turned after it is read (its cells and its
// flows alike).
void setRightToLeft(QTextDocument& doc);

// The content of one cell, laid out in its width: plain text by a text
// layout, markup by a small text document; an empty plain cell keeps the
// height of one line and nothing to draw. A plain text that surely takes one
// line of its font's own face keeps that height, and is laid out (shaped
// once) only when it is drawn: a long list keeps no glyphs of its own.
class CellBox {
public:
    struct Plain {
        const QString& content;
        const QFont& font;
        const QTextOption& option;
        double width;
        QPaintDevice* device;
    };

    // One line of a font, its text laid out when drawn; none when empty.
    CellBox(double lineHeight, bool text) : later_(text), height_(lineHeight) {}

    CellBox(const Plain& p, FontFacts& facts);

    CellBox(const QString& html, const QFont& font, const QTextOption& option, double width, QPaintDevice* device,
            bool rightToLeft);

    double height() const { return height_; }

    // Where the baseline of a box of one line stands, from its top; none
    // (-1) for more lines, markup or nothing.
    double ascent() const { return ascent_; }

    // Empty, or laid out when drawn: one line of its font.
    bool simple() const { return !layout_ && !doc_; }

    // `plain` is what the box was made of, for a text laid out when drawn.
    void draw(QPainter& painter, const QPointF& at, const Plain& plain) const;

private:
    static bool breaksAWord(const QTextLayout& layout);
    template <class LayOut>
    void shrinkToFit(double width, double natural, LayOut layOut);

    std::unique_ptr<QTextLayout> layout_;
    std::unique_ptr<QTextDocument> doc_;
    bool later_ = false;
    double height_ = 0;
    double scale_ = 1;
    double ascent_ = -1;
};

}  // namespace platform::rpt
