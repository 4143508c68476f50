#pragma once

// Windows-1256, the single-byte code page of the program's text files: it holds
// the French and the Arabic letters. Our own table; a character it cannot hold
// is refused, never replaced.

#include "platform/error.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace platform {

QChar cp1256ToChar(uchar byte);
// The byte of a character, -1 when the code page cannot hold it.
int cp1256FromChar(QChar c);
bool cp1256CanHold(QChar c);
// Index of the first character the code page cannot hold, -1 when none.
int cp1256FirstUnholdable(const QString& text);

QString cp1256Decode(const QByteArray& bytes);
Result<QByteArray> cp1256Encode(const QString& text);

}  // namespace platform
