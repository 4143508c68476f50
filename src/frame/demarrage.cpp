#include "frame/demarrage.h"
#include "platform/program_name.h"
#include "shared/noms_fichiers.h"

#include "data/annees.h"
#include "database/checked_files.h"
#include "frame/configuration.h"
#include "frame/connexion_annee.h"
#include "frame/environnement.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "frame/parametres.h"
#include "frame/restes.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QDir>
#include <QFileInfo>

using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;
namespace attr = platform::attr;

namespace {

void erreur_fatale(const QString& fichier)
{
    MsgBox(QStringLiteral("Erreur Fatale ! ! !\nFichier manquant : ") + fichier, mb::Critical,
           etat().titre_fenetre);
    platform::endProgram();
}

// A failure the sequence has no answer for: said, then the end.
void fin_sur_erreur(const platform::Error& e)
{
    MsgBox(texte_erreur(e), mb::Critical, QStringLiteral("***  Velmora  ***"));
    platform::endProgram();
}

// The folder under its first spelling when no spelling of it exists yet.
void cree_dossier(const QString& nom)
{
    const QString chemin = platform::inProgramFolder(nom);
    if (existe_fichier(chemin, attr::Folder) && QFileInfo(chemin).isDir())
        return;
    if (Status s = platform::Files::makeFolder(QDir(platform::programFolder()).filePath(nom)); !s.ok())
        fin_sur_erreur(s.error());
}

void prepare_environnement()
{
    fixe_formats_regionaux();
    cree_dossier(noms_fichiers::photos());
    cree_dossier(noms_fichiers::archives());
    etat().fichier_config = platform::inProgramFolder(noms_fichiers::configuration());
    // The installation's key stands beside the files the engine needs.
    for (const QString& nom : {noms_fichiers::configuration(), noms_fichiers::modele(),
                               noms_fichiers::groupe_travail(), noms_fichiers::cle()}) {
        if (!existe_fichier(platform::inProgramFolder(nom), attr::Normal))
            erreur_fatale(nom);
    }
}

void ouvre_espace_travail()
{
    if (existe_fichier(fichier_parametres(), attr::Normal)) {
        lit_parametres();
    } else if (Status s = parametres_par_defaut(); !s.ok()) {
        MsgBox(texte_erreur(s.error()), mb::Exclamation, platform::programName());
    }
    if (Status s = prepare_espace(); !s.ok())
        fin_sur_erreur(s.error());
}

void lit_annees()
{
    EtatPartage& e = etat();
    const QString chemin = platform::inProgramFolder(noms_fichiers::modele());
    Result<platform::Database> controle = ouvre_controle();
    if (!controle.ok())
        fin_sur_erreur(erreur_fichier(chemin, controle.error()));
    e.base_annee = controle.value();
    Result<platform::Recordset> ini = e.base_annee.openQuery(QStringLiteral("select * from INI order by annee"));
    if (!ini.ok())
        fin_sur_erreur(erreur_fichier(chemin, ini.error()));
    e.requete_ini = ini.value();
    if (e.requete_ini.eof()) {
        // The first initialisation makes the first year, or ends the program.
        e.fichier_annee.clear();
        platform::showWindow(QStringLiteral("F_Init"));
        e.requete_ini = {};
        (void)e.base_annee.close();
        e.base_annee = {};
        if (e.fichier_annee.isEmpty())
            platform::endProgram();
        return;
    }
    e.requete_ini.moveLast();
    e.annee_courante = e.requete_ini.value(QStringLiteral("annee")).toInt();
    e.nombre_classes = e.requete_ini.value(QStringLiteral("Nb_Classes")).toInt();
    e.fichier_annee = nom_fichier_annee(e.annee_courante);
    e.requete_ini = {};
    if (Status s = e.base_annee.close(); !s.ok())
        fin_sur_erreur(erreur_fichier(chemin, s.error()));
    e.base_annee = {};
}

// What stays when the quit's copy is not made: the previous copy, whole,
// since a copy is written beside it and renamed over it.
QString copie_non_faite(const QString& cible)
{
    const QString chemin = QDir::toNativeSeparators(QDir(platform::programFolder()).relativeFilePath(cible));
    if (!platform::Files::exists(cible, attr::Normal))
        return QStringLiteral("\nAucune copie précédente n'existe dans %1 ; la base de l'année n'est pas touchée.")
            .arg(noms_fichiers::archives());
    return QStringLiteral("\nLa copie précédente %1 du %2 est gardée telle qu'elle était.")
        .arg(chemin, QFileInfo(cible).lastModified().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm")));
}

FenetreDemarrage& premier_demarrage()
{
    static FenetreDemarrage fenetre;
    return fenetre;
}

bool en_cours = false;

}  // namespace

bool demarrage_en_cours()
{
    return en_cours;
}

void Form_Load(const FenetreDemarrage& fenetre)
{
    // Also when the sequence ends the program (a test's end throws).
    struct EnCours {
        EnCours() { en_cours = true; }
        ~EnCours() { en_cours = false; }
    } marque;
    premier_demarrage() = fenetre;
    if (!platform::acquireSingleInstance(platform::programFolder())) {
        // Another copy running ends this one without a word; a folder that
        // cannot take the lock file must say why the program does not start.
        if (const QString pourquoi = platform::singleInstanceFailure(); !pourquoi.isEmpty())
            MsgBox(QStringLiteral("Le programme ne peut pas démarrer : ") + pourquoi + QLatin1Char('.'),
                   mb::Critical, QStringLiteral("***  Velmora  ***"));
        platform::endProgram();
    }
    EtatPartage& e = etat();
    e.date_revision = QStringLiteral("09/04/2023");
    prepare_environnement();
    // What a write cut short left, before any file is opened.
    (void)efface_restes();
    // The year files the last run found whole, when it quit cleanly.
    platform::takeCheckedRecord(platform::inProgramFolder(noms_fichiers::fichiers_verifies()));
    ouvre_espace_travail();
    lit_annees();
    // The year is checked while the configuration is read and the window laid out.
    platform::quickCheckAhead(e.fichier_annee);
    // Its answer is taken at the end of the start-up.
    platform::checkPrinterAhead();
    const int classes_ini = e.nombre_classes;
    if (Status s = charge_configuration(); !s.ok())
        fin_sur_erreur(s.error());
    e.annee_ouverte = 1;

    const bool alger = e.region.trimmed().toUpper() == QStringLiteral("ALGER");
    e.direction_visible = alger ? 1 : 0;
    if (fenetre.montre_direction)
        fenetre.montre_direction(alger);
    if (fenetre.applique_ecran) {
        fenetre.applique_ecran();
    } else {
        initialise_resolution(1024, 768);
        applique_fichier_ecran();
    }

    // A year that could neither be opened nor repaired, or whose file holds
    // another year, may still come back from a copy, when the user wants it.
    const Ouverture ouverture = ouvre_annee();
    if ((ouverture == Ouverture::Endommagee || ouverture == Ouverture::AutreAnnee) &&
        platform::windowOpensByName(fenetre_restauration())) {
        e.retour = ouverture == Ouverture::AutreAnnee ? 1 : 0;
        platform::showWindow(fenetre_restauration());
    }
    if (!e.base_annee.isOpen()) {
        // Unreadable, held, or damaged and neither repaired nor restored: no year to run on.
        MsgBox(QStringLiteral("La base de données %1 n'est pas ouverte : fin du programme.")
                   .arg(QFileInfo(e.fichier_annee).fileName()),
               mb::Critical, QStringLiteral("***  Velmora  ***"));
        platform::endProgram();
    }
    // Nothing of the user's is lost when these fail: the next start tries again.
    (void)accorde_nombre_classes(classes_ini);
    (void)marque_annee_ouverte();
    // The super-journals of transactions the openings have just undone.
    (void)efface_restes();
    recompte_effectifs();
    if (fenetre.actualise)
        fenetre.actualise();
    if (CTRL_Imprimante() == -1)
        MsgBox(QStringLiteral("Aucune imprimante installée"), mb::Critical, QStringLiteral("ATTENTION"));
}

Status accorde_nombre_classes(int nb_classes_ini)
{
    EtatPartage& e = etat();
    if (!e.base_annee.isOpen())
        return {};
    const Result<QVariant> nombre = e.base_annee.scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS"));
    if (!nombre.ok())
        return nombre.status();
    const int classes = nombre.value().toInt();
    if (classes == nb_classes_ini)
        return {};
    const QString chemin = platform::inProgramFolder(noms_fichiers::modele());
    Result<platform::Database> controle = ouvre_controle();
    if (!controle.ok())
        return erreur_fichier(chemin, controle.error());
    Status s = ecrit_nombre_classes(controle.value(), classes);
    const Status fermeture = controle.value().close();
    if (s.ok())
        s = fermeture;
    if (!s.ok())
        return erreur_fichier(chemin, s.error());
    e.nombre_classes = classes;
    return {};
}

Status marque_annee_ouverte()
{
    EtatPartage& e = etat();
    if (!e.base_annee.isOpen() || e.annee_ouverte != 1)
        return {};
    const Result<std::optional<int>> marquee = annee_marquee(e.base_annee);
    if (!marquee.ok() || marquee.value())
        return marquee.status();
    return marque_annee(e.base_annee, e.annee_courante, e.nombre_classes);
}

void relance_demarrage()
{
    EtatPartage& e = etat();
    e.requete_ini = {};
    if (e.base_annee.isOpen())
        ferme_base_ou_quitte();
    // A copy: the sequence stores again the hooks it is given.
    const FenetreDemarrage fenetre = premier_demarrage();
    Form_Load(fenetre);
}

void oublie_demarrage()
{
    premier_demarrage() = {};
}

Result<Depot> copie_archive()
{
    const EtatPartage& e = etat();
    const QString cible = platform::findName(platform::inProgramFolder(noms_fichiers::archives()),
                                             QFileInfo(nom_fichier_annee(e.annee_courante)).fileName());
    const auto refusee = [&cible](const Status& s) {
        return platform::makeError(
            s.number(), s.description() +
                            QStringLiteral("\nLa copie d'archive de fin de travail n'a pas été faite.") +
                            copie_non_faite(cible));
    };
    // Nor a file another program is writing.
    if (Status s = copie_permise(e.fichier_annee); !s.ok())
        return refusee(s);
    // A damaged file never replaces the last good copy.
    const Result<QString> controle = controle_rapide(e.fichier_annee);
    if (!controle.ok() && controle.error().number != platform::dberr::NotADatabase)
        return controle.error();
    if (!controle.ok() || controle.value() != QStringLiteral("ok"))
        return platform::makeError(
            platform::dberr::NotADatabase,
            QStringLiteral("La base de données %1 semble endommagée : la copie d'archive n'a pas été faite, "
                           "l'archive précédente est gardée.\nLa réparation sera proposée au prochain démarrage.")
                .arg(QFileInfo(e.fichier_annee).fileName()));
    // Nor does a file that holds another year than the one it is copied as.
    if (Status s = verifie_marque(e.fichier_annee, e.annee_courante); !s.ok())
        return refusee(s);
    if (platform::Files::exists(cible, attr::Normal)) {
        Result<int> a = platform::Files::attributes(cible);
        if (!a.ok())
            return a.error();
        if (a.value() != attr::Normal && a.value() != attr::Archive) {
            if (Status s = platform::Files::setAttributes(cible, attr::Normal); !s.ok())
                return s.error();
        }
    }
    // The previous copy is kept first unless the year descends from it, or it
    // holds nothing the year lacks.
    DemandeDepot demande{e.fichier_annee, cible, QStringLiteral("avant-fin-de-travail")};
    demande.inscrite = true;
    Result<Depot> depot = depose_dans_archives(demande);
    if (!depot.ok())
        return platform::makeError(
            depot.error().number,
            QStringLiteral("La copie d'archive de fin de travail de %1 n'a pas pu être faite : %2")
                    .arg(QFileInfo(e.fichier_annee).fileName(), depot.error().description) +
                copie_non_faite(cible));
    return depot;
}

Sortie Form_QueryUnload()
{
    if (Status s = sauve_parametres(); !s.ok())
        MsgBox(texte_erreur(s.error()), mb::Exclamation, platform::programName());
    if (MsgBox(QStringLiteral("Veuiller Confirmer Fin de Travail !!"), mb::YesNo | mb::Question,
               platform::programName()) != mb::Yes)
        return Sortie::Annulee;

    const auto signale = [](const Status& s) {
        if (!s.ok())
            MsgBox(texte_erreur(s.error()), mb::Exclamation, platform::programName());
    };
    // A year file that did not close may keep its journal: no byte copy of it.
    if (ferme_base_ou_signale() && etat().annee_ouverte == 1) {
        // The live year file is whole whatever the copy met: a refused copy
        // (70) costs nothing of the user's and goes unsaid.
        const Result<Depot> copie = copie_archive();
        if (copie.status().number() != platform::err::PermissionDenied)
            signale(copie.status());
        // Said once, at the quit that kept it.
        if (copie.ok() && copie.value().remplacee)
            MsgBox(texte_remplacee(copie.value(), QStringLiteral("copie de fin de travail précédente")),
                   mb::Exclamation, platform::programName());
    }
    // What the user chose (screen, receipt signature) is written whatever
    // became of the copy, and a failure is always said.
    signale(sauve_fichier_ecran());
    signale(sauve_signature());
    // The files found whole, for the next start not to read them again; a
    // failure costs the next start a check, nothing of the user's.
    (void)platform::saveCheckedRecord(platform::inProgramFolder(noms_fichiers::fichiers_verifies()));
    restaure_resolution();
    platform::releaseSingleInstance();
    return Sortie::Terminee;
}
