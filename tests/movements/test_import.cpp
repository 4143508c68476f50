// The import of pupils from a sister file: the sister rows as the panel lists
// them, the conversion and checks before any write, and the write in one
// transaction with the year's next numbers.

#include "data/grand_livre.h"
#include "movements/import_eleves.h"
#include "register/choix_eleve.h"
#include "shared/etat.h"
#include "support/jet_writer.h"
#include "support/year_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;
namespace jet = testsupport::jet;
namespace mb = platform::mb;

namespace {

// Fixture for the import tests: each test gets a year with two classes, and the helpers write and
// read back a sister file, convert its pupils, and flatten the year's tables into strings so that
// whole states compare with one EXPECT_EQ.
class Import : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the two classes are then added, and their Nums are kept in
        // cible (the class every test imports into) and autre (the class of the pupil who raises
        // the year's numbers in one test).
        YearTest::SetUp();
        cible = addClass(u"1AS"_s, 3, 1);
        autre = addClass(u"2AS"_s, 3, 2);
    }
    std::shared_ptr<const BaseSoeur> soeur()
    {
        // Each call writes 2022.MDB again from the sample classes and pupils, so a test always
        // reads the same rows, whatever an earlier call left.
        jet::write(path(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
        platform::Result<std::shared_ptr<const BaseSoeur>> b = BaseSoeur::lit(path(u"2022.MDB"_s));
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; on failure the error's description is printed, nullptr comes back, and
        // each caller asserts on the pointer.
        EXPECT_TRUE(b.ok()) << b.error().description.toStdString();
        return b.ok() ? b.value() : nullptr;
    }
    // The pupils of these Num (the first row of each), as the import takes them.
    QList<Eleve> convertis(const BaseSoeur& base, const QList<qint32>& nums)
    {
        QList<Eleve> l;
        for (qint32 n : nums) {
            // The keys are walked from 0 upward until a key holds no pupil, so the first row with
            // the wanted Num wins; for the duplicated Num 11 of the two-rows test, this picks the
            // first row, and that test imports the second row by its own key.
            qint32 cle = 0;
            while (base.eleve(cle) && base.eleve(cle)->Num != n)
                ++cle;
            // A Num missing from the file is a non-fatal failure and is skipped, so the remaining
            // Nums are still converted and the list is only shorter.
            EXPECT_TRUE(base.eleve(cle)) << n;
            if (!base.eleve(cle))
                continue;
            const EleveConverti e = convertit_eleve(*base.eleve(cle));
            // The sample pupils have no text over its field, so every conversion must come back
            // without depassements.
            EXPECT_TRUE(e.depassements.isEmpty()) << n;
            l.append(e.eleve);
        }
        return l;
    }
    // insc/matricule of the pupils of the class, by Num.
    QString numeros(qint32 classe)
    {
        // One "insc/matricule" pair per pupil of the class in Num order, joined by blanks; two
        // pupils numbered from an empty year give "1/1 2/2".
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
        // Every field of every row of DIVISIONS, EFFECTIF and PRESENTS, joined by '|', so that a
        // state taken before a failed import can be compared whole with the state after it.
        QStringList t;
        for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS"}) {
            platform::Recordset r = db().openQuery(u"SELECT * FROM "_s + QLatin1String(table)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(u'|');
    }
    // DIVISIONS.Nombre of the class; the tests expect it to follow the number of pupils imported
    // into it.
    int nombre(qint32 classe) { return scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {classe}).toInt(); }
    QString valeurs(const QString& sql)
    {
        // Flattens the result of any query to its values row by row, joined by '|', e.g. four
        // names of one pupil become "Karoui|Sonia|القروي|سنية".
        QStringList l;
        platform::Recordset r = db().openQuery(sql).value();
        for (; !r.eof(); r.moveNext())
            for (int i = 0; i < r.fieldCount(); ++i)
                l.append(r.value(i).toString());
        return l.join(u'|');
    }

    // Filled by SetUp from addClass; zero before it runs.
    qint32 cible = 0, autre = 0;
};

}  // namespace

TEST_F(Import, TheSisterFileIsListedAsItsTablesSay)
{
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    // Classes whose nombre is above 0, by ordre, named by denom.
    QStringList classes;
    // Each ClasseSource is shown as "num nom"; only classes 5, 7 and 9 of the sample come back, in
    // this order.
    for (const ClasseSource& c : base->classes())
        classes.append(QString::number(c.num) + u' ' + c.nom);
    EXPECT_EQ(classes, (QStringList{u"5 1AS"_s, u"7 2AS"_s, u"9 3AS"_s}));
    // Pupils on the roll by matricule, Arabic names from EFFECTIF, none for a pupil it lacks.
    const std::vector<EleveSource> eleves = base->eleves(5);
    ASSERT_EQ(eleves.size(), 3u);
    // Each EleveSource carries a key, cle, that base->eleve turns back into the file's row; the
    // Nums behind the three keys show the order of the listing: 12, 13, 11.
    EXPECT_EQ(QList<qint32>({base->eleve(eleves[0].cle)->Num, base->eleve(eleves[1].cle)->Num,
                             base->eleve(eleves[2].cle)->Num}),
              QList<qint32>({12, 13, 11}));
    EXPECT_EQ(eleves[0].a_Nom, u"الطرابلسي"_s);
    // insc is kept as the QVariant the file holds, a qint64, not converted to a number of the
    // year.
    EXPECT_EQ(eleves[0].insc, QVariant(qint64(1012)));
    EXPECT_TRUE(base->eleves(9).empty()) << "the pupil who left is not listed";
    const std::vector<EleveSource> seconde = base->eleves(7);
    ASSERT_EQ(seconde.size(), 3u);
    EXPECT_EQ(seconde[2].a_Nom, u"Chaabane"_s) << "no Arabic names: the Latin ones";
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
    // In an empty year both insc and matricule start at 1 and go up by one per pupil in the order
    // of the list.
    EXPECT_EQ(numeros(cible), u"1/1 2/2"_s);
    const Eleve e = lit_eleve(db(), nums.value()[0]).value().value();
    // entree takes the date passed to importe_eleves, not anything from the file, and sortie holds
    // the "-" marker of a pupil still present.
    EXPECT_EQ(QStringList({e.nom, e.prenom, e.a_Nom, e.a_Prenom, e.naiss, e.lieu, e.entree, e.sortie}),
              QStringList({u"Trabelsi"_s, u"Yasmine"_s, u"الطرابلسي"_s, u"ياسمين"_s, u"17/11/2011"_s, u"Sfax"_s,
                           u"01/10/2023"_s, u"-"_s}));
    EXPECT_EQ(e.classe, cible);
    EXPECT_EQ(e.sexe, 1);
    EXPECT_EQ(e.q, 1);
    EXPECT_EQ(e.num_sortie, 0);
    // Each imported pupil also gets a PRESENTS row in the target class.
    for (qint32 n : nums.value())
        EXPECT_EQ(scalar(u"SELECT classe FROM PRESENTS WHERE Num = ?"_s, {n}).toInt(), cible);
    EXPECT_EQ(nombre(cible), 2);
    // verifie_totaux finds nothing to report: Nombre and the rows it counts agree after the
    // import.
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
    // A pupil of the other class with insc 250 and matricule 300, so the numbers below must go on
    // from the highest in the whole year, not from the highest in cible.
    ASSERT_TRUE(ajoute_eleve(db(), haut).ok());
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    ASSERT_TRUE(importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {21, 11, 22})).ok());
    // The choice 21, 11, 22 is numbered in that order, 251/301 to 253/303; the query below checks
    // that the second chosen, Num 11, is the one numbered 252.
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
    // The state is taken before the trigger exists, so it holds only the setup's rows.
    const QString avant = tout();
    // SQLite TEMP trigger that aborts any insert into EFFECTIF with insc 2; in an empty year the
    // second pupil of the list gets insc 2, so the first insert succeeds and the second fails.
    ASSERT_TRUE(db().execute(u"CREATE TEMP TRIGGER panne BEFORE INSERT ON EFFECTIF WHEN NEW.insc = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                    .ok());
    const platform::Result<QList<qint32>> r =
        importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {11, 12}));
    ASSERT_FALSE(r.ok());
    // The trigger's message reaches the description of the returned error.
    EXPECT_TRUE(r.error().description.contains(u"disque plein"_s)) << r.error().description.toStdString();
    // The first pupil's EFFECTIF and PRESENTS rows and the change to Nombre are all gone: the
    // writes are in one transaction that the failure rolls back.
    EXPECT_EQ(tout(), avant);
}

TEST_F(Import, TwoRowsOfOneNumAreTwoPupilsAndTheOneChosenIsImported)
{
    // A file without its key: Num 11 twice in EFFECTIF_suite and in EFFECTIF.
    QList<jet::SisterPupil> eleves = jet::samplePupils();
    // A copy of the first sample pupil with the same Num and new matricule, insc and names, so
    // EFFECTIF_suite and EFFECTIF each hold two rows for one Num.
    jet::SisterPupil double_ = eleves[0];
    double_.matricule = 9;
    double_.insc = 2011;
    double_.nom = u"Karoui"_s;
    double_.prenom = u"Sonia"_s;
    double_.a_Nom = u"القروي"_s;
    double_.a_Prenom = u"سنية"_s;
    eleves.append(double_);
    jet::write(path(u"2022.MDB"_s), jet::sisterTables(jet::sampleClasses(), eleves));
    platform::Result<std::shared_ptr<const BaseSoeur>> b = BaseSoeur::lit(path(u"2022.MDB"_s));
    ASSERT_TRUE(b.ok()) << b.error().description.toStdString();
    const BaseSoeur& base = *b.value();
    const std::vector<EleveSource> liste = base.eleves(5);
    // Both rows of Num 11 are listed in class 5, four pupils in all; the copy's matricule 9 puts
    // it last.
    ASSERT_EQ(liste.size(), 4u);
    EXPECT_EQ(liste[3].nom, u"Karoui"_s);
    EXPECT_EQ(liste[3].a_Nom, u"القروي"_s) << "the second row takes the second Arabic names";
    // Two rows of one Num get two keys, so each can be chosen on its own.
    EXPECT_NE(liste[3].cle, liste[2].cle);

    // The duplicate rows are counted in the damage text: eight pupils read out of eight, and one
    // pupil row and one Arabic-name row each reported as carrying a number already read.
    EXPECT_EQ(base.dommage(),
              u"fichier endommagé : 8 élèves lisibles sur 8\n1 ligne d'élève porte un numéro déjà "
              u"lu\n1 ligne de noms arabes porte un numéro déjà lu"_s);

    // The second row is converted through its key; convertis, which stops at the first row of a
    // Num, would take the other pupil.
    const EleveConverti second = convertit_eleve(*base.eleve(liste[3].cle));
    ASSERT_TRUE(importe_eleves(db(), cible, u"01/10/2023"_s, {second.eleve}).ok());
    // Only the chosen pupil's names are written: the second Arabic names went with the second row.
    EXPECT_EQ(valeurs(u"SELECT nom, prenom, a_Nom, a_Prenom FROM EFFECTIF"_s), u"Karoui|Sonia|القروي|سنية"_s);
}

TEST_F(Import, APupilWithoutArabicNamesIsStoredAsTheRegisterStoresOneAndEveryWindowNamesHim)
{
    std::shared_ptr<const BaseSoeur> base = soeur();
    ASSERT_TRUE(base);
    // Chaabane Nour (23) has Null Arabic names in the sister file; Mansour (21) has his.
    ASSERT_TRUE(importe_eleves(db(), cible, u"01/10/2023"_s, convertis(*base, {23, 21})).ok());
    // Pupil 23's Latin names fill his Arabic columns in the register, as the conversion does for a
    // name missing in one script; Mansour keeps his own Arabic names.
    EXPECT_EQ(valeurs(u"SELECT nom, prenom, a_Nom, a_Prenom FROM EFFECTIF ORDER BY Num"_s),
              u"Chaabane|Nour|Chaabane|Nour|Mansour|Leïla|منصور|ليلى"_s);
    // The pupil picker in Arabic, and the panel's grid, name him.
    closeDb();
    openYear();
    etat().langue = 1;
    const std::vector<LigneChoixEleve> lignes = lignes_choix_eleve(cible).value();
    QStringList noms;
    for (const LigneChoixEleve& l : lignes)
        noms.append(l.nom + u' ' + l.prenom);
    // With langue set to 1, the picker shows the Arabic columns, and pupil 23 still has a name
    // there: his Latin one.
    EXPECT_EQ(noms, (QStringList{u"Chaabane Nour"_s, u"منصور ليلى"_s}));
    // SourceAnnee lists the year's own pupils of cible, the same EleveSource type the sister file
    // gives to the grid.
    std::vector<EleveSource> panneau = SourceAnnee().eleves(cible).value();
    ASSERT_EQ(panneau.size(), 2u);
    EXPECT_EQ(cellules_eleve(panneau[0], true).nom, u"Chaabane"_s);
    // The sister file's own grid names him by his Latin names too.
    const std::vector<EleveSource> soeurs = base->eleves(7);
    ASSERT_EQ(soeurs.size(), 3u);
    EXPECT_EQ(cellules_eleve(soeurs[2], true).prenom + u' ' + cellules_eleve(soeurs[2], true).nom,
              u"Nour Chaabane"_s);
}

TEST_F(Import, APageCopiedOverAnotherIsToldWithItsCountsAndNoPupilIsListedTwice)
{
    // 404 classes and 307 pupils: every table over several pages.
    QList<jet::SisterClass> classes = jet::sampleClasses();
    // 400 more classes numbered 100 to 499, after the sample's four, so DIVISIONS too is over
    // several pages.
    for (qint32 n = 100; n < 500; ++n)
        classes.append({n, u"C%1"_s.arg(n), 1, n});
    const QByteArray whole = jet::build(jet::sisterTables(classes, jet::largeSchool(300)));
    const int size = jet::pageSize(jet::Version::Jet4);
    // The little-endian 16-bit value at offset 12 of a page, taken here as the number of rows on
    // that page; it gives the counts the expected damage texts hold.
    const auto rowsOn = [&](int page) {
        return int(uchar(whole[page * size + 12]) | uchar(whole[page * size + 13]) << 8);
    };
    // Table 0 is DIVISIONS, table 1 EFFECTIF_suite (the pupils) and table 2 EFFECTIF (the Arabic
    // names), which is the order of the three texts in dit.
    for (int table = 0; table < 3; ++table) {
        SCOPED_TRACE(table);
        const QList<int> pages = jet::dataPages(whole, jet::Version::Jet4, table);
        // At least three pages, so the page overwritten is a middle one with rows on both sides.
        ASSERT_GE(pages.size(), 3);
        // The first page copied over the second: its rows twice, the second's lost.
        QByteArray bytes = whole;
        // Page 0's bytes are written over page 1: page 0's rows are read twice and page 1's rows
        // are lost, so copies is the count read twice and perdues the count lost.
        bytes.replace(pages[1] * size, size, whole.mid(pages[0] * size, size));
        const int copies = rowsOn(pages[0]), perdues = rowsOn(pages[1]);
        QFile f(path(u"2022.MDB"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        platform::Result<std::shared_ptr<const BaseSoeur>> b = BaseSoeur::lit(path(u"2022.MDB"_s));
        ASSERT_TRUE(b.ok()) << b.error().description.toStdString();
        const BaseSoeur& base = *b.value();

        // One expected text per table: a lost class page lowers the classes readable; a lost pupil
        // page lowers the pupils readable and leaves perdues Arabic names without their pupil; a
        // lost Arabic-name page leaves perdues pupils without their names.
        const QString dit[] = {
            u"fichier endommagé : 307 élèves lisibles sur 307\nclasses : %1 lisibles sur 404\nune page recopiée "
            u"sur "
            u"une autre : %2 classes lues deux fois, listées une fois"_s.arg(404 - perdues)
                .arg(copies),
            u"fichier endommagé : %1 élèves lisibles sur 307\nune page recopiée sur une autre : %2 élèves lus "
            u"deux "
            u"fois, listés une fois\n%3 noms arabes sans leur élève"_s.arg(307 - perdues)
                .arg(copies)
                .arg(perdues),
            u"fichier endommagé : 307 élèves lisibles sur 307\nnoms arabes : %1 lisibles sur 307\nune page "
            u"recopiée "
            u"sur une autre : %2 noms arabes lus deux fois, gardés une fois\n%3 élèves sans leurs noms arabes"_s
                .arg(307 - perdues)
                .arg(copies)
                .arg(perdues),
        };
        EXPECT_EQ(base.dommage(), dit[table]);
        // The opening gives one box, with Yes/No and the exclamation icon: the file can still be
        // used after the damage is told.
        const QList<Boite> boites = boites_ouverture(base, path(u"2022.MDB"_s));
        ASSERT_EQ(boites.size(), 1);
        EXPECT_EQ(boites[0].style, mb::YesNo | mb::Exclamation);

        // Every class and every pupil once.
        QSet<qint32> classesVues, elevesVus;
        int listes = 0;
        // A class listed twice would fail here; for pupils, listes counts every listing and
        // elevesVus every distinct Num, so equal counts mean no pupil was listed twice.
        for (const ClasseSource& c : base.classes()) {
            EXPECT_FALSE(classesVues.contains(c.num)) << c.num;
            classesVues.insert(c.num);
            for (const EleveSource& e : base.eleves(c.num)) {
                ++listes;
                elevesVus.insert(base.eleve(e.cle)->Num);
            }
        }
        EXPECT_EQ(listes, elevesVus.size());
        // Only a damaged pupil table lowers the pupils read; a lost class page or Arabic-name page
        // leaves all 307.
        EXPECT_EQ(base.eleves_lus(), table == 1 ? 307 - perdues : 307);
    }
}

TEST(LectureSoeur, AFileReadShortIsToldWithItsCountsBeforeAnythingIsListed)
{
    // An in-memory TableJet with `lues` rows read and `attendues` rows expected: DIVISIONS rows
    // have four values, EFFECTIF rows a Num and two Null names, and EFFECTIF_suite rows eleven
    // values, each i + 1.
    const auto table = [](const QString& nom, int lues, qint64 attendues) {
        TableJet t{nom, {}, {}, attendues, {}, 0, {}};
        for (int i = 0; i < lues; ++i)
            t.lignes.append(nom == u"DIVISIONS"_s  ? QVariantList{qint64(i + 1), u"C"_s, qint64(1), qint64(i)}
                            : nom == u"EFFECTIF"_s ? QVariantList{qint64(i + 1), QVariant(), QVariant()}
                                                   : QVariantList(11, QVariant(qint64(i + 1))));
        return t;
    };
    const struct {
        const char* name;
        int classes, eleves, arabes;
        // An empty text here stands for no box at all.
        const char* said;  // empty: nothing said, the window opens
        int style;
    } cas[] = {
        {"whole", 4, 500, 500, "", 0},
        {"a page of pupils lost", 4, 461, 500,
         "fichier endommagé : 461 élèves lisibles sur 500\n39 noms arabes sans leur élève\n2022.MDB\n\n"
         "Continuer avec les élèves lisibles ?",
         mb::YesNo | mb::Exclamation},
        {"the Arabic names short", 4, 500, 499,
         "fichier endommagé : 500 élèves lisibles sur 500\nnoms arabes : 499 lisibles sur 500\n1 élève sans ses "
         "noms arabes\n2022.MDB\n\nContinuer avec les élèves lisibles ?",
         mb::YesNo | mb::Exclamation},
        {"every pupil lost", 4, 0, 500,
         "fichier endommagé : 0 élèves lisibles sur 500\n500 noms arabes sans leur élève\n2022.MDB\n\nAucun élève "
         "ne peut être importé.",
         mb::Exclamation},
        {"the classes lost", 0, 500, 500,
         "fichier endommagé : 500 élèves lisibles sur 500\nclasses : 0 lisibles sur 4\n2022.MDB\n\n"
         "Aucun élève ne peut être importé.",
         mb::Exclamation},
        {"no class at all", 0, 0, 0, "La table DIVISIONS de ce fichier ne contient aucune classe :\n2022.MDB",
         mb::Critical},
    };
    // Each case reads 4 classes and 500 pupils as expected and changes only the counts read; 500
    // pupils against 461 read leave 500 - 461 = 39 Arabic names without their pupil.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.name);
        LectureJet l;
        l.tables = {table(u"DIVISIONS"_s, c.classes, 4), table(u"EFFECTIF_suite"_s, c.eleves, 500),
                    table(u"EFFECTIF"_s, c.arabes, 500)};
        // The nameless case expects zero rows everywhere, so DIVISIONS is empty rather than short,
        // and a Critical box is expected in place of a damage text.
        if (QByteArrayView(c.name) == "no class at all")
            l.tables = {table(u"DIVISIONS"_s, 0, 0), table(u"EFFECTIF_suite"_s, 0, 0), table(u"EFFECTIF"_s, 0, 0)};
        const QList<Boite> boites = boites_ouverture(BaseSoeur(l), u"2022.MDB"_s);
        // `said` is a C string, so its first character being 0 means the empty text of the whole
        // case.
        if (*c.said == 0) {
            EXPECT_TRUE(boites.isEmpty());
            continue;
        }
        // When pupils or classes are all lost, the box keeps only the exclamation icon and tells
        // that nothing can be imported; when some pupils remain, Yes/No asks whether to go on.
        ASSERT_EQ(boites.size(), 1);
        EXPECT_EQ(boites[0].texte, QString::fromUtf8(c.said));
        EXPECT_EQ(boites[0].style, c.style);
    }
}

TEST(ConversionSoeur, ValuesAreCopiedAsTheyStandAndOnlyWhatCannotBeStoredIsRefused)
{
    const auto pupil = [] {
        EleveSoeur s;
        s.Num = 11;
        s.insc = qint64(1011);
        // Blanks around nom, a_Prenom and lieu are there so that the conversion is seen to trim
        // them.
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
        const EleveConverti c = convertit_eleve(pupil());
        const Eleve& e = c.eleve;
        // Every text comes back trimmed and otherwise as written, and sexe and q are copied as
        // they stand.
        EXPECT_EQ(QStringList({e.nom, e.prenom, e.a_Nom, e.a_Prenom, e.naiss, e.lieu}),
                  QStringList({u"Ben Salah"_s, u"Amine"_s, u"بن صالح"_s, u"أمين"_s, u"05/03/2012"_s, u"Sfax"_s}));
        EXPECT_EQ(e.sexe, 1);
        EXPECT_EQ(e.q, 2);
        EXPECT_TRUE(c.depassements.isEmpty());
        EXPECT_FALSE(c.naiss_illisible);
    }
    // sexe and q: any whole number as it stands, a Null or no number the default.
    const struct {
        const char* name;
        QVariant value;
        int stored;
    } codes[] = {
        {"0", qint64(0), 0},
        {"3", qint64(3), 3},
        {"-1", qint64(-1), -1},
        {"Null", QVariant(), 1},
        {"a whole real", 2.0, 2},
        {"a real, half to even", 2.5, 2},
        {"a text of digits", u" 2"_s, 2},
        {"a letter", u"F"_s, 1},
        {"a date", QDateTime(QDate(2012, 3, 5), {}), 1},
    };
    // sexe and q get the same value so both take one path: a whole real or a text of digits is
    // read (2.5 rounds half to even, to 2), while Null, a letter or a date give 1; no value is
    // ever told as a depassement.
    for (const auto& c : codes) {
        SCOPED_TRACE(c.name);
        EleveSoeur s = pupil();
        s.sexe = c.value;
        s.q = c.value;
        const EleveConverti r = convertit_eleve(s);
        EXPECT_EQ(r.eleve.sexe, c.stored);
        EXPECT_EQ(r.eleve.q, c.stored);
        EXPECT_TRUE(r.depassements.isEmpty());
    }
    // A name missing in one script is the other, field by field, as the
    // register stores it: Null, blanks or the marker; and the picker shows it.
    for (const QVariant& manque : {QVariant(), QVariant(u""_s), QVariant(u"  "_s), QVariant(u" - "_s)}) {
        EleveSoeur s = pupil();
        s.a_Nom = manque;
        s.a_Prenom = manque;
        Eleve e = convertit_eleve(s).eleve;
        EXPECT_EQ(QStringList({e.a_Nom, e.a_Prenom}), QStringList({u"Ben Salah"_s, u"Amine"_s}))
            << manque.toString().toStdString();
        s = pupil();
        s.nom = manque;
        s.prenom = manque;
        e = convertit_eleve(s).eleve;
        EXPECT_EQ(QStringList({e.nom, e.prenom}), QStringList({u"بن صالح"_s, u"أمين"_s}))
            << manque.toString().toStdString();
        s.nom = u"Ben Salah"_s;
        e = convertit_eleve(s).eleve;
        // The filling goes field by field: nom is kept, and only prenom, still missing, takes the
        // Arabic first name.
        EXPECT_EQ(QStringList({e.nom, e.prenom}), QStringList({u"Ben Salah"_s, u"أمين"_s}));
        EXPECT_FALSE(convertit_eleve(s).sans_nom);
        // Missing in both scripts: stored as the file holds it ("-" stays
        // "-"), and the pupil told nameless.
        s.nom = s.prenom = s.a_Nom = s.a_Prenom = manque;
        const EleveConverti anonyme = convertit_eleve(s);
        // The expected value when both scripts are missing: the file's text trimmed, so " - "
        // stays "-" and "  " becomes empty, and a Null stays a null QString.
        const QString tel = manque.isNull() ? QString() : manque.toString().trimmed();
        EXPECT_EQ(
            QStringList({anonyme.eleve.nom, anonyme.eleve.prenom, anonyme.eleve.a_Nom, anonyme.eleve.a_Prenom}),
            QStringList({tel, tel, tel, tel}));
        EXPECT_TRUE(anonyme.sans_nom);
        EXPECT_TRUE(anonyme.depassements.isEmpty());
    }
    // A Latin name too long is told once, not again as the Arabic one it stands for.
    EleveSoeur s = pupil();
    s.a_Nom = QVariant();
    s.nom = u"Abdelkader Ben Mohamed Salah"_s;
    // The long nom also fills the Null a_Nom, yet only one depassement is told, for nom.
    ASSERT_EQ(convertit_eleve(s).depassements.size(), 1);
    EXPECT_EQ(QString::fromLatin1(convertit_eleve(s).depassements[0].champ->nom), u"nom"_s);

    // Every text over its field is named with its length; blanks around do not count.
    s = pupil();
    // 21 letters for nom and for a_Prenom, one over the 20 of the field; lieu is 20 letters inside
    // its blanks, so trimmed it fits and is not told.
    s.nom = u"Abcdefghijklmnopqrstu"_s;
    s.lieu = u" Abcdefghijklmnopqrst  "_s;
    s.a_Prenom = u"أبجدهوزحطيكلمنسعفصقرش"_s;
    const EleveConverti trop = convertit_eleve(s);
    // The depassements come in field order, nom before a_Prenom, each with the length of the
    // trimmed text.
    ASSERT_EQ(trop.depassements.size(), 2);
    EXPECT_EQ(QString::fromLatin1(trop.depassements[0].champ->nom), u"nom"_s);
    EXPECT_EQ(trop.depassements[0].longueur, 21);
    EXPECT_EQ(QString::fromLatin1(trop.depassements[1].champ->nom), u"a_Prenom"_s);
    EXPECT_EQ(trop.depassements[1].longueur, 21);
}

TEST(ConversionSoeur, BirthDatesInEveryUnambiguousFormAreReadTheOthersToldAndStoredAsADash)
{
    const struct {
        const char* name;
        QVariant value;
        const char* stored;
        bool illisible;
    } dates[] = {
        {"a Date", QDateTime(QDate(2012, 3, 5), QTime(0, 0)), "05/03/2012", false},
        {"a Date past 4637", QDateTime(QDate(5012, 3, 5), QTime(0, 0)), "05/03/5012", false},
        {"dd/mm/yyyy", u"05/03/2012"_s, "05/03/2012", false},
        {"d/m/yyyy", u"5/3/2012"_s, "05/03/2012", false},
        {"dd/m/yyyy", u"15/3/2012"_s, "15/03/2012", false},
        {"ISO", u"2012-03-05"_s, "05/03/2012", false},
        {"year first with slashes", u"2012/3/5"_s, "05/03/2012", false},
        {"dashes", u"05-03-2012"_s, "05/03/2012", false},
        {"dots", u"05.03.2012"_s, "05/03/2012", false},
        {"blanks around", u" 05/03/2012 "_s, "05/03/2012", false},
        {"Arabic-Indic digits", u"٠٥/٠٣/٢٠١٢"_s, "05/03/2012", false},
        {"Eastern Arabic-Indic digits", u"۵/۳/۲۰۱۲"_s, "05/03/2012", false},
        {"the marker", u"-"_s, "-", false},
        {"empty", u""_s, "-", false},
        {"Null", QVariant(), "-", false},
        {"a two-digit year", u"05/03/12"_s, "-", true},
        {"no such day", u"31/02/2012"_s, "-", true},
        {"not a leap year", u"29/02/2013"_s, "-", true},
        {"mixed separators", u"05/03-2012"_s, "-", true},
        {"words", u"mars 2012"_s, "-", true},
        {"a number", qint64(20120305), "-", true},
        {"the year 0000", u"05/03/0000"_s, "-", true},
        {"the year 0000, year first", u"0000-03-05"_s, "-", true},
        {"the year 99", u"05/03/0099"_s, "-", true},
        {"a Date of the year 23", QDateTime(QDate(23, 3, 5), QTime(0, 0)), "-", true},
        {"a Date the reader gives as its number", double(-700100), "-", true},
        {"the year 100, as a Date field holds it", u"05/03/0100"_s, "05/03/0100", false},
    };
    // Readable dates are stored as dd/MM/yyyy with two-digit day and month; the marker, an empty
    // text and Null are stored as "-" without being told; every other value is stored as "-" and
    // flagged naiss_illisible.
    for (const auto& d : dates) {
        SCOPED_TRACE(d.name);
        EleveSoeur s;
        s.naiss = d.value;
        const EleveConverti c = convertit_eleve(s);
        EXPECT_EQ(c.eleve.naiss, QString::fromUtf8(d.stored));
        EXPECT_EQ(c.naiss_illisible, d.illisible);
    }
    // naiss_fichier keeps what the file held for the completion box: a text trimmed, and a Date
    // written dd/MM/yyyy with a four-digit year, 0023.
    EXPECT_EQ(convertit_eleve(EleveSoeur{.naiss = u" 05/03/0000 "_s}).naiss_fichier, u"05/03/0000"_s);
    EXPECT_EQ(convertit_eleve(EleveSoeur{.naiss = QDateTime(QDate(23, 3, 5), {})}).naiss_fichier, u"05/03/0023"_s);
}

TEST(ConversionSoeur, TheCompletionBoxNamesThePupilsWhoseBirthDateWasNotRead)
{
    // No pupil to name: only the line of success.
    EXPECT_EQ(texte_import_effectue({}), u"Transfert effectué avec succès"_s);
    EXPECT_EQ(
        texte_import_effectue({{qint64(251), u"Ben Salah Amine"_s, u"05/03/0000"_s}}),
        u"Transfert effectué avec succès\n\n1 date de naissance n'a pas pu être lue : elle est enregistrée « - "
        u"».\n\nN° 251  Ben Salah Amine : « 05/03/0000 »"_s);
    const QList<NaissanceIllisible> trois = {{qint64(251), u"Ben Salah Amine"_s, u"05/03/12"_s},
                                             {qint64(252), u"الطرابلسي ياسمين"_s, u"31/02/2012"_s},
                                             {qint64(253), u"Gharbi\nOmar"_s, u"mars\n2012"_s}};
    // An Arabic name is isolated on its French line, so the date stays after it.
    EXPECT_TRUE(texte_import_effectue(trois).contains(u"\u2067الطرابلسي ياسمين\u2069 : « 31/02/2012 »"_s));
    // With the isolates taken out, the plural wording shows, and line breaks inside a name or a
    // date text are shown as blanks.
    EXPECT_EQ(testsupport::withoutIsolates(texte_import_effectue(trois)),
              u"Transfert effectué avec succès\n\n3 dates de naissance n'ont pas pu être lues : elles sont "
              u"enregistrées « - ».\n\nN° 251  Ben Salah Amine : « 05/03/12 »\nN° 252  الطرابلسي ياسمين : « "
              u"31/02/2012 »\nN° 253  Gharbi Omar : « mars 2012 »"_s);
    // Pupils without any name, by the numbers of the year and of the file,
    // before the dates; an Arabic date text read whole on its French line.
    EXPECT_EQ(texte_import_effectue({{qint64(253), u"Gharbi Omar"_s, u"٥ مارس"_s}},
                                    {{qint64(251), qint64(1011)}, {qint64(252), QVariant()}}),
              u"Transfert effectué avec succès\n\n2 élèves n'ont de nom ni en lettres latines ni en arabe dans le "
              u"fichier : ils sont enregistrés sans nom.\n\nN° 251 : n° 1011 dans le fichier\nN° 252\n\n1 date de "
              u"naissance n'a pas pu être lue : elle est enregistrée « - ».\n\nN° 253  Gharbi Omar : « \u2067٥ "
              u"مارس\u2069 »"_s);
    // Only nameless pupils: the singular sentence for them ends the text, and no date block
    // follows.
    EXPECT_TRUE(texte_import_effectue({}, {{qint64(251), qint64(1011)}})
                    .endsWith(u"\n\n1 élève n'a de nom ni en lettres latines ni en arabe dans le fichier : il est "
                              u"enregistré sans nom.\n\nN° 251 : n° 1011 dans le fichier"_s));
    // Capped as the refused pupils are.
    QList<NaissanceIllisible> classe;
    for (int i = 0; i < 45; ++i)
        classe.append(trois[0]);
    const QString longue = texte_import_effectue(classe);
    // 45 pupils: all are counted in the heading, but only 30 lines are written, then "… et 15
    // autres." for the remaining 45 - 30.
    EXPECT_TRUE(longue.contains(u"\n\n45 dates de naissance"_s));
    EXPECT_EQ(longue.count(u"N° 251"_s), 30);
    EXPECT_TRUE(longue.endsWith(u"\n… et 15 autres."_s));
}

TEST(ConversionSoeur, PupilsWhoCannotBeStoredAreNamedTogetherAsTheGridShowsThem)
{
    const auto refuse = [](const char* nom, const char* prenom, const QString& a_nom, QVariant insc,
                           QList<Depassement> d) {
        RefusSoeur r;
        r.eleve.nom = QString::fromUtf8(nom);
        r.eleve.prenom = QString::fromUtf8(prenom);
        r.eleve.a_Nom = a_nom;
        r.eleve.a_Prenom = u"علي"_s;
        r.eleve.insc = insc;
        r.depassements = d;
        return r;
    };
    namespace E = champs::EFFECTIF;
    const QList<RefusSoeur> refuses = {
        refuse("Abdelkader Ben Mohamed Salah", "Ali", u"عبد القادر"_s, qint64(1011),
               {{&E::nom, 28, u"Abdelkader Ben Mohamed Salah"_s}}),
        refuse("Trabelsi\nBen Ali", "Youssef Mohamed Amine Salah", u"الطرابلسي"_s, QVariant(),
               {{&E::prenom, 27, u"Youssef Mohamed Amine Salah"_s},
                {&E::lieu, 22, u"Sidi Bou Said\nEl Kef Ouest"_s}}),
        // An Arabic text quoted on the French line reads whole, its quotes and length after it.
        refuse("Cherif", "Ali", u"عبد القادر بن محمد الصالح"_s, qint64(1013),
               {{&E::a_Nom, 25, u"عبد القادر بن محمد الصالح"_s}}),
    };
    // The second argument is the number of other pupils still to import, and the third chooses the
    // Arabic names for each line.
    const Boite francais = boite_eleves_refuses(refuses, 3, false);
    // A text is quoted only where the line's name does not already show it: the Latin nom and
    // prenom are on the line, while lieu and a_Nom are quoted; a Null insc shows as "N° ?".
    EXPECT_EQ(
        francais.texte,
        u"3 élèves ne peuvent pas être importés : un texte dépasse la largeur de son champ.\n"
        u"\nN° 1011  Abdelkader Ben Mohamed Salah Ali : le nom de l'élève (nom), 28 caractères sur 20"
        u"\nN° ?  Trabelsi Ben Ali Youssef Mohamed Amine Salah : le prénom de l'élève (prenom), 27 caractères "
        u"sur 20 ; le lieu de naissance (lieu) « Sidi Bou Said El Kef Ouest », 22 caractères sur 20"
        u"\nN° 1013  Cherif Ali : le nom arabe de l'élève (a_Nom) « \u2067عبد القادر بن محمد الصالح\u2069 », 25 "
        u"caractères sur 20"
        u"\n\nImporter les 3 autres élèves choisis ?"_s);
    EXPECT_EQ(francais.style, mb::YesNo | mb::Exclamation);
    EXPECT_EQ(francais.titre, u"ATTENTION"_s);
    // Arabic: the Arabic names, as the grid shows them, and the Latin text too long that they do not show.
    const Boite arabe = boite_eleves_refuses(refuses.mid(0, 1), 1, true);
    // With Arabic names on the line, the too-long Latin nom is no longer shown and is therefore
    // quoted.
    EXPECT_TRUE(testsupport::withoutIsolates(arabe.texte)
                    .contains(u"N° 1011  عبد القادر علي : le nom de l'élève (nom) « Abdelkader Ben Mohamed "
                              u"Salah », 28 caractères sur 20"_s))
        << arabe.texte.toStdString();
    // One other pupil: the question uses the singular.
    EXPECT_TRUE(arabe.texte.endsWith(u"Importer l'autre élève choisi ?"_s));
    // Nobody else: nothing to ask.
    const Boite seul = boite_eleves_refuses(refuses.mid(0, 1), 0, false);
    EXPECT_TRUE(seul.texte.endsWith(u"\n\nAucun élève n'a été importé."_s));
    EXPECT_EQ(seul.style, mb::Exclamation);
    // A class of them: the box stays within the screen.
    QList<RefusSoeur> classe;
    for (int i = 0; i < 45; ++i)
        classe.append(refuses[0]);
    // The same cap of 30 lines as the completion box, so the text of a whole class stays within
    // the screen.
    const Boite longue = boite_eleves_refuses(classe, 0, false);
    EXPECT_EQ(longue.texte.count(u"N° 1011"_s), 30);
    EXPECT_TRUE(longue.texte.contains(u"\n… et 15 autres."_s));
}
