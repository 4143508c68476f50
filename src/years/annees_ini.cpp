/*
 * Reads the INI year rows from the control database and labels each for the lists. The count of
 * closed years comes from the first and last rows.
 */
#include "years/annees_ini.h"
#include "shared/noms_fichiers.h"

#include "data/annees.h"
#include "database/database.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "shared/etat.h"

using platform::Result;

QString libelle_annee_liste(int annee)
{
    // The first year has no leading blank and the second has one, so 2023 gives "2023 /  2024".
    return QString::number(annee) + QStringLiteral(" / ") + platform::Str(annee + 1);
}

Result<std::vector<AnneeListee>> annees_listees()
{
    const QString chemin = platform::inProgramFolder(noms_fichiers::modele());
    Result<platform::Database> controle = ouvre_controle();
    // Errors are reported against the model file's path through erreur_fichier.
    if (!controle.ok())
        return erreur_fichier(chemin, controle.error());
    Result<std::vector<AnneeIni>> lues = liste_annees(controle.value());
    (void)controle.value().close();
    if (!lues.ok())
        return erreur_fichier(chemin, lues.error());
    std::vector<AnneeListee> annees;
    annees.reserve(lues.value().size());
    for (const AnneeIni& a : lues.value())
        annees.push_back({a.annee, a.nb_classes, libelle_annee_liste(a.annee)});
    return annees;
}

Result<int> nombre_annees_cloturees()
{
    Result<std::vector<AnneeListee>> annees = annees_listees();
    if (!annees.ok())
        return annees.error();
    if (annees.value().empty())
        return 0;
    // This relies on the rows coming oldest first: rows from 2019 to 2023 give 4, and a single row
    // gives 0.
    return annees.value().back().annee - annees.value().front().annee;
}
