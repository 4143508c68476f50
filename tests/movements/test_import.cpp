// The import of pupils from a sister file: the sister rows as the panel lists
// them, the conversion and checks before any write, and the write in one
// transaction with the year's next numbers.

#include "data/grand_livre.h"
#include "movements/import_eleves.h"
#include "support/jet_writer.h"
#include "support/year_fixture.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
namespace jet = testsupport::jet;

namespace {

class Import : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        cible = addClass(u"1AS"_s, 3, 1);
        autre = addClass(u"2AS"_s, 3, 2);
    }
    std::shared_ptr<const BaseSoeur> soeur()
    {
        jet::write(path(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
        platform::Result<std::shared_ptr<const BaseSoeur>> b = BaseSoeur::lit(path(u"2022.MDB"_s));
        EXPECT_TRUE(b.ok()) << b.error().description.toStdString();
        return b.ok() ? b.value() : nullptr;
    }
    QList<Eleve> convertis(const BaseSoeur& base, const QList<qint32>& cles)
    {
        QList<Eleve> l;
        for (qint32 c : cles) {
            const platform::Result<Eleve> e = convertit_eleve(*base.eleve(c));
            EXPECT_TRUE(e.ok()) << c;
            if (e.ok())
                l.append(e.value());
        }
        return l;
    }
    // insc/matricule of the pupils of the class, by Num.
    QString numeros(qint32 classe)
    {
        QStringList l;
        platform::Recordset r =
            db().openQuery(u"SELECT insc, matricule FROM EFFECTIF WHERE classe = ? ORDER BY Num"_s, {classe})
                .value();
        for (; !r.eof(); r.moveNext())
            l.append(r.value(0).toString() + u'/' + r.value(1).toString());
        return l.join(u' ');
    }
    QString tout()
    {
        QStringList t;
        for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS"}) {
            platform::Recordset r = db().openQuery(u"SELECT * FROM "_s + QLatin1String(table)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(u'|');
    }
    int nombre(qint32 classe) { return scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {classe}).toInt(); }

    qint32 cible = 0, autre = 0;
};

}  // namespace

TEST_F(Import, TheSisterFileIsListedAsItsTablesSay)
{
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    // Classes whose nombre is above 0, by ordre, named by denom.
    QStringList classes;
    for (const ClasseSource& c : base->classes())
        classes.append(QString::number(c.num) + u' ' + c.nom);
    EXPECT_EQ(classes, (QStringList{u"5 1AS"_s, u"7 2AS"_s, u"9 3AS"_s}));
    // Pupils on the roll by matricule, Arabic names from EFFECTIF, none for a pupil it lacks.
    const std::vector<EleveSource> eleves = base->eleves(5);
    ASSERT_EQ(eleves.size(), 3u);
    EXPECT_EQ(QList<qint32>({eleves[0].cle, eleves[1].cle, eleves[2].cle}), QList<qint32>({12, 13, 11}));
    EXPECT_EQ(eleves[0].a_Nom, u"الطرابلسي"_s);
    EXPECT_EQ(eleves[0].insc, QVariant(qint64(1012)));
    EXPECT_TRUE(base->eleves(9).empty()) << "the pupil who left is not listed";
    const std::vector<EleveSource> seconde = base->eleves(7);
    ASSERT_EQ(seconde.size(), 3u);
    EXPECT_TRUE(seconde[2].a_Nom.isNull());
    // The panel's rule of names: a one-letter surname shows the Arabic names.
    const CellulesEleve h = cellules_eleve(seconde[1], false);
    EXPECT_EQ(QStringList({h.prenom, h.nom, h.insc}), QStringList({u"ريم"_s, u"حمدي"_s, u" 1022"_s}));
}

TEST_F(Import, AnEmptyYearNumbersFromOneAndTheRowsAreWholeAndCounted)
{
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    const platform::Result<QList<qint32>> nums =
        importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {12, 11}));
    ASSERT_TRUE(nums.ok()) << nums.error().description.toStdString();
    ASSERT_EQ(nums.value().size(), 2);
    EXPECT_EQ(numeros(cible), u"1/1 2/2"_s);
    const Eleve e = lit_eleve(db(), nums.value()[0]).value().value();
    EXPECT_EQ(QStringList({e.nom, e.prenom, e.a_Nom, e.a_Prenom, e.naiss, e.lieu, e.entree, e.sortie}),
              QStringList({u"Trabelsi"_s, u"Yasmine"_s, u"الطرابلسي"_s, u"ياسمين"_s, u"17/11/2011"_s, u"Sfax"_s,
                           u"01/10/2023"_s, u"-"_s}));
    EXPECT_EQ(e.classe, cible);
    EXPECT_EQ(e.sexe, 1);
    EXPECT_EQ(e.q, 1);
    EXPECT_EQ(e.num_sortie, 0);
    for (qint32 n : nums.value())
        EXPECT_EQ(scalar(u"SELECT classe FROM PRESENTS WHERE Num = ?"_s, {n}).toInt(), cible);
    EXPECT_EQ(nombre(cible), 2);
    EXPECT_TRUE(verifie_totaux(db()).value().empty());
}

TEST_F(Import, NumbersGoOnFromTheHighestInTheOrderOfChoiceAndAgainOnASecondImport)
{
    Eleve haut;
    haut.classe = autre;
    haut.insc = 250;
    haut.matricule = 300;
    haut.nom = u"ZAHRA"_s;
    haut.entree = u"15/09/2023"_s;
    ASSERT_TRUE(ajoute_eleve(db(), haut).ok());
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    ASSERT_TRUE(importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {21, 11, 22})).ok());
    EXPECT_EQ(numeros(cible), u"251/301 252/302 253/303"_s);
    EXPECT_EQ(scalar(u"SELECT nom FROM EFFECTIF WHERE insc = 252"_s).toString(), u"Ben Salah"_s);
    // The same pupils again: new rows, new numbers.
    ASSERT_TRUE(importe_eleves(db(), cible, u"02/10/2023"_s, convertis(*base, {21})).ok());
    EXPECT_EQ(numeros(cible), u"251/301 252/302 253/303 254/304"_s);
    EXPECT_EQ(nombre(cible), 4);
}

TEST_F(Import, AFailureAtTheSecondPupilWritesNothing)
{
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    const QString avant = tout();
    ASSERT_TRUE(db().execute(u"CREATE TEMP TRIGGER panne BEFORE INSERT ON EFFECTIF WHEN NEW.insc = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                    .ok());
    const platform::Result<QList<qint32>> r =
        importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {11, 12}));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().description.contains(u"disque plein"_s)) << r.error().description.toStdString();
    EXPECT_EQ(tout(), avant);
}

TEST(ConversionSoeur, EachValueIsTakenCheckedOrRefusedNamingThePupilAndTheField)
{
    const auto pupil = [] {
        EleveSoeur s;
        s.Num = 11;
        s.insc = qint64(1011);
        s.nom = u"  Ben Salah "_s;
        s.prenom = u"Amine"_s;
        s.a_Nom = u"بن صالح"_s;
        s.a_Prenom = u" أمين"_s;
        s.naiss = u"05/03/2012"_s;
        s.lieu = u" Sfax "_s;
        s.sexe = qint64(1);
        s.q = qint64(2);
        return s;
    };
    {
        const Eleve e = convertit_eleve(pupil()).value();
        EXPECT_EQ(QStringList({e.nom, e.prenom, e.a_Nom, e.a_Prenom, e.naiss, e.lieu}),
                  QStringList({u"Ben Salah"_s, u"Amine"_s, u"بن صالح"_s, u"أمين"_s, u"05/03/2012"_s, u"Sfax"_s}));
        EXPECT_EQ(e.sexe, 1);
        EXPECT_EQ(e.q, 2);
    }
    const struct {
        const char* naiss;
        QVariant value;
        const char* stored;
    } dates[] = {
        {"a Date", QDateTime(QDate(2012, 3, 5), QTime(0, 0)), "05/03/2012"},
        {"a text date", u"05/03/2012"_s, "05/03/2012"},
        {"the marker", u"-"_s, "-"},
        {"empty", u""_s, "-"},
        {"Null", QVariant(), "-"},
        {"no such day", u"31/02/2012"_s, "-"},
        {"another form", u"2012-03-05"_s, "-"},
        {"a number", qint64(20120305), "-"},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.naiss);
        EleveSoeur s = pupil();
        s.naiss = d.value;
        EXPECT_EQ(convertit_eleve(s).value().naiss, QString::fromUtf8(d.stored));
    }
    const struct {
        const char* name;
        void (*change)(EleveSoeur&);
        const char* refusal;  // empty: taken
    } cases[] = {
        {"sexe 0", [](EleveSoeur& s) { s.sexe = qint64(0); }, "le champ sexe vaut 0 (1 ou 2 attendu)"},
        {"sexe 3", [](EleveSoeur& s) { s.sexe = qint64(3); }, "le champ sexe vaut 3 (1 ou 2 attendu)"},
        {"sexe Null", [](EleveSoeur& s) { s.sexe = QVariant(); }, "le champ sexe est vide (1 ou 2 attendu)"},
        {"sexe a whole real", [](EleveSoeur& s) { s.sexe = 2.0; }, ""},
        {"q 4", [](EleveSoeur& s) { s.q = qint64(4); }, "le champ q vaut 4 (1 à 3 attendu)"},
        {"a 21-character surname", [](EleveSoeur& s) { s.nom = u"Abcdefghijklmnopqrstu"_s; },
         "le nom de l'élève (nom) dépasse 20 caractères"},
        {"a 20-character surname and blanks", [](EleveSoeur& s) { s.nom = u" Abcdefghijklmnopqrst  "_s; }, ""},
        {"a 21-character birth place", [](EleveSoeur& s) { s.lieu = u"Abcdefghijklmnopqrstu"_s; },
         "le lieu de naissance (lieu) dépasse 20 caractères"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EleveSoeur s = pupil();
        c.change(s);
        const platform::Result<Eleve> r = convertit_eleve(s);
        if (*c.refusal == 0) {
            EXPECT_TRUE(r.ok()) << r.error().description.toStdString();
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().description.startsWith(u"L'élève "_s) &&
                    r.error().description.contains(u"Amine (N° 1011) ne peut pas être importé :"_s))
            << r.error().description.toStdString();
        EXPECT_TRUE(r.error().description.contains(QString::fromUtf8(c.refusal)))
            << r.error().description.toStdString();
    }
    // Missing Arabic names take the Latin ones, each on its own.
    EleveSoeur s = pupil();
    s.a_Nom = QVariant();
    s.a_Prenom = u"  "_s;
    const Eleve e = convertit_eleve(s).value();
    EXPECT_EQ(QStringList({e.a_Nom, e.a_Prenom}), QStringList({u"Ben Salah"_s, u"Amine"_s}));
    s = pupil();
    s.a_Prenom = QVariant();
    EXPECT_EQ(convertit_eleve(s).value().a_Nom, u"بن صالح"_s);
}
