#pragma once

// A report made ready to print: its template filled with the data and laid
// out on the definition's pages. Flowing parts are laid out by Qt's text
// document; tables that list rows are laid out and drawn row by row, their
// headings at the top of every page. The same pages go to the preview, a
// printer or a PDF file. The template's binding (report_binding), how a
// listed cell fits (report_cell_box) and what the layout knows of a font
// (report_font_facts) are files of their own; the pages are laid out and
// drawn here.

#include "platform/error.h"
#include "report/report_data.h"
#include "report/report_definition.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace platform {

// The smallest share of its font a text of a listed table's cell is drawn at:
// a word too wide for its cell is drawn smaller down to it, and its column
// gets the room for it. Below it a text is no longer read on paper.
inline constexpr double readableScale = 0.75;

class RenderedReport {
public:
    // Fills the template. A name the data does not hold is refused.
    static Result<std::shared_ptr<RenderedReport>> render(const ReportDefinition& definition, ReportData data);
    ~RenderedReport();

    const ReportDefinition& definition() const;
    const ReportData& data() const;

    // What the document is called, as its PDF is proposed ("Reçu 12 du
    // 02-10-2023"): the report file's name unless the print names it.
    QString documentName() const;
    void setDocumentName(const QString& name);
    int pageCount() const;

    // The texts as laid out, in order: the flowing text as Qt's document gives
    // it, and each table row once (headings once), its cells from left to
    // right, one a line.
    QString text() const;

    // Sets the device's page to the definition's and paints every page with
    // its number. The device must not be painting yet.
    Status print(QPagedPaintDevice* device) const;
    Status writePdf(const QString& path) const;

    // The page (from 0) as an image at `dpi` dots an inch, as it prints. A
    // page's rows are filled and laid out anew as it is drawn: one thread
    // draws the pages of a report at a time.
    QImage pageImage(int page, double dpi) const;
    // The same page drawn by `painter`, on a device of `dpi` dots an inch.
    void drawPage(QPainter& painter, int page, double dpi) const;
    QSizeF pageSizeMm() const;
    // The dots an inch the pages are laid out at (drawPage scales from them).
    double layoutDpi() const;

private:
    RenderedReport();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Told the path of every PDF the engine writes, while set: a test that sweeps
// the windows tells so a file the engine laid out from one written by another
// road.
void setReportFileWritten(std::function<void(const QString& path)> tell);

}  // namespace platform
