// The reader of the sister product's Jet files: fixtures of our own writer
// read back typed, by the reader and by mdb-export; damaged files; a reader
// that dies or never ends; its output read back.

#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"
#include "support/jet_writer.h"
#include "support/ordinary_user.h"
#include "support/velmora_test.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;
namespace jet = testsupport::jet;

namespace {

// Fixture for the Jet reader: each test writes files into its own folder, and message runs the
// import's read of a file and returns either "(read)" or the error's description.
class LecteurJet : public testsupport::VelmoraTest {
protected:
    QString fixture(const QString& name, const QList<jet::Table>& tables, const jet::Options& options = {})
    {
        // The writer's options choose the Jet version, the header's code page, compression and the
        // code page of the text; the path of the written file comes back.
        jet::write(path(name), tables, options);
        return path(name);
    }
    QString sample(const jet::Options& options = {})
    {
        return fixture(QStringLiteral("2023.MDB"), jet::sisterTables(jet::sampleClasses(), jet::samplePupils()),
                       options);
    }
    // A stand-in for the reader: a shell script.
    void standIn(const QByteArray& script)
    {
        // A "#!/bin/sh" line is added in front so the script can be run directly; owner-only read,
        // write and execute permissions make it runnable, and definit_lecteur_jet makes it the
        // program that lit_base_jet runs from then on.
        writeFile(QStringLiteral("reader.sh"), "#!/bin/sh\n" + script + "\n");
        QFile::setPermissions(path(QStringLiteral("reader.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        definit_lecteur_jet(path(QStringLiteral("reader.sh")));
    }
    QString message(const QString& file)
    {
        // demandes_import gives the tables and fields the import asks for, so the messages checked
        // are those the import itself would show.
        const platform::Result<LectureJet> r = lit_base_jet(file, demandes_import());
        return r.ok() ? QStringLiteral("(read)") : r.error().description;
    }
};

const TableJet& table(const std::vector<TableJet>& tables, const char* name)
{
    // Looked up by name; a table missing from the read throws, and the test fails on the
    // exception.
    for (const TableJet& t : tables) {
        if (t.nom == QString::fromLatin1(name))
            return t;
    }
    throw std::runtime_error(name);
}

// The row of a table whose first field is `key`.
QVariantList row(const TableJet& t, qint64 key)
{
    for (const QVariantList& r : t.lignes) {
        // The key is wrapped as a qint64 QVariant because the reader gives whole numbers as
        // qint64, and a QVariant of another type would not compare equal.
        if (r.first() == QVariant(key))
            return r;
    }
    ADD_FAILURE() << "no row " << key << " in " << t.nom.toStdString();
    return {};
}

// Runs mdbtools' mdb-export on one table; MDB_JET3_CHARSET set to CP1256 decodes Jet 3 text as
// Windows-1256. The wait is at most 30 s, and only standard output is returned.
QByteArray mdbExport(const QString& file, const char* tableName)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP1256"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mdb-export"), {file, QString::fromLatin1(tableName)});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// One writer setting and the code page the reader must report for it.
struct Variant {
    const char* name;
    jet::Options options;
    CodageJet codage;
};

}  // namespace

TEST_F(LecteurJet, EachFixtureIsReadBackWithItsTypesAndNulls)
{
    // Under Jet 3 the page is deduced, 1256, even under a 1252 header, since the text is Arabic;
    // Jet 4 text is UTF-16, so no page is given or deduced.
    const Variant variants[] = {
        {"Jet 3, header 1256", {jet::Version::Jet3, 1256, false}, {1256, true}},
        {"Jet 3, header 1252 over Arabic text", {jet::Version::Jet3, 1252, false}, {1256, true}},
        {"Jet 4, UTF-16", {jet::Version::Jet4, 1256, false}, {0, false}},
        {"Jet 4, compressed", {jet::Version::Jet4, 1256, true}, {0, false}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const QString file = sample(v.options);
        platform::Result<LectureJet> r = lit_base_jet(file, demandes_import());
        ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
        EXPECT_EQ(r.value().codage.page, v.codage.page);
        EXPECT_EQ(r.value().codage.deduit, v.codage.deduit);
        const std::vector<TableJet>& t = r.value().tables;
        ASSERT_EQ(t.size(), 3u);
        for (const TableJet& each : t) {
            EXPECT_TRUE(each.entiere()) << each.nom.toStdString();
            EXPECT_TRUE(each.avertissements.isEmpty()) << each.avertissements.join(u'\n').toStdString();
        }

        const TableJet& divisions = table(t, "DIVISIONS");
        // DIVISIONS comes back with exactly the fields asked, in the order asked.
        EXPECT_EQ(divisions.champs, demandes_import()[0].champs);
        ASSERT_EQ(divisions.lignes.size(), 4);
        EXPECT_EQ(row(divisions, 9), (QVariantList{qint64(9), QStringLiteral("3AS"), qint64(2), qint64(3)}));

        const TableJet& suite = table(t, "EFFECTIF_suite");
        ASSERT_EQ(suite.lignes.size(), 7);
        // Num classe sortie matricule nom prenom insc naiss lieu sexe q
        EXPECT_EQ(row(suite, 21),
                  (QVariantList{qint64(21), qint64(7), QStringLiteral("-"), qint64(1), QStringLiteral("Mansour"),
                                QStringLiteral("Leïla"), qint64(1021), QStringLiteral("29/02/2012"),
                                QStringLiteral("Sfax"), qint64(2), qint64(1)}));
        // Field 8 of the asked order is lieu; a Null in the file stays a null QVariant, not an
        // empty text.
        EXPECT_TRUE(row(suite, 13)[8].isNull()) << "a Null birth place";
        // sortie is a text field: a date-like value is kept as the text written.
        EXPECT_EQ(row(suite, 14)[2], QVariant(QStringLiteral("2024/01/15")));

        const TableJet& effectif = table(t, "EFFECTIF");
        EXPECT_EQ(row(effectif, 12),
                  (QVariantList{qint64(12), QStringLiteral("الطرابلسي"), QStringLiteral("ياسمين")}));
        EXPECT_TRUE(row(effectif, 23)[1].isNull());
        EXPECT_TRUE(row(effectif, 23)[2].isNull());

        // A reader of its own agrees.
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
            ADD_FAILURE() << "mdb-export (package mdbtools) is missing";
            continue;
        }
        const QString csv = QString::fromUtf8(mdbExport(file, "EFFECTIF"));
        EXPECT_TRUE(csv.contains(QStringLiteral("12,\"الطرابلسي\",\"ياسمين\","))) << csv.toStdString();
        // mdb-export writes Nulls as empty fields, and it lists EFFECTIF_suite in the file's own
        // column order, which differs from the order asked of the reader above.
        EXPECT_TRUE(csv.contains(QStringLiteral("\n23,,,"))) << csv.toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(mdbExport(file, "EFFECTIF_suite"))
                .contains(QStringLiteral("21,7,1,1021,\"Mansour\",\"Leïla\",\"29/02/2012\",\"Sfax\",2,1,\"-\"")));
    }
}

TEST_F(LecteurJet, DatesRealsAndTablesOverManyPagesAreReadWhole)
{
    for (const jet::Version version : {jet::Version::Jet3, jet::Version::Jet4}) {
        SCOPED_TRACE(version == jet::Version::Jet3 ? "Jet 3" : "Jet 4");
        QList<jet::SisterPupil> pupils;
        // 5002 pupils, each with a different birth date and q cycling from 1 to 3, so rows spread
        // over many pages and the last one can be checked exactly.
        for (qint32 i = 1; i <= 5002; ++i) {
            jet::SisterPupil p;
            p.Num = i;
            p.classe = 5;
            p.matricule = i;
            p.insc = i;
            p.nom = QStringLiteral("Nom%1").arg(i);
            p.prenom = QStringLiteral("Hélène");
            p.a_Nom = QStringLiteral("اسم");
            p.naiss = QDate(2012, 3, 5).addDays(i);
            p.sexe = 1;
            p.q = 1 + i % 3;
            pupils.append(p);
        }
        const QString file = fixture(QStringLiteral("2024.MDB"), jet::sisterTables(jet::sampleClasses(), pupils),
                                     {version, 1256, false});
        ASSERT_GT(QFile(file).size(), 50 * jet::pageSize(version)) << "the table is over many pages";
        // The names of tables and fields are asked in other cases than the file's, and a real
        // field, moyenne, is asked beside a date field.
        platform::Result<LectureJet> r = lit_base_jet(
            file,
            {{QStringLiteral("EFFECTIF_suite"),
              {QStringLiteral("Num"), QStringLiteral("naiss"), QStringLiteral("moyenne"), QStringLiteral("q")},
              {},
              {},
              {}},
             {QStringLiteral("effectif"), {QStringLiteral("A_NOM"), QStringLiteral("a_prenom")}, {}, {}, {}}});
        ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
        const TableJet& suite = r.value().tables[0];
        ASSERT_EQ(suite.lignes.size(), 5002);
        // naiss comes back as a QDateTime at midnight, and moyenne as 12.5, a double.
        EXPECT_EQ(suite.lignes.last(), (QVariantList{qint64(5002), QDateTime(QDate(2012, 3, 5).addDays(5002), {}),
                                                     12.5, qint64(1 + 5002 % 3)}));
        // a_prenom is asked but the pupils have none, so row 4000 reads it as Null.
        EXPECT_EQ(r.value().tables[1].lignes[4000], (QVariantList{QStringLiteral("اسم"), QVariant()}))
            << "names of tables and fields in any case";
    }
}

TEST_F(LecteurJet, AJet3FilesCodePageIsWeighedFromItsOwnTextsAndEachPupilReadInHisOwn)
{
    // Arabic names typed into the Latin fields, the Arabic ones left empty, initials among them.
    QList<jet::SisterPupil> initiales;
    for (const jet::SisterPupil& a : jet::typedOnTwoMachines(12, 0))
        initiales.append(jet::sisterPupil(a.Num, 5, a.a_Nom, a.Num % 2 ? u"م"_s : u"ع."_s));
    initiales.append(jet::sisterPupil(13, 5, u"م"_s, u"ع"_s));  // nothing but initials
    // Long Latin words, and one Arabic first name of a letter.
    QList<jet::SisterPupil> lettre = jet::typedOnTwoMachines(0, 3);
    lettre.append(jet::sisterPupil(4, 5, u"Dupont"_s, u"Ali"_s, {}, u"É"_s));
    const QList<jet::SisterPupil> latins = jet::typedOnTwoMachines(0, 4);
    const QList<jet::SisterPupil> arabes = jet::typedOnTwoMachines(3, 0);
    const QList<jet::SisterPupil> sansIndice = {jet::sisterPupil(1, 5, u"Dupont"_s, u"Hélène"_s)};
    // A Latin letter glued to an Arabic name is typed so, on the same machine.
    QList<jet::SisterPupil> colle = jet::typedOnTwoMachines(3, 0);
    colle.append(jet::sisterPupil(4, 5, u"Amrani"_s, u"Mohamed"_s, {}, u"محمدB"_s));
    // Longer Latin words glued to Arabic names are typed so too (ASCII letters
    // read alike in both pages), in an Arabic field or a Latin one; French
    // names beside them, typed on a Latin machine, still read in their page.
    QList<jet::SisterPupil> glues = jet::typedOnTwoMachines(3, 0);
    glues.append(jet::sisterPupil(4, 5, u"Amrani"_s, u"Mohamed"_s, {}, u"محمدAmine"_s));
    glues.append(jet::sisterPupil(5, 7, u"Amrani"_s, u"Mohamed"_s, {}, u"Amineمحمد"_s));
    glues.append(jet::sisterPupil(6, 5, u"Amrani"_s, u"Ali"_s, u"عAB"_s));
    glues.append(jet::sisterPupil(7, 7, u"Amrani"_s, u"Ali"_s, u"ABع"_s, u"محمد Amine"_s));
    glues.append(jet::sisterPupil(8, 5, u"محمدAmine"_s, u"Ali"_s));
    glues.append(jet::sisterPupil(9, 7, u"MÜLLER"_s, u"Jean"_s, {}, {}, 1252));
    glues.append(jet::sisterPupil(10, 5, u"Dupont"_s, u"Émile"_s, {}, {}, 1252));

    // The texts texte_codage must give: one page for the whole file, or the default when nothing
    // tips the weighing.
    const QString lus1252 = u"Textes lus en Windows-1252 (latin)"_s;
    const QString lus1256 = u"Textes lus en Windows-1256 (arabe)"_s;
    // The text for a file read in two pages, with the number of pupils read in each.
    const auto partage = [](int en1256, int en1252) {
        return u"Saisi sur deux postes : %1 élèves lus en Windows-1256 (arabe), "
               u"%2 en Windows-1252 (latin)"_s.arg(en1256)
                   .arg(en1252);
    };
    const struct {
        const char* name;
        QList<jet::SisterPupil> pupils;
        int header, text;
        CodageJet codage;
        QString said;
    } cases[] = {
        {"Latin names under a 1252 header", latins, 1252, 1252, {1252, true, false}, lus1252},
        {"Latin names under a 1256 header", latins, 1256, 1252, {1252, true, false}, lus1252},
        {"Arabic and French under a 1252 header", arabes, 1252, 1256, {1256, true, false}, lus1256},
        {"Arabic and French under a 1256 header", arabes, 1256, 1256, {1256, true, false}, lus1256},
        {"Arabic in the Latin fields with initials", initiales, 1256, 1256, {1256, true, false}, lus1256},
        {"a one-letter Arabic name among long Latin words", lettre, 1252, 1252, {1252, true, false}, lus1252},
        {"a Latin letter glued to an Arabic name", colle, 1256, 1256, {1256, true, false}, lus1256},
        {"Latin words glued to Arabic names, French names beside",
         glues,
         1252,
         1256,
         {1256, true, true},
         partage(8, 2)},
        {"nothing that differs",
         sansIndice,
         1252,
         1252,
         {1256, false, false},
         u"Textes lus en Windows-1256 (arabe), par défaut"_s},
        {"typed on two machines, 90/10",
         jet::typedOnTwoMachines(36, 4),
         1256,
         1256,
         {1256, true, true},
         partage(36, 4)},
        {"typed on two machines, 50/50",
         jet::typedOnTwoMachines(20, 20),
         1256,
         1256,
         {1256, false, true},
         partage(20, 20)},
        {"typed on two machines, 10/90",
         jet::typedOnTwoMachines(4, 36),
         1252,
         1256,
         {1252, true, true},
         partage(4, 36)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Jet 3 only: Jet 4 holds its text as UTF-16, so there is no page to weigh.
        const QString file = fixture(QStringLiteral("2023.MDB"), jet::sisterTables(jet::sampleClasses(), c.pupils),
                                     {jet::Version::Jet3, c.header, false, c.text});
        platform::Result<std::shared_ptr<const BaseSoeur>> r = BaseSoeur::lit(file);
        ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
        const BaseSoeur& base = *r.value();
        EXPECT_EQ(base.codage().page, c.codage.page);
        EXPECT_EQ(base.codage().deduit, c.codage.deduit);
        EXPECT_EQ(base.codage().partage, c.codage.partage);
        EXPECT_EQ(texte_codage(base), c.said);
        EXPECT_FALSE(base.dommage().has_value());
        // Every text as it was typed.
        ASSERT_EQ(base.eleves_lus(), c.pupils.size());
        int wrong = 0;
        for (qint32 k = 0; k < base.eleves_lus(); ++k) {
            const EleveSoeur& e = *base.eleve(k);
            const jet::SisterPupil& truth = c.pupils[k];
            ASSERT_EQ(e.Num, truth.Num);
            for (const auto& [read, written] : {std::pair{e.nom, truth.nom},
                                                {e.prenom, truth.prenom},
                                                {e.lieu, truth.lieu},
                                                {e.a_Nom, truth.a_Nom},
                                                {e.a_Prenom, truth.a_Prenom}}) {
                // Every wrong text is reported, not only the first, and counted, so one EXPECT_EQ
                // tells whether the whole case read right.
                if (read != written) {
                    ++wrong;
                    ADD_FAILURE() << "pupil " << e.Num << ": " << read.toString().toStdString() << " for "
                                  << written.toString().toStdString();
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LecteurJet, OddDatesAreReadAsTheyStandAndNeverRefuseTheFile)
{
    const struct {
        const char* name;
        QDateTime written;
        QVariant read;
    } dates[] = {
        {"a plain date", QDateTime(QDate(2012, 3, 5), QTime(0, 0)), QDateTime(QDate(2012, 3, 5), QTime(0, 0))},
        {"past the year 4637", QDateTime(QDate(5012, 3, 5), QTime(0, 0)),
         QDateTime(QDate(5012, 3, 5), QTime(0, 0))},
        {"at 23:59:59.6", QDateTime(QDate(2012, 3, 5), QTime(23, 59, 59, 600)),
         QDateTime(QDate(2012, 3, 6), QTime(0, 0))},
        {"before 1899", QDateTime(QDate(1850, 6, 1), QTime(6, 0)), QDateTime(QDate(1850, 6, 1), QTime(6, 0))},
        {"the last day", QDateTime(QDate(9999, 12, 31), QTime(12, 0)),
         QDateTime(QDate(9999, 12, 31), QTime(12, 0))},
        // What Jet never writes is given as it stands, for the import to list.
        {"past the year 9999", QDateTime(QDate(10000, 1, 1), QTime(0, 0)), u"01/01/10000"_s},
        // Day -693895, typed "05/03/0000": the year before 1.
        {"the year 0", QDateTime(QDate(-1, 3, 5), QTime(0, 0)), u"05/03/0000"_s},
        {"before the year 0", QDateTime(QDate(-6, 12, 31), QTime(0, 0)), u"31/12/-0005"_s},
        {"before the year 100", QDateTime(QDate(99, 12, 31), QTime(0, 0)),
         QDateTime(QDate(99, 12, 31), QTime(0, 0))},
    };
    for (const jet::Version version : {jet::Version::Jet3, jet::Version::Jet4}) {
        QList<jet::SisterPupil> pupils;
        for (const auto& d : dates) {
            jet::SisterPupil p;
            p.Num = qint32(pupils.size() + 1);
            p.classe = 5;
            p.naiss = d.written.date();
            pupils.append(p);
        }
        QList<jet::Table> tables = jet::sisterTables(jet::sampleClasses(), pupils);
        // The writer's EFFECTIF_suite column 6 is naiss; it is replaced by the full QDateTime so
        // that the time is written too.
        for (int i = 0; i < pupils.size(); ++i)
            tables[1].rows[i][6] = dates[i].written;  // naiss, with its time
        const QString file = fixture(QStringLiteral("2023.MDB"), tables, {version, 1256, false});
        platform::Result<LectureJet> r = lit_base_jet(file, demandes_import());
        ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
        ASSERT_EQ(r.value().tables[1].lignes.size(), pupils.size());
        for (int i = 0; i < pupils.size(); ++i) {
            SCOPED_TRACE(dates[i].name);
            // In the order asked by demandes_import, naiss is field 7, not the writer's column 6.
            EXPECT_EQ(r.value().tables[1].lignes[i][7], dates[i].read);
        }
    }
}

TEST_F(LecteurJet, AFileThatLostAPageReadsShortWithItsCountAndWhatLibmdbSaid)
{
    for (const jet::Version version : {jet::Version::Jet3, jet::Version::Jet4}) {
        SCOPED_TRACE(version == jet::Version::Jet3 ? "Jet 3" : "Jet 4");
        QByteArray bytes =
            jet::build(jet::sisterTables(jet::sampleClasses(), jet::largeSchool(293)), {version, 1256, false});
        const QList<int> pages = jet::dataPages(bytes, version, 1);
        ASSERT_GE(pages.size(), 3);
        const int size = jet::pageSize(version);
        // A middle page of EFFECTIF_suite is zeroed: the read must still succeed, with fewer rows
        // than expected and libmdb's warning kept.
        bytes.replace(pages[1] * size, size, QByteArray(size, '\0'));
        writeFile(QStringLiteral("2023.MDB"), bytes);
        platform::Result<LectureJet> r = lit_base_jet(path(QStringLiteral("2023.MDB")), demandes_import());
        ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
        const TableJet& suite = r.value().tables[1];
        EXPECT_EQ(suite.attendues, 300);
        EXPECT_GT(suite.lignes.size(), 0);
        EXPECT_LT(suite.lignes.size(), 300);
        EXPECT_FALSE(suite.avertissements.isEmpty()) << "libmdb's word is kept";
        EXPECT_TRUE(r.value().tables[0].entiere());
        EXPECT_TRUE(r.value().tables[2].entiere());
    }
}

TEST_F(LecteurJet, ADamagedOrForeignFileGivesAMessageNamingWhatIsWrong)
{
    QByteArray jetHeader = jet::build(jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
    jetHeader.truncate(jet::pageSize(jet::Version::Jet4));
    QByteArray random;
    // Deterministic bytes that are not a database, so every run writes the same file.
    for (int i = 0; i < 9000; ++i)
        random.append(char((i * 7919 + 13) % 251));

    QList<jet::Table> withoutSuite = jet::sisterTables(jet::sampleClasses(), jet::samplePupils());
    // Table 1 is EFFECTIF_suite, which is removed; in the next table list, column 1 of EFFECTIF
    // (a_Nom) is renamed.
    withoutSuite.removeAt(1);
    QList<jet::Table> withoutArabic = jet::sisterTables(jet::sampleClasses(), jet::samplePupils());
    withoutArabic[2].columns[1].name = QStringLiteral("a_Nom2");

    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"empty", {}, "n'est pas une base de données lisible"},
        {"random bytes", random, "n'est pas une base de données lisible"},
        {"a Jet header then garbage", jetHeader + random, "Ce fichier est endommagé"},
        {"no EFFECTIF_suite", jet::build(withoutSuite), "La table EFFECTIF_suite manque dans la base de données"},
        {"cut before its tables",
         jet::build(jet::sisterTables(jet::sampleClasses(), jet::samplePupils()))
             .left(3 * jet::pageSize(jet::Version::Jet4) + 100),
         "Ce fichier est endommagé"},
        {"a_Nom's name damaged", jet::build(withoutArabic),
         "Le champ a_Nom de la table EFFECTIF est introuvable : ce fichier est peut-être endommagé :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("2022.MDB"), c.bytes);
        const QString m = message(path(QStringLiteral("2022.MDB")));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.expected))) << m.toStdString();
        // Each message ends with the file's path.
        EXPECT_TRUE(m.endsWith(QStringLiteral("2022.MDB"))) << "the file is named";
    }
}

TEST_F(LecteurJet, AFileThisAccountMayNotReadIsSaidSoNotCalledUnreadable)
{
    const QString file = sample();
    // Owner-only permissions, and OrdinaryUser runs the reader as another account, so the file
    // cannot be opened.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    // Root reads anything: the reader runs as an ordinary user, the file another's.
    testsupport::OrdinaryUser user(folder(), {file});
    ASSERT_TRUE(user.bound());
    // The access refusal gets its own message, with the path in native separators, not the message
    // of an unreadable file.
    EXPECT_EQ(message(file), u"Ce fichier ne peut pas être lu : vous n'avez pas le droit de le lire :\n"_s +
                                 QDir::toNativeSeparators(file));
}

TEST_F(LecteurJet, AReaderThatDiesRunsAwayOrFailsIsSaidAndTheProgramGoesOn)
{
    const QString file = sample();
    // A limit of 1 s and 4096 bytes of output, so a script that hangs or floods is stopped well
    // within the 10 s checked below.
    LimitesLecteur court;
    court.secondes = 1;
    court.octets = 4096;
    definit_limites_lecteur(court);
    const struct {
        const char* name;
        QByteArray script;
        const char* expected;
    } cases[] = {
        {"killed by a signal", "echo 'velmora-jet 3'; kill -SEGV $$", "a échoué (fichier endommagé ?)"},
        {"never ends", "echo 'velmora-jet 3'; exec sleep 60", "ne s'est pas terminée en 1 secondes"},
        {"endless output", "exec yes row", "trop volumineuse"},
        {"a non-zero end", "echo 'velmora-jet 3'; exit 1", "a échoué"},
        {"an output that does not hold",
         "printf 'velmora-jet 3\\ncodepage\\tunicode\\ntable\\tDIVISIONS\\n'; exit 0",
         "réponse illisible (ligne 4 : champs de DIVISIONS attendus)"},
        {"a refusal with a zero end", "printf 'velmora-jet 3\\nerror\\tfile\\n'", "a échoué"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standIn(c.script);
        QElapsedTimer t;
        t.start();
        const QString m = message(file);
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.expected))) << m.toStdString();
        EXPECT_LT(t.elapsed(), 10000);
    }
    // A reader path with no program behind it gives its own message.
    definit_lecteur_jet(path(QStringLiteral("nowhere")));
    EXPECT_TRUE(message(file).startsWith(QStringLiteral("Le lecteur des bases de WKORIM est introuvable")));
}

TEST(SortieJet, OnlyAWholeOutputIsReadAndAnUnreadableValueIsNullInItsRow)
{
    const QList<DemandeJet> asked = {
        {QStringLiteral("T"), {QStringLiteral("a"), QStringLiteral("b")}, {}, {}, {}}};
    const QByteArray whole =
        "velmora-jet 3\ncodepage\t1252\ttext\ntable\tT\nfields\ta\tb\nrow\tI-3\tTx\\ty\\\\z\nrow\tN\tD2012-03-05 "
        "10:20:30\nwarning\tpage 7 from map doesn't match\nend\t2\t3\nfin\n";
    platform::Result<SortieJet> r = analyse_sortie_jet(whole, asked);
    ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
    const TableJet& t = r.value().lecture.tables[0];
    EXPECT_EQ(t.lignes, (QList<QVariantList>{{qint64(-3), QStringLiteral("x\ty\\z")},
                                             {QVariant(), QDateTime(QDate(2012, 3, 5), QTime(10, 20, 30))}}));
    // 2 rows read of 3 expected: attendues is 3 and the table is not whole, while the warning line
    // is kept.
    EXPECT_EQ(t.attendues, 3);
    EXPECT_FALSE(t.entiere());
    EXPECT_EQ(t.avertissements, QStringList{QStringLiteral("page 7 from map doesn't match")});
    // A page followed by "text" is deduced; one followed by "default" is not.
    EXPECT_EQ(r.value().lecture.codage.page, 1252);
    EXPECT_TRUE(r.value().lecture.codage.deduit);

    // One value that cannot be read is Null, and its row stays.
    const QByteArray odd =
        "velmora-jet 3\ncodepage\t1256\tdefault\ntable\tT\nfields\ta\tb\nrow\tI1\tD1900-01-00 00:00:00\nrow\tI2\t"
        "T\\x\nrow\tRnan\tT\xff\nrow\tI4\tD2012-03-05 24:00:00\nend\t4\t4\nfin\n";
    r = analyse_sortie_jet(odd, asked);
    ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
    EXPECT_EQ(
        r.value().lecture.tables[0].lignes,
        (QList<QVariantList>{
            {qint64(1), QVariant()}, {qint64(2), QVariant()}, {QVariant(), QVariant()}, {qint64(4), QVariant()}}));
    EXPECT_EQ(r.value().lecture.tables[0].illisibles, 5);
    EXPECT_FALSE(r.value().lecture.codage.deduit);

    // A day of a year no date here holds is the day as the file holds it;
    // what is no day in any year, Null.
    const struct {
        const char* value;
        QVariant read;
    } jours[] = {{"D0000-03-05 00:00:00", u"05/03/0000"_s},   {"D10000-01-01 12:00:00", u"01/01/10000"_s},
                 {"D-0005-12-31 00:00:00", u"31/12/-0005"_s}, {"D0000-02-29 00:00:00", u"29/02/0000"_s},
                 {"D-0001-02-29 00:00:00", QVariant()},       {"D-0000-01-01 00:00:00", QVariant()},
                 {"D09999-01-01 00:00:00", QVariant()},       {"D0000-13-01 00:00:00", QVariant()}};
    for (const auto& j : jours) {
        r = analyse_sortie_jet("velmora-jet 3\ncodepage\tunicode\ntable\tT\nfields\ta\tb\nrow\tI1\t" +
                                   QByteArray(j.value) + "\nend\t1\t1\nfin\n",
                               asked);
        ASSERT_TRUE(r.ok()) << j.value;
        EXPECT_EQ(r.value().lecture.tables[0].lignes.value(0).value(1), j.read) << j.value;
    }

    // A file typed on two machines: each row says its code page.
    const QByteArray partage =
        "velmora-jet 3\ncodepage\tsplit\t1256\tdefault\ntable\tT\nfields\ta\tb\nrow1252\tI1\tTx\nrow1256\tI2\tTy\n"
        "end\t2\t2\nfin\n";
    r = analyse_sortie_jet(partage, asked);
    ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
    EXPECT_TRUE(r.value().lecture.codage.partage);
    EXPECT_EQ(r.value().lecture.codage.page, 1256);
    EXPECT_EQ(r.value().lecture.tables[0].pages, (QList<qint16>{1252, 1256}));

    const QByteArray debut = "velmora-jet 3\ncodepage\tunicode\n";
    const struct {
        QByteArray output;
        const char* error;
    } bad[] = {
        {"", "ligne 1 : en-tête attendu"},
        {"velmora-jet 1\n", "ligne 1 : en-tête attendu"},
        {"velmora-jet 3\ntable\tT\n", "ligne 2 : page de code attendue"},
        {"velmora-jet 3\ncodepage\t1252\tdefault\n", "ligne 2 : page de code attendue"},
        {"velmora-jet 3\ncodepage\t1250\ttext\n", "ligne 2 : page de code attendue"},
        {"velmora-jet 3\ncodepage\tsplit\t1252\tdefault\n", "ligne 2 : page de code attendue"},
        {"velmora-jet 3\ncodepage\tsplit\t1256\n", "ligne 2 : page de code attendue"},
        {"velmora-jet 3\ncodepage\tsplit\t1256\ttext\ntable\tT\nfields\ta\tb\nrow\tI1\tN\nend\t1\t1\nfin\n",
         "ligne 5 : ligne de T incomplète"},
        {"velmora-jet 3\ncodepage\t1256\ttext\ntable\tT\nfields\ta\tb\nrow1256\tI1\tN\nend\t1\t1\nfin\n",
         "ligne 5 : ligne de T incomplète"},
        {whole.left(whole.size() - 1), "ligne 9 : ligne inachevée"},
        {debut + "table\tU\n", "ligne 3 : table T attendue"},
        {debut + "table\tT\nfields\tb\ta\n", "ligne 4 : champs de T attendus"},
        {debut + "table\tT\nfields\ta\tb\nrow\tI1\nend\t1\t1\nfin\n", "ligne 5 : ligne de T incomplète"},
        {debut + "table\tT\nfields\ta\tb\nrow\tI1\tN\nend\t2\t2\nfin\n", "ligne 6 : compte de T faux"},
        {debut + "table\tT\nfields\ta\tb\nrow\tI1\tN\nend\t1\nfin\n", "ligne 6 : compte de T faux"},
        {debut + "table\tT\nfields\ta\tb\nrow\tI1\tN\nend\t1\t-1\nfin\n", "ligne 6 : compte de T faux"},
        {debut + "table\tT\nfields\ta\tb\nend\t0\t0\n", "ligne 6 : fin attendue"},
        {debut + "table\tT\nfields\ta\tb\nend\t0\t0\nfin\nrow\n", "ligne 7 : texte après la fin"},
        {"velmora-jet 3\nerror\tfile\nfin\n", "ligne 3 : texte après le refus"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.output.toStdString());
        const platform::Result<SortieJet> e = analyse_sortie_jet(b.output, asked);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.error().description, QString::fromUtf8(b.error));
    }

    const struct {
        QByteArray output;
        RefusJet::Genre genre;
        const char* table;
        const char* champ;
    } refusals[] = {
        {"velmora-jet 3\nerror\tfile\n", RefusJet::Fichier, "", ""},
        {"velmora-jet 3\nerror\taccess\n", RefusJet::Acces, "", ""},
        {"velmora-jet 3\nerror\tdamaged\n", RefusJet::FichierEndommage, "", ""},
        {debut + "error\ttable\tT\n", RefusJet::Table, "T", ""},
        {debut + "table\tT\nerror\tfield\tT\tb\n", RefusJet::Champ, "T", "b"},
        {debut + "table\tT\nfields\ta\tb\nrow\tI1\tN\nerror\tdamaged\tT\n", RefusJet::Endommage, "T", ""},
    };
    for (const auto& f : refusals) {
        const platform::Result<SortieJet> e = analyse_sortie_jet(f.output, asked);
        ASSERT_TRUE(e.ok() && e.value().refus) << f.output.toStdString();
        EXPECT_EQ(e.value().refus->genre, f.genre);
        EXPECT_EQ(e.value().refus->table, QString::fromLatin1(f.table));
        EXPECT_EQ(e.value().refus->champ, QString::fromLatin1(f.champ));
    }
}

TEST_F(LecteurJet, ARealSisterFileIsReadWhenOneIsNamed)
{
    // Runs only when the environment variable names a real file; the classes and pupil counts are
    // printed for a person to check.
    const QString file = qEnvironmentVariable("VELMORA_SISTER_MDB");
    if (file.isEmpty())
        GTEST_SKIP() << "VELMORA_SISTER_MDB names no sister product's year file: nothing to read";
    platform::Result<std::shared_ptr<const BaseSoeur>> base = BaseSoeur::lit(file);
    ASSERT_TRUE(base.ok()) << base.error().description.toStdString();
    EXPECT_FALSE(base.value()->classes().empty());
    for (const ClasseSource& c : base.value()->classes())
        std::cout << c.num << " " << c.nom.toStdString() << ": " << base.value()->eleves(c.num).size()
                  << " pupils\n";
}
