/*
 * Runs a report from a control's settings. render finds the report file, loads its definition,
 * opens the data file read-only through the workspace, reads the data under the selection formula
 * and lays out the pages. run then writes a PDF, passes the report to the installed preview or
 * printer output, or records it in a living ReportCapture, and shows any failure in a message box.
 * The two outputs and the capture pointer are shared by every control: setReportOutput sets the
 * outputs, and a capture's constructor and destructor set the pointer.
 */
#include "report/report_control.h"

#include "platform/wait_cursor.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace platform {
namespace {

// Empty until setReportOutput installs them; while one is empty, run fails for that destination
// with a "no output" error.
ReportOutput windowOutput;
ReportOutput printerOutput;
// Set by each ReportCapture's constructor; cleared by its destructor only while it still points at
// that capture.
ReportCapture* capture = nullptr;

// Names a destination in the "no output" message; File never reaches that message, because run
// skips the output step for files.
QString destinationName(ReportDestination d)
{
    switch (d) {
    case ReportDestination::Window:
        return QStringLiteral("l'aperçu");
    case ReportDestination::Printer:
        return QStringLiteral("l'imprimante");
    case ReportDestination::File:
        return QStringLiteral("le fichier PDF");
    }
    return {};
}

}  // namespace

// A File destination is ignored here: run writes the PDF itself.
void setReportOutput(ReportDestination destination, ReportOutput output)
{
    if (destination == ReportDestination::Window)
        windowOutput = std::move(output);
    else if (destination == ReportDestination::Printer)
        printerOutput = std::move(output);
}

// Only index 0 is kept; any other index is dropped, and dataFiles returns empty for it.
void ReportControl::setDataFiles(int index, const QString& path)
{
    if (index == 0)
        dataFile_ = path;
}

QString ReportControl::resolvedReportFile() const
{
    // The routines join the folder and the name with "\" as the old system did.
    QString name = reportFileName_;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return {};
    const QFileInfo info(name);
    // "Etats\FList1.RPT" becomes "Etats/FList1.RPT", searched as "FList1.RPT" in "Etats"; a bare
    // "FList1.RPT" is searched in the program folder.
    const QString folder = name.contains(QLatin1Char('/')) ? info.path() : programFolder();
    return findName(folder, info.fileName());
}

QString ReportControl::builtAt() const
{
    // "a/src/print/impression.cpp" built at 148 gives "print/impression.cpp:148"; a path without
    // "/src/" is kept whole.
    const qsizetype src = builtIn_.lastIndexOf(QStringLiteral("/src/"));
    return (src < 0 ? builtIn_ : builtIn_.mid(src + 5)) + QLatin1Char(':') + QString::number(builtAt_);
}

Result<std::shared_ptr<RenderedReport>> ReportControl::render() const
{
    const QString path = resolvedReportFile();
    const QString shownName = QFileInfo(path).fileName();
    // Each check runs in order: file, definition, data file named, workspace, database. The first
    // failure is returned and nothing after it runs.
    if (path.isEmpty() || !Files::exists(path))
        return makeError(rpterr::FileNotFound,
                         QStringLiteral("Fichier d'état introuvable : ") +
                             (shownName.isEmpty() ? QStringLiteral("(aucun nom)") : shownName));
    Result<ReportDefinition> definition = loadReportDefinition(path);
    if (!definition.ok())
        return definition.error();

    if (dataFile_.isEmpty())
        return makeError(rpterr::DataFile, QStringLiteral("Aucun fichier de données pour l'état ") + shownName);
    if (!workspace_.isValid())
        return makeError(rpterr::DataFile,
                         QStringLiteral("Aucun espace de travail pour lire ") + QFileInfo(dataFile_).fileName());
    Result<Database> db = workspace_.openDatabase(dataFile_, true);
    if (!db.ok())
        return makeError(rpterr::DataFile, QStringLiteral("Fichier de données illisible : ") +
                                               QFileInfo(dataFile_).fileName() + QStringLiteral("\n") +
                                               db.error().description);
    Result<ReportData> data = readReportData(db.value(), definition.value(), formula_);
    // A read-only connection leaves nothing behind; a journal beside the file
    // belongs to the program's own connection.
    (void)db.value().close();
    // The close comes before this test, so the connection is closed even when reading failed.
    if (!data.ok())
        return data.error();
    return RenderedReport::render(definition.value(), std::move(data.value()));
}

Status ReportControl::run()
{
    // Held in an optional so the cursor can be dropped before the preview or the printer's dialog
    // waits on the user.
    std::optional<WaitCursor> attente(std::in_place);
    Result<std::shared_ptr<RenderedReport>> report = render();
    Status outcome = report.status();
    if (outcome.ok() && !documentName_.isEmpty())
        report.value()->setDocumentName(documentName_);
    if (outcome.ok()) {
        const RenderedReport& r = *report.value();
        if (destination_ == ReportDestination::File) {
            outcome = printFileName_.isEmpty()
                          ? Status(makeError(rpterr::Output, QStringLiteral("Aucun fichier PDF indiqué.")))
                          : r.writePdf(printFileName_);
        }
        // The pages are laid out: the preview or the printer's dialog waits for the user.
        attente.reset();
        // While a capture lives, a successful run is recorded instead of shown or printed; a File
        // run is recorded after its PDF is written.
        if (outcome.ok() && capture) {
            capture->runs_.append({report.value(), destination_, builtAt()});
        } else if (outcome.ok() && destination_ != ReportDestination::File) {
            const ReportOutput& output = destination_ == ReportDestination::Window ? windowOutput : printerOutput;
            outcome =
                output ? output(r)
                       : Status(makeError(rpterr::Output, QStringLiteral("Aucune sortie pour ") +
                                                              destinationName(destination_) + QLatin1Char('.')));
        }
    }
    if (!outcome.ok()) {
        // If the file was not found, the message falls back to the name as it was given.
        const QString name = QFileInfo(resolvedReportFile()).fileName();
        MsgBox(QStringLiteral("Erreur N° ") + Str(outcome.number()) + QStringLiteral("\n") +
                   QStringLiteral("L'état ") + (name.isEmpty() ? reportFileName_ : name) +
                   QStringLiteral(" n'a pas été imprimé.\n") + outcome.description(),
               mb::Critical, programName());
    }
    return outcome;
}

ReportCapture::ReportCapture()
{
    capture = this;
}

ReportCapture::~ReportCapture()
{
    if (capture == this)
        capture = nullptr;
}

std::shared_ptr<const RenderedReport> ReportCapture::last() const
{
    return runs_.isEmpty() ? nullptr : runs_.last().report;
}

}  // namespace platform
