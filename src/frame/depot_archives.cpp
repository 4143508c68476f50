#include "frame/depot_archives.h"

#include "data/annees.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "shared/messages.h"
#include "shared/noms_fichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using platform::Result;
using platform::Status;

namespace {

bool en_cours = false;

const QString alias = QStringLiteral("copie");

// The rows of the copy's `table` that the file lacks, told by `colonnes`;
// all of them when the copy is of another year.
QString manquantes(const char* colonnes, const char* table, bool toutes)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2.%3").arg(QLatin1String(colonnes), alias, QLatin1String(table));
    if (!toutes)
        sql += QStringLiteral(" EXCEPT SELECT %1 FROM main.%2").arg(QLatin1String(colonnes), QLatin1String(table));
    return sql;
}

std::optional<int> marque(platform::Database& base, const QString& schema)
{
    const Result<std::optional<int>> annee = annee_marquee(base, schema);
    return annee.ok() ? annee.value() : std::nullopt;
}

// The surplus read on the file's connection with the copy attached.
Status lit_surplus(platform::Database& base, Surplus& s)
{
    const std::optional<int> copie = marque(base, alias);
    const std::optional<int> fichier = marque(base, QStringLiteral("main"));
    if (copie && fichier && *copie != *fichier)
        s.autre_annee = copie;
    const bool toutes = s.autre_annee.has_value();
    for (auto [liste, table] : {std::pair{&s.recus, "Frais_Scol"}, std::pair{&s.recus_avances, "F_Avances"}}) {
        Result<platform::Recordset> r = base.openQuery(QStringLiteral("SELECT Num_recu FROM (%1) ORDER BY 1")
                                                           .arg(manquantes("Num_recu, num_eleve", table, toutes)));
        if (!r.ok())
            return r.status();
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
            liste->append(q.value(0).toLongLong());
    }
    const struct {
        qint64* nombre;
        const char* table;
    } comptes[] = {{&s.eleves, "EFFECTIF"},
                   {&s.classes, "DIVISIONS"},
                   {&s.agents, "Agents"},
                   {&s.mouvements, "Recettes"},
                   {&s.mouvements, "Depenses"}};
    for (const auto& c : comptes) {
        const Result<QVariant> n =
            base.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(manquantes("Num", c.table, toutes)));
        if (!n.ok())
            return n.status();
        *c.nombre += n.value().toLongLong();
    }
    return {};
}

platform::Error erreur_ecriture(const QString& chemin, const platform::Error& e)
{
    return erreur_fichier(
        chemin, platform::makeError(e.number, chemin_montre(chemin) + QStringLiteral(" : ") + e.description));
}

class EnCours {
public:
    EnCours() : avant_(std::exchange(en_cours, true)) {}
    ~EnCours() { en_cours = avant_; }
    EnCours(const EnCours&) = delete;
    EnCours& operator=(const EnCours&) = delete;

private:
    bool avant_;
};

}  // namespace

Surplus surplus_de(const QString& copie, const QString& fichier)
{
    Surplus s;
    // Rows lie only in a database file: one that does not even begin as one holds none.
    QFile f(copie);
    if (!f.open(QIODevice::ReadOnly)) {
        s.illisible = f.errorString();
        return s;
    }
    if (f.read(16) != QByteArrayLiteral("SQLite format 3\0"))
        return s;
    f.close();
    Result<platform::Database> base = ouvre_fichier_annee(fichier, sans_annee, true);
    if (!base.ok()) {
        s.illisible = base.error().description;
        return s;
    }
    // Attached to a connection that only reads: a journal beside the copy is
    // never played back into it, and the copy is then not compared.
    Status lu = attache_fichier_annee(base.value(), copie, alias);
    if (lu.ok()) {
        lu = lit_surplus(base.value(), s);
        (void)base.value().detach(alias);
    }
    (void)base.value().close();
    if (!lu.ok()) {
        s = Surplus{};
        s.illisible = lu.description();
    }
    return s;
}

QString texte_surplus(const Surplus& s)
{
    if (!s.illisible.isEmpty())
        return QStringLiteral("un contenu qui n'a pas pu être comparé (%1)").arg(s.illisible);
    const auto recus = [](QList<qint64> numeros) {
        numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
        return QStringLiteral(" (reçus n° ") + plages(numeros) + QLatin1Char(')');
    };
    QStringList tenu;
    if (!s.recus.isEmpty())
        tenu.append(pluriel(s.recus.size(), "versement", "versements") + recus(s.recus));
    if (!s.recus_avances.isEmpty())
        tenu.append(pluriel(s.recus_avances.size(), "avance", "avances") + recus(s.recus_avances));
    if (s.eleves)
        tenu.append(pluriel(s.eleves, "élève", "élèves"));
    if (s.classes)
        tenu.append(pluriel(s.classes, "classe", "classes"));
    if (s.agents)
        tenu.append(pluriel(s.agents, "agent", "agents"));
    if (s.mouvements)
        tenu.append(pluriel(s.mouvements, "recette ou dépense", "recettes ou dépenses"));
    const QString liste = tenu.join(QStringLiteral(", "));
    return s.autre_annee
               ? QStringLiteral("l'année scolaire %1 (%2)").arg(libelle_annee_scolaire(*s.autre_annee), liste)
               : liste;
}

QString texte_remplacee(const Depot& depot, const QString& etait)
{
    if (!depot.remplacee)
        return {};
    return QStringLiteral(
               "Le fichier %1, %2, contenait ce que la base de l'année n'a pas : %3.\nIl est gardé "
               "dans %4, d'où « Importer la base » peut le restaurer.")
        .arg(depot.chemin, etait, texte_surplus(depot.remplacee->surplus), depot.remplacee->chemin);
}

QString nom_gardee(const QString& dossier, const QString& nom, const QString& quoi)
{
    const QFileInfo info(nom);
    const QString base = info.completeBaseName() + QLatin1Char('.') + quoi + QLatin1Char('-') +
                         platform::today().toString(QStringLiteral("yyyyMMdd"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1; n < 10'000; ++n) {
        const QString cible =
            QDir(dossier).filePath(base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + extension);
        // Whatever the case of a name there, and a link that leads nowhere.
        if (!platform::Files::exists(cible, platform::attr::Hidden | platform::attr::Folder) &&
            !QFileInfo(cible).isSymLink())
            return cible;
    }
    return {};
}

QString chemin_montre(const QString& chemin)
{
    const QString relatif = QDir(platform::programFolder()).relativeFilePath(chemin);
    return QDir::toNativeSeparators(relatif.startsWith(QStringLiteral("..")) ? QFileInfo(chemin).absoluteFilePath()
                                                                             : relatif);
}

bool depot_en_cours()
{
    return en_cours;
}

Result<Depot> depose_dans_archives(const DemandeDepot& demande)
{
    const EnCours marque;
    QString cible = demande.cible;
    if (cible.isEmpty()) {
        const QString archives = platform::inProgramFolder(noms_fichiers::archives());
        if (!platform::Files::exists(archives, platform::attr::Folder)) {
            if (Status s = platform::Files::makeFolder(archives); !s.ok())
                return erreur_ecriture(archives, s.error());
        }
        cible = nom_gardee(archives, QFileInfo(demande.source).fileName(), demande.quoi);
        if (cible.isEmpty())
            return erreur_ecriture(archives, platform::makeError(platform::err::FileExists));
    } else {
        cible = platform::findName(QFileInfo(cible).path(), QFileInfo(cible).fileName());
    }
    Depot depot;
    depot.chemin = chemin_montre(cible);

    // What stands in the place is kept first, when it holds what the source
    // lacks: copied to its kept name, so that each file is at every moment
    // either as it was or as it will be.
    std::optional<QString> gardee;
    const QFileInfo la(cible);
    if (!demande.cible.isEmpty() && la.isFile() && la.size() > 0) {
        Surplus surplus = surplus_de(cible, demande.source);
        if (!surplus.vide()) {
            const QString nom = nom_gardee(la.absolutePath(), la.fileName(), demande.quoi);
            if (nom.isEmpty())
                return erreur_ecriture(cible, platform::makeError(platform::err::FileExists));
            if (Status s = platform::Files::copy(cible, nom); !s.ok())
                return erreur_ecriture(nom, s.error());
            gardee = nom;
            depot.remplacee = Depot::Gardee{chemin_montre(nom), std::move(surplus)};
        }
    }
    if (Status s = platform::Files::copy(demande.source, cible); !s.ok()) {
        // The file in the place stayed as it was: its kept copy is one too many.
        if (gardee)
            (void)platform::Files::remove(*gardee);
        return erreur_ecriture(cible, s.error());
    }
    const QString journal = platform::journalOf(demande.source);
    if (demande.avec_journal && QFileInfo::exists(journal)) {
        if (Status s = platform::Files::rename(journal, platform::journalOf(cible)); !s.ok()) {
            // Without its journal the copy is not the file as it was.
            if (demande.cible.isEmpty())
                (void)platform::Files::remove(cible);
            return erreur_fichier(journal, s.error());
        }
        depot.journal = true;
    }
    return depot;
}
