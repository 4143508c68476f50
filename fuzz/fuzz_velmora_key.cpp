// Velmora.key: the installation's constant and factor. A key that is read is
// one that builds the workgroup password.
#include "support.h"

#include "frame/secrets.h"

VELMORA_FUZZ_FICHIER("Velmora.key", [] {
    const platform::Result<Secrets> lu = lit_secrets();
    if (lu.ok() && construit_mot_base(lu.value().constante).size() != 8)
        fuzz::faute(QStringLiteral("clé acceptée sans mot de passe du groupe de travail"));
})
