// The dossier's check and save as the window calls them when the user leaves
// a pupil: what is checked, what is stored.

#include "data/eleves.h"
#include "frame/connexion_annee.h"
#include "register/dossier.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class DossierSave : public testsupport::YearTest {
protected:
    QVariant annee(const QString& sql, const QVariantList& params = {})
    {
        const platform::Result<QVariant> v = etat().base_annee.scalar(sql, params);
        EXPECT_TRUE(v.ok()) << sql.toStdString();
        return v.ok() ? v.value() : QVariant();
    }
};

TEST_F(DossierSave, OnlyAChangedNumberIsCheckedAgainstTheOthers)
{
    // Two pupils who share a number, as an import or an old file leaves them.
    const qint32 classe = addClass(u"1AP"_s);
    const qint32 amrani = addPupil(classe, u"AMRANI"_s, u"Lina"_s);
    const qint32 benali = addPupil(classe, u"BENALI"_s, u"Omar"_s);
    const qint32 cherif = addPupil(classe, u"CHERIF"_s, u"Sara"_s);
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET insc = 7, matricule = 7, entree = '15/09/2023' "
                             u"WHERE Num IN (?, ?)"_s,
                             {amrani, benali})
                    .ok());
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET insc = 9, entree = '15/09/2023' WHERE Num = ?"_s, {cherif}).ok());
    openYear();

    const auto quitte = [](qint32 num, const std::function<void(SaisieDossier&)>& tape) {
        const FicheEleve fiche = *lit_fiche_eleve(num).value();
        SaisieDossier saisie = saisie_affichee(fiche);
        const SaisieDossier instantane = saisie.instantane();
        tape(saisie);
        return valide_dossier(num, saisie, instantane);
    };
    // His number left as it is: the other changes are stored.
    ResultatDossier r = quitte(amrani, [](SaisieDossier& s) { s.pere = u"Karim"_s; });
    EXPECT_EQ(r.issue, IssueDossier::Enregistre) << (r.message ? r.message->texte.toStdString() : std::string());
    EXPECT_FALSE(r.message);
    EXPECT_EQ(annee(u"SELECT pere FROM EFFECTIF WHERE Num = ?"_s, {amrani}).toString(), u"Karim"_s);
    // Retyped with a leading zero, it is still his own.
    r = quitte(benali, [](SaisieDossier& s) {
        s.insc = u"007"_s;
        s.mere = u"Nadia"_s;
    });
    EXPECT_EQ(r.issue, IssueDossier::Enregistre);
    EXPECT_EQ(annee(u"SELECT mere FROM EFFECTIF WHERE Num = ?"_s, {benali}).toString(), u"Nadia"_s);

    // A number changed to one another pupil holds is refused, nothing stored.
    r = quitte(cherif, [](SaisieDossier& s) {
        s.insc = u"7"_s;
        s.pere = u"Yacine"_s;
    });
    EXPECT_EQ(r.issue, IssueDossier::RefusSansMarque);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->texte, u"Numéro répété"_s);
    EXPECT_EQ(annee(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {cherif}).toInt(), 9);

    // The data layer keeps the same rule for any caller.
    Eleve e = *lit_eleve(etat().base_annee, amrani).value();
    e.Obs = u"Vu"_s;
    EXPECT_TRUE(corrige_eleve(etat().base_annee, e).ok());
    e = *lit_eleve(etat().base_annee, cherif).value();
    e.insc = 7;
    EXPECT_FALSE(corrige_eleve(etat().base_annee, e).ok());
}

}  // namespace
