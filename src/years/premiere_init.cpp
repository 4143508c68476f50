#include "years/premiere_init.h"
#include "shared/noms_fichiers.h"

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/ouverture_bases.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "shared/etat.h"

#include <QFileInfo>

using platform::Files;
using platform::Result;
using platform::Status;
namespace dberr = platform::dberr;

namespace {

// Name parts of the middle and secondary years, highest year first.
struct NomsNiveau {
    const char* denom;
    const char* a_denom;
    const char* long_denom;
};
const NomsNiveau moyen[4] = {
    {"4 AM", "س 4م", "سنة 4 متوسط"},
    {"3 AM", "س 3م", "سنة 3 متوسط"},
    {"2 AM", "س 2م", "سنة 2 متوسط"},
    {"1 AM", "س 1م", "سنة 1 متوسط"},
};
const NomsNiveau secondaire[3] = {
    {"3 AS", "س 3 ع", "سنة  3  ثانـوي"},
    {"2 AS", "س 2 ع", "سنة  2  ثانـوي"},
    {"1 AS", "س 1 ع", "سنة  1  ثانـوي"},
};

QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

Status echec(int numero, const QString& description)
{
    return platform::makeError(numero, description);
}

// The classes go into the copy in one transaction, so the copy holds all of
// them or none, with the year it is the file of.
Status ecrit_classes(const QString& chemin, int annee, const std::vector<NouvelleClasse>& classes)
{
    Result<platform::Database> base = ouvre_fichier_annee(chemin, annee);
    if (!base.ok())
        return base.error();
    Status s;
    {
        Result<platform::Transaction> t = base.value().begin();
        s = t.status();
        for (const NouvelleClasse& c : classes) {
            if (!s.ok())
                break;
            s = ajoute_classe(base.value(), c).status();
        }
        if (s.ok())
            s = marque_annee(base.value(), annee, int(classes.size()));
        if (s.ok())
            s = t.value().commit();
    }
    const Status fermeture = base.value().close();
    return s.ok() ? fermeture : s;
}

// `inscrite` tells whether the row was committed, even when the close then failed.
Status inscrit_annee(int annee, int nombre, bool& inscrite)
{
    inscrite = false;
    Result<platform::Database> controle = ouvre_controle();
    if (!controle.ok())
        return controle.error();
    platform::Database& base = controle.value();
    Status s;
    {
        Result<platform::Transaction> t = base.begin();
        s = t.status();
        if (s.ok()) {
            Result<std::vector<AnneeIni>> annees = liste_annees(base);
            s = annees.status();
            if (s.ok() && !annees.value().empty())
                s = echec(dberr::DuplicateKey, QStringLiteral("Une année scolaire existe déjà dans la table INI"));
        }
        if (s.ok())
            s = ajoute_annee(base, annee, nombre);
        if (s.ok())
            s = t.value().commit();
        inscrite = s.ok();
    }
    const Status fermeture = base.close();
    return s.ok() ? fermeture : s;
}

// A year file that holds classes only, as a first initialisation cut short
// between putting its file in place and writing its INI row leaves it. One that
// cannot be read, or holds any pupil, payment, agent or book line, is a year.
bool reste_d_initialisation(const QString& chemin)
{
    Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!base.ok())
        return false;
    Result<QVariant> lignes = base.value().scalar(QStringLiteral(
        "SELECT (SELECT count(*) FROM EFFECTIF) + (SELECT count(*) FROM PRESENTS) + "
        "(SELECT count(*) FROM Frais_Scol) + (SELECT count(*) FROM F_Avances) + (SELECT count(*) FROM Agents) + "
        "(SELECT count(*) FROM Recettes) + (SELECT count(*) FROM Depenses)"));
    (void)base.value().close();
    return lignes.ok() && lignes.value().toLongLong() == 0;
}

}  // namespace

int NombresClasses::total() const
{
    int n = 0;
    for (const int v : primaire)
        n += qMax(0, v);
    for (const int v : moyen)
        n += qMax(0, v);
    for (const int v : secondaire)
        n += qMax(0, v);
    return n;
}

int annee_proposee(QDate aujourdhui)
{
    return aujourdhui.month() <= 6 ? aujourdhui.year() - 1 : aujourdhui.year();
}

bool annee_initiale_valide(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.size() != 4)
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::vector<NouvelleClasse> classes_initiales(const NombresClasses& nombres)
{
    std::vector<NouvelleClasse> classes;
    int ordre[4] = {0, 0, 0, 0};
    const auto ajoute = [&](int cycle, int niveau, QString denom, QString a_denom, QString long_denom) {
        classes.push_back(
            {std::move(denom), std::move(a_denom), std::move(long_denom), cycle, niveau, ++ordre[cycle]});
    };

    // Primary and pre-school names carry k bare, the others with a blank before it.
    for (int i = 0; i < 5; ++i) {
        const QString annee = QString::number(5 - i);
        for (int k = 1; k <= nombres.primaire[size_t(i)]; ++k) {
            const QString n = QString::number(k);
            ajoute(1, 5 - i, annee + QStringLiteral(" AP ") + n,
                   n + QStringLiteral(" س ") + annee + QStringLiteral(" إ "),
                   n + QStringLiteral(" Année ") + annee + QStringLiteral(" Primaire "));
        }
    }
    for (int k = 1; k <= nombres.primaire[5]; ++k) {
        const QString n = QString::number(k);
        ajoute(1, 0, QStringLiteral("Presco") + n, QStringLiteral("تحضيري") + n,
               n + QStringLiteral(" Prescolaire  "));
    }
    for (int i = 0; i < 4; ++i) {
        for (int k = 1; k <= nombres.moyen[size_t(i)]; ++k) {
            const QString n = platform::Str(k);
            ajoute(2, 4 - i, u8(moyen[i].denom) + n, u8(moyen[i].a_denom) + n, u8(moyen[i].long_denom) + n);
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int k = 1; k <= nombres.secondaire[size_t(i)]; ++k) {
            const QString n = platform::Str(k);
            ajoute(3, 3 - i, u8(secondaire[i].denom) + n, u8(secondaire[i].a_denom) + n,
                   u8(secondaire[i].long_denom) + n);
        }
    }
    for (int k = 1; k <= nombres.secondaire[3]; ++k) {
        const QString n = platform::Str(k);
        ajoute(3, 4, QStringLiteral("Sp_") + n, QStringLiteral("Sp_") + n, QStringLiteral("Classe spéciale ") + n);
    }
    return classes;
}

Status cree_premiere_annee(int annee, const NombresClasses& nombres)
{
    if (annee < 0 || annee > 9999)
        return echec(dberr::InvalidArgument, QStringLiteral("Année scolaire incorrecte"));
    const std::vector<NouvelleClasse> classes = classes_initiales(nombres);
    if (classes.empty())
        return echec(dberr::InvalidArgument, QStringLiteral("Nombre de classes indispensable"));

    EtatPartage& e = etat();
    // The control database is the template, copied byte for byte: closed first.
    e.requete_ini = {};
    if (e.base_annee.isOpen()) {
        if (Status s = ferme_base(); !s.ok())
            return s;
    }

    const QString modele = platform::inProgramFolder(noms_fichiers::modele());
    const QString cible = nom_fichier_annee(annee);
    // A year file already there may hold a school's year: it is never replaced,
    // unless it is what a cut-short first initialisation left (INI is empty here).
    const bool reste = existe_fichier(cible, platform::attr::Hidden);
    if (reste && !reste_d_initialisation(cible))
        return echec(
            platform::err::FileExists,
            QStringLiteral("Le fichier %1 existe déjà : il n'est pas remplacé").arg(QFileInfo(cible).fileName()));

    const QString provisoire = cible + QStringLiteral(".init");
    if (Files::exists(provisoire, platform::attr::Hidden))
        (void)Files::remove(provisoire);
    Status s = Files::copy(modele, provisoire);
    if (s.ok())
        s = ecrit_classes(provisoire, annee, classes);
    if (s.ok())
        s = reste ? Files::renameOver(provisoire, cible) : Files::rename(provisoire, cible);
    if (!s.ok()) {
        if (Files::exists(provisoire, platform::attr::Hidden))
            (void)Files::remove(provisoire);
        return s;
    }

    // INI last: without its row the year does not exist, and its file goes.
    bool inscrite = false;
    s = inscrit_annee(annee, int(classes.size()), inscrite);
    if (!inscrite) {
        (void)Files::remove(cible);
        return s;
    }
    if (!s.ok())
        return s;
    e.annee_courante = annee;
    e.nombre_classes = int(classes.size());
    e.fichier_annee = cible;
    return {};
}
