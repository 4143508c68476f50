/*
 * A single-choice list whose entries each carry a key in their Qt::UserRole data, read by index,
 * for the chosen entry, or searched for with indexOfKey. An entry counts as chosen only while it
 * is both current and selected; otherwise the index is -1. A press records the index and whether
 * it was the left button, so the release can emit rowChosen. The release that ends a double click
 * is skipped, since the double click has already emitted dblClick. Keys emit rowChosen only when
 * they move the choice; with enterDoubleClicks_ set, Enter emits dblClick instead.
 */
#include "platform/windows/list_box.h"

#include "platform/windows/row_keys.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

ListBox::ListBox(const QString& name, QWidget* parent) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ListBox::listIndex() const
{
    const QListWidgetItem* entry = currentItem();
    // A current item whose selection was cleared counts as no choice.
    return entry && entry->isSelected() ? currentRow() : -1;
}

void ListBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index);
    }
    // Emitted even when the choice did not change, and with -1 for an index out of range.
    emit rowChosen(listIndex());
}

QString ListBox::listText() const
{
    const int i = listIndex();
    return i >= 0 ? item(i)->text() : QString();
}

void ListBox::addItem(const QString& text, const QVariant& key)
{
    auto* entry = new QListWidgetItem(text);
    entry->setData(Qt::UserRole, key);
    QListWidget::addItem(entry);
}

QVariant ListBox::key(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(Qt::UserRole) : QVariant();
}

QVariant ListBox::currentKey() const
{
    return key(listIndex());
}

int ListBox::indexOfKey(const QVariant& key) const
{
    return firstWithKey(count(), key, [this](int i) { return this->key(i); });
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    afterDoubleClick_ = false;
    indexAtPress_ = listIndex();
    // Only a left press arms the release; any other press leaves pressed_ false.
    pressed_ = event->button() == Qt::LeftButton;
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // The release that ends a double click is no second click.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
        return;
    }
    // On an entry, or after a drag that moved the selection elsewhere.
    if (listIndex() >= 0 && (itemAt(event->position().toPoint()) || listIndex() != indexAtPress_))
        emit rowChosen(listIndex());
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !itemAt(event->position().toPoint()))
        return;
    afterDoubleClick_ = true;
    if (listIndex() >= 0)
        emit dblClick(listIndex());
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (enterDoubleClicks_ && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (listIndex() >= 0)
            emit dblClick(listIndex());
        return;
    }
    const int before = listIndex();
    QListWidget::keyPressEvent(event);
    // A key that leaves the choice where it stood, such as Home on the first entry, emits nothing.
    if (listIndex() >= 0 && listIndex() != before)
        emit rowChosen(listIndex());
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent*) const
{
    // A click below the entries keeps the one selected.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

}  // namespace platform
