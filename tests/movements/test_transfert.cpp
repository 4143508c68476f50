// The transfer of chosen pupils into another class: counts and totals carried
// by the ledger, payments left in the class they were paid in, and all or
// nothing when one pupil cannot move.

#include "data/grand_livre.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "movements/source_eleves.h"
#include "movements/transfert.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using platform::Money;
using namespace Qt::StringLiterals;

namespace {

// Another program on the year file, as far as SQLite goes: this test program
// started again with the file in its environment begins a write transaction
// there (a row of its own), says so, and commits once its input gives a line.
const bool otherProgram = [] {
    const QByteArray file = qgetenv("VELMORA_AUTRE_PROGRAMME");
    if (file.isEmpty())
        return false;
    sqlite3* db = nullptr;
    const bool begun =
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO Agents (Num, nom) VALUES (99, 'AUTRE PROGRAMME');", nullptr,
                     nullptr, nullptr) == SQLITE_OK;
    std::printf("%s\n", begun ? "begun" : "failed");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
    const bool committed = begun && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    std::_Exit(committed ? 0 : 1);
}();

class Transfert : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        a = addClass(u"1AP"_s, 1, 1);
        b = addClass(u"2AP"_s, 1, 2);
        for (const QString& nom : {u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s})
            pupils.append(addPupil(a, nom));
        autre = addPupil(b, u"DALI"_s);
        addPayment(pupils[0], Money::fromCents(150050));
        addPayment(pupils[1], Money::fromCents(40000));
        addPayment(pupils[1], Money::fromCents(7525), true);
        addPayment(autre, Money::fromCents(90000));
    }

    QString classe(qint32 c)
    {
        return u"%1 %2 %3"_s.arg(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {c}).toInt())
            .arg(scalar(u"SELECT total_versem FROM DIVISIONS WHERE Num = ?"_s, {c}).toDouble(), 0, 'f', 2)
            .arg(scalar(u"SELECT total_avance FROM DIVISIONS WHERE Num = ?"_s, {c}).toDouble(), 0, 'f', 2);
    }
    QList<qint32> classes_de(const QList<qint32>& eleves, const char* table)
    {
        QList<qint32> l;
        for (qint32 e : eleves)
            l.append(scalar(u"SELECT classe FROM %1 WHERE Num = ?"_s.arg(QLatin1String(table)), {e}).toInt());
        return l;
    }
    QString tout()
    {
        QStringList t;
        for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances"}) {
            platform::Recordset r = db().openQuery(u"SELECT * FROM "_s + QLatin1String(table)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(QLatin1Char('|'));
    }

    qint32 a = 0, b = 0, autre = 0;
    QList<qint32> pupils;
};

TEST_F(Transfert, MovesEveryChosenPupilWithHisCountAndTotals)
{
    ASSERT_EQ(classe(a), u"3 1900.50 75.25"_s);
    ASSERT_EQ(classe(b), u"1 900.00 0.00"_s);
    // Chosen in another order than the roll's.
    const QList<qint32> choisis{pupils[2], pupils[0], pupils[1]};
    const platform::Status s = transfere_eleves(db(), choisis, b);
    ASSERT_TRUE(s.ok()) << s.description().toStdString();

    EXPECT_EQ(classes_de(pupils, "EFFECTIF"), (QList<qint32>{b, b, b}));
    EXPECT_EQ(classes_de(pupils, "PRESENTS"), (QList<qint32>{b, b, b}));
    // A class total stays the sum of its pupils'.
    EXPECT_EQ(classe(a), u"0 0.00 0.00"_s);
    EXPECT_EQ(classe(b), u"4 2800.50 75.25"_s);
    const auto ecarts = verifie_totaux(db());
    ASSERT_TRUE(ecarts.ok());
    EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
    // The payments keep the class they were paid in.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Frais_Scol WHERE num_classe = ?"_s, {a}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM F_Avances WHERE num_classe = ?"_s, {a}).toInt(), 1);
}

TEST_F(Transfert, AnOriginCountBelowThePupilsMovedEndsAtZero)
{
    // The count read 2 for 3 pupils on the roll: each pupil lowers it by one, never below 0.
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET Nombre = 2 WHERE Num = ?"_s, {a}).ok());
    ASSERT_TRUE(transfere_eleves(db(), pupils, b).ok());
    EXPECT_EQ(classe(a), u"0 0.00 0.00"_s);
    EXPECT_EQ(classe(b), u"4 2800.50 75.25"_s);
}

TEST_F(Transfert, APupilWhoCannotMoveKeepsEveryoneWhereTheyWere)
{
    const struct {
        const char* quoi;
        const char* panne;
        qint32 destination;
    } cas[] = {
        {"presence of the second pupil gone", "DELETE FROM PRESENTS WHERE Num = %1", 0},
        {"dossier of the third pupil gone", "DELETE FROM EFFECTIF WHERE Num = %1", 0},
        {"destination deleted", nullptr, 999},
        {"the disk fails at the second pupil",
         "CREATE TEMP TRIGGER panne BEFORE UPDATE OF classe ON PRESENTS "
         "WHEN NEW.Num = %1 BEGIN SELECT RAISE(ABORT, 'disque'); END",
         0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        const qint32 victime = QByteArray(c.quoi).contains("third") ? pupils[2] : pupils[1];
        // The damage is made in a transaction of the test, undone after the case.
        platform::Result<platform::Transaction> essai = db().begin();
        ASSERT_TRUE(essai.ok());
        if (c.panne) {
            ASSERT_TRUE(db().execute(QString::fromLatin1(c.panne).arg(victime)).ok());
        }
        const QString avant = tout();
        const platform::Status s = transfere_eleves(db(), pupils, c.destination ? c.destination : b);
        EXPECT_FALSE(s.ok());
        if (QByteArray(c.quoi).contains("gone")) {
            EXPECT_EQ(s.number(), platform::dberr::NoCurrentRecord) << s.description().toStdString();
        }
        EXPECT_EQ(tout(), avant);
        essai.value().rollback();
    }
}

// Another program writing the year file: the transfer is refused as the
// file is locked, and the close that follows takes that program's journal for
// no failure of its own, so the program goes on; the other's row is kept.
TEST_F(Transfert, AnotherProgramsTransactionRefusesTheTransferAndTheProgramGoesOn)
{
    openYear();
    const QString avant = tout();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_AUTRE_PROGRAMME"_s, yearFile());
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), "begun");
    ASSERT_TRUE(QFile::exists(platform::journalOf(yearFile())));

    const platform::Status s = transfere_eleves(etat().base_annee, {pupils[0]}, b);
    EXPECT_EQ(s.number(), platform::dberr::Locked) << s.description().toStdString();
    EXPECT_NO_THROW(ferme_base_ou_quitte());
    EXPECT_TRUE(testsupport::MessageBoxes::shown().isEmpty());
    // Nor is a file another program is writing copied at the quit.
    const platform::Status copie = copie_archive().status();
    EXPECT_EQ(copie.number(), platform::dberr::Locked);
    EXPECT_TRUE(
        copie.description().startsWith(u"La base de données F2023_24.mdb est utilisée par un autre "
                                       "programme"_s))
        << copie.description().toStdString();
    EXPECT_FALSE(QFile::exists(path(u"ARCHIVES/F2023_24.mdb"_s)));

    other.write("\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    ASSERT_TRUE(ouvre_base_annee());
    EXPECT_EQ(tout(), avant);
    EXPECT_EQ(scalar(u"SELECT nom FROM Agents WHERE Num = 99"_s).toString(), u"AUTRE PROGRAMME"_s);
}

TEST_F(Transfert, RefusalsComeInTheirOrder)
{
    const struct {
        bool destination, meme;
        int choisis;
        std::optional<QString> refus;
    } cas[] = {
        {false, true, 0, u"Destination à préciser"_s},
        {true, true, 0, u"Destination identique à la classe d'origine"_s},
        {true, false, 0, u"Aucun élève selectionné"_s},
        {true, false, 2, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(refus_transfert(c.destination, c.meme, c.choisis), c.refus);
}

}  // namespace
