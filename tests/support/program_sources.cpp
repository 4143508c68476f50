/*
 * Finds the program's source tree from the path this file was compiled from, then scans its .cpp
 * and .h files for lines a pattern matches. programSources gives the root; sourceLines walks it in
 * sorted path order, skipping files under the given prefixes and lines that start with "//".
 */
#include "support/program_sources.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

QString programSources()
{
    // Everything before "/tests/" is the tree's root: "/x/t/tests/support/program_sources.cpp"
    // gives "/x/t/src".
    const QString self = QString::fromUtf8(__FILE__);
    return self.left(self.lastIndexOf(QStringLiteral("/tests/"))) + QStringLiteral("/src");
}

QList<SourceLine> sourceLines(const QRegularExpression& pattern, const QStringList& skip)
{
    const QString root = programSources();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/main.cpp"))) << root.toStdString();
    QList<SourceLine> lines;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next().mid(root.size() + 1));
    // Sorted, so the lines come in the same order whatever order the directory walk yields.
    files.sort();
    for (const QString& file : files) {
        if (std::any_of(skip.begin(), skip.end(), [&](const QString& s) { return file.startsWith(s); }))
            continue;
        QFile f(root + QLatin1Char('/') + file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        int n = 0;
        for (const QByteArray& bytes : f.readAll().split('\n')) {
            ++n;
            // Trimmed first, so indented comment lines are skipped as well; a code line ending in
            // a comment is still matched.
            const QString text = QString::fromUtf8(bytes).trimmed();
            if (!text.startsWith(QStringLiteral("//")) && pattern.match(text).hasMatch())
                lines.append({file, n, text});
        }
    }
    return lines;
}

}  // namespace testsupport
