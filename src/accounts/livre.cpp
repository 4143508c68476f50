#include "accounts/livre.h"

#include "fees/moteur_versements.h"
#include "platform/number_text.h"
#include "shared/annees_en_ordre.h"
#include "shared/etat.h"
#include "shared/key_filters.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

using platform::Money;
using platform::Result;

namespace {

const QString formatLivre = QStringLiteral("### ###.00");

const std::array<DescriptionOnglet, 5> descriptions{{
    {"Frais_Scol", "Num_recu", std::nullopt, Personne::Eleve, Colonne4::Classe},
    {"F_Avances", "Num_recu", std::nullopt, Personne::Eleve, Colonne4::Classe},
    {"Recettes", "Num", std::nullopt, Personne::Agent, Colonne4::Categorie},
    {"Depenses", "Num", 1, Personne::Agent, Colonne4::Ref},
    {"Depenses", "Num", 0, Personne::Agent, Colonne4::Ref},
}};

QString table(const DescriptionOnglet& d)
{
    return QString::fromLatin1(d.table);
}

// The condition on contrepartie, with its parameter, for the expense tabs.
QString filtre(const DescriptionOnglet& d, QVariantList& params)
{
    if (!d.contrepartie)
        return QString();
    params.append(*d.contrepartie);
    return QStringLiteral("t.contrepartie = ? AND ");
}

// A stored amount in whole hundredths, as SQL gives it to the rows and to the
// carried-forward sums alike, as the ledger sums: one rounding for every
// figure of the book. Null stays Null; beyond the range an overflow.
const QString centimes = QStringLiteral("CAST(round(t.montant * 100) AS INTEGER)");

}  // namespace

const DescriptionOnglet& description(Onglet onglet)
{
    return descriptions[size_t(onglet)];
}

Money LivreCaisse::credit() const
{
    return de(Onglet::Frais).total() + de(Onglet::AutresRecettes).total();
}

Money LivreCaisse::debit() const
{
    return de(Onglet::Salaires).total() + de(Onglet::AutresDepenses).total();
}

Money LivreCaisse::solde() const
{
    return credit() - debit();
}

// ---- The rows ---------------------------------------------------------------

namespace {

constexpr qint64 montantNul = std::numeric_limits<qint64>::min();

}  // namespace

LigneLivre LignesLivre::operator[](size_t i) const
{
    const Ligne& r = lignes_[i];
    LigneLivre l;
    if (r.centimes != montantNul)
        l.montant = Money::fromCents(r.centimes);
    if (!noms_)
        return l;
    if (r.date >= 0)
        l.Date = noms_->dates[size_t(r.date)];
    if (r.personne >= 0) {
        const NomsLivre::Personne& p = noms_->personnes[size_t(r.personne)];
        l.cle = p.cle;
        l.q = p.q;
        l.nom = p.nom;
        l.prenom = p.prenom;
    }
    if (r.denom >= 0)
        l.denom = noms_->textes[size_t(r.denom)];
    if (r.ref >= 0)
        l.ref = noms_->textes[size_t(r.ref)];
    return l;
}

LigneLivre LignesLivre::at(size_t i) const
{
    (void)lignes_.at(i);
    return (*this)[i];
}

std::optional<qint32> LignesLivre::cle(size_t i) const
{
    const qint32 p = lignes_[i].personne;
    if (p < 0 || !noms_)
        return std::nullopt;
    return noms_->personnes[size_t(p)].cle;
}

NomsLivre& LignesLivre::noms()
{
    // The tabs of a book share their names; a row given to one copy of them
    // is its own.
    if (!noms_)
        noms_ = std::make_shared<NomsLivre>();
    else if (noms_.use_count() > 1)
        noms_ = std::make_shared<NomsLivre>(*noms_);
    return *noms_;
}

void LignesLivre::push_back(const LigneLivre& l)
{
    NomsLivre& n = noms();
    const auto ajoute = [](auto& v, auto valeur) {
        v.push_back(std::move(valeur));
        return qint32(v.size() - 1);
    };
    Ligne r;
    if (!l.Date.isEmpty())
        r.date = ajoute(n.dates, l.Date);
    if (l.montant)
        r.centimes = l.montant->cents();
    if (l.cle)
        r.personne = ajoute(n.personnes, NomsLivre::Personne{*l.cle, l.q, l.nom, l.prenom});
    if (l.denom)
        r.denom = ajoute(n.textes, *l.denom);
    if (!l.ref.isEmpty())
        r.ref = ajoute(n.textes, l.ref);
    lignes_.push_back(r);
}

// Places among the book's names by a pupil's, class's or agent's number.
// Numbers given by the engine run from one with few gaps: held then as a
// table by number, which a whole year's half million rows look up without
// a hash's scattered reads; scattered numbers keep the hash.
class PlacesParNumero {
public:
    void insert(qint64 num, qint32 place) { hash_.insert(num, place); }

    // Once every number is in.
    void tasse()
    {
        if (hash_.isEmpty())
            return;
        qint64 bas = std::numeric_limits<qint64>::max(), haut = std::numeric_limits<qint64>::min();
        for (auto it = hash_.cbegin(); it != hash_.cend(); ++it) {
            bas = std::min(bas, it.key());
            haut = std::max(haut, it.key());
        }
        // Unsigned: a damaged file's numbers may span the whole range.
        if (quint64(haut) - quint64(bas) >= quint64(4 * hash_.size() + 1024))
            return;
        base_ = bas;
        table_.assign(size_t(quint64(haut) - quint64(bas) + 1), -1);
        for (auto it = hash_.cbegin(); it != hash_.cend(); ++it)
            table_[size_t(quint64(it.key()) - quint64(bas))] = it.value();
        hash_.clear();
    }

    qint32 value(qint64 num) const
    {
        if (table_.empty())
            return hash_.value(num, -1);
        const quint64 i = quint64(num) - quint64(base_);
        return i < table_.size() ? table_[size_t(i)] : -1;
    }

private:
    QHash<qint64, qint32> hash_;
    std::vector<qint32> table_;
    qint64 base_ = 0;
};

// The book's reads: each tab's rows in the order of an index (date, then
// receipt or movement number), without a join; the names of the pupils and
// classes, or of the agents, read once for the book when a tab of theirs has
// a row, each held once; a day's date held once for its rows.
class LectureLivre {
public:
    explicit LectureLivre(platform::Database& base) : base_(base), noms_(std::make_shared<NomsLivre>()) {}

    platform::Result<OngletLivre> onglet(Onglet onglet, const QString& debut, const QString& fin);

private:
    platform::Status lit_eleves();
    platform::Status lit_agents();
    qint32 texte(const QString& t);

    platform::Database& base_;
    std::shared_ptr<NomsLivre> noms_;
    bool eleves_lus_ = false;
    bool agents_lus_ = false;
    PlacesParNumero eleves_, agents_, classes_;
    QHash<QString, qint32> textes_;
};

qint32 LectureLivre::texte(const QString& t)
{
    const auto it = textes_.constFind(t);
    if (it != textes_.constEnd())
        return it.value();
    noms_->textes.push_back(t);
    return textes_.insert(t, qint32(noms_->textes.size() - 1)).value();
}

platform::Status LectureLivre::lit_eleves()
{
    if (eleves_lus_)
        return {};
    eleves_lus_ = true;
    if (platform::Status s =
            base_.read(QStringLiteral("SELECT Num, nom, prenom FROM EFFECTIF"), {},
                       [&](const platform::Row& q) {
                           noms_->personnes.push_back({qint32(q.integer(0)), std::nullopt, q.text(1), q.text(2)});
                           eleves_.insert(q.integer(0), qint32(noms_->personnes.size() - 1));
                       });
        !s.ok())
        return s;
    eleves_.tasse();
    const platform::Status s =
        base_.read(QStringLiteral("SELECT Num, denom FROM DIVISIONS WHERE denom IS NOT NULL"), {},
                   [&](const platform::Row& q) { classes_.insert(q.integer(0), texte(q.text(1))); });
    classes_.tasse();
    return s;
}

platform::Status LectureLivre::lit_agents()
{
    if (agents_lus_)
        return {};
    agents_lus_ = true;
    const platform::Status s =
        base_.read(QStringLiteral("SELECT Num, nom, prenom, q FROM Agents"), {}, [&](const platform::Row& q) {
            noms_->personnes.push_back({qint32(q.integer(0)),
                                        q.isNull(3) ? std::nullopt : std::optional<int>(int(q.integer(3))),
                                        q.text(1), q.text(2)});
            agents_.insert(q.integer(0), qint32(noms_->personnes.size() - 1));
        });
    agents_.tasse();
    return s;
}

Result<OngletLivre> LectureLivre::onglet(Onglet onglet, const QString& debut, const QString& fin)
{
    const DescriptionOnglet& d = description(onglet);
    const bool eleve = d.personne == Personne::Eleve;
    QVariantList params;
    const QString sql =
        QStringLiteral("SELECT t.Date, %1, %2 FROM %3 t WHERE ")
            .arg(centimes,
                 eleve ? QStringLiteral("t.num_eleve, t.num_classe") : QStringLiteral("t.num_agent, t.ref"),
                 table(d)) +
        filtre(d, params) +
        QStringLiteral("t.Date >= ? AND t.Date <= ? ORDER BY t.Date, t.%1").arg(QString::fromLatin1(d.numero));
    params << debut << fin;

    OngletLivre o;
    o.lignes.noms_ = noms_;
    const PlacesParNumero& personnes = eleve ? eleves_ : agents_;
    platform::SharedTexts partages;
    QString jour;
    qint32 place_jour = -1;
    // The names are read at the first row: a period without rows reads none,
    // and the rows are asked once.
    bool premiere = true;
    platform::Status noms;
    const platform::Status lu = base_.read(sql, params, [&](const platform::Row& q) {
        if (premiere) {
            premiere = false;
            noms = eleve ? lit_eleves() : lit_agents();
        }
        if (!noms.ok())
            return;
        LignesLivre::Ligne r;
        if (!q.isNull(0)) {
            // Rows of one day follow each other: its date is held once.
            const QString date = partages.text(q, 0);
            if (place_jour < 0 || date != jour) {
                jour = date;
                noms_->dates.push_back(date);
                place_jour = qint32(noms_->dates.size() - 1);
            }
            r.date = place_jour;
        }
        if (!q.isNull(1)) {
            const Money m = Money::fromCents(q.integer(1));
            r.centimes = m.cents();
            o.somme += m;
        }
        if (!q.isNull(2))
            r.personne = personnes.value(q.integer(2));
        if (eleve) {
            if (!q.isNull(3))
                r.denom = classes_.value(q.integer(3));
        } else if (!q.isNull(3)) {
            r.ref = texte(q.text(3));
        }
        o.lignes.lignes_.push_back(r);
    });
    if (!noms.ok())
        return noms.error();
    if (!lu.ok())
        return lu.error();
    return o;
}

namespace {

Result<Money> calcule_report(platform::Database& base, Onglet onglet, const QString& debut)
{
    // Summed in hundredths, as the ledger sums; Null amounts add nothing.
    const DescriptionOnglet& d = description(onglet);
    QVariantList params;
    const QString sql = QStringLiteral("SELECT sum(%1) FROM %2 t WHERE ").arg(centimes, table(d)) +
                        filtre(d, params) + QStringLiteral("t.Date < ?");
    params.append(debut);
    Result<QVariant> s = base.scalar(sql, params);
    if (!s.ok())
        return s.error();
    return Money::fromCents(s.value().toLongLong());
}

}  // namespace

Result<LivreCaisse> charge_livre(platform::Database& base, const QString& debut, const QString& fin)
{
    LivreCaisse livre;
    livre.debut = debut;
    livre.fin = fin;
    LectureLivre lecture(base);
    // One read of the file for the whole book: its figures and names agree.
    const platform::Status lu = base.readTogether([&]() -> platform::Status {
        for (const Onglet o : onglets_livre) {
            Result<Money> report = calcule_report(base, o, debut);
            if (!report.ok())
                return report.error();
            Result<OngletLivre> onglet = lecture.onglet(o, debut, fin);
            if (!onglet.ok())
                return onglet.error();
            OngletLivre& tab = livre.onglets[size_t(o)];
            tab = std::move(onglet.value());
            tab.report = report.value();
            if (tab.somme.isOverflow() || tab.total().isOverflow())
                return platform::makeError(platform::err::Overflow);
        }
        return {};
    });
    if (!lu.ok())
        return lu.error();
    // A sum beyond the range is said, never shown as a wrapped figure.
    if (livre.solde().isOverflow())
        return platform::makeError(platform::err::Overflow);
    return livre;
}

// ---- The date choice ------------------------------------------------------

namespace {

const QString attention = QStringLiteral("ATTENTION");

ChoixDates refus(const QString& message, const QString& titre = attention)
{
    ChoixDates c;
    c.refus = message;
    c.titre_refus = titre;
    return c;
}

}  // namespace

ChoixDates choix_journee(const QString& jour)
{
    const QString d = jour.trimmed();
    // The length alone would let 31/02/2023 through to the loads.
    const std::optional<QString> iso = d.size() < 10 ? std::nullopt : date_stockee(d);
    if (!iso)
        return refus(QStringLiteral("Date incorrecte"));
    ChoixDates c;
    c.debut = c.fin = *iso;
    c.titre = QStringLiteral("Journée du ") + date_avec_jour(d);
    return c;
}

ChoixDates choix_periode(const QString& du, const QString& au)
{
    const QString d1 = du.trimmed();
    const QString d2 = au.trimmed();
    if (d1.size() < 10 || d2.size() < 10)
        return refus(QStringLiteral("Saisie incomplète"));
    const std::optional<QString> debut = date_stockee(d1);
    const std::optional<QString> fin = date_stockee(d2);
    if (!debut || !fin)
        return refus(QStringLiteral("Date incorrecte"));
    // ISO texts compare as the dates they hold.
    if (*fin < *debut)
        return refus(QStringLiteral("Dates inversées"), QStringLiteral("Velmora"));
    ChoixDates c;
    c.debut = *debut;
    c.fin = *fin;
    c.titre = QStringLiteral("Période du  ") + date_avec_jour(d1) + QStringLiteral(" au ") + date_avec_jour(d2);
    return c;
}

QString date_avec_jour(const QString& date)
{
    // The year/month/day form reads without doubt as a date.
    const QDate jour = QDate::fromString(inverse_date(date), QStringLiteral("yyyy/MM/dd"));
    QString nom;
    if (jour.isValid()) {
        // noms_jours counts from Sunday = 1; Qt from Monday = 1.
        const int index = jour.dayOfWeek() % 7 + 1;
        nom = etat().noms_jours[size_t(index)].trimmed();
    }
    return nom + QStringLiteral("  ") + date;
}

// ---- Texts ------------------------------------------------------------------

QString texte_numero(int n)
{
    return QLatin1Char(' ') + platform::Str(n);
}

QString categorie_livre(int q)
{
    switch (q) {
    case 0:
        return QStringLiteral(" Enseignant");
    case 1:
        return QStringLiteral(" Adminstratif");
    case 2:
        return QStringLiteral(" Ag. service");
    default:
        return QStringLiteral(" Autre");
    }
}

QString texte_montant_livre(Money m)
{
    return m.format(formatLivre) + QLatin1Char(' ');
}

QString texte_non_nul_livre(Money m, bool blanc)
{
    if (m.isZero())
        return QString();
    return blanc ? texte_montant_livre(m) : m.format(formatLivre);
}

QStringList cellules_livre(Onglet onglet, const LigneLivre& l, int n)
{
    const auto blanc = [](const QString& t) { return QLatin1Char(' ') + t; };
    QString nom, prenom, quatrieme;
    if (l.cle) {
        nom = blanc(l.nom);
        prenom = blanc(l.prenom);
    }
    switch (description(onglet).colonne4) {
    case Colonne4::Classe:
        if (l.denom)
            quatrieme = blanc(*l.denom);
        break;
    case Colonne4::Categorie:
        // An agent no longer on file has no category either.
        if (l.cle)
            quatrieme = categorie_livre(l.q.value_or(-1));
        break;
    case Colonne4::Ref:
        quatrieme = l.ref;
        break;
    }
    return {texte_numero(n),
            date_montree(l.Date),
            nom,
            prenom,
            quatrieme,
            l.montant ? texte_montant_livre(*l.montant) : QString()};
}

QString legende_avances(int langue, int annee_courante)
{
    const QString texte =
        langue == 1 ? QStringLiteral("   تـسـبـيـق للـسـنـة    ") : QStringLiteral(" (+) Avances sur année ");
    return legende_annees(texte, annee_courante + 1, QStringLiteral("_"));
}
