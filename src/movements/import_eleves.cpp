#include "movements/import_eleves.h"

#include "data/champs.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "shared/key_filters.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using platform::Result;

namespace {

// The fields read, in the order of the reader's rows.
namespace divisions {
enum { Num, denom, nombre, ordre };
}
namespace suite {
enum { Num, classe, sortie, matricule, nom, prenom, insc, naiss, lieu, sexe, q };
}
namespace effectif {
enum { num, a_Nom, a_Prenom };
}

// A whole number however the file stores it (Long, Integer, a real without
// fraction, a text of digits); none for Null or anything else.
std::optional<qint64> entier(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d != std::floor(d) || std::fabs(d) > 9e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A value as a text field would hold it; Null a null text.
QString texte(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.toString();
    }
}

// Sorts as Jet orders a column: Nulls first, then numbers by value, then texts.
bool avant(const QVariant& a, const QVariant& b)
{
    const auto rang = [](const QVariant& v) {
        return v.isNull() ? 0 : entier(v) || v.typeId() == QMetaType::Double ? 1 : 2;
    };
    if (rang(a) != rang(b))
        return rang(a) < rang(b);
    if (rang(a) == 1)
        return a.toDouble() < b.toDouble();
    if (rang(a) == 2)
        return QString::compare(texte(a), texte(b), Qt::CaseInsensitive) < 0;
    return false;
}

QString nom_de(const EleveSoeur& e)
{
    QString nom = (texte(e.nom).trimmed() + QLatin1Char(' ') + texte(e.prenom).trimmed()).trimmed();
    if (nom.isEmpty())
        nom = (texte(e.a_Nom).trimmed() + QLatin1Char(' ') + texte(e.a_Prenom).trimmed()).trimmed();
    QString insc = texte(e.insc).trimmed();
    return nom + QStringLiteral(" (N° ") + (insc.isEmpty() ? QString::number(e.Num) : insc) + QLatin1Char(')');
}

platform::Error refus(const EleveSoeur& e, const QString& raison)
{
    return platform::makeError(platform::dberr::InvalidArgument,
                               QStringLiteral("L'élève ") + nom_de(e) +
                                   QStringLiteral(" ne peut pas être importé :\n") + raison +
                                   QStringLiteral(".\nAucun élève n'a été importé."));
}

}  // namespace

QString dossier_depart_import()
{
    const QDir maison = QDir::home();
    for (const QString& d : maison.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (d.compare(QStringLiteral("WKORIM"), Qt::CaseInsensitive) == 0)
            return maison.filePath(d);
    }
    return maison.path();
}

QStringList bases_importables(const QString& dossier)
{
    return platform::Files::list(dossier, QStringLiteral("20*.MDB"));
}

QList<DemandeJet> demandes_import()
{
    return {{QStringLiteral("DIVISIONS"),
             {QStringLiteral("Num"), QStringLiteral("denom"), QStringLiteral("nombre"), QStringLiteral("ordre")}},
            {QStringLiteral("EFFECTIF_suite"),
             {QStringLiteral("Num"), QStringLiteral("classe"), QStringLiteral("sortie"),
              QStringLiteral("matricule"), QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("insc"),
              QStringLiteral("naiss"), QStringLiteral("lieu"), QStringLiteral("sexe"), QStringLiteral("q")}},
            {QStringLiteral("EFFECTIF"),
             {QStringLiteral("num"), QStringLiteral("a_Nom"), QStringLiteral("a_Prenom")}}};
}

Result<std::shared_ptr<const BaseSoeur>> BaseSoeur::lit(const QString& fichier)
{
    Result<std::vector<TableJet>> tables = lit_base_jet(fichier, demandes_import());
    if (!tables.ok())
        return tables.error();
    return std::shared_ptr<const BaseSoeur>(std::make_shared<BaseSoeur>(tables.value()));
}

BaseSoeur::BaseSoeur(const std::vector<TableJet>& tables)
{
    // A row whose key is not a number cannot be chosen: it is left out.
    struct Classe {
        ClasseSource source;
        QVariant ordre;
    };
    std::vector<Classe> classes;
    for (const QVariantList& l : tables.at(0).lignes) {
        const std::optional<qint64> num = entier(l[divisions::Num]);
        const std::optional<qint64> nombre = entier(l[divisions::nombre]);
        if (num && nombre && *nombre > 0)
            classes.push_back({{qint32(*num), texte(l[divisions::denom])}, l[divisions::ordre]});
    }
    std::stable_sort(classes.begin(), classes.end(),
                     [](const Classe& a, const Classe& b) { return avant(a.ordre, b.ordre); });
    for (const Classe& c : classes)
        classes_.push_back(c.source);

    QHash<qint32, const QVariantList*> arabes;
    for (const QVariantList& l : tables.at(2).lignes) {
        const std::optional<qint64> num = entier(l[effectif::num]);
        if (num && !arabes.contains(qint32(*num)))
            arabes.insert(qint32(*num), &l);
    }
    for (const QVariantList& l : tables.at(1).lignes) {
        const std::optional<qint64> num = entier(l[suite::Num]);
        if (!num)
            continue;
        EleveSoeur e;
        e.Num = qint32(*num);
        e.classe = l[suite::classe];
        e.matricule = l[suite::matricule];
        e.insc = l[suite::insc];
        e.nom = l[suite::nom];
        e.prenom = l[suite::prenom];
        e.naiss = l[suite::naiss];
        e.lieu = l[suite::lieu];
        e.sexe = l[suite::sexe];
        e.q = l[suite::q];
        e.sortie = l[suite::sortie];
        if (const QVariantList* a = arabes.value(e.Num)) {
            e.a_Nom = (*a)[effectif::a_Nom];
            e.a_Prenom = (*a)[effectif::a_Prenom];
        }
        if (!par_num_.contains(e.Num))
            par_num_.insert(e.Num, qsizetype(eleves_.size()));
        eleves_.push_back(e);
    }
}

std::vector<EleveSource> BaseSoeur::eleves(qint32 classe) const
{
    std::vector<const EleveSoeur*> choisis;
    for (const EleveSoeur& e : eleves_) {
        if (entier(e.classe) == classe && e.sortie.typeId() == QMetaType::QString &&
            e.sortie.toString() == QStringLiteral("-"))
            choisis.push_back(&e);
    }
    // By matricule, then Num, so the order never changes from one load to the next.
    std::stable_sort(choisis.begin(), choisis.end(), [](const EleveSoeur* a, const EleveSoeur* b) {
        if (avant(a->matricule, b->matricule))
            return true;
        if (avant(b->matricule, a->matricule))
            return false;
        return a->Num < b->Num;
    });
    std::vector<EleveSource> sources;
    sources.reserve(choisis.size());
    for (const EleveSoeur* e : choisis)
        sources.push_back({e->Num, texte(e->nom), texte(e->prenom), texte(e->a_Nom), texte(e->a_Prenom), e->insc});
    return sources;
}

const EleveSoeur* BaseSoeur::eleve(qint32 num) const
{
    const auto i = par_num_.constFind(num);
    return i == par_num_.cend() ? nullptr : &eleves_[size_t(*i)];
}

platform::Error eleve_introuvable(qint32 num)
{
    return platform::makeError(
        platform::dberr::InvalidArgument,
        QStringLiteral("L'élève de clé ") + QString::number(num) +
            QStringLiteral(" manque dans la table EFFECTIF_suite.\nAucun élève n'a été importé."));
}

Result<Eleve> convertit_eleve(const EleveSoeur& s)
{
    Eleve e;
    const auto nom = [&](const QVariant& v, const ChampTexte& champ,
                         QString& cible) -> std::optional<platform::Error> {
        const QVariant t = v;
        cible = t.isNull() ? QString() : texte(t).trimmed();
        if (cible.size() > champ.largeur)
            return refus(s, QString::fromUtf8(champ.libelle) + QStringLiteral(" (") +
                                QString::fromLatin1(champ.nom) + QStringLiteral(") dépasse ") +
                                QString::number(champ.largeur) + QStringLiteral(" caractères"));
        return std::nullopt;
    };
    namespace E = champs::EFFECTIF;
    if (auto r = nom(s.nom, E::nom, e.nom))
        return *r;
    if (auto r = nom(s.prenom, E::prenom, e.prenom))
        return *r;
    if (auto r = nom(s.a_Nom, E::a_Nom, e.a_Nom))
        return *r;
    if (auto r = nom(s.a_Prenom, E::a_Prenom, e.a_Prenom))
        return *r;
    if (auto r = nom(s.lieu, E::lieu, e.lieu))
        return *r;
    // Missing Arabic names: the Latin ones, so the Arabic lists show the pupil.
    if (e.a_Nom.isEmpty())
        e.a_Nom = e.nom;
    if (e.a_Prenom.isEmpty())
        e.a_Prenom = e.prenom;

    static const QRegularExpression forme(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    if (s.naiss.typeId() == QMetaType::QDateTime)
        e.naiss = s.naiss.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    else if (const QString t = texte(s.naiss).trimmed();
             s.naiss.typeId() == QMetaType::QString && forme.match(t).hasMatch() && date_acceptee(t))
        e.naiss = t;
    else
        e.naiss = QStringLiteral("-");

    const auto code = [&](const QVariant& v, const char* champ, int plus_haut,
                          int& cible) -> std::optional<platform::Error> {
        const std::optional<qint64> n = entier(v);
        if (n && *n >= 1 && *n <= plus_haut) {
            cible = int(*n);
            return std::nullopt;
        }
        const QString attendu =
            plus_haut == 2 ? QStringLiteral("1 ou 2") : QStringLiteral("1 à ") + QString::number(plus_haut);
        const QString valeur =
            v.isNull() ? QStringLiteral("est vide") : QStringLiteral("vaut ") + texte(v).trimmed();
        return refus(s, QStringLiteral("le champ ") + QString::fromLatin1(champ) + QLatin1Char(' ') + valeur +
                            QStringLiteral(" (") + attendu + QStringLiteral(" attendu)"));
    };
    if (auto r = code(s.sexe, "sexe", 2, e.sexe))
        return *r;
    if (auto r = code(s.q, "q", 3, e.q))
        return *r;
    e.sortie = QStringLiteral("-");
    return e;
}

Result<QList<qint32>> importe_eleves(platform::Database& base, qint32 destination, const QString& entree,
                                     const QList<Eleve>& eleves)
{
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.error();
    // Read inside the transaction, so no other write comes between them and the rows.
    Result<qint32> insc = prochain_insc(base);
    if (!insc.ok())
        return insc.error();
    Result<qint32> matricule = prochain_matricule(base);
    if (!matricule.ok())
        return matricule.error();
    QList<qint32> nums;
    for (Eleve e : eleves) {
        e.classe = destination;
        e.insc = insc.value()++;
        e.matricule = matricule.value()++;
        e.entree = entree;
        e.sortie = QStringLiteral("-");
        const Result<qint32> num = ajoute_eleve(base, e);
        if (!num.ok())
            return num.error();
        nums.append(num.value());
    }
    if (platform::Status s = t.value().commit(); !s.ok())
        return s.error();
    return nums;
}
