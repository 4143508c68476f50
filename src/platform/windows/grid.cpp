#include "platform/windows/grid.h"

#include "platform/windows/text_fit.h"
#include "platform/windows/twips.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolTip>

#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The colours of the enabled grid, also for the disabled one.
bool keepLookWhenDisabled(QWidget* grid)
{
    QPalette p = grid->palette();
    bool changed = false;
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = QPalette::ColorRole(r);
        if (p.brush(QPalette::Disabled, role) != p.brush(QPalette::Active, role)) {
            p.setBrush(QPalette::Disabled, role, p.brush(QPalette::Active, role));
            changed = true;
        }
    }
    if (changed)
        grid->setPalette(p);
    return changed;
}

}  // namespace

// The grid's rows. A cell set holds its text and the font that fits it; a
// row of a source holds nothing, its cells asked of the source when the view
// draws them or a window reads them, and fitted then. A row none of whose
// cells was set takes no room: a year's book is six hundred thousand rows.
// The program's style draws every cell in reading order ("3 500" in a
// right-to-left window, not "500 3").
class Grid::Cells : public QAbstractTableModel {
public:
    explicit Cells(Grid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    struct Cell {
        QString text;
        QVariant font;  // none: the grid's
        bool set = false;
    };

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row(), c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(r, c);
        case Qt::TextAlignmentRole:
            return int(grid_->cellAlignment(c));
        case Qt::FontRole:
            if (const Cell* cell = given(r, c))
                return cell->font;
            return grid_->fittedFont(text(r, c), grid_->textRoom(c));
        default:
            return {};
        }
    }

    const Cell* given(int r, int c) const
    {
        if (r < 0 || size_t(r) >= set.size() || c < 0 || size_t(c) >= set[size_t(r)].size())
            return nullptr;
        const Cell& cell = set[size_t(r)][size_t(c)];
        return cell.set ? &cell : nullptr;
    }

    Cell& place(int r, int c)
    {
        if (size_t(r) >= set.size())
            set.resize(size_t(r) + 1);
        std::vector<Cell>& row = set[size_t(r)];
        if (row.size() < size_t(cols))
            row.resize(size_t(cols));
        return row[size_t(c)];
    }

    QString text(int r, int c) const
    {
        if (const Cell* cell = given(r, c))
            return cell->text;
        return r >= 0 && r < sourceRows && c >= 0 && c < cols ? sourceText(r, c) : QString();
    }

    // Every cell of the rows from `first` to `last` changed (none when empty).
    void changed(int first, int last)
    {
        if (first <= last && cols > 0)
            emit dataChanged(index(first, 0), index(last, cols - 1));
    }

    void resizeRows(int n)
    {
        if (n > rows) {
            beginInsertRows({}, rows, n - 1);
            rows = n;
            endInsertRows();
        } else if (n < rows) {
            beginRemoveRows({}, n, rows - 1);
            rows = n;
            if (set.size() > size_t(n))
                set.resize(size_t(n));
            if (keys.size() > size_t(n))
                keys.resize(size_t(n));
            endRemoveRows();
        }
    }

    QVariant key(int r) const
    {
        if (r < 0 || r >= rows)
            return {};
        if (size_t(r) < keys.size() && !keys[size_t(r)].isNull())
            return keys[size_t(r)];
        return r < sourceRows && sourceKey ? sourceKey(r) : QVariant();
    }

    void resizeCols(int n)
    {
        if (n > cols) {
            beginInsertColumns({}, cols, n - 1);
            cols = n;
            endInsertColumns();
        } else if (n < cols) {
            beginRemoveColumns({}, n, cols - 1);
            cols = n;
            for (std::vector<Cell>& row : set) {
                if (row.size() > size_t(n))
                    row.resize(size_t(n));
            }
            endRemoveColumns();
        }
    }

    void removeRow(int r)
    {
        beginRemoveRows({}, r, r);
        --rows;
        if (size_t(r) < set.size())
            set.erase(set.begin() + r);
        if (size_t(r) < keys.size())
            keys.erase(keys.begin() + r);
        endRemoveRows();
    }

    int rows = 0;
    int cols = 0;
    std::vector<std::vector<Cell>> set;  // by row; shorter where no cell was set
    std::vector<QVariant> keys;          // by row; shorter where no key was set
    RowCells source;
    RowKey sourceKey;
    int sourceRows = 0;

private:
    QString sourceText(int r, int c) const
    {
        // The rows drawn together are asked for together: the last ones are kept.
        auto it = cache_.find(r);
        if (it == cache_.end()) {
            if (cache_.size() > 256)
                cache_.clear();
            it = cache_.emplace(r, source(r)).first;
        }
        return it->second.value(c);
    }

public:
    void forgetSource()
    {
        source = {};
        sourceKey = {};
        sourceRows = 0;
        cache_.clear();
    }

private:
    mutable std::unordered_map<int, QStringList> cache_;
    Grid* grid_;
};

Grid::Grid(const QString& name, QWidget* parent) : QTableView(parent), cells_(new Cells(this))
{
    setObjectName(name);
    setModel(cells_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A column takes the width the window gives it, however narrow: the
    // style's least width would push the last columns past the grid's edge.
    horizontalHeader()->setMinimumSectionSize(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    measureFont();
    // However a column's width changes, its cells fit it again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) { fitColumn(col); });
    // A window disables the grid while the rows it lists may not be chosen
    // (the pupils entered, while the next one is typed): they stay readable.
    keepLookWhenDisabled(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Grid::followCurrentRow);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Grid::followCurrentRow);
}

Grid::~Grid() = default;

int Grid::rows() const
{
    return cells_->rows;
}

int Grid::cols() const
{
    return cells_->cols;
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        keepLookWhenDisabled(this);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureFont();
        for (int c = 0; c < cols(); ++c)
            fitColumn(c);
    }
}

int Grid::textRoom(int col) const
{
    // The room the item view leaves the text: its margin either side, and the
    // grid line it draws over the cell's last pixel.
    return columnWidth(col) - (showGrid() ? 1 : 0) - 2 * textMargin_;
}

QVariant Grid::fittedFont(const QString& text, int room) const
{
    if (text.isEmpty() || textWidths_->width(text) <= room)
        return QVariant();
    return fittingFont(font(), text, room);
}

void Grid::fitCell(int row, int col)
{
    if (!cells_->given(row, col))
        return;
    Cells::Cell& cell = cells_->place(row, col);
    const QVariant f = fittedFont(cell.text, textRoom(col));
    if (f != cell.font) {
        cell.font = f;
        const QModelIndex at = cells_->index(row, col);
        emit cells_->dataChanged(at, at, {Qt::FontRole});
    }
}

void Grid::fitColumn(int col)
{
    // Only the cells set hold a font; a source's are fitted as they are drawn.
    for (size_t r = 0; r < cells_->set.size(); ++r)
        fitCell(int(r), col);
    if (cells_->sourceRows > 0)
        viewport()->update();
}

void Grid::measureFont()
{
    textWidths_ = textWidths(font());
    textMargin_ = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

void Grid::endSource()
{
    if (!cells_->source)
        return;
    const int rows = cells_->sourceRows;
    cells_->forgetSource();
    cells_->changed(0, qMin(rows, cells_->rows) - 1);
}

void Grid::setRows(int n)
{
    endSource();
    const int before = rows();
    {
        const QScopedValueRollback cutting(cuttingRows_, true);
        cells_->resizeRows(qMax(0, n));
    }
    // New rows take the default height, which setRowHeightTwips set: a year's
    // book is given its hundred thousand rows at once.
    if (rowHeight_ >= 0 && verticalHeader()->defaultSectionSize() != rowHeight_) {
        for (int r = before; r < rows(); ++r)
            setRowHeight(r, rowHeight_);
    }
    followCurrentRow();
}

void Grid::setCols(int n)
{
    cells_->resizeCols(qMax(0, n));
    layoutColumns();
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0)
        return;
    if (col >= int(widths_.size()))
        widths_.resize(size_t(col) + 1, -1);
    widths_[size_t(col)] = twipsToPixels(twips);
    layoutColumns();
}

void Grid::layoutColumns()
{
    // Where the grid cannot be scrolled sideways, its last column ends at its
    // edge: a column cut by the edge would hide the end of its texts (an
    // amount's hundredths), and the cells fit the room left.
    const bool confined = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    int left = 0;
    int last = -1;
    for (int c = 0; c < cols(); ++c) {
        if (!isColumnHidden(c))
            last = c;
    }
    for (int c = 0; c < cols(); ++c) {
        int w = c < int(widths_.size()) ? widths_[size_t(c)] : -1;
        if (w < 0)
            w = columnWidth(c);
        if (confined && c == last)
            w = qMax(1, qMin(w, viewport()->width() - left));
        if (!isColumnHidden(c))
            left += w;
        if (columnWidth(c) != w)
            setColumnWidth(c, w);
    }
}

bool Grid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A cell cut short at the readable size shows its whole text.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = indexAt(help->pos());
        const QString whole = at.isValid() ? text(at.row(), at.column()) : QString();
        if (!whole.isEmpty() &&
            QFontMetrics(cellFont(at.row(), at.column())).horizontalAdvance(whole) > textRoom(at.column())) {
            QToolTip::showText(help->globalPos(), whole, viewport());
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const bool done = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        layoutColumns();
    return done;
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutColumns();
}

void Grid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    layoutColumns();
}

void Grid::setRowHeightTwips(int twips)
{
    rowHeight_ = twipsToPixels(twips);
    // The style's least height of a row (its font's) would keep the default
    // above a low row, and every new row would be given its height alone.
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), rowHeight_));
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    for (int r = 0; r < rows(); ++r)
        setRowHeight(r, rowHeight_);
}

Qt::Alignment Grid::cellAlignment(int col) const
{
    switch (alignments_.value(col, Left)) {
    case Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Centre:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void Grid::setColAlignment(int col, int alignment)
{
    alignments_.insert(col, alignment);
    if (col >= 0 && col < cols() && rows() > 0)
        emit cells_->dataChanged(cells_->index(0, col), cells_->index(rows() - 1, col), {Qt::TextAlignmentRole});
}

QString Grid::text(int row, int col) const
{
    return cells_->text(row, col);
}

QFont Grid::cellFont(int row, int col) const
{
    const QVariant f = cells_->data(cells_->index(row, col), Qt::FontRole);
    return f.isValid() ? f.value<QFont>() : font();
}

void Grid::setRowSource(int count, RowCells cells, RowKey key)
{
    clearContents();
    setRows(count);
    cells_->source = std::move(cells);
    cells_->sourceKey = std::move(key);
    cells_->sourceRows = cells_->source ? rows() : 0;
    cells_->changed(0, cells_->sourceRows - 1);
}

void Grid::clearContents()
{
    const int rows = int(cells_->set.size());
    cells_->set.clear();
    cells_->keys.clear();
    cells_->changed(0, rows - 1);
}

void Grid::setKey(int row, const QVariant& key)
{
    if (row < 0 || row >= rows())
        return;
    if (size_t(row) >= cells_->keys.size())
        cells_->keys.resize(size_t(row) + 1);
    cells_->keys[size_t(row)] = key;
}

QVariant Grid::key(int row) const
{
    return cells_->key(row);
}

QVariant Grid::currentKey() const
{
    return cells_->key(row());
}

QVariantList Grid::keys() const
{
    QVariantList all;
    for (int r = 0; r < rows(); ++r) {
        if (QVariant k = cells_->key(r); !k.isNull())
            all.append(std::move(k));
    }
    return all;
}

int Grid::rowOfKey(const QVariant& key) const
{
    return firstWithKey(rows(), key, [this](int r) { return cells_->key(r); });
}

void Grid::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return;
    Cells::Cell& cell = cells_->place(row, col);
    cell.text = text;
    cell.font = fittedFont(text, textRoom(col));
    cell.set = true;
    const QModelIndex at = cells_->index(row, col);
    emit cells_->dataChanged(at, at);
}

void Grid::addItem(const QStringList& cells, const QVariant& key)
{
    const int r = rows();
    setRows(r + 1);
    for (int c = 0; c < cells.size() && c < cols(); ++c)
        setText(r, c, cells.at(c));
    setKey(r, key);
}

void Grid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        return;
    // The source numbers its rows: without one of them the rest would shift.
    endSource();
    {
        const QScopedValueRollback cutting(cuttingRows_, true);
        cells_->removeRow(row);
    }
    followCurrentRow();
}

int Grid::row() const
{
    const int r = currentIndex().row();
    return r >= 0 && selectionModel()->isRowSelected(r, QModelIndex()) ? r : -1;
}

void Grid::setRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    setCurrentIndex(cells_->index(row, qMax(0, currentIndex().column())));
    selectRow(row);
    followCurrentRow();
}

void Grid::clearRow()
{
    selectionModel()->clearCurrentIndex();
    clearSelection();
    followCurrentRow();
}

// The highlight goes where the current row went (rows cut under it, the focus
// given to a grid without one), and stays there whatever else lights another
// row (Qt lights the row a key reached once the current row has moved on, when
// a window moved it back in rowChanged). The move is told once.
void Grid::followCurrentRow()
{
    // The model tells of a move before the rows are gone: wait for them to be.
    if (cuttingRows_)
        return;
    const int r = currentIndex().row();
    if (r >= 0 && selectionMode() != NoSelection && !selectionModel()->isRowSelected(r, QModelIndex()))
        selectRow(r);
    const int now = row();
    if (now != announcedRow_) {
        announcedRow_ = now;
        emit rowChanged(now);
        emit rowChosen(now);
    }
}
QItemSelectionModel::SelectionFlags Grid::selectionCommand(const QModelIndex& index, const QEvent*) const
{
    // Neither Ctrl nor a click beside the rows takes the highlight from the
    // current row.
    if (selectionMode() == NoSelection || !index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Rows are chosen whole: Home and End go to the first and the last row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

bool Grid::rowStartsWith(int row, const QString& text) const
{
    for (int c = 0; c < cols(); ++c) {
        if (this->text(row, c).trimmed().startsWith(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Qt's own search reads one column from its first character, and our cells
// begin with a blank: a name is found whatever column it stands in.
void Grid::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || rows() == 0 || selectionMode() == NoSelection)
        return;
    const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval();
    typedAt_.start();
    typed_ = goesOn ? typed_ + search : search;
    // One key typed again and again goes from row to row of the rows it begins.
    const bool sameKey = typed_.count(typed_.front()) == typed_.size();
    const QString wanted = sameKey ? typed_.left(1) : typed_;
    const int from = sameKey ? row() + 1 : qMax(row(), 0);
    for (int i = 0; i < rows(); ++i) {
        const int r = (from + i) % rows();
        if (rowStartsWith(r, wanted)) {
            setRow(r);
            return;
        }
    }
}

void Grid::selectRowAt(const QPoint& pos)
{
    const int r = rowAt(pos.y());
    if (r >= 0)
        setRow(r);
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    afterDoubleClick_ = false;
    const int under = rowAt(event->position().toPoint().y());
    pressedOnCurrent_ = event->button() == Qt::LeftButton && under >= 0 && under == row() ? under : -1;
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        selectRowAt(event->position().toPoint());
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int again = std::exchange(pressedOnCurrent_, -1);
    // The release that ends a double click is not a second click.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
        return;
    }
    // A move was told as it was made; a click on the row where it stands
    // chooses it again.
    if (again >= 0 && again == row())
        emit rowChosen(again);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    afterDoubleClick_ = true;
    // Beside the rows there is no row to act on.
    if (rowAt(event->position().toPoint().y()) < 0)
        return;
    selectRowAt(event->position().toPoint());
    emit dblClick(row());
}

}  // namespace platform
