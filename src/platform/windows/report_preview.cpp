/*
 * Shows a rendered report in a preview window and sends it to a printer or a PDF file. The preview
 * widget draws on the window's own PDF-format printer and asks paintPages for the pages, which
 * passes that printer to the report's print. The toolbar's page, zoom and close actions steer the
 * widget and keep the page label current. Printing and export go through a print dialog or a file
 * chooser, and any failed Status is shown in an error box. installReportPreview registers the
 * window and the default printer as the Window and Printer destinations.
 */
#include "platform/windows/report_preview.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/report_control.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {
namespace {

// Shows the Status's number and description in a critical box titled with the program's name.
void tellFailure(const Status& s)
{
    MsgBox(QStringLiteral("Erreur N° ") + Str(s.number()) + QStringLiteral("\n") + s.description(), mb::Critical,
           QStringLiteral("Velmora"));
}

}  // namespace

// Only a reference to report is kept, so the report must outlive the window.
ReportPreview::ReportPreview(const RenderedReport& report, QWidget* parent)
    : Form(QStringLiteral("ReportPreview"), parent), report_(report)
{
    setWindowTitle(QStringLiteral("Aperçu : ") + report.definition().fileName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Barre"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    // The preview's own printer: a PDF printer needs no printer installed.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setFullPage(true);
    view_ = new QPrintPreviewWidget(printer_.get(), this);
    view_->setObjectName(QStringLiteral("Apercu"));
    layout->addWidget(view_, 1);
    // updatePreview emits paintRequested, which lays the report's pages onto the preview printer;
    // previewChanged keeps the "n / m" label in step.
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    QStyle* st = style();
    // Adds a toolbar button with a standard style icon, gives it an object name and connects its
    // trigger to slot.
    const auto action = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon, auto slot) {
        QAction* a = bar->addAction(st->standardIcon(icon), text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), QStyle::SP_DialogSaveButton,
           [this] { printReport(); });
    action(QStringLiteral("ExporterPdf"), QStringLiteral("PDF"), QStyle::SP_DriveFDIcon, [this] { exportPdf(); });
    bar->addSeparator();
    action(QStringLiteral("PremierePage"), QString(), QStyle::SP_MediaSkipBackward,
           [this] { view_->setCurrentPage(1); updatePageLabel(); });
    action(QStringLiteral("PagePrecedente"), QString(), QStyle::SP_MediaSeekBackward, [this] {
        // Clamped at 1, so on the first page max(1, 0) keeps page 1.
        view_->setCurrentPage(std::max(1, view_->currentPage() - 1));
        updatePageLabel();
    });
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("Page"));
    pageLabel_->setMinimumWidth(80);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    action(QStringLiteral("PageSuivante"), QString(), QStyle::SP_MediaSeekForward, [this] {
        // Clamped at the last page: on page 5 of 5, min(5, 6) stays at 5.
        view_->setCurrentPage(std::min(view_->pageCount(), view_->currentPage() + 1));
        updatePageLabel();
    });
    action(QStringLiteral("DernierePage"), QString(), QStyle::SP_MediaSkipForward, [this] {
        view_->setCurrentPage(view_->pageCount());
        updatePageLabel();
    });
    bar->addSeparator();
    action(QStringLiteral("Zoom+"), QStringLiteral("Zoom +"), QStyle::SP_ArrowUp, [this] { view_->zoomIn(); });
    action(QStringLiteral("Zoom-"), QStringLiteral("Zoom -"), QStyle::SP_ArrowDown, [this] { view_->zoomOut(); });
    action(QStringLiteral("PageEntiere"), QStringLiteral("Page entière"), QStyle::SP_TitleBarNormalButton,
           [this] { view_->fitInView(); });
    action(QStringLiteral("Largeur"), QStringLiteral("Largeur"), QStyle::SP_TitleBarMaxButton,
           [this] { view_->fitToWidth(); });
    bar->addSeparator();
    action(QStringLiteral("Fermer"), QStringLiteral("Fermer"), QStyle::SP_DialogCloseButton, [this] { unload(); });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Four fifths of the free width and nine tenths of the height: an area of 1920 by 1040
        // gives 1536 by 936.
        resize(area.width() * 4 / 5, area.height() * 9 / 10);
    }
    // The zoom is set before the first updatePreview, so the pages first show at the window's
    // width.
    view_->fitToWidth();
    view_->updatePreview();
    centre_fenetre(this);
}

ReportPreview::~ReportPreview()
{
    // The view paints on the printer: it goes first.
    delete view_;
}

int ReportPreview::pageCount() const
{
    return view_->pageCount();
}

void ReportPreview::paintPages(QPrinter* printer)
{
    // The failure is told in an error box, not returned to the widget.
    if (Status s = report_.print(printer); !s.ok())
        tellFailure(s);
}

void ReportPreview::updatePageLabel()
{
    pageLabel_->setText(QString::number(view_->currentPage()) + QStringLiteral(" / ") +
                        QString::number(view_->pageCount()));
}

void ReportPreview::printReport()
{
    // Refuses only when there is neither a default printer nor any other, so printers without a
    // default still get the dialog.
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        MsgBox(QStringLiteral("Aucune imprimante installée"), mb::Information, QStringLiteral("Velmora"));
        return;
    }
    // A separate printer from the preview's PDF one, so the dialog's choices leave the preview's
    // printer as it was.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report_.definition().fileName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (Status s = report_.print(&printer); !s.ok())
        tellFailure(s);
}

void ReportPreview::exportPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The report file's base name with .pdf in the user's documents folder: a definition named
    // sales.rpt proposes Documents/sales.pdf.
    const QString proposed = QDir(folder).filePath(QFileInfo(report_.definition().fileName).completeBaseName() +
                                                   QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en PDF"), proposed,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (Status s = exportPdfTo(path); !s.ok())
        tellFailure(s);
}

Status ReportPreview::exportPdfTo(const QString& path)
{
    QString target = path;
    // Compared without case: report.PDF is kept as it is, and report becomes report.pdf.
    if (!target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    return report_.writePdf(target);
}

Status printToDefaultPrinter(const RenderedReport& report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // No dialog and no other printer is tried: without a default printer this returns an Output
    // error.
    if (info.isNull())
        return makeError(rpterr::Output, QStringLiteral("Aucune imprimante installée"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.definition().fileName);
    return report.print(&printer);
}

void installReportPreview()
{
    // Returns success once the window is shown; painting failures are told by the window itself.
    setReportOutput(ReportDestination::Window, [](const RenderedReport& report) -> Status {
        showModal(new ReportPreview(report));
        return {};
    });
    setReportOutput(ReportDestination::Printer, printToDefaultPrinter);
}

}  // namespace platform
