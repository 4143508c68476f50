// The archive window as a user meets it: the year archived (again the same
// day, declined, failing), an archive restored over the year file (a sound
// one, refused ones, a failing copy), archives deleted from both panels, and
// the folder chosen.

#include "data/divisions.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/archives.h"
#include "years/windows/Mecano.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <functional>

namespace {

// Window title put in the shared state by SetUp; the delete-success box is expected to carry it
// whole, while the other boxes carry the shorter title or "ATTENTION".
const QString titre = u"Velmora  -  Version X.32"_s;

// Each test starts from one year database holding the class 1AP with one pupil, a pinned today, an
// existing ARCHIVES folder, and the year base opened through the program's own opener.
class ArchiveWindow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so that its folder and year file exist before the windows
        // are registered and the state is filled.
        YearTest::SetUp();
        enregistre_fenetres_annees();
        // Today is pinned so that archive names (yyyyMMdd.VLM) and kept-copy suffixes are the same
        // on every run.
        platform::setToday(QDate(2023, 9, 15));
        EtatPartage& e = etat();
        e.titre_fenetre = titre;
        // The language is -1 here; only ArabicCaptionsLeaveTheButtonsAndMessagesFrench sets it to
        // 1.
        e.langue = -1;
        ASSERT_TRUE(QDir().mkpath(archives()));
        classe = addClass(u"1AP"_s);
        addPupil(classe, u"AMRANI"_s);
        // The fixture's own connection is closed before ouvre_base_annee takes the file, so the
        // class and pupil added above are on disk before the program opens the year.
        closeDb();
        ASSERT_TRUE(ouvre_base_annee());
    }

    // ARCHIVES under the fixture's root folder, the default folder that the window lists.
    QString archives() const { return path(u"ARCHIVES"_s); }
    QString archive(const QString& name) const { return QDir(archives()).filePath(name); }
    // A file that is missing and a file that is empty both give an empty array, so a comparison
    // cannot tell them apart.
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // The file is read whole; callers close the year base first when they need its bytes as
        // written to disk.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT here returns only from this helper, as with any gtest fatal assertion in a
    // void function, and the test goes on.
    static void write(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // The window in a mode, driven by `driver`; it must have unloaded after it.
    void show(int mode, ModalScript::ProbeDriver driver)
    {
        // The mode goes through the shared state: 0 opens the archive panel (SSPanel3, List21,
        // SSCommand1_5), and 1 opens the import panel (SSPanel4, List1, SSCommand1_2 and
        // SSCommand1_4).
        etat().retour = mode;
        testsupport::showWindow(u"F_Arch2"_s, std::move(driver));
    }

    // A year file of its own as an archive: the year's template with `classes` classes.
    void makeArchive(const QString& name, const QStringList& classes)
    {
        // The year base is closed before the copy and reopened at the end, so the copy is taken
        // from a closed file and the caller finds the year open as before.
        ferme_base_ou_quitte();
        ASSERT_TRUE(platform::Files::copy(yearFile(), archive(name)).ok());
        platform::Database d = etat().espace.openDatabase(archive(name)).value();
        // Emptying DIVISIONS and EFFECTIF leaves the year's schema but none of its classes or
        // pupils, so after a restore yearClasses() shows whether the archive's rows arrived.
        ASSERT_TRUE(d.execute(u"DELETE FROM DIVISIONS"_s).ok());
        ASSERT_TRUE(d.execute(u"DELETE FROM EFFECTIF"_s).ok());
        // Each class name fills the first three fields of the new class; the same row shape is
        // used for every class.
        for (const QString& c : classes)
            ASSERT_TRUE(ajoute_classe(d, {c, c, c, 1, 0, 1}).ok());
        ASSERT_TRUE(d.close().ok());
        ASSERT_TRUE(ouvre_base_annee());
    }

    // Class names from the year base as currently open, ordered by Num, so the order in which
    // makeArchive added the classes is the order compared.
    QStringList yearClasses()
    {
        QStringList names;
        // .value() is taken without a check; a failing query ends the test there and does not
        // return an empty list.
        platform::Recordset r = etat().base_annee.openQuery(u"SELECT denom FROM DIVISIONS ORDER BY Num"_s).value();
        for (; !r.eof(); r.moveNext())
            names.append(r.value(0).toString());
        return names;
    }

    // The line of a file that is no database: said damaged.
    static QString unreadable(const QString& date) { return date + u"   année ?\nendommagée"_s; }

    // Message texts in the order they were shown since the last MessageBoxes::reset(), so an index
    // names the box's place in the dialogue.
    QStringList texts() const
    {
        QStringList t;
        for (const testsupport::ShownBox& b : MessageBoxes::shown())
            t.append(b.text);
        return t;
    }

    // Id of 1AP, set in SetUp; rows inserted by hand use it as their class number.
    qint32 classe = 0;
};

}  // namespace

TEST_F(ArchiveWindow, ArchivesTheYearUnderTodaysDateAndListsIt)
{
    // Each answer is queued before the click, because the boxes come up modally inside the click;
    // they are used in order: Yes to the confirmation, then OK to the closing notice.
    show(0, [](WindowProbe& f) {
        EXPECT_EQ(f.text(u"F_Arch2"_s), u"  Archiver la base de données "_s);
        EXPECT_TRUE(f.shown(u"SSPanel3"_s));
        EXPECT_FALSE(f.shown(u"SSPanel4"_s));
        EXPECT_EQ(f.text(u"Text1"_s), u"15/09/2023"_s);
        EXPECT_TRUE(f.list(u"List21"_s).isEmpty());
        // The archive delete button is hidden while List21 is empty.
        EXPECT_FALSE(f.shown(u"SSCommand1_5"_s));
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_0"_s);
    });
    // Exactly two boxes, so no replace question came up: no archive of today existed yet.
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    const testsupport::ShownBox confirmation = MessageBoxes::shown().at(0);
    EXPECT_EQ(confirmation.text, u"Confirmer archivage à la date du 15/09/2023\n"_s);
    EXPECT_EQ(confirmation.buttons, mb::YesNo);
    EXPECT_EQ(confirmation.icon, mb::Question);
    EXPECT_EQ(confirmation.title, u"Velmora"_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).text, u"Archivage terminé"_s);
    // Archiving leaves the year open when it ends.
    EXPECT_TRUE(etat().base_annee.isOpen());
    // The archive is named from today as yyyyMMdd.VLM and equals the year file byte for byte.
    EXPECT_EQ(bytes(archive(u"20230915.VLM"_s)), bytes(yearFile()));
    // A second opening reads the folder again: the new archive is listed with the year it holds,
    // it is chosen, and the delete button appears.
    show(0, [](WindowProbe& f) {
        EXPECT_EQ(f.list(u"List21"_s), QStringList{u"15/09/2023   2023/2024"_s});
        EXPECT_EQ(f.currentItem(u"List21"_s), u"15/09/2023   2023/2024"_s);
        // What the chosen archive holds, under its folder.
        EXPECT_EQ(f.text(u"Label6_1"_s),
                  u"20230915.VLM\nArchive du 15/09/2023, année 2023/2024 : 1 élève, 0 versement"_s);
        EXPECT_TRUE(f.shown(u"SSCommand1_5"_s));
        // Image1 closes the window with no action; show() requires the window to be unloaded after
        // the driver.
        f.click(u"Image1"_s);
    });
}

// Every copy the program kept is listed beside the archives, by the date it
// says, with what it holds, and is restored through the same checked road;
// the quit's copy is the start's to offer, never listed.
TEST_F(ArchiveWindow, ListsAndRestoresTheKeptCopiesButNotTheQuitsCopy)
{
    // The year base is closed so that the copies read a closed file.
    ferme_base_ou_quitte();
    // A copy named like the year file in ARCHIVES is never listed; the list at 161 holds only the
    // kept copy.
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"F2023_24.mdb"_s)).ok());
    // A copy kept before a quit replaced it, with a payment the year lacks.
    const QString kept = u"F2023_24.avant-fin-de-travail-20230912.mdb"_s;
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(kept)).ok());
    {
        // The kept copy gets a payment that the year lacks, so the count of 1 at 175 can only come
        // from the restored copy.
        platform::Database d = platform::openDatabaseFile(archive(kept), false).value();
        ASSERT_TRUE(d.execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
                              "VALUES (1, 1, ?, 1, '2023-09-11', 50)"_s,
                              {classe})
                        .ok());
        ASSERT_TRUE(d.close().ok());
    }
    ASSERT_TRUE(ouvre_base_annee());
    show(1, [&](WindowProbe& f) {
        // The kept copy is listed under the date that its name carries, with the suffix label on a
        // second line.
        EXPECT_EQ(f.list(u"List1"_s), QStringList{u"12/09/2023   2023/2024\navant-fin-de-travail"_s});
        EXPECT_EQ(f.text(u"Label6_0"_s), kept +
                                             u"\nCopie gardée le 12/09/2023 (avant-fin-de-travail), année "
                                             "2023/2024 : 1 élève, 1 versement (dernier reçu n° 1 du "
                                             "11/09/2023)"_s);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_2"_s);
    });
    // For a kept copy the confirmation names the file in brackets; for a .VLM archive it does not
    // (compare RestoresAnArchiveOverTheYearFromTheMenu).
    EXPECT_EQ(texts().value(0), u"Confirmer importation archivage du 12/09/2023 ("_s + kept + u")\n"_s);
    // The year being replaced is kept in ARCHIVES under the year name plus "avant-restauration"
    // and today's yyyyMMdd.
    const QString replaced = u"F2023_24.avant-restauration-20230915.mdb"_s;
    EXPECT_EQ(
        texts().value(1),
        u"Importation terminée avec succés\nLa base remplacée est gardée dans ARCHIVES/"_s + replaced + u"."_s);
    EXPECT_EQ(etat().base_annee.scalar(u"SELECT count(*) FROM Frais_Scol"_s).value().toInt(), 1);
    // The year just replaced is listed beside the copy it was replaced by, and
    // chosen; changed and replaced again, the copy kept last is the one chosen.
    const QString second = u"F2023_24.avant-restauration-20230915-2.mdb"_s;
    // First pass: the replaced year is listed and chosen, a pupil is added to the year, and that
    // kept copy is restored over it. The second restore on the same day finds the name taken and
    // keeps the year as "-2". Second pass: only checks, then closes.
    for (const QString& last : {replaced, second}) {
        MessageBoxes::reset();
        show(1, [&](WindowProbe& f) {
            QStringList lines{u"12/09/2023   2023/2024\navant-fin-de-travail"_s,
                              u"15/09/2023   2023/2024\navant-restauration"_s};
            // The "-2" copy carries the same date and label, so its line is the same as the one
            // before it and shows twice.
            if (last == second)
                lines.append(lines.last());
            EXPECT_EQ(f.list(u"List1"_s), lines);
            // The list is chosen at its last row, the copy kept last; the row index is checked
            // because the two last lines read the same.
            EXPECT_EQ(f.find<QListWidget>(u"List1"_s)->currentRow(), lines.size() - 1);
            // The first line of the detail label is the file name, which is how the "-2" copy is
            // told apart.
            EXPECT_TRUE(f.text(u"Label6_0"_s).startsWith(last + u"\n"_s)) << f.text(u"Label6_0"_s).toStdString();
            if (last == replaced) {
                // The year base is changed while the window is open, before the click, so the year
                // that the second restore replaces differs from what it is replaced by.
                ASSERT_TRUE(etat()
                                .base_annee
                                .execute(u"INSERT INTO EFFECTIF (nom, classe) VALUES ('DJEBBAR', ?)"_s, {classe})
                                .ok());
                MessageBoxes::answer(mb::Yes);
                MessageBoxes::answer(mb::OK);
                f.click(u"SSCommand1_2"_s);
            } else {
                f.click(u"Image1"_s);
            }
        });
    }
}

// Pointed at the program folder, ARCHIVES or another folder, the lists never
// hold a year file in use, the control database or the quit's copy, and
// their delete cannot reach them.
TEST_F(ArchiveWindow, NoListHoldsAFileTheProgramWorksOn)
{
    // A second year puts a second year file, F2024_25.mdb, in the program folder; it is also
    // copied into ARCHIVES below.
    addYear(2024);
    closeDb();
    ferme_base_ou_quitte();
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"F2023_24.mdb"_s)).ok());
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"F2024_25.mdb"_s)).ok());
    // ARCHIVES gets both year-named files, one .VLM archive and one kept copy; only the last two
    // are expected in its list.
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"20230901.VLM"_s)).ok());
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"F2023_24.avant-cloture-20230910.mdb"_s)).ok());
    // A folder whose name has an accented letter and a space, which each listing and delete has to
    // handle.
    const QString other = path(u"Clé USB"_s);
    ASSERT_TRUE(QDir().mkpath(other));
    // The other folder gets the year file's name, the _0.mdb name, a kept copy and a .VLM archive;
    // only the .VLM is expected in its list.
    for (const char* name :
         {"F2023_24.mdb", "Velmora_0.mdb", "F2023_24.avant-cloture-20230910.mdb", "20230801.VLM"})
        ASSERT_TRUE(platform::Files::copy(yearFile(), QDir(other).filePath(QString::fromLatin1(name))).ok());
    ASSERT_TRUE(ouvre_base_annee());
    // The expected lines per folder: nothing from the program folder, and in the other folder the
    // kept copy is not listed either, while the one in ARCHIVES is.
    const struct {
        QString folder;
        QStringList listed;
    } folders[] = {
        {folder(), {}},
        {archives(), {u"01/09/2023   2023/2024"_s, u"10/09/2023   2023/2024\navant-cloture"_s}},
        {other, {u"01/08/2023   2023/2024"_s}},
    };
    for (const auto& d : folders) {
        SCOPED_TRACE(d.folder.toStdString());
        // Each folder is checked in both panels, through each panel's own folder button and list.
        for (const int mode : {0, 1}) {
            show(mode, [&](WindowProbe& f) {
                // The chooser is modal, so its script is registered before the button that opens
                // it is clicked.
                ModalScript::expect(u"FolderChooser"_s, [&](WindowProbe& c) {
                    c.find<QLineEdit>(u"Path"_s)->setText(d.folder);
                    c.click(u"Ok"_s);
                });
                f.click(mode == 0 ? u"Dir1_1"_s : u"Dir1_0"_s);
                EXPECT_EQ(f.list(mode == 0 ? u"List21"_s : u"List1"_s), d.listed);
                f.click(u"Image1"_s);
            });
        }
    }
    // The year's bytes are taken before the deletes, to show at 257 that none of them touched it.
    const QByteArray year = bytes(yearFile());
    // supprime_archive is called directly, past the lists, with the year file in use, the _0.mdb
    // file, a year-named file in ARCHIVES, the second year's file, and a kept copy outside
    // ARCHIVES.
    for (const QString& file :
         {yearFile(), path(u"Velmora_0.mdb"_s), archive(u"F2023_24.mdb"_s), path(u"F2024_25.mdb"_s),
          QDir(other).filePath(u"F2023_24.avant-cloture-20230910.mdb"_s)}) {
        SCOPED_TRACE(file.toStdString());
        MessageBoxes::reset();
        // One OK is queued per call: the refusal is the only box expected, and no confirmation
        // comes first.
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(supprime_archive(file, u"01/09/2023"_s, true), IssueArchive::Echouee);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(MessageBoxes::texts(),
                  QStringList{QDir::toNativeSeparators(file) +
                              u" n'est ni une archive ni une copie gardée : il n'est pas supprimé."_s});
    }
    EXPECT_EQ(bytes(yearFile()), year);
    EXPECT_TRUE(etat().base_annee.isOpen());
}

// A kept copy whose first page was damaged is listed as damaged; restoring it
// repairs a copy of it, restores what the repair kept and says so; the kept
// copy stays as it was.
TEST_F(ArchiveWindow, ADamagedKeptCopyIsSaidAndRestoredThroughTheRepair)
{
    // Three pupils are added with one payment each, so the kept copy holds three payments.
    for (int i = 0; i < 3; ++i)
        addPayment(addPupil(classe, u"BENALI%1"_s.arg(i)), testsupport::cents(10000 * (i + 1)));
    closeDb();
    ferme_base_ou_quitte();
    const QString kept = u"F2023_24.avant-fin-de-travail-20230912.mdb"_s;
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(kept)).ok());
    // The year lost its payments since.
    {
        platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
        // The year loses all its payments after the copy is kept, so a count of 3 at 296 must come
        // from the repaired copy.
        ASSERT_TRUE(d.execute(u"DELETE FROM Frais_Scol"_s).ok());
        ASSERT_TRUE(d.close().ok());
    }
    {
        // ReadWrite without Truncate writes the 100 zero bytes over the start of the file and
        // leaves the rest in place.
        QFile f(archive(kept));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, '\0'));
    }
    // The damaged bytes are kept to show at 297 that the restore did not write to the kept copy.
    const QByteArray damaged = bytes(archive(kept));
    ASSERT_TRUE(ouvre_base_annee());
    show(1, [&](WindowProbe& f) {
        // The damaged copy still shows its date and label, but "année ?" in place of its year, and
        // "endommagée".
        EXPECT_EQ(f.list(u"List1"_s), QStringList{u"12/09/2023   année ?\navant-fin-de-travail\nendommagée"_s});
        EXPECT_TRUE(f.text(u"Label6_0"_s).contains(u"endommagée ("_s)) << f.text(u"Label6_0"_s).toStdString();
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_2"_s);
    });
    ASSERT_EQ(texts().size(), 2);
    // The success notice adds a line on the repair between the success line and the line naming
    // where the replaced year was kept.
    EXPECT_EQ(texts().at(1), u"Importation terminée avec succés\nLe fichier "_s + kept +
                                 u" était endommagé : sa réparation en a gardé toutes les lignes.\nLa base "
                                 "remplacée est gardée dans ARCHIVES/F2023_24.avant-restauration-20230915.mdb."_s);
    EXPECT_EQ(etat().base_annee.scalar(u"SELECT count(*) FROM Frais_Scol"_s).value().toInt(), 3);
    EXPECT_EQ(bytes(archive(kept)), damaged);
    // No prov.mdb is left in the program folder once the restore ends.
    EXPECT_FALSE(QFile::exists(path(u"prov.mdb"_s)));
}

// The same day again: the replacement asked for; Yes replaces, No keeps the first copy.
TEST_F(ArchiveWindow, ASecondArchiveOfTheDayReplacesTheFirstOnlyWhenConfirmed)
{
    // An archive of today exists before the year changes, so archiving again must ask before
    // replacing it.
    ASSERT_TRUE(platform::Files::copy(yearFile(), archive(u"20230915.VLM"_s)).ok());
    const QByteArray first = bytes(archive(u"20230915.VLM"_s));
    // The added pupil makes the year differ from the first archive (checked at 327), so a
    // replacement can be told apart from a kept first copy.
    addPupil(classe, u"BELKACEM"_s);
    closeDb();
    // No runs first, so the first archive is still there for Yes to replace.
    for (const int answer : {mb::No, mb::Yes}) {
        MessageBoxes::reset();
        show(0, [answer](WindowProbe& f) {
            // The first Yes goes to the confirmation, the second answer to the replace question; a
            // closing OK comes only after Yes.
            MessageBoxes::answer(mb::Yes);
            MessageBoxes::answer(answer);
            if (answer == mb::Yes)
                MessageBoxes::answer(mb::OK);
            f.click(u"SSCommand1_0"_s);
        });
        ASSERT_GE(MessageBoxes::shown().size(), 2);
        // The replace question is the second box, after the confirmation.
        const testsupport::ShownBox replace = MessageBoxes::shown().at(1);
        EXPECT_EQ(replace.text, u"Un archivage à la date du 15/09/2023 existe déjà\nConfirmer son remplacement"_s);
        EXPECT_EQ(replace.title, u"Ecrasement"_s);
        EXPECT_TRUE(etat().base_annee.isOpen());
        if (answer == mb::No)
            EXPECT_EQ(bytes(archive(u"20230915.VLM"_s)), first);
        else
            EXPECT_EQ(bytes(archive(u"20230915.VLM"_s)), bytes(yearFile()));
    }
    EXPECT_NE(first, bytes(yearFile()));
}

TEST_F(ArchiveWindow, NoToTheConfirmationCopiesNothingAndClosesTheWindow)
{
    show(0, [](WindowProbe& f) {
        MessageBoxes::answer(mb::No);
        f.click(u"SSCommand1_0"_s);
    });
    // No to the confirmation leaves no archive of today behind.
    EXPECT_FALSE(QFile::exists(archive(u"20230915.VLM"_s)));
    EXPECT_TRUE(etat().base_annee.isOpen());
}

// A copy that fails: the earlier archive byte for byte, the year open, the user told.
TEST_F(ArchiveWindow, AFailedCopyLeavesTheEarlierArchiveAndTheYearOpen)
{
    // The earlier archive has known content, so any write to it during the failed copy shows in
    // its bytes.
    write(archive(u"20230915.VLM"_s), "an earlier archive");
    // Every copy fails with a full disk while the injector is in scope; other file operations go
    // through.
    platform::ScopedFaultInjector full([](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
        if (op == platform::FileOp::Copy)
            return platform::makeError(platform::err::DiskFull);
        return std::nullopt;
    });
    show(0, [](WindowProbe& f) {
        // Yes to the confirmation, Yes to the replace question (the earlier archive exists), OK to
        // the error.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_0"_s);
    });
    EXPECT_EQ(bytes(archive(u"20230915.VLM"_s)), QByteArray("an earlier archive"));
    EXPECT_TRUE(etat().base_annee.isOpen());
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    const testsupport::ShownBox error = MessageBoxes::shown().at(2);
    // The error text starts with its number followed by a carriage return.
    EXPECT_TRUE(error.text.startsWith(u"Erreur n°  61\r"_s)) << error.text.toStdString();
    EXPECT_EQ(error.icon, mb::Critical);
    EXPECT_EQ(error.title, u"ATTENTION"_s);
    // Hidden files are listed too, so no leftover of the failed copy, hidden or not, sits beside
    // the earlier archive.
    EXPECT_EQ(QDir(archives()).entryList(QDir::Files | QDir::Hidden), QStringList{u"20230915.VLM"_s});
}

// From the menu, past the warning: the archive's classes are the year's,
// INI changes only in Nb_Classes, and the user is told once the file is open.
TEST_F(ArchiveWindow, RestoresAnArchiveOverTheYearFromTheMenu)
{
    // The archive holds three classes and no pupils; its bytes are taken now to compare with the
    // year file after the restore.
    makeArchive(u"20230101.VLM"_s, {u"2AP"_s, u"3AP"_s, u"4AP"_s});
    const QByteArray restored = bytes(archive(u"20230101.VLM"_s));
    // The part after the colon goes from 0 to 3 after the restore (394), the same as
    // nombre_classes.
    EXPECT_EQ(ini(), u"2023:0"_s);
    // Both windows are modal; their scripts are registered in the order they open: the warning,
    // passed through SSCommand2_1, then the import panel.
    ModalScript::expect(u"F_ecrase"_s, [](WindowProbe& f) { f.click(u"SSCommand2_1"_s); });
    ModalScript::expect(u"F_Arch2"_s, [](WindowProbe& f) {
        EXPECT_EQ(f.text(u"F_Arch2"_s), u"  Importer une base de données"_s);
        EXPECT_TRUE(f.shown(u"SSPanel4"_s));
        EXPECT_FALSE(f.shown(u"SSPanel3"_s));
        EXPECT_EQ(f.list(u"List1"_s), QStringList{u"01/01/2023   2023/2024"_s});
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_2"_s);
    });
    int refreshed = 0;
    // The refresh callback runs once, after the restore.
    ASSERT_TRUE(execute_commande(u"mnu_arch2"_s, [&refreshed] { ++refreshed; }));
    // Deletes are flushed before the scripts are verified, so both scripted windows are checked as
    // gone.
    testsupport::flushDeletes();
    ModalScript::verifyAndReset();
    EXPECT_EQ(refreshed, 1);
    // The replaced year's name is built from platform::today().
    EXPECT_EQ(texts(), (QStringList{u"Confirmer importation archivage du 01/01/2023\n"_s,
                                    u"Importation terminée avec succés\nLa base remplacée est gardée dans "
                                    "ARCHIVES/F2023_24.avant-restauration-"_s +
                                        platform::today().toString(u"yyyyMMdd"_s) + u".mdb."_s}));
    ASSERT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(yearClasses(), (QStringList{u"2AP"_s, u"3AP"_s, u"4AP"_s}));
    EXPECT_EQ(etat().nombre_classes, 3);
    EXPECT_EQ(ini(), u"2023:3"_s);
    // The year base is closed so that its file is read as on disk.
    ferme_base_ou_quitte();
    EXPECT_EQ(bytes(yearFile()), restored);
}

// Files that are no year file, nor one a repair can make a year of, are
// refused before anything is replaced (a damaged year file is repaired
// first: ADamagedKeptCopyIsSaidAndRestoredThroughTheRepair).
TEST_F(ArchiveWindow, RefusesAnArchiveThatIsNoSoundYearFile)
{
    // A database holding only a DIVISIONS table; no EFFECTIF table is made.
    const auto noEffectif = [this] {
        platform::Database d = platform::createDatabase(archive(u"20230104.VLM"_s)).value();
        ASSERT_TRUE(d.execute(u"CREATE TABLE DIVISIONS (Num INTEGER PRIMARY KEY)"_s).ok());
        ASSERT_TRUE(d.close().ok());
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"20230101.VLM", [&] { write(archive(u"20230101.VLM"_s), QByteArray(5000, 'x')); }},
        {"20230103.VLM", [&] { write(archive(u"20230103.VLM"_s), QByteArray()); }},
        {"20230104.VLM", noEffectif},
    };
    // The files of earlier cases stay in ARCHIVES, so each case chooses its own file by date and
    // does not take the default row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // mid(6, 2) takes the day digits from the name: "20230103.VLM" gives "03", then the fixed
        // month and year.
        const QString entry = QString::fromLatin1(c.name).mid(6, 2) + u"/01/2023"_s;
        // The year is closed before its bytes are read and reopened for the window.
        ferme_base_ou_quitte();
        const QByteArray before = bytes(yearFile());
        ASSERT_TRUE(ouvre_base_annee());
        MessageBoxes::reset();
        show(1, [&](WindowProbe& f) {
            auto* list = f.find<QListWidget>(u"List1"_s);
            const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchStartsWith);
            ASSERT_EQ(items.size(), 1);
            list->setCurrentItem(items.first());
            MessageBoxes::answer(mb::Yes);
            MessageBoxes::answer(mb::OK);
            f.click(u"SSCommand1_2"_s);
        });
        // Two boxes: the confirmation, then the refusal that names the file.
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        const testsupport::ShownBox refusal = MessageBoxes::shown().at(1);
        EXPECT_TRUE(refusal.text.startsWith(u"Erreur n° "_s)) << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.contains(QString::fromLatin1(c.name))) << refusal.text.toStdString();
        EXPECT_EQ(refusal.title, u"ATTENTION"_s);
        EXPECT_TRUE(etat().base_annee.isOpen());
        // The year keeps its one class and its INI value, so nothing was replaced before the
        // refusal.
        EXPECT_EQ(yearClasses(), QStringList{u"1AP"_s});
        ferme_base_ou_quitte();
        EXPECT_EQ(bytes(yearFile()), before);
        ASSERT_TRUE(ouvre_base_annee());
        EXPECT_EQ(ini(), u"2023:0"_s);
    }
}

TEST_F(ArchiveWindow, AFailedRestoreCopyLeavesTheYearWholeAndOpen)
{
    makeArchive(u"20230101.VLM"_s, {u"2AP"_s});
    ferme_base_ou_quitte();
    const QByteArray before = bytes(yearFile());
    ASSERT_TRUE(ouvre_base_annee());
    // The year kept first in ARCHIVES, then the disk full when the archive is copied over it.
    int seen = 0;
    // Only copies involving the year file count; because of && short-circuiting, seen is raised
    // only for those, and the second one fails.
    platform::ScopedFaultInjector refused(
        [this, &seen](platform::FileOp op, const QString& p) -> std::optional<platform::Error> {
            if (op == platform::FileOp::Copy && p == yearFile() && ++seen == 2)
                return platform::makeError(platform::err::DiskFull);
            return std::nullopt;
        });
    show(1, [](WindowProbe& f) {
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_2"_s);
    });
    // Its copy kept is one too many: gone again.
    EXPECT_EQ(QDir(archives()).entryList(QDir::Files), QStringList{u"20230101.VLM"_s});
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    // The year file stayed as it was: the user reads that nothing was imported.
    const QString said = MessageBoxes::shown().at(1).text;
    // The number of the failure comes first, and the text closes with the line saying nothing was
    // imported.
    EXPECT_TRUE(said.startsWith(u"Erreur n°  61\r"_s)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(u"\nRien n'a été importé."_s)) << said.toStdString();
    ASSERT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(yearClasses(), QStringList{u"1AP"_s});
    EXPECT_EQ(ini(), u"2023:0"_s);
    ferme_base_ou_quitte();
    EXPECT_EQ(bytes(yearFile()), before);
}

// The import panel deletes the companions, whatever their case; the archive panel leaves them.
TEST_F(ArchiveWindow, DeletesTheChosenArchiveFromEitherPanel)
{
    // Two archives with companions of the same base name in mixed case: .vly, .Rpj and .VLY.
    for (const char* name : {"20230101.VLM", "20230201.VLM", "20230201.vly", "20230201.Rpj", "20230101.VLY"})
        write(archive(QString::fromLatin1(name)), "x");
    show(1, [](WindowProbe& f) {
        // Content "x" is no database, so both archives show as damaged; the delete removes the
        // chosen one, the later date.
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{unreadable(u"01/01/2023"_s), unreadable(u"01/02/2023"_s)}));
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_4"_s);
        // After the delete the list reads the folder again; the archive left is chosen, and the
        // delete button stays shown.
        EXPECT_EQ(f.list(u"List1"_s), QStringList{unreadable(u"01/01/2023"_s)});
        EXPECT_EQ(f.currentItem(u"List1"_s), unreadable(u"01/01/2023"_s));
        EXPECT_TRUE(f.shown(u"SSCommand1_4"_s));
        f.click(u"Image1"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Confirmer suppression  archivage du 01/02/2023\n"_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).text, u"Archivage du : 01/02/2023 supprimé avec succès"_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).title, titre);
    // 20230201.vly and .Rpj went with their archive; the companion of 20230101 is still there.
    // QDir::Name sorts the entries so the comparison is stable.
    EXPECT_EQ(QDir(archives()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"20230101.VLM"_s, u"20230101.VLY"_s}));

    MessageBoxes::reset();
    // The archive panel lists the same damaged .VLM, deletes it through SSCommand1_5, and then
    // hides its delete button.
    show(0, [](WindowProbe& f) {
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_5"_s);
        EXPECT_TRUE(f.list(u"List21"_s).isEmpty());
        EXPECT_FALSE(f.shown(u"SSCommand1_5"_s));
        f.click(u"Image1"_s);
    });
    // The archive panel removed the .VLM alone; its .VLY companion stays.
    EXPECT_EQ(QDir(archives()).entryList(QDir::Files), QStringList{u"20230101.VLY"_s});
}

// What the file system refuses or took away meanwhile is said, and the list stays.
TEST_F(ArchiveWindow, AVanishedOrReadOnlyArchiveIsSaidAndStaysListed)
{
    write(archive(u"20230101.VLM"_s), "x");
    write(archive(u"20230201.VLM"_s), "x");
    // The first archive is made read-only so that deleting it fails.
    ASSERT_TRUE(platform::Files::setAttributes(archive(u"20230101.VLM"_s), platform::attr::ReadOnly).ok());
    show(1, [this](WindowProbe& f) {
        // The second archive is removed after the window has listed it, so the list is out of date
        // when delete is clicked.
        ASSERT_TRUE(QFile::remove(archive(u"20230201.VLM"_s)));
        // Only OK is queued: a missing file brings up the "absent" notice and no confirmation.
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_4"_s);
        // The list keeps both lines after each failure.
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{unreadable(u"01/01/2023"_s), unreadable(u"01/02/2023"_s)}));
        f.find<QListWidget>(u"List1"_s)->setCurrentRow(0);
        // The read-only archive is chosen and confirmed; the failure box follows the confirmation.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_4"_s);
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{unreadable(u"01/01/2023"_s), unreadable(u"01/02/2023"_s)}));
        f.click(u"Image1"_s);
    });
    // Three boxes: the absent notice, the confirmation, the error.
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    const testsupport::ShownBox vanished = MessageBoxes::shown().at(0);
    EXPECT_EQ(vanished.text, u"Fichier "_s + archive(u"20230201.VLM"_s) + u" absent"_s);
    EXPECT_EQ(vanished.icon, mb::Information);
    EXPECT_EQ(vanished.title, u"ATTENTION"_s);
    EXPECT_TRUE(MessageBoxes::shown().at(2).text.startsWith(u"Erreur n°  75\r"_s));
    EXPECT_EQ(MessageBoxes::shown().at(2).title, u"ATTENTION"_s);
    EXPECT_TRUE(QFile::exists(archive(u"20230101.VLM"_s)));
}

TEST_F(ArchiveWindow, ImportingFromAnEmptyListAnswersSelectionOmise)
{
    show(1, [](WindowProbe& f) {
        // An empty list hides the delete button but leaves the import button active.
        EXPECT_TRUE(f.list(u"List1"_s).isEmpty());
        EXPECT_FALSE(f.shown(u"SSCommand1_4"_s));
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1_2"_s);
        // The window stays loaded after the "Selection omise" box.
        EXPECT_FALSE(platform::isUnloaded(f.window()));
        // A close from the desktop does what Image1 does.
        f.window()->close();
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Selection omise"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown().at(0).title, u"Velmora"_s);
}

// The folder chooser in place of the drive and folder lists; a folder gone is said.
TEST_F(ArchiveWindow, AFolderChosenListsItsArchives)
{
    const QString other = path(u"Clé USB"_s);
    ASSERT_TRUE(QDir().mkpath(other));
    // A lower-case .vlm extension is still listed, as a damaged archive, in the folder chosen.
    write(QDir(other).filePath(u"20220630.vlm"_s), "x");
    show(1, [&](WindowProbe& f) {
        // The folder button's tool tip shows the folder in use, and the chooser opens on it.
        EXPECT_EQ(f.find<QWidget>(u"Dir1_0"_s)->toolTip(), archives());
        ModalScript::expect(u"FolderChooser"_s, [&](WindowProbe& c) {
            EXPECT_EQ(c.text(u"Path"_s), archives());
            c.find<QLineEdit>(u"Path"_s)->setText(other);
            c.click(u"Ok"_s);
        });
        f.click(u"Dir1_0"_s);
        EXPECT_EQ(f.list(u"List1"_s), QStringList{unreadable(u"30/06/2022"_s)});
        EXPECT_EQ(f.find<QWidget>(u"Dir1_0"_s)->toolTip(), other);

        // The folder is removed before it is chosen again, so reading it fails.
        ASSERT_TRUE(QDir(other).removeRecursively());
        ModalScript::expect(u"FolderChooser"_s, [&](WindowProbe& c) {
            c.find<QLineEdit>(u"Path"_s)->setText(other);
            c.click(u"Ok"_s);
        });
        // One OK for the error; the list is left empty after it.
        MessageBoxes::answer(mb::OK);
        f.click(u"Dir1_0"_s);
        EXPECT_TRUE(f.list(u"List1"_s).isEmpty());
        // Cancelled: the folder stays.
        ModalScript::expect(u"FolderChooser"_s, [](WindowProbe& c) { c.click(u"Cancel"_s); });
        f.click(u"Dir1_0"_s);
        EXPECT_EQ(f.find<QWidget>(u"Dir1_0"_s)->toolTip(), other);
        f.click(u"Image1"_s);
    });
    // The only box is the error for the folder that is gone.
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(u"Erreur n°  76\r"_s));
    EXPECT_EQ(MessageBoxes::shown().at(0).title, u"ATTENTION"_s);
}

TEST_F(ArchiveWindow, ArabicCaptionsLeaveTheButtonsAndMessagesFrench)
{
    // Language 1 turns the window caption and the two location labels to Arabic; the other labels,
    // the buttons and the messages stay in French.
    etat().langue = 1;
    for (const int mode : {0, 1}) {
        show(mode, [mode](WindowProbe& f) {
            EXPECT_EQ(f.text(u"F_Arch2"_s),
                      mode == 0 ? u"  تخزين قاعدة الـمـعطـيات  "_s : u"  استرجاع قاعدة الـمـعـطيات   "_s);
            EXPECT_EQ(f.text(u"Label4_1"_s), u"الـموقع المقصود"_s);
            EXPECT_EQ(f.text(u"Label4_0"_s), u"الـموقع الأصلي"_s);
            EXPECT_EQ(f.text(u"Label4_6"_s), u"Archivages antérieurs"_s);
            EXPECT_EQ(f.text(u"SSCommand1_0"_s), u"Archiver dans >>>>>"_s);
            EXPECT_EQ(f.text(u"Label5_0"_s), u"***  R A P P E L ***"_s);
            f.click(u"Image1"_s);
        });
    }
}
