#pragma once

// A report file (RCP_F1.RPT, FList1.RPT, ...) holds our own definition of a
// printed report: the page, where its rows come from, how some fields are
// formatted, and the page layout as an HTML template. docs/REPORTS.md gives
// the format.

#include "platform/error.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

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

    // [format]: field name -> pattern, for the listed rows.
    QList<std::pair<QString, QString>> formats;

    // [template]
    QString htmlTemplate;
};

// Reads a definition from its text. A damaged definition is refused with the
// line at fault.
Result<ReportDefinition> parseReportDefinition(const QString& text, const QString& fileName = QString());
// Reads a report file (UTF-8).
Result<ReportDefinition> loadReportDefinition(const QString& path);

}  // namespace platform
