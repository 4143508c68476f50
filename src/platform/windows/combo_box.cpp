/*
 * Each entry carries its key as item data, and every read or choice goes through findData and
 * currentData, never positions.
 */
#include "platform/windows/combo_box.h"

namespace platform {

ComboBox::ComboBox(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    // activated comes only from the user, so setCurrentKey never emits chosen.
    connect(this, &QComboBox::activated, this, [this] { emit chosen(currentKey()); });
}

void ComboBox::addItem(const QString& text, const QVariant& key)
{
    QComboBox::addItem(text, key);
}

QVariant ComboBox::currentKey() const
{
    return QComboBox::currentData();
}

void ComboBox::setCurrentKey(const QVariant& key)
{
    // A null key and a key no entry has both give index -1, which leaves no entry chosen.
    setCurrentIndex(key.isNull() ? -1 : QComboBox::findData(key));
}

bool ComboBox::hasKey(const QVariant& key) const
{
    return !key.isNull() && QComboBox::findData(key) >= 0;
}

}  // namespace platform
