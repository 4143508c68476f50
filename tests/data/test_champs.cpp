// Every text field's width: the schema holds it, a write takes a text of that
// width whole, and a longer one is refused with its field named, nothing
// written.

#include "data/agents.h"
#include "data/champs.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "data/mouvements.h"
#include "data/schema.h"
#include "data/versements.h"
#include "support/year_fixture.h"

#include <QRegularExpression>

#include <functional>
#include <map>

using platform::Money;
using platform::Result;
using platform::Status;

namespace {

// A write that stores `texte` in the field, and the read that gives it back.
struct Ecriture {
    // ecrit performs one write with the given text in the field and returns its status. relit
    // reads back the stored value of that field from the row written last.
    std::function<Status(const QString&)> ecrit;
    std::function<QString()> relit;
};

// Before each test the year fixture gets one class and one pupil; the receipt writes below attach
// to these two numbers.
class Champs : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        classe = addClass(QStringLiteral("1AP"));
        eleve = addPupil(classe, QStringLiteral("BENALI"));
    }

    // Returns the first value the query gives, as text, through the fixture's scalar.
    QString dernier(const QString& sql) { return scalar(sql).toString(); }
    QString dernier(const char* sql) { return dernier(QString::fromLatin1(sql)); }

    // Builds a write for one QString member of NouvelleClasse. The other fields hold short values
    // that fit, with Cycle 1, so only the chosen member can make the write fail. relit is left
    // empty for pose to fill.
    Ecriture pour_classe(QString NouvelleClasse::*champ)
    {
        return {[this, champ](const QString& t) {
                    NouvelleClasse c{QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("S"), 1, 0, 1};
                    c.*champ = t;
                    return ajoute_classe(db(), c).status();
                },
                {}};
    }

    // Each call asks prochain_insc for a fresh number before adding the pupil to the fixture's
    // class. Only the chosen member is given text.
    Ecriture pour_eleve(QString Eleve::*champ)
    {
        return {[this, champ](const QString& t) {
                    Eleve e;
                    e.classe = classe;
                    e.insc = prochain_insc(db()).value();
                    e.*champ = t;
                    return ajoute_eleve(db(), e).status();
                },
                {}};
    }

    // Agent members are filled through a setter lambda. Each call takes a new Num from
    // prochain_agent, and ajoute_agent's Status is returned as it stands.
    Ecriture pour_agent(const std::function<void(Agent&, const QString&)>& pose)
    {
        return {[this, pose](const QString& t) {
                    Agent a;
                    a.Num = prochain_agent(db()).value();
                    pose(a, t);
                    return ajoute_agent(db(), a);
                },
                {}};
    }

    qint32 classe = 0;
    qint32 eleve = 0;
};

}  // namespace

TEST_F(Champs, TheSchemaHoldsEveryDeclaredWidthAndNoOther)
{
    // Each table's VARCHAR columns, as a new year file declares them.
    const std::map<QString, QStringList> tables = {
        {QStringLiteral("DIVISIONS"), {QStringLiteral("DIVISIONS")}},
        {QStringLiteral("EFFECTIF"), {QStringLiteral("EFFECTIF")}},
        {QStringLiteral("Versements"), {QStringLiteral("Frais_Scol"), QStringLiteral("F_Avances")}},
        {QStringLiteral("Mouvements"), {QStringLiteral("Recettes"), QStringLiteral("Depenses")}},
        {QStringLiteral("Agents"), {QStringLiteral("Agents")}},
    };
    int declares = 0;
    // Captures n from a declared type of exactly VARCHAR(n). A column of any other type must have
    // width 0 in largeur_champ.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    for (const auto& [groupe, noms] : tables) {
        for (const QString& table : noms) {
            platform::Recordset r =
                db().openQuery(QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table))
                    .value();
            for (; !r.eof(); r.moveNext()) {
                const QString nom = r.value(0).toString();
                const QRegularExpressionMatch m = varchar.match(r.value(1).toString());
                const int largeur = largeur_champ(groupe, nom);
                if (!m.hasMatch()) {
                    EXPECT_EQ(largeur, 0) << table.toStdString() << "." << nom.toStdString();
                    continue;
                }
                EXPECT_EQ(m.captured(1).toInt(), largeur) << table.toStdString() << "." << nom.toStdString();
                ++declares;
            }
        }
    }
    // Both tables of a pair hold the pair's fields: every declared field was met.
    EXPECT_EQ(declares, int(champs_texte().size()) + 2);

    // The list of tables that a copy or a repair walks is the schema's.
    EXPECT_EQ(tables_du_schema().join(u','),
              scalar(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = "
                                    "'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid)"))
                  .toString());
}

TEST_F(Champs, AWriteTakesAFullFieldWholeAndRefusesOneCharacterMore)
{
    namespace E = champs::EFFECTIF;
    namespace A = champs::Agents;
    // Each builder returns a read of the named column from the row with the highest Num, which is
    // the row the write just added.
    const auto dernier_eleve = [this](const char* champ) {
        return [this, champ] {
            return dernier(
                QStringLiteral("SELECT %1 FROM EFFECTIF ORDER BY Num DESC LIMIT 1").arg(QLatin1String(champ)));
        };
    };
    const auto dernier_agent = [this](const char* champ) {
        return [this, champ] {
            return dernier(
                QStringLiteral("SELECT %1 FROM Agents ORDER BY Num DESC LIMIT 1").arg(QLatin1String(champ)));
        };
    };
    const auto classe_lue = [this](const char* champ) {
        return [this, champ] {
            return dernier(
                QStringLiteral("SELECT %1 FROM DIVISIONS ORDER BY Num DESC LIMIT 1").arg(QLatin1String(champ)));
        };
    };

    // By table and name: champs_texte() holds copies of the declarations.
    const auto cle = [](const ChampTexte& c) {
        return QString::fromLatin1(c.table) + u'.' + QLatin1String(c.nom);
    };
    std::map<QString, Ecriture> ecritures;
    // Stores the write under its field's key, with the read-back attached.
    const auto pose = [&](const ChampTexte& c, Ecriture e, std::function<QString()> relit) {
        e.relit = std::move(relit);
        ecritures[cle(c)] = std::move(e);
    };
    pose(champs::DIVISIONS::denom, pour_classe(&NouvelleClasse::denom), classe_lue("denom"));
    pose(champs::DIVISIONS::a_denom, pour_classe(&NouvelleClasse::a_denom), classe_lue("a_denom"));
    pose(champs::DIVISIONS::long_denom, pour_classe(&NouvelleClasse::long_denom), classe_lue("long_denom"));
    // Pairs each EFFECTIF declaration with the Eleve member that fills it, and registers a write
    // and a read for every pair.
    const std::pair<const ChampTexte&, QString Eleve::*> eleves[] = {
        {E::nom, &Eleve::nom},
        {E::prenom, &Eleve::prenom},
        {E::a_Nom, &Eleve::a_Nom},
        {E::a_Prenom, &Eleve::a_Prenom},
        {E::lieu, &Eleve::lieu},
        {E::a_lieu, &Eleve::a_lieu},
        {E::naiss, &Eleve::naiss},
        {E::entree, &Eleve::entree},
        {E::sortie, &Eleve::sortie},
        {E::Sortie_bis, &Eleve::Sortie_bis},
        {E::motif_sortie, &Eleve::motif_sortie},
        {E::telephone1, &Eleve::telephone1},
        {E::telephone2, &Eleve::telephone2},
        {E::pere, &Eleve::pere},
        {E::mere, &Eleve::mere},
        {E::prof_p, &Eleve::prof_p},
        {E::prof_m, &Eleve::prof_m},
        {E::adresse1, &Eleve::adresse1},
        {E::adresse2, &Eleve::adresse2},
    };
    for (const auto& [champ, membre] : eleves)
        pose(champ, pour_eleve(membre), dernier_eleve(champ.nom));
    // Objet is written once into each of the two receipt tables, each with its own next receipt
    // number and an amount of 1.00 (100 cents). The read-back checks F_Avances, the table written
    // second.
    pose(champs::Versements::Objet,
         {[this](const QString& t) {
              // Both tables of the pair.
              for (const Sorte sorte : {Sorte::Frais, Sorte::Avance}) {
                  Versement v{prochain_recu(db(), sorte).value(),
                              eleve,
                              classe,
                              1,
                              QStringLiteral("2023-10-02"),
                              Money::fromCents(100),
                              t};
                  // The first refusal is returned at once, so with an overlong text the Avance
                  // write is never tried.
                  if (Status s = ajoute_versement(db(), sorte, v); !s.ok())
                      return s;
              }
              return Status();
          },
          {}},
         [this] { return dernier("SELECT Objet FROM F_Avances ORDER BY Num_recu DESC LIMIT 1"); });
    // ref is written into both books in the same way, and read back from Recettes.
    pose(champs::Mouvements::ref,
         {[this](const QString& t) {
              for (const Livre livre : {Livre::Recettes, Livre::Depenses}) {
                  Mouvement m{prochain_mouvement(db(), livre).value(),
                              QStringLiteral("2024-01-05"),
                              0,
                              0,
                              Money::fromCents(100),
                              t,
                              0,
                              1};
                  if (Status s = ajoute_mouvement(db(), livre, m); !s.ok())
                      return s;
              }
              return Status();
          },
          {}},
         [this] { return dernier("SELECT ref FROM Recettes ORDER BY Num DESC LIMIT 1"); });
    pose(A::nom, pour_agent([](Agent& a, const QString& t) { a.nom = t; }), dernier_agent("nom"));
    pose(A::prenom, pour_agent([](Agent& a, const QString& t) { a.prenom = t; }), dernier_agent("prenom"));
    pose(A::naiss, pour_agent([](Agent& a, const QString& t) { a.naiss = t; }), dernier_agent("naiss"));
    pose(A::lieu, pour_agent([](Agent& a, const QString& t) { a.lieu = t; }), dernier_agent("lieu"));
    pose(A::tel, pour_agent([](Agent& a, const QString& t) { a.tel = t; }), dernier_agent("tel"));
    pose(A::Mail, pour_agent([](Agent& a, const QString& t) { a.Mail = t; }), dernier_agent("Mail"));
    pose(A::Adr, pour_agent([](Agent& a, const QString& t) { a.Adr = t; }), dernier_agent("Adr"));
    pose(A::ville, pour_agent([](Agent& a, const QString& t) { a.ville = t; }), dernier_agent("ville"));

    // Every field in champs_texte needs a registered write. A declared field without one stops the
    // test here.
    for (const ChampTexte& champ : champs_texte()) {
        SCOPED_TRACE(testing::Message() << champ.table << "." << champ.nom);
        ASSERT_TRUE(ecritures.count(cle(champ))) << "no write for this field";
        const Ecriture& e = ecritures.at(cle(champ));
        // Arabic letters and an apostrophe count one character each; the
        // roll status takes a date of its own width.
        const QString plein = QStringLiteral("'ب") + QString(champ.largeur - 2, QLatin1Char('x'));
        // sortie is given a 10-character date instead. Both the full write and the refusal of one
        // more character pass only if sortie's width is 10.
        const QString texte = cle(champ) == cle(E::sortie) ? QStringLiteral("2024/01/10") : plein;
        const Status s = e.ecrit(texte);
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
        EXPECT_EQ(e.relit(), texte);

        // Snapshot of the row numbers of pupils and classes and the row counts of the other
        // written tables, taken before the overlong write.
        const QString avant = dernier(
            "SELECT (SELECT group_concat(Num) FROM EFFECTIF) || (SELECT group_concat(Num) FROM DIVISIONS) || "
            "(SELECT count(*) FROM Frais_Scol) || (SELECT count(*) FROM F_Avances) || "
            "(SELECT count(*) FROM Recettes) || (SELECT count(*) FROM Agents)");
        const Status trop = e.ecrit(texte + QLatin1Char('z'));
        ASSERT_FALSE(trop.ok());
        // The refusal carries erreur_champ_trop_petit and a message that names the column and its
        // width. For denom, which holds 9 characters, the message reads "(denom) tient au plus 9
        // caractères".
        EXPECT_EQ(trop.number(), erreur_champ_trop_petit);
        EXPECT_TRUE(trop.description().contains(
            QStringLiteral("(%1) tient au plus %2 caractères").arg(QLatin1String(champ.nom)).arg(champ.largeur)))
            << trop.description().toStdString();
        EXPECT_TRUE(trop.description().contains(QString::fromUtf8(champ.libelle).mid(1)))
            << trop.description().toStdString();
        // The same snapshot after the refusal proves no row was written to any of these tables,
        // including the first table of a pair.
        EXPECT_EQ(dernier("SELECT (SELECT group_concat(Num) FROM EFFECTIF) || (SELECT group_concat(Num) FROM "
                          "DIVISIONS) || (SELECT count(*) FROM Frais_Scol) || (SELECT count(*) FROM F_Avances) || "
                          "(SELECT count(*) FROM Recettes) || (SELECT count(*) FROM Agents)"),
                  avant);
    }
}
