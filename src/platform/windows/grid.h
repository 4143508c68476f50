#pragma once

// The old grid control: rows of read-only text cells without header row or
// column; a click selects the whole row. Disabled, it refuses clicks but keeps
// its colours. A cell never cuts its text: our fonts are wider than the old
// ones, and a text wider than its column is drawn in a smaller size of the
// grid's font (text_fit.h), fitted once when it is set, again only when its
// column's width or the grid's font changes.
//
// The grid has one current row, the one drawn highlighted: a click, the arrow,
// page, Home and End keys, a text typed (the first row from the current one
// on with a cell that begins with it) and setRow move it alike, and
// rowChanged follows every move. A window's commands take that row and keep
// no row of their own: the grid tells no click apart from the move it makes,
// so no window can hold a row the keys have since left; it hears of rows by
// the kit's signals alone, each with the current row (Qt's own, which give
// the cell clicked, are refused in windows). A click on the current row
// chooses it again (rowChosen, as every move does). A double click on a row
// makes it current, then says so (dblClick); beside the rows it is none.
//
// Each row carries the key of the record it shows (a pupil's Num, a
// receipt's number, a file's name) with its cells: cut, cleared and given
// again with them. A window acts on the key of the current row, never on a
// list of its own beside the rows, so no order, filter or reload of the
// rows can part a row from its record. A row without a key names nothing
// (the blank row of an empty list).
//
// The grid is a view over rows of its own (a model): the view asks for the
// cells of the rows it shows, so a long list costs no more than the rows
// drawn, and a row holds nothing until one of its cells is set.

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include "platform/windows/row_keys.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TextWidths;

class Grid : public QTableView {
    Q_OBJECT
public:
    enum Alignment { Left = 0, Right = 1, Centre = 2 };

    explicit Grid(const QString& name, QWidget* parent = nullptr);
    ~Grid() override;

    int rows() const;
    int cols() const;
    void setRows(int n);  // rows are added at the end or cut from it
    void setCols(int n);

    // The width a window gives a column. Where the grid has no horizontal
    // scroll bar, the last column takes no more than the room left to it.
    void setColWidth(int col, int twips);
    void setRowHeightTwips(int twips);  // every row, present and future
    void setColAlignment(int col, int alignment);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The cell's font made to fit its text in the column (setText does it).
    void fitCell(int row, int col);
    // Every cell set emptied, and every key; the rows stay.
    void clearContents();

    // The key of the record the row shows; none (a null QVariant) where the
    // row names nothing.
    void setKey(int row, const QVariant& key);
    QVariant key(int row) const;
    // The key of the current row; none when no row is current or the row
    // names nothing.
    QVariant currentKey() const;
    // The first row that shows the record of that key, -1 for none.
    int rowOfKey(const QVariant& key) const;
    // The keys of the rows that name something, in row order.
    QVariantList keys() const;

    // A long list (a year's book, a hundred thousand rows): its rows, the
    // cells of each given by `cells(row)` when the row is drawn or read,
    // never made all at once; the contents before are cleared. setRows and
    // removeItem end it, and a cell set with setText takes the source's place.
    // The key of each row is asked of `key` alike (none without it).
    using RowCells = std::function<QStringList(int row)>;
    using RowKey = std::function<QVariant(int row)>;
    void setRowSource(int count, RowCells cells, RowKey key = {});
    // The font a cell's text is drawn in: the grid's, or a smaller size of it
    // that fits the column.
    QFont cellFont(int row, int col) const;

    // Appends a row with one cell a column, and the key of the record it
    // shows; cells past the last column are dropped.
    void addItem(const QStringList& cells, const QVariant& key = {});
    void removeItem(int row);

    // The current row, -1 when none is highlighted.
    int row() const;
    void setRow(int row);  // a row that is not there: nothing
    // No current row: nothing highlighted, nothing for a command to take.
    void clearRow();

    void keyboardSearch(const QString& search) override;

signals:
    // A double click on a row, once it is the current row: the current row,
    // -1 where rows may not be chosen (the blank row of an empty list).
    void dblClick(int row);
    // The current row moved, whatever moved it; -1 when none is left.
    void rowChanged(int row);
    // The current row chosen: after every move (as rowChanged), and when a
    // click lands on it where it stands (a class chosen again reloads).
    void rowChosen(int row);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    class Cells;

    Qt::Alignment cellAlignment(int col) const;
    int textRoom(int col) const;
    // No font (the grid's) when the text fits, else the size that fits.
    QVariant fittedFont(const QString& text, int room) const;
    void fitColumn(int col);
    void measureFont();
    void layoutColumns();
    void selectRowAt(const QPoint& pos);
    void followCurrentRow();
    bool rowStartsWith(int row, const QString& text) const;
    void endSource();

    Cells* cells_;
    QHash<int, int> alignments_;
    std::shared_ptr<const TextWidths> textWidths_;  // of the grid's font
    std::vector<int> widths_;                       // given by the window, in pixels; -1 none
    int textMargin_ = 0;
    int rowHeight_ = -1;
    bool afterDoubleClick_ = false;
    int announcedRow_ = -1;
    // The row a press of the left button landed on, while it stood current
    // before the press; -1 otherwise.
    int pressedOnCurrent_ = -1;
    bool cuttingRows_ = false;
    QString typed_;
    QElapsedTimer typedAt_;
};

}  // namespace platform
