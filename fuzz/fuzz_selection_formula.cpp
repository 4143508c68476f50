// Selection formulas: a formula that is accepted gives a condition that SQLite
// runs with one bound value per "?".
#include "support.h"

#include "data/schema.h"
#include "database/database.h"
#include "report/report_formula.h"

#include <QDir>

namespace {

// Opened once for the whole process and shared by every input; each accepted condition is counted
// against its EFFECTIF table.
platform::Database* base = nullptr;
// The field names the parser is told EFFECTIF has.
QStringList champs;

}  // namespace

// Builds a year database with the schema in the temporary folder. Any failure aborts, so each
// input runs against a ready database.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare();
    platform::Result<platform::Database> cree =
        platform::createDatabase(QDir(fuzz::dossier()).filePath(QStringLiteral("formules.mdb")));
    if (!cree.ok())
        fuzz::faute(cree.error().description);
    base = new platform::Database(cree.value());
    if (!cree_schema(*base).ok())
        fuzz::faute(QStringLiteral("schéma non créé"));
    champs = base->fieldNames(QStringLiteral("EFFECTIF")).value();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString formule = fuzz::texte(data, size);
    const platform::Result<platform::SqlCondition> lu =
        platform::parseSelectionFormula(formule, QStringLiteral("EFFECTIF"), champs);
    if (!lu.ok()) {
        if (lu.error().description.isEmpty())
            fuzz::faute(QStringLiteral("refus sans message"));
        return 0;
    }
    const platform::SqlCondition& c = lu.value();
    if (c.sql.count(QLatin1Char('?')) != c.parameters.size())
        fuzz::faute(QStringLiteral("paramètres en nombre différent des \"?\" : ") + c.sql);
    QString sql = QStringLiteral("SELECT count(*) FROM EFFECTIF");
    // An empty condition means no filter, so the query counts every row without a WHERE clause.
    if (!c.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    // The parameters are bound to the "?" marks in order. An error here means the parser accepted
    // a formula whose SQL SQLite cannot run.
    const platform::Result<QVariant> n = base->scalar(sql, c.parameters);
    if (!n.ok())
        fuzz::faute(QStringLiteral("formule acceptée que SQLite refuse : ") + n.error().description);
    return 0;
}
