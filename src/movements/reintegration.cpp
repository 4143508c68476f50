/*
 * Reads the pupils who left for the reinstatement window and puts one back on the roll after
 * checks. liste_reintegration sends the next registration number along with the list. reintegre
 * reads the pupil, checks the number he would take and then his class, and only after that calls
 * reintegre_eleve, so every refusal comes before any write. Engine failures become a Critical box
 * through echec and are not returned as errors, so the window always gets an IssueReintegration to
 * show.
 */
#include "movements/reintegration.h"

#include "data/divisions.h"
#include "data/eleves.h"
#include "movements/source_eleves.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "shared/messages.h"

using platform::Database;
using platform::Result;
namespace mb = platform::mb;

namespace {

QString texte(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Every refusal has fait false. The title defaults to the program name unless a caller gives its
// own, such as the empty one for a missing pupil.
IssueReintegration refus(const QString& texte, int style, const QString& titre = platform::programName())
{
    return {false, {texte, style, titre}};
}

// The engine's error text, in a Critical box, for each failed read or write.
IssueReintegration echec(const platform::Error& e)
{
    return refus(texte_erreur(e), mb::Critical);
}

}  // namespace

Result<ListeReintegration> liste_reintegration(Database& base)
{
    ListeReintegration liste;
    // The proposed number is read before the list; if that read fails, no list is returned.
    const Result<qint32> numero = prochain_insc(base);
    if (!numero.ok())
        return numero.error();
    liste.numero_propose = numero.value();
    // The Latin names are shown, the Arabic ones give the order.
    Result<platform::Recordset> r =
        base.openQuery(QStringLiteral("SELECT e.Num, e.nom, e.prenom, e.naiss, d.Num, d.denom, e.insc "
                                      "FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
                                      "WHERE e.sortie <> '-' ORDER BY e.a_Nom, e.a_Prenom, e.Num"));
    if (!r.ok())
        return r.error();
    std::vector<LigneReintegration>& lignes = liste.lignes;
    lignes.reserve(size_t(r.value().recordCount()));
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext()) {
        LigneReintegration l;
        l.Num = qint32(q.value(0).toLongLong());
        l.cellules = {platform::Str(qint64(lignes.size()) + 1),
                      texte(q.value(1)),
                      texte(q.value(2)),
                      texte(q.value(3)),
                      q.value(4).isNull() ? QStringLiteral("???????") : texte(q.value(5)),
                      texte_numero(q.value(6))};
        lignes.push_back(std::move(l));
    }
    return liste;
}

IssueReintegration reintegre(Database& base, qint32 num, std::optional<qint32> nouveau_numero)
{
    const Result<std::optional<Eleve>> eleve = lit_eleve(base, num);
    if (!eleve.ok())
        return echec(eleve.error());
    if (!eleve.value())
        return refus(QStringLiteral("Données introuvables"), mb::OKOnly, QString());
    // The number checked is the new one when given, else the pupil's stored insc, so keeping his
    // own number is checked against other pupils too.
    const Result<bool> pris = insc_pris(base, nouveau_numero.value_or(eleve.value()->insc), num);
    if (!pris.ok())
        return echec(pris.error());
    if (pris.value())
        return refus(QStringLiteral("Numéro répété"), mb::Question | mb::OKOnly, QStringLiteral(" ATTENTION "));
    // The class is the one stored on the pupil's row.
    const Result<std::optional<Division>> classe = lit_division(base, eleve.value()->classe);
    if (!classe.ok())
        return echec(classe.error());
    if (!classe.value())
        return refus(QStringLiteral("Classe de l'élève inexistante"), mb::Critical);
    if (platform::Status s = reintegre_eleve(base, num, nouveau_numero); !s.ok())
        return echec(s.error());
    return {true, {QStringLiteral("Elève réintégré avec succès"), mb::Information, platform::programName()}};
}

Boite numero_omis()
{
    return {QStringLiteral("Numéro d'inscription omis"), mb::Critical, platform::programName()};
}
