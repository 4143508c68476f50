#include "years/cloture.h"
#include "platform/program_name.h"

#include "data/annees.h"
#include "data/eleves.h"
#include "data/garde.h"
#include "data/grand_livre.h"
#include "data/mouvements.h"
#include "database/database.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "frame/verrou.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/noms_fichiers.h"
#include "years/bascule_annee.h"
#include "years/contenu_annee.h"
#include "years/controle_attache.h"
#include "years/reparation.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

bool deux_chiffres(const QString& t, int maximum)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    return t.size() == 2 && ok && v >= 0 && v <= maximum;
}

// The new year's rows as the closing leaves them, and its INI row, in one transaction.
Status prepare_nouvelle_annee(platform::Database& base, int annee, const QString& date_entree, int& classes)
{
    return dans_controle(base, [&](const QString& controle) -> Status {
        if (Status s = prepare_rentree(base, date_entree); !s.ok())
            return s;
        if (Status s = remet_totaux_a_zero(base); !s.ok())
            return s;
        if (Status s = vide_mouvements(base); !s.ok())
            return s;
        Result<QVariant> nombre = base.scalar(QStringLiteral("SELECT count(*) FROM main.DIVISIONS"));
        if (!nombre.ok())
            return nombre.status();
        classes = nombre.value().toInt();
        // The copy says which year it is, so that an archive of it does too.
        if (Status s = marque_annee(base, annee, classes, QStringLiteral("main")); !s.ok())
            return s;
        return ajoute_annee(base, annee, classes, controle);
    });
}

// What a closing cut short may have left of the new year beside its file: its
// journal and the transaction's super-journal. INI does not name that year, and
// a stale journal beside the new copy would be played back into it.
Status efface_journaux(const QString& copie)
{
    const QFileInfo fichier(copie);
    const QDir dossier = fichier.absoluteDir();
    QStringList restes = platform::Files::list(dossier.path(), fichier.fileName() + QStringLiteral("-mj*"));
    restes.append(fichier.fileName() + QStringLiteral("-journal"));
    for (const QString& reste : std::as_const(restes)) {
        const QString chemin = dossier.filePath(reste);
        if (!platform::Files::exists(chemin, platform::attr::Normal))
            continue;
        if (Status s = platform::Files::remove(chemin); !s.ok())
            return erreur_fichier(chemin, s.error());
    }
    return {};
}

// Back to the closed year as it was, without the copy when the closing made
// it: a file of that name that was there before and was not replaced stays.
// The copy is closed whatever became of its transaction (a disk that fails
// may keep its journal): it goes, with that journal, so the failure is the
// closing's to tell, never the end of the program.
Status abandonne(const AnneeEnPlace& avant, const QString& copie, bool copiee, const Status& raison)
{
    EtatPartage& e = etat();
    if (e.fichier_annee != avant.fichier_annee && e.base_annee.isOpen())
        (void)ferme_base();
    if (copiee) {
        for (const QString& f : {platform::journalOf(copie), copie}) {
            if (QFileInfo::exists(f))
                (void)platform::Files::remove(f);
        }
    }
    if (e.fichier_annee != avant.fichier_annee || !e.base_annee.isOpen())
        bascule_annee(avant, std::nullopt);
    return raison;
}

// Why the copy could not take the new year's name: a file of that name left
// by a closing cut short or an annulment, that this account may not replace.
platform::Error erreur_copie(const QString& copie, const platform::Error& erreur)
{
    if (erreur.number != platform::err::PermissionDenied || !QFileInfo::exists(copie))
        return erreur_fichier(copie, erreur);
    const QFileInfo info(copie);
    const QString dossier = QDir::toNativeSeparators(info.absolutePath());
    const QString pourquoi = !platform::Files::folderWritable(info.absolutePath())
                                 ? QStringLiteral("le dossier %1 est en lecture seule").arg(dossier)
                             : info.ownerId() != ::geteuid() && ::geteuid() != 0
                                 ? QStringLiteral("il appartient à un autre compte")
                                 : QStringLiteral("il est en lecture seule");
    return platform::makeError(
        erreur.number,
        QStringLiteral("Le fichier %1, laissé par une clôture interrompue ou par une annulation, ne "
                       "peut pas être remplacé par la nouvelle année : %2. Rendez-le modifiable ou "
                       "supprimez-le, puis recommencez.")
            .arg(info.fileName(), pourquoi));
}

// What `cible` holds that the closed year `source` (attached) does not: what
// was entered in it after a closing. The rows are told by their fields, for a
// closing starts the new year's receipt numbers again.
struct SaisiApres {
    qint64 eleves = 0, versements = 0, avances = 0, mouvements = 0;
};
Result<SaisiApres> saisi_apres(platform::Database& cible, const QString& source)
{
    if (Status s = attache_fichier_annee(cible, source, QStringLiteral("close")); !s.ok())
        return s.error();
    SaisiApres n;
    const struct {
        qint64* nombre;
        const char* sql;
    } comptes[] = {
        {&n.eleves, "SELECT count(*) FROM main.EFFECTIF WHERE Num NOT IN (SELECT Num FROM close.EFFECTIF)"},
        {&n.versements,
         "SELECT count(*) FROM (SELECT Num_recu, Date, num_eleve, montant FROM main.Frais_Scol EXCEPT "
         "SELECT Num_recu, Date, num_eleve, montant FROM close.Frais_Scol)"},
        {&n.avances,
         "SELECT count(*) FROM (SELECT Num_recu, Date, num_eleve, montant FROM main.F_Avances EXCEPT "
         "SELECT Num_recu, Date, num_eleve, montant FROM close.F_Avances)"},
        {&n.mouvements,
         "SELECT (SELECT count(*) FROM (SELECT Num, Date, montant, num_agent FROM main.Recettes EXCEPT "
         "SELECT Num, Date, montant, num_agent FROM close.Recettes)) + (SELECT count(*) FROM (SELECT Num, Date, "
         "montant, num_agent FROM main.Depenses EXCEPT SELECT Num, Date, montant, num_agent FROM "
         "close.Depenses))"},
    };
    Status s;
    for (const auto& c : comptes) {
        const Result<QVariant> v = cible.scalar(QString::fromLatin1(c.sql));
        if (!v.ok()) {
            s = v.status();
            break;
        }
        *c.nombre = v.value().toLongLong();
    }
    const Status detache = cible.detach(QStringLiteral("close"));
    if (!s.ok())
        return s.error();
    if (!detache.ok())
        return detache.error();
    return n;
}

// A file that already bears the new year's name. A copy of the closed year (a
// closing cut short, rolled back) holds nothing of its own, nor does a file
// that cannot be read; any other may hold what was entered after a closing.
// Such a file is a school year, and no closing replaces it: the error names
// it and what it holds. Another program's file is not replaced either.
Status examine_fichier_existant(const QString& copie, const AnneeEnPlace& close)
{
    if (!platform::Files::exists(copie, platform::attr::Normal))
        return {};
    const platform::Obstacle obstacle = platform::openingObstacle(copie);
    if (obstacle == platform::Obstacle::InUse)
        return platform::makeError(platform::dberr::Locked, texte_obstacle(copie, obstacle));
    if (obstacle != platform::Obstacle::None)
        return {};
    // Opened as any opening does, so that a transaction cut short is played back first.
    Result<platform::Database> cible = ouvre_fichier_annee(copie, sans_annee);
    if (!cible.ok())
        return {};
    const Result<std::optional<int>> marquee = annee_marquee(cible.value());
    const std::optional<int> annee = marquee.ok() ? marquee.value() : std::nullopt;
    const bool copie_close = annee == close.annee_courante;
    const Result<SaisiApres> saisi =
        copie_close ? Result<SaisiApres>(SaisiApres{}) : saisi_apres(cible.value(), close.fichier_annee);
    (void)cible.value().close();
    if (!saisi.ok())
        return {};
    const SaisiApres& n = saisi.value();
    QStringList tenu;
    if (n.eleves > 0)
        tenu.append(pluriel(n.eleves, "élève", "élèves") + QStringLiteral(" que l'année close n'a pas"));
    if (n.versements > 0)
        tenu.append(pluriel(n.versements, "versement", "versements"));
    if (n.avances > 0)
        tenu.append(pluriel(n.avances, "avance", "avances"));
    if (n.mouvements > 0)
        tenu.append(pluriel(n.mouvements, "recette ou dépense", "recettes ou dépenses"));
    if (tenu.isEmpty())
        return {};
    const int nouvelle = close.annee_courante + 1;
    return platform::makeError(
        platform::dberr::InvalidArgument,
        QStringLiteral(
            "Le fichier %1 existe déjà et contient %2, avec ce qui y a été saisi après une clôture : "
            "%3.\nIl n'est pas remplacé, et rien n'a été changé.\n\n%4 ne mentionne pas l'année %5 : "
            "une ancienne copie de %4 a peut-être été remise en place. Si l'année %5 doit vraiment être "
            "refaite, déplacez d'abord ce fichier hors du dossier du programme.")
            .arg(QFileInfo(copie).fileName(),
                 annee ? QStringLiteral("l'année scolaire ") + libelle_annee_scolaire(*annee)
                       : QStringLiteral("une année scolaire"),
                 tenu.join(QStringLiteral(", ")), noms_fichiers::modele(), libelle_annee_scolaire(nouvelle)));
}

}  // namespace

QString libelle_annee_cloture(int annee)
{
    return QString::number(annee) + QLatin1Char('/') + platform::Str(annee + 1);
}

int verifie_date_rentree(const QString& jour, const QString& mois, int annee)
{
    const QString j = jour.trimmed();
    const QString m = mois.trimmed();
    if (!deux_chiffres(j, 31))
        return 0;
    if (!deux_chiffres(m, 12))
        return 1;
    return QDate::isValid(annee, m.toInt(), j.toInt()) ? -1 : 0;
}

Status execute_cloture(const QString& date_entree, QString* garde)
{
    EtatPartage& e = etat();
    if (Status s = annee_modifiable(e.base_annee); !s.ok())
        return s;
    const AnneeEnPlace avant = annee_en_place();
    const int nouvelle = avant.annee_courante + 1;
    const QDate entree = QDate::fromString(date_entree, QStringLiteral("dd/MM/yyyy"));
    if (!entree.isValid() || entree.year() != nouvelle)
        return platform::makeError(platform::dberr::InvalidArgument,
                                   QStringLiteral("Date incorrecte : ") + date_entree);
    const QString copie = nom_fichier_annee(nouvelle);
    // The hourglass while the closing works.
    platform::WaitCursor sablier;
    // The closed year is copied byte for byte: never while another program writes it.
    if (Status s = copie_permise(avant.fichier_annee); !s.ok())
        return s;
    if (Status s = examine_fichier_existant(copie, avant); !s.ok())
        return s;

    // A byte copy of a closed file: a file left by a closing cut short or an
    // annulled year is replaced, once kept in ARCHIVES with its journal.
    ferme_base_ou_quitte();
    std::optional<OriginalGarde> gardee;
    if (platform::Files::exists(copie, platform::attr::Normal)) {
        Result<OriginalGarde> g = garde_original(copie, garde::avant_cloture);
        if (!g.ok())
            return abandonne(avant, copie, false,
                             platform::makeError(
                                 g.error().number,
                                 QStringLiteral("Le fichier %1, qui porte déjà le nom de la nouvelle année, n'a "
                                                "pas pu être gardé avant d'être remplacé : %2\nRien n'a été "
                                                "changé.")
                                     .arg(QFileInfo(copie).fileName(), g.error().description)));
        gardee = g.value();
    }
    if (Status s = efface_journaux(copie); !s.ok())
        return abandonne(avant, copie, false, s);
    if (Status s = platform::Files::copy(avant.fichier_annee, copie); !s.ok()) {
        // The file stayed as it was: its copy kept is one too many.
        if (gardee)
            retire_garde(*gardee);
        return abandonne(avant, copie, false, erreur_copie(copie, s.error()));
    }
    // The copy says the closed year until its transaction marks it.
    const MarqueAttendue marque(avant.annee_courante);
    if (bascule_annee(annee_de_l_ini(nouvelle, avant.nombre_classes, true), avant) != Bascule::Faite)
        return abandonne(
            avant, copie, true,
            platform::makeError(platform::dberr::NotADatabase,
                                QStringLiteral("La copie %1 ne s'ouvre pas").arg(QFileInfo(copie).fileName())));
    int classes = 0;
    if (Status s = prepare_nouvelle_annee(e.base_annee, nouvelle, date_entree, classes); !s.ok())
        return abandonne(avant, copie, true, s);
    e.nombre_classes = classes;
    e.texte4 = libelle_annee_cloture(avant.annee_courante);
    e.texte3 = libelle_annee_cloture(nouvelle);
    if (garde && gardee)
        *garde = gardee->chemin;
    return {};
}

void cloture_annee()
{
    EtatPartage& e = etat();
    QString garde;
    if (Status s = execute_cloture(e.date_entree, &garde); !s.ok()) {
        // A refusal says itself; a failure comes with its number.
        MsgBox(QStringLiteral("Clôture de l'année avortée") + QStringLiteral("\n\n") +
                   (s.number() == platform::dberr::InvalidArgument ? s.description() : texte_erreur(s.error())),
               mb::Critical, platform::programName());
        return;
    }
    MsgBox((e.langue == 1 ? QStringLiteral(" إنـتـهاء  الـمهـمـة ") : QStringLiteral("Clôture terminée")) +
               (garde.isEmpty() ? QString()
                                : QStringLiteral("\nLe fichier %1 qui portait déjà ce nom est gardé dans %2.")
                                      .arg(QFileInfo(e.fichier_annee).fileName(), garde)),
           mb::Information, QStringLiteral("***  Velmora  ***"));
    e.retour = 1;
    platform::showWindow(QStringLiteral("Info_AS"));
}

void menu_cloturer()
{
    // The menu is shut while an earlier year is open; the closing is refused all the same.
    if (!garde_annee() || !garde_niveau2())
        return;
    if (MsgBox(QStringLiteral("Confirmer clôture définitive de l'année en cours"), mb::YesNo | mb::Question,
               QStringLiteral("***  Velmora  ***")) != mb::Yes)
        return;
    EtatPartage& e = etat();
    e.texte = platform::Str(e.annee_courante + 1);
    e.retour = 8;
    platform::showWindow(QStringLiteral("Date_R"));
    if (e.retour == 1)
        cloture_annee();
}
