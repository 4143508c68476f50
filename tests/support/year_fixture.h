#pragma once

#include "data/agents.h"
#include "data/mouvements.h"
#include "database/database.h"
#include "platform/money.h"
#include "support/velmora_test.h"

#include <QString>

namespace testsupport {

inline platform::Money cents(qint64 n)
{
    return platform::Money::fromCents(n);
}

// The first row `sql` selects, its fields' texts joined by "|"; `none` when
// it selects none.
QString rowText(platform::Database& db, const QString& sql, const QVariantList& params = {},
                const QString& none = {});
// Every row `sql` selects, one a line, its fields' texts joined by "|" and
// Null shown "<null>".
QString rowsText(platform::Database& db, const QString& sql);
// Every value the statements select, in their order, joined by "|".
QString valuesText(platform::Database& db, std::initializer_list<const char*> sqls);

// A program folder laid out as an installation, with the workspace open and
// the shared state of a program start; no year yet.
class InstallationTest : public VelmoraTest {
protected:
    void SetUp() override;
};

// An installation with a (F2023_24.mdb, which says its year) whose classes, pupils and
// payments a test adds in a few lines. The year database is not opened: call open() or
// ouvre_base_annee.
class YearTest : public InstallationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int year() const { return 2023; }
    QString yearFile() const;

    // A direct connection to the year file, for building and for checking.
    platform::Database& db();
    void closeDb();

    // The year as the program opens it (ouvre_base_annee), the connection of
    // db() closed first.
    void openYear();

    // Through the data layer, as the program writes them.
    qint32 addClass(const QString& denom, int cycle = 1, int ordre = 1);
    // A class and its Arabic name as stored files may hold it, longer than
    // the data layer takes in a new class.
    qint32 addClass(const QString& denom, const QString& a_denom, int cycle, int ordre);
    // A pupil on the roll (sortie "-") unless `sortie` says otherwise.
    qint32 addPupil(qint32 classe, const QString& nom, const QString& prenom = QStringLiteral("Ali"),
                    const QString& sortie = QStringLiteral("-"));
    // One field of a pupil's row, written behind the data layer's back, as a
    // file of an earlier version or a damaged one may hold it.
    void setPupil(qint32 eleve, const QString& champ, const QVariant& valeur);
    // A fee payment (or an advance) with the pupil's and the class's totals,
    // dated `date` (ISO, as stored).
    void addPayment(qint32 eleve, platform::Money montant, bool avance = false,
                    const QString& date = QStringLiteral("2023-10-02"));
    // An agent under the next number of Agents (the highest plus one), his
    // other fields as `agent` gives them; archived when `agent.suppr` says so.
    // Gives his Num.
    qint32 addAgent(Agent agent);
    qint32 addAgent(const QString& nom, const QString& prenom = QStringLiteral("Karim"), bool archived = false);
    // A movement of an agent under the next number of its table: in Depenses
    // an advance (contrepartie 0) or a salary (1), in Recettes a repayment
    // (0). `date` is ISO (yyyy-mm-dd), as stored; MM and AA follow it. Gives
    // its Num.
    qint32 addMovement(qint32 agent, Livre livre, platform::Money montant, int contrepartie = 0,
                       const QString& date = QStringLiteral("2023-11-05"),
                       const QString& ref = QStringLiteral("Avance"));

    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The ledger's own check on the year file: every total the sum of its rows.
    void checkTotals();

    // Another school year of INI with its file, a copy of the template that
    // says its year, and `classes` as its Nb_Classes; gives the file's path.
    QString addYear(int annee, int classes = 0);
    // The rows of INI in the control database, oldest first: "2023:4 2024:4".
    QString ini();
    // The year as it stands copied into ARCHIVES, as the quit copies it
    // (db() closed first): the start's offer of a copy has one to offer.
    void copyYearToArchives();

private:
    platform::Database db_;
};

}  // namespace testsupport
