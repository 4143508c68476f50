/*
 * Counts a class's pupils on the roll in the year database.
 */
#include "register/choix_classe.h"

#include "data/eleves.h"
#include "shared/etat.h"

platform::Result<int> inscrits_de_classe(qint32 classe)
{
    return nombre_inscrits(etat().base_annee, classe);
}
