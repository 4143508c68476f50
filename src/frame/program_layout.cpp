#include "frame/program_layout.h"

#include "data/schema.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/workgroup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using platform::Result;
using platform::Status;

namespace {

// Files under :/layout/refresh are replaced at every layout (report
// definitions); files under :/layout/keep are written only when missing.
Status copie_ressources(const QString& racine, const QString& dossier, bool remplace)
{
    QDirIterator it(racine, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relatif = source.mid(racine.size() + 1);
        const QString cible = platform::findName(dossier, relatif);
        if (!remplace && QFileInfo::exists(cible))
            continue;
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly))
            return platform::makeError(platform::err::FileNotFound, source);
        if (Status s = platform::Files::replaceFile(cible, f.readAll()); !s.ok())
            return s;
    }
    return {};
}

bool manque(const QString& dossier, const char* nom)
{
    return !QFileInfo::exists(platform::findName(dossier, QString::fromLatin1(nom)));
}

}  // namespace

Status dispose_dossier_programme(const QString& dossier)
{
    if (!QDir().mkpath(dossier))
        return platform::makeError(platform::err::PathNotFound,
                                   QStringLiteral("Impossible de créer le dossier ") + dossier);
    if (Status s = copie_ressources(QStringLiteral(":/layout/refresh"), dossier, true); !s.ok())
        return s;
    if (Status s = copie_ressources(QStringLiteral(":/layout/keep"), dossier, false); !s.ok())
        return s;

    // The workgroup file holds no data: when the key is new, it is written anew for it.
    Result<Secrets> secrets = lit_secrets(dossier);
    bool nouvelle_cle = false;
    if (!secrets.ok()) {
        secrets = nouveaux_secrets();
        if (Status s = ecrit_secrets(dossier, secrets.value()); !s.ok())
            return s;
        nouvelle_cle = true;
    }
    if (nouvelle_cle || manque(dossier, "system.mdw")) {
        const QString mot = construit_mot_base(secrets.value().constante);
        if (Status s = platform::writeWorkgroup(platform::findName(dossier, QStringLiteral("system.mdw")),
                                                QStringLiteral("ADMIN"), mot);
            !s.ok())
            return s;
    }
    if (manque(dossier, "Velmora_0.mdb")) {
        if (Status s = cree_base_modele(platform::findName(dossier, QStringLiteral("Velmora_0.mdb"))); !s.ok())
            return s;
    }
    if (manque(dossier, "Velmora.cfg")) {
        const std::vector<platform::Record> vides(11, platform::Record{});
        if (Status s = platform::writeRecords(platform::findName(dossier, QStringLiteral("Velmora.cfg")), vides);
            !s.ok())
            return s;
    }
    return {};
}
