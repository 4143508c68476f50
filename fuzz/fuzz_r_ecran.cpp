// R_Ecran.TXT: the screen flags; whatever it holds, the flags stay one of the
// three sizes.
#include "support.h"

#include "frame/environnement.h"
#include "shared/etat.h"

VELMORA_FUZZ_FICHIER("R_Ecran.TXT", [] {
    initialise_resolution(1280, 1024);
    applique_fichier_ecran();
    const EtatPartage& e = etat();
    if (e.ecran_origine + e.ecran_1024 + e.ecran_800 != 1)
        fuzz::faute(QStringLiteral("plusieurs résolutions choisies à la fois"));
})
