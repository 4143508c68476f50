#pragma once

// The old list box: a column of texts with at most one selected entry, its
// ListIndex (-1 when none). A window hears of the entry chosen by the kit's
// signals alone, as from the grid (Qt's own, which give the entry clicked,
// are refused in windows): rowChosen comes once for every choice, with the
// entry chosen, -1 for none: a click on an entry (the one already selected
// too), a drag of the mouse that ends on another entry, a key that moves the
// selection, and an index set by the program. A double click is one choice,
// then dblClick with the entry chosen; Enter on the chosen entry is one too
// where the window asks for it (setEnterDoubleClicks).
//
// Each entry carries the key of what it names (a class's Num, an archive's
// file) as the grid's rows do: a window reads the key of the entry chosen,
// never a list of its own kept beside the entries.

#include <QListWidget>

namespace platform {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(const QString& name, QWidget* parent = nullptr);

    int listIndex() const;
    // Selects the entry (none for -1) and clicks, as the old control did.
    void setListIndex(int index);
    // The selected entry's text, empty when none.
    QString listText() const;
    // An entry that names the record of that key.
    void addItem(const QString& text, const QVariant& key);
    // The key of an entry, of the chosen one; none (a null QVariant) where
    // the entry names nothing, or none is chosen.
    QVariant key(int index) const;
    QVariant currentKey() const;
    // The first entry of that key, -1 for none.
    int indexOfKey(const QVariant& key) const;
    // Enter on the chosen entry acts as a double click on it.
    void setEnterDoubleClicks(bool on) { enterDoubleClicks_ = on; }

    using QListWidget::addItem;

signals:
    void rowChosen(int row);
    void dblClick(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // An entry once selected stays so: neither Ctrl nor a click beside the
    // entries takes it away, only another choice.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    int indexAtPress_ = -1;
    bool pressed_ = false;
    bool afterDoubleClick_ = false;
    bool enterDoubleClicks_ = false;
};

}  // namespace platform
