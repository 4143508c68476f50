#pragma once

// The report's preview window, with its print and PDF export, and the printer
// destination. main installs both once the application exists.

#include "platform/error.h"
#include "platform/report_render.h"
#include "platform/windows/modal.h"

#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class QLabel;

namespace platform {

class ReportPreview : public Form {
    Q_OBJECT
public:
    explicit ReportPreview(const RenderedReport& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget* view() const { return view_; }
    int pageCount() const;

    // The print dialog, then the printer.
    void printReport();
    // A file chooser, then the PDF.
    void exportPdf();
    Status exportPdfTo(const QString& path);

private:
    void paintPages(QPrinter* printer);
    void updatePageLabel();

    const RenderedReport& report_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

// Sends the report to the default printer; fails when none is installed.
Status printToDefaultPrinter(const RenderedReport& report);

// Installs the preview window and the printer as report destinations.
void installReportPreview();

}  // namespace platform
