// The output of velmora-jet-reader read back, then the rows the import takes
// from it: any bytes are read whole, refused with the line that is wrong, or
// taken as a refusal of the file; what is read holds the tables and fields
// asked, a table read short or a Num read twice is always told, each row of a
// file typed on two machines has its code page, and the rows go through the
// listing and the conversion of the import without a fault: what would be
// written fits its fields, a birth date is one the date check accepts, a
// pupil stored without any name is told.
#include "support.h"

#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"
#include "shared/key_filters.h"

#include <QSet>

#include <algorithm>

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
    const std::vector<TableJet>& tables = r.value().lecture.tables;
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
    for (const TableJet& t : tables) {
        if (t.attendues < 0 || (t.illisibles > 0 && t.lignes.isEmpty()))
            fuzz::faute(QStringLiteral("un compte impossible"));
    }
    const BaseSoeur base(r.value().lecture);
    const std::optional<QString> dommage = base.dommage();
    if (!dommage && !std::all_of(tables.begin(), tables.end(), [](const TableJet& t) { return t.entiere(); }))
        fuzz::faute(QStringLiteral("une table lue en partie sans message"));
    // A file said whole gives each pupil once, his Num his alone.
    QSet<qint32> nums;
    for (qint32 cle = 0; !dommage && base.eleve(cle); ++cle) {
        if (nums.contains(base.eleve(cle)->Num))
            fuzz::faute(QStringLiteral("un Num lu deux fois sans message"));
        nums.insert(base.eleve(cle)->Num);
    }
    const bool partage = r.value().lecture.codage.partage;
    for (const TableJet& t : tables) {
        if (t.pages.size() != (partage ? t.lignes.size() : 0))
            fuzz::faute(QStringLiteral("une ligne sans sa page de code"));
    }
    for (const Boite& b : boites_ouverture(base, QStringLiteral("2022.MDB"))) {
        if (b.texte.isEmpty())
            fuzz::faute(QStringLiteral("une boîte vide"));
    }
    for (const ClasseSource& c : base.classes()) {
        for (const EleveSource& e : base.eleves(c.num)) {
            const EleveSoeur* s = base.eleve(e.cle);
            if (!s) {
                fuzz::faute(QStringLiteral("un élève listé introuvable"));
                continue;
            }
            const EleveConverti converti = convertit_eleve(*s);
            // What is written stands in its fields, the date in its form.
            const Eleve& v = converti.eleve;
            if (converti.depassements.isEmpty() &&
                (v.nom.size() > 20 || v.prenom.size() > 20 || v.a_Nom.size() > 20 || v.a_Prenom.size() > 20 ||
                 v.lieu.size() > 20))
                fuzz::faute(QStringLiteral("un texte trop long accepté"));
            if (v.naiss != QStringLiteral("-") && !date_acceptee(v.naiss))
                fuzz::faute(QStringLiteral("une date de naissance refusée par le contrôle acceptée"));
            if (!converti.depassements.isEmpty())
                (void)boite_eleves_refuses({{e, converti.depassements}}, 1, true);
            // A pupil stored without any name is told.
            const auto manque = [](const QString& n) { return n.isEmpty() || n == QStringLiteral("-"); };
            if (converti.sans_nom != (manque(v.nom) && manque(v.prenom) && manque(v.a_Nom) && manque(v.a_Prenom)))
                fuzz::faute(QStringLiteral("un élève sans nom qui n'est pas dit"));
            if (converti.sans_nom &&
                !texte_import_effectue({}, {{s->insc, s->insc}}).contains(QStringLiteral("sans nom")))
                fuzz::faute(QStringLiteral("un élève sans nom absent du message"));
        }
    }
    return 0;
}
