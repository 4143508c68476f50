#include "years/cloture.h"
#include "platform/program_name.h"

#include "data/annees.h"
#include "data/eleves.h"
#include "data/garde.h"
#include "data/grand_livre.h"
#include "data/mouvements.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "frame/fichiers_programme.h"
#include "frame/verrou.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/bascule_annee.h"
#include "years/controle_attache.h"

#include <QDate>
#include <QDir>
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
    const QString pourquoi = info.ownerId() != ::geteuid() && ::geteuid() != 0
                                 ? QStringLiteral("il appartient à un autre compte")
                                 : QStringLiteral("il est en lecture seule");
    return platform::makeError(
        erreur.number,
        QStringLiteral("Le fichier %1, laissé par une clôture interrompue ou par une annulation, ne "
                       "peut pas être remplacé par la nouvelle année : %2. Rendez-le modifiable ou "
                       "supprimez-le, puis recommencez.")
            .arg(info.fileName(), pourquoi));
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

Status execute_cloture(const QString& date_entree)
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

    // A byte copy of a closed file: a file left by a closing cut short or an
    // annulled year is replaced.
    ferme_base_ou_quitte();
    if (Status s = efface_journaux(copie); !s.ok())
        return abandonne(avant, copie, false, s);
    if (Status s = platform::Files::copy(avant.fichier_annee, copie); !s.ok())
        return abandonne(avant, copie, false, erreur_copie(copie, s.error()));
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
    return {};
}

void cloture_annee()
{
    EtatPartage& e = etat();
    if (Status s = execute_cloture(e.date_entree); !s.ok()) {
        MsgBox(QStringLiteral("Clôture de l'année avortée") + QStringLiteral("\n\n") + texte_erreur(s.error()),
               mb::Critical, platform::programName());
        return;
    }
    MsgBox(e.langue == 1 ? QStringLiteral(" إنـتـهاء  الـمهـمـة ") : QStringLiteral("Clôture terminée"),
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
