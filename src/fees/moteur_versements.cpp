/*
 * Checks a payment entry and writes fee payments or advances through the data layer, keeping track
 * of the amount by which the totals moved. Every write first runs the checks of verifie: the
 * earlier-year guard, the date, the amount and the object. It then works inside one transaction,
 * reading the row before or after the change. Any failing Status passes through issue_de, which
 * sorts it into Refuse, Introuvable or Echec. Free functions format the stored dates and amounts
 * for the grids and read or save the twelve instalment marks.
 */
#include "fees/moteur_versements.h"

#include "data/champs.h"
#include "data/eleves.h"
#include "data/garde.h"
#include "platform/number_text.h"

#include <QDate>

#include <algorithm>
#include <array>

using platform::Money;
using platform::Result;
using platform::Status;

QString texte_date_incorrecte()
{
    return QStringLiteral("Date incorrecte");
}

QString texte_montant_omis()
{
    return QStringLiteral("Montant omis");
}

QString texte_montant_incorrect()
{
    return QStringLiteral("Montant incorrect");
}

QString texte_introuvable()
{
    return QStringLiteral("Enregistrement introuvable");
}

std::optional<QString> date_stockee(const QString& texte)
{
    // The length first: QDate takes "1/02/2023" for a date.
    if (texte.size() != 10)
        return std::nullopt;
    // For example, "05/02/2023" is stored as "2023-02-05". "31/02/2023" has the right length but
    // is no real day, so it gives none.
    const QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(Qt::ISODate);
}

QString date_montree(const QString& iso)
{
    // Taken apart by hand: a year's book turns a hundred thousand of them.
    const auto chiffre = [&](int i) { return iso.at(i) >= u'0' && iso.at(i) <= u'9'; };
    // The fast path needs digits around dashes at positions 4 and 7, and a real day. For example,
    // "2023-02-05" becomes "05/02/2023". Anything else goes through QDate, and if QDate cannot
    // parse it either, the text comes back unchanged.
    if (iso.size() == 10 && iso.at(4) == u'-' && iso.at(7) == u'-' &&
        std::ranges::all_of(std::array{0, 1, 2, 3, 5, 6, 8, 9}, chiffre) &&
        QDate(iso.left(4).toInt(), iso.mid(5, 2).toInt(), iso.right(2).toInt()).isValid())
        return iso.right(2) + u'/' + iso.mid(5, 2) + u'/' + iso.left(4);
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
}

MontantLu lit_montant(const QString& texte)
{
    // Checked before parsing, so "", "0" and "-" are answered as omitted rather than incorrect.
    if (platform::Val(texte) == 0)
        return {std::nullopt, texte_montant_omis()};
    // "12-5" reads 12 and "1.234" 1.234 leniently: neither is what was meant.
    // Beyond what a stored amount keeps it would come back another figure.
    std::optional<Money> m = Money::parse(texte);
    if (!m || !m->isStorable())
        return {std::nullopt, texte_montant_incorrect()};
    return {m, QString()};
}

QString texte_versement(Money m, const QString& format)
{
    return m.formatShown(format) + QLatin1Char(' ');
}

QString texte_saisi(Money m)
{
    // For example, 1500.50 uses "0.00" and shows its hundredths, while 1500.00 uses "0" and shows
    // a whole number.
    return m.format(m.cents() % 100 != 0 ? QStringLiteral("0.00") : QStringLiteral("0"));
}

namespace {

// A receipt to correct or delete that is not on file: nothing written.
ReponseVersement introuvable()
{
    ReponseVersement r;
    r.issue = Issue::Introuvable;
    r.erreur = platform::makeError(platform::dberr::NoCurrentRecord, texte_introuvable());
    return r;
}

}  // namespace

ReponseVersement MoteurVersements::controle(const SaisieVersement& saisie)
{
    Versement v;
    // The checked values land in a throwaway Versement; only the reply is kept.
    return verifie(saisie, v);
}

Result<QString> MoteurVersements::numero_suivant()
{
    Result<qint64> n = prochain_recu(base_, sorte_);
    if (!n.ok())
        return n.error();
    return n.value() == 1 ? QStringLiteral("1") : platform::Str(n.value());
}

ReponseVersement MoteurVersements::issue_de(const Status& s)
{
    ReponseVersement r;
    if (s.ok())
        return r;
    r.erreur = s.error();
    // A closed year wins over whatever error came in, so the windows show the earlier-year refusal
    // instead of the raw database error.
    if (!annee_modifiable(base_).ok()) {
        r.issue = Issue::Refuse;
        r.annee_anterieure = true;
        r.refus = texte_annee_anterieure();
    } else if (s.number() == platform::dberr::NoCurrentRecord) {
        r.issue = Issue::Introuvable;
    } else {
        r.issue = Issue::Echec;
    }
    return r;
}

ReponseVersement MoteurVersements::verifie(const SaisieVersement& saisie, Versement& v)
{
    ReponseVersement r;
    // The reply starts as Refuse, so every early return below is a refusal. v is filled only once
    // the date and amount have passed.
    r.issue = Issue::Refuse;
    if (Status s = annee_modifiable(base_); !s.ok())
        return issue_de(s);
    const std::optional<QString> date = date_stockee(saisie.date);
    if (!date) {
        r.refus = texte_date_incorrecte();
        return r;
    }
    const MontantLu m = lit_montant(saisie.montant);
    if (!m.montant) {
        r.refus = m.refus;
        return r;
    }
    v.Date = *date;
    v.montant = *m.montant;
    // The object is trimmed before its length is checked, so surrounding blanks never cause a
    // refusal.
    v.Objet = saisie.objet.trimmed();
    if (Status s = verifie_longueur(champs::Versements::Objet, v.Objet); !s.ok()) {
        r.refus = s.description();
        return r;
    }
    r.issue = Issue::Fait;
    return r;
}

ReponseVersement MoteurVersements::nouveau(qint32 eleve, const SaisieVersement& saisie)
{
    Versement v;
    if (ReponseVersement r = verifie(saisie, v); !r.fait())
        return r;
    bool nombre = false;
    v.Num_recu = saisie.recu.trimmed().toLongLong(&nombre);
    // A label that is not a number, or is 0 or less, is sent through issue_de and answered as
    // Echec, or as the year refusal when the year is closed.
    if (!nombre || v.Num_recu <= 0)
        return issue_de(platform::makeError(platform::dberr::InvalidArgument,
                                            QStringLiteral("Numéro de reçu incorrect : ") + saisie.recu));
    v.num_eleve = eleve;
    // One transaction: the row and both totals, and the row read back as written.
    Result<platform::Transaction> t = base_.begin();
    if (!t.ok())
        return issue_de(t.status());
    if (Status s = ajoute_versement_eleve(base_, sorte_, v.Num_recu, eleve, v.Date, v.montant, v.Objet); !s.ok())
        return issue_de(s);
    // The row is read back inside the same transaction, before the commit.
    Result<std::optional<Versement>> ecrit = lit_versement(base_, sorte_, v.Num_recu);
    if (!ecrit.ok())
        return issue_de(ecrit.status());
    if (Status s = t.value().commit(); !s.ok())
        return issue_de(s);
    ReponseVersement r;
    // If the read-back finds no row, the reply falls back to the checked values.
    r.versement = ecrit.value().value_or(v);
    r.d = v.montant;
    return r;
}

ReponseVersement MoteurVersements::corrige(const SaisieVersement& saisie)
{
    Versement v;
    if (ReponseVersement r = verifie(saisie, v); !r.fait())
        return r;
    bool nombre = false;
    const qint64 recu = saisie.recu.trimmed().toLongLong(&nombre);
    Result<platform::Transaction> t = base_.begin();
    if (!t.ok())
        return issue_de(t.status());
    // A label that is not a number looks up receipt 0 instead.
    Result<std::optional<Versement>> avant = lit_versement(base_, sorte_, nombre ? recu : 0);
    if (!avant.ok())
        return issue_de(avant.status());
    if (!avant.value())
        return introuvable();
    if (Status s = corrige_versement(base_, sorte_, recu, v.Date, v.montant, v.Objet); !s.ok())
        return issue_de(s);
    if (Status s = t.value().commit(); !s.ok())
        return issue_de(s);
    ReponseVersement r;
    r.versement = *avant.value();
    r.versement.Date = v.Date;
    r.versement.montant = v.montant;
    r.versement.Objet = v.Objet;
    // For example, 1500 corrected to 1200 gives d = -300.
    r.d = v.montant - avant.value()->montant;
    return r;
}

ReponseVersement MoteurVersements::supprime(qint64 recu)
{
    // supprime skips verifie, so it runs the year guard itself.
    if (Status s = annee_modifiable(base_); !s.ok())
        return issue_de(s);
    Result<platform::Transaction> t = base_.begin();
    if (!t.ok())
        return issue_de(t.status());
    Result<std::optional<Versement>> avant = lit_versement(base_, sorte_, recu);
    if (!avant.ok())
        return issue_de(avant.status());
    if (!avant.value())
        return introuvable();
    if (Status s = supprime_versement(base_, sorte_, recu); !s.ok())
        return issue_de(s);
    if (Status s = t.value().commit(); !s.ok())
        return issue_de(s);
    ReponseVersement r;
    r.versement = *avant.value();
    // The totals drop by the deleted amount, so d is its negative.
    r.d = -avant.value()->montant;
    return r;
}

Result<VersementsEleve> versements_montres(platform::Database& base, Sorte sorte, qint32 eleve,
                                           const QString& format)
{
    Result<std::vector<Versement>> lus = versements_eleve(base, sorte, eleve);
    if (!lus.ok())
        return lus.error();
    VersementsEleve v;
    v.lignes.reserve(lus.value().size());
    for (Versement& r : lus.value()) {
        const QString objet = r.Objet.trimmed();
        QStringList cellules{platform::Str(r.Num_recu), date_montree(r.Date), texte_versement(r.montant, format),
                             objet.isEmpty() ? QString() : QLatin1Char(' ') + objet};
        v.total += r.montant;
        v.lignes.push_back({std::move(r), std::move(cellules)});
    }
    return v;
}

Result<std::optional<Money>> somme_versements(platform::Database& base, Sorte sorte, qint32 eleve)
{
    Result<std::vector<Versement>> lus = versements_eleve(base, sorte, eleve);
    if (!lus.ok())
        return lus.error();
    // No rows give none, which stays apart from rows whose amounts sum to 0.
    if (lus.value().empty())
        return std::optional<Money>();
    return std::optional<Money>(platform::sum(lus.value(), &Versement::montant));
}

Result<Echeances> lit_echeances(platform::Database& base, qint32 eleve)
{
    Result<std::optional<Eleve>> e = lit_eleve(base, eleve);
    if (!e.ok())
        return e.error();
    if (!e.value())
        return platform::makeError(platform::dberr::NoCurrentRecord, texte_introuvable());
    Echeances marques{};
    for (size_t k = 0; k < marques.size(); ++k)
        marques[k] = e.value()->ech[k] != 0 ? 1 : 0;
    return marques;
}

Result<bool> sauve_echeances(platform::Database& base, qint32 eleve, const Echeances& chargees,
                             const Echeances& cochees)
{
    // Identical arrays write nothing and report false.
    if (chargees == cochees)
        return false;
    if (Status s = ecrit_echeances(base, eleve, cochees); !s.ok())
        return s.error();
    return true;
}
