#include "frame/connexion_annee.h"

#include "frame/secrets.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

using platform::Error;
using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

void montre_reparation()
{
    MsgBox(QStringLiteral("La base de données semble endommagée") + QLatin1Char('\n') +
               QStringLiteral("Chargement du module de réparation"),
           mb::Exclamation, QStringLiteral("Velmora"));
    platform::showWindow(QStringLiteral("Mecano"));
}

// Read-only, hidden or system files become plain archive files, so the file opens read-write.
void remet_attribut_archive(const QString& chemin)
{
    const Result<int> attributs = platform::Files::attributes(chemin);
    if (!attributs.ok())
        return;
    const int a = attributs.value() & ~platform::attr::Folder;
    if (a != platform::attr::Normal && a != platform::attr::Archive)
        (void)platform::Files::setAttributes(chemin, platform::attr::Archive);
}

void oublie_tables()
{
    EtatPartage& e = etat();
    e.tab_divisions = {};
    e.tab_effectif = {};
    e.tab_presents = {};
    e.tab_entete = {};
    e.tab_permn = {};
}

}  // namespace

QString nom_fichier_annee(int annee)
{
    const QString nom = QStringLiteral("F%1_%2.mdb").arg(annee).arg((annee + 1) % 100, 2, 10, QLatin1Char('0'));
    return platform::inProgramFolder(nom);
}

bool existe_fichier(const QString& chemin, int attributs)
{
    return platform::Files::exists(chemin, attributs);
}

int CTRL_Imprimante()
{
    etat().retour = platform::printerInstalled() ? 0 : -1;
    return etat().retour;
}

void ajoute_champ_lieu()
{
    EtatPartage& e = etat();
    Result<platform::Database> base = e.espace.openDatabase(e.fichier_annee);
    Status s = base.status();
    if (s.ok()) {
        e.base_structure = base.value();
        Result<bool> present = e.base_structure.hasField(QStringLiteral("EFFECTIF"), QStringLiteral("a_lieu"));
        s = present.status();
        if (s.ok() && !present.value())
            s = e.base_structure.addTextField(QStringLiteral("EFFECTIF"), QStringLiteral("A_Lieu"), 15);
    }
    // Never left open: the repair that may follow replaces this file.
    (void)e.base_structure.close();
    e.base_structure = {};
    if (!s.ok())
        MsgBox(texte_erreur(s.error()), mb::Exclamation, QStringLiteral("WKORIM"));
}

void ouvre_base_annee()
{
    EtatPartage& e = etat();
    if (!existe_fichier(e.fichier_annee, platform::attr::Normal)) {
        MsgBox(QStringLiteral("Base de données inexistante"), mb::Critical, QStringLiteral("***  Velmora  ***"));
        platform::endProgram();
    }
    ajoute_champ_lieu();
    remet_attribut_archive(e.fichier_annee);
    remet_attribut_archive(platform::inProgramFolder(QStringLiteral("Velmora.cfg")));

    Result<platform::Database> base = e.espace.openDatabase(e.fichier_annee);
    if (!base.ok()) {
        montre_reparation();
        return;
    }
    e.base_annee = base.value();
    oublie_tables();
    const std::pair<platform::Recordset*, const char*> tables[] = {
        {&e.tab_divisions, "DIVISIONS"}, {&e.tab_effectif, "EFFECTIF"}, {&e.tab_presents, "PRESENTS"},
        {&e.tab_entete, "c_scol"},       {&e.tab_permn, "Permn"},
    };
    for (const auto& [table, nom] : tables) {
        Result<platform::Recordset> r = e.base_annee.openTable(QString::fromLatin1(nom));
        if (!r.ok()) {
            montre_reparation();
            return;
        }
        *table = r.value();
    }
    if (e.tab_divisions.recordCount() > 0) {
        e.tab_divisions.moveLast();
        e.nombre_classes = e.tab_divisions.recordCount();
    }
}

Status ferme_base()
{
    EtatPartage& e = etat();
    oublie_tables();
    Status s = e.base_annee.close();
    e.base_annee = {};
    return s;
}

void ferme_base_ou_quitte()
{
    if (!etat().base_annee.isOpen())
        return;
    if (!ferme_base().ok()) {
        MsgBox(QStringLiteral("Erreur survenue dans la fermeture de la base"), mb::Critical,
               QStringLiteral("Velmora"));
        platform::endProgram();
    }
}

void recompte_effectifs()
{
    if (!recompte_effectifs(etat().base_annee).ok())
        montre_reparation();
}

Status recompte_effectifs(platform::Database& base)
{
    // One statement, and only classes whose count changed are written, so a
    // normal start writes nothing.
    return base.execute(
        QStringLiteral("UPDATE DIVISIONS SET Nombre = (SELECT count(Num) FROM EFFECTIF "
                       "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-') "
                       "WHERE Nombre IS NOT (SELECT count(Num) FROM EFFECTIF "
                       "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-')"));
}

Status recalcule_totaux_eleves(platform::Database& base)
{
    // Summed in whole hundredths, so the totals are exact; pupils already
    // right are not rewritten.
    return base.execute(QStringLiteral(
        "UPDATE EFFECTIF SET total_versem = s.v / 100.0, total_avance = s.a / 100.0 "
        "FROM (SELECT e.Num AS n, "
        "coalesce((SELECT sum(CAST(round(f.montant * 100) AS INTEGER)) FROM Frais_Scol f "
        "WHERE f.num_eleve = e.Num), 0) AS v, "
        "coalesce((SELECT sum(CAST(round(a.montant * 100) AS INTEGER)) FROM F_Avances a "
        "WHERE a.num_eleve = e.Num), 0) AS a FROM EFFECTIF e) AS s "
        "WHERE s.n = EFFECTIF.Num "
        "AND (EFFECTIF.total_versem IS NOT s.v / 100.0 OR EFFECTIF.total_avance IS NOT s.a / 100.0)"));
}

Status recalcule_totaux_classes()
{
    return recalcule_totaux_classes(etat().base_annee);
}

Status recalcule_totaux_classes(platform::Database& base)
{
    // One pass over the pupils, summed in whole hundredths so the totals are
    // exact; struck-off pupils count. Classes already right are not rewritten.
    return base.execute(QStringLiteral(
        "UPDATE DIVISIONS SET total_versem = s.v / 100.0, total_avance = s.a / 100.0 "
        "FROM (SELECT d.Num AS n, "
        "coalesce(sum(CAST(round(e.total_versem * 100) AS INTEGER)), 0) AS v, "
        "coalesce(sum(CAST(round(e.total_avance * 100) AS INTEGER)), 0) AS a "
        "FROM DIVISIONS d LEFT JOIN EFFECTIF e ON e.classe = d.Num GROUP BY d.Num) AS s "
        "WHERE s.n = DIVISIONS.Num "
        "AND (DIVISIONS.total_versem IS NOT s.v / 100.0 OR DIVISIONS.total_avance IS NOT s.a / 100.0)"));
}

Status supprime_eleve(qint32 num)
{
    Status s = etat().base_annee.execute(QStringLiteral("DELETE FROM EFFECTIF WHERE Num = ?"), {num});
    if (s.ok() && etat().base_annee.rowsAffected() == 0)
        return platform::makeError(platform::dberr::NoCurrentRecord,
                                   QStringLiteral("Élève introuvable : ") + QString::number(num));
    return s;
}

Status prepare_espace()
{
    EtatPartage& e = etat();
    Result<Secrets> secrets = lit_secrets();
    if (!secrets.ok())
        return secrets.error();
    e.mot_passe_base = construit_mot_base(secrets.value().constante);
    Result<platform::Workspace> espace =
        platform::Workspace::create(QStringLiteral("special"), QStringLiteral("ADMIN"), e.mot_passe_base,
                                    platform::inProgramFolder(QStringLiteral("system.mdw")));
    if (!espace.ok())
        return espace.error();
    e.espace = espace.value();
    return {};
}
