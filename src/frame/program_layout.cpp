#include "frame/program_layout.h"
#include "shared/noms_fichiers.h"

#include "data/schema.h"
#include "frame/fichiers_programme.h"
#include "frame/mot_passe.h"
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

// The school's identity as delivered with the installation: records 2 to 7 of
// Velmora.cfg (name lines and region, French then Arabic), neutral sample texts
// of our own until the school's own file is delivered. They stay within
// Windows-1256, which holds no capital accented letter. The region is not
// "ALGER", so the directorate label stays hidden.
const char* const identite_exemple[] = {
    "Ecole privée d'exemple", "Enseignement primaire et moyen", "Région d'exemple",
    "مدرسة خاصة نموذجية",     "التعليم الابتدائي والمتوسط",     "منطقة نموذجية",
};

// Eleven records coded with the installation's factor, as the reader decodes
// them; records 1, 8 and 9 empty, and 10 and 11 empty: no lock.
Status ecrit_configuration_initiale(const QString& chemin, int facteur)
{
    std::vector<platform::Record> enregistrements(11, platform::Record{});
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        enregistrements[size_t(i) + 1] = code_enregistrement(QString::fromUtf8(identite_exemple[i]), facteur, &ok);
        if (!ok)
            return platform::makeError(platform::err::TypeMismatch,
                                       QStringLiteral("Texte d'identité hors de la page de code : ") +
                                           QString::fromUtf8(identite_exemple[i]));
    }
    return platform::writeRecords(chemin, enregistrements);
}

bool manque(const QString& dossier, const QString& nom)
{
    return !QFileInfo::exists(platform::findName(dossier, nom));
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
        // A key that is there but cannot be read is the school's: never replaced.
        if (!manque(dossier, noms_fichiers::cle()))
            return erreur_fichier(noms_fichiers::cle(), secrets.error());
        secrets = nouveaux_secrets();
        if (Status s = ecrit_secrets(dossier, secrets.value()); !s.ok())
            return erreur_fichier(noms_fichiers::cle(), s.error());
        nouvelle_cle = true;
    }
    if (nouvelle_cle || manque(dossier, noms_fichiers::groupe_travail())) {
        const QString mot = construit_mot_base(secrets.value().constante);
        const QString groupe = platform::findName(dossier, noms_fichiers::groupe_travail());
        if (Status s = platform::writeWorkgroup(groupe, QStringLiteral("ADMIN"), mot); !s.ok())
            return erreur_fichier(groupe, s.error());
    }
    if (manque(dossier, noms_fichiers::modele())) {
        const QString modele = platform::findName(dossier, noms_fichiers::modele());
        if (Status s = cree_base_modele(modele); !s.ok())
            return erreur_fichier(modele, s.error());
    }
    if (manque(dossier, noms_fichiers::configuration())) {
        const QString configuration = platform::findName(dossier, noms_fichiers::configuration());
        if (Status s = ecrit_configuration_initiale(configuration, secrets.value().facteur); !s.ok())
            return erreur_fichier(configuration, s.error());
    }
    return {};
}
