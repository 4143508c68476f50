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

// An amount as a window shows it: grouped, its sign against its digits.
QString amountText(const platform::Money& m);

// Checks `report` against the PDF it was written to; false when pdftotext is
// missing (nothing checked then).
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
