/*
 * Builds a large school year for the benchmarks and gives them raw SQLite access to it.
 * layLargeYear lays out the program folder and copies the control file into the year's file. It
 * then fills that file in one transaction, either by plain SQL or through the program's data
 * layer, and records the year in the control file's INI table. openYear and OpenedYear then open
 * that year through the shared state from etat(), so the year must be laid out first. The bare*
 * helpers work on raw sqlite3 handles to read tables, compare a year with a copy of it, and copy
 * files durably. Every failure prints a message and exits the process.
 */
#include "large_year.h"

#include "data/agents.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "data/mouvements.h"
#include "data/versements.h"
#include "database/database.h"
#include "database/sqlite_functions.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {
namespace {

// The year's rows, one definition for both ways of writing them. Classes and
// pupils are numbered from 1 in the order they are written.
NouvelleClasse classRow(int c)
{
    const QString nom = QStringLiteral("C%1").arg(c);
    // Names run "C1", "C2" and so on, with Cycle going round 1 to 3 (class 1 gets 2, class 3 gets
    // 1) and the ordre field taking the class number.
    return {nom, nom, QStringLiteral("Classe %1").arg(c), 1 + c % 3, 0, c};
}

// Every twentieth pupil (20, 40, …), so a twentieth of pupils() are struck off.
bool struckOff(int pupil)
{
    return pupil % 20 == 0;
}

Eleve pupilRow(int p)
{
    // classe holds the class's write-order number from classOf; fillThroughDataLayer maps it to
    // the key that ajoute_classe returned, while fillPlain stores it as it is.
    Eleve e;
    e.classe = classOf(p);
    e.insc = e.matricule = p;
    e.nom = QStringLiteral("NOM%1").arg(p);
    e.prenom = QStringLiteral("Prénom%1").arg(p);
    e.a_Nom = QStringLiteral("لقب%1").arg(p);
    e.a_Prenom = QStringLiteral("اسم%1").arg(p);
    e.naiss = QStringLiteral("01/01/2015");
    e.entree = QStringLiteral("15/09/2023");
    e.adresse1 = QStringLiteral("Rue des écoles");
    e.telephone1 = QStringLiteral("021000000");
    return e;
}

// One departure shared by every struck-off pupil. fillThroughDataLayer copies it and sets
// num_sortie per pupil, while fillPlain takes only its sortie field.
const Radiation strikeOff = {QStringLiteral("2024/01/10"), QStringLiteral("10/01/2024"), QStringLiteral("Départ"),
                             0};

Versement paymentRow(int r)
{
    // Receipts go round the pupils, so receipt 1 belongs to pupil 2 and receipt pupils() to pupil
    // 1. Since payments() is ten times pupils(), each pupil gets exactly ten receipts of 1500.50.
    const int eleve = 1 + r % pupils();
    return {r,
            eleve,
            classOf(eleve),
            1,
            QStringLiteral("2023-10-02"),
            platform::Money::fromCents(150050),
            QStringLiteral("Mensualité")};
}

Versement advanceRow(int a)
{
    // Advance a belongs to pupil a, and advances() equals pupils(), so each pupil has exactly one
    // advance of 2000.00.
    return {a,
            a,
            classOf(a),
            1,
            QStringLiteral("2024-06-02"),
            platform::Money::fromCents(200000),
            QStringLiteral("Avance")};
}

Agent agentRow(int a)
{
    Agent agent;
    agent.Num = a;
    agent.nom = QStringLiteral("AGENT%1").arg(a);
    agent.prenom = QStringLiteral("Agent");
    agent.q = 0;
    return agent;
}

Livre bookOf(int m)
{
    // Odd movement numbers go to Depenses and even ones to Recettes.
    return m % 2 ? Livre::Depenses : Livre::Recettes;
}

Mouvement movementRow(int m, bool largeBook)
{
    // The small book gives every movement the same date and amount. Every fourth one (m % 4 == 1)
    // has contrepartie 1, and agents are taken in turn.
    if (!largeBook)
        return {m,
                QStringLiteral("2023-11-05"),
                11,
                2023,
                platform::Money::fromCents(200000),
                QStringLiteral("Avance"),
                m % 4 == 1 ? 1 : 0,
                1 + m % agents};
    // Each agent a repayment and an expense in turn; a salary every fourth round.
    const int k = m / 2;
    // Movements 2k and 2k+1 share k, so one agent gets a receipt and an expense on the same day.
    // Days run over 300 days from 1 September; k = 30 falls on 2023-10-01.
    const QDate day = QDate(2023, 9, 1).addDays(k % 300);
    // Rounds are largeAgents values of k long. Expenses in rounds 0, 4, 8 and so on are salaries
    // whose ref is "month/year", such as "10/2023", with contrepartie 1.
    const bool salary = bookOf(m) == Livre::Depenses && (k / largeAgents) % 4 == 0;
    // Amounts run from 100.00 upward in steps of 1.37, repeating every 1000 movements; m = 999
    // gives 10000 + 136863 = 146863 cents.
    return {m,
            day.toString(Qt::ISODate),
            day.month(),
            day.year(),
            platform::Money::fromCents(10000 + 137 * (m % 1000)),
            salary ? QStringLiteral("%1/%2").arg(day.month()).arg(day.year()) : QStringLiteral("Avance"),
            salary ? 1 : 0,
            1 + k % largeAgents};
}

int agentCount(const YearOptions& options)
{
    return options.largeBook ? largeAgents : agents;
}

int movementCount(const YearOptions& options)
{
    return options.largeBook ? largeMovements : movements();
}

void insertReceipt(platform::Database& db, Sorte sorte, const Versement& v)
{
    // The table comes from table_versements for the given sorte. The amount is bound as a double,
    // not as cents.
    check(
        db.execute(QStringLiteral("INSERT INTO %1 (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(table_versements(sorte)),
                   {v.Num_recu, v.num_eleve, v.num_classe, v.Cycle, v.Date, v.montant.toDouble(), v.Objet}),
        "receipt");
}

// By plain inserts; the pupils' totals set from their rows at the end.
void fillPlain(platform::Database& db, const YearOptions& options)
{
    // Rows go in with no key column, and pupils, presents and receipts refer to classes and pupils
    // by their write-order numbers with no mapping, unlike fillThroughDataLayer.
    for (int c = 1; c <= classes(); ++c) {
        const NouvelleClasse k = classRow(c);
        check(db.execute(QStringLiteral("INSERT INTO DIVISIONS (denom, a_denom, long_denom, Cycle, ordre) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {k.denom, k.a_denom, k.long_denom, k.Cycle, k.ordre}),
              "class");
    }
    for (int p = 1; p <= pupils(); ++p) {
        const Eleve e = pupilRow(p);
        check(db.execute(QStringLiteral("INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, "
                                        "a_Prenom, naiss, entree, sortie, adresse1, telephone1) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {e.classe, e.insc, e.matricule, e.nom, e.prenom, e.a_Nom, e.a_Prenom, e.naiss, e.entree,
                          struckOff(p) ? strikeOff.sortie : e.sortie, e.adresse1, e.telephone1}),
              "pupil");
        // PRESENTS uses the pupil's write-order number p as Num.
        check(db.execute(QStringLiteral("INSERT INTO PRESENTS (Num, classe) VALUES (?, ?)"), {p, e.classe}),
              "present");
    }
    for (int r = 1; r <= payments(); ++r)
        insertReceipt(db, Sorte::Frais, paymentRow(r));
    // Totals are set by one UPDATE after all receipts rather than row by row. sum() without
    // coalesce suits this because every pupil has ten receipts.
    check(db.execute(QStringLiteral("UPDATE EFFECTIF SET total_versem = (SELECT sum(montant) FROM Frais_Scol "
                                    "WHERE num_eleve = EFFECTIF.Num)")),
          "totals");
    // Pupils with no advance get 0 through coalesce; with advances() equal to pupils() none is
    // missing.
    if (options.advances) {
        for (int a = 1; a <= advances(); ++a)
            insertReceipt(db, Sorte::Avance, advanceRow(a));
        check(db.execute(QStringLiteral("UPDATE EFFECTIF SET total_avance = coalesce((SELECT sum(montant) FROM "
                                        "F_Avances WHERE num_eleve = EFFECTIF.Num), 0)")),
              "totals");
    }
    // recalcule_tout runs before agents and movements are written, so it only sees the pupils,
    // classes and receipts.
    if (options.allTotals)
        check(recalcule_tout(db), "totals");
    for (int a = 1; a <= agentCount(options); ++a) {
        const Agent agent = agentRow(a);
        check(db.execute(QStringLiteral("INSERT INTO Agents (Num, nom, prenom, q) VALUES (?, ?, ?, ?)"),
                         {agent.Num, agent.nom, agent.prenom, agent.q}),
              "agent");
    }
    for (int m = 1; m <= movementCount(options); ++m) {
        const Mouvement v = movementRow(m, options.largeBook);
        check(
            db.execute(QStringLiteral("INSERT INTO %1 (Num, Date, MM, AA, montant, ref, contrepartie, num_agent) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(table_mouvements(bookOf(m))),
                       {v.Num, v.Date, v.MM, v.AA, v.montant.toDouble(), v.ref, v.contrepartie, v.num_agent}),
            "movement");
    }
}

// As the program writes it: each row through the data layer, pupils struck
// off after their payments.
void fillThroughDataLayer(platform::Database& db, const YearOptions& options)
{
    // Slot 0 is a placeholder, so write-order number n indexes the key at position n.
    std::vector<qint32> classNums{0}, pupilNums{0};
    for (int c = 1; c <= classes(); ++c) {
        platform::Result<qint32> n = ajoute_classe(db, classRow(c));
        check(n.status(), "class");
        classNums.push_back(n.value());
    }
    for (int p = 1; p <= pupils(); ++p) {
        Eleve e = pupilRow(p);
        e.classe = classNums[size_t(e.classe)];
        platform::Result<qint32> n = ajoute_eleve(db, e);
        check(n.status(), "pupil");
        pupilNums.push_back(n.value());
    }
    // The rows carry write-order numbers; this rewrites them to the keys the data layer returned
    // before the receipt is added.
    const auto receipt = [&](Sorte sorte, Versement v) {
        v.num_eleve = pupilNums[size_t(v.num_eleve)];
        v.num_classe = classNums[size_t(v.num_classe)];
        check(ajoute_versement(db, sorte, v), "receipt");
    };
    for (int r = 1; r <= payments(); ++r)
        receipt(Sorte::Frais, paymentRow(r));
    for (int a = 1; options.advances && a <= advances(); ++a)
        receipt(Sorte::Avance, advanceRow(a));
    // Strike-offs come after all receipts and advances, as in the program. num_sortie counts them,
    // so pupil 20 gets 1 and pupil 40 gets 2.
    for (int p = 1; p <= pupils(); ++p) {
        if (!struckOff(p))
            continue;
        Radiation r = strikeOff;
        r.num_sortie = p / 20;
        check(radie_eleve(db, pupilNums[size_t(p)], r), "strike-off");
    }
    for (int a = 1; a <= agentCount(options); ++a)
        check(ajoute_agent(db, agentRow(a)), "agent");
    for (int m = 1; m <= movementCount(options); ++m)
        check(ajoute_mouvement(db, bookOf(m), movementRow(m, options.largeBook)), "movement");
}

void fill(platform::Database& db, const YearOptions& options)
{
    // Both ways of filling run inside this one transaction. check exits the process on any
    // failure, so nothing is committed in that case.
    platform::Result<platform::Transaction> t = db.begin();
    check(t.status(), "begin");
    if (options.throughDataLayer)
        fillThroughDataLayer(db, options);
    else
        fillPlain(db, options);
    check(t.value().commit(), "commit");
}

// Every total against the sum of its rows.
void checkTotals(platform::Database& db)
{
    // Only the first discrepancy is printed before exiting with status 1.
    platform::Result<std::vector<Ecart>> ecarts = verifie_totaux(db);
    check(ecarts.status(), "check");
    if (!ecarts.value().empty()) {
        std::fprintf(stderr, "the built year is not consistent: %s\n",
                     ecarts.value().front().texte().toLocal8Bit().constData());
        std::exit(1);
    }
}

}  // namespace

// Both overloads print what failed and exit with status 1; the Status overload adds its
// description.
void check(const platform::Status& s, const char* what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.description().toLocal8Bit().constData());
        std::exit(1);
    }
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

int classes()
{
    // All sizes grow with scale(): per unit there are 100 classes, 50 pupils per class, 10
    // payments per pupil and 2000 movements.
    return 100 * scale();
}

int pupils()
{
    return 5000 * scale();
}

int payments()
{
    return 50000 * scale();
}

int advances()
{
    return pupils();
}

int movements()
{
    return 2000 * scale();
}

int classOf(int pupil)
{
    // Pupils are dealt round the classes: pupil 1 goes to class 2, and pupil classes() to class 1.
    return 1 + pupil % classes();
}

QString layLargeYear(const QString& folder, const YearOptions& options)
{
    // Message boxes raised while laying out are printed to stderr and answered OK, so nothing
    // waits for a user.
    platform::setProgramFolder(folder);
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.toLocal8Bit().constData());
        return platform::mb::OK;
    });
    check(dispose_dossier_programme(folder), "layout");
    check(prepare_espace(), "workspace");
    // The year file starts as a byte copy of the control file.
    const QString control = QDir(folder).filePath(QStringLiteral("Velmora_0.mdb"));
    const QString file = nom_fichier_annee(year);
    check(platform::Files::copy(control, file), "copy");
    {
        platform::Database db = etat().espace.openDatabase(file).value();
        // Only the fill is timed; the totals check, the close and the printing are not.
        QElapsedTimer t;
        t.start();
        fill(db, options);
        const double ms = double(t.elapsed());
        // The totals are checked only when the data layer or recalcule_tout has set them all.
        if (options.throughDataLayer || options.allTotals)
            checkTotals(db);
        check(db.close(), "close");
        std::printf("built %d classes, %d pupils, %d payments, ", classes(), pupils(), payments());
        if (options.advances)
            std::printf("%d advances, ", advances());
        std::printf("%d movements of %d agents%s in %.0f ms\n", movementCount(options), agentCount(options),
                    options.throughDataLayer ? " through the data layer" : "", ms);
    }
    {
        // The year's database is closed at the end of the block above, before the control file is
        // opened and given the year's INI row.
        platform::Database db = etat().espace.openDatabase(control).value();
        check(db.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, ?)"), {year, classes()}),
              "INI");
        check(db.close(), "close");
    }
    // Leaves the shared state pointing at the new year, as openYear also does.
    etat().fichier_annee = file;
    etat().annee_courante = year;
    return file;
}

sqlite3* bareOpen(const QByteArray& file, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare open: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // Registers the program's SQL functions on the raw handle, so queries that call them work
    // outside the data layer.
    platform::registerFunctions(db);
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return s;
}

void bareOpenTables(sqlite3* db)
{
    // For each table, the last rowid is found first and then rows are read up to it. DIVISIONS
    // yields every key, while the other tables yield only their first row's fields. The column
    // calls make SQLite produce values that are then dropped.
    for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS", "c_scol", "Permn"}) {
        const QByteArray name(table);
        sqlite3_stmt* s = prepare(db, ("SELECT max(rowid) FROM " + name).constData());
        sqlite3_step(s);
        const sqlite3_int64 last = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        const bool classes = name == "DIVISIONS";
        s = prepare(
            db, ("SELECT rowid, * FROM " + name + " WHERE rowid <= ? ORDER BY rowid" + (classes ? "" : " LIMIT 1"))
                    .constData());
        sqlite3_bind_int64(s, 1, last);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The classes' keys; a row's fields for the first row (and the last class, below).
            (void)sqlite3_column_int64(s, 0);
            for (int i = 1; !classes && i < sqlite3_column_count(s); ++i)
                (void)sqlite3_column_text(s, i);
        }
        sqlite3_finalize(s);
        // The last class's row is also read field by field.
        if (classes) {
            s = prepare(db, "SELECT * FROM DIVISIONS WHERE rowid = (SELECT max(rowid) FROM DIVISIONS)");
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    (void)sqlite3_column_text(s, i);
            }
            sqlite3_finalize(s);
        }
    }
}

double runChild(const QString& kind, const QString& folder, ChildFigures& f)
{
    QProcess p;
    // The child lays out and reads the same year: at the same scale.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("child"), kind, folder, QStringLiteral("--scale"), QString::number(scale())});
    p.waitForFinished(-1);
    // The child's output is "time mb pages [rows]", separated by spaces.
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (p.exitCode() != 0 || out.size() < 3) {
        std::fprintf(stderr, "%s failed: %s\n", kind.toUtf8().constData(), p.readAllStandardError().constData());
        std::exit(1);
    }
    // Memory keeps the largest value over all runs of f, while pages and rows take the latest. A
    // missing fourth field gives rows 0.
    f.mb = std::max(f.mb, out[1].toDouble());
    f.pages = out[2].toInt();
    f.rows = out.value(3).toInt();
    return out[0].toDouble();
}

namespace {

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Files that differ in size, or that fail to open, count as different; otherwise they are
    // compared 64 KiB at a time.
    QFile fa(QString::fromLocal8Bit(a)), fb(QString::fromLocal8Bit(b));
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

QList<QByteArray> columnsOf(sqlite3* db, const char* schema, const char* table)
{
    QList<QByteArray> names;
    sqlite3_stmt* s = prepare(db, "SELECT name FROM pragma_table_info(?, ?) ORDER BY cid");
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, schema, -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW)
        names.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
}

}  // namespace

void bareCompare(const QByteArray& file, const QByteArray& copy)
{
    // The comparison runs only when the copy exists and differs from the file byte for byte.
    if (::access(copy.constData(), F_OK) != 0 || sameBytes(file, copy))
        return;
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READONLY);
    const QByteArray attach = "ATTACH DATABASE '" + copy + "' AS copie";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    // Reads the latest year in both files; the results are dropped.
    for (const char* mark : {"SELECT max(annee) FROM copie.INI", "SELECT max(annee) FROM main.INI"}) {
        sqlite3_stmt* s = prepare(db, mark);
        while (sqlite3_step(s) == SQLITE_ROW)
            (void)sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    const struct {
        const char* table;
        QList<QByteArray> totals;
        bool receipts;
    } tables[] = {{"Frais_Scol", {}, true},
                  {"F_Avances", {}, true},
                  {"EFFECTIF", {"total_versem", "total_avance"}, false},
                  {"DIVISIONS", {"Nombre", "total_versem", "total_avance"}, false},
                  {"Agents", {}, false},
                  {"Recettes", {}, false},
                  {"Depenses", {}, false}};
    // Each table's copied rows are set against the main file's rows with EXCEPT. Total columns are
    // left out, and a column the main table lacks compares as NULL.
    for (const auto& t : tables) {
        const QList<QByteArray> main = columnsOf(db, "main", t.table);
        QByteArrayList left, right;
        int receipt = -1;
        for (const QByteArray& c : columnsOf(db, "copie", t.table)) {
            if (t.totals.contains(c))
                continue;
            if (c == "Num_recu")
                receipt = int(left.size());
            // COLLATE BINARY is applied to the copy's side. If Num_recu is the first column kept,
            // receipt is 0 and the query selects c0, the receipt numbers of the copied rows not
            // found in main, in order.
            left.append('"' + c + "\" COLLATE BINARY AS c" + QByteArray::number(left.size()));
            right.append(main.contains(c) ? '"' + c + '"' : QByteArray("NULL"));
        }
        const QByteArray sql = "SELECT " + (t.receipts ? "c" + QByteArray::number(receipt) : QByteArray("1")) +
                               " FROM (SELECT " + left.join(", ") + " FROM copie." + t.table + " EXCEPT SELECT " +
                               right.join(", ") + " FROM main." + t.table + ") ORDER BY 1";
        sqlite3_stmt* s = prepare(db, sql.constData());
        while (sqlite3_step(s) == SQLITE_ROW)
            (void)sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // An integrity check of the attached copy; its lines are read and dropped.
    sqlite3_stmt* s = prepare(db, "PRAGMA copie.quick_check");
    while (sqlite3_step(s) == SQLITE_ROW)
        (void)sqlite3_column_text(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void bareCopy(const QByteArray& from, const QByteArray& to, const QByteArray& folder)
{
    // The data goes to a ".tmp" file that is synced before it is renamed over the target. A short
    // write aborts the process.
    const QByteArray temp = to + ".tmp";
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char> buffer(64 * 1024);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
        if (::write(out, buffer.data(), size_t(n)) != n)
            std::abort();
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    ::rename(temp.constData(), to.constData());
    // Syncing the folder makes the rename itself reach the disk.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

sqlite3* bareOpen(const QByteArray& file)
{
    sqlite3* db = bareOpen(file, SQLITE_OPEN_READWRITE);
    // The raw connection uses a rollback journal in DELETE mode, full syncs and no foreign-key
    // enforcement.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;", nullptr,
                 nullptr, nullptr);
    return db;
}

void openYear(const QString& file)
{
    // Sets the shared state for the year before ouvre_base_annee reads it, and exits if the year
    // does not open.
    EtatPartage& e = etat();
    e.annee_courante = year;
    e.annee_ouverte = 1;
    e.fichier_annee = file;
    if (!ouvre_base_annee())
        check(platform::makeError(1, QStringLiteral("the year does not open")), "open");
}

void offscreenUnlessNamed()
{
    // Qt reads QT_QPA_PLATFORM when the GUI application is created, so this must run before that
    // point. A value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The year is laid out in dir's folder, then opened through the program's state, and finally given
// a separate raw read-write handle bare on the same file.
OpenedYear::OpenedYear(const YearOptions& options) : file(layLargeYear(dir.path(), options))
{
    openYear(file);
    bare = bareOpen(QFile::encodeName(file));
}

QList<qint32> onRoll(sqlite3* db, int first, int count)
{
    // Pupils still on the roll have sortie '-'. They are taken from class first upward, by class
    // and then matricule.
    sqlite3_stmt* s = prepare(db,
                              "SELECT Num FROM EFFECTIF WHERE sortie = '-' AND classe >= ? "
                              "ORDER BY classe, matricule LIMIT ?");
    sqlite3_bind_int(s, 1, first);
    sqlite3_bind_int(s, 2, count);
    QList<qint32> nums;
    while (sqlite3_step(s) == SQLITE_ROW)
        nums.append(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    // Exits unless exactly count such pupils exist.
    check(nums.size() == count, "pupils on the roll");
    return nums;
}

}  // namespace bench
