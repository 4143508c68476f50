// Reinstatement: the list of the pupils who left in the order of their Arabic
// names, the number proposed, and the refusals that come before anything is
// written (a number held by another pupil, a pupil or a class gone).

#include "data/eleves.h"
#include "data/grand_livre.h"
#include "movements/reintegration.h"
#include "support/year_fixture.h"

using platform::Money;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Builds a year with classes CP and CE, one pupil still on the roll and three struck off, then
// deletes CE, so one pupil who left belongs to a class that is gone.
class Reintegration : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        cp = addClass(u"CP"_s, 1, 1);
        ce = addClass(u"CE"_s, 1, 2);
        present = addPupil(cp, u"PRESENT"_s);
        // ZORRO has the Arabic name that sorts first but the French name that sorts last, so the
        // list's order shows which name it sorts by.
        zorro = parti(cp, u"ZORRO"_s, u"أحمد"_s);
        amrani = parti(cp, u"AMRANI"_s, u"يوسف"_s);
        classe_perdue = parti(ce, u"BENALI"_s, u"سعيد"_s);
        // A payment on a pupil who left lets the final totals check show that a reinstatement
        // keeps the class totals equal to the sum of their pupils'.
        addPayment(zorro, Money::fromCents(45050));
        // Numbers up to 250, a pupil who left holding the highest.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET insc = 250 WHERE Num = ?"_s, {amrani}).ok());
        // Deleted after the strike-off, so BENALI keeps a class key that no longer matches any
        // DIVISIONS row.
        ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {ce}).ok());
    }

    // Strikes the pupil off with his own key as exit number, then sets his Arabic name; EXPECT
    // rather than ASSERT because this helper returns a value.
    qint32 parti(qint32 classe, const QString& nom, const QString& a_nom)
    {
        const qint32 num = addPupil(classe, nom);
        EXPECT_TRUE(radie_eleve(db(), num, {u"2024/01/10"_s, u"10/01/2024"_s, u"Départ"_s, int(num)}).ok());
        EXPECT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = ? WHERE Num = ?"_s, {a_nom, num}).ok());
        return num;
    }
    // Joins the roll and exit fields with '|' so one string compares a pupil before and after; a
    // reinstated pupil reads like "-|250|10/01/2024|Départ|<key>".
    QString eleve(qint32 num)
    {
        platform::Recordset r =
            db().openQuery(
                    u"SELECT sortie, insc, Sortie_bis, motif_sortie, num_sortie FROM EFFECTIF WHERE Num = ?"_s,
                    {num})
                .value();
        QStringList t;
        for (int i = 0; i < r.fieldCount(); ++i)
            t.append(r.value(i).toString());
        return t.join(u'|');
    }
    int nombre(qint32 classe) { return scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {classe}).toInt(); }

    qint32 cp = 0, ce = 0, present = 0, zorro = 0, amrani = 0, classe_perdue = 0;
};

TEST_F(Reintegration, ListsByArabicNamesAndProposesTheNextNumber)
{
    const platform::Result<ListeReintegration> liste = liste_reintegration(db());
    ASSERT_TRUE(liste.ok());
    // One past 250, the highest number SetUp gave, which AMRANI holds even though he left.
    EXPECT_EQ(liste.value().numero_propose, 251);
    QList<QStringList> lignes;
    std::vector<qint32> cles;
    for (const LigneReintegration& l : liste.value().lignes) {
        lignes.append(l.cellules);
        cles.push_back(l.Num);
    }
    // أحمد, سعيد, يوسف: ZORRO first.
    EXPECT_EQ(cles, (std::vector<qint32>{zorro, classe_perdue, amrani}));
    // ZORRO's number was given by addPupil, so the expected cell is read back from the file, with
    // the leading space the list puts before numbers.
    const QString insc = scalar(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {zorro}).toString();
    EXPECT_EQ(lignes.value(0), (QStringList{u" 1"_s, u"ZORRO"_s, u"Ali"_s, u"-"_s, u"CP"_s, u" "_s + insc}));
    EXPECT_EQ(lignes.value(1).value(4), u"???????"_s);
    EXPECT_EQ(lignes.value(2).value(5), u" 250"_s);
}

TEST_F(Reintegration, PutsThePupilBackOrSaysWhyNotBeforeWritingAnything)
{
    // A number already held on the roll, used to force the duplicate refusal.
    const int insc_present = scalar(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {present}).toInt();
    struct Cas {
        const char* quoi;
        qint32 num;
        std::optional<qint32> numero;
        const char* boite;  // nullptr: reinstated
        int style;
        const char* titre;
    } const cas[] = {
        {"numéro d'un autre", zorro, insc_present, "Numéro répété", mb::Question, " ATTENTION "},
        {"classe supprimée", classe_perdue, 300, "Classe de l'élève inexistante", mb::Critical, "Velmora"},
        {"élève supprimé", 9999, std::nullopt, "Données introuvables", mb::OKOnly, ""},
        {"nouveau numéro", zorro, 251, nullptr, 0, nullptr},
        {"numéro gardé", amrani, std::nullopt, nullptr, 0, nullptr},
    };
    // The cases share one fixture and run in order: ZORRO's refusal must come before he is
    // reinstated, and each success adds one to CP's count.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Taken before each call so a refused case can prove that neither the pupil's fields nor
        // the class count changed.
        const QString avant = eleve(c.num);
        const int nombre_avant = nombre(cp);
        const IssueReintegration issue = reintegre(db(), c.num, c.numero);
        if (c.boite) {
            EXPECT_FALSE(issue.fait);
            EXPECT_EQ(issue.boite.texte, QString::fromUtf8(c.boite));
            EXPECT_EQ(issue.boite.style, c.style);
            EXPECT_EQ(issue.boite.titre, QString::fromUtf8(c.titre));
            EXPECT_EQ(eleve(c.num), avant);
            EXPECT_EQ(nombre(cp), nombre_avant);
            continue;
        }
        EXPECT_TRUE(issue.fait) << issue.boite.texte.toStdString();
        EXPECT_EQ(issue.boite.texte, u"Elève réintégré avec succès"_s);
        EXPECT_EQ(issue.boite.style, mb::Information);
        // Back on the roll under the number given or kept; the exit fields of his strike-off stay.
        EXPECT_EQ(eleve(c.num), u"-|%1|10/01/2024|Départ|%2"_s.arg(c.numero.value_or(250)).arg(c.num));
        EXPECT_EQ(nombre(cp), nombre_avant + 1);
    }
    // After both reinstatements the ledger check must find no class whose totals differ from its
    // pupils'.
    const auto ecarts = verifie_totaux(db());
    ASSERT_TRUE(ecarts.ok());
    EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
}

TEST_F(Reintegration, TheDataLayerRefusesAClassOrANumberNotHisToHave)
{
    const QString avant = eleve(classe_perdue);
    // No number passed, so he keeps his own; the missing class is refused with NoCurrentRecord
    // before anything is written.
    platform::Status s = reintegre_eleve(db(), classe_perdue);
    EXPECT_EQ(s.number(), platform::dberr::NoCurrentRecord);
    EXPECT_EQ(eleve(classe_perdue), avant);
    s = reintegre_eleve(db(), zorro, scalar(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {present}).toInt());
    EXPECT_EQ(s.number(), platform::dberr::DuplicateKey);
    // Kept: another pupil took his number meanwhile; the window says it too.
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET insc = 250 WHERE Num = ?"_s, {present}).ok());
    s = reintegre_eleve(db(), amrani);
    EXPECT_EQ(s.number(), platform::dberr::DuplicateKey);
    EXPECT_EQ(reintegre(db(), amrani, std::nullopt).boite.texte, u"Numéro répété"_s);
}

}  // namespace
