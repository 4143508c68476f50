// Every road that writes into ARCHIVES (the quit's copy, an archive, the
// closing, a restore, a repair), each over a file in ARCHIVES that holds
// more, the same, fewer receipts than the year, another folder's year or no
// mark: no receipt that was in either file is lost, a file holding what the
// year lacks is kept and the user told where, and nothing writes into
// ARCHIVES but the one function.

#include "data/annees.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/depot_archives.h"
#include "platform/files.h"
#include "platform/seams.h"
#include "platform/single_instance.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/archives.h"
#include "years/cloture.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <string>
#include <tuple>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

enum class Route { Sortie, Archivage, Cloture, Restauration, Reparation };
enum class Tenu { PlusDeRecus, Memes, MoinsDeRecus, AutreDossier, SansMarque };

const char* nom(Route r)
{
    const char* noms[] = {"Quit", "Archive", "Closing", "Restore", "Repair"};
    return noms[int(r)];
}
const char* nom(Tenu t)
{
    const char* noms[] = {"MoreReceipts", "TheSame", "FewerReceipts", "AnotherFoldersYear", "NoMark"};
    return noms[int(t)];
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
        ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
        archives = path(u"ARCHIVES"_s);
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

    // The file in ARCHIVES that the road writes at, or next to.
    QString place(Route r) const
    {
        switch (r) {
        case Route::Sortie:
            return u"ARCHIVES/F2023_24.mdb"_s;
        case Route::Archivage:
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

    // A copy of the year at `name`, holding what `t` says.
    void copie(const QString& name, Tenu t)
    {
        ASSERT_TRUE(platform::Files::copy(yearFile(), path(name)).ok());
        platform::Database d = platform::openDatabaseFile(path(name), false).value();
        const auto sql = [&d](const QString& q, const QVariantList& p = {}) {
            const platform::Status s = d.execute(q, p);
            ASSERT_TRUE(s.ok()) << q.toStdString() << ": " << s.description().toStdString();
        };
        const QString paiement =
            u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) VALUES (?, ?, 1, 1, ?, ?)"_s;
        switch (t) {
        case Tenu::PlusDeRecus:
        case Tenu::SansMarque:
            // Two receipts and a pupil entered after the year file was put back.
            sql(paiement, {6, eleves.at(0), u"2024-03-01"_s, 60});
            sql(paiement, {7, eleves.at(1), u"2024-03-02"_s, 70});
            sql(u"INSERT INTO EFFECTIF (Num, nom, prenom, classe, sortie) VALUES (50, 'DJEBBAR', 'Ali', 1, '-')"_s);
            if (t == Tenu::SansMarque)
                sql(u"DELETE FROM INI"_s);
            break;
        case Tenu::Memes:
            break;
        case Tenu::MoinsDeRecus:
            sql(u"DELETE FROM Frais_Scol WHERE Num_recu > 3"_s);
            break;
        case Tenu::AutreDossier:
            // The same year in another school: its own receipts 1 to 3, to its own pupils.
            sql(u"DELETE FROM Frais_Scol"_s);
            sql(u"DELETE FROM F_Avances"_s);
            for (int i = 1; i <= 3; ++i)
                sql(paiement, {i, eleves.at(3 - i), u"2023-11-2%1"_s.arg(i), 999});
            break;
        }
        ASSERT_TRUE(d.close().ok());
    }

    // Every payment and advance of a file, as the school could not enter it again.
    QSet<QString> recus(const QString& fichier) const
    {
        QSet<QString> r;
        platform::Result<platform::Database> d = platform::openDatabaseFile(fichier, true);
        if (!d.ok())
            return r;
        for (const char* table : {"Frais_Scol", "F_Avances"}) {
            platform::Recordset q =
                d.value()
                    .openQuery(u"SELECT Num_recu, num_eleve, Date, montant FROM %1"_s.arg(QLatin1String(table)))
                    .value();
            for (; !q.eof(); q.moveNext())
                r.insert(u"%1 %2 %3 %4 %5"_s.arg(QLatin1String(table), q.value(0).toString(),
                                                 q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString()));
        }
        (void)d.value().close();
        return r;
    }

    // The receipts of every file of ARCHIVES and every year file of the folder.
    QSet<QString> tousLesRecus() const
    {
        QSet<QString> r;
        for (const QString& f : QDir(archives).entryList(QDir::Files))
            r += recus(QDir(archives).filePath(f));
        for (const QString& f : QDir(folder()).entryList({u"F*.mdb"_s}, QDir::Files))
            r += recus(path(f));
        return r;
    }

    QList<qint32> eleves;
    QString archives;
    QStringList ecrites, hors;
};

}  // namespace

TEST_P(DepotArchives, NoReceiptOfTheYearOrOfTheCopyIsLostAndAKeptCopyIsSaid)
{
    const auto [route, tenu] = GetParam();
    const QString ici = place(route);
    copie(ici, tenu);
    if (route == Route::Cloture)
        copie(u"F2024_25.mdb"_s, Tenu::Memes);  // what a closing cut short left
    if (route == Route::Restauration)
        copie(u"ARCHIVES/20240301.VLM"_s, Tenu::Memes);
    const QByteArray avant = readFile(ici);
    const QSet<QString> recusAvant = tousLesRecus();
    ecrites.clear();
    hors.clear();

    ASSERT_TRUE(ouvre_base_annee());
    const QString date = platform::today().toString(u"dd/MM/yyyy"_s);
    const bool plus = tenu == Tenu::PlusDeRecus || tenu == Tenu::AutreDossier || tenu == Tenu::SansMarque;
    QString gardee;
    switch (route) {
    case Route::Sortie:
        MessageBoxes::answer(mb::Yes);
        if (plus)
            MessageBoxes::answer(mb::OK);
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        platform::releaseSingleInstance();
        gardee = u"ARCHIVES/F2023_24.avant-fin-de-travail-"_s + jour() + u".mdb"_s;
        break;
    case Route::Archivage:
        for (int b : {mb::Yes, mb::Yes, mb::OK})
            MessageBoxes::answer(b);
        EXPECT_EQ(archive_base(archives, date), IssueArchive::Faite);
        gardee = u"ARCHIVES/"_s + jour() + u".avant-archivage-"_s + jour() + u".VLM"_s;
        break;
    case Route::Cloture: {
        QString garde;
        const platform::Status s = execute_cloture(u"09/09/2024"_s, &garde);
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
        // Never over the file already in ARCHIVES: beside it.
        EXPECT_EQ(garde, ici.chopped(4) + u"-2.mdb"_s);
        break;
    }
    case Route::Restauration:
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(restaure_archive(path(u"ARCHIVES/20240301.VLM"_s), u"01/03/2024"_s), IssueArchive::Faite);
        EXPECT_TRUE(MessageBoxes::shown().last().text.endsWith(ici.chopped(4) + u"-2.mdb."_s))
            << MessageBoxes::shown().last().text.toStdString();
        break;
    case Route::Reparation:
        MessageBoxes::answer(mb::OK);
        EXPECT_TRUE(repare_base(u"F2023_24.mdb"_s));
        EXPECT_TRUE(MessageBoxes::shown().last().text.endsWith(ici.chopped(4) + u"-2.mdb."_s))
            << MessageBoxes::shown().last().text.toStdString();
        break;
    }
    ferme_base_ou_quitte();

    const QSet<QString> recusApres = tousLesRecus();
    for (const QString& r : recusAvant)
        EXPECT_TRUE(recusApres.contains(r)) << "lost: " << r.toStdString();
    EXPECT_FALSE(ecrites.isEmpty()) << "the road wrote nothing into ARCHIVES";
    EXPECT_TRUE(hors.isEmpty()) << "written into ARCHIVES outside the one function: "
                                << hors.join(u", "_s).toStdString();

    const bool remplace = route == Route::Sortie || route == Route::Archivage;
    if (!remplace) {
        // The roads that keep a file write it under a name of its own.
        EXPECT_EQ(readFile(ici), avant);
        return;
    }
    EXPECT_EQ(QFile::exists(path(gardee)), plus) << gardee.toStdString();
    const QStringList dits = MessageBoxes::texts(1);
    const QString dit = dits.isEmpty() ? QString() : dits.last();
    if (plus) {
        EXPECT_EQ(readFile(gardee), avant);
        EXPECT_TRUE(dit.contains(u"contenait ce que la base de l'année n'a pas : "_s)) << dit.toStdString();
        EXPECT_TRUE(dit.contains(u"Il est gardé dans "_s + gardee)) << dit.toStdString();
    } else {
        EXPECT_FALSE(dit.contains(u"gardé"_s)) << dit.toStdString();
    }
    EXPECT_EQ(dits.filter(u"contenait ce que"_s).size(), plus ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(RoadsByWhatTheCopyHolds, DepotArchives,
                         ::testing::Combine(::testing::Values(Route::Sortie, Route::Archivage, Route::Cloture,
                                                              Route::Restauration, Route::Reparation),
                                            ::testing::Values(Tenu::PlusDeRecus, Tenu::Memes, Tenu::MoinsDeRecus,
                                                              Tenu::AutreDossier, Tenu::SansMarque)),
                         [](const ::testing::TestParamInfo<std::tuple<Route, Tenu>>& info) {
                             return std::string(nom(std::get<0>(info.param))) + nom(std::get<1>(info.param));
                         });
