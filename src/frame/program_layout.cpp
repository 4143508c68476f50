#include "frame/program_layout.h"
#include "shared/noms_fichiers.h"

#include "data/schema.h"
#include "database/workgroup.h"
#include "frame/fichiers_programme.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

using platform::Result;
using platform::Status;

namespace {

// What the folder's shipped files held when they were laid out, and which
// changed ones the school was told were kept, read from and written to
// Velmora.SUM: "livre <sha-256> <name>" and "garde <sha-256> <name>".
struct Sommes {
    QMap<QString, QByteArray> livres;  // by name in lower case
    QMap<QString, QByteArray> gardes;
    QMap<QString, QString> noms;  // the name as written
    bool change = false;
};

Sommes lit_sommes(const QString& chemin)
{
    Sommes sommes;
    const Result<QByteArray> contenu = platform::Files::read(chemin);
    if (!contenu.ok())
        return sommes;
    for (const QByteArray& ligne : contenu.value().split('\n')) {
        const QList<QByteArray> champs = ligne.trimmed().split(' ');
        if (champs.size() != 3)
            continue;
        const QString nom = QString::fromUtf8(champs.at(2));
        if (champs.at(0) == "livre")
            sommes.livres.insert(nom.toLower(), champs.at(1));
        else if (champs.at(0) == "garde")
            sommes.gardes.insert(nom.toLower(), champs.at(1));
        sommes.noms.insert(nom.toLower(), nom);
    }
    return sommes;
}

Status ecrit_sommes(const QString& chemin, const Sommes& sommes)
{
    QByteArray contenu;
    for (auto it = sommes.noms.cbegin(); it != sommes.noms.cend(); ++it) {
        if (sommes.livres.contains(it.key()))
            contenu += "livre " + sommes.livres.value(it.key()) + ' ' + it.value().toUtf8() + '\n';
        if (sommes.gardes.contains(it.key()))
            contenu += "garde " + sommes.gardes.value(it.key()) + ' ' + it.value().toUtf8() + '\n';
    }
    return platform::Files::replaceFile(chemin, contenu);
}

QByteArray somme(const QByteArray& contenu)
{
    return QCryptographicHash::hash(contenu, QCryptographicHash::Sha256).toHex();
}

// Files under :/layout/refresh (report definitions) are written where they
// are missing or still as shipped: one the school changed stays, and is
// added to `gardes` the first time it is found so. Files under :/layout/keep
// (databases, settings) are written only when missing.
Status copie_ressources(const QString& racine, const QString& dossier, Sommes* sommes, QStringList* gardes)
{
    QDirIterator it(racine, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relatif = source.mid(racine.size() + 1);
        const QString cible = platform::findName(dossier, relatif);
        const bool present = QFileInfo::exists(cible);
        if (!sommes && present)
            continue;
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly))
            return platform::makeError(platform::err::FileNotFound, source);
        const QByteArray livre = f.readAll();
        if (sommes) {
            const QString cle = relatif.toLower();
            const QByteArray nouvelle = somme(livre);
            const auto note = [&](bool garde, const QByteArray& valeur) {
                QMap<QString, QByteArray>& table = garde ? sommes->gardes : sommes->livres;
                if (table.value(cle) != valeur || sommes->noms.value(cle) != relatif) {
                    table.insert(cle, valeur);
                    sommes->noms.insert(cle, relatif);
                    sommes->change = true;
                }
            };
            if (present) {
                const Result<QByteArray> actuel = platform::Files::read(cible);
                if (!actuel.ok())
                    return actuel.error();
                const QByteArray tenue = somme(actuel.value());
                if (tenue == nouvelle) {
                    note(false, nouvelle);
                    if (sommes->gardes.remove(cle) > 0)
                        sommes->change = true;
                    continue;
                }
                // Changed since it was shipped, or shipped before the sums were kept.
                if (sommes->livres.value(cle) != tenue) {
                    if (sommes->gardes.value(cle) != tenue && gardes)
                        gardes->append(relatif);
                    note(true, tenue);
                    continue;
                }
            }
            if (Status s = platform::Files::replaceFile(cible, livre); !s.ok())
                return s;
            note(false, nouvelle);
            if (sommes->gardes.remove(cle) > 0)
                sommes->change = true;
            continue;
        }
        if (Status s = platform::Files::replaceFile(cible, livre); !s.ok())
            return s;
    }
    return {};
}

// Eleven records coded with the installation's factor, as the reader decodes
// them: the identity in 2 to 7; 1, 8 and 9 empty, and 10 and 11 empty: no lock.
Status ecrit_configuration_initiale(const QString& chemin, const IdentiteEcole& identite, int facteur)
{
    std::vector<platform::Record> enregistrements(11, platform::Record{});
    const std::vector<platform::Record> lignes = code_identite(identite, facteur);
    std::copy(lignes.cbegin(), lignes.cend(), enregistrements.begin() + 1);
    return platform::writeRecords(chemin, enregistrements);
}

// The identity given to an install, against the one an existing Velmora.cfg
// holds: written over the sample lines as shipped (or over the school's own
// when asked), else kept. A kept identity is noted in Velmora.SUM ("garde",
// the sum of the lines given, "Velmora.cfg") so that it is said once.
Status inscrit_identite(const QString& chemin, int facteur, Sommes& sommes, Disposition& d)
{
    const Result<platform::RecordsRead> lu = platform::readRecords(chemin, 7);
    if (!lu.ok())
        return lu.error();
    // As the program reads them: a record the file does not hold whole is empty.
    std::vector<platform::Record> lignes;
    for (int k = 1; k < 7; ++k)
        lignes.push_back(k < lu.value().recordsInFile ? lu.value().records[size_t(k)] : platform::Record{});
    const IdentiteEcole tenue = decode_identite(lignes, facteur);
    const IdentiteEcole& donnee = *d.identite;
    const QString cle = noms_fichiers::configuration().toLower();
    const QByteArray dite = sommes.gardes.value(cle);
    const bool ecrire = tenue != donnee && (tenue == identite_exemple() || d.remplace_identite);
    const bool gardee = tenue != donnee && !ecrire;
    const QByteArray empreinte =
        gardee ? somme(QStringList(donnee.cbegin(), donnee.cend()).join(QLatin1Char('\n')).toUtf8())
               : QByteArray();
    if (dite != empreinte) {
        if (gardee) {
            sommes.gardes.insert(cle, empreinte);
            sommes.noms.insert(cle, noms_fichiers::configuration());
        } else {
            sommes.gardes.remove(cle);
        }
        sommes.change = true;
    }
    if (!ecrire) {
        d.issue = gardee ? IssueIdentite::Gardee : IssueIdentite::DejaInscrite;
        d.a_dire = gardee && dite != empreinte;
        return {};
    }
    if (Status s = platform::writeRecords(chemin, 2, code_identite(donnee, facteur)); !s.ok())
        return s;
    d.issue = IssueIdentite::Ecrite;
    d.a_dire = true;
    return {};
}

bool manque(const QString& dossier, const QString& nom)
{
    return !QFileInfo::exists(platform::findName(dossier, nom));
}

}  // namespace

Status dispose_dossier_programme(const QString& dossier, QStringList* gardes)
{
    Disposition d;
    const Status s = dispose_dossier_programme(dossier, d);
    if (gardes)
        *gardes = d.gardes;
    return s;
}

Status dispose_dossier_programme(const QString& dossier, Disposition& d)
{
    if (!d.fichier_identite.isEmpty()) {
        Result<IdentiteEcole> identite = lit_fichier_identite(d.fichier_identite);
        if (!identite.ok())
            return identite.error();
        d.identite = std::move(identite).value();
    }
    if (!QDir().mkpath(dossier))
        return platform::makeError(platform::err::PathNotFound,
                                   QStringLiteral("Impossible de créer le dossier ") + dossier);
    const QString fichier_sommes = platform::findName(dossier, noms_fichiers::sommes_livrees());
    Sommes sommes = lit_sommes(fichier_sommes);
    if (Status s = copie_ressources(QStringLiteral(":/layout/refresh"), dossier, &sommes, &d.gardes); !s.ok())
        return s;
    if (sommes.change) {
        if (Status s = ecrit_sommes(fichier_sommes, sommes); !s.ok())
            return erreur_fichier(fichier_sommes, s.error());
        sommes.change = false;
    }
    if (Status s = copie_ressources(QStringLiteral(":/layout/keep"), dossier, nullptr, nullptr); !s.ok())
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
    const QString configuration = platform::findName(dossier, noms_fichiers::configuration());
    if (manque(dossier, noms_fichiers::configuration())) {
        if (Status s = ecrit_configuration_initiale(configuration, d.identite.value_or(identite_exemple()),
                                                    secrets.value().facteur);
            !s.ok())
            return erreur_fichier(configuration, s.error());
        d.issue = d.identite ? IssueIdentite::Ecrite : IssueIdentite::Exemple;
        d.a_dire = true;
    } else if (d.identite) {
        if (Status s = inscrit_identite(configuration, secrets.value().facteur, sommes, d); !s.ok())
            return erreur_fichier(configuration, s.error());
    }
    if (sommes.change) {
        if (Status s = ecrit_sommes(fichier_sommes, sommes); !s.ok())
            return erreur_fichier(fichier_sommes, s.error());
    }
    return {};
}
