#pragma once

// The old combo box: a drop-down list of entries, each carrying the key of
// what it names (a class's Num, a language, a month), as the grid's rows and
// the list box's entries do. A window reads the key of the entry chosen,
// never its position: a prompt entry, or an entry put before the others,
// cannot make it act on another record. The positions are the kit's own:
// Qt's readers of them are hidden, and `chosen` tells each choice the user
// makes (a click on an entry, a key that moves the choice) with its key.

#include <QComboBox>
#include <QVariant>

namespace platform {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(const QString& name, QWidget* parent = nullptr);

    // An entry that names the record or value of that key; none (a null
    // QVariant) for an entry that names nothing.
    void addItem(const QString& text, const QVariant& key);
    // The key of the entry chosen; none when none is chosen or it names nothing.
    QVariant currentKey() const;
    // Chooses the entry of that key (none for a key no entry has); `chosen`
    // is the user's alone.
    void setCurrentKey(const QVariant& key);
    // Whether an entry names the record of that key.
    bool hasKey(const QVariant& key) const;

signals:
    void chosen(const QVariant& key);

private:
    using QComboBox::addItems;
    using QComboBox::currentData;
    using QComboBox::currentIndex;
    using QComboBox::findData;
    using QComboBox::insertItem;
    using QComboBox::insertItems;
    using QComboBox::itemData;
};

}  // namespace platform
