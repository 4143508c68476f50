#include "platform/windows/grid.h"

#include "platform/windows/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>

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

bool hasRightToLeftLetter(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

// In a right-to-left window a cell without Arabic letters keeps its own
// order: "3 500" would otherwise read "500 3", each group a run of its own.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->direction == Qt::RightToLeft && !option->text.isEmpty() && !hasRightToLeftLetter(option->text))
            option->text = QChar(0x2066) + option->text + QChar(0x2069);  // left-to-right isolate
    }
};

}  // namespace

Grid::Grid(const QString& name, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setItemDelegate(new CellDelegate(this));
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
    if (event->type() == QEvent::FontChange) {
        for (int c = 0; c < columnCount(); ++c)
            fitColumn(c);
    }
}

void Grid::fitCell(int row, int col)
{
    QTableWidgetItem* cell = item(row, col);
    if (!cell)
        return;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The room the item view leaves the text: its margin either side, and the
    // grid line it draws over the cell's last pixel.
    const int room = columnWidth(col) - (showGrid() ? 1 : 0) - 2 * margin;
    QFont f = font();
    if (cell->text().isEmpty() || QFontMetrics(f).horizontalAdvance(cell->text()) <= room) {
        cell->setData(Qt::FontRole, QVariant());
        return;
    }
    if (f.pixelSize() <= 0)
        f.setPixelSize(QFontInfo(f).pixelSize());
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(cell->text()) > room)
        f.setPixelSize(f.pixelSize() - 1);
    cell->setFont(f);
}

void Grid::fitColumn(int col)
{
    for (int r = 0; r < rowCount(); ++r)
        fitCell(r, col);
}

void Grid::setRows(int n)
{
    const int before = rowCount();
    {
        const QScopedValueRollback cutting(cuttingRows_, true);
        setRowCount(qMax(0, n));
    }
    if (rowHeight_ >= 0) {
        for (int r = before; r < rowCount(); ++r)
            setRowHeight(r, rowHeight_);
    }
    followCurrentRow();
}

void Grid::setCols(int n)
{
    setColumnCount(qMax(0, n));
}

void Grid::setColWidth(int col, int twips)
{
    setColumnWidth(col, twipsToPixels(twips));
    fitColumn(col);
}

void Grid::setRowHeightTwips(int twips)
{
    rowHeight_ = twipsToPixels(twips);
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
    return cell ? cell->text() : QString();
}

void Grid::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        cell->setTextAlignment(cellAlignment(col));
        setItem(row, col, cell);
    }
    cell->setText(text);
    fitCell(row, col);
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
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        selectRowAt(event->position().toPoint());
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double click is not a second click.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
        return;
    }
    emit click();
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
    emit dblClick();
}

}  // namespace platform
