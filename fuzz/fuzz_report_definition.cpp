// Report definitions (*.RPT): a definition that is accepted can be laid out;
// a refused one says why.
#include "support.h"

#include "platform/program_folder.h"
#include "platform/report_definition.h"

#include <cmath>

namespace {

void lit_definition()
{
    const platform::Result<platform::ReportDefinition> lu =
        platform::loadReportDefinition(platform::inProgramFolder(QStringLiteral("FUZZ.RPT")));
    if (!lu.ok()) {
        if (lu.error().description.isEmpty())
            fuzz::faute(QStringLiteral("refus sans message"));
        return;
    }
    const platform::ReportDefinition& d = lu.value();
    if (!d.pageSize.isValid())
        fuzz::faute(QStringLiteral("format de page accepté sans être valide"));
    if (!std::isfinite(d.fontSize) || d.fontSize <= 0)
        fuzz::faute(QStringLiteral("taille de police acceptée sans être un nombre positif"));
    const QMarginsF& m = d.marginsMm;
    for (const double v : {m.left(), m.top(), m.right(), m.bottom()}) {
        if (!std::isfinite(v) || v < 0)
            fuzz::faute(QStringLiteral("marge acceptée sans être un nombre positif"));
    }
}

}  // namespace

VELMORA_FUZZ_FICHIER("FUZZ.RPT", lit_definition)
