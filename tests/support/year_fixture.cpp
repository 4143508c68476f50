/*
 * Builds installations and school years for tests, and turns query results into text to compare.
 * YearTest copies the control database Velmora_0.mdb to the year file, stamps it with year() and 0
 * classes, and records that year in the control INI table and in the shared state. Its helpers
 * write through the data layer on one connection that db() opens on first use and closeDb(),
 * openYear(), copyYearToArchives() and TearDown() close. Several helpers only EXPECT and return 0
 * or empty values, so a test goes on after their failures.
 */
#include "support/year_fixture.h"

#include "data/annees.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "data/versements.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "shared/etat.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

namespace {

// Records a non-fatal failure naming the statement and the error and gives a default Recordset, so
// the test runs on.
platform::Recordset select(platform::Database& db, const QString& sql, const QVariantList& params = {})
{
    platform::Result<platform::Recordset> r = db.openQuery(sql, params);
    if (!r.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << r.error().description.toStdString();
        return {};
    }
    return std::move(r.value());
}

}  // namespace

QString rowText(platform::Database& db, const QString& sql, const QVariantList& params, const QString& none)
{
    platform::Recordset r = select(db, sql, params);
    if (r.eof())
        return none;
    QStringList v;
    // Example: a first row holding 3 and CP gives "3|CP"; later rows are ignored.
    for (int i = 0; i < r.fieldCount(); ++i)
        v.append(r.value(i).toString());
    return v.join(QLatin1Char('|'));
}

QString rowsText(platform::Database& db, const QString& sql)
{
    QStringList rows;
    for (platform::Recordset r = select(db, sql); !r.eof(); r.moveNext()) {
        QStringList v;
        for (int i = 0; i < r.fieldCount(); ++i)
            v.append(r.isNull(r.fieldName(i)) ? QStringLiteral("<null>") : r.value(i).toString());
        rows.append(v.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char('\n'));
}

QString valuesText(platform::Database& db, std::initializer_list<const char*> sqls)
{
    QStringList t;
    for (const char* sql : sqls) {
        // Row and statement borders are lost: statements selecting (1, 2) and (3) give "1|2|3".
        for (platform::Recordset r = select(db, QString::fromLatin1(sql)); !r.eof(); r.moveNext())
            for (int i = 0; i < r.fieldCount(); ++i)
                t.append(r.value(i).toString());
    }
    return t.join(QLatin1Char('|'));
}

void InstallationTest::SetUp()
{
    VelmoraTest::SetUp();
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    const platform::Status espace = prepare_espace();
    ASSERT_TRUE(espace.ok()) << espace.description().toStdString();
}

void YearTest::SetUp()
{
    InstallationTest::SetUp();
    // A failing ASSERT in InstallationTest::SetUp only returned from it, so the fatal failure is
    // checked here before the year is built.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(platform::Files::copy(path(QStringLiteral("Velmora_0.mdb")), yearFile()).ok());
    db();
    // db() only expects success, so the open connection is asserted here to stop SetUp.
    ASSERT_TRUE(db_.isOpen());
    // As the first initialisation leaves it: the file says its year.
    ASSERT_TRUE(marque_annee(db_, year(), 0).ok());
    EtatPartage& e = etat();
    e.annee_courante = year();
    e.annee_ouverte = 1;
    e.fichier_annee = yearFile();
    platform::Database control = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    // The control database gets the matching INI row, 2023 with 0 classes, so ini() includes
    // "2023:0".
    ASSERT_TRUE(
        control.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, 0)"), {year()}).ok());
    ASSERT_TRUE(control.close().ok());
}

void YearTest::TearDown()
{
    // ferme_base_ou_quitte runs before the fixture's own connection closes, then the base
    // TearDown.
    ferme_base_ou_quitte();
    closeDb();
    VelmoraTest::TearDown();
}

void YearTest::openYear()
{
    closeDb();
    // A failing ASSERT leaves only this helper; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(ouvre_base_annee());
}

QString YearTest::yearFile() const
{
    return path(QStringLiteral("F2023_24.mdb"));
}

platform::Database& YearTest::db()
{
    // Opens only when no connection is open; on failure it records a non-fatal failure and returns
    // the unopened db_, so later queries fail on their own.
    if (!db_.isOpen()) {
        platform::Result<platform::Database> opened = etat().espace.openDatabase(yearFile());
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? std::string() : opened.error().description.toStdString());
        if (opened.ok())
            db_ = opened.value();
    }
    return db_;
}

void YearTest::closeDb()
{
    if (db_.isOpen()) {
        EXPECT_TRUE(db_.close().ok());
    }
    // Reset even when close failed, so the next db() starts from a default connection.
    db_ = {};
}

QVariant YearTest::scalar(const QString& sql, const QVariantList& params)
{
    platform::Result<QVariant> v = db().scalar(sql, params);
    // A failed query records a non-fatal failure and gives a null QVariant.
    if (!v.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << v.error().description.toStdString();
        return {};
    }
    return v.value();
}

void YearTest::checkTotals()
{
    const auto ecarts = verifie_totaux(db());
    ASSERT_TRUE(ecarts.ok());
    // gtest builds the message only when the expectation fails, that is when the list is not
    // empty, so front() never reads an empty list.
    EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
}

void YearTest::copyYearToArchives()
{
    closeDb();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ARCHIVES"))));
    // The copy keeps the file name: F2023_24.mdb becomes ARCHIVES/F2023_24.mdb.
    ASSERT_TRUE(
        platform::Files::copy(yearFile(), path(QStringLiteral("ARCHIVES/") + QFileInfo(yearFile()).fileName()))
            .ok());
}

QString YearTest::addYear(int annee, int classes)
{
    const QString file = nom_fichier_annee(annee);
    EXPECT_TRUE(platform::Files::copy(path(QStringLiteral("Velmora_0.mdb")), file).ok());
    {
        platform::Database d = etat().espace.openDatabase(file).value();
        EXPECT_TRUE(marque_annee(d, annee, classes).ok());
        EXPECT_TRUE(d.close().ok());
    }
    platform::Database control = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    // Example: addYear(2024, 4) stamps the new file and adds the INI row shown as "2024:4" by
    // ini().
    EXPECT_TRUE(
        control.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, ?)"), {annee, classes})
            .ok());
    EXPECT_TRUE(control.close().ok());
    return file;
}

QString YearTest::ini()
{
    platform::Database control = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    const std::vector<AnneeIni> annees = liste_annees(control).value();
    EXPECT_TRUE(control.close().ok());
    QStringList rows;
    for (const AnneeIni& a : annees)
        rows.append(QStringLiteral("%1:%2").arg(a.annee).arg(a.nb_classes));
    return rows.join(QLatin1Char(' '));
}

qint32 YearTest::addClass(const QString& denom, int cycle, int ordre)
{
    // The denomination fills the first three fields of the class record; the result is 0 when the
    // data layer refuses it.
    const platform::Result<qint32> num = ajoute_classe(db(), {denom, denom, denom, cycle, 0, ordre});
    EXPECT_TRUE(num.ok()) << num.status().description().toStdString();
    return num.ok() ? num.value() : 0;
}

qint32 YearTest::addClass(const QString& denom, const QString& a_denom, int cycle, int ordre)
{
    const qint32 c = addClass(denom, cycle, ordre);
    EXPECT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"), {a_denom, c}).ok());
    return c;
}

qint32 YearTest::addPupil(qint32 classe, const QString& nom, const QString& prenom, const QString& sortie)
{
    Eleve e;
    e.classe = classe;
    // insc and matricule both take the number prochain_insc gives; the French and Arabic names
    // take the same texts.
    e.insc = e.matricule = prochain_insc(db()).value();
    e.nom = e.a_Nom = nom;
    e.prenom = e.a_Prenom = prenom;
    e.entree = QStringLiteral("15/09/2023");
    e.sortie = sortie;
    const platform::Result<qint32> num = ajoute_eleve(db(), e);
    EXPECT_TRUE(num.ok()) << num.status().description().toStdString();
    return num.ok() ? num.value() : 0;
}

void YearTest::setPupil(qint32 eleve, const QString& champ, const QVariant& valeur)
{
    // champ is put into the SQL text itself, so it must be a column of EFFECTIF; only valeur is
    // bound.
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE EFFECTIF SET %1 = ? WHERE Num = ?").arg(champ), {valeur, eleve}).ok());
}

void YearTest::addPayment(qint32 eleve, platform::Money montant, bool avance, const QString& date)
{
    const Sorte sorte = avance ? Sorte::Avance : Sorte::Frais;
    const std::optional<Eleve> e = lit_eleve(db(), eleve).value();
    // An ASSERT here leaves only this helper, so no payment is written for a pupil not found.
    ASSERT_TRUE(e.has_value()) << eleve;
    const std::optional<Division> classe = lit_division(db(), e->classe).value();
    Versement v;
    v.Num_recu = prochain_recu(db(), sorte).value();
    v.num_eleve = eleve;
    v.num_classe = e->classe;
    // A class that is not found gives Cycle 0.
    v.Cycle = classe ? classe->Cycle : 0;
    v.Date = date;
    v.montant = montant;
    v.Objet = QStringLiteral("Frais");
    const platform::Status s = ajoute_versement(db(), sorte, v);
    ASSERT_TRUE(s.ok()) << s.description().toStdString();
}

qint32 YearTest::addAgent(Agent agent)
{
    const platform::Result<qint32> num = prochain_agent(db());
    EXPECT_TRUE(num.ok());
    // Num is 0 when no next number could be read.
    agent.Num = num.ok() ? num.value() : 0;
    const platform::Status s = ajoute_agent(db(), agent);
    EXPECT_TRUE(s.ok()) << s.description().toStdString();
    // A new row is never archived: archiving is a correction.
    if (s.ok() && agent.suppr) {
        // The same agent, suppr still set, is written again as a correction, only after the insert
        // succeeded.
        const platform::Status c = corrige_agent(db(), agent);
        EXPECT_TRUE(c.ok()) << c.description().toStdString();
    }
    return agent.Num;
}

qint32 YearTest::addAgent(const QString& nom, const QString& prenom, bool archived)
{
    Agent a;
    a.nom = nom;
    a.prenom = prenom;
    a.suppr = archived;
    return addAgent(a);
}

qint32 YearTest::addMovement(qint32 agent, Livre livre, platform::Money montant, int contrepartie,
                             const QString& date, const QString& ref)
{
    Mouvement m;
    // Numbers are taken per livre; Num stays 0 when none could be read, and is given back even
    // when the insert failed.
    const platform::Result<qint32> num = prochain_mouvement(db(), livre);
    EXPECT_TRUE(num.ok());
    m.Num = num.ok() ? num.value() : 0;
    m.Date = date;
    m.montant = montant;
    m.ref = ref;
    m.contrepartie = contrepartie;
    m.num_agent = agent;
    const platform::Status s = ajoute_mouvement(db(), livre, m);
    EXPECT_TRUE(s.ok()) << s.description().toStdString();
    return m.Num;
}

}  // namespace testsupport
