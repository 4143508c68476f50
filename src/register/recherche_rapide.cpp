/*
 * Trims the search boxes' texts into criteria and runs the search. The pupils found are matched
 * with the class names read in the same call, and each becomes one grid row of text cells,
 * carrying his number and class for the dossier windows.
 */
#include "register/recherche_rapide.h"

#include "data/divisions.h"
#include "data/eleves.h"
#include "platform/money.h"
#include "platform/number_text.h"
#include "register/choix_eleve.h"
#include "shared/key_filters.h"

#include <QHash>

namespace {

QString apres_blanc(const QString& texte)
{
    // An empty text stays empty; any other is shown after one blank, so "DUPONT" becomes "
    // DUPONT".
    return texte.isEmpty() ? QString() : QLatin1Char(' ') + texte;
}

}  // namespace

CriteresRecherche criteres_tapes(const QString& nom, const QString& prenom, const QString& naiss)
{
    return {nom.trimmed(), prenom.trimmed(), naiss.trimmed()};
}

platform::Result<std::vector<EleveTrouve>> cherche_eleves(platform::Database& base, const CriteresRecherche& c)
{
    platform::Result<std::vector<Eleve>> eleves = eleves_cherches(base, c.nom, c.prenom, c.naiss);
    if (!eleves.ok())
        return eleves.error();
    platform::Result<std::vector<Division>> divisions = liste_divisions(base);
    if (!divisions.ok())
        return divisions.error();
    // A class deleted since leaves its pupils' class cell empty, as class 0 does.
    QHash<qint32, QString> denoms;
    for (const Division& d : divisions.value())
        denoms.insert(d.Num, d.denom);

    std::vector<EleveTrouve> trouves;
    trouves.reserve(eleves.value().size());
    // n numbers the rows from 1, in the order the pupils come back.
    int n = 0;
    for (const Eleve& e : eleves.value()) {
        // An exit field that is anything but "-" once trimmed marks the pupil as gone: his class
        // is handed as -1 and his exit date is shown through inverse_date.
        const bool parti = e.sortie.trimmed() != QStringLiteral("-");
        EleveTrouve t;
        t.num = e.Num;
        t.classe = parti ? -1 : e.classe;
        t.cellules = {platform::Str(++n),
                      apres_blanc(e.nom),
                      apres_blanc(e.prenom),
                      e.naiss,
                      apres_blanc(e.lieu),
                      e.classe == 0 ? QString() : denoms.value(e.classe),
                      texte_total_eleve(e.total_versem),
                      texte_total_eleve(e.total_avance),
                      parti ? inverse_date(e.sortie) : QString()};
        trouves.push_back(std::move(t));
    }
    return trouves;
}
