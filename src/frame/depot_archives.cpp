#include "frame/depot_archives.h"

#include "data/annees.h"
#include "data/filiation.h"
#include "data/grand_livre.h"
#include "database/checked_files.h"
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
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

using platform::Result;
using platform::Status;

namespace {

bool en_cours = false;

const QString alias = QStringLiteral("copie");

// F2023_24.avant-fin-de-travail-20240315-2.mdb: what was kept, what it was, when.
const QRegularExpression& forme_gardee()
{
    static const QRegularExpression forme(QStringLiteral("^(.+?)\\.([a-z0-9_-]+?)-(\\d{8})(-\\d+)?\\.(mdb|vlm)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return forme;
}

std::optional<int> marque(platform::Database& base, const QString& schema)
{
    const Result<std::optional<int>> annee = annee_marquee(base, schema);
    return annee.ok() ? annee.value() : std::nullopt;
}

QString identifiant(const QString& nom)
{
    return QLatin1Char('"') + QString(nom).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

Result<QStringList> colonnes(platform::Database& base, const QString& schema, const QString& table)
{
    Result<platform::Recordset> r =
        base.openQuery(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"), {table, schema});
    if (!r.ok())
        return r.error();
    QStringList noms;
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
        noms.append(q.value(0).toString());
    return noms;
}

// The rows of the copy's `table` that the file does not hold as they are
// (all of them when `toutes`), each column compared byte for byte, the
// running totals left out: the value of each in the column `cle`, and
// whether the file holds a row of that value (changed, not missing). None
// when the copy has no such table.
Result<QList<std::pair<QVariant, bool>>> ecarts(platform::Database& base, const QString& table, bool toutes,
                                                const QString& cle, bool cle_requise)
{
    const Result<QStringList> copie = colonnes(base, alias, table);
    if (!copie.ok())
        return copie.error();
    const Result<QStringList> fichier = colonnes(base, QStringLiteral("main"), table);
    if (!fichier.ok())
        return fichier.error();
    const QStringList derivees = totaux_courants(table);
    QStringList gauche, droite;
    qsizetype rang = -1;
    for (const QString& c : copie.value()) {
        if (derivees.contains(c, Qt::CaseInsensitive))
            continue;
        if (c.compare(cle, Qt::CaseInsensitive) == 0)
            rang = gauche.size();
        // Texts compared as stored: the program's collation takes "Dupont" for "DUPONT".
        gauche.append(identifiant(c) + QStringLiteral(" COLLATE BINARY AS c%1").arg(gauche.size()));
        droite.append(fichier.value().contains(c, Qt::CaseInsensitive) ? identifiant(c) : QStringLiteral("NULL"));
    }
    QList<std::pair<QVariant, bool>> lignes;
    if (gauche.isEmpty())
        return lignes;
    if (cle_requise && rang < 0)
        return platform::makeError(platform::dberr::ItemNotFound,
                                   QStringLiteral("le champ %1 de la table %2 manque").arg(cle, table));
    QString sql =
        QStringLiteral("SELECT %1 FROM %2.%3").arg(gauche.join(QStringLiteral(", ")), alias, identifiant(table));
    const bool comparee = !toutes && !fichier.value().isEmpty();
    if (comparee)
        sql += QStringLiteral(" EXCEPT SELECT %1 FROM main.%2")
                   .arg(droite.join(QStringLiteral(", ")), identifiant(table));
    const QString lu = rang < 0 ? QStringLiteral("NULL") : QStringLiteral("d.c%1").arg(rang);
    // A row of the same number in the file: the same row, changed.
    const QString tenue = comparee && rang >= 0 && fichier.value().contains(cle, Qt::CaseInsensitive)
                              ? QStringLiteral("EXISTS (SELECT 1 FROM main.%1 f WHERE f.%2 = %3)")
                                    .arg(identifiant(table), identifiant(cle), lu)
                              : QStringLiteral("0");
    Result<platform::Recordset> r =
        base.openQuery(QStringLiteral("SELECT %1, %2 FROM (%3) d ORDER BY 1").arg(lu, tenue, sql));
    if (!r.ok())
        return r.error();
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
        lignes.append({q.value(0), q.value(1).toLongLong() != 0});
    return lignes;
}

// The surplus read on the file's connection with the copy attached.
Status lit_surplus(platform::Database& base, Surplus& s)
{
    const std::optional<int> copie = marque(base, alias);
    const std::optional<int> fichier = marque(base, QStringLiteral("main"));
    if (copie && fichier && *copie != *fichier)
        s.autre_annee = copie;
    const bool toutes = s.autre_annee.has_value();
    const auto de = [&s](bool modifiee) -> Lignes& { return modifiee ? s.modifiees : s.manquantes; };
    for (auto [liste, table] :
         {std::pair{&Lignes::recus, "Frais_Scol"}, std::pair{&Lignes::recus_avances, "F_Avances"}}) {
        const Result<QList<std::pair<QVariant, bool>>> lignes =
            ecarts(base, QString::fromLatin1(table), toutes, QStringLiteral("Num_recu"), true);
        if (!lignes.ok())
            return lignes.status();
        for (const auto& [recu, modifiee] : lignes.value())
            (de(modifiee).*liste).append(recu.toLongLong());
    }
    const struct {
        qint64 Lignes::*nombre;
        const char* table;
    } comptes[] = {{&Lignes::eleves, "EFFECTIF"},
                   {&Lignes::classes, "DIVISIONS"},
                   {&Lignes::agents, "Agents"},
                   {&Lignes::mouvements, "Recettes"},
                   {&Lignes::mouvements, "Depenses"}};
    for (const auto& c : comptes) {
        const Result<QList<std::pair<QVariant, bool>>> lignes =
            ecarts(base, QString::fromLatin1(c.table), toutes, QStringLiteral("Num"), false);
        if (!lignes.ok())
            return lignes.status();
        for (const auto& [numero, modifiee] : lignes.value())
            ++(de(modifiee).*c.nombre);
    }
    return {};
}

// Whether both files hold the same bytes.
bool memes_octets(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 bloc = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(bloc);
        if (x.isEmpty() || x != fb.read(bloc))
            return false;
    }
    return fb.atEnd();
}

// Whether the file in `place` is a copy of `source` that the program made,
// still as it was made, and `source` descends from it by the program's own
// work: its newest identity is one `source` holds, whose noted size and
// change counter the file still has (nothing added rows into it or put
// another file there since), and both say the same year. Read only; neither
// file is read whole.
bool telle_qu_ecrite(const QString& source, const QString& place)
{
    const platform::FileState etat = platform::fileState(place);
    if (!etat.readable || etat.journal)
        return false;
    Result<platform::Database> base = ouvre_fichier_annee(source, sans_annee, true);
    if (!base.ok())
        return false;
    bool ecrite = false;
    if (attache_fichier_annee(base.value(), place, alias).ok()) {
        const Result<QStringList> siennes = copies_inscrites(base.value());
        const Result<QStringList> celles = copies_inscrites(base.value(), alias);
        if (siennes.ok() && celles.ok() && !celles.value().isEmpty() &&
            siennes.value().contains(celles.value().last())) {
            const Result<QString> notee = copie_ecrite(base.value(), celles.value().last());
            ecrite = notee.ok() && notee.value() == etat_copie(etat.size, etat.changeCounter) &&
                     marque(base.value(), alias) == marque(base.value(), QStringLiteral("main"));
        }
        (void)base.value().detach(alias);
    }
    (void)base.value().close();
    return ecrite;
}

// A new identity recorded in the year file before its copy, as its newest.
// Found whole just before (the quit's check), it stays known whole: the next
// start need not read it again for one row of ours.
Status inscrit_identite(const QString& source)
{
    const platform::FileState avant = platform::fileState(source);
    Result<platform::Database> base = ouvre_fichier_annee(source, sans_annee);
    if (!base.ok())
        return base.status();
    Status s = inscrit_copie(base.value(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const Status fermeture = base.value().close();
    if (s.ok())
        s = fermeture;
    if (s.ok())
        platform::wholeAfterOwnWrite(source, avant);
    else
        platform::forgetChecked(source);
    return s;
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

std::optional<Surplus> a_garder(const QString& place, const DemandeDepot& demande)
{
    if (demande.inscrite && telle_qu_ecrite(demande.source, place))
        return std::nullopt;
    if (memes_octets(place, demande.source))
        return std::nullopt;
    Surplus s = surplus_de(place, demande.source);
    if (!s.vide())
        return s;
    // What was read was compared; a page the comparison did not read may still be damaged.
    const Result<QString> controle = controle_rapide(place);
    if (controle.ok() && controle.value() == QStringLiteral("ok"))
        return std::nullopt;
    s.illisible =
        QStringLiteral("endommagé : ") +
        (controle.ok() ? controle.value().section(QLatin1Char('\n'), 0, 0) : controle.error().description);
    return s;
}

QString deja_gardee(const QString& dossier, const QString& nom, const QString& fichier)
{
    const QFileInfo info(nom);
    for (const QString& f : platform::Files::list(dossier, info.completeBaseName() + QStringLiteral(".*"))) {
        const std::optional<NomGarde> garde = lit_nom_garde(f);
        const QString chemin = QDir(dossier).filePath(f);
        if (garde && garde->fichier.compare(info.completeBaseName(), Qt::CaseInsensitive) == 0 &&
            QFileInfo(f).suffix().compare(info.suffix(), Qt::CaseInsensitive) == 0 &&
            memes_octets(chemin, fichier))
            return chemin;
    }
    return {};
}

Surplus surplus_de(const QString& copie, const QString& fichier)
{
    Surplus s;
    QFile f(copie);
    if (!f.open(QIODevice::ReadOnly)) {
        s.illisible = f.errorString();
        return s;
    }
    if (f.read(16) != QByteArrayLiteral("SQLite format 3\0")) {
        s.illisible =
            QStringLiteral("ce n'est pas une base de données lisible, son début est peut-être endommagé");
        return s;
    }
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
        return QStringLiteral("un contenu qui n'a pas pu être lu (%1)").arg(s.illisible);
    const auto recus = [](QList<qint64> numeros) {
        numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
        return QStringLiteral(" (") + numeros_recus(numeros) + QLatin1Char(')');
    };
    // Each kind missing, then changed.
    const Lignes* const sortes[] = {&s.manquantes, &s.modifiees};
    QStringList tenu;
    const auto dit = [&](const auto& quoi, const char* un, const char* plusieurs, const char* un_modifie,
                         const char* plusieurs_modifies) {
        for (int m = 0; m < 2; ++m) {
            const auto& v = sortes[m]->*quoi;
            QString texte;
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QList<qint64>>) {
                if (!v.isEmpty())
                    texte = pluriel(v.size(), m ? un_modifie : un, m ? plusieurs_modifies : plusieurs) + recus(v);
            } else if (v) {
                texte = pluriel(v, m ? un_modifie : un, m ? plusieurs_modifies : plusieurs);
            }
            if (!texte.isEmpty())
                tenu.append(texte);
        }
    };
    dit(&Lignes::recus, "versement", "versements", "versement modifié", "versements modifiés");
    dit(&Lignes::recus_avances, "avance", "avances", "avance modifiée", "avances modifiées");
    dit(&Lignes::eleves, "élève", "élèves", "élève modifié", "élèves modifiés");
    dit(&Lignes::classes, "classe", "classes", "classe modifiée", "classes modifiées");
    dit(&Lignes::agents, "agent", "agents", "agent modifié", "agents modifiés");
    dit(&Lignes::mouvements, "recette ou dépense", "recettes ou dépenses", "recette ou dépense modifiée",
        "recettes ou dépenses modifiées");
    const QString liste = tenu.join(QStringLiteral(", "));
    return s.autre_annee
               ? QStringLiteral("l'année scolaire %1 (%2)").arg(libelle_annee_scolaire(*s.autre_annee), liste)
               : liste;
}

QString texte_remplacee(const Depot& depot, const QString& etait)
{
    if (!depot.remplacee)
        return {};
    const Surplus& s = depot.remplacee->surplus;
    if (!s.illisible.isEmpty())
        return QStringLiteral(
                   "Le fichier %1, %2, n'a pas pu être lu (%3) : il peut contenir ce que la base de l'année "
                   "n'a pas.\nIl est gardé dans %4, d'où « Importer la base » peut le réparer et le restaurer.")
            .arg(depot.chemin, etait, s.illisible, depot.remplacee->chemin);
    return QStringLiteral(
               "Le fichier %1, %2, contenait ce que la base de l'année n'a pas : %3.\nIl est gardé "
               "dans %4, d'où « Importer la base » peut le restaurer.")
        .arg(depot.chemin, etait, texte_surplus(s), depot.remplacee->chemin);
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

std::optional<NomGarde> lit_nom_garde(const QString& nom)
{
    const QRegularExpressionMatch m = forme_gardee().match(nom.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return NomGarde{m.captured(1), m.captured(2), QDate::fromString(m.captured(3), QStringLiteral("yyyyMMdd"))};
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
        // Kept once: a copy kept before with the same bytes (a quit cut short
        // kept it, then the next kept it again) is named, and nothing written.
        if (!demande.avec_journal || !QFileInfo::exists(platform::journalOf(demande.source))) {
            const QString meme = deja_gardee(archives, QFileInfo(demande.source).fileName(), demande.source);
            if (!meme.isEmpty()) {
                Depot depot;
                depot.chemin = chemin_montre(meme);
                depot.deja = true;
                return depot;
            }
        }
        cible = nom_gardee(archives, QFileInfo(demande.source).fileName(), demande.quoi);
        if (cible.isEmpty())
            return erreur_ecriture(archives, platform::makeError(platform::err::FileExists));
    } else {
        cible = platform::findName(QFileInfo(cible).path(), QFileInfo(cible).fileName());
    }
    Depot depot;
    depot.chemin = chemin_montre(cible);

    // What stands in the place is kept first, unless it may go as it stands:
    // copied to its kept name, so that each file is at every moment either as
    // it was or as it will be.
    std::optional<QString> gardee;  // a kept copy written here
    const QFileInfo la(cible);
    if (!demande.cible.isEmpty() && la.isFile() && la.size() > 0) {
        if (std::optional<Surplus> surplus = a_garder(cible, demande)) {
            QString nom = deja_gardee(la.absolutePath(), la.fileName(), cible);
            if (nom.isEmpty()) {
                nom = nom_gardee(la.absolutePath(), la.fileName(), demande.quoi);
                if (nom.isEmpty())
                    return erreur_ecriture(cible, platform::makeError(platform::err::FileExists));
                if (Status s = platform::Files::copy(cible, nom); !s.ok())
                    return erreur_ecriture(nom, s.error());
                gardee = nom;
            }
            depot.remplacee = Depot::Gardee{chemin_montre(nom), std::move(*surplus)};
        }
    }
    // The file in the place stayed as it was: its kept copy is one too many.
    const auto retire_gardee = [&gardee] {
        if (gardee)
            (void)platform::Files::remove(*gardee);
    };
    if (demande.inscrite) {
        if (Status s = inscrit_identite(demande.source); !s.ok()) {
            retire_gardee();
            return erreur_ecriture(demande.source, s.error());
        }
    }
    if (Status s = platform::Files::copy(demande.source, cible); !s.ok()) {
        retire_gardee();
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
