#pragma once

// The report control of a window (Report1): the print routines give it the
// report file, the data file, a selection formula and a destination, then run
// it. The preview window and the printer are installed by the windows layer;
// a PDF file is written here.

#include "database/database.h"
#include "platform/error.h"
#include "report/report_render.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

enum class ReportDestination { Window = 0, Printer = 1, File = 2 };

class ReportControl {
public:
    // Where the control is built (the sources' file and line, as the
    // compiler names them): a test that sweeps the program's prints knows so
    // which roads into the engine it met.
    explicit ReportControl(const char* builtIn = __builtin_FILE(), int builtAt = __builtin_LINE())
        : builtIn_(QString::fromUtf8(builtIn)), builtAt_(builtAt)
    {
    }

    // "folder\FList1.RPT", "folder/FList1.RPT" or a bare name (taken in the
    // program folder); the file is found without regard to case.
    void setReportFileName(const QString& name) { reportFileName_ = name; }
    QString reportFileName() const { return reportFileName_; }
    // Data file 0 is the year database; the report reads it through the workspace.
    void setDataFiles(int index, const QString& path);
    QString dataFiles(int index) const { return index == 0 ? dataFile_ : QString(); }
    void setWorkspace(const Workspace& workspace) { workspace_ = workspace; }
    void setSelectionFormula(const QString& formula) { formula_ = formula; }
    QString selectionFormula() const { return formula_; }
    void setDestination(ReportDestination destination) { destination_ = destination; }
    ReportDestination destination() const { return destination_; }
    // The PDF written by the File destination.
    void setPrintFileName(const QString& path) { printFileName_ = path; }
    // What the report is called where its PDF is proposed (RenderedReport).
    void setDocumentName(const QString& name) { documentName_ = name; }

    // The report as it would print, sent nowhere.
    Result<std::shared_ptr<RenderedReport>> render() const;
    // Renders and sends to the destination. A failure is told in a message box
    // and returned; nothing is printed then.
    Status run();

    // The report file as found on disk.
    QString resolvedReportFile() const;

    // Where it was built: "print/impression.cpp:148", from the sources' folder.
    QString builtAt() const;

private:
    QString builtIn_;
    int builtAt_ = 0;
    QString reportFileName_;
    QString dataFile_;
    Workspace workspace_;
    QString formula_;
    ReportDestination destination_ = ReportDestination::Window;
    QString printFileName_;
    QString documentName_;
};

// What shows the preview window or sends the report to the printer.
using ReportOutput = std::function<Status(const RenderedReport&)>;
void setReportOutput(ReportDestination destination, ReportOutput output);

// Records every report run while it lives, instead of showing or printing it
// (a PDF destination is still written). Tests take the rendered reports.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    struct Run {
        std::shared_ptr<const RenderedReport> report;
        ReportDestination destination;
        QString builtAt;  // where its control was built (ReportControl::builtAt)
    };
    const QList<Run>& runs() const { return runs_; }
    int count() const { return int(runs_.size()); }
    // The last report run; null when none ran.
    std::shared_ptr<const RenderedReport> last() const;

private:
    friend class ReportControl;
    QList<Run> runs_;
};

}  // namespace platform
