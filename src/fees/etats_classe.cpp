/*
 * Builds the print requests for the class-level fee reports and runs them through imprime_etat.
 * The averages report copies the classes grid into the Recap2 rows. The class list first builds a
 * header whose fields depend on the kind of list. It then reads the listed pupils' current
 * register rows in batches and merges their names and instalment marks into the grid rows. When
 * the list's report file is missing, only the header is built, so the database is never read.
 */
#include "fees/etats_classe.h"

#include "data/divisions.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QHash>

#include <optional>

using platform::Database;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

// Only a 10-character date is printed as typed. "1/2/2023" has 8 characters and prints as the
// dotted blank.
QString dates_ou_points(const QString& date)
{
    return date.size() == 10 ? date : QStringLiteral("...............");
}

// A Null or invalid column gives no mark, so an unset instalment stays apart from a stored 0.
std::optional<qint64> marque(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

// What the register holds now of a listed pupil.
struct Registre {
    QVariant a_Nom, a_Prenom;
    // ech1 to ech12 at indexes 0 to 11, in the column order that lit_registre builds.
    std::array<std::optional<qint64>, 12> ech;
};

// The listed pupils' rows in a few reads, whatever their number.
Result<QHash<qint32, Registre>> lit_registre(Database& base, const std::vector<LigneEleveListe>& lignes)
{
    // Rows with Num 0 are never looked up. With no such rows the loop below does not run and the
    // map comes back empty.
    QHash<qint32, Registre> registre;
    QList<qint32> nums;
    for (const LigneEleveListe& l : lignes) {
        if (l.Num != 0)
            nums.append(l.Num);
    }
    registre.reserve(nums.size());
    QString marques;
    for (int k = 1; k <= 12; ++k)
        marques += QStringLiteral(", ech%1").arg(k);
    // The IN list is bound in batches of at most 500 placeholders. For example, 1200 pupils take
    // three reads of 500, 500 and 200.
    constexpr qsizetype paquet = 500;
    for (qsizetype debut = 0; debut < nums.size(); debut += paquet) {
        const QList<qint32> part = nums.mid(debut, paquet);
        QVariantList valeurs;
        for (qint32 n : part)
            valeurs.append(n);
        QString marquesIn = QStringLiteral("?");
        // The part is never empty, because debut stays below nums.size(). For 3 numbers this gives
        // "?, ?, ?".
        marquesIn += QStringLiteral(", ?").repeated(part.size() - 1);
        const Status lu = base.read(QStringLiteral("SELECT Num, a_Nom, a_Prenom%1 FROM EFFECTIF WHERE Num IN (%2)")
                                        .arg(marques, marquesIn),
                                    valeurs, [&](const platform::Row& r) {
                                        // operator[] inserts the entry on first sight. A pupil
                                        // listed twice still gets one entry, shared by both grid
                                        // rows.
                                        Registre& e = registre[qint32(r.value(0).toLongLong())];
                                        e.a_Nom = r.value(1);
                                        e.a_Prenom = r.value(2);
                                        for (int k = 0; k < 12; ++k)
                                            e.ech[size_t(k)] = marque(r.value(3 + k));
                                    });
        if (!lu.ok())
            return lu.error();
    }
    return registre;
}

}  // namespace

DemandeEtat demande_moyennes(const SourceMoyennes& s)
{
    DemandeEtat d;
    d.fichier = QStringLiteral("Moyennes.RPT");
    d.message_absent = QStringLiteral("Fichier 'Moyennes.RPT'");
    d.style_absent = mb::OKOnly | mb::Critical;
    d.titre_absent = QStringLiteral("ATTENTION");
    // Field 5 takes the date box unchanged, and fields 8 to 10 take the three totals.
    d.champs = {{5, s.date}, {8, s.totaux[0].trimmed()}, {9, s.totaux[1].trimmed()}, {10, s.totaux[2].trimmed()}};
    d.remplit_recap2 = true;
    for (const std::array<QString, 4>& cellules : s.lignes) {
        LigneRecap2 l;
        // The four grid cells fill obs[1] to obs[4]; obs[0] is left empty.
        for (size_t c = 0; c < 4; ++c)
            l.obs[c + 1] = cellules[c].trimmed();
        d.lignes_recap2.push_back(l);
    }
    return d;
}

Status imprime_moyennes_classes(const SourceMoyennes& source)
{
    return imprime_etat(demande_moyennes(source));
}

QString fichier_liste(ListeClasse sorte)
{
    // Tested as "SSOC_A.RPT", run as "SSoc_A.rpt": one file, the names found
    // without regard to case.
    return sorte == ListeClasse::ReglementsArabe ? QStringLiteral("SSOC_A.RPT") : QStringLiteral("SSociale.rpt");
}

QString message_liste_absente(ListeClasse sorte)
{
    return QStringLiteral("Fichier '") + fichier_liste(sorte) + QLatin1Char('\'');
}

namespace {

DemandeEtat entete_liste(const SourceListe& s, const QString& classe_arabe = QString())
{
    const EtatPartage& e = etat();
    DemandeEtat d;
    d.fichier = fichier_liste(s.sorte);
    d.message_absent = message_liste_absente(s.sorte);
    // Only the advances list warns of a missing file with the question icon; both statements use
    // the critical one.
    d.style_absent = mb::OKOnly | (s.sorte == ListeClasse::Avances ? mb::Question : mb::Critical);
    d.titre_absent = QStringLiteral("ATTENTION");
    const QString date = dates_ou_points(s.date);
    switch (s.sorte) {
    case ListeClasse::ReglementsArabe: {
        // For example, annee_courante 2023 gives "2023_2024".
        const QString annees =
            QString::number(e.annee_courante) + QLatin1Char('_') + QString::number(e.annee_courante + 1);
        d.champs = {{1, QLatin1Char('(') + e.region_ar + QLatin1Char(')')},
                    {2, e.nom_ecole_ar},
                    {3, e.nom_ecole2_ar},
                    {4, QStringLiteral("الـسـنـة الـدراسـية : ") + annees},
                    {5, QStringLiteral(" تـسـديـد  مـصـاريـف  الـدراسـة ")},
                    {6, QStringLiteral(" الـقـسـم : ") +
                            platform::asField(classe_arabe.isEmpty() ? s.classe.trimmed() : classe_arabe) +
                            QStringLiteral("   إلى  تـاريــخ ") + date}};
        break;
    }
    case ListeClasse::ReglementsFrancais:
        d.champs = {{5, QStringLiteral("Règlement des frais de scolarité")},
                    {6, QStringLiteral("de la classe ") + platform::asField(s.classe) +
                            QStringLiteral(" à la date du ") + date}};
        break;
    case ListeClasse::Avances:
        d.champs = {{5, QStringLiteral("Avances sur frais de scolarité")},
                    {6, QStringLiteral("de la classe ") + platform::asField(s.classe) +
                            QStringLiteral(" à la date du ") + date}};
        break;
    }
    // All three kinds end with the total label in field 7.
    d.champs.append({7, s.total.trimmed()});
    d.remplit_recap2 = true;
    return d;
}

}  // namespace

Result<DemandeEtat> demande_liste(Database& base, const SourceListe& s)
{
    QString classe_arabe;
    // Only the Arabic statement needs the division. Num 0 skips the read, and a division that is
    // not found leaves classe_arabe empty.
    if (s.sorte == ListeClasse::ReglementsArabe && s.num_classe != 0) {
        Result<std::optional<Division>> division = lit_division(base, s.num_classe);
        if (!division.ok())
            return division.error();
        if (division.value())
            classe_arabe = division.value()->a_denom.trimmed();
    }
    DemandeEtat d = entete_liste(s, classe_arabe);
    Result<QHash<qint32, Registre>> registre = lit_registre(base, s.lignes);
    if (!registre.ok())
        return registre.error();
    d.lignes_recap2.reserve(s.lignes.size());
    for (const LigneEleveListe& ligne : s.lignes) {
        LigneRecap2& l = d.lignes_recap2.emplace_back();
        for (size_t c = 0; c < 5; ++c)
            l.obs[c] = ligne.cellules[c].trimmed();
        // The French statement prints the hidden Latin names in place of the shown surname and
        // first name.
        if (s.sorte == ListeClasse::ReglementsFrancais) {
            l.obs[1] = ligne.nom_latin.trimmed();
            l.obs[2] = ligne.prenom_latin.trimmed();
        }
        // A pupil gone from the register since keeps the grid's texts, without marks.
        const auto trouve = registre.value().constFind(ligne.Num);
        if (ligne.Num != 0 && trouve != registre.value().constEnd()) {
            if (s.sorte == ListeClasse::ReglementsArabe) {
                l.obs[1] = trouve->a_Nom.toString();
                l.obs[2] = trouve->a_Prenom.toString();
            }
            // Marks present in the register, including those stored after the window listed the
            // class, replace nothing shown in the grid; they go to C only.
            l.C = trouve->ech;
        }
    }
    return d;
}

Status imprime_liste_classe(Database& base, const SourceListe& source)
{
    // The missing file is told before anything is read.
    Result<DemandeEtat> d = existe_etat(fichier_liste(source.sorte)) ? demande_liste(base, source)
                                                                     : Result<DemandeEtat>(entete_liste(source));
    if (!d.ok()) {
        // A read error is shown in a critical box titled with the program name and returned, so
        // nothing is printed.
        platform::MsgBox(texte_erreur(d.error()), mb::Critical, platform::programName());
        return d.error();
    }
    return imprime_etat(d.value());
}
