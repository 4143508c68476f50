#pragma once

// A report file (RCP_F1.RPT, FList1.RPT, ...) holds our own definition of a
// printed report: the page, where its rows come from, how some fields are
// formatted, and the page layout as an HTML template. docs/REPORTS.md gives
// the format.

#include "platform/error.h"
#include "report/report_template.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Error numbers of the report layer.
namespace rpterr {
constexpr int FileNotFound = 20501;  // the report file is missing
constexpr int BadDefinition = 20502;
constexpr int BadFormula = 20503;
constexpr int UnknownField = 20504;
constexpr int DataFile = 20505;  // the data file is missing or unreadable
constexpr int Output = 20506;    // the destination refused the report
}  // namespace rpterr

struct ReportSort {
    QString field;
    bool descending = false;
};

// [words FIELD]: the word printed for each stored value of a field.
struct ReportWords {
    QString field;
    QList<std::pair<QString, QString>> words;  // stored value, word
    bool hasOther = false;                     // "*": any other value
    QString other;
};

// [fields]: a field that prints the first of its fields that is set
// (of one field: that field, or nothing where it is not set).
struct ReportFallback {
    QString name;
    QStringList fields;
};

// [holds]: the most a field of the header or of the rows can hold, what the
// check that fills every shipped report with its extreme data puts there.
struct ReportHolding {
    enum class Kind { Text, Name, Amount, Number, Date, Year, Tick };
    QString field;
    Kind kind = Kind::Text;
    int length = 0;  // Text, Name, Number: characters at most
};

// [totals]: a printed total and the printed figures it adds, those of a row
// field over the rows it stands under, or a header field.
struct ReportTotal {
    QString total;        // a header field, a row field or "sum." and a field
    QStringList addends;  // likewise
};

struct ReportDefinition {
    QString fileName;  // as found in the folder

    // [page]
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = {15, 15, 15, 15};  // left, top, right, bottom
    bool rightToLeft = false;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;                                     // points
    QString pageNumber = QStringLiteral("{page} / {pages}");  // empty: none

    // [data]
    enum class Rows { None, Recap2, Table };
    Rows rows = Rows::None;
    QString table;  // the table whose rows are listed (Recap2 or a table of the year file)
    QList<ReportSort> sort;
    QString group;  // consecutive rows of one value of this field make a group

    // [format]: field name (or "sum." and a field) -> pattern, for the listed rows.
    QList<std::pair<QString, QString>> formats;
    QList<ReportWords> words;
    QList<ReportFallback> fallbacks;
    QList<ReportHolding> holds;
    QList<ReportTotal> totals;
    bool totalsDeclared = false;  // the file has a [totals] section
    QString noTotals;             // "none = ...": why it prints no total

    // [template]
    QString htmlTemplate;
    int templateLine = 0;  // of its first line in the file
    // Compiled, with the rows of its tables turned on a right-to-left page.
    std::shared_ptr<const rpt::CompiledTemplate> compiled;

    // The pattern of a field ("sum.x" first takes its own, then x's number
    // pattern), empty when it has none.
    QString formatOf(const QString& field) const;
};

// What a [format] pattern does.
enum class PatternKind { Number, Date, Tick };
PatternKind patternKind(const QString& pattern);

// Reads a definition from its text. A damaged definition is refused with the
// line at fault.
Result<ReportDefinition> parseReportDefinition(const QString& text, const QString& fileName = QString());
// Reads a report file (UTF-8).
Result<ReportDefinition> loadReportDefinition(const QString& path);

}  // namespace platform
