#pragma once

// What a report prints, read from the year file: the header row of c_scol and
// the rows the definition lists and the selection formula keeps, with the
// fields it uses formatted as they print.

#include "database/database.h"
#include "platform/error.h"
#include "platform/money.h"
#include "report/report_definition.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The rows of a report as printed, held compactly: a list of the year's
// hundreds of thousands of rows costs tens of bytes a row, not a string
// object a cell. Each row's cells are UTF-8, each prefixed by its length; a
// cell met again in its field (a date, a class, a group's name) is kept
// once and referred to.
class ReportRows {
public:
    explicit ReportRows(int width = 0) : width_(width) {}

    qsizetype size() const { return qsizetype(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    int width() const { return width_; }

    QString text(qsizetype row, int field) const;
    QStringList at(qsizetype row) const;
    QStringList operator[](qsizetype row) const { return at(row); }
    void append(const QStringList& cells);
    // Every row added: what finds repeated cells is let go.
    void finish();

    // Each row as a list, for a loop over them.
    class const_iterator {
    public:
        const_iterator(const ReportRows* rows, qsizetype row) : rows_(rows), row_(row) {}
        QStringList operator*() const { return rows_->at(row_); }
        const_iterator& operator++()
        {
            ++row_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return row_ != o.row_; }
        bool operator==(const const_iterator& o) const { return row_ == o.row_; }

    private:
        const ReportRows* rows_;
        qsizetype row_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Where the row's cells start in bytes_, and each cell's bytes.
    const char* cell(qsizetype row, int field, qsizetype* length) const;

    int width_ = 0;
    QByteArray bytes_;
    std::vector<quint32> starts_;
    // By field: the cells kept once, and where each lies in bytes_; a field
    // whose cells seldom repeat (a row number, an amount) stops being looked up.
    struct Seen {
        QHash<QByteArray, quint32> at;
        qsizetype misses = 0;
        bool given_up = false;
    };
    std::vector<Seen> seen_;
};

struct ReportData {
    QStringList headerFields;  // c_scol's fields as the file spells them (ch1 to ch20)
    QStringList header;        // their texts; empty when c_scol has no row
    QString table;             // the listed table; empty when the report lists none
    // The fields the report uses: the table's, as the file spells them, then
    // those of [fields].
    QStringList fields;
    ReportRows rows;  // the kept rows in print order, texts formatted as printed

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
