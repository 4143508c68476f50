// Times the agents list on a year with the large book (200 agents): the list
// read and made into the grid's cells, the list filtered by a name's start,
// and the print's rows read through its selection formula of one term per
// agent; each beside bare SQLite running the same selects (the program's
// collation and pattern function registered) and making its texts QString.

#include "large_year.h"
#include "turns.h"

#include "accounts/liste_agents.h"
#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "report/report_data.h"
#include "report/report_definition.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <sqlite3.h>

using bench::check;

namespace {

const CriteresAgents filtre{QStringLiteral("agent1"), QString(), 0, 0, 1};

// The window's work: the listing read and every cell of the grid made.
size_t ourList(const CriteresAgents& c)
{
    const platform::Result<std::vector<Agent>> agents = agents_selon_criteres(c);
    check(agents.status(), "list");
    size_t cells = 0;
    int n = 0;
    for (const Agent& a : agents.value())
        cells += size_t(cellules_agent(++n, a).size());
    return cells;
}

QString textOf(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
}

// The same select, every value read, the texts made QString.
size_t bareRows(sqlite3_stmt* s)
{
    size_t rows = 0;
    QStringList values;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            values.append(textOf(s, c));
        ++rows;
    }
    sqlite3_reset(s);
    return rows + size_t(values.size());
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    const bench::OpenedYear year({.largeBook = true});
    sqlite3* db = year.bare;
    const char* const colonnes =
        "SELECT Num, nom, prenom, naiss, lieu, sexe, tel, Mail, Adr, ville, q, vacation, suppr FROM Agents ";
    sqlite3_stmt* all = bench::prepare(db, (QByteArray(colonnes) + "ORDER BY nom, prenom, Num").constData());
    sqlite3_stmt* filtered = bench::prepare(
        db,
        (QByteArray(colonnes) + "WHERE correspond(nom, ?) AND suppr = 0 ORDER BY nom, prenom, Num").constData());
    const QByteArray prefix = (filtre.nom + QLatin1Char('*')).toUtf8();
    sqlite3_bind_text(filtered, 1, prefix.constData(), -1, SQLITE_STATIC);

    // The print's rows: every agent listed, one term each.
    const platform::Result<std::vector<Agent>> agents = agents_selon_criteres({});
    check(agents.status(), "agents");
    QList<qint32> listes;
    QByteArray in;
    for (const Agent& a : agents.value()) {
        listes.append(a.Num);
        in += (in.isEmpty() ? "" : ", ") + QByteArray::number(a.Num);
    }
    const QString formule = formule_liste_agents(listes);
    const platform::Result<platform::ReportDefinition> definition = platform::loadReportDefinition(
        QDir(platform::programFolder()).filePath(QString::fromLatin1(fichier_liste_agents)));
    check(definition.status(), "ag_List.RPT");
    sqlite3_stmt* printed =
        bench::prepare(db, ("SELECT Num, nom, prenom, sexe, tel, Mail, q, suppr FROM Agents WHERE Num IN (" + in +
                            ") ORDER BY nom, prenom")
                               .constData());
    // The report reads the header row too.
    sqlite3_stmt* header = bench::prepare(db, "SELECT * FROM c_scol");
    std::printf("%zu agents, %zu after the filter, %lld terms\n", agents.value().size(), ourList(filtre) / 8,
                static_cast<long long>(listes.size()));

    const auto [list, bareList] = bench::turns(
        201, [] { (void)ourList({}); }, [all] { (void)bareRows(all); });
    bench::line("the list of 200 agents filled", bench::Turns{list, bareList}, 3);

    const auto [filter, bareFilter] = bench::turns(
        201, [] { (void)ourList(filtre); }, [filtered] { (void)bareRows(filtered); });
    bench::line("the list filtered by a name's start", bench::Turns{filter, bareFilter}, 3);

    const auto [print, barePrint] = bench::turns(
        201,
        [&] {
            const platform::Result<platform::ReportData> d =
                platform::readReportData(etat().base_annee, definition.value(), formule);
            check(d.status(), "report rows");
        },
        [printed, header] {
            (void)bareRows(header);
            (void)bareRows(printed);
        });
    bench::line("the print's rows through its 200-term formula", bench::Turns{print, barePrint}, 3);

    for (sqlite3_stmt* s : {all, filtered, printed, header})
        sqlite3_finalize(s);
    sqlite3_close(db);
    ferme_base_ou_quitte();
    return 0;
}
