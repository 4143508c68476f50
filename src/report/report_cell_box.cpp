#include "report/report_cell_box.h"

#include "report/report_render.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <algorithm>

namespace platform::rpt {

namespace {

// A text cell breaks its lines at its blanks only: where the rules of line
// breaking would part a word ("BEN-SAÏD" after its hyphen, "GRANDE/60" after
// its slash), a word joiner holds it together; a word too wide for its cell
// is drawn smaller (CellBox).
QString joinWords(const QString& text)
{
    const bool words = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c.isSpace() || c.isMark() || c.category() == QChar::Other_Format;
    });
    if (words)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    QString out;
    out.reserve(text.size() + 4);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary()) {
        out += QStringView(text).mid(from, at - from);
        from = at;
        const QChar before = text.at(at - 1);
        if (!before.isSpace() && (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            out += QChar(0x2060);
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace

void setRightToLeft(QTextDocument& doc)
{
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
            continue;
        QTextBlockFormat format;
        format.setLayoutDirection(Qt::RightToLeft);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
}

CellBox::CellBox(const Plain& p, FontFacts& facts)
{
    if (p.content.isEmpty()) {
        height_ = facts.lineHeight();
        return;
    }
    const bool wraps = p.option.wrapMode() != QTextOption::NoWrap;
    if (facts.oneLine(p.content, p.width, wraps) && (wraps || facts.fits(p.content, p.width))) {
        height_ = facts.lineHeight();
        ascent_ = facts.ascent();
        later_ = true;
        return;
    }
    layout_ = std::make_unique<QTextLayout>(p.content, p.font, p.device);
    height_ = layOutLines(*layout_, p.option, p.width);
    if (wraps && breaksAWord(*layout_)) {
        layout_ = std::make_unique<QTextLayout>(joinWords(p.content), p.font, p.device);
        height_ = layOutLines(*layout_, p.option, p.width);
    }
    double widest = 0;
    for (int i = 0; i < layout_->lineCount(); ++i)
        widest = std::max(widest, layout_->lineAt(i).naturalTextWidth());
    shrinkToFit(p.width, widest, [&](double width) { return layOutLines(*layout_, p.option, width); });
    if (wraps && scale_ < readableScale) {
        // A word that its column could not give the room it needs at the
        // smallest size read on paper: drawn at that size, it goes on to
        // the next line rather than shrink out of reading, at a hyphen
        // where it has one ("ABDELMOUMENE-" "WAHMANI"), else where the
        // line ends.
        layout_ = std::make_unique<QTextLayout>(p.content, p.font, p.device);
        scale_ = readableScale;
        height_ = layOutLines(*layout_, p.option, p.width / scale_) * scale_;
        for (int i = 0; i < layout_->lineCount(); ++i) {
            if (layout_->lineAt(i).naturalTextWidth() > p.width / scale_ + 0.5) {
                QTextOption anywhere = p.option;
                anywhere.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                height_ = layOutLines(*layout_, anywhere, p.width / scale_) * scale_;
                break;
            }
        }
    }
    if (layout_->lineCount() == 1)
        ascent_ = (layout_->lineAt(0).height() - layout_->lineAt(0).descent()) * scale_;
}

CellBox::CellBox(const QString& html, const QFont& font, const QTextOption& option, double width,
                 QPaintDevice* device, bool rightToLeft)
{
    doc_ = std::make_unique<QTextDocument>();
    doc_->setUndoRedoEnabled(false);
    doc_->documentLayout()->setPaintDevice(device);
    doc_->setDocumentMargin(0);
    doc_->setDefaultFont(font);
    doc_->setDefaultTextOption(option);
    doc_->setHtml(html);
    if (rightToLeft)
        setRightToLeft(*doc_);
    // Its glyphs kept: a heading drawn on every page is shaped once.
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    doc_->setTextWidth(width);
    height_ = doc_->size().height();
    shrinkToFit(width, doc_->idealWidth(), [&](double w) {
        doc_->setTextWidth(w);
        return doc_->size().height();
    });
}

void CellBox::draw(QPainter& painter, const QPointF& at, const Plain& plain) const
{
    if (later_) {
        QTextLayout layout(plain.content, plain.font, plain.device);
        layOutLines(layout, plain.option, plain.width);
        layout.draw(&painter, at);
        return;
    }
    if (!layout_ && !doc_)
        return;
    painter.save();
    painter.translate(at);
    painter.scale(scale_, scale_);
    if (layout_) {
        layout_->draw(&painter, QPointF());
    } else {
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, painter.pen().color());
        doc_->documentLayout()->draw(&painter, context);
    }
    painter.restore();
}

// Whether a line ends inside a word rather than at a blank.
bool CellBox::breaksAWord(const QTextLayout& layout)
{
    const QString& text = layout.text();
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        if (end > 0 && end <= text.size() && !text.at(end - 1).isSpace())
            return true;
    }
    return false;
}

// A figure wider than its cell, when the table could not give it room, or
// a word wider than its cell, is drawn smaller: whole, and within its
// cell. The columns give a word the room to be drawn at readableScale at
// least; only a table that cannot hold what its cells need draws smaller.
template <class LayOut>
void CellBox::shrinkToFit(double width, double natural, LayOut layOut)
{
    if (natural <= width)
        return;
    scale_ = std::max(0.4, width / (natural * 1.01 + 1));
    height_ = layOut(width / scale_) * scale_;
}

}  // namespace platform::rpt
