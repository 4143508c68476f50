#include "accounts/impression_livre.h"

#include "shared/etat.h"

using platform::Money;
using platform::Status;
namespace mb = platform::mb;

namespace {

const QString formatLivre = QStringLiteral("### ###.00");

// The boxes of one tab as the book shows them.
struct BoitesOnglet {
    QString report, sous_total, total;
};

BoitesOnglet boites(const LivreCaisse& livre, Onglet o)
{
    const OngletLivre& onglet = livre.de(o);
    // The other receipts' carried-forward box has no trailing blank.
    return {texte_non_nul_livre(onglet.report, o != Onglet::AutresRecettes), texte_non_nul_livre(onglet.somme),
            texte_non_nul_livre(onglet.total())};
}

DemandeEtat demande(const QString& fichier, const SourceLivre& source)
{
    DemandeEtat d;
    d.fichier = fichier;
    d.message_absent = QStringLiteral("Fichier '%1'").arg(fichier);
    d.style_absent = mb::OKOnly | mb::Question;
    d.titre_absent = QStringLiteral("ATTENTION");
    d.remplit_recap2 = true;
    d.champs.append({5, source.titre.trimmed()});
    return d;
}

// A grid row's date, names, fourth column and amount, trimmed.
LigneRecap2 ligne_grille(Onglet o, const LigneLivre& l)
{
    const QStringList cellules = cellules_livre(o, l, 0);
    LigneRecap2 r;
    for (int col = 1; col <= 5; ++col)
        r.obs[size_t(col - 1)] = cellules.at(col).trimmed();
    return r;
}

// The fields the lists' rows fill: the five cells, and for the list of fees
// and advances its year column (obs5) and its numbering (c1).
ChampsRecap2 champs_liste(bool numerotee)
{
    ChampsRecap2 champs{};
    for (size_t i = 0; i < 5; ++i)
        champs[i] = true;
    champs[5] = numerotee;
    champs[7] = numerotee;
    return champs;
}

// A sum of the summary row: "" when 0, a minus when negative, no blank after.
QString somme_recap(Money m)
{
    return m.isZero() ? QString() : m.format(formatLivre);
}

struct OngletListe {
    Onglet onglet;
    const char* entete;  // the heading of the fourth column
    const char* nom;     // what the list lists
};

const OngletListe onglets_liste[] = {
    {Onglet::AutresRecettes, "Statut", "Autres recettes"},
    {Onglet::Salaires, "Période", "Salaires"},
    {Onglet::AutresDepenses, "Objet", "Autres dépenses"},
};

}  // namespace

QString annees_avances(int annee_courante)
{
    return QString::number(annee_courante + 1) + QLatin1Char('_') + QString::number(annee_courante + 2);
}

bool choix_a_imprimer(const LivreCaisse& livre, int option)
{
    switch (option) {
    case 0:
        return !livre.de(Onglet::Frais).lignes.empty() || !livre.de(Onglet::Avances).lignes.empty();
    case 1:
    case 2:
    case 3:
        return !livre.de(onglets_liste[option - 1].onglet).lignes.empty();
    case 4:
        return true;
    default:
        return false;
    }
}

DemandeEtat demande_liste_recettes(const SourceLivre& source)
{
    const LivreCaisse& livre = source.livre;
    const QString annees = annees_avances(etat().annee_courante);
    DemandeEtat d = demande(QStringLiteral("Recette.rpt"), source);
    d.champs.append({7, texte_non_nul_livre(livre.credit()).trimmed()});
    d.champs.append({8, boites(livre, Onglet::Frais).total.trimmed()});
    d.champs.append({9, boites(livre, Onglet::Avances).total.trimmed()});
    d.champs.append({10, annees});

    // Fees, then advances numbered on; the dashes only between the two. The
    // rows are made as Recap2 is written: a year's book holds half a million.
    const LignesLivre& frais = livre.de(Onglet::Frais).lignes;
    const LignesLivre& avances = livre.de(Onglet::Avances).lignes;
    const qsizetype nf = qsizetype(frais.size());
    const qsizetype tirets = nf > 0 && !avances.empty() ? 1 : 0;
    d.source_recap2.nombre = nf + tirets + qsizetype(avances.size());
    d.source_recap2.champs = champs_liste(true);
    d.source_recap2.ligne = [&livre, annees, nf, tirets](qsizetype i) {
        if (i < nf) {
            LigneRecap2 r = ligne_grille(Onglet::Frais, livre.de(Onglet::Frais).lignes[size_t(i)]);
            r.C[0] = i + 1;
            r.obs[5] = QStringLiteral("Année act.");
            return r;
        }
        if (i < nf + tirets) {
            LigneRecap2 r;
            for (size_t k = 0; k <= 5; ++k)
                r.obs[k] = QStringLiteral("--------");
            r.C[0] = 0;
            return r;
        }
        LigneRecap2 r = ligne_grille(Onglet::Avances, livre.de(Onglet::Avances).lignes[size_t(i - nf - tirets)]);
        r.C[0] = i + 1 - tirets;
        r.obs[5] = annees;
        return r;
    };
    return d;
}

Status imprime_liste_recettes(const SourceLivre& source)
{
    return imprime_etat(demande_liste_recettes(source));
}

DemandeEtat demande_liste_onglet(const SourceLivre& source, int k)
{
    Q_ASSERT(k >= 3 && k <= 5);
    const OngletListe& o = onglets_liste[k - 3];
    const BoitesOnglet b = boites(source.livre, o.onglet);
    DemandeEtat d = demande(QStringLiteral("Liste345.rpt"), source);
    d.champs.append({6, b.report.trimmed()});
    d.champs.append({7, b.total.trimmed()});
    d.champs.append({8, QString::fromUtf8(o.entete)});
    // A printed list says what it lists; the heading alone does not.
    d.champs.append({9, QString::fromUtf8(o.nom)});
    const LignesLivre& lignes = source.livre.de(o.onglet).lignes;
    d.source_recap2.nombre = qsizetype(lignes.size());
    d.source_recap2.champs = champs_liste(false);
    d.source_recap2.ligne = [&lignes, onglet = o.onglet](qsizetype i) {
        return ligne_grille(onglet, lignes[size_t(i)]);
    };
    return d;
}

Status imprime_liste_onglet(const SourceLivre& source, int k)
{
    return imprime_etat(demande_liste_onglet(source, k));
}

DemandeEtat demande_recapitulatif(const SourceLivre& source)
{
    const LivreCaisse& livre = source.livre;
    DemandeEtat d = demande(QStringLiteral("Recap.rpt"), source);
    const QString avances = boites(livre, Onglet::Avances).total;
    const bool memoire = !avances.isEmpty();
    d.champs.append({6, memoire ? QStringLiteral("Pour mémoire") : QString()});
    d.champs.append({7, memoire ? QStringLiteral("Avances sur année ") + annees_avances(etat().annee_courante) +
                                      QStringLiteral("----> ") + avances
                                : QString()});
    // The boxes as shown, blanks kept: carried forward, period, total.
    int champ = 8;
    for (const Onglet o : {Onglet::Frais, Onglet::AutresRecettes, Onglet::Salaires, Onglet::AutresDepenses}) {
        const BoitesOnglet b = boites(livre, o);
        d.champs.append({champ++, b.report});
        d.champs.append({champ++, b.sous_total});
        d.champs.append({champ++, b.total});
    }
    d.champs.append({20, texte_non_nul_livre(livre.solde())});

    // One row of six sums, from the figures behind the boxes.
    const auto deux = [&](Onglet a, Onglet b, auto figure) {
        return somme_recap(figure(livre.de(a)) + figure(livre.de(b)));
    };
    const auto report = [](const OngletLivre& o) { return o.report; };
    const auto periode = [](const OngletLivre& o) { return o.somme; };
    const auto total = [](const OngletLivre& o) { return o.total(); };
    LigneRecap2 r;
    r.obs[1] = deux(Onglet::Frais, Onglet::AutresRecettes, report);
    r.obs[2] = deux(Onglet::Frais, Onglet::AutresRecettes, periode);
    r.obs[3] = deux(Onglet::Frais, Onglet::AutresRecettes, total);
    r.obs[4] = deux(Onglet::Salaires, Onglet::AutresDepenses, report);
    r.obs[5] = deux(Onglet::Salaires, Onglet::AutresDepenses, periode);
    r.obs[6] = deux(Onglet::Salaires, Onglet::AutresDepenses, total);
    d.lignes_recap2.push_back(std::move(r));
    return d;
}

Status imprime_recapitulatif(const SourceLivre& source)
{
    return imprime_etat(demande_recapitulatif(source));
}
