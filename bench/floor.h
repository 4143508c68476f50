#pragma once

// The floor of the print benchmarks: a table row drawn with bare QPainter as
// cheaply as any program draws one: its background, then its texts, then its
// borders in one call, so that the pen changes twice a row (a PDF writes the
// painter's whole state at each change).

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <functional>
#include <vector>

namespace bench {

class FloorTable {
public:
    // Columns by their share of the width, from the leading edge (the right
    // one on a right-to-left page).
    FloorTable(QPainter& p, const QRectF& content, std::vector<double> shares, std::vector<Qt::Alignment> aligns,
               double line, double inset, const QPen& border, bool rightToLeft)
        : p_(p),
          content_(content),
          shares_(std::move(shares)),
          aligns_(std::move(aligns)),
          line_(line),
          inset_(inset),
          border_(border),
          rtl_(rightToLeft),
          cells_(shares_.size())
    {
    }

    double line() const { return line_; }
    const QRectF& cell(size_t c) const { return cells_[c]; }

    // The cells of the row at `y`, placed.
    void place(double y)
    {
        double x = rtl_ ? content_.right() : content_.left();
        for (size_t c = 0; c < shares_.size(); ++c) {
            const double w = shares_[c] * content_.width();
            cells_[c] = QRectF(rtl_ ? x - w : x, y, w, line_);
            x += rtl_ ? -w : w;
        }
    }

    void row(double y, const QColor& background, const std::function<QString(int)>& text,
             const std::function<const QFont&(int)>& font, Qt::Alignment forced = {})
    {
        place(y);
        if (background.isValid())
            p_.fillRect(QRectF(cells_.front().united(cells_.back())), background);
        p_.setPen(Qt::black);
        for (size_t c = 0; c < cells_.size(); ++c) {
            const QString t = text(int(c));
            if (t.isEmpty())
                continue;
            p_.setFont(font(int(c)));
            p_.drawText(cells_[c].adjusted(inset_, inset_, -inset_, -inset_),
                        (!forced ? aligns_[c] : forced) | Qt::AlignVCenter, t);
        }
        p_.setPen(border_);
        p_.drawRects(cells_.data(), int(cells_.size()));
    }

private:
    QPainter& p_;
    QRectF content_;
    std::vector<double> shares_;
    std::vector<Qt::Alignment> aligns_;
    double line_;
    double inset_;
    QPen border_;
    bool rtl_;
    std::vector<QRectF> cells_;
};

}  // namespace bench
