#pragma once

// Salted slow hashes for passwords (PBKDF2-HMAC-SHA256), so that no password
// is ever stored in the clear.

#include <QByteArray>
#include <QString>

namespace platform {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
QByteArray randomSalt(int length = 16);
// Compares without leaving the position of the first difference in the timing.
bool sameBytes(const QByteArray& a, const QByteArray& b);

inline constexpr int passwordIterations = 60000;

}  // namespace platform
