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
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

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

// A cell of the rows a source gives is drawn from the source's text, in its
// column's alignment and the font that fits it. The program's style draws it
// in reading order ("3 500" in a right-to-left window, not "500 3").
class Grid::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row(), col = index.column();
        if (row < grid_->sourceRows_ && !grid_->item(row, col)) {
            option->text = grid_->sourceText(row, col);
            option->features |= QStyleOptionViewItem::HasDisplay;
            option->displayAlignment = grid_->cellAlignment(col);
            const QVariant f = grid_->fittedFont(option->text, grid_->textRoom(col));
            if (f.isValid()) {
                option->font = f.value<QFont>();
                option->fontMetrics = QFontMetrics(option->font);
            }
        }
    }

private:
    Grid* grid_;
};

namespace {

// A cell's alignment is its column's, held in the cell rather than in its
// list of values: a year's book makes six hundred thousand cells.
class Cell : public QTableWidgetItem {
public:
    Cell(const QString& text, Qt::Alignment alignment) : QTableWidgetItem(text), alignment_(alignment)
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

    QVariant data(int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(alignment_);
        return QTableWidgetItem::data(role);
    }

    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::TextAlignmentRole)
            alignment_ = Qt::Alignment(value.toInt());
        QTableWidgetItem::setData(role, value);
    }

private:
    Qt::Alignment alignment_;
};

}  // namespace

Grid::Grid(const QString& name, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A column takes the width the window gives it, however narrow: the
    // style's least width would push the last columns past the grid's edge.
    horizontalHeader()->setMinimumSectionSize(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setItemDelegate(new CellDelegate(this));
    measureFont();
    // However a column's width changes, its cells fit it again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) { fitColumn(col); });
    // A window disables the grid while the rows it lists may not be chosen
    // (the pupils entered, while the next one is typed): they stay readable.
    keepLookWhenDisabled(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Grid::followCurrentRow);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Grid::followCurrentRow);
}

void Grid::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        keepLookWhenDisabled(this);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureFont();
        for (int c = 0; c < columnCount(); ++c)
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
    QTableWidgetItem* cell = item(row, col);
    if (!cell)
        return;
    const QVariant f = fittedFont(cell->text(), textRoom(col));
    if (f != cell->data(Qt::FontRole))
        cell->setData(Qt::FontRole, f);
}

void Grid::fitColumn(int col)
{
    for (int r = 0; r < rowCount(); ++r)
        fitCell(r, col);
}

void Grid::measureFont()
{
    textWidths_ = textWidths(font());
    textMargin_ = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

void Grid::setRows(int n)
{
    source_ = {};
    sourceRows_ = 0;
    sourceCache_.clear();
    const int before = rowCount();
    {
        const QScopedValueRollback cutting(cuttingRows_, true);
        setRowCount(qMax(0, n));
    }
    // New rows take the default height, which setRowHeightTwips set: a year's
    // book is given its hundred thousand rows at once.
    if (rowHeight_ >= 0 && verticalHeader()->defaultSectionSize() != rowHeight_) {
        for (int r = before; r < rowCount(); ++r)
            setRowHeight(r, rowHeight_);
    }
    followCurrentRow();
}

void Grid::setCols(int n)
{
    setColumnCount(qMax(0, n));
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
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            last = c;
    }
    for (int c = 0; c < columnCount(); ++c) {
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
    const bool done = QTableWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        layoutColumns();
    return done;
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    layoutColumns();
}

void Grid::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    layoutColumns();
}

void Grid::setRowHeightTwips(int twips)
{
    rowHeight_ = twipsToPixels(twips);
    // The style's least height of a row (its font's) would keep the default
    // above a low row, and every new row would be given its height alone.
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), rowHeight_));
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    for (int r = 0; r < rowCount(); ++r)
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
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* cell = item(r, col))
            cell->setTextAlignment(cellAlignment(col));
    }
}

QString Grid::text(int row, int col) const
{
    const QTableWidgetItem* cell = item(row, col);
    if (cell)
        return cell->text();
    return row >= 0 && row < sourceRows_ && col >= 0 && col < columnCount() ? sourceText(row, col) : QString();
}

QFont Grid::cellFont(int row, int col) const
{
    const QTableWidgetItem* cell = item(row, col);
    const QVariant f = cell ? cell->data(Qt::FontRole) : fittedFont(text(row, col), textRoom(col));
    return f.isValid() ? f.value<QFont>() : font();
}

void Grid::setRowSource(int count, RowCells cells)
{
    clearContents();
    setRows(count);
    source_ = std::move(cells);
    sourceRows_ = source_ ? rowCount() : 0;
    viewport()->update();
}

QString Grid::sourceText(int row, int col) const
{
    // The rows drawn together are asked for together: the last ones are kept.
    auto it = sourceCache_.find(row);
    if (it == sourceCache_.end()) {
        if (sourceCache_.size() > 256)
            sourceCache_.clear();
        it = sourceCache_.emplace(row, source_(row)).first;
    }
    return it->second.value(col);
}

void Grid::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    const QVariant f = fittedFont(text, textRoom(col));
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        // Made whole before the table takes it: the view hears of it once.
        cell = new Cell(text, cellAlignment(col));
        if (f.isValid())
            cell->setData(Qt::FontRole, f);
        setItem(row, col, cell);
        return;
    }
    cell->setText(text);
    if (f != cell->data(Qt::FontRole))
        cell->setData(Qt::FontRole, f);
}

void Grid::addItem(const QStringList& cells)
{
    const int r = rowCount();
    setRows(r + 1);
    for (int c = 0; c < cells.size() && c < columnCount(); ++c)
        setText(r, c, cells.at(c));
}

void Grid::removeItem(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    {
        const QScopedValueRollback cutting(cuttingRows_, true);
        removeRow(row);
    }
    followCurrentRow();
}

int Grid::row() const
{
    const int r = currentRow();
    return r >= 0 && selectionModel()->isRowSelected(r, QModelIndex()) ? r : -1;
}

int Grid::rowAmong(qsizetype count) const
{
    const int r = row();
    return r < count ? r : -1;
}

void Grid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCurrentCell(row, qMax(0, currentColumn()));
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
    const int r = currentRow();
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
    return QTableWidget::moveCursor(action, modifiers);
}

bool Grid::rowStartsWith(int row, const QString& text) const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (this->text(row, c).trimmed().startsWith(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Qt's own search reads one column from its first character, and our cells
// begin with a blank: a name is found whatever column it stands in.
void Grid::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || rowCount() == 0 || selectionMode() == NoSelection)
        return;
    const bool goesOn = typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval();
    typedAt_.start();
    typed_ = goesOn ? typed_ + search : search;
    // One key typed again and again goes from row to row of the rows it begins.
    const bool sameKey = typed_.count(typed_.front()) == typed_.size();
    const QString wanted = sameKey ? typed_.left(1) : typed_;
    const int from = sameKey ? row() + 1 : qMax(row(), 0);
    for (int i = 0; i < rowCount(); ++i) {
        const int r = (from + i) % rowCount();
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
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        selectRowAt(event->position().toPoint());
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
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
    QTableWidget::mouseDoubleClickEvent(event);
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
