/*
 * Reads one pupil's EFFECTIF row into the texts the dossier window shows, lists the pupil numbers
 * the window browses, and checks and stores what the user typed when leaving a pupil.
 * lit_fiche_eleve and saisie_affichee give the boxes their first values, and instantane trims them
 * into the snapshot that valide_dossier later compares against, so a write happens only when
 * differe_de sees a change. valide_dossier runs its checks in a fixed order and only then calls
 * enregistre_dossier, which rereads the stored Eleve and overwrites just the typed fields. Queries
 * go through etat().base_annee, while place_tables_sur moves the shared recordsets tab_effectif
 * and tab_divisions.
 */
#include "register/dossier.h"

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/garde.h"
#include "platform/money.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "shared/annees_en_ordre.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"

using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

// "-" is the empty marker: the dossier shows it as an empty box.
QString sans_tiret(const QVariant& v)
{
    // Only the trimmed text is compared, so " - " is the marker too; any other text comes back
    // untrimmed, and a Null becomes an empty string.
    const QString t = v.toString();
    return t.trimmed() == QStringLiteral("-") ? QString() : t;
}

MessageDossier information(const QString& texte)
{
    return {texte, mb::Information, platform::programName()};
}

MessageDossier erreur(const platform::Error& e)
{
    return {texte_erreur(e), mb::Critical, platform::programName()};
}

// Callers trim first; a CTRL_Date result of 0 is what is taken as a real day here.
bool date_texte_valide(const QString& date)
{
    return date.size() == 10 && CTRL_Date(date) == 0;
}

}  // namespace

Result<std::optional<FicheEleve>> lit_fiche_eleve(qint32 num)
{
    platform::Database& base = etat().base_annee;
    Result<platform::Recordset> r = base.openQuery(
        QStringLiteral(
            "SELECT Num, classe, insc, nom, prenom, lieu, naiss, a_Nom, a_Prenom, a_lieu, entree, sexe, "
            "q, pere, prof_p, mere, prof_m, adresse1, adresse2, telephone1, telephone2, Obs, ech1, ech2, "
            "ech3, ech4, ech5, ech6, ech7, ech8, ech9, ech10, ech11, ech12, total_avance, sortie, num_sortie "
            "FROM EFFECTIF WHERE Num = ?"),
        {num});
    if (!r.ok())
        return r.error();
    const platform::Recordset& l = r.value();
    if (l.eof())
        return std::optional<FicheEleve>();
    FicheEleve f;
    int i = 0;
    // Each call reads column i and moves on, so the assignments below must follow the SELECT list
    // exactly: a column added to one and not the other shifts every field after it.
    const auto suivant = [&] { return l.value(i++); };
    f.Num = suivant().toInt();
    f.classe = suivant().toInt();
    const QVariant insc = suivant();
    // Shown as the number's text, so a stored 125 reads "125"; a Null stays empty rather than "0".
    f.insc = insc.isNull() ? QString() : QString::number(insc.toLongLong());
    f.nom = sans_tiret(suivant());
    f.prenom = sans_tiret(suivant());
    f.lieu = sans_tiret(suivant());
    f.naiss = sans_tiret(suivant());
    f.a_nom = suivant().toString();
    f.a_prenom = suivant().toString();
    f.a_lieu = suivant().toString();
    f.entree = sans_tiret(suivant());
    // Any stored value but 1, a Null included since it reads 0, shows as 2.
    f.sexe = suivant().toInt() == 1 ? 1 : 2;
    const int q = suivant().toInt();
    // A value outside 1 to 3 becomes 0, so saisie_affichee ticks no status box and
    // enregistre_dossier then keeps the stored value.
    f.q = q >= 1 && q <= 3 ? q : 0;
    for (QString* t :
         {&f.pere, &f.prof_p, &f.mere, &f.prof_m, &f.adresse1, &f.adresse2, &f.telephone1, &f.telephone2, &f.obs})
        *t = suivant().toString();
    // Fills the 12 marks in column order ech1 to ech12: a stored 1 stays 1, anything else, Null
    // included, reads 0.
    for (int& marque : f.ech)
        marque = suivant().toInt() == 1 ? 1 : 0;
    const platform::Money avance = platform::Money::fromDouble(suivant().toDouble());
    // A zero or negative advance shows as an empty text; only an amount above 0 is formatted with
    // the pattern.
    f.avance = avance > platform::Money() ? platform::Format(avance, QStringLiteral("### ###.00")) : QString();
    f.sortie = suivant().toString();
    f.num_sortie = qint32(suivant().toLongLong());

    // Class 0 is not looked up; a class that is not found leaves classe_trouvee false and both
    // denoms empty, while a failed read returns its error.
    if (f.classe != 0) {
        Result<std::optional<Division>> d = lit_division(base, f.classe);
        if (!d.ok())
            return d.error();
        if (d.value()) {
            f.classe_trouvee = true;
            f.denom = d.value()->denom;
            f.a_denom = d.value()->a_denom;
        }
    }
    return std::optional<FicheEleve>(std::move(f));
}

QString ligne_avance(int annee, int langue)
{
    // The line runs left to right toward its amount: the Arabic words and the
    // years keep their own order, and the arrow points at the amount.
    const QString separateur = QStringLiteral("-");
    // Any langue but 1 gives the French line; both pass annee + 1 and the same separator, only the
    // lead words and the arrow differ.
    if (langue == 1)
        return legende_annees(QString::fromUtf8("  تسـبـيـق عـن  "), annee + 1, separateur,
                              QStringLiteral(" --->"));
    return legende_annees(QStringLiteral("Avance sur : "), annee + 1, separateur, QStringLiteral("--->"));
}

Result<std::vector<qint32>> liste_dossiers(SorteListe sorte, qint32 classe)
{
    QString sql;
    switch (sorte) {
    case SorteListe::Classe:
        // Num after the names keeps pupils of the same name in a fixed order between calls.
        sql =
            QStringLiteral("SELECT Num FROM EFFECTIF WHERE classe = ? AND sortie = '-' ORDER BY nom, prenom, Num");
        break;
    case SorteListe::Seul:
        // No sortie filter: pupils who left the roll are listed too.
        sql = QStringLiteral("SELECT Num FROM EFFECTIF WHERE classe = ? ORDER BY nom, prenom, Num");
        break;
    case SorteListe::Presents:
        // A deleted dossier leaves its PRESENTS row: there is nothing to show of it.
        sql = QStringLiteral(
            "SELECT p.Num FROM PRESENTS p WHERE p.classe = ? "
            "AND EXISTS (SELECT 1 FROM EFFECTIF e WHERE e.Num = p.Num) ORDER BY p.Num");
        break;
    }
    Result<platform::Recordset> r = etat().base_annee.openQuery(sql, {classe});
    if (!r.ok())
        return r.error();
    std::vector<qint32> nums;
    // Only reserves room; the loop below still stops on eof whatever recordCount gave.
    nums.reserve(size_t(r.value().recordCount()));
    for (platform::Recordset& l = r.value(); !l.eof(); l.moveNext())
        nums.push_back(qint32(l.value(0).toLongLong()));
    return nums;
}

Result<bool> annee_a_des_dossiers()
{
    return annee_a_des_eleves(etat().base_annee);
}

// Every text box is trimmed; masculin, statut and ech are copied unchanged.
SaisieDossier SaisieDossier::instantane() const
{
    SaisieDossier s = *this;
    for (QString* t :
         {&s.insc, &s.entree, &s.nom, &s.prenom, &s.lieu, &s.naiss, &s.a_nom, &s.a_prenom, &s.a_lieu, &s.pere,
          &s.prof_p, &s.mere, &s.prof_m, &s.adresse1, &s.adresse2, &s.telephone1, &s.telephone2, &s.obs})
        *t = t->trimmed();
    return s;
}

SaisieDossier saisie_affichee(const FicheEleve& f)
{
    SaisieDossier s;
    s.insc = f.insc;
    s.entree = f.entree;
    s.nom = f.nom;
    s.prenom = f.prenom;
    s.lieu = f.lieu;
    s.naiss = f.naiss;
    s.a_nom = f.a_nom;
    s.a_prenom = f.a_prenom;
    s.a_lieu = f.a_lieu;
    s.masculin = f.sexe == 1;
    for (int k = 0; k < 3; ++k)
        s.statut[size_t(k)] = f.q == k + 1;
    s.pere = f.pere;
    s.prof_p = f.prof_p;
    s.mere = f.mere;
    s.prof_m = f.prof_m;
    s.adresse1 = f.adresse1;
    s.adresse2 = f.adresse2;
    s.telephone1 = f.telephone1;
    s.telephone2 = f.telephone2;
    s.obs = f.obs;
    s.ech = f.ech;
    return s;
}

// Only this side is trimmed here; the argument is expected to be a snapshot from instantane,
// already trimmed.
bool SaisieDossier::differe_de(const SaisieDossier& i) const
{
    const SaisieDossier t = instantane();
    return t.insc != i.insc || t.entree != i.entree || t.nom != i.nom || t.prenom != i.prenom ||
           t.lieu != i.lieu || t.naiss != i.naiss || t.a_nom != i.a_nom || t.a_prenom != i.a_prenom ||
           t.a_lieu != i.a_lieu || t.masculin != i.masculin || t.statut != i.statut || t.pere != i.pere ||
           t.prof_p != i.prof_p || t.mere != i.mere || t.prof_m != i.prof_m || t.adresse1 != i.adresse1 ||
           t.adresse2 != i.adresse2 || t.telephone1 != i.telephone1 || t.telephone2 != i.telephone2 ||
           t.obs != i.obs || t.ech != i.ech;
}

// Nine digits at most always fit a qint32; a sign, an inner blank or a tenth digit gives none, and
// "00075" gives 75.
std::optional<qint32> numero_inscription(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return t.toInt();
}

ResultatDossier valide_dossier(qint32 num, SaisieDossier& saisie, const SaisieDossier& instantane)
{
    ResultatDossier r;
    // An earlier year is read only: its dossiers are neither checked nor written.
    if (annee_anterieure_ouverte())
        return r;
    if (!date_texte_valide(saisie.entree.trimmed())) {
        r.issue = IssueDossier::RefusMarque;
        r.message = information(QStringLiteral("Date d'entrée omise"));
        return r;
    }
    const std::optional<qint32> numero = numero_inscription(saisie.insc);
    if (!numero) {
        r.issue = IssueDossier::RefusMarque;
        r.message = information(QStringLiteral("N° d'inscription omis"));
        return r;
    }
    if (numero != numero_inscription(instantane.insc)) {
        // Only a number whose value changed, against every pupil but this
        // one: his own 125 retyped "0125" is still his, even when another
        // pupil shares it (an import, an old file).
        const Result<bool> pris = insc_pris(etat().base_annee, *numero, num);
        if (!pris.ok()) {
            r.issue = IssueDossier::Echec;
            r.message = erreur(pris.error());
            return r;
        }
        if (pris.value()) {
            r.issue = IssueDossier::RefusSansMarque;
            r.message = MessageDossier{QStringLiteral("Numéro répété"), mb::Question | mb::OKOnly,
                                       QStringLiteral(" ATTENTION ")};
            return r;
        }
    }
    // An empty birth date is allowed; any other length but 10 is refused while the move goes on.
    const qsizetype naiss = saisie.naiss.trimmed().size();
    if (naiss != 10 && naiss > 0) {
        r.issue = IssueDossier::RefusSansMarque;
        r.message = information(QStringLiteral("La date de naissance doit  être sur (4) quatre chiffres"));
        return r;
    }
    // An impossible date is emptied and the save goes on: with an empty box enregistre_dossier
    // keeps the stored birth date, and naissance_videe lets the window empty its box.
    if (naiss > 0 && CTRL_Date(saisie.naiss) == 1) {
        saisie.naiss.clear();
        r.naissance_videe = true;
    }
    // Compared after the birth date may have been emptied; unchanged, the result stays Inchange.
    if (!saisie.differe_de(instantane))
        return r;
    if (const Status s = enregistre_dossier(num, saisie); !s.ok()) {
        r.issue = IssueDossier::Echec;
        r.message = erreur(s.error());
        return r;
    }
    r.issue = IssueDossier::Enregistre;
    return r;
}

// The number is parsed again, so a direct call cannot store a registration box that is not a
// number.
Status enregistre_dossier(qint32 num, const SaisieDossier& s)
{
    platform::Database& base = etat().base_annee;
    const std::optional<qint32> numero = numero_inscription(s.insc);
    if (!numero)
        return platform::makeError(platform::dberr::InvalidArgument, QStringLiteral("N° d'inscription omis"));
    // The stored row is read first so that fields the dossier does not type (class, sortie,
    // totals) are written back as they were.
    Result<std::optional<Eleve>> lu = lit_eleve(base, num);
    if (!lu.ok())
        return lu.error();
    if (!lu.value())
        return platform::makeError(platform::dberr::NoCurrentRecord,
                                   QStringLiteral("Élève introuvable : ") + QString::number(num));
    Eleve e = *lu.value();
    e.nom = s.nom;
    e.prenom = s.prenom;
    e.a_Nom = s.a_nom;
    e.a_Prenom = s.a_prenom;
    e.a_lieu = s.a_lieu;
    // Both take the number's value, so "0125" stores 125.
    e.insc = e.matricule = *numero;
    e.lieu = s.lieu;
    // A dossier cannot take its birth date away: only a whole date replaces it.
    if (s.naiss.trimmed().size() == 10)
        e.naiss = s.naiss.trimmed();
    else if (e.naiss.trimmed().isEmpty())
        e.naiss = QStringLiteral("-");  // a Null read back: still no birth date, under its marker
    e.entree = s.entree;
    // No status ticked (a stored value none of the three): the stored one stays.
    for (int k = 0; k < 3; ++k) {
        // The first ticked box wins.
        if (s.statut[size_t(k)]) {
            e.q = k + 1;
            break;
        }
    }
    e.sexe = s.masculin ? 1 : 2;
    e.pere = s.pere;
    e.prof_p = s.prof_p;
    e.mere = s.mere;
    e.prof_m = s.prof_m;
    e.adresse1 = s.adresse1;
    e.adresse2 = s.adresse2;
    e.telephone1 = s.telephone1;
    e.telephone2 = s.telephone2;
    e.Obs = s.obs;
    e.ech = s.ech;
    return corrige_eleve(base, e);
}

void place_tables_sur(qint32 num)
{
    EtatPartage& e = etat();
    qint32 classe = 0;
    // The chain stops at the first step that fails; any failure or a missing row leaves classe at
    // 0.
    if (e.tab_effectif.setIndex(QStringLiteral("I_EFFECTIF")).ok() && e.tab_effectif.seek(num).ok() &&
        !e.tab_effectif.noMatch())
        classe = qint32(e.tab_effectif.value(QStringLiteral("classe")).toLongLong());
    platform::Recordset& d = e.tab_divisions;
    if (classe != 0 && d.setIndex(QStringLiteral("I_DIVISIONS")).ok() && d.seek(classe).ok() && !d.noMatch())
        return;
    // Moving past the last record leaves tab_divisions on no row, so a previous pupil's class
    // never stays current; an empty table is left as it is.
    if (d.recordCount() > 0) {
        d.moveLast();
        d.moveNext();
    }
}
