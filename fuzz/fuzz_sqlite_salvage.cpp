// The salvage reader of damaged year files: whatever the bytes, it reads what
// it finds or refuses the file with a message, and what it gives holds
// together (rows in key order, one copy each, no more values than columns).
#include "support.h"

#include "data/schema.h"
#include "database/database.h"
#include "database/sqlite_salvage.h"
#include "platform/program_folder.h"

#include <QDir>

namespace {

namespace salvage = platform::salvage;

// The year's tables as a file made from the schema holds them.
const QList<salvage::Shape>& formes()
{
    static const QList<salvage::Shape> shapes = [] {
        const QString chemin = QDir(fuzz::dossier()).filePath(QStringLiteral("modele.db"));
        platform::Result<platform::Database> base = platform::createDatabase(chemin);
        if (!base.ok() || !cree_schema(base.value()).ok())
            fuzz::faute(QStringLiteral("schéma non écrit"));
        platform::Result<QList<salvage::Shape>> s = salvage::shapesOf(base.value());
        (void)base.value().close();
        if (!s.ok())
            fuzz::faute(QStringLiteral("formes illisibles"));
        return s.value();
    }();
    return shapes;
}

void lit_fichier_endommage()
{
    const platform::Result<salvage::File> lu =
        salvage::read(platform::inProgramFolder(QStringLiteral("F2023_24.mdb")), formes());
    if (!lu.ok()) {
        if (lu.error().description.isEmpty())
            fuzz::faute(QStringLiteral("refus sans message"));
        return;
    }
    for (const salvage::Table& t : lu.value().tables) {
        for (size_t i = 0; i < t.rows.size(); ++i) {
            if (i > 0 && t.rows[i - 1].rowid >= t.rows[i].rowid)
                fuzz::faute(QStringLiteral("lignes hors de l'ordre des clés ou en double dans ") + t.name);
            if (t.rows[i].values.size() > t.rows[i].columns)
                fuzz::faute(QStringLiteral("plus de valeurs que de colonnes dans ") + t.name);
        }
    }
}

}  // namespace

VELMORA_FUZZ_FICHIER("F2023_24.mdb", lit_fichier_endommage)
