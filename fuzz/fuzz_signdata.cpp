// SignData.TXT: the signer lines of the letter to the parents. Whatever the
// file holds, two lines come out; lines the file can hold read back as saved,
// and a save refused leaves the file as it was.
#include "support.h"

#include "frame/configuration.h"
#include "platform/files.h"
#include "shared/texte_enregistrable.h"

#include <QDir>

namespace {

void lit_et_relit()
{
    const QString chemin = QDir(fuzz::dossier()).filePath(QStringLiteral("SignData.TXT"));
    const Signataires lus = lit_signataires();
    const platform::Result<QByteArray> avant = platform::Files::read(chemin);
    // No line is ever read with a line feed: the save always writes.
    const platform::Status s = sauve_signataires(Signataires{QStringLiteral("\n"), QString()}, lus);
    if (s.ok() != (texte_enregistrable(lus.ligne1) && texte_enregistrable(lus.ligne2)))
        fuzz::faute(QStringLiteral("sauvegarde acceptée ou refusée à tort : ") + s.description());
    if (!s.ok()) {
        const platform::Result<QByteArray> apres = platform::Files::read(chemin);
        if (avant.ok() != apres.ok() || (avant.ok() && avant.value() != apres.value()))
            fuzz::faute(QStringLiteral("une sauvegarde refusée a touché le fichier"));
        return;
    }
    if (!(lit_signataires() == lus))
        fuzz::faute(QStringLiteral("la relecture ne rend pas ce qui a été enregistré"));
}

}  // namespace

VELMORA_FUZZ_FICHIER("SignData.TXT", lit_et_relit)
