// The writers' own rules: the earlier-year guard over every record, the
// receipt and movement numbering, what a payment, a pupil and an agent refuse.

#include "data/agents.h"
#include "data/annees.h"
#include "data/champs.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "data/garde.h"
#include "data/grand_livre.h"
#include "data/mouvements.h"
#include "data/permn.h"
#include "data/rapports.h"
#include "data/versements.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <functional>
#include <tuple>

using platform::Money;
using platform::Status;

namespace {

// Each test starts from class "1AP", one pupil in it, and one fee payment of 150 000 cents, which
// the tests below treat as fee receipt 1. classe and eleve keep the numbers of that class and
// pupil.
class Tables : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        classe = addClass(QStringLiteral("1AP"));
        eleve = addPupil(classe, QStringLiteral("BENALI"));
        addPayment(eleve, Money::fromCents(150000));
    }

    // Every value of the listed tables, row by row, with each table's name after its rows, all
    // joined by "|". Two equal snapshots mean none of these tables changed. Tests take one before
    // a run of refused writes and compare it afterwards. Each query's value() is used unchecked.
    QString tout()
    {
        QStringList t;
        // Only these tables are compared; a change elsewhere would not show in the snapshot.
        for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Recettes",
                                  "Depenses", "Agents", "Permn", "c_scol", "Recap2"}) {
            platform::Recordset r =
                db().openQuery(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
            t.append(QLatin1String(table));
        }
        return t.join(QLatin1Char('|'));
    }

    // A fee payment for the fixture's pupil and class, with the given receipt number and amount in
    // cents. The date defaults to an ISO date; tests pass other dates to check how dates are
    // validated.
    Versement versement(qint64 recu, qint64 centimes, const QString& date = QStringLiteral("2023-10-05"))
    {
        return {recu, eleve, classe, 1, date, Money::fromCents(centimes), QStringLiteral("Frais")};
    }

    qint32 classe = 0;
    qint32 eleve = 0;
};

}  // namespace

TEST_F(Tables, AnEarlierYearRefusesEveryWriteOfItsRecordsButFillsItsReportTables)
{
    // Each entry pairs a label, streamed into a failure's message, with one call to a record
    // writer. The list covers classes, pupils, payments, totals, agents, movements and Permn.
    const std::pair<const char*, std::function<Status()>> ecritures[] = {
        {"classe",
         [&] {
             return ajoute_classe(db(), {QStringLiteral("B"), QStringLiteral("B"), QString(), 1, 0, 2}).status();
         }},
        {"noms",
         [&] { return corrige_classe(db(), classe, QStringLiteral("B"), QStringLiteral("B"), QString()); }},
        {"ordre", [&] { return ecrit_ordre_classe(db(), classe, 5); }},
        {"suppression de classe", [&] { return supprime_classe(db(), classe); }},
        {"inscription",
         [&] {
             Eleve e;
             e.classe = classe;
             e.insc = 99;
             return ajoute_eleve(db(), e).status();
         }},
        {"dossier", [&] { return corrige_eleve(db(), *lit_eleve(db(), eleve).value()); }},
        {"marques", [&] { return ecrit_echeances(db(), eleve, {1}); }},
        {"transfert", [&] { return change_classe(db(), eleve, classe); }},
        {"radiation",
         [&] {
             return radie_eleve(db(), eleve, {QStringLiteral("2024/01/10"), QString(), QString(), 1});
         }},
        {"réintégration", [&] { return reintegre_eleve(db(), eleve); }},
        {"saisie annulée", [&] { return annule_inscription(db(), eleve); }},
        {"dossier supprimé", [&] { return supprime_dossier(db(), eleve); }},
        {"rentrée", [&] { return prepare_rentree(db(), QStringLiteral("09/09/2024")); }},
        {"versement", [&] { return ajoute_versement(db(), Sorte::Frais, versement(2, 100)); }},
        {"correction",
         [&] {
             return corrige_versement(db(), Sorte::Frais, 1, QStringLiteral("2023-10-05"), Money::fromCents(1),
                                      QString());
         }},
        {"suppression", [&] { return supprime_versement(db(), Sorte::Frais, 1); }},
        {"report", [&] { return reporte(db(), Sorte::Avance, eleve, Money::fromCents(1)); }},
        {"remise à zéro", [&] { return remet_totaux_a_zero(db()); }},
        {"agent",
         [&] {
             Agent a;
             a.Num = 1;
             a.nom = QStringLiteral("A");
             return ajoute_agent(db(), a);
         }},
        {"mouvement",
         [&] {
             return ajoute_mouvement(
                 db(), Livre::Recettes,
                 {1, QStringLiteral("2024-01-05"), 0, 0, Money::fromCents(1), QString(), 0, 1});
         }},
        {"mouvements vidés", [&] { return vide_mouvements(db()); }},
        {"Permn",
         [&] {
             return ecrit_permn(db(), {1, 0, 0, 0, 0}).status();
         }},
    };
    // The snapshot is taken before annee_ouverte is cleared, while the year is still open.
    const QString avant = tout();
    etat().annee_ouverte = 0;
    // Each writer must fail with NotUpdatable and the exact refusal text, and the final comparison
    // shows none of them wrote a row.
    for (const auto& [quoi, ecrit] : ecritures) {
        const Status s = ecrit();
        EXPECT_EQ(s.number(), platform::dberr::NotUpdatable) << quoi;
        EXPECT_EQ(s.description(), QStringLiteral("Fonction non autorisée sur année antérieure")) << quoi;
    }
    EXPECT_EQ(tout(), avant);

    // The prints of an earlier year still fill the report tables, and the
    // opening's recount still brings its totals back to their rows.
    LigneEntete entete;
    // ecrit_entete and remplit_recap2 still succeed with annee_ouverte at 0.
    entete.ch[0] = QStringLiteral("(Alger)");
    EXPECT_TRUE(ecrit_entete(db(), entete).ok());
    EXPECT_TRUE(remplit_recap2(db(), std::vector<LigneRecap2>(2)).ok());
    // A raw UPDATE through db() is not refused here, and it sets the class count to 7.
    // recalcule_tout brings it back to 1, the fixture's one pupil.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 7")).ok());
    EXPECT_TRUE(recalcule_tout(db()).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS")).toInt(), 1);

    // Another file than the earlier year's is no record of it: a first
    // initialisation's copy takes its classes.
    ASSERT_TRUE(
        platform::Files::copy(path(QStringLiteral("Velmora_0.mdb")), path(QStringLiteral("copie.mdb"))).ok());
    // The copy is opened as its own Database, and ajoute_classe on it succeeds while annee_ouverte
    // is still 0.
    platform::Database copie = etat().espace.openDatabase(path(QStringLiteral("copie.mdb"))).value();
    EXPECT_TRUE(ajoute_classe(copie, {QStringLiteral("B"), QStringLiteral("B"), QString(), 1, 0, 1}).ok());
    EXPECT_TRUE(copie.close().ok());
}

// A REAL keeps 15 significant digits: 12 345 678 901 234.56 came back as
// .60. The one writer refuses an amount it would not give back, with the
// overflow error, and writes nothing.
TEST_F(Tables, AnAmountBeyondWhatAStoredAmountKeepsIsRefusedWithNothingWritten)
{
    // 100 000 000 000 000 cents is one cent more than the 99 999 999 999 999 accepted at the end.
    // The negative amount is the note's 12 345 678 901 234.56, negated and in cents.
    const QString avant = tout();
    for (const qint64 centimes : {100'000'000'000'000LL, -1'234'567'890'123'456LL}) {
        SCOPED_TRACE(centimes);
        const Money m = Money::fromCents(centimes);
        // The three Status values are all computed before the loop checks them, so each writer
        // runs once for each amount.
        for (const Status& s :
             {ajoute_versement(db(), Sorte::Frais, versement(2, centimes)),
              corrige_versement(db(), Sorte::Frais, 1, QStringLiteral("2023-10-05"), m, QString()),
              ajoute_mouvement(db(), Livre::Recettes,
                               {1, QStringLiteral("2024-01-05"), 0, 0, m, QString(), 0, 1})}) {
            EXPECT_EQ(s.number(), platform::err::Overflow);
        }
    }
    EXPECT_EQ(tout(), avant);
    // The largest amount kept goes in and comes back whole.
    ASSERT_TRUE(ajoute_versement(db(), Sorte::Frais, versement(2, 99'999'999'999'999LL)).ok());
    // Receipt 2 reads back exactly the amount written.
    EXPECT_EQ(lit_versement(db(), Sorte::Frais, 2).value()->montant, Money::fromCents(99'999'999'999'999LL));
}

TEST_F(Tables, ReceiptsAreNumberedPerTableAndAStoredRowIsWhatAWriteRefers)
{
    // Fees and advances have their own sequences; a deleted highest number comes back, a gap stays.
    EXPECT_EQ(prochain_recu(db(), Sorte::Avance).value(), 1);
    // Receipts 2 and 3 are added and then 3 and 1 are deleted, leaving receipt 2 as the highest.
    // The next fee receipt is therefore 3: the deleted highest number is used again, while the gap
    // at 1 stays. Advances, never written, start at 1.
    ASSERT_TRUE(ajoute_versement(db(), Sorte::Frais, versement(2, 75)).ok());
    ASSERT_TRUE(ajoute_versement(db(), Sorte::Frais, versement(3, -500)).ok());
    ASSERT_TRUE(supprime_versement(db(), Sorte::Frais, 3).ok());
    ASSERT_TRUE(supprime_versement(db(), Sorte::Frais, 1).ok());
    EXPECT_EQ(prochain_recu(db(), Sorte::Frais).value(), 3);

    // A correction changes date, amount and object only; the totals follow
    // the stored amount exactly, fractions included.
    ASSERT_TRUE(corrige_versement(db(), Sorte::Frais, 2, QStringLiteral("2023-12-24"), Money::fromCents(125),
                                  QStringLiteral("Cantine"))
                    .ok());
    // Receipt 2 keeps its pupil and class. With receipts 1 and 3 gone, only receipt 2 at 125 cents
    // remains, so both the pupil's and the class's totals read 125.
    const Versement v = *lit_versement(db(), Sorte::Frais, 2).value();
    EXPECT_EQ(v.num_eleve, eleve);
    EXPECT_EQ(v.num_classe, classe);
    EXPECT_EQ(v.Date, QStringLiteral("2023-12-24"));
    EXPECT_EQ(v.montant, Money::fromCents(125));
    EXPECT_EQ(lit_eleve(db(), eleve).value()->total_versem, Money::fromCents(125));
    EXPECT_EQ(lit_division(db(), classe).value()->total_versem, Money::fromCents(125));

    const QString avant = tout();
    // Each case gives the number its refusal must carry, and every description must be non-empty.
    // Receipt 2 is taken in the fee table, and there is no receipt 2 in the advance table and no
    // receipt 1 left among fees.
    const struct {
        const char* quoi;
        std::function<Status()> ecrit;
        int numero;
    } refus[] = {
        {"montant nul", [&] { return ajoute_versement(db(), Sorte::Frais, versement(9, 0)); },
         platform::dberr::InvalidArgument},
        {"jour impossible",
         [&] { return ajoute_versement(db(), Sorte::Frais, versement(9, 100, QStringLiteral("2024-02-30"))); },
         platform::dberr::InvalidArgument},
        {"date en texte",
         [&] { return ajoute_versement(db(), Sorte::Frais, versement(9, 100, QStringLiteral("05/10/2023"))); },
         platform::dberr::InvalidArgument},
        {"reçu déjà pris", [&] { return ajoute_versement(db(), Sorte::Frais, versement(2, 100)); },
         platform::dberr::DuplicateKey},
        {"élève inconnu",
         [&] {
             Versement x = versement(9, 100);
             // No pupil has number 999; this payment goes into the advance table.
             x.num_eleve = 999;
             return ajoute_versement(db(), Sorte::Avance, x);
         },
         platform::dberr::NoCurrentRecord},
        {"reçu introuvable corrigé",
         [&] {
             return corrige_versement(db(), Sorte::Avance, 2, QStringLiteral("2023-10-05"), Money::fromCents(1),
                                      QString());
         },
         platform::dberr::NoCurrentRecord},
        {"reçu introuvable supprimé", [&] { return supprime_versement(db(), Sorte::Frais, 1); },
         platform::dberr::NoCurrentRecord},
    };
    for (const auto& r : refus) {
        const Status s = r.ecrit();
        EXPECT_EQ(s.number(), r.numero) << r.quoi << ": " << s.description().toStdString();
        EXPECT_FALSE(s.description().isEmpty()) << r.quoi;
    }
    EXPECT_EQ(tout(), avant);

    // Movements: numbered per table, month and year taken from the date.
    ASSERT_TRUE(ajoute_mouvement(db(), Livre::Depenses,
                                 {prochain_mouvement(db(), Livre::Depenses).value(), QStringLiteral("2026-09-05"),
                                  1, 1, Money::fromCents(150000), QStringLiteral("9/2026"), 1, 7})
                    .ok());
    // The first expense movement takes number 1 and Recettes still starts at 1, so each table
    // counts its own movements. Month 9 and year 2026 come from the date 2026-09-05.
    // mouvements_agent finds the one movement of agent 7.
    EXPECT_EQ(prochain_mouvement(db(), Livre::Recettes).value(), 1);
    const Mouvement m = *lit_mouvement(db(), Livre::Depenses, 1).value();
    EXPECT_EQ(m.MM, 9);
    EXPECT_EQ(m.AA, 2026);
    EXPECT_EQ(mouvements_agent(db(), Livre::Depenses, 7, 1).value().size(), 1u);
}

TEST_F(Tables, APupilAndAnAgentKeepWhatOthersRelyOn)
{
    // A registration number is one pupil's; a class must exist.
    Eleve e;
    // The fixture pupil's registration number gives DuplicateKey. Then, with a new number, class
    // 999 gives NoCurrentRecord.
    e.classe = classe;
    e.insc = lit_eleve(db(), eleve).value()->insc;
    e.nom = QStringLiteral("DOUBLE");
    EXPECT_EQ(ajoute_eleve(db(), e).status().number(), platform::dberr::DuplicateKey);
    e.insc = 500;
    e.classe = 999;
    EXPECT_EQ(ajoute_eleve(db(), e).status().number(), platform::dberr::NoCurrentRecord);
    e.classe = classe;
    // A null exit text is refused, while "-" is accepted. "-" is also the default given to pupils
    // still on the roll in the next test.
    e.sortie = QString();
    EXPECT_FALSE(ajoute_eleve(db(), e).ok());  // an empty roll status is no exit date
    e.sortie = QStringLiteral("-");
    const qint32 autre = ajoute_eleve(db(), e).value();

    // PRESENTS keeps a deleted dossier's row; only a taken-back inscription removes it.
    ASSERT_TRUE(
        radie_eleve(db(), autre, {QStringLiteral("2024/01/10"), QStringLiteral("10/01/2024"), QString(), 1}).ok());
    // The struck-off pupil's dossier is deleted, yet its PRESENTS row remains. The inscription
    // taken back removes its own row. The class still counts only the fixture's pupil.
    ASSERT_TRUE(supprime_dossier(db(), autre).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PRESENTS WHERE Num = ?"), {autre}).toInt(), 1);
    e.insc = 501;
    const qint32 saisi = ajoute_eleve(db(), e).value();
    ASSERT_TRUE(annule_inscription(db(), saisi).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM PRESENTS WHERE Num = ?"), {saisi}).toInt(), 0);
    EXPECT_EQ(lit_division(db(), classe).value()->Nombre, 1);

    // A class with a pupil on its roll stays.
    EXPECT_FALSE(supprime_classe(db(), classe).ok());
    // The refused deletion leaves the class on file.
    EXPECT_TRUE(lit_division(db(), classe).value().has_value());

    // A move needs both rows of the pupil: without his presence nothing moves.
    const qint32 suivante = addClass(QStringLiteral("2AP"));
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM PRESENTS WHERE Num = ?"), {eleve}).ok());
    const QString avant = tout();
    EXPECT_EQ(change_classe(db(), eleve, suivante).number(), platform::dberr::NoCurrentRecord);
    EXPECT_EQ(tout(), avant);

    // An agent named by a movement stays; the next number counts archived agents.
    Agent a;
    // Agent 4 is stored and then marked suppr, with naiss cleared. liste_agents(false) then lists
    // no agent, yet prochain_agent gives 5 because it counts the archived 4.
    a.Num = 4;
    a.nom = QStringLiteral("ARCHIVE");
    ASSERT_TRUE(ajoute_agent(db(), a).ok());
    a.suppr = true;
    a.naiss.reset();
    ASSERT_TRUE(corrige_agent(db(), a).ok());
    EXPECT_TRUE(liste_agents(db(), false).value().empty());
    EXPECT_EQ(prochain_agent(db()).value(), 5);
    ASSERT_TRUE(
        ajoute_mouvement(db(), Livre::Recettes,
                         {1, QStringLiteral("2024-01-05"), 0, 0, Money::fromCents(100), QStringLiteral("R"), 0, 4})
            .ok());
    // A Recettes movement whose last field is 4 keeps agent 4 from being deleted, until that
    // movement is deleted.
    EXPECT_FALSE(supprime_agent(db(), 4).ok());
    ASSERT_TRUE(supprime_mouvement(db(), Livre::Recettes, 1).ok());
    EXPECT_TRUE(supprime_agent(db(), 4).ok());
}

TEST_F(Tables, NewPupilsOfSeveralClassesAreStoredWholeAndCountedOrNoneIs)
{
    const qint32 seconde = addClass(QStringLiteral("2AP"));
    // Builds a pupil with every field the loop below compares. matricule is insc + 1000. A pupil
    // given an exit date also gets num_sortie 3. ech[4] is set, so the marks are stored and read
    // back too.
    const auto nouveau = [&](qint32 c, qint32 insc, const QString& sortie = QStringLiteral("-")) {
        Eleve e;
        e.classe = c;
        e.insc = insc;
        e.matricule = insc + 1000;
        e.nom = QStringLiteral("NOM %1").arg(insc);
        e.prenom = QStringLiteral("Prénom");
        e.a_lieu = QStringLiteral("وهران");
        e.entree = QStringLiteral("01/10/2023");
        e.sortie = sortie;
        if (sortie != QStringLiteral("-"))
            e.num_sortie = 3;
        e.Obs = QStringLiteral("venu du lycée");
        e.ech[4] = 1;
        return e;
    };
    // Five pupils in two classes; only 702 has an exit date. ajoute_eleves returns their numbers
    // in the order given, which the loop relies on when it pairs nums[i] with eleves[i].
    const QList<Eleve> eleves = {nouveau(classe, 700), nouveau(seconde, 701),
                                 nouveau(classe, 702, QStringLiteral("2024/01/10")), nouveau(seconde, 703),
                                 nouveau(classe, 704)};
    const platform::Result<QList<qint32>> nums = ajoute_eleves(db(), eleves);
    ASSERT_TRUE(nums.ok()) << nums.status().description().toStdString();
    ASSERT_EQ(nums.value().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const Eleve lu = lit_eleve(db(), nums.value()[i]).value().value();
        Eleve attendu = eleves[i];
        attendu.Num = nums.value()[i];
        EXPECT_EQ(std::tie(lu.classe, lu.insc, lu.matricule, lu.nom, lu.a_lieu, lu.sortie, lu.num_sortie, lu.Obs,
                           lu.ech),
                  std::tie(attendu.classe, attendu.insc, attendu.matricule, attendu.nom, attendu.a_lieu,
                           attendu.sortie, attendu.num_sortie, attendu.Obs, attendu.ech))
            << i;
        // Each new pupil's PRESENTS row names the same class as the pupil.
        EXPECT_EQ(scalar(QStringLiteral("SELECT classe FROM PRESENTS WHERE Num = ?"), {lu.Num}).toInt(),
                  lu.classe);
    }
    // The one who left counts in no class; the totals stay.
    EXPECT_EQ(lit_division(db(), classe).value()->Nombre, 3);
    // In the first class, 700, 704 and the fixture's pupil count, while 702 has left: 3. In the
    // second class, 701 and 703 count: 2. verifie_totaux must then report nothing.
    EXPECT_EQ(lit_division(db(), seconde).value()->Nombre, 2);
    EXPECT_TRUE(verifie_totaux(db()).value().empty());

    // A refusal at any pupil writes none of them, the counts included.
    const QString avant = tout();
    // Each batch puts a valid pupil before the faulty one. A single snapshot check then shows that
    // the earlier pupil was not written either.
    const struct {
        const char* cas;
        QList<Eleve> eleves;
        int erreur;
    } refus[] = {
        {"a number twice in the choice",
         {nouveau(seconde, 710), nouveau(classe, 711), nouveau(classe, 710)},
         platform::dberr::DuplicateKey},
        {"a class not on file", {nouveau(classe, 720), nouveau(999, 721)}, platform::dberr::NoCurrentRecord},
        {"a text longer than its field",
         {nouveau(classe, 730),
          [&] {
              Eleve e = nouveau(seconde, 731);
              e.nom = QString(200, QLatin1Char('X'));
              return e;
          }()},
         erreur_champ_trop_petit},
    };
    for (const auto& r : refus) {
        EXPECT_EQ(ajoute_eleves(db(), r.eleves).status().number(), r.erreur) << r.cas;
        EXPECT_EQ(tout(), avant) << r.cas;
    }
}

TEST_F(Tables, Recap2HoldsTheGivenRowsInOrderNullWhereNothingIsGiven)
{
    // Each row of Recap2 in rowid order, its 19 columns joined, Null as "~".
    const auto recap2 = [&] {
        // Reads the 19 columns (seven texts, then twelve numbers) in rowid order, Null shown as
        // "~".
        QStringList rows;
        const platform::Status s = db().read(
            QStringLiteral("SELECT Obs0, obs1, obs2, obs3, Obs4, obs5, obs6, c1, C2, C3, C4, C5, C6, C7, C8, C9, "
                           "C10, C11, C12 FROM Recap2 ORDER BY rowid"),
            {}, [&](const platform::Row& r) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i)
                    values.append(r.isNull(i) ? QStringLiteral("~") : r.value(i).toString());
                rows.append(values.join(QLatin1Char(',')));
            });
        EXPECT_TRUE(s.ok());
        return rows;
    };
    // Row 1 is left empty, so it stores all Nulls. In row 0, C[11] = 0 stores 0 and not Null. In
    // row 2, C[5] = -7 lands in the sixth number column, C6. obs[i] maps to the i-th text column,
    // C[i] to c(i+1).
    std::vector<LigneRecap2> lignes(3);
    lignes[0].obs[0] = QStringLiteral("1");
    lignes[0].obs[1] = QStringLiteral("Zérou\u0301");  // stored composed, as every text
    lignes[0].C[0] = 1;
    lignes[0].C[11] = 0;
    lignes[2].obs[6] = QString();  // an empty text is no Null
    lignes[2].C[5] = -7;
    ASSERT_TRUE(remplit_recap2(db(), lignes).ok());
    EXPECT_EQ(recap2(), QStringList({QStringLiteral("1,Zéroú,~,~,~,~,~,1,~,~,~,~,~,~,~,~,~,~,0"),
                                     QStringLiteral("~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~"),
                                     QStringLiteral("~,~,~,~,~,~,,~,~,~,~,~,-7,~,~,~,~,~,~")}));

    // The next print's rows replace them, rows with nothing given included.
    ASSERT_TRUE(remplit_recap2(db(), std::vector<LigneRecap2>(2)).ok());
    // Two empty rows replace the three, and an empty vector then empties the table.
    EXPECT_EQ(recap2(), QStringList(2, QStringLiteral("~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~,~")));
    ASSERT_TRUE(remplit_recap2(db(), std::vector<LigneRecap2>{}).ok());
    EXPECT_TRUE(recap2().isEmpty());

    // Rows made as they are written: each asked for once, in order. One that
    // fills a field its source did not say fails the write, and the rows
    // before it stay.
    ASSERT_TRUE(remplit_recap2(db(), lignes).ok());
    // Recap2 now holds the three rows of lignes, and avant keeps them for the last check.
    const QStringList avant = recap2();
    // nombre sets how many rows are written. champs flags, by position among the 19 columns, the
    // columns the source fills. ligne builds row i when it is asked for; here each call is
    // recorded.
    SourceRecap2 source;
    source.nombre = 4;
    source.champs[1] = true;  // obs1
    source.champs[7] = true;  // c1
    QList<qsizetype> demandees;
    source.ligne = [&](qsizetype i) {
        demandees.append(i);
        LigneRecap2 l;
        l.obs[1] = QStringLiteral("ligne %1").arg(i);
        l.C[0] = i;
        return l;
    };
    ASSERT_TRUE(remplit_recap2(db(), source).ok());
    // Rows 0 to 3 are each asked for once, in order. Row 3 holds "ligne 3" in obs1 and 3 in c1,
    // and the columns not flagged stay Null.
    EXPECT_EQ(demandees, QList<qsizetype>({0, 1, 2, 3}));
    EXPECT_EQ(recap2().value(3), QStringLiteral("~,ligne 3,~,~,~,~,~,3,~,~,~,~,~,~,~,~,~,~,~"));
    ASSERT_TRUE(remplit_recap2(db(), lignes).ok());
    // Row 2 fills Obs4, which champs does not flag. The write fails with Obs4 named, and Recap2
    // then holds exactly the rows of lignes written just before.
    source.ligne = [](qsizetype i) {
        LigneRecap2 l;
        l.obs[1] = QStringLiteral("ligne");
        if (i == 2)
            l.obs[4] = QStringLiteral("de trop");
        return l;
    };
    const platform::Status refus = remplit_recap2(db(), source);
    EXPECT_FALSE(refus.ok());
    EXPECT_TRUE(refus.description().contains(QStringLiteral("Obs4"))) << refus.description().toStdString();
    EXPECT_EQ(recap2(), avant);
}
