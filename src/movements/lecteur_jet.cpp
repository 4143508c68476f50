/*
 * Reads the requested tables of a WKORIM (Jet) year file by running a separate reader program
 * under resource limits and parsing the line-based text it writes to standard output. lit_base_jet
 * builds the reader's arguments from the DemandeJet list, gathers its output until it ends, passes
 * the byte cap or runs out of time, then hands the text to analyse_sortie_jet and turns each way
 * the run can end into a FinLecteur and a message for the user. analyse_sortie_jet expects a
 * header, a code page line, then for each request in order a table line, its fields line, rows and
 * an end count, and finally "fin". An error line may stand in place of any expected line, and must
 * then be the last. valeur decodes each field from a one-letter type and its text; a field it
 * cannot read becomes Null and is counted, and the row is kept. The reader's path and limits are
 * process-wide settings held in function-local statics and read at the start of each call.
 */
#include "movements/lecteur_jet.h"

#include "database/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <sys/resource.h>

#include <charconv>

using platform::Result;

namespace {

// The path set by definit_lecteur_jet; while it is empty, lecteur_jet gives the program beside the
// application.
QString& chemin_lecteur()
{
    static QString chemin;
    return chemin;
}

// The limits every later lit_base_jet applies: a default LimitesLecteur until
// definit_limites_lecteur replaces it.
LimitesLecteur& limites()
{
    static LimitesLecteur l;
    return l;
}

// The error for output that does not follow the format; `ligne` counts from 1, so callers holding
// the 0-based index n pass n + 1.
platform::Error illisible(int ligne, const QString& quoi)
{
    return platform::makeError(platform::dberr::CannotOpen,
                               QStringLiteral("ligne ") + QString::number(ligne) + QStringLiteral(" : ") + quoi);
}

// A value of the reader's output: N, I, R, D or T and its text.
std::optional<QVariant> valeur(QByteArrayView champ, QStringDecoder& utf8)
{
    // An empty field has no type letter, so it is no value; the row loop then stores Null and
    // counts it as unreadable.
    if (champ.isEmpty())
        return std::nullopt;
    const QByteArrayView reste = champ.sliced(1);
    switch (champ.front()) {
    case 'N':
        if (!reste.isEmpty())
            return std::nullopt;
        return QVariant();
    // The whole rest must be a decimal qint64: "I42" gives 42, while "I4x" fails because
    // from_chars stops at the x, and "I" alone fails on the empty check.
    case 'I': {
        qint64 n = 0;
        const auto [fin, erreur] = std::from_chars(reste.data(), reste.data() + reste.size(), n);
        return erreur == std::errc{} && fin == reste.data() + reste.size() && !reste.isEmpty()
                   ? std::optional<QVariant>(n)
                   : std::nullopt;
    }
    // from_chars also reads "inf" and "nan", so qIsFinite is what keeps them out.
    case 'R': {
        double d = 0;
        const auto [fin, erreur] = std::from_chars(reste.data(), reste.data() + reste.size(), d);
        return erreur == std::errc{} && fin == reste.data() + reste.size() && !reste.isEmpty() && qIsFinite(d)
                   ? std::optional<QVariant>(d)
                   : std::nullopt;
    }
    case 'D': {
        // yyyy-mm-dd hh:mm:ss, as the reader writes it; outside the years 0 to
        // 9999 the year is signed or longer.
        const auto nombre = [&](qsizetype debut, qsizetype longueur) {
            qint64 v = 0;
            for (qsizetype i = debut; i < debut + longueur; ++i) {
                if (reste[i] < '0' || reste[i] > '9')
                    return qint64(-1);
                v = v * 10 + (reste[i] - '0');
            }
            return v;
        };
        const bool negative = reste.startsWith('-');
        // The year's digits are what is left before the fixed 15-character tail "-mm-dd hh:mm:ss",
        // less the sign: "2003-09-15 00:00:00" has 19 bytes, so 4 digits.
        const qsizetype chiffres = reste.size() - 15 - (negative ? 1 : 0);
        // Requiring at least 4 digits also ensures that reste holds at least 19 bytes, so the
        // slicing and indexing below stay in range.
        if (chiffres < 4 || chiffres > 12)
            return std::nullopt;
        const QByteArrayView apres = reste.sliced(reste.size() - 15);
        if (apres[0] != '-' || apres[3] != '-' || apres[6] != ' ' || apres[9] != ':' || apres[12] != ':')
            return std::nullopt;
        const qint64 an = nombre(negative ? 1 : 0, chiffres);
        // The first month digit: one past the dash that opens the tail.
        const qsizetype m0 = reste.size() - 14;
        const qint64 mois = nombre(m0, 2), jour = nombre(m0 + 3, 2);
        const QTime heure(int(nombre(m0 + 6, 2)), int(nombre(m0 + 9, 2)), int(nombre(m0 + 12, 2)));
        // Rejects "-0", a month outside 1 to 12, day 0, a bad time, and a positive year of more
        // than four digits that starts with 0, so each year has only one spelling. A day past the
        // month's end is checked below.
        if (an < 0 || (negative && an == 0) || mois < 1 || mois > 12 || jour < 1 || !heure.isValid() ||
            (!negative && chiffres > 4 && reste[0] == '0'))
            return std::nullopt;
        const qint64 annee = negative ? -an : an;
        if (annee >= 1 && annee <= 9999) {
            if (negative || chiffres != 4)
                return std::nullopt;
            // An impossible day such as 31 April makes the whole value unreadable, not a nearby
            // date.
            const QDate date{int(annee), int(mois), int(jour)};
            if (!date.isValid())
                return std::nullopt;
            return QVariant(QDateTime(date, heure));
        }
        // A year no date here holds (0 counting as the year before 1): the
        // day as the file holds it, for the user to read.
        const bool bissextile = annee % 4 == 0 && (annee % 100 != 0 || annee % 400 == 0);
        const int jours[] = {31, bissextile ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (jour > jours[mois - 1])
            return std::nullopt;
        // The year is copied as written, sign and zeros included: "-0044-03-15 00:00:00" gives
        // "15/03/-0044", and the time is dropped.
        return QVariant(QStringLiteral("%1/%2/%3")
                            .arg(jour, 2, 10, QLatin1Char('0'))
                            .arg(mois, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromLatin1(reste.sliced(0, reste.size() - 15))));
    }
    case 'T': {
        if (!reste.contains('\\')) {
            const QString s = utf8.decode(reste);
            if (utf8.hasError())
                return std::nullopt;
            return QVariant(s);
        }
        // Only the escapes \\, \t, \n and \r are read, since tabs split fields and line feeds end
        // lines; any other escape, or a backslash at the end, makes the text unreadable. For
        // example, a\tb gives a, a tab, then b.
        QByteArray texte;
        texte.reserve(reste.size());
        for (qsizetype i = 0; i < reste.size(); ++i) {
            char c = reste[i];
            if (c == '\\') {
                if (++i == reste.size())
                    return std::nullopt;
                switch (reste[i]) {
                case '\\':
                    c = '\\';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                default:
                    return std::nullopt;
                }
            }
            texte.append(c);
        }
        const QString s = utf8.decode(texte);
        if (utf8.hasError())
            return std::nullopt;
        return QVariant(s);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

// Parses the reader's output against the requests, in their order. Any departure from the format
// is an error naming the 1-based line. A refusal gives a SortieJet with refus set, holding the
// code page and the tables read before it.
Result<SortieJet> analyse_sortie_jet(const QByteArray& sortie, const QList<DemandeJet>& demandes)
{
    // Every line ends with a line feed: an output cut short ends without one.
    QList<QByteArrayView> lignes;
    for (qsizetype debut = 0; debut < sortie.size();) {
        const qsizetype fin = sortie.indexOf('\n', debut);
        if (fin < 0)
            return illisible(int(lignes.size()) + 1, QStringLiteral("ligne inachevée"));
        lignes.append(QByteArrayView(sortie).sliced(debut, fin - debut));
        debut = fin + 1;
    }
    int n = 0;  // the line being read, from 0
    // Copies the line to split it; used only for the short control lines, while rows are split in
    // place below.
    const auto champs = [&](int i) { return lignes[i].toByteArray().split('\t'); };
    SortieJet resultat;
    // A refusal stands in place of the line expected, and ends the output.
    const auto refus = [&](int i) -> std::optional<RefusJet> {
        if (!lignes[i].startsWith("error"))
            return std::nullopt;
        const QList<QByteArray> c = champs(i);
        if (c.value(0) != "error")
            return std::nullopt;
        RefusJet r;
        const QByteArray genre = c.value(1);
        if (genre == "file" && c.size() == 2)
            r.genre = RefusJet::Fichier;
        else if (genre == "access" && c.size() == 2)
            r.genre = RefusJet::Acces;
        else if (genre == "damaged" && c.size() == 2)
            r.genre = RefusJet::FichierEndommage;
        else if (genre == "table" && c.size() == 3)
            r = {RefusJet::Table, QString::fromUtf8(c[2]), {}};
        else if (genre == "field" && c.size() == 4)
            r = {RefusJet::Champ, QString::fromUtf8(c[2]), QString::fromUtf8(c[3])};
        else if (genre == "damaged" && c.size() == 3)
            r = {RefusJet::Endommage, QString::fromUtf8(c[2]), {}};
        else
            return std::nullopt;
        return r;
    };
    const auto fin_par_refus = [&](int i) -> std::optional<Result<SortieJet>> {
        const std::optional<RefusJet> r = refus(i);
        if (!r)
            return std::nullopt;
        // A refusal ends the output, so a line after it is an error at that line's 1-based number,
        // i + 2.
        if (i + 1 != lignes.size())
            return Result<SortieJet>(illisible(i + 2, QStringLiteral("texte après le refus")));
        resultat.refus = r;
        return Result<SortieJet>(resultat);
    };
    const auto nombre = [](QByteArrayView texte) -> std::optional<qint64> {
        qint64 v = 0;
        const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), v);
        if (erreur != std::errc{} || fin != texte.data() + texte.size() || texte.isEmpty() || v < 0)
            return std::nullopt;
        return v;
    };

    if (lignes.isEmpty() || lignes[0] != "velmora-jet 3")
        return illisible(1, QStringLiteral("en-tête attendu"));
    n = 1;
    // A refusal may come right after the header, before any code page has been read.
    if (n < lignes.size()) {
        if (auto r = fin_par_refus(n))
            return *r;
    }
    {
        const QList<QByteArray> c = n < lignes.size() ? champs(n) : QList<QByteArray>();
        CodageJet& codage = resultat.lecture.codage;
        // A split file's line has four fields, "codepage split PAGE MODE", which moves the page
        // from index 1 to index 2.
        const bool partage = c.size() == 4 && c[1] == "split";
        const qsizetype p = partage ? 2 : 1;
        // The forms accepted are "codepage unicode", or page 1252 or 1256 with "text", or 1256
        // with "default". For example, "codepage split 1256 text" gives page 1256, the text flag
        // set and split set, while 1252 with "default" is refused.
        if (c == QList<QByteArray>{"codepage", "unicode"})
            codage = {0, false, false};
        else if (c.size() == p + 2 && c[0] == "codepage" && (c[p] == "1252" || c[p] == "1256") &&
                 (c[p + 1] == "text" || (c[p + 1] == "default" && c[p] == "1256")))
            codage = {c[p].toInt(), c[p + 1] == "text", partage};
        else
            return illisible(n + 1, QStringLiteral("page de code attendue"));
        ++n;
    }
    for (const DemandeJet& d : demandes) {
        if (n >= lignes.size())
            return illisible(n + 1, QStringLiteral("table ") + d.table + QStringLiteral(" attendue"));
        if (auto r = fin_par_refus(n))
            return *r;
        // The table line must name the requested table exactly, so the tables come in the order of
        // `demandes`.
        if (champs(n) != QList<QByteArray>{"table", d.table.toUtf8()})
            return illisible(n + 1, QStringLiteral("table ") + d.table + QStringLiteral(" attendue"));
        ++n;
        // A refusal may also stand in place of the fields line, for example when a field is
        // missing.
        if (n < lignes.size()) {
            if (auto r = fin_par_refus(n))
                return *r;
        }
        QList<QByteArray> attendus{"fields"};
        for (const QString& c : d.champs)
            attendus.append(c.toUtf8());
        // The fields must be the requested ones, in the requested order, since rows are stored
        // positionally.
        if (n >= lignes.size() || champs(n) != attendus)
            return illisible(n + 1, QStringLiteral("champs de ") + d.table + QStringLiteral(" attendus"));
        ++n;
        TableJet t{d.table, d.champs, {}, 0, {}, 0, {}};
        const bool partage = resultat.lecture.codage.partage;
        std::vector<QByteArrayView> c;
        // One stateless UTF-8 decoder per table, shared by its rows and warnings.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        for (;; ++n) {
            if (n >= lignes.size())
                return illisible(n + 1, QStringLiteral("fin de ") + d.table + QStringLiteral(" attendue"));
            if (auto r = fin_par_refus(n))
                return *r;
            // Split in place: a row is most of the output.
            c.clear();
            // The views point into `sortie` without copying, and c is reused from row to row; that
            // output must outlive them.
            for (QByteArrayView reste = lignes[n];;) {
                const qsizetype tab = reste.indexOf('\t');
                c.push_back(tab < 0 ? reste : reste.first(tab));
                if (tab < 0)
                    break;
                reste = reste.sliced(tab + 1);
            }
            // "end LUES ATTENDUES": LUES must equal the rows received, while ATTENDUES is kept as
            // it is and may differ. For example, 40 rows then "end 40 42" passes with attendues
            // 42, but "end 39 42" fails.
            if (c.front() == "end") {
                const std::optional<qint64> lues = c.size() == 3 ? nombre(c[1]) : std::nullopt;
                const std::optional<qint64> attendues = c.size() == 3 ? nombre(c[2]) : std::nullopt;
                if (!lues || !attendues || *lues != t.lignes.size())
                    return illisible(n + 1, QStringLiteral("compte de ") + d.table + QStringLiteral(" faux"));
                t.attendues = *attendues;
                ++n;
                break;
            }
            if (c.front() == "warning" && c.size() == 2) {
                // A warning's text is escaped like a T value; if it is unreadable it is kept as an
                // empty string, so the number of warnings still holds.
                const std::optional<QVariant> v = valeur("T" + c[1].toByteArray(), utf8);
                t.avertissements.append(v ? v->toString() : QString());
                continue;
            }
            // A row of a split file says its code page, and only there.
            const qint16 page = !partage ? 0 : c.front() == "row1252" ? 1252 : c.front() == "row1256" ? 1256 : -1;
            // One field per requested field plus the leading tag.
            if ((partage ? page < 0 : c.front() != "row") || qsizetype(c.size()) != d.champs.size() + 1)
                return illisible(n + 1, QStringLiteral("ligne de ") + d.table + QStringLiteral(" incomplète"));
            if (partage)
                t.pages.append(page);
            // One value that cannot be read is Null: the row stays.
            QVariantList ligne;
            ligne.reserve(d.champs.size());
            for (size_t i = 1; i < c.size(); ++i) {
                std::optional<QVariant> v = valeur(c[i], utf8);
                if (!v) {
                    ++t.illisibles;
                    v = QVariant();
                }
                ligne.append(*v);
            }
            t.lignes.append(std::move(ligne));
        }
        resultat.lecture.tables.push_back(std::move(t));
    }
    // The output must close with "fin" and nothing after it.
    if (n >= lignes.size() || lignes[n] != "fin")
        return illisible(n + 1, QStringLiteral("fin attendue"));
    if (n + 1 != lignes.size())
        return illisible(n + 2, QStringLiteral("texte après la fin"));
    return resultat;
}

QString lecteur_jet()
{
    if (!chemin_lecteur().isEmpty())
        return chemin_lecteur();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-jet-reader"));
}

// An empty path restores the default beside the application.
void definit_lecteur_jet(const QString& programme)
{
    chemin_lecteur() = programme;
}

LimitesLecteur limites_lecteur()
{
    return limites();
}

void definit_limites_lecteur(const LimitesLecteur& l)
{
    // Takes effect at the next lit_base_jet, which copies the limits once at its start.
    limites() = l;
}

namespace {

platform::Error echec(const QString& debut, const QString& fichier)
{
    // The message, then the file's native path on a line of its own.
    return platform::makeError(platform::dberr::CannotOpen,
                               debut + QStringLiteral("\n") + QDir::toNativeSeparators(fichier));
}

QString message_refus(const RefusJet& r)
{
    switch (r.genre) {
    // A file refusal falls through to the general message at the end of the function.
    case RefusJet::Fichier:
        break;
    case RefusJet::Acces:
        return QStringLiteral("Ce fichier ne peut pas être lu : vous n'avez pas le droit de le lire :");
    case RefusJet::FichierEndommage:
        return QStringLiteral(
            "Ce fichier est endommagé : il est coupé avant sa fin, ou la liste de ses tables "
            "est illisible :");
    case RefusJet::Table:
        return QStringLiteral("La table ") + r.table + QStringLiteral(" manque dans la base de données :");
    case RefusJet::Champ:
        // A name read wrong from a damaged definition looks like a missing field.
        return QStringLiteral("Le champ ") + r.champ + QStringLiteral(" de la table ") + r.table +
               QStringLiteral(" est introuvable : ce fichier est peut-être endommagé :");
    case RefusJet::Endommage:
        return QStringLiteral("La table ") + r.table + QStringLiteral(" de la base de données est endommagée :");
    }
    return QStringLiteral("Ce fichier n'est pas une base de données lisible :");
}

#if defined(__SANITIZE_ADDRESS__)
// Set for GCC's and Clang's address sanitizer; it only decides whether the address-space limit is
// applied.
constexpr bool adresse_instrumentee = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool adresse_instrumentee = true;
#else
constexpr bool adresse_instrumentee = false;
#endif
#else
constexpr bool adresse_instrumentee = false;
#endif

}  // namespace

Result<LectureJet> lit_base_jet(const QString& fichier, const QList<DemandeJet>& demandes, FinLecteur* fin)
{
    // When the caller passes no FinLecteur, the states are written to a local instead.
    FinLecteur ignoree = FinLecteur::Echec;
    FinLecteur& f = fin ? *fin : ignoree;
    // f is set before each stage, so whatever the function returns, f holds the way it ended;
    // Absent covers a missing program.
    f = FinLecteur::Absent;
    const QString programme = lecteur_jet();
    if (!QFileInfo(programme).isExecutable())
        return platform::makeError(platform::dberr::CannotOpen,
                                   QStringLiteral("Le lecteur des bases de WKORIM est introuvable :\n") +
                                       QDir::toNativeSeparators(programme));
    QStringList arguments;
    // Each TABLE.FIELD option marks a field's script or a table's key. After the file come the
    // TABLE:F1,F2 specs, in request order, which is the order analyse_sortie_jet expects the
    // tables back.
    for (const DemandeJet& d : demandes) {
        for (const QString& c : d.latins)
            arguments << QStringLiteral("--latin") << d.table + QLatin1Char('.') + c;
        for (const QString& c : d.arabes)
            arguments << QStringLiteral("--arabic") << d.table + QLatin1Char('.') + c;
        if (!d.cle.isEmpty())
            arguments << QStringLiteral("--key") << d.table + QLatin1Char('.') + d.cle;
    }
    arguments.append(fichier);
    for (const DemandeJet& d : demandes)
        arguments.append(d.table + QLatin1Char(':') + d.champs.join(QLatin1Char(',')));

    const LimitesLecteur l = limites();
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    // Only standard output is read: the child gets no input, and its error stream is discarded.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // On Unix, Qt runs this in the child between fork and exec, so the limits bind only the
    // reader.
    p.setChildProcessModifier([memoire = l.memoire, secondes = l.secondes] {
        // No core file of a crash, and no more memory or processor time than
        // a sound file needs. An address-sanitized build reserves far more
        // address space than it uses: it goes without the memory limit.
        const rlimit zero{0, 0};
        setrlimit(RLIMIT_CORE, &zero);
        // A soft limit one second past the budget, then a hard one a second later: with secondes
        // 30 that is 31 and 32 seconds of processor time.
        const rlimit cpu{rlim_t(secondes) + 1, rlim_t(secondes) + 2};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!adresse_instrumentee) {
            const rlimit as{rlim_t(memoire), rlim_t(memoire)};
            setrlimit(RLIMIT_AS, &as);
        }
    });
    p.start(QIODevice::ReadOnly);
    f = FinLecteur::Echec;
    if (!p.waitForStarted())
        return echec(QStringLiteral("Le lecteur des bases de WKORIM ne démarre pas :"), fichier);

    QByteArray sortie;
    // The wall-clock limit, in milliseconds, alongside the child's processor-time limit.
    const QDeadlineTimer delai(qint64(l.secondes) * 1000);
    bool trop = false;
    while (p.state() != QProcess::NotRunning) {
        if (delai.hasExpired())
            break;
        // Waits at most 250 ms at a time, so the deadline and the byte cap are checked often.
        p.waitForReadyRead(int(qMin<qint64>(delai.remainingTime(), 250)));
        sortie += p.readAllStandardOutput();
        // The cap is checked while reading, so an endless output is never held in full.
        if (sortie.size() > l.octets) {
            trop = true;
            break;
        }
    }
    // Still running means the deadline or the cap was hit: the child is killed and given up to 5 s
    // to be reaped.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        f = trop ? FinLecteur::Trop : FinLecteur::Delai;
        if (trop)
            return echec(QStringLiteral("Cette base de données est trop volumineuse pour être lue :"), fichier);
        return echec(QStringLiteral("La lecture de la base de données ne s'est pas terminée en ") +
                         QString::number(l.secondes) + QStringLiteral(" secondes (fichier endommagé ?) :"),
                     fichier);
    }
    // Collects what the child wrote between the last read and its exit.
    sortie += p.readAllStandardOutput();
    f = FinLecteur::Trop;
    if (sortie.size() > l.octets)
        return echec(QStringLiteral("Cette base de données est trop volumineuse pour être lue :"), fichier);
    f = FinLecteur::Plantage;
    // A child ended by a signal, such as the one the processor-time limit sends, is a crash.
    if (p.exitStatus() == QProcess::CrashExit)
        return echec(QStringLiteral("La lecture de la base de données a échoué (fichier endommagé ?) :"), fichier);

    // Parsed before the exit code is judged, since a refusal is accepted only together with exit
    // code 3.
    Result<SortieJet> lue = analyse_sortie_jet(sortie, demandes);
    f = FinLecteur::Echec;
    if (lue.ok() && lue.value().refus) {
        // A refusal with any other exit code is treated as a failed run.
        if (p.exitCode() != 3)
            return echec(QStringLiteral("La lecture de la base de données a échoué (fichier endommagé ?) :"),
                         fichier);
        f = FinLecteur::Refusee;
        return echec(message_refus(*lue.value().refus), fichier);
    }
    // A normal output counts only with exit code 0, even when it parses.
    if (p.exitCode() != 0)
        return echec(QStringLiteral("La lecture de la base de données a échoué (fichier endommagé ?) :"), fichier);
    f = FinLecteur::Illisible;
    if (!lue.ok())
        return echec(QStringLiteral("La lecture de la base de données a donné une réponse illisible (") +
                         lue.error().description + QStringLiteral(") :"),
                     fichier);
    f = FinLecteur::Lue;
    // Only the tables and code page are kept from the parsed output.
    return std::move(lue).value().lecture;
}
