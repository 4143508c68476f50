/*
 * Shows a rendered report as a column of page images inside a scroll area, with a toolbar to
 * print, export a PDF, move between pages and zoom. ReportPages works out its fixed size from the
 * page size in millimetres and the zoom, and renders each page only when it is painted, keeping a
 * small cache that every zoom change empties. ReportPreview turns the scroll position into a page
 * number with pageAt, and a page number back into a scroll position with pageTop. It also fits the
 * width once, on the first show. Printing and PDF writing are passed on to the report's print and
 * writePdf. installReportPreview sets this window and the default printer as the Window and
 * Printer report outputs.
 */
#include "report/windows/report_preview.h"
#include "platform/program_name.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/windows/qt_language.h"
#include "report/report_control.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {
namespace {

// Also used by ReportPreview::showPage, which scrolls half a gap above a page's top.
constexpr int gap = 16;  // pixels around and between the pages
// setZoom clamps every zoom to this range, so repeated ×1.25 or ÷1.25 clicks stop at a quarter or
// four times the real size.
constexpr double minZoom = 0.25;
constexpr double maxZoom = 4;

// Every print or export failure in this window ends here: the status's number and description in a
// critical box titled with the program name.
void tellFailure(const Status& s)
{
    MsgBox(QStringLiteral("Erreur N° ") + Str(s.number()) + QStringLiteral("\n") + s.description(), mb::Critical,
           programName());
}

}  // namespace

// ---------------------------------------------------------------- pages

ReportPages::ReportPages(const RenderedReport& report, QWidget* parent) : QWidget(parent), report_(report)
{
    setObjectName(QStringLiteral("Pages"));
    // Without auto-fill, the Window colour set just below would not be painted in the gaps between
    // and around the pages.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x9a, 0x9a, 0xa0));
    setPalette(p);
    // Gives the widget its first fixed size; until setZoom runs, the scroll area would have
    // nothing to scroll.
    setZoom(1);
}

QSize ReportPages::pageSize() const
{
    const QSizeF mm = report_.pageSizeMm();
    // Millimetres to pixels at 96 dots per inch, then the zoom: an A4 width of 210 mm gives 210 ×
    // 96 / 25.4 ≈ 793.7, so 794 pixels at zoom 1 and 397 at 0.5.
    return {qRound(mm.width() * 96 / 25.4 * zoom_), qRound(mm.height() * 96 / 25.4 * zoom_)};
}

void ReportPages::setZoom(double zoom)
{
    // The cached images were drawn at the old zoom, so they are dropped. Height example: 3 pages
    // 1123 high give 3 × (1123 + 16) + 16 = 3433. A report of 0 pages still gets the size of one
    // page.
    zoom_ = std::clamp(zoom, minZoom, maxZoom);
    images_.clear();
    const QSize page = pageSize();
    const int pages = std::max(1, report_.pageCount());
    setFixedSize(page.width() + 2 * gap, pages * (page.height() + gap) + gap);
    update();
}

int ReportPages::pageTop(int page) const
{
    // Page 0 starts at 16; with pages 1123 high, page 1 starts at 16 + 1139 = 1155.
    return gap + page * (pageSize().height() + gap);
}

int ReportPages::pageAt(int y) const
{
    const int step = pageSize().height() + gap;
    // Subtracting half a gap puts the border between two pages in the middle of their gap: with a
    // step of 1139, y = 1146 gives page 0 and y = 1150 gives page 1. The result is clamped to the
    // last page, and the divisor is kept at 1 or more.
    return std::clamp((y - gap / 2) / std::max(1, step), 0, std::max(0, report_.pageCount() - 1));
}

const QImage& ReportPages::image(int page)
{
    auto it = images_.find(page);
    if (it == images_.end()) {
        // A few pages at a time: a long list never holds every page in memory.
        if (images_.size() > 8)
            images_.clear();
        // Rendered at the screen's real pixel density, then marked with that ratio, so drawImage
        // shows it at its logical size and still sharp on a high-density screen.
        const qreal ratio = devicePixelRatioF();
        QImage img = report_.pageImage(page, 96 * zoom_ * ratio);
        img.setDevicePixelRatio(ratio);
        it = images_.insert(page, img);
    }
    return it.value();
}

void ReportPages::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QSize size = pageSize();
    for (int page = 0; page < report_.pageCount(); ++page) {
        const QRect rect(gap, pageTop(page), size.width(), size.height());
        // The rectangle is widened by the 4-pixel shadow, so a repaint of only the shadow strip
        // still redraws it.
        if (!rect.adjusted(0, 0, 4, 4).intersects(event->rect()))
            continue;
        // The shadow goes first, offset down and right, so the page image drawn next covers all of
        // it except that offset edge.
        painter.fillRect(rect.translated(4, 4), QColor(0x50, 0x50, 0x50));
        painter.drawImage(rect, image(page));
    }
}

// ---------------------------------------------------------------- window

ReportPreview::ReportPreview(const RenderedReport& report, QWidget* parent)
    : Form(formName(), parent), report_(report)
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

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("Apercu"));
    // Centres the pages horizontally once the viewport is wider than the zoomed page.
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    pages_ = new ReportPages(report, scroll_);
    scroll_->setWidget(pages_);
    layout->addWidget(scroll_, 1);
    // Scrolling by any means (wheel, bar, showPage) keeps the page label in step.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::updatePageLabel);

    QStyle* st = style();
    // Captures bar and st by reference, which is fine because it is only called within this
    // constructor. Each button gets an object name, a standard style icon and a slot.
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
    action(QStringLiteral("PremierePage"), QString(), QStyle::SP_MediaSkipBackward, [this] { showPage(1); });
    // showPage clamps, so Previous on page 1 and Next on the last page stay where they are.
    action(QStringLiteral("PagePrecedente"), QString(), QStyle::SP_MediaSeekBackward,
           [this] { showPage(currentPage() - 1); });
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("Page"));
    pageLabel_->setMinimumWidth(80);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    action(QStringLiteral("PageSuivante"), QString(), QStyle::SP_MediaSeekForward,
           [this] { showPage(currentPage() + 1); });
    action(QStringLiteral("DernierePage"), QString(), QStyle::SP_MediaSkipForward,
           [this] { showPage(pageCount()); });
    bar->addSeparator();
    action(QStringLiteral("ZoomPlus"), QStringLiteral("Zoom +"), QStyle::SP_ArrowUp,
           [this] { pages_->setZoom(pages_->zoom() * 1.25); });
    action(QStringLiteral("ZoomMoins"), QStringLiteral("Zoom -"), QStyle::SP_ArrowDown,
           [this] { pages_->setZoom(pages_->zoom() / 1.25); });
    action(QStringLiteral("PageEntiere"), QStringLiteral("Page entière"), QStyle::SP_TitleBarNormalButton,
           [this] { fitPage(); });
    action(QStringLiteral("Largeur"), QStringLiteral("Largeur"), QStyle::SP_TitleBarMaxButton,
           [this] { fitWidth(); });
    bar->addSeparator();
    action(QStringLiteral("Fermer"), QStringLiteral("Fermer"), QStyle::SP_DialogCloseButton, [this] { unload(); });

    // Starts at 80% of the width and 90% of the height of the primary screen's free area; with no
    // screen, the form keeps its default size.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 4 / 5, area.height() * 9 / 10);
    }
    updatePageLabel();
    centre_fenetre(this);
}

void ReportPreview::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The viewport has its real width only once the window is shown, so the width fit is done
    // here, once. Later shows keep the zoom the user chose.
    if (!fitted_) {
        fitted_ = true;
        fitWidth();
    }
}

int ReportPreview::currentPage() const
{
    // The page counted as current is the one under a point a third of the way down the viewport:
    // with the bar at 1000 and a viewport 900 high, y = 1300, pageAt gives 1, and this returns
    // page 2.
    const int middle = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
    return pages_->pageAt(middle) + 1;
}

void ReportPreview::showPage(int page)
{
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // If the scroll value does not change (the page is already in view), valueChanged is not
    // emitted, so the label is updated here directly.
    scroll_->verticalScrollBar()->setValue(pages_->pageTop(page - 1) - gap / 2);
    updatePageLabel();
}

void ReportPreview::fitWidth()
{
    // The page is read before zooming, because setZoom changes every page's top; showPage then
    // brings the same page back into view.
    const int page = currentPage();
    const double width = report_.pageSizeMm().width() * 96 / 25.4;
    // Leaves room for a vertical scroll bar, so the fitted page does not end up under it once the
    // bar appears. Example: 1000 − 32 − 17 = 951, and 951 / 793.7 gives a zoom of about 1.2.
    const int available =
        scroll_->viewport()->width() - 2 * gap - scroll_->verticalScrollBar()->sizeHint().width();
    pages_->setZoom(std::max(1, available) / width);
    showPage(page);
}

void ReportPreview::fitPage()
{
    const int page = currentPage();
    const QSizeF mm = report_.pageSizeMm();
    const double w = (scroll_->viewport()->width() - 2 * gap) / (mm.width() * 96 / 25.4);
    const double h = (scroll_->viewport()->height() - 2 * gap) / (mm.height() * 96 / 25.4);
    // The smaller of the two ratios, so the whole page fits both across and down.
    pages_->setZoom(std::min(w, h));
    showPage(page);
}

void ReportPreview::updatePageLabel()
{
    pageLabel_->setText(QString::number(currentPage()) + QStringLiteral(" / ") + QString::number(pageCount()));
}

void ReportPreview::printReport()
{
    // With no printer at all, the user is told, and no dialog opens.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MsgBox(QStringLiteral("Aucune imprimante installée"), mb::Information, programName());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode places the origin at the corner of the paper, not at the printable area, so
    // the report's positions are measured from the edge of the sheet.
    printer.setFullPage(true);
    printer.setDocName(report_.definition().fileName);
    followInterfaceLanguage();
    QPrintDialog dialog(&printer, this);
    // The dialog's direction follows the interface language: right to left when it is Arabic.
    dialog.setLayoutDirection(interfaceIsArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (Status s = report_.print(&printer); !s.ok())
        tellFailure(s);
}

void ReportPreview::exportPdf()
{
    // In a folder that exists: the documents' folder, else the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is unknown or is not an existing
    // folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = report_.documentName();
    // Characters that are forbidden in Windows file names become '-', so a document name such as
    // "Liste 1/2" gives "Liste 1-2.pdf".
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|]"));
    name.replace(forbidden, QStringLiteral("-"));
    const QString proposed = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    followInterfaceLanguage();
    QFileDialog dialog(this, QStringLiteral("Exporter en PDF"), proposed, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ExportPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLayoutDirection(interfaceIsArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    // Cancelling, or accepting with no file chosen, writes nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return;
    if (Status s = exportPdfTo(path); !s.ok())
        tellFailure(s);
}

Status ReportPreview::exportPdfTo(const QString& path)
{
    QString target = path;
    // The suffix test ignores case, so "bilan.PDF" is kept as it is and "bilan" becomes
    // "bilan.pdf".
    if (!target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    return report_.writePdf(target);
}

Status printToDefaultPrinter(const RenderedReport& report)
{
    // There is no dialog: the report goes straight to the system's default printer, in the same
    // full-page, high-resolution setup as printReport.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return makeError(rpterr::Output, QStringLiteral("Aucune imprimante installée"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.definition().fileName);
    return report.print(&printer);
}

void installReportPreview()
{
    // The Window output returns success as soon as the preview is shown; any print or export
    // failure later is reported by the window itself.
    setReportOutput(ReportDestination::Window, [](const RenderedReport& report) -> Status {
        showModal(new ReportPreview(report));
        return {};
    });
    setReportOutput(ReportDestination::Printer, printToDefaultPrinter);
}

}  // namespace platform
