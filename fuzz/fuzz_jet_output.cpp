// The output of velmora-jet-reader read back, then the rows the import takes
// from it: any bytes are read whole, refused with the line that is wrong, or
// taken as a refusal of the file; what is read holds the tables and fields
// asked, and the rows go through the listing and the checks of the import
// without a fault.
#include "support.h"

#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<DemandeJet> demandes = demandes_import();
    const QByteArray sortie(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::Result<SortieJet> r = analyse_sortie_jet(sortie, demandes);
    if (!r.ok()) {
        if (!r.error().description.startsWith(QStringLiteral("ligne ")))
            fuzz::faute(QStringLiteral("une erreur qui ne nomme pas sa ligne : ") + r.error().description);
        return 0;
    }
    if (r.value().refus)
        return 0;
    const std::vector<TableJet>& tables = r.value().tables;
    if (tables.size() != size_t(demandes.size()))
        fuzz::faute(QStringLiteral("des tables manquent"));
    for (size_t t = 0; t < tables.size(); ++t) {
        if (tables[t].nom != demandes[qsizetype(t)].table || tables[t].champs != demandes[qsizetype(t)].champs)
            fuzz::faute(QStringLiteral("une table autre que celle demandée"));
        for (const QVariantList& ligne : tables[t].lignes) {
            if (ligne.size() != tables[t].champs.size())
                fuzz::faute(QStringLiteral("une ligne incomplète"));
        }
    }
    const BaseSoeur base(tables);
    for (const ClasseSource& c : base.classes()) {
        for (const EleveSource& e : base.eleves(c.num)) {
            const EleveSoeur* s = base.eleve(e.cle);
            if (!s)
                fuzz::faute(QStringLiteral("un élève listé introuvable"));
            const platform::Result<Eleve> converti = convertit_eleve(*s);
            if (converti.ok() && (converti.value().sexe < 1 || converti.value().sexe > 2 ||
                                  converti.value().q < 1 || converti.value().q > 3))
                fuzz::faute(QStringLiteral("un code hors de ses valeurs accepté"));
        }
    }
    return 0;
}
