/*
 * Derives password keys with PBKDF2 over HMAC-SHA256, fills salts from the system random
 * generator, and compares keys without stopping at the first differing byte. A stored key comes
 * from pbkdf2Sha256 with a salt from randomSalt; a later check derives again and passes both keys
 * to sameBytes.
 */
#include "platform/password_hash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace platform {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray key;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each pass appends one 32-byte block. Asking for 40 bytes runs blocks 1 and 2 and keeps 40 of
    // their 64 bytes. A length of 0 or less returns an empty key.
    for (quint32 block = 1; key.size() < length; ++block) {
        // The block index is appended to the salt as 4 big-endian bytes.
        QByteArray counter(4, '\0');
        counter[0] = char(block >> 24);
        counter[1] = char(block >> 16);
        counter[2] = char(block >> 8);
        counter[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        // An iteration count below 2 leaves t as the first HMAC alone.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    return key.left(length);
}

QByteArray randomSalt(int length)
{
    QByteArray salt(length, '\0');
    for (int i = 0; i < length; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    return salt;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte is visited and the differences are ORed together, so the loop never ends early.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace platform
