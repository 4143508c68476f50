#pragma once

// The program's own sources (src/ of the tree the tests were built from), for
// the checks that enumerate what the program has rather than a list of it.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// The folder of the program's sources.
QString programSources();

struct SourceLine {
    QString file;  // under src/: "frame/connexion_annee.cpp"
    int line = 0;  // from 1
    QString text;  // trimmed
};
// Every line of a .cpp or .h of src/ that `pattern` matches, comment lines
// aside, but in the files whose path under src/ starts with one of `skip`.
QList<SourceLine> sourceLines(const QRegularExpression& pattern, const QStringList& skip = {});

}  // namespace testsupport
