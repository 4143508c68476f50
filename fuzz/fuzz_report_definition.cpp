// Report definitions (*.RPT): a definition that is accepted can be laid out;
// a refused one says why. Turning the rows of a template's tables twice gives
// the template back.
#include "support.h"

#include "platform/program_folder.h"
#include "report/report_definition.h"
#include "report/report_template.h"

#include <QFile>

#include <cmath>

namespace {

// Mirrors the rows twice. A first mirror that fails ends the check quietly. The round trip must
// give the exact template back only when the second mirror is accepted too.
void tourne_deux_fois(const QString& modele)
{
    QString faute;
    const QString tourne = platform::rpt::mirrorTableRows(modele, &faute);
    if (!faute.isEmpty())
        return;
    // A turned template may read otherwise ("{" before "{{!}}"): it is then refused.
    const QString retourne = platform::rpt::mirrorTableRows(tourne, &faute);
    if (faute.isEmpty() && retourne != modele)
        fuzz::faute(QStringLiteral("les lignes tournées deux fois ne redonnent pas le modèle"));
}

void lit_definition()
{
    const platform::Result<platform::ReportDefinition> lu =
        platform::loadReportDefinition(platform::inProgramFolder(QStringLiteral("FUZZ.RPT")));
    {
        // The raw text is read again here so that the mirror check runs even on definitions the
        // loader refuses. The block closes the file before the loaded result is checked.
        QFile f(platform::inProgramFolder(QStringLiteral("FUZZ.RPT")));
        if (f.open(QIODevice::ReadOnly))
            tourne_deux_fois(QString::fromUtf8(f.readAll()));
    }
    // A refused definition must carry a non-empty reason.
    if (!lu.ok()) {
        if (lu.error().description.isEmpty())
            fuzz::faute(QStringLiteral("refus sans message"));
        return;
    }
    const platform::ReportDefinition& d = lu.value();
    // `faute` never returns, so the loops below dereference `compiled` only when it is set.
    if (!d.compiled || !d.compiled->fault.isEmpty())
        fuzz::faute(QStringLiteral("définition acceptée sans modèle compilé"));
    for (const platform::rpt::Block& b : d.compiled->blocks) {
        for (const platform::rpt::RowTemplate& r : b.table.rows) {
            for (const platform::rpt::CellTemplate& c : r.cells) {
                if (c.span < 1)
                    fuzz::faute(QStringLiteral("cellule sans colonne"));
            }
        }
    }
    // Only text, name and number holdings must have a positive length. For example, a text holding
    // of length 0, or a date holding of length 5, both fail.
    for (const platform::ReportHolding& h : d.holds) {
        const bool sized = h.kind == platform::ReportHolding::Kind::Text ||
                           h.kind == platform::ReportHolding::Kind::Name ||
                           h.kind == platform::ReportHolding::Kind::Number;
        if (sized != (h.length > 0))
            fuzz::faute(QStringLiteral("contenu accepté sans sa longueur, ou avec une longueur de trop"));
    }
    for (const platform::ReportTotal& t : d.totals) {
        if (t.addends.isEmpty())
            fuzz::faute(QStringLiteral("total accepté sans rien à additionner"));
    }
    if (!d.pageSize.isValid())
        fuzz::faute(QStringLiteral("format de page accepté sans être valide"));
    // NaN and infinities are rejected. The font size must be strictly positive, while margins may
    // be zero.
    if (!std::isfinite(d.fontSize) || d.fontSize <= 0)
        fuzz::faute(QStringLiteral("taille de police acceptée sans être un nombre positif"));
    const QMarginsF& m = d.marginsMm;
    for (const double v : {m.left(), m.top(), m.right(), m.bottom()}) {
        if (!std::isfinite(v) || v < 0)
            fuzz::faute(QStringLiteral("marge acceptée sans être un nombre positif"));
    }
}

}  // namespace

// Each input becomes the contents of FUZZ.RPT before `lit_definition` runs.
VELMORA_FUZZ_FICHIER("FUZZ.RPT", lit_definition)
