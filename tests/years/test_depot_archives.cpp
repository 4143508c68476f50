// Every road that writes into ARCHIVES (the quit after ordinary work, the
// quit after the year file was put back by hand, an archive of the day after
// deletions or after a correction, the closing, a restore, a repair), each
// over what may stand there: the program's own last copy, a copy holding
// more, another school's copy of the same year with the same receipt
// numbers, a copy damaged at its first page or elsewhere, or nothing; and the
// quit and the archive over the program's own copy changed since it was
// written, or replaced by a richer file of the same lineage. Deletions and
// corrections made through the program then a quit or an archive keep
// nothing and say nothing; on every other road each receipt that was in the
// year or in ARCHIVES is still in some file the program restores (each is
// restored here through the program and its receipts counted), what is kept
// is said with its rows missing and changed apart, and nothing writes into
// ARCHIVES but the one function.

#include "data/filiation.h"
#include "data/grand_livre.h"
#include "data/versements.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/depot_archives.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/single_instance.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/archives.h"
#include "years/cloture.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <string>
#include <tuple>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

enum class Route { Sortie, SortieRemise, Archivage, ArchivageCorrection, Cloture, Restauration, Reparation };
enum class Tenu { Propre, PlusRiche, AutreEcole, AbimeeAuDebut, AbimeeAilleurs, Rien, ChangeeDepuis, MemeLignee };

const char* nom(Route r)
{
    const char* noms[] = {"QuitAfterDeletions",
                          "QuitAfterPutBack",
                          "ArchiveAfterDeletions",
                          "ArchiveAfterACorrection",
                          "Closing",
                          "Restore",
                          "Repair"};
    return noms[int(r)];
}
const char* nom(Tenu t)
{
    const char* noms[] = {
        "TheProgramsOwnCopy",    "ARicherCopy", "AnotherSchoolsCopy",     "ACopyDamagedAtItsStart",
        "ACopyDamagedElsewhere", "Nothing",     "ItsOwnCopyChangedSince", "ARicherFileOfItsLineage"};
    return noms[int(t)];
}

bool archivage(Route r)
{
    return r == Route::Archivage || r == Route::ArchivageCorrection;
}
// What the program itself wrote at the place before the test changes it.
bool du_programme(Tenu t)
{
    return t == Tenu::Propre || t == Tenu::ChangeeDepuis || t == Tenu::MemeLignee;
}

class DepotArchives : public testsupport::YearTest, public ::testing::WithParamInterface<std::tuple<Route, Tenu>> {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        const qint32 c = addClass(u"1AP"_s);
        for (const char* n : {"AMRANI", "BENALI", "CHERIF"})
            eleves.append(addPupil(c, QString::fromLatin1(n)));
        for (int i = 0; i < 5; ++i)
            addPayment(eleves.at(i % 3), testsupport::cents(1000 * (i + 1)));
        addPayment(eleves.at(0), testsupport::cents(500), true);
        closeDb();
        archives = path(u"ARCHIVES"_s);
        ASSERT_TRUE(QDir().mkpath(archives));
        // The quit of the day before: the year and its copy in ARCHIVES hold one identity.
        quit();
        // Every write into ARCHIVES, and those the one function did not make.
        platform::Files::setWriteObserver([this](platform::FileOp, const QString& chemin) {
            if (!QDir::cleanPath(chemin).startsWith(archives + QLatin1Char('/'), Qt::CaseInsensitive))
                return;
            ecrites.append(chemin);
            if (!depot_en_cours())
                hors.append(chemin);
        });
    }

    QString jour() const { return platform::today().toString(u"yyyyMMdd"_s); }
    QString date() const { return platform::today().toString(u"dd/MM/yyyy"_s); }

    // The quit as the user ends the program, the year open.
    void quit()
    {
        ASSERT_TRUE(ouvre_base_annee());
        MessageBoxes::answer(mb::Yes);
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        platform::releaseSingleInstance();
    }

    // The file in ARCHIVES that the road writes at, or next to.
    QString place(Route r) const
    {
        switch (r) {
        case Route::Sortie:
        case Route::SortieRemise:
            return u"ARCHIVES/F2023_24.mdb"_s;
        case Route::Archivage:
        case Route::ArchivageCorrection:
            return u"ARCHIVES/"_s + jour() + u".VLM"_s;
        case Route::Cloture:
            return u"ARCHIVES/F2024_25.avant-cloture-"_s + jour() + u".mdb"_s;
        case Route::Restauration:
            return u"ARCHIVES/F2023_24.avant-restauration-"_s + jour() + u".mdb"_s;
        case Route::Reparation:
            break;
        }
        return u"ARCHIVES/F2023_24.avant-reparation-"_s + jour() + u".mdb"_s;
    }

    void sql(platform::Database& d, const QString& q, const QVariantList& p = {})
    {
        const platform::Status s = d.execute(q, p);
        ASSERT_TRUE(s.ok()) << q.toStdString() << ": " << s.description().toStdString();
    }

    // A copy of the year at `name` as `t` says; its receipts, read before any
    // damage. `ecrite`: the program wrote the file there (the quit's copy, an
    // archive of the day), which its own copy keeps as it is.
    QSet<QString> copie(const QString& name, Tenu t, bool ecrite = false)
    {
        if (t == Tenu::Rien) {
            QFile::remove(path(name));
            return {};
        }
        if (ecrite && t == Tenu::Propre)
            return recus(path(name));
        // Changed since: rows inserted with SQL into what the program wrote.
        if (!ecrite || t != Tenu::ChangeeDepuis)
            EXPECT_TRUE(platform::Files::copy(yearFile(), path(name)).ok());
        if (t == Tenu::Propre)
            return recus(path(name));
        platform::Database d = platform::openDatabaseFile(path(name), false).value();
        const QString paiement =
            u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) VALUES (?, ?, 1, 1, ?, ?)"_s;
        if (t == Tenu::AutreEcole) {
            // The same year in another school: receipts of the same numbers, other amounts.
            sql(d, u"UPDATE Frais_Scol SET montant = montant + 7"_s);
            sql(d, u"UPDATE F_Avances SET montant = montant + 7"_s);
        } else {
            // Two receipts and a pupil more.
            sql(d, paiement, {60, eleves.at(0), u"2024-03-01"_s, 60});
            sql(d, paiement, {70, eleves.at(1), u"2024-03-02"_s, 70});
            sql(d,
                u"INSERT INTO EFFECTIF (Num, nom, prenom, classe, sortie) VALUES (50, 'DJEBBAR', 'Ali', 1, '-')"_s);
        }
        // Written by a quit elsewhere (another folder's, before the file was
        // put back); a file of the year's own lineage (the year carried to
        // another folder and worked on there) holds the year's identities.
        if (!du_programme(t))
            EXPECT_TRUE(inscrit_copie(d, QUuid::createUuid().toString()).ok());
        EXPECT_TRUE(d.close().ok());
        const QSet<QString> tenus = recus(path(name));
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        if (t == Tenu::AbimeeAuDebut) {
            f.write(QByteArray(100, '\0'));
        } else if (t == Tenu::AbimeeAilleurs) {
            // A page of an index: every row can still be read, the file is not whole.
            platform::Database l = platform::openDatabaseFile(path(name), true).value();
            const qint64 page = l.scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'I_FRAIS_SCOL_DATE'"_s)
                                    .value()
                                    .toLongLong();
            const qint64 taille = l.scalar(u"PRAGMA page_size"_s).value().toLongLong();
            EXPECT_TRUE(l.close().ok());
            f.seek((page - 1) * taille);
            f.write(QByteArray(int(taille), '\xA5'));
        }
        return tenus;
    }

    // Every payment and advance of a file, as the school could not enter it again.
    static QSet<QString> recus(const QString& fichier)
    {
        QSet<QString> r;
        platform::Result<platform::Database> d = platform::openDatabaseFile(fichier, true);
        if (!d.ok())
            return r;
        for (const char* table : {"Frais_Scol", "F_Avances"}) {
            platform::Result<platform::Recordset> q = d.value().openQuery(
                u"SELECT Num_recu, num_eleve, Date, montant FROM %1"_s.arg(QLatin1String(table)));
            for (platform::Recordset* p = q.ok() ? &q.value() : nullptr; p && !p->eof(); p->moveNext())
                r.insert(u"%1 %2 %3 %4 %5"_s.arg(QLatin1String(table), p->value(0).toString(),
                                                 p->value(1).toString(), p->value(2).toString(),
                                                 p->value(3).toString()));
        }
        (void)d.value().close();
        return r;
    }

    // What the program gives back: the year files of the folder, then every
    // file of ARCHIVES restored through the program (repaired first when
    // damaged) and its year's receipts read once it is open; a file of
    // another year than the open one is read where it lies.
    QSet<QString> restaurables()
    {
        QSet<QString> r;
        for (const QString& f : QDir(folder()).entryList({u"F*.mdb"_s}, QDir::Files))
            r += recus(path(f));
        // Yes to every question, OK to every message.
        platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& q) {
            return q.buttons() == mb::YesNo ? int(mb::Yes) : q.answers().first();
        });
        const QStringList fichiers = QDir(archives).entryList(QDir::Files);
        for (const QString& f : fichiers) {
            const QString chemin = QDir(archives).filePath(f);
            if (!ouvre_base_annee())
                break;
            if (restaure_archive(chemin, f) == IssueArchive::Faite) {
                ferme_base_ou_quitte();
                r += recus(yearFile());
                continue;
            }
            ferme_base_ou_quitte();
            const QString repare = path(u"lu.mdb"_s);
            const platform::Result<BilanReparation> b = repare_copie(chemin, repare);
            r += recus(b.ok() ? repare : chemin);
            QFile::remove(repare);
        }
        testsupport::installSeams();
        return r;
    }

    // The files ARCHIVES holds but the ones given.
    QStringList autres(const QStringList& sauf) const
    {
        QStringList l = QDir(archives).entryList(QDir::Files);
        for (const QString& s : sauf)
            l.removeAll(s);
        return l;
    }

    QList<qint32> eleves;
    QString archives;
    QStringList ecrites, hors;
};

}  // namespace

TEST_P(DepotArchives, NoReceiptIsLostAndOrdinaryDeletionsKeepNothing)
{
    const auto [route, tenu] = GetParam();
    const QString ici = place(route);
    if (route == Route::SortieRemise) {
        // The year of that day, put back by hand after two more receipts were quit with.
        const QByteArray ancienne = readFile(u"F2023_24.mdb"_s);
        addPayment(eleves.at(1), testsupport::cents(900));
        addPayment(eleves.at(2), testsupport::cents(800));
        closeDb();
        quit();
        writeFile(u"F2023_24.mdb"_s, ancienne);
    }
    const bool quitte = route == Route::Sortie || route == Route::SortieRemise;
    if (archivage(route) && du_programme(tenu)) {
        // The day's first archive, made by the program.
        ASSERT_TRUE(ouvre_base_annee());
        for (int b : {mb::Yes, mb::OK})
            MessageBoxes::answer(b);
        ASSERT_EQ(archive_base(archives, date()), IssueArchive::Faite);
        ferme_base_ou_quitte();
    }
    QSet<QString> avant = copie(ici, tenu, quitte || archivage(route));
    if (route == Route::Cloture)
        copie(u"F2024_25.mdb"_s, Tenu::Propre);  // what a closing cut short left
    if (route == Route::Restauration)
        copie(u"ARCHIVES/20240301.VLM"_s, Tenu::Propre);
    const QStringList avaient = QDir(archives).entryList(QDir::Files);
    for (const QString& f : avaient)
        avant += recus(QDir(archives).filePath(f));
    const QByteArray laBas = readFile(ici);

    ASSERT_TRUE(ouvre_base_annee());
    // Work of the day through the program: a payment and an advance deleted,
    // or a receipt's amount corrected.
    if (route == Route::Sortie || route == Route::Archivage) {
        ASSERT_TRUE(supprime_versement(etat().base_annee, Sorte::Frais, 5).ok());
        ASSERT_TRUE(supprime_versement(etat().base_annee, Sorte::Avance, 1).ok());
    }
    if (route == Route::ArchivageCorrection)
        ASSERT_TRUE(
            corrige_versement(etat().base_annee, Sorte::Frais, 1, u"2024-02-01"_s, testsupport::cents(1234), {})
                .ok());
    avant += recus(yearFile());
    MessageBoxes::reset();
    ecrites.clear();
    hors.clear();
    const bool remplace = quitte || archivage(route);
    // What the program wrote there as it was written, the year descending from it.
    const bool ordinaire = (route == Route::Sortie || archivage(route)) && tenu == Tenu::Propre;
    const bool garde = remplace && tenu != Tenu::Rien && !ordinaire;
    switch (route) {
    case Route::Sortie:
    case Route::SortieRemise:
        MessageBoxes::answer(mb::Yes);
        if (garde)
            MessageBoxes::answer(mb::OK);
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        platform::releaseSingleInstance();
        break;
    case Route::Archivage:
    case Route::ArchivageCorrection:
        MessageBoxes::answer(mb::Yes);
        if (tenu != Tenu::Rien)
            MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(archive_base(archives, date()), IssueArchive::Faite);
        break;
    case Route::Cloture: {
        const platform::Status s = execute_cloture(u"09/09/2024"_s);
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
        break;
    }
    case Route::Restauration:
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(restaure_archive(path(u"ARCHIVES/20240301.VLM"_s), u"01/03/2024"_s), IssueArchive::Faite);
        break;
    case Route::Reparation:
        MessageBoxes::answer(mb::OK);
        EXPECT_TRUE(repare_base(u"F2023_24.mdb"_s));
        break;
    }
    ferme_base_ou_quitte();
    // A road that keeps the year as the program's own copy there holds it writes nothing: kept once.
    const bool deja = !remplace && tenu == Tenu::Propre;
    EXPECT_EQ(ecrites.isEmpty(), deja) << ecrites.join(u", "_s).toStdString();
    EXPECT_TRUE(hors.isEmpty()) << "written into ARCHIVES outside the one function: "
                                << hors.join(u", "_s).toStdString();

    const QStringList dits = MessageBoxes::texts(1);
    const QStringList gardees = autres(avaient + QStringList{QFileInfo(ici).fileName()});
    if (ordinaire) {
        // Work, not loss: the copy replaced after the confirmation, nothing
        // kept, nothing said but the archive's own end.
        EXPECT_EQ(archivage(route) ? dits.mid(dits.size() - 1) : dits,
                  archivage(route) ? QStringList{u"Archivage terminé"_s} : QStringList())
            << dits.join(u" | "_s).toStdString();
        QStringList la{u"F2023_24.mdb"_s};
        if (archivage(route))
            la.prepend(QFileInfo(ici).fileName());
        EXPECT_EQ(QDir(archives).entryList(QDir::Files), la);
        EXPECT_EQ(readFile(ici), readFile(u"F2023_24.mdb"_s));
        return;
    }
    // Told apart: what the year lacks, and what it holds otherwise.
    const QString tenue = route == Route::ArchivageCorrection && tenu == Tenu::PlusRiche
                              ? u"2 versements (reçus n° 60, 70), 1 versement modifié (reçu n° 1), 1 élève"_s
                          : route == Route::ArchivageCorrection && tenu == Tenu::AutreEcole
                              ? u"5 versements modifiés (reçus n° 1 à 5), 1 avance modifiée (reçu n° 1)"_s
                          : route == Route::Sortie && tenu == Tenu::ChangeeDepuis
                              ? u"3 versements (reçus n° 5, 60, 70), 1 avance (reçu n° 1), 1 élève"_s
                          : route == Route::Archivage && tenu == Tenu::MemeLignee
                              ? u"3 versements (reçus n° 5, 60, 70), 1 avance (reçu n° 1), 1 élève"_s
                              : QString();
    if (!tenue.isEmpty())
        EXPECT_EQ(dits.filter(u"contenait ce que la base de l'année n'a pas : "_s + tenue + u".\n"_s).size(), 1)
            << dits.join(u" | "_s).toStdString();
    if (remplace) {
        // What stood there is kept under a name of its own, as it was, and said once.
        EXPECT_EQ(gardees.size(), garde ? 1 : 0) << gardees.join(u", "_s).toStdString();
        if (garde && !gardees.isEmpty()) {
            EXPECT_EQ(readFile(u"ARCHIVES/"_s + gardees.first()), laBas);
            EXPECT_EQ(dits.filter(u"Il est gardé dans ARCHIVES/"_s + gardees.first()).size(), 1)
                << dits.join(u" | "_s).toStdString();
        }
    } else if (tenu != Tenu::Rien) {
        // The roads that keep a file write it under a name of its own.
        EXPECT_EQ(readFile(ici), laBas);
    }

    const QSet<QString> apres = restaurables();
    for (const QString& r : avant)
        EXPECT_TRUE(apres.contains(r)) << "lost: " << r.toStdString();
}

const auto nom_cas = [](const ::testing::TestParamInfo<std::tuple<Route, Tenu>>& info) {
    return std::string(nom(std::get<0>(info.param))) + nom(std::get<1>(info.param));
};
INSTANTIATE_TEST_SUITE_P(RoadsByWhatStandsInArchives, DepotArchives,
                         ::testing::Combine(::testing::Values(Route::Sortie, Route::SortieRemise, Route::Archivage,
                                                              Route::ArchivageCorrection, Route::Cloture,
                                                              Route::Restauration, Route::Reparation),
                                            ::testing::Values(Tenu::Propre, Tenu::PlusRiche, Tenu::AutreEcole,
                                                              Tenu::AbimeeAuDebut, Tenu::AbimeeAilleurs,
                                                              Tenu::Rien)),
                         nom_cas);
// The program's own copy, changed or replaced by hand since it was written.
INSTANTIATE_TEST_SUITE_P(CopiesTheYearRecordsChangedSince, DepotArchives,
                         ::testing::Combine(::testing::Values(Route::Sortie, Route::Archivage),
                                            ::testing::Values(Tenu::ChangeeDepuis, Tenu::MemeLignee)),
                         nom_cas);

// The comparison of rows is whole: another school's copy of the year, with
// the same receipt numbers and other amounts, holds every one of its
// payments, changed; a receipt the year lacks is missing, said apart.
TEST_F(DepotArchives, ACopyIsComparedRowByRowWholeMissingAndChangedApart)
{
    const QString copie = path(u"ARCHIVES/autre.mdb"_s);
    ASSERT_TRUE(platform::Files::copy(yearFile(), copie).ok());
    {
        platform::Database d = platform::openDatabaseFile(copie, false).value();
        sql(d, u"UPDATE Frais_Scol SET montant = montant + 1"_s);
        sql(d,
            u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
            u"VALUES (60, 1, 1, 1, '2024-03-01', 60)"_s);
        // A name typed in capitals elsewhere is another row.
        sql(d, u"UPDATE EFFECTIF SET nom = 'Amrani' WHERE nom = 'AMRANI'"_s);
        // Totals follow their rows: a total alone is no row.
        sql(d, u"UPDATE DIVISIONS SET total_versem = 1, Nombre = 9"_s);
        ASSERT_TRUE(d.close().ok());
    }
    Surplus s = surplus_de(copie, yearFile());
    EXPECT_EQ(s.manquantes.recus, (QList<qint64>{60}));
    EXPECT_EQ(s.modifiees.recus, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(s.manquantes.recus_avances.isEmpty() && s.modifiees.recus_avances.isEmpty());
    EXPECT_EQ(s.manquantes.eleves, 0);
    EXPECT_EQ(s.modifiees.eleves, 1);
    EXPECT_EQ(s.modifiees.classes, 0);
    EXPECT_EQ(texte_surplus(s),
              u"1 versement (reçu n° 60), 5 versements modifiés (reçus n° 1 à 5), 1 élève modifié"_s);
    s = Surplus{};
    s.manquantes.recus = {3};
    s.modifiees.recus_avances = {1001};
    EXPECT_EQ(texte_surplus(s), u"1 versement (reçu n° 3), 1 avance modifiée (reçu n° 1001)"_s);
}

// A quit cut short after it kept the copy in its place, then a quit to its
// end: the copy is kept once, and the second quit names it.
TEST_F(DepotArchives, ACopyKeptAlreadyIsNotKeptTwice)
{
    copie(u"ARCHIVES/F2023_24.mdb"_s, Tenu::PlusRiche);
    const QByteArray riche = readFile(u"ARCHIVES/F2023_24.mdb"_s);
    const QString gardee = u"ARCHIVES/F2023_24.avant-fin-de-travail-"_s + jour() + u".mdb"_s;
    ASSERT_TRUE(platform::Files::copy(path(u"ARCHIVES/F2023_24.mdb"_s), path(gardee)).ok());
    ASSERT_TRUE(ouvre_base_annee());
    MessageBoxes::reset();
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    platform::releaseSingleInstance();
    EXPECT_EQ(QDir(archives).entryList(QDir::Files),
              (QStringList{u"F2023_24.avant-fin-de-travail-"_s + jour() + u".mdb"_s, u"F2023_24.mdb"_s}));
    EXPECT_EQ(readFile(gardee), riche);
    EXPECT_TRUE(MessageBoxes::texts(1).value(0).contains(u"Il est gardé dans "_s + gardee))
        << MessageBoxes::texts(1).join(u" | "_s).toStdString();
}

// A copy that reads but is not whole (a page of an index damaged on disk),
// holding nothing more than the year as far as it reads: not provably the
// same, it is kept and said.
TEST_F(DepotArchives, ACopyNotWholeIsKeptEvenWhenWhatReadsIsInTheYear)
{
    copie(u"ARCHIVES/F2023_24.mdb"_s, Tenu::AbimeeAilleurs);
    // The year as rich as the copy, as far as the copy reads.
    {
        platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
        const QString paiement =
            u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) VALUES (?, ?, 1, 1, ?, ?)"_s;
        sql(d, paiement, {60, eleves.at(0), u"2024-03-01"_s, 60});
        sql(d, paiement, {70, eleves.at(1), u"2024-03-02"_s, 70});
        sql(d, u"INSERT INTO EFFECTIF (Num, nom, prenom, classe, sortie) VALUES (50, 'DJEBBAR', 'Ali', 1, '-')"_s);
        ASSERT_TRUE(d.close().ok());
    }
    const QByteArray abimee = readFile(u"ARCHIVES/F2023_24.mdb"_s);
    ASSERT_TRUE(surplus_de(path(u"ARCHIVES/F2023_24.mdb"_s), yearFile()).vide());
    MessageBoxes::reset();
    ASSERT_TRUE(ouvre_base_annee());
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
    platform::releaseSingleInstance();
    EXPECT_EQ(readFile(u"ARCHIVES/F2023_24.avant-fin-de-travail-"_s + jour() + u".mdb"_s), abimee);
    EXPECT_TRUE(MessageBoxes::texts(1).value(0).contains(u"n'a pas pu être lu (endommagé : "_s))
        << MessageBoxes::texts(1).join(u" | "_s).toStdString();
}

// A year of an earlier version records its copies without their state: its
// table takes the state at the next quit, which compares the copy once; a
// deletion after it then keeps nothing.
TEST_F(DepotArchives, AYearOfAnEarlierVersionNotesItsNextCopy)
{
    {
        platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
        const QString sienne = copies_inscrites(d).value().last();
        sql(d, u"DROP TABLE Filiation"_s);
        sql(d, u"CREATE TABLE Filiation (copie TEXT NOT NULL, quand TEXT)"_s);
        sql(d, u"INSERT INTO Filiation (copie) VALUES (?)"_s, {sienne});
        ASSERT_TRUE(d.close().ok());
    }
    for (const qint64 recu : {4, 5}) {
        ASSERT_TRUE(ouvre_base_annee());
        ASSERT_TRUE(supprime_versement(etat().base_annee, Sorte::Frais, recu).ok());
        MessageBoxes::reset();
        MessageBoxes::answer(mb::Yes);
        if (recu == 4)
            MessageBoxes::answer(mb::OK);  // compared: the copy held receipt 4
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        platform::releaseSingleInstance();
        EXPECT_EQ(MessageBoxes::texts(1).size(), recu == 4 ? 1 : 0)
            << MessageBoxes::texts(1).join(u" | "_s).toStdString();
    }
    EXPECT_EQ(readFile(u"ARCHIVES/F2023_24.mdb"_s), readFile(u"F2023_24.mdb"_s));
}
