#pragma once

// The report's preview window, with its print and PDF export, and the printer
// destination. main installs both once the application exists.

#include "platform/error.h"
#include "platform/windows/modal.h"
#include "report/report_render.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace platform {

// The pages one under the other, each drawn as it prints. Qt's own print
// preview records text to replay it, which loses the order of Arabic runs.
class ReportPages : public QWidget {
    Q_OBJECT
public:
    ReportPages(const RenderedReport& report, QWidget* parent);

    double zoom() const { return zoom_; }  // 1 = the page at its real size on a 96-dot screen
    void setZoom(double zoom);
    int pageTop(int page) const;  // page from 0
    int pageAt(int y) const;
    QSize pageSize() const;  // at the current zoom, in pixels

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& image(int page);

    const RenderedReport& report_;
    double zoom_ = 1;
    QHash<int, QImage> images_;  // at the current zoom
};

class ReportPreview : public Form {
    Q_OBJECT
public:
    explicit ReportPreview(const RenderedReport& report, QWidget* parent = nullptr);

    // Its form name, under which the program registers it.
    static QString formName() { return QStringLiteral("ReportPreview"); }

    int pageCount() const { return report_.pageCount(); }
    int currentPage() const;  // from 1
    void showPage(int page);  // from 1
    ReportPages* pages() const { return pages_; }

    void fitWidth();
    void fitPage();
    // The print dialog, then the printer.
    void printReport();
    // A file chooser, then the PDF.
    void exportPdf();
    Status exportPdfTo(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updatePageLabel();

    const RenderedReport& report_;
    QScrollArea* scroll_ = nullptr;
    ReportPages* pages_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    bool fitted_ = false;
};

// Sends the report to the default printer; fails when none is installed.
Status printToDefaultPrinter(const RenderedReport& report);

// Installs the preview window and the printer as report destinations.
void installReportPreview();

}  // namespace platform
