// The ledger of running totals: every writer of the data layer keeps each
// total equal to the sum of its rows, a write that fails half-way leaves every
// total as it was, the upkeep brings spoiled totals back, and the check names
// what differs.

#include "data/agents.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "data/mouvements.h"
#include "data/permn.h"
#include "data/rapports.h"
#include "data/versements.h"
#include "support/year_fixture.h"

#include <QRandomGenerator>

#include <functional>
#include <map>

using platform::Money;
using platform::Status;

namespace {

class GrandLivre : public testsupport::YearTest {
protected:
    // Runs verifie_totaux and returns its gaps. A failed check is recorded by the EXPECT and
    // yields an empty list, so an empty result is only meaningful together with that EXPECT.
    std::vector<Ecart> ecarts()
    {
        platform::Result<std::vector<Ecart>> r = verifie_totaux(db());
        EXPECT_TRUE(r.ok());
        return r.ok() ? r.value() : std::vector<Ecart>{};
    }

    // Joins each gap's text, one per line, for failure messages.
    QString textes(const std::vector<Ecart>& v)
    {
        QStringList t;
        for (const Ecart& e : v)
            t.append(e.texte());
        return t.join(QLatin1Char('\n'));
    }

    // Every row of the tables the totals live in, as text.
    QString etat_des_totaux()
    {
        // Each row of the listed queries becomes its fields joined by '|', with "--" after each
        // table. A change in any total, membership, count or receipt row therefore changes the
        // returned text.
        QStringList lignes;
        for (const char* sql :
             {"SELECT Num, classe, sortie, insc, total_versem, total_avance FROM EFFECTIF ORDER BY Num",
              "SELECT Num, Nombre, total_versem, total_avance FROM DIVISIONS ORDER BY Num",
              "SELECT Num, classe FROM PRESENTS ORDER BY Num",
              "SELECT Num_recu, num_eleve, Date, montant, Objet FROM Frais_Scol ORDER BY Num_recu",
              "SELECT Num_recu, num_eleve, Date, montant, Objet FROM F_Avances ORDER BY Num_recu"}) {
            platform::Recordset r = db().openQuery(QString::fromLatin1(sql)).value();
            for (; !r.eof(); r.moveNext()) {
                QStringList v;
                for (int i = 0; i < r.fieldCount(); ++i)
                    v.append(r.value(i).toString());
                lignes.append(v.join(QLatin1Char('|')));
            }
            lignes.append(QStringLiteral("--"));
        }
        return lignes.join(QLatin1Char('\n'));
    }

    // The class is read from the pupil's stored row, so a receipt follows the pupil after a
    // transfer. Cycle, date and Objet are fixed.
    Versement versement(qint32 eleve, qint64 recu, Money montant)
    {
        Versement v;
        v.Num_recu = recu;
        v.num_eleve = eleve;
        v.num_classe = lit_eleve(db(), eleve).value()->classe;
        v.Cycle = 1;
        v.Date = QStringLiteral("2023-11-20");
        v.montant = montant;
        v.Objet = QStringLiteral("Mensualité");
        return v;
    }
};

// What the totals must be, kept beside the database by plain arithmetic.
struct Modele {
    // The expected state of one pupil: its class, whether it is enrolled, and its sum in cents for
    // each Sorte. A Sorte absent from total stands for 0.
    struct Eleve {
        qint32 classe = 0;
        bool inscrit = true;
        std::map<Sorte, qint64> total;
    };
    // Keyed by the number that ajoute_eleve returned.
    std::map<qint32, Eleve> eleves;
    std::map<std::pair<Sorte, qint64>, std::pair<qint32, qint64>> recus;  // receipt -> pupil, cents
};

}  // namespace

TEST_F(GrandLivre, AScriptedMixOfEveryWriterKeepsEveryTotalTheSumOfItsRows)
{
    // A fixed seed makes the 400 steps the same sequence on every run.
    QRandomGenerator alea(20230915);
    // Returns a value from 0 up to n - 1.
    const auto au_hasard = [&](int n) { return int(alea.bounded(n)); };
    // Whole, negative and fractional amounts, in hundredths.
    const qint64 montants[] = {150000, -50000, 10, 20, 123456, 1, 99999, -333, 250050};

    std::vector<qint32> classes;
    for (const char* nom : {"1AP", "2AP", "1AM"})
        classes.push_back(ajoute_classe(db(), {QString::fromLatin1(nom), QString::fromLatin1(nom),
                                               QStringLiteral("Section"), 1, 0, 1})
                              .value());
    Modele m;
    qint32 agent = 0;
    // Picks at random among the model's pupils that pass choix. It returns 0 when none pass, and
    // every case treats 0 as a step to skip.
    const auto eleve_au_hasard = [&](const std::function<bool(const Modele::Eleve&)>& choix) -> qint32 {
        std::vector<qint32> v;
        for (const auto& [num, e] : m.eleves)
            if (choix(e))
                v.push_back(num);
        return v.empty() ? 0 : v[size_t(au_hasard(int(v.size())))];
    };
    // True when no receipt in the model belongs to the pupil.
    const auto sans_recu = [&](qint32 num) {
        for (const auto& [cle, r] : m.recus)
            if (r.first == num)
                return false;
        return true;
    };

    // The first 12 steps are always inscriptions, so later steps have pupils to act on. After that
    // op is drawn from 0 to 13, and 13 falls to default.
    for (int pas = 0; pas < 400; ++pas) {
        SCOPED_TRACE(testing::Message() << "pas " << pas);
        Status s;
        const int op = pas < 12 ? 0 : au_hasard(14);
        switch (op) {
        case 0: {  // inscription
            Eleve e;
            e.classe = classes[size_t(au_hasard(3))];
            e.insc = e.matricule = prochain_insc(db()).value();
            e.nom = QStringLiteral("NOM%1").arg(pas);
            e.prenom = QStringLiteral("Prénom");
            e.entree = QStringLiteral("15/09/2023");
            platform::Result<qint32> num = ajoute_eleve(db(), e);
            ASSERT_TRUE(num.ok()) << num.status().description().toStdString();
            // The new pupil enters the model as enrolled, with no totals.
            m.eleves[num.value()] = {e.classe, true, {}};
            break;
        }
        case 1:
        case 2:
        case 3: {  // a payment or an advance
            const qint32 num = eleve_au_hasard([](const Modele::Eleve&) { return true; });
            // continue skips the status and total checks at the end of this step.
            if (num == 0)
                continue;
            const Sorte sorte = op == 3 ? Sorte::Avance : Sorte::Frais;
            const qint64 recu = prochain_recu(db(), sorte).value();
            const qint64 c = montants[au_hasard(9)];
            // The model follows the write before s is checked. The ASSERT below ends the test on a
            // failed write, so the model never goes on from a write the database refused.
            s = ajoute_versement(db(), sorte, versement(num, recu, Money::fromCents(c)));
            m.recus[{sorte, recu}] = {num, c};
            m.eleves[num].total[sorte] += c;
            break;
        }
        case 4:
        case 5: {  // a receipt corrected or deleted
            if (m.recus.empty())
                continue;
            // Picks one of the model's receipts at random, by position in the ordered map.
            auto it = std::next(m.recus.begin(), au_hasard(int(m.recus.size())));
            const auto [sorte, recu] = it->first;
            const auto [num, ancien] = it->second;
            if (op == 4) {
                const qint64 c = montants[au_hasard(9)];
                s = corrige_versement(db(), sorte, recu, QStringLiteral("2023-12-01"), Money::fromCents(c),
                                      QStringLiteral("Corrigé"));
                it->second.second = c;
                // The pupil's total moves by the difference. For example, replacing 150000 with
                // -333 lowers it by 150333.
                m.eleves[num].total[sorte] += c - ancien;
            } else {
                s = supprime_versement(db(), sorte, recu);
                m.recus.erase(it);
                m.eleves[num].total[sorte] -= ancien;
            }
            break;
        }
        case 6: {  // a transfer
            const qint32 num = eleve_au_hasard([](const Modele::Eleve& e) { return e.inscrit; });
            if (num == 0)
                continue;
            const qint32 vers = classes[size_t(au_hasard(3))];
            // Totals stay with the pupil, so the model only changes the class. Class sums are
            // worked out from the pupils' final classes at the end.
            s = change_classe(db(), num, vers);
            m.eleves[num].classe = vers;
            break;
        }
        case 7: {  // a strike-off
            const qint32 num = eleve_au_hasard([](const Modele::Eleve& e) { return e.inscrit; });
            if (num == 0)
                continue;
            s = radie_eleve(db(), num,
                            {QStringLiteral("2024/01/10"), QStringLiteral("10/01/2024"), QStringLiteral("Départ"),
                             prochain_num_sortie(db()).value()});
            // A strike-off changes only the enrolled flag in the model; the pupil's totals are
            // kept.
            m.eleves[num].inscrit = false;
            break;
        }
        case 8: {  // a reinstatement, kept number or a new one
            const qint32 num = eleve_au_hasard([](const Modele::Eleve& e) { return !e.inscrit; });
            if (num == 0)
                continue;
            // Half the reinstatements keep the pupil's number and half take a fresh one from
            // prochain_insc.
            s = au_hasard(2) ? reintegre_eleve(db(), num)
                             : reintegre_eleve(db(), num, prochain_insc(db()).value());
            m.eleves[num].inscrit = true;
            break;
        }
        case 9: {  // an inscription taken back, or a dossier deleted
            // Struck-off pupils always qualify. An enrolled pupil qualifies only on a 1-in-3 draw,
            // and each check of the predicate uses a draw of its own.
            const qint32 num =
                eleve_au_hasard([&](const Modele::Eleve& e) { return !e.inscrit || au_hasard(3) == 0; });
            // Only pupils with no receipt in the model are removed, so erasing the model entry
            // leaves no receipt pointing at a missing pupil.
            if (num == 0 || !sans_recu(num))
                continue;
            // An enrolled pupil has its inscription taken back, and a struck-off pupil has its
            // dossier deleted.
            s = m.eleves[num].inscrit ? annule_inscription(db(), num) : supprime_dossier(db(), num);
            m.eleves.erase(num);
            break;
        }
        case 10: {  // the dossier's save and the instalment marks
            const qint32 num = eleve_au_hasard([](const Modele::Eleve&) { return true; });
            if (num == 0)
                continue;
            // The full row is read back, so corrige_eleve is handed the stored totals unchanged
            // along with the new father's name. One of the 12 instalment marks is then set.
            Eleve e = *lit_eleve(db(), num).value();
            e.pere = QStringLiteral("PÈRE");
            e.ech[size_t(au_hasard(12))] = 1;
            s = corrige_eleve(db(), e);
            if (s.ok())
                s = ecrit_echeances(db(), num, e.ech);
            break;
        }
        case 11: {  // the classes' own writes
            // Renaming and reordering a class must leave its count and totals as they are.
            const qint32 c = classes[size_t(au_hasard(3))];
            s = corrige_classe(db(), c, QStringLiteral("C%1").arg(pas % 100), QStringLiteral("ق"),
                               QStringLiteral("Section %1").arg(pas));
            if (s.ok())
                s = ecrit_ordre_classe(db(), c, pas);
            break;
        }
        case 12: {  // agents and their movements
            // The first visit creates the single agent, and each later visit adds a movement for
            // it in either book.
            if (agent == 0) {
                agent = prochain_agent(db()).value();
                Agent a;
                a.Num = agent;
                a.nom = QStringLiteral("AGENT");
                a.prenom = QStringLiteral("Karim");
                s = ajoute_agent(db(), a);
            } else {
                const Livre livre = au_hasard(2) ? Livre::Recettes : Livre::Depenses;
                Mouvement mv;
                mv.Num = prochain_mouvement(db(), livre).value();
                mv.Date = QStringLiteral("2024-02-29");
                mv.montant = Money::fromCents(montants[au_hasard(9)]);
                mv.ref = QStringLiteral("Avance");
                mv.num_agent = agent;
                s = ajoute_mouvement(db(), livre, mv);
            }
            break;
        }
        // Writes the settings row, the recap table with 0 to 3 empty rows, and a permn row, none
        // of which may disturb a total.
        default: {  // the settings row and the report tables
            LigneEntete entete;
            entete.ch[0] = QStringLiteral("(Alger)");
            s = ecrit_entete(db(), entete);
            if (s.ok())
                s = remplit_recap2(db(), std::vector<LigneRecap2>(size_t(au_hasard(4))));
            if (s.ok())
                s = ecrit_permn(db(), {-1, 0, 0, 0, 1}).status();
            break;
        }
        }
        // After every step the write must have succeeded and the full check must find no gap. The
        // trace names the step where the first gap appeared.
        ASSERT_TRUE(s.ok()) << "op " << op << ": " << s.description().toStdString();
        const std::vector<Ecart> v = ecarts();
        ASSERT_TRUE(v.empty()) << "op " << op << ":\n" << textes(v).toStdString();
    }

    // The totals are those of plain arithmetic on the amounts, to the hundredth.
    std::map<qint32, std::map<Sorte, qint64>> par_classe;
    std::map<qint32, int> inscrits;
    for (const auto& [num, e] : m.eleves) {
        const std::optional<Eleve> lu = lit_eleve(db(), num).value();
        ASSERT_TRUE(lu.has_value());
        EXPECT_EQ(lu->classe, e.classe);
        EXPECT_EQ(lu->inscrit(), e.inscrit);
        // A Sorte the pupil never used is absent from the model's map, so it is expected as 0.
        EXPECT_EQ(lu->total_versem.cents(), e.total.count(Sorte::Frais) ? e.total.at(Sorte::Frais) : 0) << num;
        EXPECT_EQ(lu->total_avance.cents(), e.total.count(Sorte::Avance) ? e.total.at(Sorte::Avance) : 0) << num;
        for (const auto& [sorte, c] : e.total)
            par_classe[e.classe][sorte] += c;
        inscrits[e.classe] += e.inscrit ? 1 : 0;
    }
    for (const qint32 c : classes) {
        const Division d = *lit_division(db(), c).value();
        EXPECT_EQ(d.total_versem.cents(), par_classe[c][Sorte::Frais]) << c;
        EXPECT_EQ(d.total_avance.cents(), par_classe[c][Sorte::Avance]) << c;
        // Nombre counts only the class's enrolled pupils, not the struck-off ones.
        EXPECT_EQ(d.Nombre, inscrits[c]) << c;
    }
    // Checks that the run really built up a large set of receipts rather than skipping most
    // payment steps.
    EXPECT_GT(m.recus.size(), 20u);
}

TEST_F(GrandLivre, AFailureHalfWayLeavesEveryTotalAsItWas)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"));
    const qint32 q = addPupil(b, QStringLiteral("HADDAD"));
    // A pupil created with an exit date is struck off from the start.
    const qint32 parti = addPupil(a, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    const qint32 vide = addPupil(b, QStringLiteral("VIDE"));
    addPayment(p, Money::fromCents(150050));
    addPayment(q, Money::fromCents(-2000), true);
    addPayment(parti, Money::fromCents(75));

    // Each write, and whether it updates a pupil's row (where the second fault strikes).
    const struct {
        const char* quoi;
        std::function<Status()> ecriture;
        bool met_a_jour_eleve = true;
    } cas[] = {
        {"nouveau versement",
         [&] { return ajoute_versement(db(), Sorte::Frais, versement(p, 99, Money::fromCents(1234))); }},
        {"nouvelle avance",
         [&] { return ajoute_versement(db(), Sorte::Avance, versement(q, 99, Money::fromCents(-1))); }},
        {"correction",
         [&] {
             return corrige_versement(db(), Sorte::Frais, 1, QStringLiteral("2023-12-01"), Money::fromCents(1),
                                      QString());
         }},
        {"suppression", [&] { return supprime_versement(db(), Sorte::Avance, 1); }},
        {"inscription",
         [&] {
             Eleve e;
             e.classe = a;
             e.insc = 77;
             e.nom = QStringLiteral("NOUVEAU");
             return ajoute_eleve(db(), e).status();
         },
         false},
        {"transfert", [&] { return change_classe(db(), p, b); }},
        {"radiation",
         [&] {
             return radie_eleve(db(), q,
                                {QStringLiteral("2024/02/01"), QStringLiteral("01/02/2024"), QString(), 2});
         }},
        {"réintégration", [&] { return reintegre_eleve(db(), parti, 900); }},
        {"saisie annulée", [&] { return annule_inscription(db(), vide); }, false},
        {"dossier supprimé", [&] { return supprime_dossier(db(), parti); }, false},
        {"remise à zéro", [&] { return remet_totaux_a_zero(db()); }},
        // Two writes of one caller's transaction: the second fails, the first goes with it.
        {"transaction de l'appelant",
         [&]() -> Status {
             platform::Result<platform::Transaction> t = db().begin();
             if (Status s = ajoute_versement(db(), Sorte::Frais, versement(q, 98, Money::fromCents(500))); !s.ok())
                 return s;
             return change_classe(db(), p, b);
         }},
    };
    // The class half fails, or the pupil half, once the first rows are written.
    const char* const pannes[] = {"BEFORE UPDATE ON DIVISIONS", "BEFORE UPDATE ON EFFECTIF"};
    const QString avant = etat_des_totaux();
    for (const char* panne : pannes) {
        for (const auto& c : cas) {
            // Writes that update no pupil row can never meet the EFFECTIF fault, so they are tried
            // only with the DIVISIONS fault.
            if (QByteArray(panne).contains("EFFECTIF") && !c.met_a_jour_eleve)
                continue;
            SCOPED_TRACE(testing::Message() << c.quoi << ", " << panne);
            // The temporary trigger exists only on this connection, and it is dropped right after
            // each write so the next case and the comparison run without it.
            ASSERT_TRUE(
                db().execute(QStringLiteral("CREATE TEMP TRIGGER panne %1 BEGIN SELECT RAISE(ABORT, 'panne "
                                            "disque'); END")
                                 .arg(QLatin1String(panne)))
                    .ok());
            const Status s = c.ecriture();
            ASSERT_TRUE(db().execute(QStringLiteral("DROP TRIGGER panne")).ok());
            EXPECT_FALSE(s.ok());
            // The texts are compared as std::string, so a failure prints both states.
            EXPECT_EQ(etat_des_totaux().toStdString(), avant.toStdString());
        }
    }
    EXPECT_TRUE(ecarts().empty()) << textes(ecarts()).toStdString();
}

TEST_F(GrandLivre, TheCheckNamesEachTotalThatDiffersAndTheUpkeepBringsItBack)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"));
    const qint32 q = addPupil(b, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    addPayment(p, Money::fromCents(10));
    addPayment(p, Money::fromCents(20));
    addPayment(q, Money::fromCents(150050), true);
    EXPECT_TRUE(ecarts().empty());
    // 0.10 + 0.20 is stored as 0.30, not as the sum of two doubles.
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_versem FROM DIVISIONS WHERE Num = ?"), {a}).toDouble(), 0.3);

    // Spoils three rows: the pupil's payments read 0.31 against rows summing to 0.30, the
    // struck-off pupil's advances read 1500.49 against 1500.50, and class b has count 3 and
    // advances 1.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET total_versem = 0.31 WHERE Num = ?"), {p}).ok());
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE EFFECTIF SET total_avance = 1500.49 WHERE Num = ?"), {q}).ok());
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 3, total_avance = 1 WHERE Num = ?"), {b}).ok());
    const std::vector<Ecart> v = ecarts();
    // The gaps come pupils first, then classes, then the count. Class a is checked against its
    // pupil as stored (0.31), so the spoiled pupil also shows at class level. b's expected count
    // is 0 because its only pupil is struck off.
    ASSERT_EQ(v.size(), 5u) << textes(v).toStdString();
    const struct {
        Ecart::Regle regle;
        qint64 num;
        const char* stocke;
        const char* attendu;
    } attendus[] = {
        {Ecart::Regle::VersementsEleve, p, "0.31", "0.30"},  {Ecart::Regle::AvancesEleve, q, "1500.49", "1500.50"},
        {Ecart::Regle::VersementsClasse, a, "0.30", "0.31"},  // a class against its pupils as they stand
        {Ecart::Regle::AvancesClasse, b, "1.00", "1500.49"}, {Ecart::Regle::Nombre, b, "3", "0"},
    };
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].regle, attendus[i].regle) << i;
        EXPECT_EQ(v[i].num, attendus[i].num) << i;
        EXPECT_EQ(v[i].stocke, QString::fromLatin1(attendus[i].stocke)) << i;
        EXPECT_EQ(v[i].attendu, QString::fromLatin1(attendus[i].attendu)) << i;
    }
    EXPECT_TRUE(v[0].texte().startsWith(QStringLiteral("total des versements d'un élève")));

    // The repair: pupils from their rows, then classes from their pupils, then the counts.
    ASSERT_TRUE(recalcule_tout(db()).ok());
    EXPECT_TRUE(ecarts().empty()) << textes(ecarts()).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_avance FROM DIVISIONS WHERE Num = ?"), {b}).toDouble(), 1500.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {b}).toInt(), 0);
}

TEST_F(GrandLivre, TheClosingEmptiesTheRowsAndTheirTotalsAndKeepsTheRoll)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 p = addPupil(a, QStringLiteral("BENALI"));
    addPupil(a, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    addPayment(p, Money::fromCents(150050));
    addPayment(p, Money::fromCents(2500), true);
    // Marks instalments 1 to 3 and 12, so the closing must clear ech1 and ech12.
    ASSERT_TRUE(ecrit_echeances(db(), p, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}).ok());
    Agent ag;
    ag.Num = 1;
    ag.nom = QStringLiteral("AGENT");
    ASSERT_TRUE(ajoute_agent(db(), ag).ok());
    ASSERT_TRUE(ajoute_mouvement(
                    db(), Livre::Depenses,
                    {1, QStringLiteral("2024-03-01"), 0, 0, Money::fromCents(1000), QStringLiteral("x"), 1, 1})
                    .ok());

    {
        // The three closing writes share one transaction and are committed together.
        platform::Result<platform::Transaction> t = db().begin();
        ASSERT_TRUE(prepare_rentree(db(), QStringLiteral("09/09/2024")).ok());
        ASSERT_TRUE(remet_totaux_a_zero(db()).ok());
        ASSERT_TRUE(vide_mouvements(db()).ok());
        ASSERT_TRUE(t.value().commit().ok());
    }
    EXPECT_TRUE(ecarts().empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT (SELECT count(*) FROM Frais_Scol) + (SELECT count(*) FROM F_Avances) + "
                              "(SELECT count(*) FROM Recettes) + (SELECT count(*) FROM Depenses)"))
            .toInt(),
        0);
    // For each pupil the closing sets entree to the new date, both totals to 0.0 and the
    // instalments to 0, and keeps sortie. The enrolled pupil gives "09/09/2024" + "0.0" + "0.0" +
    // "0" + "0" + "-".
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT group_concat(entree || total_versem || total_avance || ech1 || ech12 || "
                              "sortie, ',') FROM EFFECTIF"))
            .toString(),
        QStringLiteral("09/09/20240.00.000-,09/09/20240.00.0002024/01/10"));
    // Nombre stays 1, counting only the enrolled pupil, while both class totals are cleared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nombre || '|' || total_versem || '|' || total_avance FROM DIVISIONS"))
                  .toString(),
              QStringLiteral("1|0.0|0.0"));
    // vide_mouvements empties both books but keeps the agent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Agents")).toInt(), 1);
}
