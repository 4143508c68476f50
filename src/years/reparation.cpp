#include "years/reparation.h"

#include "data/grand_livre.h"
#include "data/sauvetage.h"

#include "data/schema.h"
#include "database/database.h"
#include "database/sqlite_salvage.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/depot_archives.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/noms_fichiers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <future>
#include <map>
#include <vector>

using platform::Database;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;
namespace salvage = platform::salvage;

namespace {

bool ouverte = false;

const QString succes = QStringLiteral("Base de données réparée avec succès");

QString prov()
{
    return platform::inProgramFolder(noms_fichiers::copie_reparation());
}

Status echec_base(const QString& texte)
{
    return platform::makeError(platform::dberr::NotADatabase, texte);
}

// --- Writing what was read into the fresh file -----------------------------------------

qsizetype position(const QStringList& noms, const QString& nom)
{
    for (qsizetype i = 0; i < noms.size(); ++i) {
        if (noms.at(i).compare(nom, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// What the file's indexes still say of a row lost: the indexed values by
// column name (in lower case).
using Connu = QList<std::pair<QString, QVariant>>;

// The rows a table lost, as its indexes tell them.
struct Perdues {
    QList<qint64> cles;            // their rowids, ascending
    QList<qint64> recus;           // their receipt numbers, ascending
    QHash<qint64, Connu> connues;  // what is known of each, where the rows are made again
    bool entier = false;           // one of the table's indexes was read whole
};

// The rowids of the rows kept, given in ascending order: runs of keys that
// follow each other, so that a table's keys take a few runs whatever its size.
class Gardees {
public:
    void ajoute(qint64 cle)
    {
        if (!suites_.empty() && cle > suites_.back().second && cle - 1 == suites_.back().second)
            suites_.back().second = cle;
        else
            suites_.emplace_back(cle, cle);
        ++nombre_;
    }
    bool contient(qint64 cle) const
    {
        const auto it = std::upper_bound(suites_.begin(), suites_.end(), cle,
                                         [](qint64 k, const std::pair<qint64, qint64>& s) { return k < s.first; });
        return it != suites_.begin() && cle <= std::prev(it)->second;
    }
    int nombre() const { return nombre_; }

private:
    std::vector<std::pair<qint64, qint64>> suites_;  // first and last key of each run
    int nombre_ = 0;
};

// Writes what the damaged file still holds, table by table, each table's rows
// read from the file as they are written.
class Ecriture {
public:
    Ecriture(Database& cible, salvage::Reading& lu, const QList<salvage::Shape>& formes)
        : cible_(cible), lu_(lu), f_(lu.file()), formes_(formes)
    {
    }

    Status ecrit(BilanReparation& bilan)
    {
        for (const salvage::Shape& forme : formes_) {
            BilanTable b;
            b.table = forme.table;
            if (Status s = table(forme, b); !s.ok())
                return s;
            bilans_.insert(forme.table.toLower(), b);
        }
        if (Status s = suites(); !s.ok())
            return s;
        // Rows the pupils and classes tables lost, made again from what the
        // indexes and the rows that point at them still say.
        if (Status s = refait_eleves(); !s.ok())
            return s;
        if (Status s = refait_classes(); !s.ok())
            return s;
        if (Status s = refait_presents(); !s.ok())
            return s;
        for (const salvage::Shape& forme : formes_) {
            const BilanTable& b = bilans_.value(forme.table.toLower());
            if (b.perdues || b.pages_illisibles || b.refaites || b.par_defaut || b.partielles || b.ecartees ||
                b.absente)
                bilan.tables.append(b);
        }
        egarees(bilan);
        return {};
    }

private:
    // Rows no table could take, one line for the pages that fit the same
    // tables: a free list lost with its deleted rows is one line, not one a page.
    void egarees(BilanReparation& bilan) const
    {
        std::map<QStringList, std::pair<qsizetype, int>> parCandidates;  // rows, pages
        for (const salvage::Stray& e : f_.strays) {
            auto& [lignes, pages] = parCandidates[e.candidates];
            lignes += e.count;
            ++pages;
        }
        for (const auto& [candidates, compte] : parCandidates) {
            bilan.egarees.append(
                QStringLiteral("%1 ligne(s) de %2 page(s) hors de toute table n'ont pu être "
                               "rendues à aucune table%3 ; l'original les garde")
                    .arg(compte.first)
                    .arg(compte.second)
                    .arg(candidates.isEmpty()
                             ? QStringLiteral(" (des lignes effacées, sans doute)")
                             : QStringLiteral(" (") + candidates.join(QStringLiteral(" ou ")) + QLatin1Char(')')));
        }
    }

    Status table(const salvage::Shape& forme, BilanTable& b)
    {
        const salvage::Table* t = f_.table(forme.table);
        if (!t || !t->found) {
            b.absente = true;
            connues_[forme.table.toLower()] = retient_perdues(forme.table, {}).connues;
            return {};
        }
        QStringList cibles;
        for (const salvage::Column& c : forme.columns)
            cibles.append(c.name);
        // Where each column of the file's records goes in the fresh table.
        QList<qsizetype> vers;
        for (const QString& nom : t->columns)
            vers.append(position(cibles, nom));
        qsizetype alias = -1;
        for (qsizetype i = 0; i < forme.columns.size(); ++i) {
            if (forme.columns.at(i).rowidAlias)
                alias = i;
        }
        Gardees& gardees = gardees_[forme.table.toLower()];
        // In ascending rowid: of two rows with the same unique key, the first is kept.
        int lues = 0;
        Status echec;
        lu_.rows(size_t(t - f_.tables.data()), [&](salvage::Row&& r) {
            // The schema's own rows (the settings row) give way to the file's.
            if (lues++ == 0)
                echec = sauvetage::vide_table(cible_, forme.table);
            if (!echec.ok())
                return false;
            QStringList colonnes{alias >= 0 ? cibles.at(alias) : QStringLiteral("rowid")};
            QVariantList valeurs{qlonglong(r.rowid)};
            for (qsizetype i = 0; i < r.values.size() && i < vers.size(); ++i) {
                const qsizetype c = vers.at(i);
                if (c < 0 || c == alias || colonnes.contains(cibles.at(c), Qt::CaseInsensitive))
                    continue;
                // A Null where the table wants a value takes the column's default.
                if (r.values.at(i).isNull() && forme.columns.at(c).notNull)
                    continue;
                colonnes.append(cibles.at(c));
                valeurs.append(r.values.at(i));
            }
            if (Status s = sauvetage::ecrit_ligne(cible_, forme.table, colonnes, valeurs); !s.ok()) {
                if (s.number() != platform::dberr::DuplicateKey) {
                    echec = s;
                    return false;
                }
                ++b.ecartees;  // a second row with the same unique key
                return true;
            }
            gardees.ajoute(r.rowid);
            if (r.partial)
                ++b.partielles;
            return true;
        });
        if (!echec.ok())
            return echec;
        b.gardees = gardees.nombre();
        b.partielles = std::min(b.partielles, b.gardees);
        if (t->whole())
            return {};
        if (lues == 0) {
            // Nothing of it could be read: the rows a new year file holds stay (the settings row).
            Result<QVariant> defaut = cible_.scalar(QStringLiteral("SELECT count(*) FROM ") + forme.table);
            if (!defaut.ok())
                return defaut.status();
            b.par_defaut = defaut.value().toInt();
            b.gardees = b.par_defaut;
        }
        // The rows the file held and lost: those its indexes know and its table
        // no longer has. An index read whole knows every row.
        Perdues perdues = retient_perdues(forme.table, gardees);
        perdues_[forme.table.toLower()] = perdues.cles;
        connues_[forme.table.toLower()] = std::move(perdues.connues);
        b.perdues = std::max<int>(int(perdues.cles.size()), t->cellsLost);
        // Without an index read whole, the rows of the pages lost are not all known.
        b.au_moins = b.perdues > 0 && !perdues.entier;
        if (!perdues.entier)
            b.pages_illisibles = t->pagesLost;
        if (position(cibles, QStringLiteral("Num_recu")) >= 0)
            b.recus = perdues.recus;
        return {};
    }

    // What the table's indexes say of the rows it lost (the indexes hold an
    // entry for every row kept as well): their keys and receipt numbers, and
    // what is known of each pupil, whose rows are made again.
    Perdues retient_perdues(const QString& table, const Gardees& gardees)
    {
        Perdues p;
        const bool connues = table.compare(QStringLiteral("EFFECTIF"), Qt::CaseInsensitive) == 0;
        std::vector<qint64> cles;
        // Of entries that disagree, the last one an index gives is believed.
        struct Recu {
            qint64 cle;
            QVariant numero;
        };
        std::vector<Recu> recus;
        for (size_t n = 0; n < f_.indexes.size(); ++n) {
            const salvage::Index& ix = f_.indexes[n];
            if (ix.table.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            p.entier = p.entier || ix.whole;
            QStringList colonnes;
            for (const QString& c : ix.columns)
                colonnes.append(c.toLower());
            const qsizetype recu = colonnes.indexOf(QStringLiteral("num_recu"));
            lu_.entries(n, [&](QVariantList&& e) {
                const qint64 cle = e.last().toLongLong();
                if (e.size() != colonnes.size() + 1 || gardees.contient(cle))
                    return;
                cles.push_back(cle);
                if (recu >= 0)
                    recus.push_back({cle, e.at(recu)});
                if (!connues)
                    return;
                Connu& connu = p.connues[cle];
                for (qsizetype i = 0; i < colonnes.size(); ++i) {
                    const auto deja = std::find_if(connu.begin(), connu.end(),
                                                   [&](const auto& v) { return v.first == colonnes.at(i); });
                    if (deja != connu.end())
                        deja->second = e.at(i);
                    else
                        connu.append({colonnes.at(i), e.at(i)});
                }
            });
            std::sort(cles.begin(), cles.end());
            cles.erase(std::unique(cles.begin(), cles.end()), cles.end());
        }
        p.cles = QList<qint64>(cles.begin(), cles.end());
        std::stable_sort(recus.begin(), recus.end(), [](const Recu& a, const Recu& b) { return a.cle < b.cle; });
        for (size_t i = 0; i < recus.size(); ++i) {
            if ((i + 1 == recus.size() || recus[i + 1].cle != recus[i].cle) && !recus[i].numero.isNull())
                p.recus.append(recus[i].numero.toLongLong());
        }
        std::sort(p.recus.begin(), p.recus.end());
        return p;
    }

    // Keys given once are never given again, even those of rows lost.
    Status suites()
    {
        Status echec;
        lu_.rows(QStringLiteral("sqlite_sequence"), [&](salvage::Row&& r) {
            if (r.values.size() >= 2 && r.values.at(1).typeId() == QMetaType::LongLong)
                echec = hausse_suite(r.values.at(0).toString(), r.values.at(1).toLongLong());
            return echec.ok();
        });
        if (!echec.ok())
            return echec;
        for (const auto& [table, perdues] : perdues_) {
            if (!perdues.isEmpty()) {
                if (Status s = hausse_suite(table, perdues.last()); !s.ok())
                    return s;
            }
        }
        // A dossier deleted on purpose keeps its PRESENTS row: its number stays taken.
        Result<QVariant> present = cible_.scalar(QStringLiteral("SELECT max(Num) FROM PRESENTS"));
        if (!present.ok())
            return present.status();
        return present.value().isNull() ? Status()
                                        : hausse_suite(QStringLiteral("EFFECTIF"), present.value().toLongLong());
    }

    Status hausse_suite(const QString& table, qint64 valeur)
    {
        const QString nom = nom_table(table);
        return nom.isEmpty() ? Status() : sauvetage::hausse_suite(cible_, nom, valeur);
    }

    // The table's name as the schema spells it; empty when it has none such.
    QString nom_table(const QString& table) const
    {
        for (const salvage::Shape& forme : formes_) {
            if (forme.table.compare(table, Qt::CaseInsensitive) == 0)
                return forme.table;
        }
        return {};
    }

    QHash<QString, QVariant> connu(const QString& table, qint64 rowid) const
    {
        QHash<QString, QVariant> valeurs;
        const auto it = connues_.find(table.toLower());
        if (it != connues_.end()) {
            for (const auto& [colonne, valeur] : it->second.value(rowid))
                valeurs.insert(colonne, valeur);
        }
        return valeurs;
    }

    QString note() const
    {
        return QStringLiteral("Dossier refait par la réparation du ") +
               platform::today().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" : à compléter.");
    }

    // The keys of a table to make again: those its indexes knew and it lost,
    // and those the rows of `references` point at, in order, once each.
    Result<QList<qint64>> a_refaire(const QString& table, const QString& references)
    {
        Result<platform::Recordset> r = cible_.openQuery(references);
        if (!r.ok())
            return r.error();
        QList<qint64> liste = perdues_[table];
        for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext())
            liste.append(s.value(0).toLongLong());
        std::sort(liste.begin(), liste.end());
        liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
        return liste;
    }

    // Pupils the indexes still name, and pupils whose payments or advances
    // remain: their rows again, with what is known of them.
    Status refait_eleves()
    {
        Result<QList<qint64>> eleves = a_refaire(
            QStringLiteral("effectif"),
            QStringLiteral(
                "SELECT num_eleve FROM Frais_Scol WHERE num_eleve NOT IN (SELECT Num FROM EFFECTIF) UNION "
                "SELECT num_eleve FROM F_Avances WHERE num_eleve NOT IN (SELECT Num FROM EFFECTIF)"));
        if (!eleves.ok())
            return eleves.error();
        BilanTable& b = bilans_[QStringLiteral("effectif")];
        for (qint64 num : std::as_const(eleves.value())) {
            const QHash<QString, QVariant> v = connu(QStringLiteral("EFFECTIF"), num);
            // The class of his last payment, or the one he was entered in, when
            // the indexes do not say it.
            Result<QVariant> classe =
                v.contains(QStringLiteral("classe"))
                    ? Result<QVariant>(v.value(QStringLiteral("classe")))
                    : cible_.scalar(QStringLiteral(
                                        "SELECT num_classe FROM (SELECT num_classe, 1 AS o, Num_recu FROM "
                                        "Frais_Scol WHERE num_eleve = ?1 UNION ALL SELECT num_classe, 1, Num_recu "
                                        "FROM F_Avances WHERE num_eleve = ?1 UNION ALL SELECT classe, 0, 0 FROM "
                                        "PRESENTS WHERE Num = ?1) ORDER BY o DESC, Num_recu DESC LIMIT 1"),
                                    {qlonglong(num)});
            if (!classe.ok())
                return classe.status();
            const QString nom = v.value(QStringLiteral("nom")).toString();
            Status s = sauvetage::refait_eleve(
                cible_,
                {num, classe.value().isNull() ? QVariant(0) : classe.value(), v.value(QStringLiteral("insc")),
                 nom.isEmpty() ? QStringLiteral("INCONNU") : nom, v.value(QStringLiteral("prenom")),
                 v.value(QStringLiteral("sortie")).isNull() ? QVariant(QStringLiteral("-"))
                                                            : v.value(QStringLiteral("sortie")),
                 note()});
            if (!s.ok())
                return s;
            ++b.refaites;
            ++b.gardees;
        }
        return {};
    }

    // Classes the index still numbers, and classes whose pupils on the roll remain.
    Status refait_classes()
    {
        Result<QList<qint64>> classes =
            a_refaire(QStringLiteral("divisions"),
                      QStringLiteral("SELECT DISTINCT classe FROM EFFECTIF WHERE sortie = '-' AND classe > 0 "
                                     "AND classe NOT IN (SELECT Num FROM DIVISIONS)"));
        if (!classes.ok())
            return classes.error();
        BilanTable& b = bilans_[QStringLiteral("divisions")];
        for (qint64 num : std::as_const(classes.value())) {
            const QString denom = QStringLiteral("Classe %1").arg(num).size() <= 9
                                      ? QStringLiteral("Classe %1").arg(num)
                                      : QStringLiteral("N° %1").arg(num);
            // The cycle the class's payments were made in.
            Result<QVariant> cycle = cible_.scalar(
                QStringLiteral("SELECT Cycle FROM Frais_Scol WHERE num_classe = ? ORDER BY Num_recu DESC LIMIT 1"),
                {qlonglong(num)});
            if (!cycle.ok())
                return cycle.status();
            Status s =
                sauvetage::refait_classe(cible_, num, denom.left(9), QStringLiteral("Refaite par la réparation"),
                                         cycle.value().isNull() ? QVariant(1) : cycle.value());
            if (!s.ok())
                return s;
            ++b.refaites;
            ++b.gardees;
        }
        return {};
    }

    // Every pupil is written with his PRESENTS row: rows of it that were lost
    // come back from the pupils.
    Status refait_presents()
    {
        const salvage::Table* t = f_.table(QStringLiteral("PRESENTS"));
        if (t && t->whole())
            return {};
        Result<qint64> refaites = sauvetage::refait_presents(cible_);
        if (!refaites.ok())
            return refaites.error();
        BilanTable& b = bilans_[QStringLiteral("presents")];
        b.refaites += refaites.value();
        b.gardees += refaites.value();
        return {};
    }

    Database& cible_;
    salvage::Reading& lu_;
    const salvage::File& f_;
    const QList<salvage::Shape>& formes_;
    std::map<QString, QHash<qint64, Connu>> connues_;
    QHash<QString, BilanTable> bilans_;
    std::map<QString, Gardees> gardees_;
    std::map<QString, QList<qint64>> perdues_;
};

// The salvage of a damaged file into `cible`, a fresh file of the schema,
// with the running totals recomputed from the rows kept.
Result<BilanReparation> sauvetage(salvage::Reading& lu, Database& cible, const QList<salvage::Shape>& attendues)
{
    BilanReparation bilan;
    bilan.endommage = true;
    Result<platform::Transaction> t = cible.begin();
    Status s = t.status();
    if (s.ok())
        s = Ecriture(cible, lu, attendues).ecrit(bilan);
    if (s.ok())
        s = recalcule_tout(cible);
    if (s.ok())
        s = t.value().commit();
    if (!s.ok())
        return s.error();
    return bilan;
}

// A fresh file of the year's schema at `copie`.
Result<Database> copie_vide(const QString& copie)
{
    Result<Database> cible = platform::createDatabase(copie);
    if (!cible.ok())
        return cible.error();
    if (Status s = cree_schema(cible.value()); !s.ok()) {
        (void)cible.value().close();
        return s.error();
    }
    return cible;
}

// The copy as SQLite's check finds it: an error unless it is sound.
Status verifie_copie(const QString& copie)
{
    Result<QString> controle = platform::integrityCheck(copie);
    if (!controle.ok())
        return controle.error();
    if (controle.value() != QStringLiteral("ok"))
        return echec_base(QStringLiteral("La copie réparée n'est pas saine : ") + controle.value());
    return {};
}

// A sound file compacts in one statement.
Status compacte(const QString& chemin, const QString& copie)
{
    Result<Database> source = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!source.ok())
        return source.error();
    Status s = source.value().compactInto(copie);
    (void)source.value().close();
    return s;
}

// The copy that takes the file's place, checked by SQLite: compacted when the
// file is sound, else salvaged into a fresh file of the schema. Sound is what
// SQLite's check and the salvage reader both find whole: SQLite does not look
// inside the last page of a long text, the reader does not check the indexes.
// SQLite's check of the file runs on a thread of its own while the reader
// walks the file and, when the walk finds it whole, while the file is
// compacted and the copy checked: a copy the check of the file then refuses
// is set aside for the salvage. The reader's walk keeps no row; a damaged
// file's rows are read again from its pages table by table as they are
// written: what a repair holds does not grow with the year.
Result<BilanReparation> copie_reparee(const QString& chemin, const QString& copie)
{
    Result<QList<salvage::Shape>> attendues = [&]() -> Result<QList<salvage::Shape>> {
        Result<Database> modele = copie_vide(copie);
        if (!modele.ok())
            return modele.error();
        Result<QList<salvage::Shape>> formes = salvage::shapesOf(modele.value());
        (void)modele.value().close();
        (void)platform::Files::remove(copie);
        return formes;
    }();
    if (!attendues.ok())
        return attendues.error();
    // Waited for before this returns, whatever the way out.
    std::future<Result<QString>> controle =
        std::async(std::launch::async, [chemin] { return platform::integrityCheck(chemin); });
    Result<salvage::Reading> lu = salvage::open(chemin, attendues.value());
    if (lu.ok() && lu.value().file().whole()) {
        Status s = compacte(chemin, copie);
        if (s.ok())
            s = verifie_copie(copie);
        const Result<QString> verdict = controle.get();
        if (verdict.ok() && verdict.value() == QStringLiteral("ok")) {
            if (!s.ok())
                return s.error();
            return BilanReparation{};
        }
        (void)platform::Files::remove(copie);
    }
    if (!lu.ok())
        return lu.error();
    Result<Database> cible = copie_vide(copie);
    if (!cible.ok())
        return cible.error();
    Result<BilanReparation> bilan = sauvetage(lu.value(), cible.value(), attendues.value());
    Status s = cible.value().close();
    if (bilan.ok() && s.ok())
        s = verifie_copie(copie);
    if (bilan.ok() && !s.ok())
        return s.error();
    return bilan;
}

// The INI row of the repaired year follows its number of classes.
void suit_nombre_classes(const QString& chemin)
{
    const int annee = annee_du_fichier(QFileInfo(chemin).fileName());
    if (annee < 0 || !etat().espace.isValid())
        return;
    // Never the count of a file that says another year than its name.
    Result<Database> annee_base = ouvre_fichier_annee(chemin, annee, true);
    if (!annee_base.ok())
        return;
    const Result<QVariant> classes = annee_base.value().scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS"));
    (void)annee_base.value().close();
    Result<Database> controle = ouvre_controle();
    if (!classes.ok() || !controle.ok())
        return;
    (void)sauvetage::ecrit_nombre_classes_de(controle.value(), annee, classes.value().toInt());
    (void)controle.value().close();
}

bool ouvre_entiere()
{
    ouvre_base_annee();
    const EtatPartage& e = etat();
    for (const platform::Recordset* r :
         {&e.tab_divisions, &e.tab_effectif, &e.tab_presents, &e.tab_entete, &e.tab_permn}) {
        if (r->table().isEmpty())
            return false;
    }
    return e.base_annee.isOpen();
}

}  // namespace

int annee_du_fichier(const QString& nom)
{
    static const QRegularExpression forme(QStringLiteral("^F(\\d{1,4})_\\d{2}\\.mdb$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forme.match(nom);
    if (!m.hasMatch())
        return -1;
    const int annee = m.captured(1).toInt();
    return QFileInfo(nom_fichier_annee(annee)).fileName().compare(nom, Qt::CaseInsensitive) == 0 ? annee : -1;
}

QStringList fichiers_annees()
{
    QStringList fichiers;
    for (const QString& nom : platform::Files::list(platform::programFolder(), QStringLiteral("F*.MDB"))) {
        if (annee_du_fichier(nom) >= 0 || platform::Files::matches(nom, QStringLiteral("F20*.MDB")))
            fichiers.append(nom);
    }
    // By year, so the last one is the newest: "F1999_00" before "F2023_24", "F5_06" first.
    const auto cle = [](const QString& nom) {
        const int annee = annee_du_fichier(nom);
        return annee >= 0 ? QStringLiteral("%1").arg(annee, 4, 10, QLatin1Char('0')) : nom.mid(1).toLower();
    };
    std::stable_sort(fichiers.begin(), fichiers.end(),
                     [&](const QString& a, const QString& b) { return cle(a) < cle(b); });
    return fichiers;
}

namespace {

// A transaction cut short is SQLite's to play back before anything reads the
// file: the rows as they were before it. What this account cannot play back
// stops the repair, since the file is whole once its owner opens it.
Status defait_transaction_interrompue(const QString& chemin)
{
    const QString journal = platform::journalOf(chemin);
    if (!QFileInfo::exists(journal))
        return {};
    if (const platform::Obstacle o = platform::openingObstacle(chemin); o != platform::Obstacle::None)
        return platform::makeError(
            o == platform::Obstacle::InUse ? platform::dberr::Locked : platform::err::PermissionDenied,
            texte_obstacle(chemin, o));
    // Opening plays the journal back, even when the pages that follow are damaged.
    Result<Database> base = ouvre_fichier_annee(chemin, sans_annee);
    if (base.ok())
        (void)base.value().close();
    return {};
}

}  // namespace

QString garde::autre_annee(int annee)
{
    return QStringLiteral("contient-") + QFileInfo(nom_fichier_annee(annee)).completeBaseName().mid(1);
}

Result<OriginalGarde> garde_original(const QString& chemin, const QString& quoi)
{
    // A journal SQLite left beside the file (one it does not play back) goes
    // with the copy, under the name SQLite looks for beside it: never beside
    // the file that replaces the original.
    Result<Depot> depot = depose_dans_archives({chemin, {}, quoi, true});
    if (!depot.ok())
        return depot.error();
    return OriginalGarde{depot.value().chemin, depot.value().journal, depot.value().deja};
}

void retire_garde(const OriginalGarde& garde)
{
    if (!garde.journal && !garde.deja)
        (void)platform::Files::remove(
            QDir(platform::programFolder()).filePath(QDir::fromNativeSeparators(garde.chemin)));
}

Result<BilanReparation> repare_fichier(const QString& chemin)
{
    const QString copie = prov();
    // A repair cut short leaves its copy, and may leave the copy's journal.
    for (const QString& reste : {copie, copie + QStringLiteral("-journal")}) {
        if (platform::Files::exists(reste, platform::attr::Normal)) {
            if (Status s = platform::Files::remove(reste); !s.ok())
                return s.error();
        }
    }
    if (!platform::Files::exists(chemin, platform::attr::Normal))
        return platform::makeError(platform::err::FileNotFound);
    if (Status s = defait_transaction_interrompue(chemin); !s.ok())
        return s.error();
    const bool journal = QFileInfo::exists(platform::journalOf(chemin));

    Result<BilanReparation> bilan = copie_reparee(chemin, copie);
    Status s = bilan.status();
    // The original stays whole in ARCHIVES before its copy replaces it, a
    // journal beside it going with it; a sound one too, though its copy
    // holds the same rows.
    if (s.ok()) {
        Result<OriginalGarde> garde = garde_original(
            chemin, bilan.value().endommage || journal ? garde::endommage : garde::avant_reparation);
        if (garde.ok()) {
            bilan.value().original = garde.value().chemin;
            bilan.value().journal = garde.value().journal;
        }
        s = garde.status();
    }
    if (s.ok())
        s = platform::Files::renameOver(copie, chemin);
    if (!s.ok()) {
        (void)platform::Files::remove(copie);
        // The copy took no place: the file the user chose stays as it was.
        platform::Error e = erreur_fichier(chemin, s.error());
        e.description += QStringLiteral("\n%1 n'a pas été changé.").arg(QFileInfo(chemin).fileName());
        return e;
    }
    if (bilan.value().endommage)
        suit_nombre_classes(chemin);
    return bilan;
}

QStringList lignes_pertes(const BilanReparation& bilan)
{
    QStringList lignes;
    for (const BilanTable& t : bilan.tables) {
        if (t.absente) {
            lignes.append(QStringLiteral("- %1 : table absente du fichier, refaite vide.").arg(t.table));
            continue;
        }
        QStringList dit{QStringLiteral("%1 ligne(s) gardée(s)").arg(t.gardees)};
        if (t.perdues)
            dit.append(QStringLiteral("%1%2 perdue(s)")
                           .arg(t.au_moins ? QStringLiteral("au moins ") : QString())
                           .arg(t.perdues) +
                       (t.recus.isEmpty() ? QString()
                                          : QStringLiteral(" (") + numeros_recus(t.recus) + QLatin1Char(')')));
        if (t.pages_illisibles)
            dit.append(QStringLiteral("%1 page(s) illisible(s) : des lignes ont pu être perdues")
                           .arg(t.pages_illisibles));
        if (t.refaites)
            dit.append(QStringLiteral("%1 refaite(s) d'après ce que le fichier en disait encore, à compléter")
                           .arg(t.refaites));
        if (t.par_defaut)
            dit.append(QStringLiteral("%1 remise(s) aux valeurs par défaut").arg(t.par_defaut));
        if (t.partielles)
            dit.append(QStringLiteral("%1 lue(s) en partie (textes longs coupés)").arg(t.partielles));
        if (t.ecartees)
            dit.append(QStringLiteral("%1 en double écartée(s)").arg(t.ecartees));
        lignes.append(QStringLiteral("- ") + t.table + QStringLiteral(" : ") + dit.join(QStringLiteral(", ")) +
                      QLatin1Char('.'));
    }
    for (const QString& e : bilan.egarees)
        lignes.append(QStringLiteral("- ") + e + QLatin1Char('.'));
    return lignes;
}

bool rien_d_une_annee(const BilanReparation& bilan)
{
    return bilan.tables.size() >= tables_du_schema().size() &&
           std::all_of(bilan.tables.cbegin(), bilan.tables.cend(), [](const BilanTable& t) { return t.absente; });
}

QString message_reparation(const BilanReparation& bilan)
{
    const QString original =
        bilan.original.isEmpty()
            ? QString()
            : QStringLiteral("L'original%1 est gardé dans ")
                      .arg(bilan.endommage || bilan.journal ? QStringLiteral(" endommagé") : QString()) +
                  bilan.original +
                  (bilan.journal ? QStringLiteral(", avec le journal de sa transaction interrompue") : QString()) +
                  QLatin1Char('.');
    if (bilan.complet())
        return original.isEmpty() ? succes : succes + QLatin1Char('\n') + original;
    // Rows outside every table, every table whole: nothing of the year is lost.
    QStringList lignes{
        bilan.tables.isEmpty()
            ? QStringLiteral("La base de données a été réparée ; chacune de ses tables est entière, mais :")
            : QStringLiteral("La base de données a été réparée, mais tout n'a pas pu être récupéré :"),
        QString()};
    lignes += lignes_pertes(bilan);
    lignes.append(QString());
    lignes.append(
        QStringLiteral("Les totaux des élèves et des classes ont été recalculés d'après les lignes gardées."));
    if (!original.isEmpty())
        lignes.append(original);
    return lignes.join(QLatin1Char('\n'));
}

Result<BilanReparation> repare_copie(const QString& chemin, const QString& copie)
{
    for (const QString& reste : {copie, platform::journalOf(copie)}) {
        if (platform::Files::exists(reste, platform::attr::Normal)) {
            if (Status s = platform::Files::remove(reste); !s.ok())
                return erreur_fichier(reste, s.error());
        }
    }
    // A journal kept with the file is played back on a copy of both, never on the file kept.
    QString lue = chemin;
    QTemporaryDir dossier;
    if (QFileInfo::exists(platform::journalOf(chemin))) {
        if (!dossier.isValid())
            return platform::makeError(platform::err::PathFileAccess, dossier.errorString());
        lue = dossier.filePath(QFileInfo(chemin).fileName());
        for (const auto& [de, vers] :
             {std::pair{chemin, lue}, std::pair{platform::journalOf(chemin), platform::journalOf(lue)}}) {
            if (Status s = platform::Files::copy(de, vers); !s.ok())
                return erreur_fichier(de, s.error());
        }
        if (Status s = defait_transaction_interrompue(lue); !s.ok())
            return s.error();
    }
    Result<BilanReparation> bilan = copie_reparee(lue, copie);
    if (!bilan.ok()) {
        (void)platform::Files::remove(copie);
        return bilan.error();
    }
    return bilan;
}

bool repare_base(const QString& fichier_choisi)
{
    // The window cannot open again while its repair runs (a reopening that fails).
    const bool avant = reparation_ouverte();
    marque_reparation_ouverte(true);
    struct Remet {
        bool avant;
        ~Remet() { marque_reparation_ouverte(avant); }
    } remet{avant};

    const QString chemin = QDir(platform::programFolder()).filePath(fichier_choisi.trimmed());
    // A transaction this account cannot finish: the file is not damaged, and
    // the open year stays as it is.
    if (signale_obstacle(chemin))
        return false;
    ferme_base_ou_quitte();
    // At start-up a year left unrepaired can still be restored from an
    // archive; anywhere else a failed repair ends the program.
    const auto echec = [](const platform::Error& e) {
        platform::MsgBox(texte_erreur(e), mb::Exclamation, platform::programName());
        if (!demarrage_en_cours())
            platform::endProgram();
        return false;
    };
    Result<BilanReparation> bilan = repare_fichier(chemin);
    if (!bilan.ok())
        return echec(bilan.error());
    if (!ouvre_entiere())
        return echec(
            platform::makeError(platform::dberr::CannotOpen,
                                QStringLiteral("La base de l'année ne s'ouvre pas entière après la réparation.")));
    if (Status s = recalcule_totaux_classes(); !s.ok())
        return echec(s.error());
    platform::MsgBox(message_reparation(bilan.value()), mb::Exclamation, platform::programName());
    // Rows lost may still be in a copy of the year: the user may take it instead.
    EtatPartage& e = etat();
    if (!bilan.value().tables.isEmpty() &&
        QFileInfo(chemin).canonicalFilePath() == QFileInfo(e.fichier_annee).canonicalFilePath() &&
        platform::windowRegistered(fenetre_restauration())) {
        e.retour = 2;
        platform::showWindow(fenetre_restauration());
    }
    return true;
}

bool reparation_ouverte()
{
    return ouverte;
}

void marque_reparation_ouverte(bool o)
{
    ouverte = o;
}
