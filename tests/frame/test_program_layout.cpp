/*
 * Tests dispose_dossier_programme, which lays out a program folder. The folder holds a
 * configuration file of 82-byte records, a key file of secrets, and a workgroup file whose ADMIN
 * password construit_mot_base builds from the secrets' constant. It also holds a control database
 * and shipped report files whose SHA-256 sums are listed in Velmora.SUM. Running the layout again
 * leaves existing files byte-identical. A lost key gets a new workgroup file to match it, and an
 * unreadable key stops the layout. Report files the school edited are kept and named once, through
 * the optional list argument.
 */
#include "database/database.h"
#include "database/workgroup.h"
#include "frame/program_layout.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "support/velmora_test.h"

#include <QCryptographicHash>
#include <QFile>

class ProgramLayout : public testsupport::VelmoraTest {};

TEST_F(ProgramLayout, LaysOutAReadyProgramFolder)
{
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    // Eleven records: the sample identity in 2 to 7 (test_configuration), 1 and 8 to 11 empty: no lock.
    const QByteArray cfg = readFile(QStringLiteral("Velmora.cfg"));
    // 11 records of 82 bytes make 902 bytes. The first record must be all zero, and so must the
    // 328 bytes from offset 574 (7 × 82) to the end.
    EXPECT_EQ(cfg.size(), 11 * 82);
    EXPECT_EQ(cfg.left(82), QByteArray(82, '\0'));
    EXPECT_EQ(cfg.mid(7 * 82), QByteArray(4 * 82, '\0'));
    const platform::Result<Secrets> secrets = lit_secrets();
    ASSERT_TRUE(secrets.ok());
    const QString password = construit_mot_base(secrets.value().constante);
    // The password must have 8 characters and open the workgroup file as ADMIN, yet never appear
    // as its UTF-8 bytes inside that file.
    ASSERT_EQ(password.size(), 8);
    EXPECT_TRUE(
        platform::checkWorkgroupUser(path(QStringLiteral("system.mdw")), QStringLiteral("ADMIN"), password).ok());
    EXPECT_FALSE(readFile(QStringLiteral("system.mdw")).contains(password.toUtf8()));

    platform::Workspace w = platform::Workspace::create(QStringLiteral("special"), QStringLiteral("ADMIN"),
                                                        password, path(QStringLiteral("system.mdw")))
                                .value();
    // The control database opens through a workspace using that password. It starts with an empty
    // INI table and exactly one Permn row.
    platform::Database control = w.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    EXPECT_EQ(control.scalar(QStringLiteral("SELECT count(*) FROM INI")).value().toInt(), 0);
    EXPECT_EQ(control.scalar(QStringLiteral("SELECT count(*) FROM Permn")).value().toInt(), 1);
    for (const char* table : {"INI", "DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Agents",
                              "Recettes", "Depenses", "c_scol", "Recap2", "Permn"})
        EXPECT_TRUE(control.fieldNames(QString::fromLatin1(table)).ok()) << table;
    // mid(0, 20).last() picks the twentieth field name when c_scol has at least twenty fields.
    EXPECT_EQ(control.fieldNames(QStringLiteral("c_scol")).value().mid(0, 20).last(), QStringLiteral("ch20"));
    EXPECT_TRUE(control.close().ok());
}

TEST_F(ProgramLayout, ASecondLayoutKeepsTheSchoolsFiles)
{
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    const QByteArray key = readFile(QStringLiteral("Velmora.key"));
    // 902 bytes is the laid-out size, filled with one repeated byte so that any rewrite would
    // show.
    writeFile(QStringLiteral("Velmora.cfg"), QByteArray(902, '\x07'));
    {
        platform::Database db = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
        // The inserted row makes the control file's bytes differ from a freshly created one, so a
        // re-creation would be caught.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO INI VALUES (2023, 12)")).ok());
        ASSERT_TRUE(db.close().ok());
    }
    const QByteArray control = readFile(QStringLiteral("Velmora_0.mdb"));
    const QByteArray workgroup = readFile(QStringLiteral("system.mdw"));

    // The second layout must leave the key, configuration, control and workgroup files
    // byte-identical.
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    EXPECT_EQ(readFile(QStringLiteral("Velmora.key")), key);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), QByteArray(902, '\x07'));
    EXPECT_EQ(readFile(QStringLiteral("Velmora_0.mdb")), control);
    EXPECT_EQ(readFile(QStringLiteral("system.mdw")), workgroup);
}

TEST_F(ProgramLayout, ALostKeyGetsANewWorkgroupFileThatMatchesIt)
{
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.key"))));
    // With the key removed, the layout writes new secrets. The workgroup file accepts the password
    // built from them only if it was remade to match.
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    const QString password = construit_mot_base(lit_secrets().value().constante);
    EXPECT_TRUE(
        platform::checkWorkgroupUser(path(QStringLiteral("system.mdw")), QStringLiteral("ADMIN"), password).ok());
}

TEST_F(ProgramLayout, AnUnreadableKeyIsNeverReplaced)
{
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    writeFile(QStringLiteral("Velmora.key"), QByteArray("\x01garbage"));
    // An unreadable key fails the layout with an error that starts with the key's file name, and
    // the key keeps the bytes written to it.
    const platform::Status s = dispose_dossier_programme(folder());
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.description().startsWith(QStringLiteral("Velmora.key"))) << s.description().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Velmora.key")), QByteArray("\x01garbage"));
}

TEST(WorkgroupPassword, BuiltFromTheDigitsOfTheConstant)
{
    // Groups at positions 2, 6, ... 30: 130/2 = 65 "A"; 131/2 = 65.5 -> 66 "B";
    // 129/2 = 64.5 -> 64 "@" (halves go to the even code).
    const QString constant = QStringLiteral(
        "9130"
        "9131"
        "9129"
        "9194"
        "9098"
        "9100"
        "9102"
        "9104");
    // Following the same halving, the groups 194, 098, 100, 102 and 104 give the codes 97, 49, 50,
    // 51 and 52, which spell the "a1234" tail.
    EXPECT_EQ(construit_mot_base(constant), QStringLiteral("AB@a123"
                                                           "4"));
    // A constant too short gives an empty password. So does the full one with its first group
    // changed to 9000.
    EXPECT_EQ(construit_mot_base(QStringLiteral("123")), QString());
    EXPECT_EQ(construit_mot_base(QStringLiteral("9000"
                                                "9131"
                                                "9129"
                                                "9194"
                                                "9098"
                                                "9100"
                                                "9102"
                                                "9104")),
              QString());
}

TEST(WorkgroupPassword, NewSecretsGiveAUsablePassword)
{
    // Twenty fresh secrets are drawn so that a constant giving a shorter password is likely to
    // show. Each has a 32-character constant and must give the 8 characters required above.
    for (int i = 0; i < 20; ++i) {
        const Secrets s = nouveaux_secrets();
        EXPECT_EQ(s.constante.size(), 32);
        EXPECT_EQ(construit_mot_base(s.constante).size(), 8);
    }
}

// A report file the school edited stays; one still as shipped is replaced by
// the new shipped one; a missing one is written. The kept file is named once.
TEST_F(ProgramLayout, AnInstallKeepsTheReportsTheSchoolChanged)
{
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    const QByteArray shipped = readFile(QStringLiteral("ag_List.RPT"));
    const QByteArray shippedArabic = readFile(QStringLiteral("FList1_A.RPT"));
    ASSERT_FALSE(shipped.isEmpty());
    // Velmora.SUM lists every shipped report on a line ending in a space, the name, then a
    // newline.
    const QByteArray sums = readFile(QStringLiteral("Velmora.SUM"));
    EXPECT_TRUE(sums.contains(" ag_List.RPT\n")) << sums.toStdString();

    // An earlier version shipped another FList1_A.RPT, left as it was.
    const QByteArray older = "an older shipped report";
    writeFile(QStringLiteral("FList1_A.RPT"), older);
    // Swapping in the older content's hash makes FList1_A.RPT match its listed sum. It therefore
    // counts as unedited, and the layout replaces it with the shipped file.
    writeFile(QStringLiteral("Velmora.SUM"),
              QByteArray(sums).replace(QCryptographicHash::hash(shippedArabic, QCryptographicHash::Sha256).toHex(),
                                       QCryptographicHash::hash(older, QCryptographicHash::Sha256).toHex()));
    const QByteArray edited = shipped + "<!-- the school's own line -->";
    // Appending a line breaks the match with ag_List.RPT's sum, and removing RCP_F1.RPT leaves a
    // missing report for the layout to write.
    writeFile(QStringLiteral("ag_List.RPT"), edited);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("RCP_F1.RPT"))));

    QStringList kept;
    ASSERT_TRUE(dispose_dossier_programme(folder(), &kept).ok());
    // Only the edited report is named; the replaced and the rewritten ones are not.
    EXPECT_EQ(kept, QStringList{QStringLiteral("ag_List.RPT")});
    EXPECT_EQ(readFile(QStringLiteral("ag_List.RPT")), edited);
    EXPECT_EQ(readFile(QStringLiteral("FList1_A.RPT")), shippedArabic);
    EXPECT_FALSE(readFile(QStringLiteral("RCP_F1.RPT")).isEmpty());

    // Said once: the next install keeps it without a word, until it changes again.
    kept.clear();
    ASSERT_TRUE(dispose_dossier_programme(folder(), &kept).ok());
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("ag_List.RPT")), edited);
    writeFile(QStringLiteral("ag_List.RPT"), edited + "again");
    // A further edit changes the file's hash again, so the layout names it once more.
    ASSERT_TRUE(dispose_dossier_programme(folder(), &kept).ok());
    EXPECT_EQ(kept, QStringList{QStringLiteral("ag_List.RPT")});
    // Put back as shipped, it is shipped again.
    writeFile(QStringLiteral("ag_List.RPT"), shipped);
    kept.clear();
    // Restored to its shipped bytes, the report matches its sum again and is no longer named.
    ASSERT_TRUE(dispose_dossier_programme(folder(), &kept).ok());
    EXPECT_TRUE(kept.isEmpty());
}
