// The school's identity file given to an install. An identity the install
// takes is the one the program reads back from Velmora.cfg; one it refuses
// leaves Velmora.cfg as it was.
#include "support.h"

#include "frame/configuration.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "shared/etat.h"

#include <QDir>

#include <optional>

namespace {

std::optional<QByteArray> configuration()
{
    const platform::Result<QByteArray> lu =
        platform::Files::read(QDir(fuzz::dossier()).filePath(QStringLiteral("Velmora.cfg")));
    return lu.ok() ? std::optional<QByteArray>(lu.value()) : std::nullopt;
}

void installe()
{
    const std::optional<QByteArray> avant = configuration();
    Disposition d;
    d.fichier_identite = QDir(fuzz::dossier()).filePath(QStringLiteral("identity.txt"));
    d.remplace_identite = true;
    const platform::Status s = dispose_dossier_programme(fuzz::dossier(), d);
    if (!s.ok()) {
        if (d.identite)
            fuzz::faute(QStringLiteral("une identité prise, puis l'installation arrêtée : ") + s.description());
        if (configuration() != avant)
            fuzz::faute(QStringLiteral("Velmora.cfg changé par une identité refusée"));
        return;
    }
    if (!charge_configuration().ok())
        fuzz::faute(QStringLiteral("Velmora.cfg illisible après l'installation"));
    const EtatPartage& e = etat();
    const IdentiteEcole lue{e.nom_ecole, e.nom_ecole2, e.region, e.nom_ecole_ar, e.nom_ecole2_ar, e.region_ar};
    if (lue != *d.identite)
        fuzz::faute(QStringLiteral("l'identité relue n'est pas celle qui a été donnée"));
}

}  // namespace

VELMORA_FUZZ_FICHIER("identity.txt", installe)
