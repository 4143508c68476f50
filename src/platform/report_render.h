#pragma once

// A report made ready to print: its data read from the year file, its template
// filled, and Qt's text document laid out on the definition's page. The same
// report paints on the preview, a printer or a PDF file.

#include "platform/database.h"
#include "platform/error.h"
#include "platform/report_definition.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QTextDocument;

namespace platform {

// What a report prints: the header row of c_scol and the listed rows, as texts.
struct ReportData {
    QStringList headerFields;  // c_scol's fields as the file spells them (ch1 to ch20)
    QStringList header;        // their texts; empty when c_scol has no row
    QString table;             // the listed table; empty when the report lists none
    QStringList fields;        // its fields
    QList<QStringList> rows;   // the kept rows in print order, texts formatted as printed

    // By name, without regard to case; empty for an unknown name.
    QString headerText(const QString& field) const;
    QString text(int row, const QString& field) const;
};

// Reads the header row and the rows that the definition lists and the formula
// keeps.
Result<ReportData> readReportData(Database& db, const ReportDefinition& definition, const QString& formula);

class RenderedReport {
public:
    // Fills the template. An unknown field in the template is refused.
    static Result<std::shared_ptr<RenderedReport>> render(const ReportDefinition& definition,
                                                          const ReportData& data);
    ~RenderedReport();

    const ReportDefinition& definition() const { return definition_; }
    const ReportData& data() const { return data_; }
    // The filled template.
    const QString& html() const { return html_; }
    // The document laid out on the definition's page, at 300 dots an inch.
    QTextDocument* document() const { return document_.get(); }
    int pageCount() const;

    // Sets the device's page to the definition's and paints every page with
    // its number. The device must not be painting yet.
    Status print(QPagedPaintDevice* device) const;
    Status writePdf(const QString& path) const;

    // The page (from 0) as an image at `dpi` dots an inch, as it prints.
    QImage pageImage(int page, double dpi) const;
    QSizeF pageSizeMm() const;

private:
    RenderedReport() = default;

    ReportDefinition definition_;
    ReportData data_;
    QString html_;
    std::unique_ptr<QTextDocument> document_;
    std::unique_ptr<QPagedPaintDevice> reference_;  // the layout's device, never painted
    std::unique_ptr<QIODevice> referenceBuffer_;
};

// Digits in a right-to-left line keep their written order ("2023_2024" stays
// so, as does "1 500.00"): every run of digits and separators is embedded
// left to right.
QString keepDigitOrder(const QString& text);

}  // namespace platform
