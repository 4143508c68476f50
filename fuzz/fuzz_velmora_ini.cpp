// Velmora.INI: the read normalises every setting, and what a save writes back
// reads the same.
#include "support.h"

#include "frame/parametres.h"
#include "platform/files.h"
#include "shared/etat.h"

#include <array>

namespace {

// The eight lines, line 6 as written (after a save) or as read (after a read).
std::array<int, 8> reglages(int ligne6)
{
    const EtatPartage& e = etat();
    return {e.inscriptions_verrouillees, e.parametre2,        e.parametre3, e.parametre4, e.parametre5, ligne6,
            e.type_enseignement,         e.horaire_apres_midi};
}

void lit_et_relit()
{
    lit_parametres();
    if (!platform::Files::exists(fichier_parametres()))
        return;  // refused whole: deleted, the quit writes it again
    const EtatPartage& e = etat();
    if (e.type_enseignement != 1 && e.type_enseignement != 2)
        fuzz::faute(QStringLiteral("type d'enseignement hors des valeurs permises"));
    if (e.horaire_apres_midi < 0 || e.horaire_apres_midi > 3)
        fuzz::faute(QStringLiteral("horaire hors des valeurs permises"));
    if (!sauve_parametres().ok())
        fuzz::faute(QStringLiteral("sauvegarde refusée"));
    const auto sauves = reglages(e.langue_fichier);
    lit_parametres();
    if (reglages(e.langue) != sauves)
        fuzz::faute(QStringLiteral("la relecture ne rend pas ce qui a été enregistré"));
}

}  // namespace

VELMORA_FUZZ_FICHIER("Velmora.INI", lit_et_relit)
