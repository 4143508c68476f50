#pragma once

// The keys the kit's rows and entries carry (grid.h, list_box.h, combo_box.h):
// the record each shows, read by the window in place of a list of its own.

#include <QList>
#include <QVariant>

namespace platform {

// The first of `count` places whose key, as `keyAt(place)` gives it, is
// `key`; -1 for none. A null key is no record's.
template <class KeyAt>
int firstWithKey(int count, const QVariant& key, KeyAt keyAt)
{
    if (key.isNull())
        return -1;
    for (int i = 0; i < count; ++i) {
        if (keyAt(i) == key)
            return i;
    }
    return -1;
}

// Keys as the numbers they are (a pupil's Num, a receipt's number).
template <class T>
QList<T> keysAs(const QVariantList& keys)
{
    QList<T> numbers;
    numbers.reserve(keys.size());
    for (const QVariant& k : keys)
        numbers.append(k.value<T>());
    return numbers;
}

}  // namespace platform
