#include "movements/import_eleves.h"

#include "data/champs.h"
#include "movements/transfert.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "shared/key_filters.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using platform::Result;
namespace mb = platform::mb;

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

// The longest list of refused pupils one box shows: more would take the box
// past the screen's edge.
constexpr int refuses_montres = 30;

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
             {QStringLiteral("Num"), QStringLiteral("denom"), QStringLiteral("nombre"), QStringLiteral("ordre")},
             {},
             {}},
            {QStringLiteral("EFFECTIF_suite"),
             {QStringLiteral("Num"), QStringLiteral("classe"), QStringLiteral("sortie"),
              QStringLiteral("matricule"), QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("insc"),
              QStringLiteral("naiss"), QStringLiteral("lieu"), QStringLiteral("sexe"), QStringLiteral("q")},
             {QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("lieu")},
             {}},
            {QStringLiteral("EFFECTIF"),
             {QStringLiteral("num"), QStringLiteral("a_Nom"), QStringLiteral("a_Prenom")},
             {},
             {QStringLiteral("a_Nom"), QStringLiteral("a_Prenom")}}};
}

Result<std::shared_ptr<const BaseSoeur>> BaseSoeur::lit(const QString& fichier)
{
    Result<LectureJet> lecture = lit_base_jet(fichier, demandes_import());
    if (!lecture.ok())
        return lecture.error();
    return std::shared_ptr<const BaseSoeur>(std::make_shared<BaseSoeur>(lecture.value()));
}

BaseSoeur::BaseSoeur(const LectureJet& lecture) : codage_(lecture.codage)
{
    const std::vector<TableJet>& tables = lecture.tables;
    for (size_t t = 0; t < 3; ++t)
        comptes_[t] = {tables.at(t).lignes.size(), tables.at(t).attendues};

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

    // The Arabic names of each Num, in the file's order: the k-th pupil of a
    // Num in EFFECTIF_suite takes the k-th row of that Num in EFFECTIF, or its
    // first when there are fewer.
    QHash<qint32, QList<const QVariantList*>> arabes;
    for (const QVariantList& l : tables.at(2).lignes) {
        if (const std::optional<qint64> num = entier(l[effectif::num]))
            arabes[qint32(*num)].append(&l);
    }
    QHash<qint32, int> vus;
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
        const QList<const QVariantList*> a = arabes.value(e.Num);
        const int rang = vus[e.Num]++;
        if (!a.isEmpty()) {
            const QVariantList& ligne = *a[rang < a.size() ? rang : 0];
            e.a_Nom = ligne[effectif::a_Nom];
            e.a_Prenom = ligne[effectif::a_Prenom];
        }
        eleves_.push_back(e);
    }
}

std::vector<EleveSource> BaseSoeur::eleves(qint32 classe) const
{
    std::vector<qint32> choisis;
    for (size_t i = 0; i < eleves_.size(); ++i) {
        const EleveSoeur& e = eleves_[i];
        if (entier(e.classe) == classe && e.sortie.typeId() == QMetaType::QString &&
            e.sortie.toString() == QStringLiteral("-"))
            choisis.push_back(qint32(i));
    }
    // By matricule, then Num, then the file's order, so the order never
    // changes from one load to the next.
    std::stable_sort(choisis.begin(), choisis.end(), [&](qint32 i, qint32 j) {
        const EleveSoeur& a = eleves_[size_t(i)];
        const EleveSoeur& b = eleves_[size_t(j)];
        if (avant(a.matricule, b.matricule))
            return true;
        if (avant(b.matricule, a.matricule))
            return false;
        return a.Num < b.Num;
    });
    std::vector<EleveSource> sources;
    sources.reserve(choisis.size());
    for (const qint32 cle : choisis)
        sources.push_back(source(cle));
    return sources;
}

const EleveSoeur* BaseSoeur::eleve(qint32 cle) const
{
    return cle >= 0 && size_t(cle) < eleves_.size() ? &eleves_[size_t(cle)] : nullptr;
}

EleveSource BaseSoeur::source(qint32 cle) const
{
    const EleveSoeur* e = eleve(cle);
    if (!e)
        return {};
    return {cle, texte(e->nom), texte(e->prenom), texte(e->a_Nom), texte(e->a_Prenom), e->insc};
}

std::optional<QString> BaseSoeur::dommage() const
{
    if (std::all_of(std::begin(comptes_), std::end(comptes_),
                    [](const Compte& c) { return c.lues == c.attendues; }))
        return std::nullopt;
    const auto sur = [](const Compte& c) {
        return QString::number(c.lues) + QStringLiteral(" lisibles sur ") + QString::number(c.attendues);
    };
    QString message = QStringLiteral("fichier endommagé : ") + QString::number(comptes_[1].lues) +
                      QStringLiteral(" élèves lisibles sur ") + QString::number(comptes_[1].attendues);
    if (comptes_[0].lues != comptes_[0].attendues)
        message += QStringLiteral("\nclasses : ") + sur(comptes_[0]);
    if (comptes_[2].lues != comptes_[2].attendues)
        message += QStringLiteral("\nnoms arabes : ") + sur(comptes_[2]);
    return message;
}

QList<Boite> boites_ouverture(const BaseSoeur& base, const QString& fichier)
{
    const QString chemin = QDir::toNativeSeparators(fichier);
    if (const std::optional<QString> d = base.dommage()) {
        if (base.eleves_lus() == 0 || base.classes_lues() == 0)
            return {{*d + QLatin1Char('\n') + chemin + QStringLiteral("\n\nAucun élève ne peut être importé."),
                     mb::Exclamation, QStringLiteral("ATTENTION")}};
        return {{*d + QLatin1Char('\n') + chemin + QStringLiteral("\n\nContinuer avec les élèves lisibles ?"),
                 mb::YesNo | mb::Exclamation, QStringLiteral("ATTENTION")}};
    }
    if (base.classes_lues() == 0)
        return {{QStringLiteral("La table DIVISIONS de ce fichier ne contient aucune classe :\n") + chemin,
                 mb::Critical, QString()}};
    return {};
}

QString texte_codage(const CodageJet& codage)
{
    switch (codage.page) {
    case 1252:
        return QStringLiteral("Textes lus en Windows-1252 (latin)");
    case 1256:
        return codage.deduit ? QStringLiteral("Textes lus en Windows-1256 (arabe)")
                             : QStringLiteral("Textes lus en Windows-1256 (arabe), par défaut");
    default:
        return {};
    }
}

namespace {

// A text of the file as stored: trimmed; a Null stays Null, a text of blanks is empty.
QString texte_copie(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QString t = texte(v).trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// A code (sexe, q) as stored: any whole number the file holds; a Null or a
// value that is no number takes the field's default.
int code_copie(const QVariant& v, int defaut)
{
    if (v.typeId() == QMetaType::Double) {
        // Jet rounds a real stored into a whole field, half to even.
        const double d = std::nearbyint(v.toDouble());
        return std::isfinite(d) && std::fabs(d) <= 2147483647.0 ? int(d) : defaut;
    }
    if (v.typeId() == QMetaType::QDateTime)
        return defaut;
    const std::optional<qint64> n = entier(v);
    return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max() ? int(*n) : defaut;
}

// A birth date as this year stores it: dd/mm/yyyy, "-" when there is none,
// none when the file gives one that cannot be read without doubt.
std::optional<QString> date_naissance(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("-");
    QString t;
    if (v.typeId() == QMetaType::QDateTime) {
        t = v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    } else if (v.typeId() == QMetaType::QString) {
        QString brut = v.toString().trimmed();
        if (brut.isEmpty() || brut == QStringLiteral("-"))
            return QStringLiteral("-");
        for (QChar& c : brut) {
            if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
                c = QChar(u'0' + (c.unicode() - 0x0660));
            else if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
                c = QChar(u'0' + (c.unicode() - 0x06F0));
        }
        static const QRegularExpression jour_d_abord(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
        static const QRegularExpression annee_d_abord(QStringLiteral("^(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
        const auto deux = [](const QString& n) { return n.rightJustified(2, QLatin1Char('0')); };
        if (const QRegularExpressionMatch m = jour_d_abord.match(brut); m.hasMatch())
            t = deux(m.captured(1)) + QLatin1Char('/') + deux(m.captured(3)) + QLatin1Char('/') + m.captured(4);
        else if (const QRegularExpressionMatch m = annee_d_abord.match(brut); m.hasMatch())
            t = deux(m.captured(4)) + QLatin1Char('/') + deux(m.captured(3)) + QLatin1Char('/') + m.captured(1);
        else
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!date_acceptee(t))
        return std::nullopt;
    return t;
}

}  // namespace

EleveConverti convertit_eleve(const EleveSoeur& s)
{
    EleveConverti c;
    Eleve& e = c.eleve;
    namespace E = champs::EFFECTIF;
    const auto copie = [&](const QVariant& v, const ChampTexte& champ, QString& cible) {
        cible = texte_copie(v);
        if (cible.size() > champ.largeur)
            c.depassements.append({&champ, int(cible.size())});
    };
    copie(s.nom, E::nom, e.nom);
    copie(s.prenom, E::prenom, e.prenom);
    copie(s.a_Nom, E::a_Nom, e.a_Nom);
    copie(s.a_Prenom, E::a_Prenom, e.a_Prenom);
    copie(s.lieu, E::lieu, e.lieu);
    const std::optional<QString> naiss = date_naissance(s.naiss);
    e.naiss = naiss.value_or(QStringLiteral("-"));
    c.naiss_illisible = !naiss;
    e.sexe = code_copie(s.sexe, Eleve().sexe);
    e.q = code_copie(s.q, Eleve().q);
    e.sortie = QStringLiteral("-");
    return c;
}

Boite boite_eleves_refuses(const QList<RefusSoeur>& refuses, qsizetype autres, bool interface_arabe)
{
    QString message = refuses.size() == 1 ? QStringLiteral("Cet élève ne peut pas être importé : ")
                                          : QString::number(refuses.size()) +
                                                QStringLiteral(" élèves ne peuvent pas être importés : ");
    message += QStringLiteral("un texte dépasse la largeur de son champ.\n");
    for (qsizetype i = 0; i < refuses.size() && i < refuses_montres; ++i) {
        const RefusSoeur& r = refuses[i];
        const CellulesEleve cellules = cellules_eleve(r.eleve, interface_arabe);
        QString numero = cellules.insc.trimmed();
        if (numero.isEmpty())
            numero = QStringLiteral("?");
        message += QStringLiteral("\nN° ") + numero + QStringLiteral("  ") +
                   (cellules.nom + QLatin1Char(' ') + cellules.prenom).trimmed() + QStringLiteral(" : ");
        QStringList champs;
        for (const Depassement& d : r.depassements)
            champs.append(QString::fromUtf8(d.champ->libelle) + QStringLiteral(" (") +
                          QString::fromLatin1(d.champ->nom) + QStringLiteral("), ") + QString::number(d.longueur) +
                          QStringLiteral(" caractères sur ") + QString::number(d.champ->largeur));
        message += champs.join(QStringLiteral(" ; "));
    }
    if (refuses.size() > refuses_montres)
        message += QStringLiteral("\n… et ") + QString::number(refuses.size() - refuses_montres) +
                   QStringLiteral(" autres.");
    if (autres == 0)
        return {message + QStringLiteral("\n\nAucun élève n'a été importé."), mb::Exclamation,
                QStringLiteral("ATTENTION")};
    message += QStringLiteral("\n\nImporter ") + (autres == 1 ? QStringLiteral("l'autre élève choisi ?")
                                                              : QStringLiteral("les ") + QString::number(autres) +
                                                                    QStringLiteral(" autres élèves choisis ?"));
    return {message, mb::YesNo | mb::Exclamation, QStringLiteral("ATTENTION")};
}

QString texte_import_effectue(int naissances_illisibles)
{
    QString texte = transfert_effectue();
    if (naissances_illisibles == 1)
        texte += QStringLiteral("\n\n1 date de naissance n'a pas pu être lue : elle est enregistrée « - ».");
    else if (naissances_illisibles > 1)
        texte += QStringLiteral("\n\n") + QString::number(naissances_illisibles) +
                 QStringLiteral(" dates de naissance n'ont pas pu être lues : elles sont enregistrées « - ».");
    return texte;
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
    QList<Eleve> numerotes = eleves;
    for (Eleve& e : numerotes) {
        e.classe = destination;
        e.insc = insc.value()++;
        e.matricule = matricule.value()++;
        e.entree = entree;
        e.sortie = QStringLiteral("-");
    }
    const Result<QList<qint32>> nums = ajoute_eleves(base, numerotes);
    if (!nums.ok())
        return nums.error();
    if (platform::Status s = t.value().commit(); !s.ok())
        return s.error();
    return nums;
}
