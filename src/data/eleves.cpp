/*
 * Keeps the pupils' rows of EFFECTIF and their PRESENTS rows, and keeps each class's count in step
 * with them. Every change of class or roll status goes through avec_le_grand_livre, which uncounts
 * the pupil, changes his row and counts him again within one ecriture::en_une_fois step. Deletions
 * uncount before deleting. NouveauxEleves inserts new pupils and has their classes count them once
 * all rows are in. Lengths, marks, exit text, class and inscription number are checked before the
 * statements they guard. Readers share one column list that lit_ligne reads by position.
 */
#include "data/eleves.h"

#include "data/ecriture.h"
#include "data/grand_livre.h"

#include <QMap>
#include <QSet>

#include <optional>

using platform::Database;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;
namespace ch = champs::EFFECTIF;

namespace {

// 41 columns, read in exactly this order by lit_ligne; a new column must go in both places at the
// same position.
const QString colonnes = QStringLiteral(
    "SELECT Num, classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, a_lieu, naiss, sexe, q, entree, "
    "sortie, Sortie_bis, motif_sortie, num_sortie, telephone1, telephone2, pere, mere, prof_p, prof_m, adresse1, "
    "adresse2, Obs, ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, ech9, ech10, ech11, ech12, total_versem, "
    "total_avance FROM EFFECTIF ");

Eleve lit_ligne(const platform::Recordset& r)
{
    Eleve e;
    // i is the index of the next column and each read advances it, so the calls below must follow
    // the SELECT order.
    int i = 0;
    // A Null text stays apart from an empty one (null and empty QString).
    const auto texte = [&] {
        const QVariant v = r.value(i++);
        QString t = v.toString();
        // QStringLiteral("") is an empty but non-null QString, so a stored empty text stays
        // distinct from Null.
        if (!v.isNull() && t.isNull())
            t = QStringLiteral("");
        return t;
    };
    const auto entier = [&] { return r.value(i++).toInt(); };
    e.Num = entier();
    e.classe = entier();
    e.insc = entier();
    e.matricule = entier();
    e.nom = texte();
    e.prenom = texte();
    e.a_Nom = texte();
    e.a_Prenom = texte();
    e.lieu = texte();
    e.a_lieu = texte();
    e.naiss = texte();
    e.sexe = entier();
    e.q = entier();
    e.entree = texte();
    e.sortie = texte();
    e.Sortie_bis = texte();
    e.motif_sortie = texte();
    e.num_sortie = entier();
    e.telephone1 = texte();
    e.telephone2 = texte();
    e.pere = texte();
    e.mere = texte();
    e.prof_p = texte();
    e.prof_m = texte();
    e.adresse1 = texte();
    e.adresse2 = texte();
    e.Obs = texte();
    // ech1 to ech12 sit at columns 27 to 38.
    for (int& marque : e.ech)
        marque = entier();
    // Columns 39 and 40; a Null total reads as 0.
    e.total_versem = ecriture::montant(r.value(i++));
    e.total_avance = ecriture::montant(r.value(i++));
    return e;
}

QString eleve_introuvable(qint32 num)
{
    return QStringLiteral("Élève introuvable : ") + QString::number(num);
}

// The fields a dossier writes, checked against their widths.
Status verifie_identite(const Database& base, const Eleve& e)
{
    return ecriture::verifie(base, {{ch::nom, e.nom},
                                    {ch::prenom, e.prenom},
                                    {ch::a_Nom, e.a_Nom},
                                    {ch::a_Prenom, e.a_Prenom},
                                    {ch::lieu, e.lieu},
                                    {ch::a_lieu, e.a_lieu},
                                    {ch::naiss, e.naiss},
                                    {ch::entree, e.entree},
                                    {ch::telephone1, e.telephone1},
                                    {ch::telephone2, e.telephone2},
                                    {ch::pere, e.pere},
                                    {ch::mere, e.mere},
                                    {ch::prof_p, e.prof_p},
                                    {ch::prof_m, e.prof_m},
                                    {ch::adresse1, e.adresse1},
                                    {ch::adresse2, e.adresse2}});
}

Status verifie_marques(const std::array<int, 12>& ech)
{
    // Each of the 12 marks must be 0 or 1; a value of 2 at index 4 is reported as ech5 with value
    // 2.
    for (int k = 0; k < 12; ++k) {
        if (ech[size_t(k)] != 0 && ech[size_t(k)] != 1)
            return ecriture::erreur(
                dberr::InvalidArgument,
                QStringLiteral("La marque ech%1 vaut 0 ou 1, pas %2").arg(k + 1).arg(ech[size_t(k)]));
    }
    return {};
}

// "-" on the roll, else the exit date of 10 characters: the roll status hangs
// on it, so an empty or cut text is no exit.
Status verifie_sortie(const QString& sortie)
{
    // Only the length is checked, not that the 10 characters form a real date.
    if (sortie == QStringLiteral("-") || sortie.size() == 10)
        return {};
    return ecriture::erreur(dberr::InvalidArgument,
                            QStringLiteral("Date de sortie incorrecte : « %1 »").arg(sortie));
}

Status verifie_insc_libre(Database& base, qint32 insc, qint32 sauf)
{
    // sauf names the pupil whose own row does not count as taking the number.
    Result<bool> pris = insc_pris(base, insc, sauf);
    if (!pris.ok())
        return pris.error();
    if (pris.value())
        return ecriture::erreur(dberr::DuplicateKey,
                                QStringLiteral("Numéro d'inscription déjà attribué : ") + QString::number(insc));
    return {};
}

Status classe_existe(Database& base, qint32 classe)
{
    // vrai makes the count true as soon as one class row matches.
    Result<bool> n =
        ecriture::vrai(base, QStringLiteral("SELECT count(*) FROM DIVISIONS WHERE Num = ?"), {classe});
    if (!n.ok())
        return n.error();
    if (!n.value())
        return ecriture::erreur(dberr::NoCurrentRecord,
                                QStringLiteral("Classe introuvable : ") + QString::number(classe));
    return {};
}

// A change of the pupil's class or roll status: his class stops counting him,
// his row changes, and his class as it then stands counts him again.
template <class Changement>
Status avec_le_grand_livre(Database& base, qint32 num, Changement&& changement)
{
    // decompte_eleve must run while the row still shows the old class and status, and compte_eleve
    // after the change reads the new ones. A failure at any of the three returns before
    // en_une_fois reaches its commit.
    return ecriture::en_une_fois(base, [&]() -> Status {
        if (Status s = decompte_eleve(base, num); !s.ok())
            return s;
        if (Status s = changement(); !s.ok())
            return s;
        return compte_eleve(base, num);
    });
}

Result<qint32> suivant(Database& base, const char* champ)
{
    // champ goes into the SQL as text; it is only given the literals of prochain_insc,
    // prochain_matricule and prochain_num_sortie. An empty table gives 1, and a largest value of
    // 41 gives 42.
    Result<qint64> n = ecriture::nombre(
        base, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM EFFECTIF").arg(QLatin1String(champ)));
    if (!n.ok())
        return n.error();
    return qint32(n.value());
}

// A pupil's row deleted, and his PRESENTS row with it when asked; his class
// stops counting him.
Status retire_eleve(Database& base, qint32 num, bool avec_present)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    return ecriture::en_une_fois(base, [&]() -> Status {
        // The pupil is uncounted before his row is deleted, since afterwards no row says which
        // class counted him.
        if (Status s = decompte_eleve(base, num); !s.ok())
            return s;
        if (Status s = base.execute(QStringLiteral("DELETE FROM EFFECTIF WHERE Num = ?"), {num}); !s.ok())
            return s;
        // supprime_dossier passes false, so his PRESENTS row stays.
        if (!avec_present)
            return {};
        return base.execute(QStringLiteral("DELETE FROM PRESENTS WHERE Num = ?"), {num});
    });
}

// New pupils' rows inside the caller's step: each checked, then his EFFECTIF
// and PRESENTS rows through statements prepared once; his class counts him
// once all the rows are in, once a class (a new pupil's totals are 0).
class NouveauxEleves {
public:
    explicit NouveauxEleves(Database& base) : base_(base) {}

    Result<qint32> ajoute(const Eleve& e)
    {
        if (Status s = verifie(e); !s.ok())
            return s.error();
        // Both statements are prepared for the first pupil only and reused for each one after,
        // within this object's life.
        if (!insertion_) {
            // 38 placeholders, then literal zeros for total_versem and total_avance. The binds
            // below must supply exactly 38 values in column order: 3 numbers, 7 texts, sexe and q,
            // 4 exit texts, num_sortie, 9 texts and 12 marks.
            Result<platform::Statement> eleve = base_.prepare(
                QStringLiteral(
                    "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, "
                    "a_lieu, naiss, sexe, q, entree, sortie, Sortie_bis, motif_sortie, num_sortie, "
                    "telephone1, telephone2, pere, mere, prof_p, prof_m, adresse1, adresse2, Obs, "
                    "ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, ech9, ech10, ech11, ech12, "
                    "total_versem, total_avance) VALUES (") +
                QStringLiteral("?, ").repeated(38) + QStringLiteral("0, 0)"));
            if (!eleve.ok())
                return eleve.error();
            Result<platform::Statement> present =
                base_.prepare(QStringLiteral("INSERT INTO PRESENTS (Num, classe) VALUES (?, ?)"));
            if (!present.ok())
                return present.error();
            insertion_.emplace(std::move(eleve.value()));
            presence_.emplace(std::move(present.value()));
        }
        platform::Statement& ligne = *insertion_;
        int n = 0;
        for (const qint32 v : {e.classe, e.insc, e.matricule})
            ligne.bind(++n, v);
        for (const QString* t : {&e.nom, &e.prenom, &e.a_Nom, &e.a_Prenom, &e.lieu, &e.a_lieu, &e.naiss})
            ligne.bind(++n, *t);
        ligne.bind(++n, e.sexe);
        ligne.bind(++n, e.q);
        for (const QString* t : {&e.entree, &e.sortie, &e.Sortie_bis, &e.motif_sortie})
            ligne.bind(++n, *t);
        ligne.bind(++n, e.num_sortie);
        for (const QString* t : {&e.telephone1, &e.telephone2, &e.pere, &e.mere, &e.prof_p, &e.prof_m, &e.adresse1,
                                 &e.adresse2, &e.Obs})
            ligne.bind(++n, *t);
        for (const int marque : e.ech)
            ligne.bind(++n, marque);
        if (Status s = ligne.run(); !s.ok())
            return s.error();
        // The key of the inserted row is the pupil's Num; it is returned and also written into his
        // PRESENTS row.
        const qint32 num = qint32(ligne.insertedKey());
        // Each pupil added here gets a PRESENTS row, whether or not he is on the roll.
        presence_->bind(1, num);
        presence_->bind(2, e.classe);
        if (Status s = presence_->run(); !s.ok())
            return s.error();
        // Only pupils for which inscrit() holds are tallied, so a pupil entered already gone adds
        // to no class count.
        if (e.inscrit())
            ++inscrits_[e.classe];
        return num;
    }

    // Each class counts its new pupils on the roll.
    Status compte()
    {
        // QMap walks its keys in ascending order. If new pupils on the roll are in classes 7, 4,
        // 4, this makes the calls compte_nouveaux(4, 2), then (7, 1).
        for (auto it = inscrits_.cbegin(); it != inscrits_.cend(); ++it) {
            if (Status s = compte_nouveaux(base_, it.key(), it.value()); !s.ok())
                return s;
        }
        return {};
    }

private:
    Status verifie(const Eleve& e)
    {
        if (Status s = verifie_identite(base_, e); !s.ok())
            return s;
        // Every status in the braces is computed before the loop starts; the loop returns the
        // first failure in list order.
        for (const Status& s : {verifie_longueur(ch::sortie, e.sortie), verifie_sortie(e.sortie),
                                verifie_longueur(ch::Sortie_bis, e.Sortie_bis),
                                verifie_longueur(ch::motif_sortie, e.motif_sortie), verifie_marques(e.ech)}) {
            if (!s.ok())
                return s;
        }
        // A class found once stays there: the step holds the file.
        if (!classes_.contains(e.classe)) {
            if (Status s = classe_existe(base_, e.classe); !s.ok())
                return s;
            classes_.insert(e.classe);
        }
        // With 0 as sauf, a number held by another pupil is refused, including one inserted
        // earlier in the same batch, since that row is already in the file.
        return verifie_insc_libre(base_, e.insc, 0);
    }

    Database& base_;
    std::optional<platform::Statement> insertion_, presence_;
    QSet<qint32> classes_;
    QMap<qint32, int> inscrits_;  // by class, in Num order
};

}  // namespace

Result<qint32> ajoute_eleve(Database& base, const Eleve& e)
{
    // A one-element batch, so first() is this pupil's Num.
    Result<QList<qint32>> nums = ajoute_eleves(base, {e});
    if (!nums.ok())
        return nums.error();
    return nums.value().first();
}

Result<QList<qint32>> ajoute_eleves(Database& base, const QList<Eleve>& eleves)
{
    QList<qint32> nums;
    nums.reserve(eleves.size());
    // The whole batch is one step. On the first failure the error is returned before the commit,
    // and the Nums gathered so far are dropped.
    const Status s = ecriture::en_une_fois(base, [&]() -> Status {
        NouveauxEleves nouveaux(base);
        for (const Eleve& e : eleves) {
            const Result<qint32> num = nouveaux.ajoute(e);
            if (!num.ok())
                return num.error();
            nums.append(num.value());
        }
        // Counting waits until every row is in, with one call per class.
        return nouveaux.compte();
    });
    if (!s.ok())
        return s.error();
    return nums;
}

Status corrige_eleve(Database& base, const Eleve& e)
{
    // The year guard runs inside verifie_identite, through ecriture::verifie.
    if (Status s = verifie_identite(base, e); !s.ok())
        return s;
    if (Status s = verifie_marques(e.ech); !s.ok())
        return s;
    // Only a changed number is checked: a pupil who already shares his own
    // (an import, an old file) can still be saved.
    Result<bool> change = ecriture::vrai(
        base, QStringLiteral("SELECT EXISTS (SELECT 1 FROM EFFECTIF WHERE Num = ? AND insc IS NOT ?)"),
        {e.Num, e.insc});
    if (!change.ok())
        return change.error();
    if (change.value()) {
        if (Status s = verifie_insc_libre(base, e.insc, e.Num); !s.ok())
            return s;
    }
    // classe, sortie and the totals are not written here, so no recount is needed. The values
    // follow the SET order: 21 fields, then 12 marks, then Num for the WHERE.
    QVariantList valeurs{e.insc,   e.matricule, e.nom,    e.prenom, e.a_Nom,    e.a_Prenom,   e.lieu,
                         e.a_lieu, e.naiss,     e.sexe,   e.q,      e.entree,   e.telephone1, e.telephone2,
                         e.pere,   e.mere,      e.prof_p, e.prof_m, e.adresse1, e.adresse2,   e.Obs};
    for (const int marque : e.ech)
        valeurs.append(marque);
    valeurs.append(e.Num);
    if (Status s = base.execute(
            QStringLiteral(
                "UPDATE EFFECTIF SET insc = ?, matricule = ?, nom = ?, prenom = ?, a_Nom = ?, "
                "a_Prenom = ?, lieu = ?, a_lieu = ?, naiss = ?, sexe = ?, q = ?, entree = ?, "
                "telephone1 = ?, telephone2 = ?, pere = ?, mere = ?, prof_p = ?, prof_m = ?, "
                "adresse1 = ?, adresse2 = ?, Obs = ?, ech1 = ?, ech2 = ?, ech3 = ?, ech4 = ?, ech5 = ?, "
                "ech6 = ?, ech7 = ?, ech8 = ?, ech9 = ?, ech10 = ?, ech11 = ?, ech12 = ? WHERE Num = ?"),
            valeurs);
        !s.ok())
        return s;
    // Reports a Num that matched no row of EFFECTIF.
    return ecriture::une_ligne(base, eleve_introuvable(e.Num));
}

Status ecrit_echeances(Database& base, qint32 num, const std::array<int, 12>& ech)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    if (Status s = verifie_marques(ech); !s.ok())
        return s;
    // Twelve marks, then num for the WHERE.
    QVariantList valeurs;
    for (const int marque : ech)
        valeurs.append(marque);
    valeurs.append(num);
    if (Status s =
            base.execute(QStringLiteral("UPDATE EFFECTIF SET ech1 = ?, ech2 = ?, ech3 = ?, ech4 = ?, ech5 = ?, "
                                        "ech6 = ?, ech7 = ?, ech8 = ?, ech9 = ?, ech10 = ?, ech11 = ?, "
                                        "ech12 = ? WHERE Num = ?"),
                         valeurs);
        !s.ok())
        return s;
    return ecriture::une_ligne(base, eleve_introuvable(num));
}

Status change_classe(Database& base, qint32 num, qint32 classe)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // The target class is checked before the step starts, so a missing class leaves counts and
    // rows untouched.
    if (Status s = classe_existe(base, classe); !s.ok())
        return s;
    return avec_le_grand_livre(base, num, [&]() -> Status {
        if (Status s = base.execute(QStringLiteral("UPDATE EFFECTIF SET classe = ? WHERE Num = ?"), {classe, num});
            !s.ok())
            return s;
        // A pupil on file without his PRESENTS row would leave the two tables
        // apart: the whole move is refused.
        if (Status s = base.execute(QStringLiteral("UPDATE PRESENTS SET classe = ? WHERE Num = ?"), {classe, num});
            !s.ok())
            return s;
        // une_ligne reads the PRESENTS update, the last statement run in this lambda.
        return ecriture::une_ligne(base,
                                   QStringLiteral("Présence de l'élève introuvable : ") + QString::number(num));
    });
}

Status radie_eleve(Database& base, qint32 num, const Radiation& r)
{
    // The three texts are checked against their fields, after the year guard, before the exit
    // value itself.
    if (Status s = ecriture::verifie(
            base, {{ch::sortie, r.sortie}, {ch::Sortie_bis, r.Sortie_bis}, {ch::motif_sortie, r.motif_sortie}});
        !s.ok())
        return s;
    // verifie_sortie accepts "-", so the roll marker must be refused here first.
    if (r.sortie == QStringLiteral("-"))
        return ecriture::erreur(dberr::InvalidArgument, QStringLiteral("Date de sortie omise"));
    if (Status s = verifie_sortie(r.sortie); !s.ok())
        return s;
    // The status changes between the uncount and the count, so the class stops counting a pupil
    // who left.
    return avec_le_grand_livre(base, num, [&]() -> Status {
        return base.execute(
            QStringLiteral("UPDATE EFFECTIF SET sortie = ?, Sortie_bis = ?, motif_sortie = ?, num_sortie = ? "
                           "WHERE Num = ?"),
            {r.sortie, r.Sortie_bis, r.motif_sortie, r.num_sortie, num});
    });
}

Status reintegre_eleve(Database& base, qint32 num, std::optional<qint32> insc)
{
    if (Status s = annee_modifiable(base); !s.ok())
        return s;
    // His row supplies his class and current insc for the checks below.
    Result<std::optional<Eleve>> eleve = lit_eleve(base, num);
    if (!eleve.ok())
        return eleve.error();
    if (!eleve.value())
        return ecriture::erreur(dberr::NoCurrentRecord, eleve_introuvable(num));
    // Back on the roll of a class no longer on file, no class would count him.
    if (Status s = classe_existe(base, eleve.value()->classe); !s.ok())
        return s;
    // The number he keeps, as much as a new one, must be his alone on the roll.
    if (Status s = verifie_insc_libre(base, insc.value_or(eleve.value()->insc), num); !s.ok())
        return s;
    return avec_le_grand_livre(base, num, [&]() -> Status {
        // With a new number, insc and sortie change in one statement.
        if (insc)
            return base.execute(QStringLiteral("UPDATE EFFECTIF SET sortie = '-', insc = ? WHERE Num = ?"),
                                {*insc, num});
        return base.execute(QStringLiteral("UPDATE EFFECTIF SET sortie = '-' WHERE Num = ?"), {num});
    });
}

Status annule_inscription(Database& base, qint32 num)
{
    // Cancelling an inscription removes the PRESENTS row too.
    return retire_eleve(base, num, true);
}

Status supprime_dossier(Database& base, qint32 num)
{
    return retire_eleve(base, num, false);
}

Status prepare_rentree(Database& base, const QString& entree)
{
    if (Status s = ecriture::verifie(base, {{ch::entree, entree}}); !s.ok())
        return s;
    // No WHERE: every pupil, on the roll or not, gets the new entree and all twelve marks reset to
    // 0. classe and sortie stay, so no recount is needed.
    return base.execute(QStringLiteral("UPDATE EFFECTIF SET entree = ?, ech1 = 0, ech2 = 0, ech3 = 0, ech4 = 0, "
                                       "ech5 = 0, ech6 = 0, ech7 = 0, ech8 = 0, ech9 = 0, ech10 = 0, ech11 = 0, "
                                       "ech12 = 0"),
                        {entree});
}

Result<std::optional<Eleve>> lit_eleve(Database& base, qint32 num)
{
    return ecriture::ligne(base, colonnes + QStringLiteral("WHERE Num = ?"), {num}, lit_ligne);
}

Result<std::vector<Eleve>> eleves_de_classe(Database& base, qint32 classe, OrdreEleves ordre,
                                            bool seulement_inscrits)
{
    // The trailing space lets the roll filter and ORDER BY follow.
    QString sql = colonnes + QStringLiteral("WHERE classe = ? ");
    if (seulement_inscrits)
        sql += QStringLiteral("AND sortie = '-' ");
    switch (ordre) {
    case OrdreEleves::Nom:
        // Num ends every order, so pupils with equal keys keep a fixed order.
        sql += QStringLiteral("ORDER BY nom, prenom, Num");
        break;
    case OrdreEleves::TotalVersements:
        // Ties on the total fall back to name, first name, then Num.
        sql += QStringLiteral("ORDER BY total_versem, nom, prenom, Num");
        break;
    case OrdreEleves::TotalAvances:
        sql += QStringLiteral("ORDER BY total_avance, nom, prenom, Num");
        break;
    }
    return ecriture::lignes(base, sql, {classe}, lit_ligne);
}

Result<std::vector<Eleve>> eleves_cherches(Database& base, const QString& nom, const QString& prenom,
                                           const QString& naiss)
{
    // commence() is no LIKE: "%", "_" and a backslash in a name are plain letters.
    QStringList conditions;
    QVariantList params;
    // An empty argument adds no condition; with all three empty, every pupil is listed. The params
    // are appended in the same order as their placeholders.
    if (!nom.isEmpty()) {
        conditions << QStringLiteral("commence(nom, ?)");
        params << nom;
    }
    if (!prenom.isEmpty()) {
        conditions << QStringLiteral("commence(prenom, ?)");
        params << prenom;
    }
    if (!naiss.isEmpty()) {
        conditions << QStringLiteral("naiss = ?");
        params << naiss;
    }
    QString sql = colonnes;
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    sql += QStringLiteral("ORDER BY nom, prenom, Num");
    return ecriture::lignes(base, sql, params, lit_ligne);
}

Result<int> nombre_inscrits(Database& base, qint32 classe)
{
    // Counts the pupils on the roll from EFFECTIF itself, not from the class's stored Nombre.
    Result<qint64> n = ecriture::nombre(
        base, QStringLiteral("SELECT count(*) FROM EFFECTIF WHERE classe = ? AND sortie = '-'"), {classe});
    if (!n.ok())
        return n.error();
    return int(n.value());
}

Result<qint32> prochain_insc(Database& base)
{
    return suivant(base, "insc");
}

Result<qint32> prochain_matricule(Database& base)
{
    return suivant(base, "matricule");
}

Result<qint32> prochain_num_sortie(Database& base)
{
    return suivant(base, "num_sortie");
}

Result<bool> insc_pris(Database& base, qint32 insc, qint32 sauf)
{
    // Num <> sauf leaves one pupil out: reintegre_eleve and corrige_eleve pass his own Num, new
    // pupils pass 0.
    return ecriture::vrai(
        base, QStringLiteral("SELECT EXISTS (SELECT 1 FROM EFFECTIF WHERE insc = ? AND Num <> ?)"), {insc, sauf});
}

Result<bool> eleve_a_versements(Database& base, qint32 num)
{
    // num is bound twice, once for each placeholder.
    return ecriture::vrai(base,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM Frais_Scol WHERE num_eleve = ?) "
                                         "OR EXISTS (SELECT 1 FROM F_Avances WHERE num_eleve = ?)"),
                          {num, num});
}

Result<bool> eleve_a_versements(Database& base, qint32 num, Sorte sorte)
{
    // The table name comes from table_versements and is spliced in as text.
    return ecriture::vrai(
        base, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE num_eleve = ?)").arg(table_versements(sorte)),
        {num});
}

Result<bool> annee_a_des_eleves(Database& base)
{
    // True as soon as PRESENTS holds any row.
    return ecriture::vrai(base, QStringLiteral("SELECT EXISTS (SELECT 1 FROM PRESENTS)"));
}
