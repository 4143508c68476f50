/*
 * Handles an agent's account of money movements in the year database. Each list maps to a book and
 * a counterpart code, so that movements load per list, are summed, and give a balance of refunds
 * minus advances. Amounts are formatted for the account's cells. The shared `cases_mouvement`
 * array carries the entry form's fields both ways: `prepare_cases_mouvement` fills it, and
 * `saisie_des_cases` and `reponse_ok` read it back. `enregistre_mouvement` then checks the entry
 * and writes it in one transaction. Every database error becomes a `ReponseMouvement` through
 * `echec`.
 */
#include "accounts/compte_agent.h"

#include "accounts/saisie_mouvement.h"
#include "data/garde.h"
#include "database/database.h"
#include "fees/moteur_versements.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "shared/etat.h"

using platform::Money;
using platform::Result;
using platform::Status;

namespace {

const QString formatMontant = QStringLiteral("# ### ##0.00");

// A missing current record is reported as an altered movement, with no error kept. For any other
// error the error is kept, and `annee_anterieure` is set only when the record was not updatable
// while a previous year is open.
ReponseMouvement echec(const platform::Error& e)
{
    ReponseMouvement r;
    if (e.number == platform::dberr::NoCurrentRecord) {
        r.issue = IssueMouvement::Altere;
        return r;
    }
    r.issue = IssueMouvement::Echec;
    r.erreur = e;
    r.annee_anterieure = e.number == platform::dberr::NotUpdatable && annee_anterieure_ouverte();
    return r;
}

ReponseMouvement refus(const QString& texte)
{
    ReponseMouvement r;
    r.issue = IssueMouvement::Refuse;
    r.refus = texte;
    return r;
}

// The pattern's literal blanks come before the first digit too: the text
// starts at the sign or the first digit, so that "-1 000.00" reads whole.
QString montant_agent(Money m)
{
    // The pattern is applied to the absolute value and the minus sign is added after the blanks
    // are stripped, so the sign sits right against the digits.
    const bool negatif = m < Money();
    QString t = (negatif ? -m : m).format(formatMontant);
    qsizetype debut = 0;
    while (debut < t.size() && t.at(debut) == QLatin1Char(' '))
        ++debut;
    t.remove(0, debut);
    return negatif ? QLatin1Char('-') + t : t;
}

// Both the agent and the counterpart code must match. Advances and salaries share the expense book
// and differ only by counterpart (0 and 1), so the book alone cannot tell them apart.
bool de_la_liste(const Mouvement& m, Liste liste, qint32 agent)
{
    return m.num_agent == agent && m.contrepartie == contrepartie_de(liste);
}

}  // namespace

// Only refunds go to the receipts book; every other list goes to the expense book.
Livre livre_de(Liste liste)
{
    return liste == Liste::Remboursements ? Livre::Recettes : Livre::Depenses;
}

int contrepartie_de(Liste liste)
{
    return liste == Liste::Salaires ? 1 : 0;
}

Money CompteAgent::solde() const
{
    return calcule_solde_agent(total(Liste::Remboursements), total(Liste::Avances));
}

Result<std::vector<Mouvement>> charge_mouvements(qint32 agent, Liste liste)
{
    return mouvements_agent(etat().base_annee, livre_de(liste), agent, contrepartie_de(liste));
}

// The agent read may be empty, and that is kept as it is. The first failing list load returns its
// error, so a partly loaded account is never returned.
Result<CompteAgent> ouvre_compte_agent(qint32 agent)
{
    CompteAgent c;
    Result<std::optional<Agent>> lu = lit_agent(etat().base_annee, agent);
    if (!lu.ok())
        return lu.error();
    c.agent = lu.value();
    for (const Liste l : listes_compte) {
        Result<std::vector<Mouvement>> m = charge_mouvements(agent, l);
        if (!m.ok())
            return m.error();
        // Slots are indexed by the list value minus one, so list values start at 1. The total is
        // taken before the vector is moved out.
        c.totaux[size_t(l) - 1] = total_mouvements(m.value());
        c.mouvements[size_t(l) - 1] = std::move(m).value();
    }
    return c;
}

Money total_mouvements(const std::vector<Mouvement>& mouvements)
{
    return platform::sum(mouvements, &Mouvement::montant);
}

// Salaries play no part in the balance. For example, 150.00 refunded and 200.00 advanced give
// -50.00.
Money calcule_solde_agent(Money remboursements, Money avances)
{
    return remboursements - avances;
}

// Any category outside 0 to 2 gives a single blank. Each label keeps its leading blank.
QString texte_categorie(int q)
{
    switch (q) {
    case 0:
        return QStringLiteral(" Enseignant");
    case 1:
        return QStringLiteral(" Administratif ");
    case 2:
        return QStringLiteral(" Service");
    default:
        return QStringLiteral(" ");
    }
}

QStringList cellules_mouvement(const Mouvement& m)
{
    return {date_montree(m.Date), montant_agent(m.montant) + QLatin1Char(' '), m.ref};
}

QString texte_total_agent(Money m)
{
    // A zero total shows as an empty cell. Any other total gets two trailing blanks.
    return m.isZero() ? QString() : montant_agent(m) + QStringLiteral("  ");
}

void ecrit_case_mouvement(int element, const QString& texte)
{
    // Each cell is stored padded to `largeur_case_mouvement`, so readers of these cells trim what
    // they get.
    etat().cases_mouvement[size_t(element)] = texte_fixe(texte, largeur_case_mouvement);
}

QString case_mouvement(int element)
{
    return etat().cases_mouvement[size_t(element)];
}

QString texte_montant_case(Money m)
{
    return m.isZero() ? QString() : m.format(QStringLiteral("########0.00"));
}

void prepare_cases_mouvement(Liste liste, const Mouvement* corrige)
{
    // Cells 1 to 10 are cleared first so that nothing from a previous entry remains.
    for (int i = 1; i <= 10; ++i)
        ecrit_case_mouvement(i, QString());
    // Mode is 1 for a correction and 0 for a new entry. Sorte is 0 for refunds and 1 for either
    // expense list.
    ecrit_case_mouvement(cases::mode, corrige ? QStringLiteral("1") : QStringLiteral("0"));
    ecrit_case_mouvement(cases::sorte, liste == Liste::Remboursements ? QStringLiteral("0") : QStringLiteral("1"));
    if (!corrige) {
        ecrit_case_mouvement(cases::nouveau, QStringLiteral("0"));
        ecrit_case_mouvement(cases::date, platform::today().toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    // A correction prefills the form from the stored movement; a new entry starts with today's
    // date and an empty amount.
    ecrit_case_mouvement(cases::date, date_montree(corrige->Date));
    ecrit_case_mouvement(cases::montant, texte_montant_case(corrige->montant));
    ecrit_case_mouvement(cases::objet, corrige->ref.trimmed());
}

bool reponse_ok()
{
    // The cell is padded, so it is trimmed before it is compared.
    return case_mouvement(cases::reponse).trimmed() == QLatin1String("OK");
}

SaisieMouvement saisie_des_cases()
{
    return {case_mouvement(cases::date), case_mouvement(cases::montant), case_mouvement(cases::objet)};
}

QString texte_mouvement_altere()
{
    return QStringLiteral("Mouvement altéré");
}

ReponseMouvement enregistre_mouvement(Liste liste, qint32 agent, const SaisieMouvement& saisie,
                                      std::optional<qint32> corrige)
{
    const std::optional<QString> date = date_stockee(saisie.date.trimmed());
    if (!date)
        return refus(texte_date_incorrecte());
    // An empty amount is reported as an incomplete entry. An amount that cannot be parsed, or that
    // cannot be stored, is reported as an incorrect amount.
    const std::optional<Money> montant = Money::parse(saisie.montant);
    if (!montant || !montant->isStorable())
        return refus(saisie.montant.trimmed().isEmpty() ? QStringLiteral("Saisie incomplète")
                                                        : texte_montant_incorrect());

    platform::Database& base = etat().base_annee;
    const Livre livre = livre_de(liste);
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return echec(t.error());
    Mouvement m;
    m.Date = *date;
    m.montant = *montant;
    m.ref = saisie.ref.trimmed();
    m.contrepartie = contrepartie_de(liste);
    m.num_agent = agent;
    Status s;
    if (corrige) {
        Result<std::optional<Mouvement>> avant = lit_mouvement(base, livre, *corrige);
        if (!avant.ok())
            return echec(avant.error());
        // A correction whose number is missing, or belongs to another agent or list, is treated
        // like a vanished record and so reported as altered.
        if (!avant.value() || !de_la_liste(*avant.value(), liste, agent))
            return echec(platform::makeError(platform::dberr::NoCurrentRecord));
        m.Num = *corrige;
        s = corrige_mouvement(base, livre, m);
    } else {
        Result<qint32> num = prochain_mouvement(base, livre);
        if (!num.ok())
            return echec(num.error());
        m.Num = num.value();
        s = ajoute_mouvement(base, livre, m);
    }
    // Commit runs only when the insert or update succeeded.
    if (s.ok())
        s = t.value().commit();
    if (!s.ok())
        return echec(s.error());
    ReponseMouvement r;
    r.Num = m.Num;
    return r;
}

ReponseMouvement supprime_mouvement_agent(Liste liste, qint32 Num)
{
    const Status s = supprime_mouvement(etat().base_annee, livre_de(liste), Num);
    if (!s.ok())
        return echec(s.error());
    ReponseMouvement r;
    r.Num = Num;
    return r;
}

Result<std::optional<Mouvement>> retrouve_mouvement(Liste liste, qint32 agent, qint32 Num)
{
    Result<std::optional<Mouvement>> m = lit_mouvement(etat().base_annee, livre_de(liste), Num);
    // A movement from another agent or list is returned as not found instead of being exposed.
    if (m.ok() && m.value() && !de_la_liste(*m.value(), liste, agent))
        return std::optional<Mouvement>();
    return m;
}
