/*
 * Holds the one shared state, created on the first call to etat() and then reused. It also holds
 * fixed-width text padding and the repositioning of two shared recordsets.
 */
#include "shared/etat.h"

namespace {
EtatPartage* instance = nullptr;
}

QString texte_fixe(const QString& valeur, int longueur)
{
    // Cuts first, then pads: ("Lundi", 3) gives "Lun", and ("Dim", 5) gives "Dim  ".
    return valeur.left(longueur).leftJustified(longueur, QLatin1Char(' '));
}

EtatPartage& etat()
{
    if (!instance)
        instance = new EtatPartage;
    return *instance;
}

void reinitialise_etat()
{
    etat() = EtatPartage{};
}

void suit_ajout_eleve(qint32 num)
{
    EtatPartage& e = etat();
    const std::pair<platform::Recordset*, const char*> tables[] = {{&e.tab_effectif, "I_EFFECTIF"},
                                                                   {&e.tab_presents, "I_PRESENTS"}};
    for (const auto& [table, index] : tables) {
        if (table->setIndex(QString::fromLatin1(index)).ok())
            (void)table->seek(num);
    }
}
