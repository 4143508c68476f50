#pragma once

// What every print keeps, read back from its PDF with the place of each word
// (pdftotext -bbox, poppler-utils): nothing within 5 mm of the sheet's edges,
// every figure whole on one line, every total its file declares ([totals])
// the sum of the printed figures it stands under. The sweeps of the shipped
// report files and of the program's print routines share it.

#include "database/database.h"
#include "platform/money.h"
#include "report/report_definition.h"
#include "report/report_render.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace testsupport {

// A text as a reader takes it: unbreakable blanks as blanks, no direction marks.
QString withoutMarks(const QString& text);

// An amount as a window shows it: grouped, its sign against its digits.
QString amountText(const platform::Money& m);

// The figures of a text drawn or printed that are not in the program's one
// amount format (every thousand parted by a blank, hundredths after a point:
// no comma, no ungrouped figure with hundredths), each with why. A plain
// whole number (a count, a year) is none, nor a number that no amount is:
// one with a leading zero or after a "+" (a telephone).
QList<std::pair<QString, QString>> amountFormatFaults(const QString& text);

// Checks `report` against the PDF it was written to; false when pdftotext is
// missing (nothing checked then). Every figure it lays out is in the one
// amount format.
bool checkPrintedReport(const platform::RenderedReport& report, const QString& pdf);

// What the file says a field holds ([holds]).
std::optional<platform::ReportHolding> declaredHolding(const platform::ReportDefinition& def,
                                                       const QString& field);
// What a field of the listed rows holds: as the file says, else as its
// pattern says, else as the table's field type does ("VARCHAR(20)", "REAL",
// "INTEGER"); none when nothing says.
std::optional<platform::ReportHolding> holdingOf(const platform::ReportDefinition& def, const QString& field,
                                                 const QString& type);
// The fields of a table of `db` with their declared types, in order.
QList<std::pair<QString, QString>> columnsOf(platform::Database& db, const QString& table);

}  // namespace testsupport
