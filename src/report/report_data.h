#pragma once

// What a report prints, read from the year file: the header row of c_scol and
// the rows the definition lists and the selection formula keeps, with the
// fields it uses formatted as they print.

#include "database/database.h"
#include "platform/error.h"
#include "platform/money.h"
#include "report/report_definition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

struct ReportData {
    QStringList headerFields;  // c_scol's fields as the file spells them (ch1 to ch20)
    QStringList header;        // their texts; empty when c_scol has no row
    QString table;             // the listed table; empty when the report lists none
    // The fields the report uses: the table's, as the file spells them, then
    // those of [fields].
    QStringList fields;
    QList<QStringList> rows;  // the kept rows in print order, texts formatted as printed

    // By name, without regard to case; empty for an unknown name.
    QString headerText(const QString& field) const;
    QString text(int row, const QString& field) const;
    int fieldIndex(const QString& field) const;  // -1 when unknown

    // Sections and sums read the stored values, not the printed texts.
    bool isSet(int row, int field) const { return set[size_t(row) * size_t(fields.size()) + size_t(field)]; }
    QStringList summed;  // the fields of {{sum.x}}
    Money amount(int row, int summedField) const
    {
        return amounts[size_t(row) * size_t(summed.size()) + size_t(summedField)];
    }
    QList<int> groupStarts;  // [data] group: the first row of each group

    std::vector<bool> set;       // rows x fields
    std::vector<Money> amounts;  // rows x summed
};

// Reads the header row and the rows that the definition lists and the formula
// keeps.
Result<ReportData> readReportData(Database& db, const ReportDefinition& definition, const QString& formula);

// Whether a stored text counts as set in a section: not blank, and not a
// number equal to zero ("0", "0.00").
bool isSetText(const QString& text);

}  // namespace platform
