// The inscription's save and deletion as the window calls them: what is
// stored, and that a failure anywhere stores nothing of the pupil.

#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "register/inscription.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class Inscription : public testsupport::YearTest {
protected:
    void open()
    {
        openYear();
        etat().titre_fenetre = QStringLiteral("Velmora - 2023/2024");
    }

    // A pupil as the boxes hold him once the check has accepted him.
    SaisieInscription saisie(qint32 classe, const QString& numero, const QString& nom)
    {
        SaisieInscription s;
        s.numero = numero;
        s.entree = QStringLiteral("15/09/2023");
        s.classe = classe;
        s.nom = nom;
        s.prenom = QStringLiteral("Amine");
        return s;
    }

    QVariant annee(const QString& sql, const QVariantList& params = {})
    {
        const platform::Result<QVariant> v = etat().base_annee.scalar(sql, params);
        EXPECT_TRUE(v.ok()) << sql.toStdString();
        return v.ok() ? v.value() : QVariant();
    }
    int nombre(qint32 classe)
    {
        return annee(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {classe}).toInt();
    }
    int lignes(const char* table)
    {
        return annee(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
};

TEST_F(Inscription, APupilIsStoredAsTypedWithHisPresenceAndHisClassCount)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"), 1, 2);
    open();
    // The year had nobody: the main window refuses what needs pupils.
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(garde_eleves());

    SaisieInscription s = saisie(b, QStringLiteral("00075"), QStringLiteral("  O'BRIEN "));
    s.prenom = QString::fromUtf8(" Zoé ");
    s.lieu = QStringLiteral(" Oran ");
    s.a_prenom = QString::fromUtf8(" عائشة ");
    s.a_lieu = QString::fromUtf8(" وهران ");
    s.telephone = QStringLiteral(" 021 55 ");
    s.naiss = QStringLiteral("31/02/2015");
    s.sexe = 2;
    s.q = 3;
    ASSERT_FALSE(controle_inscription(s).has_value());
    const platform::Result<qint32> num = enregistre_inscription(s);
    ASSERT_TRUE(num.ok()) << num.status().description().toStdString();

    // Names trimmed, places, telephone and entry date as typed; an
    // impossible birth date and an empty Arabic surname as the check left them.
    EXPECT_EQ(
        annee(QStringLiteral("SELECT insc || '|' || matricule || '|' || nom || '|' || prenom || '|' || "
                             "a_Nom || '|' || a_Prenom || '|' || lieu || '|' || a_lieu || '|' || naiss || "
                             "'|' || telephone1 || '|' || sexe || '|' || q || '|' || entree || '|' || "
                             "sortie || '|' || classe || '|' || total_versem FROM EFFECTIF WHERE Num = ?"),
              {num.value()})
            .toString()
            .toStdString(),
        QString::fromUtf8("75|75|O'BRIEN|Zoé|O'BRIEN|عائشة| Oran | وهران |-| 021 55 |2|3|15/09/2023|-|%1|0.0")
            .arg(b)
            .toStdString());
    EXPECT_EQ(annee(QStringLiteral("SELECT classe FROM PRESENTS WHERE Num = ?"), {num.value()}).toInt(), b);
    EXPECT_EQ(nombre(b), 1);
    EXPECT_EQ(nombre(a), 0);
    // The shared table recordsets count him, so the main window's guard now passes.
    EXPECT_EQ(etat().tab_presents.recordCount(), 1);
    EXPECT_EQ(etat().tab_effectif.recordCount(), 1);
    EXPECT_TRUE(garde_eleves());
    EXPECT_EQ(prochain_numero_inscription().value(), 76);

    // "75" again, however written, is the same number.
    SaisieInscription double_ = saisie(a, QStringLiteral("75"), QStringLiteral("AUTRE"));
    const std::optional<RefusSaisie> refus = controle_inscription(double_);
    ASSERT_TRUE(refus.has_value());
    EXPECT_EQ(refus->texte, QStringLiteral(" Numéro répété "));
}

TEST_F(Inscription, AFailureAnywhereStoresNothingOfThePupil)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPupil(a, QStringLiteral("DEJA"));
    const struct {
        const char* cas;
        const char* piege;  // a trigger that makes one write of the save fail
        qint32 classe;
        int annee_ouverte;
    } cas[] = {
        {"the PRESENTS row",
         "CREATE TRIGGER piege BEFORE INSERT ON PRESENTS BEGIN SELECT RAISE(ABORT, 'disque'); END", a, 1},
        {"the class count",
         "CREATE TRIGGER piege BEFORE UPDATE ON DIVISIONS BEGIN SELECT RAISE(ABORT, 'disque'); END", a, 1},
        {"the pupil row",
         "CREATE TRIGGER piege BEFORE INSERT ON EFFECTIF BEGIN SELECT RAISE(ABORT, 'disque'); END", a, 1},
        {"a class that is gone", nullptr, a + 50, 1},
        {"an earlier year", nullptr, a, 0},
    };
    for (const auto& c : cas) {
        if (c.piege) {
            ASSERT_TRUE(db().execute(QString::fromLatin1(c.piege)).ok()) << c.cas;
        }
        open();
        etat().annee_ouverte = c.annee_ouverte;
        const platform::Result<qint32> num =
            enregistre_inscription(saisie(c.classe, QStringLiteral("2"), QStringLiteral("NOUVEAU")));
        EXPECT_FALSE(num.ok()) << c.cas;
        EXPECT_EQ(lignes("EFFECTIF"), 1) << c.cas;
        EXPECT_EQ(lignes("PRESENTS"), 1) << c.cas;
        EXPECT_EQ(nombre(a), 1) << c.cas;
        EXPECT_EQ(etat().tab_presents.recordCount(), 1) << c.cas;
        etat().annee_ouverte = 1;
        ferme_base_ou_quitte();
        ASSERT_TRUE(db().execute(QStringLiteral("DROP TRIGGER IF EXISTS piege")).ok());
    }
}

TEST_F(Inscription, ADeletionTakesBothRowsAndTheCountOrNothing)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    open();
    const qint32 num = enregistre_inscription(saisie(a, QStringLiteral("1"), QStringLiteral("SEUL"))).value();
    ASSERT_EQ(nombre(a), 1);

    ASSERT_TRUE(etat()
                    .base_annee
                    .execute(QStringLiteral("CREATE TRIGGER piege BEFORE DELETE ON PRESENTS "
                                            "BEGIN SELECT RAISE(ABORT, 'disque'); END"))
                    .ok());
    EXPECT_FALSE(supprime_saisie(num).ok());
    EXPECT_EQ(lignes("EFFECTIF"), 1);
    EXPECT_EQ(lignes("PRESENTS"), 1);
    EXPECT_EQ(nombre(a), 1);

    ASSERT_TRUE(etat().base_annee.execute(QStringLiteral("DROP TRIGGER piege")).ok());
    ASSERT_TRUE(supprime_saisie(num).ok());
    EXPECT_EQ(lignes("EFFECTIF"), 0);
    EXPECT_EQ(lignes("PRESENTS"), 0);
    EXPECT_EQ(nombre(a), 0);
    // The year is empty again for the main window's guard.
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(garde_eleves());
    // A number once given is never given again to another pupil.
    const qint32 suivant = enregistre_inscription(saisie(a, QStringLiteral("1"), QStringLiteral("AUTRE"))).value();
    EXPECT_GT(suivant, num);
}

}  // namespace
