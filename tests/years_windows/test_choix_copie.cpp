// The start's choice of a copy to restore: each copy of the year with what it
// holds, the one holding the latest receipts chosen first; the copy the user
// chooses is restored, leaving restores nothing.

#include "data/annees.h"
#include "database/database.h"
#include "frame/demarrage.h"
#include "platform/files.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/windows/Mecano.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Checks the start's copy-choice window against a year file that no longer holds its own year.
// SetUp leaves one pupil with one payment in the year file, copies it unchanged to
// ARCHIVES/F2023_24.mdb, copies it again to an archive and adds a second payment there, then marks
// the year file as holding 2022. The test opens the window twice from that state. On the first
// pass the user leaves, and the year file must stay byte for byte as it was. On the second pass
// the user restores the second copy, and the displaced file must be kept in ARCHIVES under a dated
// name.
class CopyChoice : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // Base set-up comes first; the windows are then registered so that platform::showWindow
        // can build Choix_Copie by name.
        YearTest::SetUp();
        enregistre_fenetres_annees();
        const qint32 c = addClass(u"1AP"_s);
        addPayment(addPupil(c, u"AMRANI"_s), testsupport::cents(10000));
        // The year database is closed here because the rest of SetUp copies and edits the file
        // directly.
        closeDb();
        ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
        // The quit's copy, then an archive with one payment more.
        ASSERT_TRUE(platform::Files::copy(yearFile(), path(u"ARCHIVES/F2023_24.mdb"_s)).ok());
        // The archive starts as the same one-payment file; the insert below gives it receipt 2, so
        // it ends with 2 payments and the later receipt.
        ASSERT_TRUE(platform::Files::copy(yearFile(), path(u"ARCHIVES/20240301.VLM"_s)).ok());
        platform::Database d = platform::openDatabaseFile(path(u"ARCHIVES/20240301.VLM"_s), false).value();
        ASSERT_TRUE(d.execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
                              "VALUES (2, 1, ?, 1, '2024-02-29', 50)"_s,
                              {c})
                        .ok());
        ASSERT_TRUE(d.close().ok());
        // The year file holds another year.
        platform::Database y = platform::openDatabaseFile(yearFile(), false).value();
        // Marking the year file as 2022 is what makes Label1 report that F2023_24.mdb lacks
        // 2023/2024, and what names 2022_23 in the kept file.
        ASSERT_TRUE(marque_annee(y, 2022, 1).ok());
        ASSERT_TRUE(y.close().ok());
        etat().retour = 1;
    }
    // Counts the payments in the year base now open; value() is only reached after the test has
    // asserted that the base is open.
    int payments() { return etat().base_annee.scalar(u"SELECT count(*) FROM Frais_Scol"_s).value().toInt(); }
};

}  // namespace

TEST_F(CopyChoice, TheChosenCopyIsRestoredAndLeavingRestoresNothing)
{
    // Snapshot of the year file before any restore; it is compared with the untouched file after
    // leaving and with the kept copy after restoring.
    const QByteArray year = readFile(u"F2023_24.mdb"_s);
    // Leaving runs first because the choosing pass replaces the year file.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "the second copy chosen" : "left");
        ModalScript::expect(u"Choix_Copie"_s, [chosen](WindowProbe& f) {
            EXPECT_TRUE(f.text(u"Label1"_s)
                            .startsWith(u"La base de données F2023_24.mdb ne contient pas l'année 2023/2024."_s));
            const QStringList lines = f.list(u"List1"_s);
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(
                lines[0].startsWith(u"L'archive du 01/03/2024 (ARCHIVES/20240301.VLM) : 1 élève, 2 "
                                    "versements (dernier reçu n° 2 du 29/02/2024)"_s))
                << lines[0].toStdString();
            EXPECT_TRUE(lines[1].startsWith(u"La copie de fin de travail du "_s)) << lines[1].toStdString();
            EXPECT_EQ(f.currentItem(u"List1"_s), lines[0]);
            EXPECT_EQ(f.text(u"Label2_0"_s), u"Restaurer"_s);
            EXPECT_EQ(f.text(u"Label2_1"_s), u"Quitter"_s);
            if (chosen) {
                // Row 1 is the quit's copy; the OK is queued before Restaurer (Image1_0) so that
                // the completion box finds its answer.
                f.clickItem(u"List1"_s, 1);
                MessageBoxes::answer(mb::OK);
                f.click(u"Image1_0"_s);
            } else {
                f.click(u"Image1_1"_s);
            }
        });
        ASSERT_TRUE(platform::showWindow(fenetre_restauration()));
        ModalScript::verifyAndReset();
        if (!chosen) {
            EXPECT_FALSE(etat().base_annee.isOpen());
            EXPECT_EQ(readFile(u"F2023_24.mdb"_s), year);
            continue;
        }
        ASSERT_TRUE(etat().base_annee.isOpen());
        // One payment, not two, proves that the quit's copy was restored and not the archive.
        EXPECT_EQ(payments(), 1);
        // The kept name is the base name, the year it held, and today's date as yyyyMMdd.
        const QString kept =
            u"ARCHIVES/F2023_24.contient-2022_23-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
        EXPECT_EQ(MessageBoxes::texts(),
                  QStringList{u"Importation terminée avec succés\nLa base de l'année 2022/2023 qui était à sa "
                              "place est gardée dans "_s +
                              kept + u"."_s});
        EXPECT_EQ(readFile(kept), year);
    }
}
