/*
 * Builds the boxes and texts of the strike-off window and does its writes. The window tests
 * refus_date_sortie and aucun_eleve_choisi first and vets each dossier with refus_suppression;
 * radie_eleves then strikes the chosen pupils off in one transaction, deletes dossiers only once
 * every strike-off is written, and recounts the classes last. liste_radies reads back the pupils
 * whose sortie is not '-' (a pupil still on the roll keeps '-'), with their class joined. Each
 * engine failure comes back as the Result's error and is not shown here, so the window decides
 * what box to show.
 */
#include "movements/radiation.h"

#include "data/eleves.h"
#include "data/grand_livre.h"
#include "movements/source_eleves.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "shared/key_filters.h"

using platform::Database;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

const QString attention = QStringLiteral("ATTENTION");

// A Null column gives an empty QString; any other value is trimmed of the blanks around it.
QString texte(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

std::optional<Boite> refus_date_sortie(const QString& date)
{
    if (date.trimmed().isEmpty())
        return Boite{QStringLiteral("Date omise"), mb::Information, platform::programName()};
    // Only a return of 1 from CTRL_Date counts as an impossible date; any other value lets the
    // date through.
    if (CTRL_Date(date) == 1)
        return Boite{QStringLiteral("Date incorrecte"), mb::Information, platform::programName()};
    return std::nullopt;
}

Boite aucun_eleve_choisi()
{
    return {QStringLiteral("Aucun élève selectionné"), mb::Exclamation, attention};
}

Result<std::optional<Boite>> refus_suppression(Database& base, qint32 num)
{
    const Result<std::optional<Eleve>> eleve = lit_eleve(base, num);
    if (!eleve.ok())
        return eleve.error();
    if (!eleve.value())
        return std::optional<Boite>();
    const QString refus = QStringLiteral("Le dossier de l'élève ") + eleve.value()->nom + QStringLiteral("  ") +
                          eleve.value()->prenom + QStringLiteral(" ne peut être supprimé\n");
    // A pupil with both is told of his fees only.
    const std::pair<Sorte, const char*> raisons[] = {{Sorte::Frais, "Suppression des frais de scolarité requise"},
                                                     {Sorte::Avance, "Suppression des avances requise"}};
    // An engine error on either query stops the loop at once and is returned, so a failed fee
    // check never falls through to the advance check.
    for (const auto& [sorte, raison] : raisons) {
        const Result<bool> a = eleve_a_versements(base, num, sorte);
        if (!a.ok())
            return a.error();
        if (a.value())
            return std::optional<Boite>(Boite{refus + QString::fromUtf8(raison), mb::Critical, attention});
    }
    return std::optional<Boite>();
}

QString texte_radiation(int choisis, bool supprimer_dossiers)
{
    return QStringLiteral(" \n   Radiation de ") + platform::Str(choisis) + QStringLiteral(" élève(s)") +
           QStringLiteral(" demandée\n") +
           (supprimer_dossiers ? QStringLiteral("   avec suppression des dossiers")
                               : QStringLiteral("   avec Conservation des dossiers"));
}

QString radiation_effectuee(int radies)
{
    return QStringLiteral("Radiation de ") + platform::Str(radies) +
           QStringLiteral(" élève(s) effectuée avec succès");
}

Result<int> radie_eleves(Database& base, const QList<qint32>& cles, const QString& date, const QString& motif,
                         bool supprimer_dossiers)
{
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    // One record is shared by the whole batch: the reversed date, the date as typed and the reason
    // are the same for every pupil. Only num_sortie, left at 0 here, is set for each pupil below.
    Radiation r{inverse_date(date), date.trimmed(), motif.trimmed(), 0};
    QList<qint32> radies;
    for (const qint32 cle : cles) {
        // A key chosen in the window but gone from EFFECTIF since is skipped, not counted, so the
        // result can be smaller than cles.size().
        const Result<QVariant> present =
            base.scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF WHERE Num = ?"), {cle});
        if (!present.ok())
            return present.error();
        if (present.value().toInt() == 0)
            continue;
        // Read again for every pupil, so that those of one strike-off are
        // numbered one after the other in the order of choice.
        const Result<qint32> numero = prochain_num_sortie(base);
        if (!numero.ok())
            return numero.error();
        r.num_sortie = numero.value();
        if (Status s = radie_eleve(base, cle, r); !s.ok())
            return s.error();
        // Only pupils really struck off are kept, so the dossier deletion and the returned count
        // cover exactly them.
        radies.append(cle);
    }
    // Deletion starts only after every strike-off is written. An error from here on returns before
    // the commit below, so the strike-offs already written are not kept either.
    if (supprimer_dossiers) {
        for (const qint32 cle : radies) {
            // The window checked them; a payment that names him would be left without its pupil.
            const Result<std::optional<Boite>> refus = refus_suppression(base, cle);
            if (!refus.ok())
                return refus.error();
            // A refusal found at this point becomes an InvalidArgument error carrying the box's
            // text, which aborts the whole batch, strike-offs included.
            if (refus.value())
                return platform::Error{platform::dberr::InvalidArgument, refus.value()->texte};
            if (Status s = supprime_dossier(base, cle); !s.ok())
                return s.error();
        }
    }
    // One recount for the whole batch, after any deletions, so each Nombre reflects both the
    // departures and the removed dossiers.
    if (Status s = recompte_nombres(base); !s.ok())
        return s.error();
    if (Status s = t.value().commit(); !s.ok())
        return s.error();
    return int(radies.size());
}

Result<std::vector<LigneRadie>> liste_radies(Database& base)
{
    // yyyy/mm/dd sorts as the dates; Num settles pupils who left the same day.
    Result<platform::Recordset> r = base.openQuery(QStringLiteral(
        "SELECT e.Num, e.sortie, e.insc, e.classe, d.Num, d.a_denom, e.lieu, e.naiss, e.a_Prenom, e.a_Nom "
        "FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
        "WHERE e.sortie <> '-' ORDER BY e.sortie, e.Num"));
    if (!r.ok())
        return r.error();
    std::vector<LigneRadie> lignes;
    lignes.reserve(size_t(r.value().recordCount()));
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext()) {
        LigneRadie l;
        l.Num = qint32(q.value(0).toLongLong());
        QString classe;
        // Column 3 is e.classe. A value of 0 leaves the cell empty. A non-zero class with no
        // DIVISIONS row (d.Num Null in the LEFT JOIN) gets the fixed marker; otherwise the cell
        // takes a_denom.
        if (q.value(3).toLongLong() != 0)
            classe = q.value(4).isNull() ? QStringLiteral("محذوف") : texte(q.value(5));
        // The birth date is reversed only when present, so an empty naiss gives an empty cell and
        // is never passed to inverse_date.
        const QString naiss = texte(q.value(7));
        l.cellules = {texte(q.value(1)),
                      texte_numero(q.value(2)),
                      classe,
                      texte(q.value(6)),
                      naiss.isEmpty() ? QString() : inverse_date(naiss),
                      texte(q.value(8)),
                      texte(q.value(9)),
                      platform::Str(qint64(lignes.size()) + 1)};
        lignes.push_back(std::move(l));
    }
    return lignes;
}

QString texte_suppression_dossier(int ligne)
{
    return QStringLiteral("Accord pour suppression du dossier N° ") + platform::Str(ligne);
}

QString texte_suppression_dossiers(int listes)
{
    return QStringLiteral("Confirmer suppression de ") + platform::Str(listes) + QStringLiteral(" dossier(s)");
}

QString dossier_supprime()
{
    return QStringLiteral("Dossier supprimé avec succès");
}

QString dossiers_supprimes(int supprimes)
{
    return platform::Str(supprimes) + QStringLiteral("  dossier(s) supprimé(s)");
}
