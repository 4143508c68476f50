#include "years/reparation.h"

#include "data/schema.h"
#include "frame/connexion_annee.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QDir>

using platform::Database;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

bool ouverte = false;

const QString prov()
{
    return platform::inProgramFolder(QStringLiteral("prov.mdb"));
}

// Copies every row of `table` that can be read from `source` into `cible`.
Status sauve_table(Database& source, Database& cible, const QString& table)
{
    Result<QStringList> colonnesSource = source.fieldNames(table);
    Result<QStringList> colonnesCible = cible.fieldNames(table);
    if (!colonnesSource.ok() || !colonnesCible.ok())
        return {};  // a table the damaged file lost stays empty
    QStringList communes;
    for (const QString& c : colonnesCible.value()) {
        if (colonnesSource.value().contains(c, Qt::CaseInsensitive))
            communes.append(c);
    }
    if (communes.isEmpty())
        return {};
    const QString liste = communes.join(QLatin1Char(','));
    const QString insertion = QStringLiteral("INSERT OR IGNORE INTO ") + table + QStringLiteral(" (") + liste +
                              QStringLiteral(") VALUES (?") + QStringLiteral(",?").repeated(communes.size() - 1) +
                              QLatin1Char(')');
    if (Status s = cible.execute(QStringLiteral("DELETE FROM ") + table); !s.ok())
        return s;
    const auto copie = [&](platform::Recordset& lignes) -> Status {
        for (lignes.moveFirst(); !lignes.eof(); lignes.moveNext()) {
            QVariantList valeurs;
            for (int i = 0; i < lignes.fieldCount(); ++i)
                valeurs.append(lignes.value(i));
            if (Status s = cible.execute(insertion, valeurs); !s.ok())
                return s;
        }
        return {};
    };
    const QString lecture = QStringLiteral("SELECT ") + liste + QStringLiteral(" FROM ") + table;
    Result<platform::Recordset> tout = source.openQuery(lecture);
    if (tout.ok())
        return copie(tout.value());
    // The table cannot be read through: row by row, as far as its keys go.
    Result<QVariant> dernier = source.scalar(QStringLiteral("SELECT max(rowid) FROM ") + table);
    const qint64 fin = dernier.ok() ? std::min<qint64>(dernier.value().toLongLong(), 10'000'000) : 100'000;
    for (qint64 cle = 1; cle <= fin; ++cle) {
        Result<platform::Recordset> ligne = source.openQuery(lecture + QStringLiteral(" WHERE rowid = ?"), {cle});
        if (ligne.ok()) {
            if (Status s = copie(ligne.value()); !s.ok())
                return s;
        }
    }
    return {};
}

Status sauvetage(const QString& chemin, const QString& copie)
{
    Result<Database> source = platform::openDatabaseFile(chemin, true);
    if (!source.ok())
        return source.error();
    Result<Database> cible = platform::createDatabase(copie);
    if (!cible.ok())
        return cible.error();
    Status s = cree_schema(cible.value());
    if (s.ok()) {
        Result<platform::Transaction> t = cible.value().begin();
        s = t.status();
        for (const char* table : {"INI", "DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Agents",
                                  "Recettes", "Depenses", "c_scol", "Recap2", "Permn"}) {
            if (s.ok())
                s = sauve_table(source.value(), cible.value(), QString::fromLatin1(table));
        }
        // Keys given once are never given again, even those of deleted rows.
        Result<platform::Recordset> suites =
            source.value().openQuery(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        if (s.ok() && suites.ok()) {
            for (platform::Recordset& r = suites.value(); !r.eof() && s.ok(); r.moveNext()) {
                s = cible.value().execute(
                    QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                    {r.value(1), r.value(0)});
                if (s.ok())
                    s = cible.value().execute(
                        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                                       "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
                        {r.value(0), r.value(1), r.value(0)});
            }
        }
        if (s.ok())
            s = t.value().commit();
    }
    (void)source.value().close();
    const Status fermeture = cible.value().close();
    return s.ok() ? fermeture : s;
}

}  // namespace

QStringList fichiers_annees()
{
    return platform::Files::list(platform::programFolder(), QStringLiteral("F20*.MDB"));
}

Status repare_fichier(const QString& chemin)
{
    const QString copie = prov();
    // A repair cut short leaves its copy, and may leave the copy's journal.
    for (const QString& reste : {copie, copie + QStringLiteral("-journal")}) {
        if (platform::Files::exists(reste, platform::attr::Normal)) {
            if (Status s = platform::Files::remove(reste); !s.ok())
                return s;
        }
    }
    if (!platform::Files::exists(chemin, platform::attr::Normal))
        return platform::makeError(platform::err::FileNotFound);

    // A sound file compacts in one statement; a damaged one is salvaged.
    Status s;
    {
        Result<Database> source = platform::openDatabaseFile(chemin, true);
        s = source.status();
        if (s.ok()) {
            s = source.value().execute(QStringLiteral("VACUUM INTO ?"), {copie});
            (void)source.value().close();
        }
    }
    if (!s.ok()) {
        (void)platform::Files::remove(copie);
        s = sauvetage(chemin, copie);
    }
    if (s.ok()) {
        Result<QString> controle = platform::integrityCheck(copie);
        if (!controle.ok())
            s = controle.error();
        else if (controle.value() != QStringLiteral("ok"))
            s = platform::makeError(platform::dberr::NotADatabase,
                                    QStringLiteral("La copie réparée n'est pas saine : ") + controle.value());
    }
    if (s.ok())
        s = platform::Files::renameOver(copie, chemin);
    if (!s.ok())
        (void)platform::Files::remove(copie);
    return s;
}

void repare_base(const QString& fichier_choisi)
{
    ferme_base_ou_quitte();
    const auto echec = [](const platform::Error& e) {
        platform::MsgBox(texte_erreur(e), mb::Exclamation, QStringLiteral("Velmora"));
        platform::endProgram();
    };
    const QString chemin = QDir(platform::programFolder()).filePath(fichier_choisi.trimmed());
    if (Status s = repare_fichier(chemin); !s.ok())
        echec(s.error());
    ouvre_base_annee();
    if (!etat().base_annee.isOpen())
        echec(platform::makeError(platform::dberr::CannotOpen,
                                  QStringLiteral("La base de l'année ne s'ouvre pas après la réparation.")));
    if (Status s = recalcule_totaux_classes(); !s.ok())
        echec(s.error());
    platform::MsgBox(QStringLiteral("Base de données réparée avec succès"), mb::Exclamation,
                     QStringLiteral("Velmora"));
}

bool reparation_ouverte()
{
    return ouverte;
}

void marque_reparation_ouverte(bool o)
{
    ouverte = o;
}
