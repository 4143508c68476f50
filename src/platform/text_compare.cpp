#include "platform/text_compare.h"

namespace platform {
namespace {

// Letters without their accents, in small letters, the joined letters as
// their two: the primary sort key.
QString plainKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toCaseFolded();
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x153))
            key.append(QLatin1String("oe"));
        else if (c == QChar(0xE6))
            key.append(QLatin1String("ae"));
        else
            key.append(c);
    }
    return key;
}

// Small letters in their composed form: the secondary key, and the prefix search's.
QString foldedKey(const QString& text)
{
    return composed(text).toCaseFolded();
}

}  // namespace

int compareText(const QString& a, const QString& b)
{
    const int primary = QString::compare(plainKey(a), plainKey(b), Qt::CaseSensitive);
    if (primary != 0)
        return primary;
    // Same letters: the accents decide the order; case never does.
    return QString::compare(foldedKey(a), foldedKey(b), Qt::CaseSensitive);
}

bool startsWithText(const QString& text, const QString& prefix)
{
    return foldedKey(text).startsWith(foldedKey(prefix));
}

bool wildcardMatch(QStringView text, QStringView pattern)
{
    // The last "*" met and where its run ends: a mismatch after it lets that
    // run take one character more and tries again, without recursion.
    qsizetype t = 0, p = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool matchesPattern(const QString& text, const QString& pattern)
{
    return wildcardMatch(foldedKey(text), foldedKey(pattern));
}

QString composed(const QString& text)
{
    // Below the combining marks nothing composes: most names go as they are.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

}  // namespace platform
