#include "support/year_fixture.h"

#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "shared/etat.h"

namespace testsupport {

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
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(platform::Files::copy(path(QStringLiteral("Velmora_0.mdb")), yearFile()).ok());
    db();
    ASSERT_TRUE(db_.isOpen());
    EtatPartage& e = etat();
    e.annee_courante = year();
    e.annee_ouverte = 1;
    e.fichier_annee = yearFile();
    platform::Database control = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
    ASSERT_TRUE(
        control.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, 0)"), {year()}).ok());
    ASSERT_TRUE(control.close().ok());
}

void YearTest::TearDown()
{
    ferme_base_ou_quitte();
    closeDb();
    VelmoraTest::TearDown();
}

QString YearTest::yearFile() const
{
    return path(QStringLiteral("F2023_24.mdb"));
}

platform::Database& YearTest::db()
{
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
    db_ = {};
}

QVariant YearTest::scalar(const QString& sql, const QVariantList& params)
{
    platform::Result<QVariant> v = db().scalar(sql, params);
    if (!v.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << v.error().description.toStdString();
        return {};
    }
    return v.value();
}

qint32 YearTest::addClass(const QString& denom, int cycle, int ordre)
{
    const platform::Status s = db().execute(
        QStringLiteral("INSERT INTO DIVISIONS (denom, a_denom, long_denom, Cycle, ordre) VALUES (?, ?, ?, ?, ?)"),
        {denom, denom, denom, cycle, ordre});
    EXPECT_TRUE(s.ok()) << s.description().toStdString();
    return scalar(QStringLiteral("SELECT max(Num) FROM DIVISIONS")).toInt();
}

qint32 YearTest::addPupil(qint32 classe, const QString& nom, const QString& prenom, const QString& sortie)
{
    const qint64 insc = scalar(QStringLiteral("SELECT coalesce(max(insc), 0) + 1 FROM EFFECTIF")).toLongLong();
    const platform::Status s = db().execute(
        QStringLiteral(
            "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, entree, sortie) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, '15/09/2023', ?)"),
        {classe, insc, insc, nom, prenom, nom, prenom, sortie});
    EXPECT_TRUE(s.ok()) << s.description().toStdString();
    const qint32 num = scalar(QStringLiteral("SELECT max(Num) FROM EFFECTIF")).toInt();
    EXPECT_TRUE(
        db().execute(QStringLiteral("INSERT INTO PRESENTS (Num, classe) VALUES (?, ?)"), {num, classe}).ok());
    if (sortie == QStringLiteral("-")) {
        EXPECT_TRUE(
            db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = Nombre + 1 WHERE Num = ?"), {classe}).ok());
    }
    return num;
}

void YearTest::addPayment(qint32 eleve, platform::Money montant, bool avance)
{
    const qint32 classe = scalar(QStringLiteral("SELECT classe FROM EFFECTIF WHERE Num = ?"), {eleve}).toInt();
    const int cycle = scalar(QStringLiteral("SELECT Cycle FROM DIVISIONS WHERE Num = ?"), {classe}).toInt();
    const QString table = avance ? QStringLiteral("F_Avances") : QStringLiteral("Frais_Scol");
    const QString total = avance ? QStringLiteral("total_avance") : QStringLiteral("total_versem");
    const int recu = avance ? nextAdvance_++ : nextReceipt_++;
    platform::Result<platform::Transaction> t = db().begin();
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO ") + table +
                                 QStringLiteral(" (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                                                "VALUES (?, ?, ?, ?, '2023-10-02', ?, 'Frais')"),
                             {recu, eleve, classe, cycle, montant.toDouble()})
                    .ok());
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET ") + total + QStringLiteral(" = ") + total +
                                 QStringLiteral(" + ? WHERE Num = ?"),
                             {montant.toDouble(), eleve})
                    .ok());
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET ") + total + QStringLiteral(" = ") + total +
                                 QStringLiteral(" + ? WHERE Num = ?"),
                             {montant.toDouble(), classe})
                    .ok());
    ASSERT_TRUE(t.value().commit().ok());
}

}  // namespace testsupport
