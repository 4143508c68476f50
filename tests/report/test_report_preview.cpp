// The preview window and the printer destination as the user meets them, and
// the pages as they are drawn: margins kept, the header on the side its
// language starts from.

#include "platform/program_folder.h"
#include "platform/windows/qt_language.h"
#include "report/report_control.h"
#include "report/windows/report_preview.h"
#include "shared/etat.h"
#include "support/reading_order.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QTimer>

#include <climits>

using namespace platform;

namespace {

// The definition both report files share, its %1 filled with ltr or rtl: A4 with twenty-millimetre
// margins, a page number in the bottom margin, the ch1 header above a two-column table listing
// Recap2's rows.
const char* const definition = R"([page]
size = A4
margins = 20 20 20 20
direction = %1
page-number = {page} / {pages}
[data]
rows = Recap2
[template]
<html><body>
<p>{{ch1}}</p>
<table width="100%" border="1" cellspacing="0"><thead><tr><th>N°</th><th>Nom</th></tr></thead>
{{#rows}}<tr><td>{{c1}}</td><td>{{obs1}}</td></tr>{{/rows}}
</table></body></html>
)";

// Where the page has ink, within a band of the page (in pixels).
QRect ink(const QImage& image, const QRect& band)
{
    // Converting to RGB32 lets each scan line be read as an array of QRgb, whatever format the
    // page came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Starting at INT_MAX and -1 lets the first dark pixel set all four edges; right still -1
    // afterwards means the band had no ink.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    // The band must lie inside the image: its rows and columns are read without clipping.
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = band.left(); x <= band.right(); ++x) {
            // A pixel is ink when its gray is under 128, half of 0-255, so pale anti-aliased edges
            // do not widen the box.
            if (qGray(line[x]) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // An empty band gives a null QRect, which callers check with isNull before reading its edges.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the page has ink within a band, leaving out the lines of a table
// (scan lines inked over most of the band).
QRect textInk(const QImage& image, const QRect& band)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect found;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int dark = 0;
        for (int x = band.left(); x <= band.right(); ++x)
            dark += qGray(line[x]) < 128;
        // Blank lines and lines dark over more than half the band are skipped: in a band 200
        // pixels wide, a line with 101 dark pixels counts as a table rule, not text.
        if (dark == 0 || dark > band.width() / 2)
            continue;
        // Each kept line is measured by ink on a one-pixel-high band; uniting with a null QRect
        // yields the other rectangle, so the first kept line sets found.
        found |= ink(image, QRect(band.left(), y, band.width(), 1));
    }
    return found;
}

class Preview : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        installReportPreview();
        writeFile(QStringLiteral("Liste.RPT"), QString::fromUtf8(definition).arg(QStringLiteral("ltr")).toUtf8());
        writeFile(QStringLiteral("Liste_A.RPT"),
                  QString::fromUtf8(definition).arg(QStringLiteral("rtl")).toUtf8());
        // The header mixes an Arabic run in parentheses with French; the margin test reads where
        // this line's ink starts and ends.
        ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO c_scol (ch1) VALUES (?)"),
                                 {QStringLiteral("(الجزائر وسط) En-tête")})
                        .ok());
        // Ninety rows, ELEVE 1 to ELEVE 90, so the first test sees at least two pages.
        for (int i = 1; i <= 90; ++i)
            ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Recap2 (c1, obs1) VALUES (?, ?)"),
                                     {i, QStringLiteral("ELEVE %1").arg(i)})
                            .ok());
    }
    void TearDown() override
    {
        testsupport::flushDeletes();
        YearTest::TearDown();
    }

    ReportControl control(const QString& file, ReportDestination destination)
    {
        ReportControl r;
        // The file is sought in the program folder, joined with a backslash; callers may still set
        // more, such as the document name, before run.
        r.setReportFileName(programFolder() + QStringLiteral("\\") + file);
        r.setDataFiles(0, etat().fichier_annee);
        r.setWorkspace(etat().espace);
        r.setDestination(destination);
        return r;
    }
};

TEST_F(Preview, ShowsThePagesLetsTheUserMoveAndExportAndCloses)
{
    // Set inside the script and read after run returns; if the script never runs it stays 0 and
    // the check on two pages fails.
    int pages = 0;
    // Given without an extension; the file read back is export.pdf, so the export adds it.
    const QString pdf = path(QStringLiteral("export"));
    ModalScript::expect(QStringLiteral("ReportPreview"), [&](QWidget* w) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        ASSERT_NE(preview, nullptr);
        pages = preview->pageCount();
        auto* label = w->findChild<QLabel*>(QStringLiteral("Page"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("1 / %1").arg(pages));
        w->findChild<QAction*>(QStringLiteral("DernierePage"))->trigger();
        EXPECT_EQ(label->text(), QStringLiteral("%1 / %1").arg(pages));
        w->findChild<QAction*>(QStringLiteral("PagePrecedente"))->trigger();
        // currentPage counts as the label does, from 1: with 3 pages the label reads 1 / 3, then 3
        // / 3, and one page back currentPage is 2.
        EXPECT_EQ(preview->currentPage(), pages - 1);
        const double zoom = preview->pages()->zoom();
        w->findChild<QAction*>(QStringLiteral("ZoomPlus"))->trigger();
        EXPECT_GT(preview->pages()->zoom(), zoom);
        EXPECT_TRUE(preview->exportPdfTo(pdf).ok());
        // The script ends by closing the window through Fermer, after every check and the export.
        w->findChild<QAction*>(QStringLiteral("Fermer"))->trigger();
    });
    EXPECT_TRUE(control(QStringLiteral("Liste.RPT"), ReportDestination::Window).run().ok());
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(readFile(QStringLiteral("export.pdf")).startsWith("%PDF"));
}

TEST_F(Preview, ThePdfDialogSpeaksTheInterfaceLanguage)
{
    bool arabe = false;
    // The callback reads arabe each time it is asked, so flipping it in the loop switches the
    // language between the two runs.
    setInterfaceLanguage([&] { return arabe; });
    const QString pdf = path(QStringLiteral("exporte.pdf"));
    for (const bool langue : {false, true}) {
        arabe = langue;
        QStringList boutons;
        QStringList faults;
        Qt::LayoutDirection sens = Qt::LayoutDirectionAuto;
        ModalScript::expect(QStringLiteral("ReportPreview"), [&](QWidget* w) {
            // A zero-delay timer fires inside the file dialog's own event loop, once it is open,
            // where activeModalWidget is that dialog.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
                    for (const QAbstractButton* b : box->buttons())
                        boutons.append(b->text().remove(QLatin1Char('&')));
                }
                // Sorted, the names compare without depending on the order the box lays its
                // buttons out in either direction.
                boutons.sort();
                sens = dialog->layoutDirection();
                // What Qt's dialog says in its labels and on its buttons reads
                // whole: the program's style leaves it as Qt draws it (a side
                // bar or a column header Qt cuts is Qt's own choice).
                for (QWidget* c : dialog->findChildren<QWidget*>()) {
                    const auto* label = qobject_cast<QLabel*>(c);
                    const auto* button = qobject_cast<QAbstractButton*>(c);
                    if (c->isVisible() &&
                        ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty()))) {
                        int runs = 0;
                        faults += testsupport::drawnTextFaults(c, u"Exporter en PDF"_s, runs);
                    }
                }
                // Only the Arabic pass saves, so the exporte.pdf read at the end comes from the
                // right-to-left dialog.
                if (!langue) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(pdf);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            w->findChild<QAction*>(QStringLiteral("ExporterPdf"))->trigger();
            w->findChild<QAction*>(QStringLiteral("Fermer"))->trigger();
        });
        EXPECT_TRUE(control(QStringLiteral("Liste.RPT"), ReportDestination::Window).run().ok());
        EXPECT_EQ(boutons, langue ? (QStringList{QStringLiteral("ألغِ"), QStringLiteral("احفظ")})
                                  : (QStringList{QStringLiteral("Annuler"), QStringLiteral("Enregistrer")}));
        EXPECT_EQ(sens, langue ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(faults, QStringList()) << langue;
    }
    EXPECT_TRUE(readFile(QStringLiteral("exporte.pdf")).startsWith("%PDF"));
    // Back to French first, then the language followed and the callback cleared, so later tests
    // meet the default interface.
    arabe = false;
    followInterfaceLanguage();
    setInterfaceLanguage({});
}

// The PDF is proposed under the name the print gives its document (a
// receipt's number and date), in a folder that exists: the documents' folder,
// else the home folder; under the report file's name when the print gives none.
TEST_F(Preview, ThePdfIsProposedUnderTheDocumentsNameInAFolderThatExists)
{
    // HOME is kept and pointed at a fresh folder, so the home-folder fallback is this test's own;
    // it is put back at the end.
    const QByteArray home = qgetenv("HOME");
    const QString maison = path(u"maison"_s);
    ASSERT_TRUE(QDir().mkpath(maison));
    qputenv("HOME", QFile::encodeName(maison));
    for (const bool nomme : {true, false}) {
        QString propose;
        ModalScript::expect(QStringLiteral("ReportPreview"), [&](QWidget* w) {
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                // value(0) gives an empty string when nothing is selected, and then the name check
                // fails.
                propose = dialog->selectedFiles().value(0);
                dialog->reject();
            });
            w->findChild<QAction*>(QStringLiteral("ExporterPdf"))->trigger();
            w->findChild<QAction*>(QStringLiteral("Fermer"))->trigger();
        });
        ReportControl r = control(QStringLiteral("Liste.RPT"), ReportDestination::Window);
        if (nomme)
            r.setDocumentName(u"Reçu 12 du 05/03/2024"_s);
        EXPECT_TRUE(r.run().ok());
        const QFileInfo f(propose);
        // The date's slashes become dashes, 05/03/2024 proposed as 05-03-2024.pdf, a slash being a
        // path separator; with no name, Liste.RPT gives Liste.pdf.
        EXPECT_EQ(f.fileName(), nomme ? u"Reçu 12 du 05-03-2024.pdf"_s : u"Liste.pdf"_s);
        EXPECT_TRUE(f.dir().exists()) << propose.toStdString();
    }
    qputenv("HOME", home);
}

TEST_F(Preview, PagesKeepTheirMarginsAndStartOnTheSideOfTheirLanguage)
{
    for (const bool arabic : {false, true}) {
        ReportCapture capture;
        ASSERT_TRUE(control(arabic ? QStringLiteral("Liste_A.RPT") : QStringLiteral("Liste.RPT"),
                            ReportDestination::Window)
                        .run()
                        .ok());
        // The checks below use 55 rather than 57, two dots of slack for rounding and
        // anti-aliasing.
        const QImage page = capture.last()->pageImage(0, 72);  // one dot a point: 20 mm = 57 dots
        const QRect all = ink(page, page.rect());
        EXPECT_GE(all.left(), 55);
        EXPECT_LE(all.right(), page.width() - 55);
        EXPECT_GE(all.top(), 55);
        EXPECT_LE(all.bottom(), page.height() - 20);  // the page number stands in the bottom margin
        // The header line: at the left margin in French, at the right one in Arabic.
        const QRect header = ink(page, QRect(0, 55, page.width(), 18));
        ASSERT_FALSE(header.isNull());
        if (arabic) {
            // Within five dots of the right margin (57 + 5 = 62), and starting past 100 so the
            // line does not reach across the page.
            EXPECT_GE(header.right(), page.width() - 62) << "Arabic header not at the right margin";
            EXPECT_GT(header.left(), 100);
        } else {
            EXPECT_LE(header.left(), 62) << "French header not at the left margin";
            EXPECT_LT(header.right(), page.width() - 100);
        }
        // The names of the list stand at the start of their column: the
        // right half of the table in French, the left half in Arabic, where
        // they keep to the column's right edge.
        const int middle = page.width() / 2;
        // Bands from 150 down, 300 tall, below the header; four dots either side of the middle and
        // five inside each outer margin keep the table's vertical borders out, and textInk drops
        // its horizontal rules.
        const QRect names = textInk(page, arabic ? QRect(62, 150, middle - 66, 300)
                                                 : QRect(middle + 4, 150, page.width() - 66 - middle, 300));
        ASSERT_FALSE(names.isNull());
        if (arabic) {
            EXPECT_GE(names.right(), middle - 12) << "Arabic names not at the right of their cells";
            EXPECT_GT(names.left(), 120);
        } else {
            EXPECT_LE(names.left(), middle + 12) << "French names not at the left of their cells";
            EXPECT_LT(names.right(), page.width() - 120);
        }
    }
}

TEST_F(Preview, APrinterDestinationWithoutPrinterSaysSo)
{
    // Where a default printer exists, the print would go to it rather than fail.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    // The OK answer is queued before the run, so the error box closes without a user.
    MessageBoxes::answer(mb::OK);
    const Status s = control(QStringLiteral("Liste.RPT"), ReportDestination::Printer).run();
    // Output is the error number for a print that found nowhere to go; exactly one box, shown as
    // Critical, carries the message.
    EXPECT_EQ(s.number(), rpterr::Output);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().first().text.contains(QStringLiteral("Aucune imprimante installée")));
    EXPECT_EQ(MessageBoxes::shown().first().icon, mb::Critical);
}

}  // namespace
