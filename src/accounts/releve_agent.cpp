/*
 * Turns the account the window shows into a print request. lignes_releve_agent lays the two grids
 * side by side in Recap2 rows. demande_releve_agent adds the report file, its missing-file message
 * and the header fields. imprime_releve_agent records the report name and hands the request to
 * imprime_etat.
 */
#include "accounts/releve_agent.h"

#include "shared/etat.h"

namespace {

// Obs0 is obs[0]: the advance takes obs1 to obs3, the repayment Obs4 to obs6.
void ecrit_cote(LigneRecap2& ligne, size_t premier, const QStringList& cellules)
{
    // value() gives a default QString for a cell the grid row lacks, so a short row still fills
    // all three slots.
    for (size_t c = 0; c < 3; ++c)
        ligne.obs[premier + c] = cellules.value(qsizetype(c));
}

}  // namespace

std::vector<LigneRecap2> lignes_releve_agent(const ReleveAgent& r)
{
    const qsizetype n = std::max(r.lignes_avances.size(), r.lignes_remboursements.size());
    std::vector<LigneRecap2> lignes(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        if (i < r.lignes_avances.size())
            ecrit_cote(lignes[size_t(i)], 1, r.lignes_avances.at(i));
        if (i < r.lignes_remboursements.size())
            ecrit_cote(lignes[size_t(i)], 4, r.lignes_remboursements.at(i));
    }
    return lignes;
}

DemandeEtat demande_releve_agent(const ReleveAgent& r)
{
    DemandeEtat d;
    d.fichier = QString::fromLatin1(fichier_releve_agent);
    d.message_absent = QStringLiteral("Fichier ") + d.fichier + QStringLiteral("  Absent");
    d.champs = {{6, r.nom.trimmed()},   {7, r.prenom.trimmed()},   {8, r.tel.trimmed()},
                {9, r.ville.trimmed()}, {11, r.avances.trimmed()}, {12, r.remboursements.trimmed()},
                {13, r.solde.trimmed()}};
    d.remplit_recap2 = true;
    d.lignes_recap2 = lignes_releve_agent(r);
    return d;
}

platform::Status imprime_releve_agent(const ReleveAgent& r)
{
    // Set before printing, so it names this report even when imprime_etat fails.
    etat().dernier_etat = QString::fromLatin1(fichier_releve_agent);
    return imprime_etat(demande_releve_agent(r));
}
