/*
 * Imports pupils from a Jet database file into the program's own database. demandes_import names
 * the three tables and fields read; BaseSoeur::lit reads them, and the constructor keeps each
 * table's rows once per whole-number key, keeps the classes that have pupils in their ordre, and
 * pairs each pupil with the Arabic names of the same Num. boites_ouverture and texte_codage tell
 * the window about damage and text encoding; eleves lists a class's pupils still present, and
 * convertit_eleve turns each into a row, noting overlong texts, missing names and unreadable birth
 * dates. importe_eleves numbers and writes the chosen pupils in one transaction, and the two box
 * texts report around it.
 */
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
// Each enum must follow its table's field list in demandes_import entry for entry; reordering one
// without the other reads the wrong column.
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
        // A real counts only without a fraction and with a magnitude of at most 9e15: 12.0 gives
        // 12, 12.5 gives none.
        if (d != std::floor(d) || std::fabs(d) > 9e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // The text is trimmed first, so " 42 " gives 42, while "4a" gives none.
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
        // Up to 15 significant digits in the shortest form: 2.5 gives "2.5" and 3.0 gives "3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        // Only the date is kept; any time of day is dropped.
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.toString();
    }
}

// Sorts as Jet orders a column: Nulls first, then numbers by value, then texts.
bool avant(const QVariant& a, const QVariant& b)
{
    // Rank 0 is Null, 1 any value entier reads or any real, 2 the rest; a text of digits such as
    // "12" therefore ranks as a number and sorts after 3 by value.
    const auto rang = [](const QVariant& v) {
        return v.isNull() ? 0 : entier(v) || v.typeId() == QMetaType::Double ? 1 : 2;
    };
    if (rang(a) != rang(b))
        return rang(a) < rang(b);
    if (rang(a) == 1)
        return a.toDouble() < b.toDouble();
    if (rang(a) == 2)
        return QString::compare(texte(a), texte(b), Qt::CaseInsensitive) < 0;
    // Two Nulls are equal, so stable sorts keep their file order.
    return false;
}

// The longest list of refused pupils one box shows: more would take the box
// past the screen's edge.
constexpr int refuses_montres = 30;

}  // namespace

// Looks among the home folder's subfolders, hidden ones included, for one named WKORIM in any
// case, and gives it as the starting folder; otherwise the home folder itself.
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
    // Only the folder's files matching 20*.MDB; how the pattern treats case is left to
    // platform::Files::list.
    return platform::Files::list(dossier, QStringLiteral("20*.MDB"));
}

QList<DemandeJet> demandes_import()
{
    // The order DIVISIONS, EFFECTIF_suite, EFFECTIF matters: the constructor reads the results as
    // tables 0, 1 and 2. The last entry names the key field for the two pupil tables and is empty
    // for DIVISIONS.
    return {{QStringLiteral("DIVISIONS"),
             {QStringLiteral("Num"), QStringLiteral("denom"), QStringLiteral("nombre"), QStringLiteral("ordre")},
             {},
             {},
             {}},
            {QStringLiteral("EFFECTIF_suite"),
             {QStringLiteral("Num"), QStringLiteral("classe"), QStringLiteral("sortie"),
              QStringLiteral("matricule"), QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("insc"),
              QStringLiteral("naiss"), QStringLiteral("lieu"), QStringLiteral("sexe"), QStringLiteral("q")},
             {QStringLiteral("nom"), QStringLiteral("prenom"), QStringLiteral("lieu")},
             {},
             QStringLiteral("Num")},
            {QStringLiteral("EFFECTIF"),
             {QStringLiteral("num"), QStringLiteral("a_Nom"), QStringLiteral("a_Prenom")},
             {},
             {QStringLiteral("a_Nom"), QStringLiteral("a_Prenom")},
             QStringLiteral("num")}};
}

Result<std::shared_ptr<const BaseSoeur>> BaseSoeur::lit(const QString& fichier)
{
    // A read error is passed back as it stands and no BaseSoeur is built.
    Result<LectureJet> lecture = lit_base_jet(fichier, demandes_import());
    if (!lecture.ok())
        return lecture.error();
    return std::shared_ptr<const BaseSoeur>(std::make_shared<BaseSoeur>(lecture.value()));
}

namespace {

// The rows of a table keyed by a whole number, each once: a row read again
// as it stands (a page copied over another keeps the table's row count) is
// dropped and counted; another row of a key already read is kept and
// counted. Gives the rows kept, in the file's order, with their keys.
struct Lignes {
    std::vector<std::pair<qint32, qsizetype>> gardees;  // key, row
    QHash<qint32, int> par_cle;                         // rows kept of each key
    // copies are rows equal to one already kept under the same key, doubles are rows kept although
    // their key was seen before, sans_cle are rows whose key is no whole number or lies outside
    // qint32.
    qsizetype copies = 0, doubles = 0, sans_cle = 0;
};
Lignes lignes_uniques(const TableJet& t, int champ_cle)
{
    Lignes l;
    // For each key, the indices of the rows kept under it, which each new row of that key is
    // compared with.
    QHash<qint32, QList<qsizetype>> vues;
    for (qsizetype i = 0; i < t.lignes.size(); ++i) {
        const std::optional<qint64> cle = entier(t.lignes[i][champ_cle]);
        // A key beyond the qint32 range counts as missing: 3000000000 adds to sans_cle and its row
        // is not kept.
        if (!cle || *cle < std::numeric_limits<qint32>::min() || *cle > std::numeric_limits<qint32>::max()) {
            ++l.sans_cle;  // cannot be chosen
            continue;
        }
        QList<qsizetype>& memes = vues[qint32(*cle)];
        // Rows are compared value for value. Keys 5, 5, 5 with rows A, A, B: the first A is kept,
        // the second counts as a copy, B is kept and counts as a double, and par_cle[5] ends at 2.
        if (std::any_of(memes.begin(), memes.end(), [&](qsizetype j) { return t.lignes[j] == t.lignes[i]; })) {
            ++l.copies;
            continue;
        }
        if (!memes.isEmpty())
            ++l.doubles;
        memes.append(i);
        ++l.par_cle[qint32(*cle)];
        l.gardees.emplace_back(qint32(*cle), i);
    }
    return l;
}

}  // namespace

BaseSoeur::BaseSoeur(const LectureJet& lecture) : codage_(lecture.codage)
{
    const std::vector<TableJet>& tables = lecture.tables;
    // tables.at throws when the reader gave fewer than three tables; the indices follow
    // demandes_import.
    const Lignes divisions = lignes_uniques(tables.at(0), divisions::Num);
    const Lignes suite = lignes_uniques(tables.at(1), suite::Num);
    const Lignes effectif = lignes_uniques(tables.at(2), effectif::num);
    const Lignes* lues[3] = {&divisions, &suite, &effectif};
    // Per table: all rows read, rows kept, the table's attendues, copies, doubles, rows without a
    // key, and sans_autre, which starts at 0 and is counted below.
    for (size_t t = 0; t < 3; ++t)
        comptes_[t] = {tables.at(t).lignes.size(),
                       qsizetype(lues[t]->gardees.size()),
                       tables.at(t).attendues,
                       lues[t]->copies,
                       lues[t]->doubles,
                       lues[t]->sans_cle,
                       0};

    // ordre stays beside each class only for the sort below.
    struct Classe {
        ClasseSource source;
        QVariant ordre;
    };
    std::vector<Classe> classes;
    for (const auto& [num, i] : divisions.gardees) {
        const QVariantList& l = tables.at(0).lignes[i];
        const std::optional<qint64> nombre = entier(l[divisions::nombre]);
        // Only a class whose nombre is a whole number above zero is offered; Null, 0 or a text
        // that is no number drops it.
        if (nombre && *nombre > 0)
            classes.push_back({{num, texte(l[divisions::denom])}, l[divisions::ordre]});
    }
    // Stable, so classes of equal ordre keep the file's order; Null ordres come first as avant
    // ranks them.
    std::stable_sort(classes.begin(), classes.end(),
                     [](const Classe& a, const Classe& b) { return avant(a.ordre, b.ordre); });
    for (const Classe& c : classes)
        classes_.push_back(c.source);

    // The Arabic names of each Num, in the file's order: the k-th pupil of a
    // Num in EFFECTIF_suite takes the k-th row of that Num in EFFECTIF, or its
    // first when there are fewer.
    QHash<qint32, QList<const QVariantList*>> arabes;
    // Appended in the order of gardees, which is the file's order, as the pairing below needs.
    for (const auto& [num, i] : effectif.gardees)
        arabes[num].append(&tables.at(2).lignes[i]);
    // Each kept Arabic row whose Num has no kept pupil row adds one to EFFECTIF's sans_autre.
    for (const auto& [num, i] : effectif.gardees)
        comptes_[2].sans_autre += suite.par_cle.contains(num) ? 0 : 1;
    QHash<qint32, int> vus;
    const QList<qint16>& pages = tables.at(1).pages;
    for (const auto& [num, i] : suite.gardees) {
        const QVariantList& l = tables.at(1).lignes[i];
        EleveSoeur e;
        e.Num = num;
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
        // Pages run beside the rows; a row past the list gets page 0, which eleves_par_page counts
        // under neither code page.
        e.page = i < pages.size() ? pages[i] : qint16(0);
        const QList<const QVariantList*> a = arabes.value(e.Num);
        // rang counts earlier pupils of the same Num: Num 7 with two pupil rows and one Arabic row
        // gives both pupils that row; with three Arabic rows the two pupils take rows 0 and 1.
        const int rang = vus[e.Num]++;
        if (!a.isEmpty()) {
            const QVariantList& ligne = *a[rang < a.size() ? rang : 0];
            e.a_Nom = ligne[effectif::a_Nom];
            e.a_Prenom = ligne[effectif::a_Prenom];
        } else {
            // A pupil whose Num has no Arabic row keeps Null Arabic names and adds one to
            // EFFECTIF_suite's sans_autre.
            ++comptes_[1].sans_autre;
        }
        eleves_.push_back(e);
    }
}

// Keys are indices into eleves_, the same keys source and eleve take.
std::vector<EleveSource> BaseSoeur::eleves(qint32 classe) const
{
    std::vector<qint32> choisis;
    for (size_t i = 0; i < eleves_.size(); ++i) {
        const EleveSoeur& e = eleves_[i];
        // Only pupils of that class whose sortie is exactly the text "-"; a Null or any other
        // sortie leaves the pupil out.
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
        // Equal matricules fall back on Num, and equal Nums on the file's order through the stable
        // sort.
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
    // A negative or too large key gives null, and source then gives an empty EleveSource.
    return cle >= 0 && size_t(cle) < eleves_.size() ? &eleves_[size_t(cle)] : nullptr;
}

EleveSource BaseSoeur::source(qint32 cle) const
{
    const EleveSoeur* e = eleve(cle);
    if (!e)
        return {};
    // The Latin fields fall back on the Arabic names and the Arabic fields on the Latin ones, so a
    // pupil named in one script shows a name in both columns.
    return {cle,
            nom_ou_autre(e->nom, e->a_Nom),
            nom_ou_autre(e->prenom, e->a_Prenom),
            nom_ou_autre(e->a_Nom, e->nom),
            nom_ou_autre(e->a_Prenom, e->prenom),
            e->insc};
}

std::pair<qsizetype, qsizetype> BaseSoeur::eleves_par_page() const
{
    const auto en = [&](int page) {
        return qsizetype(
            std::count_if(eleves_.begin(), eleves_.end(), [&](const EleveSoeur& e) { return e.page == page; }));
    };
    // The count of page 1256 comes first, then 1252, the order texte_codage reads them in.
    return {en(1256), en(1252)};
}

std::optional<QString> BaseSoeur::dommage() const
{
    // No message only when every table has all its attendues rows, read and kept, with no copy,
    // double, missing key or unmatched row.
    if (std::all_of(std::begin(comptes_), std::end(comptes_), [](const Compte& c) {
            return c.lignes == c.attendues && c.lues == c.attendues && c.copies == 0 && c.doubles == 0 &&
                   c.sans_cle == 0 && c.sans_autre == 0;
        }))
        return std::nullopt;
    const auto sur = [](const Compte& c) {
        return QString::number(c.lues) + QStringLiteral(" lisibles sur ") + QString::number(c.attendues);
    };
    // The pupils' count always opens the message, even when only another table is damaged.
    QString message = QStringLiteral("fichier endommagé : ") + QString::number(comptes_[1].lues) +
                      QStringLiteral(" élèves lisibles sur ") + QString::number(comptes_[1].attendues);
    if (comptes_[0].lues != comptes_[0].attendues)
        message += QStringLiteral("\nclasses : ") + sur(comptes_[0]);
    if (comptes_[2].lues != comptes_[2].attendues)
        message += QStringLiteral("\nnoms arabes : ") + sur(comptes_[2]);
    // What a page copied over another leaves: its rows twice, the rows it covered gone.
    const char* const copies[3][2] = {
        {"classe lue deux fois, listée une fois", "classes lues deux fois, listées une fois"},
        {"élève lu deux fois, listé une fois", "élèves lus deux fois, listés une fois"},
        {"nom arabe lu deux fois, gardé une fois", "noms arabes lus deux fois, gardés une fois"}};
    // Each table of texts is indexed by table (classes, pupils, Arabic names), then by singular
    // and plural.
    const char* const doubles[3][2] = {
        {"ligne de classe porte un numéro déjà lu", "lignes de classes portent un numéro déjà lu"},
        {"ligne d'élève porte un numéro déjà lu", "lignes d'élèves portent un numéro déjà lu"},
        {"ligne de noms arabes porte un numéro déjà lu", "lignes de noms arabes portent un numéro déjà lu"}};
    const auto nombre = [](qsizetype n, const char* const(&texte)[2]) {
        // Singular for n of 0 or 1, plural above: 1 gives "1 élève lu deux fois…", 3 gives "3
        // élèves lus deux fois…".
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(texte[n > 1 ? 1 : 0]);
    };
    for (size_t t = 0; t < 3; ++t) {
        if (comptes_[t].copies > 0)
            message +=
                QStringLiteral("\nune page recopiée sur une autre : ") + nombre(comptes_[t].copies, copies[t]);
    }
    for (size_t t = 0; t < 3; ++t) {
        if (comptes_[t].doubles > 0)
            message += QLatin1Char('\n') + nombre(comptes_[t].doubles, doubles[t]);
    }
    const char* const sans_cle[3][2] = {{"ligne de classe sans numéro", "lignes de classes sans numéro"},
                                        {"ligne d'élève sans numéro", "lignes d'élèves sans numéro"},
                                        {"ligne de noms arabes sans numéro", "lignes de noms arabes sans numéro"}};
    for (size_t t = 0; t < 3; ++t) {
        if (comptes_[t].sans_cle > 0)
            message += QLatin1Char('\n') + nombre(comptes_[t].sans_cle, sans_cle[t]);
    }
    const char* const sans_noms[2] = {"élève sans ses noms arabes", "élèves sans leurs noms arabes"};
    const char* const sans_eleve[2] = {"nom arabe sans son élève", "noms arabes sans leur élève"};
    // Only the pupil and Arabic name tables count rows without their partner; DIVISIONS's
    // sans_autre stays 0.
    if (comptes_[1].sans_autre > 0)
        message += QLatin1Char('\n') + nombre(comptes_[1].sans_autre, sans_noms);
    if (comptes_[2].sans_autre > 0)
        message += QLatin1Char('\n') + nombre(comptes_[2].sans_autre, sans_eleve);
    return message;
}

// A damaged file with no pupil or no class readable gives a warning with no choice; other damage
// asks Yes/No to go on; an undamaged file without classes gives a critical box; otherwise no box
// at all.
QList<Boite> boites_ouverture(const BaseSoeur& base, const QString& fichier)
{
    const QString chemin = QDir::toNativeSeparators(fichier);
    if (const std::optional<QString> d = base.dommage()) {
        // Damage is checked first, so a damaged file without classes takes this warning rather
        // than the critical box below.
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

QString texte_codage(const BaseSoeur& base)
{
    const CodageJet& codage = base.codage();
    // A file typed under two code pages gives the count of pupils read in each; otherwise the
    // single page is named.
    if (codage.partage) {
        const auto [en1256, en1252] = base.eleves_par_page();
        // The noun agrees with the 1256 count only: 1 gives "1 élève lu", 2 gives "2 élèves lus".
        return QStringLiteral("Saisi sur deux postes : ") + QString::number(en1256) +
               (en1256 > 1 ? QStringLiteral(" élèves lus") : QStringLiteral(" élève lu")) +
               QStringLiteral(" en Windows-1256 (arabe), ") + QString::number(en1252) +
               QStringLiteral(" en Windows-1252 (latin)");
    }
    switch (codage.page) {
    case 1252:
        return QStringLiteral("Textes lus en Windows-1252 (latin)");
    case 1256:
        // "par défaut" is added when 1256 was not deduit from the file; a page other than 1252 or
        // 1256 gives an empty text.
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
    // A Null stays Null, and a field of blanks becomes the empty text, never Null.
    if (v.isNull())
        return {};
    const QString t = texte(v).trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// A code (sexe, q) as stored: any whole number the file holds; a Null or a
// value that is no number takes the field's default.
int code_copie(const QVariant& v, int defaut)
{
    // Rounded with nearbyint in the default mode, half to even: 2.5 gives 2, 3.5 gives 4;
    // infinity, NaN or a value past the int range takes the default.
    if (v.typeId() == QMetaType::Double) {
        // Jet rounds a real stored into a whole field, half to even.
        const double d = std::nearbyint(v.toDouble());
        return std::isfinite(d) && std::fabs(d) <= 2147483647.0 ? int(d) : defaut;
    }
    // A date in a code field is never read as a number.
    if (v.typeId() == QMetaType::QDateTime)
        return defaut;
    const std::optional<qint64> n = entier(v);
    return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max() ? int(*n) : defaut;
}

// A birth date as this year stores it: dd/mm/yyyy, "-" when there is none,
// none when the file gives one that cannot be read without doubt.
std::optional<QString> date_naissance(const QVariant& v)
{
    // A Null, an empty text and "-" all give "-".
    if (v.isNull())
        return QStringLiteral("-");
    QString t;
    if (v.typeId() == QMetaType::QDateTime) {
        t = v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    } else if (v.typeId() == QMetaType::QString) {
        QString brut = v.toString().trimmed();
        if (brut.isEmpty() || brut == QStringLiteral("-"))
            return QStringLiteral("-");
        // Arabic-Indic (U+0660 to U+0669) and extended Arabic-Indic (U+06F0 to U+06F9) digits
        // become ASCII digits before matching, so both scripts read alike.
        for (QChar& c : brut) {
            if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
                c = QChar(u'0' + (c.unicode() - 0x0660));
            else if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
                c = QChar(u'0' + (c.unicode() - 0x06F0));
        }
        // Day first, with '/', '.' or '-' used the same twice through the back-reference:
        // "5.3.2004" gives 05/03/2004, while "5/3-2004" matches neither pattern and is refused.
        static const QRegularExpression jour_d_abord(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
        // Year first: "2004-03-05" gives 05/03/2004.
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
    // Years a Date field holds: a year 0000 is no date, a typo the check lets through.
    if (!date_acceptee(t) || t.right(4).toInt() < 100)
        return std::nullopt;
    return t;
}

}  // namespace

// The first value when it is a real name (not empty, not "-"), else the other's trimmed text,
// which may itself be "-", empty or Null.
QString nom_ou_autre(const QVariant& nom, const QVariant& autre)
{
    const QString n = texte_copie(nom);
    if (!n.isEmpty() && n != QStringLiteral("-"))
        return n;
    return texte_copie(autre);
}

EleveConverti convertit_eleve(const EleveSoeur& s)
{
    EleveConverti c;
    Eleve& e = c.eleve;
    namespace E = champs::EFFECTIF;
    // The text is stored whatever its length; an overflow is only recorded, and the caller decides
    // whether the pupil is refused.
    const auto copie = [&](const QString& texte, const ChampTexte& champ, QString& cible) {
        cible = texte;
        if (cible.size() > champ.largeur)
            c.depassements.append({&champ, int(cible.size()), cible});
    };
    // A name missing in one script is the other, field by field: its width is
    // told once, by its own field (the two fields are as wide).
    static_assert(E::nom.largeur == E::a_Nom.largeur && E::prenom.largeur == E::a_Prenom.largeur);
    // Missing in both, the name stays as the file holds it: "-" stays "-".
    const auto nom = [&](const QVariant& propre, const QVariant& autre, const ChampTexte& champ, QString& cible) {
        // An empty QVariant as the other value makes n the own name or empty. Example: nom "-" and
        // a_Nom "X" give e.nom "X" with no overflow noted, while "X" is checked once when a_Nom is
        // converted.
        const QString n = nom_ou_autre(propre, QVariant());
        if (!n.isEmpty())
            copie(n, champ, cible);
        else if (const QString a = nom_ou_autre(autre, QVariant()); !a.isEmpty())
            cible = a;
        else
            cible = texte_copie(propre);
    };
    nom(s.nom, s.a_Nom, E::nom, e.nom);
    nom(s.prenom, s.a_Prenom, E::prenom, e.prenom);
    nom(s.a_Nom, s.nom, E::a_Nom, e.a_Nom);
    nom(s.a_Prenom, s.prenom, E::a_Prenom, e.a_Prenom);
    const auto manque = [](const QString& n) { return n.isEmpty() || n == QStringLiteral("-"); };
    // sans_nom only when all four fields end empty or "-".
    c.sans_nom = manque(e.nom) && manque(e.prenom) && manque(e.a_Nom) && manque(e.a_Prenom);
    copie(texte_copie(s.lieu), E::lieu, e.lieu);
    const std::optional<QString> naiss = date_naissance(s.naiss);
    // An unreadable date is stored as "-", and the file's raw text is kept for the report.
    e.naiss = naiss.value_or(QStringLiteral("-"));
    c.naiss_illisible = !naiss;
    if (c.naiss_illisible)
        c.naiss_fichier = texte(s.naiss).trimmed();
    // Eleve's own defaults apply when the code is Null, a date or no number.
    e.sexe = code_copie(s.sexe, Eleve().sexe);
    e.q = code_copie(s.q, Eleve().q);
    // Every converted pupil starts as not left; importe_eleves sets it again when writing.
    e.sortie = QStringLiteral("-");
    return c;
}

namespace {

// "N° 1011  Ben Salah Amine", as a box names a pupil: his number, or "?".
// An Arabic name is isolated, so that what follows it on the French line
// (a colon, a date) stays after it.
QString ligne_eleve(const QString& numero, const QString& nom)
{
    // The number is trimmed, a blank one shows "?", and two spaces separate it from the name.
    return QStringLiteral("\nN° ") + (numero.trimmed().isEmpty() ? QStringLiteral("?") : numero.trimmed()) +
           (nom.isEmpty() ? QString() : QStringLiteral("  ") + platform::keepReadingOrder(nom, false));
}

// A text of the file quoted on a French line, on one line and read whole:
// an Arabic one is isolated, so that the quotes and what follows stay in place.
QString cite(const QString& texte)
{
    // The text is first made one line, so a line break in the file never splits the box's line.
    return QStringLiteral("« ") + platform::keepReadingOrder(sur_une_ligne(texte), false) + QStringLiteral(" »");
}

// The list's end when it holds more than one box shows.
QString et_autres(qsizetype nombre)
{
    // 45 entries give "… et 15 autres."; 30 or fewer add nothing.
    return nombre > refuses_montres
               ? QStringLiteral("\n… et ") + QString::number(nombre - refuses_montres) + QStringLiteral(" autres.")
               : QString();
}

}  // namespace

// autres is the count of the other chosen pupils: 0 gives a warning that nothing was imported,
// otherwise a Yes/No asks whether to import them.
Boite boite_eleves_refuses(const QList<RefusSoeur>& refuses, qsizetype autres, bool interface_arabe)
{
    QString message = refuses.size() == 1 ? QStringLiteral("Cet élève ne peut pas être importé : ")
                                          : QString::number(refuses.size()) +
                                                QStringLiteral(" élèves ne peuvent pas être importés : ");
    message += QStringLiteral("un texte dépasse la largeur de son champ.\n");
    for (qsizetype i = 0; i < refuses.size() && i < refuses_montres; ++i) {
        const RefusSoeur& r = refuses[i];
        // The pupil is named by the cells the interface shows, so an Arabic interface names him by
        // his Arabic names.
        const CellulesEleve cellules = cellules_eleve(r.eleve, interface_arabe);
        message += ligne_eleve(cellules.insc, (cellules.nom + QLatin1Char(' ') + cellules.prenom).trimmed()) +
                   QStringLiteral(" : ");
        QStringList champs;
        for (const Depassement& d : r.depassements) {
            // The text too long, unless the line names the pupil by it already
            // (in Arabic it names him by his Arabic names).
            const QString texte = sur_une_ligne(d.texte);
            const bool montre = texte == cellules.nom || texte == cellules.prenom;
            // Each field reads as label (field name), the quoted text unless already shown, then
            // the length against the width, e.g. "… 42 caractères sur 30".
            champs.append(QString::fromUtf8(d.champ->libelle) + QStringLiteral(" (") +
                          QString::fromLatin1(d.champ->nom) + QStringLiteral(")") +
                          (montre ? QString() : QLatin1Char(' ') + cite(d.texte)) + QStringLiteral(", ") +
                          QString::number(d.longueur) + QStringLiteral(" caractères sur ") +
                          QString::number(d.champ->largeur));
        }
        message += champs.join(QStringLiteral(" ; "));
    }
    message += et_autres(refuses.size());
    if (autres == 0)
        return {message + QStringLiteral("\n\nAucun élève n'a été importé."), mb::Exclamation,
                QStringLiteral("ATTENTION")};
    message += QStringLiteral("\n\nImporter ") + (autres == 1 ? QStringLiteral("l'autre élève choisi ?")
                                                              : QStringLiteral("les ") + QString::number(autres) +
                                                                    QStringLiteral(" autres élèves choisis ?"));
    return {message, mb::YesNo | mb::Exclamation, QStringLiteral("ATTENTION")};
}

// Starts from transfert_effectue's text, then lists unnamed pupils and unreadable birth dates,
// each list capped at refuses_montres with a count of the rest.
QString texte_import_effectue(const QList<NaissanceIllisible>& naissances, const QList<SansNom>& sans_nom)
{
    QString texte = transfert_effectue();
    if (sans_nom.size() == 1)
        texte += QStringLiteral(
            "\n\n1 élève n'a de nom ni en lettres latines ni en arabe dans le fichier : il est "
            "enregistré sans nom.\n");
    else if (sans_nom.size() > 1)
        texte += QStringLiteral("\n\n") + QString::number(sans_nom.size()) +
                 QStringLiteral(
                     " élèves n'ont de nom ni en lettres latines ni en arabe dans le fichier : ils sont "
                     "enregistrés sans nom.\n");
    for (qsizetype i = 0; i < sans_nom.size() && i < refuses_montres; ++i) {
        // The number the pupil had in the file is added only when there was one.
        const QString fichier = texte_numero(sans_nom[i].insc_fichier).trimmed();
        texte += ligne_eleve(texte_numero(sans_nom[i].insc), {}) +
                 (fichier.isEmpty() ? QString()
                                    : QStringLiteral(" : n° ") + fichier + QStringLiteral(" dans le fichier"));
    }
    texte += et_autres(sans_nom.size());
    if (naissances.size() == 1)
        texte += QStringLiteral("\n\n1 date de naissance n'a pas pu être lue : elle est enregistrée « - ».\n");
    else if (naissances.size() > 1)
        texte += QStringLiteral("\n\n") + QString::number(naissances.size()) +
                 QStringLiteral(" dates de naissance n'ont pas pu être lues : elles sont enregistrées « - ».\n");
    for (qsizetype i = 0; i < naissances.size() && i < refuses_montres; ++i) {
        const NaissanceIllisible& n = naissances[i];
        texte += ligne_eleve(texte_numero(n.insc), sur_une_ligne(n.nom)) + QStringLiteral(" : ") + cite(n.texte);
    }
    return texte + et_autres(naissances.size());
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
    // A copy, so the caller's list keeps its own numbers.
    QList<Eleve> numerotes = eleves;
    for (Eleve& e : numerotes) {
        e.classe = destination;
        // Consecutive numbers from the next free ones: with prochain_insc at 120 and three pupils,
        // they get 120, 121 and 122; matricules go the same way.
        e.insc = insc.value()++;
        e.matricule = matricule.value()++;
        e.entree = entree;
        e.sortie = QStringLiteral("-");
    }
    // Every error returns before commit; the keys from ajoute_eleves are given back only once the
    // commit succeeds.
    const Result<QList<qint32>> nums = ajoute_eleves(base, numerotes);
    if (!nums.ok())
        return nums.error();
    if (platform::Status s = t.value().commit(); !s.ok())
        return s.error();
    return nums;
}
