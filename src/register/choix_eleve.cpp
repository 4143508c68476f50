/*
 * Builds the pupil picker's rows from the year database. Each pupil of the class, read in name
 * order, gets names picked by langue through nom_montre and totals set out by texte_total_eleve.
 * nom_classe_choix picks the class name by the same langue.
 */
#include "register/choix_eleve.h"

#include "data/divisions.h"
#include "data/eleves.h"
#include "platform/number_text.h"
#include "shared/etat.h"

QString texte_total_eleve(platform::Money total)
{
    // A zero or negative total shows nothing.
    if (total <= platform::Money())
        return {};
    // Hundredths are shown only when the amount has some. For example, 150050 cents gives "1
    // 500.50 " and 1500000 cents gives "15 000 ".
    const bool centimes = total.cents() % 100 != 0;
    return total.format(centimes ? QStringLiteral("### ###.00") : QStringLiteral("### ###")) + QLatin1Char(' ');
}

QString nom_montre(const QString& nom, const QString& autre)
{
    // isNull tells a Null field from an empty one, so "" stays empty while Null or " - " gives way
    // to the other language's field.
    return nom.isNull() || nom.trimmed() == QStringLiteral("-") ? autre : nom;
}

platform::Result<std::vector<LigneChoixEleve>> lignes_choix_eleve(qint32 classe)
{
    EtatPartage& e = etat();
    platform::Result<std::vector<Eleve>> eleves = eleves_de_classe(e.base_annee, classe, OrdreEleves::Nom, false);
    if (!eleves.ok())
        return eleves.error();
    const bool arabe = e.langue == 1;
    std::vector<LigneChoixEleve> lignes;
    lignes.reserve(eleves.value().size());
    for (const Eleve& p : eleves.value()) {
        LigneChoixEleve l;
        l.Num = p.Num;
        l.nom = arabe ? nom_montre(p.a_Nom, p.nom) : nom_montre(p.nom, p.a_Nom);
        l.prenom = arabe ? nom_montre(p.a_Prenom, p.prenom) : nom_montre(p.prenom, p.a_Prenom);
        l.versem = texte_total_eleve(p.total_versem);
        l.avance = texte_total_eleve(p.total_avance);
        lignes.push_back(std::move(l));
    }
    return lignes;
}

platform::Result<QString> nom_classe_choix(qint32 classe)
{
    EtatPartage& e = etat();
    platform::Result<std::optional<Division>> d = lit_division(e.base_annee, classe);
    if (!d.ok())
        return d.error();
    // A class that is not found gives an empty name, not an error.
    if (!d.value())
        return QString();
    return e.langue == 1 ? d.value()->a_denom : d.value()->denom;
}
