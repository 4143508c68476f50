/*
 * Prepares the summons print. fiche_convocation reads the current pupil's name and address and the
 * class name from the shared tables. demande_convocation turns the user's entries into a
 * DemandeEtat for avis_5.RPT (Arabic) or avis_6.RPT (French), carrying the boxes as header fields.
 * imprime_convocation runs that request through imprime_etat.
 */
#include "register/convocation.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "register/dossier.h"
#include "shared/etat.h"

namespace {

// A box as printed: without its outer blanks, dots when nothing is left.
QString ou_points(const QString& boite, int points)
{
    const QString t = boite.trimmed();
    // For example, a box of blanks with points 30 prints as thirty dots.
    return t.isEmpty() ? QString(points, QLatin1Char('.')) : t;
}

QString texte_de(const platform::Recordset& r, const char* champ)
{
    return r.value(QString::fromLatin1(champ)).toString();
}

}  // namespace

FicheConvocation fiche_convocation()
{
    EtatPartage& e = etat();
    // The pupil's fields are read only when place_tables_sur left tab_effectif on a found row;
    // otherwise they stay empty.
    place_tables_sur(e.eleve_courant);
    FicheConvocation f;
    const platform::Recordset& eleve = e.tab_effectif;
    if (!eleve.noMatch() && !eleve.eof() && !eleve.bof()) {
        f.nom = texte_de(eleve, "nom");
        f.prenom = texte_de(eleve, "prenom");
        f.pere = texte_de(eleve, "pere");
        f.adresse1 = texte_de(eleve, "adresse1");
        f.adresse2 = texte_de(eleve, "adresse2");
    }
    // place_tables_sur leaves DIVISIONS on no row for class 0 or a class gone.
    const platform::Recordset& classe = e.tab_divisions;
    if (!classe.eof() && !classe.bof())
        f.denom = texte_de(classe, "denom");
    return f;
}

QString fichier_convocation(bool arabe)
{
    return arabe ? QStringLiteral("avis_5.RPT") : QStringLiteral("avis_6.RPT");
}

DemandeEtat demande_convocation(bool arabe, const SaisieConvocation& s)
{
    DemandeEtat d;
    d.fichier = fichier_convocation(arabe);
    d.message_absent = QStringLiteral("Fichier '") + d.fichier + QStringLiteral("' absent");
    d.style_absent = platform::mb::Critical;
    d.titre_absent = platform::programName();
    // The report fixes the header's language: 1 for Arabic, -1 for French, whatever the interface
    // uses.
    d.langue_entete = arabe ? 1 : -1;
    // Keys are ch numbers: 4 writes over the header's year line, and ch9, not given, keeps its
    // "-".
    d.champs = {
        {4, ou_points(s.destinataire, 30)},
        {5, ou_points(s.adresse1, 30)},
        {6, ou_points(s.adresse2, 30)},
        {7, s.nom + QStringLiteral("    ") + s.prenom},
        {8, s.classe},
        {10, QStringLiteral("A  ") + etat().nom_ecole2},
        {11, ou_points(s.date_envoi, 15)},
        {12, ou_points(s.contenu1, 30)},
        {13, ou_points(s.contenu2, 30)},
        {14, s.signataire1.trimmed()},
        {15, s.signataire2.trimmed()},
    };
    return d;
}

platform::Status imprime_convocation(bool arabe, const SaisieConvocation& saisie)
{
    // The default source arguments are filled in at this call, so the tracking hook names
    // convocation.cpp, not the routine that called imprime_convocation.
    return imprime_etat(demande_convocation(arabe, saisie));
}
