// Times an agent's account on a year with a large book (200 agents, 50,000
// movements): the account of 250 movements as its window reads and shows it,
// beside bare SQLite running the same four selects; and one durable movement
// saved, beside bare SQLite's max + 1 and insert in one durable transaction.

#include "large_year.h"

#include "accounts/compte_agent.h"
#include "frame/connexion_annee.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

using bench::check;

namespace {

// The agent whose account both paths read and whose advances both save paths add to; the count
// printed before the timings is this agent's movements.
constexpr qint32 agent = 7;

// The window's work: the agent and his three lists read, every cell, total
// and the balance made as the grids show them.
int ourAccount()
{
    const platform::Result<CompteAgent> c = ouvre_compte_agent(agent);
    check(c.status(), "account");
    int cells = 0;
    for (const Liste l : listes_compte) {
        for (const Mouvement& m : c.value().de(l))
            cells += int(cellules_mouvement(m).size());
        // Each list's total adds one cell when its text is not empty, as the grid's total line
        // shows it; the balance below is counted the same way.
        cells += int(texte_total_agent(c.value().total(l)).size() > 0);
    }
    cells += int(texte_total_agent(c.value().solde()).size() > 0);
    return cells;
}

// The bare side's connection and statements, prepared once in main and reused on every turn; all
// are finalized, and the connection closed, at the end of main.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* agentRow = nullptr;
    sqlite3_stmt* lists[3] = {};
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* insert = nullptr;
};

// The same four selects, each row read into its typed values, each list summed.
struct BareRow {
    // The field order follows the brace list in bareAccount: num from column 0, mm and aa from 2
    // and 3, contrepartie and agent from 6 and 7, date and ref from 1 and 5, montant from 4.
    int num, mm, aa, contrepartie, agent;
    QString date, ref;
    double montant;
};

QString textOf(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
}

size_t bareAccount(Bare& b)
{
    QStringList agentValues;
    sqlite3_bind_int(b.agentRow, 1, agent);
    while (sqlite3_step(b.agentRow) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(b.agentRow); ++c)
            agentValues.append(textOf(b.agentRow, c));
    // Resetting returns the statement to its start so the next turn can bind and step it again.
    sqlite3_reset(b.agentRow);
    // The third list reads Depenses again, with counterpart 1: expenses with counterpart 0,
    // receipts with 0, then expenses with 1.
    const int contreparties[3] = {0, 0, 1};
    size_t rows = 0;
    for (int l = 0; l < 3; ++l) {
        sqlite3_stmt* s = b.lists[l];
        sqlite3_bind_int(s, 1, agent);
        sqlite3_bind_int(s, 2, contreparties[l]);
        std::vector<BareRow> list;
        double total = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            list.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 2), sqlite3_column_int(s, 3),
                            sqlite3_column_int(s, 6), sqlite3_column_int(s, 7), textOf(s, 1), textOf(s, 5),
                            sqlite3_column_double(s, 4)});
            total += list.back().montant;
        }
        sqlite3_reset(s);
        // The total counts as one only when negative; adding it and the agent's values to the
        // return ties every read value to the result.
        rows += list.size() + size_t(total < 0);
    }
    return rows + size_t(agentValues.size());
}

int ourDate = 0;

void ourSave()
{
    // The day cycles from 1 to 28, so every date is valid in November: turn 0 gives "01/11/2023",
    // turn 27 gives "28/11/2023", turn 28 gives "01/11/2023" again.
    const QString date = QStringLiteral("%1/11/2023").arg(1 + ourDate++ % 28, 2, 10, QLatin1Char('0'));
    const ReponseMouvement r =
        enregistre_mouvement(Liste::Avances, agent, {date, QStringLiteral("1500.50"), QStringLiteral("Avance")});
    check(r.fait(), "movement save");
}

int bareDate = 0;

void bareSave(Bare& b)
{
    // BEGIN IMMEDIATE takes the write lock before the max is read, so the number and the insert
    // share one transaction and the COMMIT makes both durable together.
    sqlite3_exec(b.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The next number is max(Num) + 1, or 1 on an empty table: with 50,000 as the highest number,
    // the insert gets 50,001.
    sqlite3_step(b.next);
    const int num = sqlite3_column_int(b.next, 0);
    sqlite3_reset(b.next);
    // The bare side stores the ISO form, with the same day cycle as ourSave over its own counter.
    const QByteArray date =
        QStringLiteral("2023-11-%1").arg(1 + bareDate++ % 28, 2, 10, QLatin1Char('0')).toUtf8();
    sqlite3_bind_int(b.insert, 1, num);
    sqlite3_bind_text(b.insert, 2, date.constData(), -1, SQLITE_TRANSIENT);
    // Month 11 and year 2023 match the date; counterpart 0 and this agent follow in the last two
    // columns.
    sqlite3_bind_int(b.insert, 3, 11);
    sqlite3_bind_int(b.insert, 4, 2023);
    sqlite3_bind_double(b.insert, 5, 1500.50);
    sqlite3_bind_text(b.insert, 6, "Avance", -1, SQLITE_STATIC);
    sqlite3_bind_int(b.insert, 7, 0);
    sqlite3_bind_int(b.insert, 8, agent);
    check(sqlite3_step(b.insert) == SQLITE_DONE, "bare insert");
    sqlite3_reset(b.insert);
    sqlite3_exec(b.db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::readScale(argc, argv);
    const bench::OpenedYear year({.largeBook = true});
    etat().annee_ouverte = 1;

    Bare b;
    b.db = year.bare;
    b.agentRow = bench::prepare(b.db,
                                "SELECT Num, nom, prenom, naiss, lieu, sexe, tel, Mail, Adr, ville, q, "
                                "vacation, suppr FROM Agents WHERE Num = ?");
    const char* const lists[3] = {
        "SELECT Num, Date, MM, AA, montant, ref, contrepartie, num_agent FROM Depenses "
        "WHERE num_agent = ? AND contrepartie = ? ORDER BY Date, Num",
        "SELECT Num, Date, MM, AA, montant, ref, contrepartie, num_agent FROM Recettes "
        "WHERE num_agent = ? AND contrepartie = ? ORDER BY Date, Num",
        "SELECT Num, Date, MM, AA, montant, ref, contrepartie, num_agent FROM Depenses "
        "WHERE num_agent = ? AND contrepartie = ? ORDER BY Date, Num",
    };
    for (int l = 0; l < 3; ++l)
        b.lists[l] = bench::prepare(b.db, lists[l]);
    b.next = bench::prepare(b.db, "SELECT coalesce(max(Num), 0) + 1 FROM Depenses");
    b.insert = bench::prepare(b.db,
                              "INSERT INTO Depenses (Num, Date, MM, AA, montant, ref, contrepartie, num_agent) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

    // One read before the timings, only to print how many movements the three lists hold.
    const platform::Result<CompteAgent> c = ouvre_compte_agent(agent);
    check(c.status(), "account");
    size_t rows = 0;
    for (const Liste l : listes_compte)
        rows += c.value().de(l).size();
    std::printf("agent %d: %zu movements\n", agent, rows);

    bench::line("an account of 250 movements, shown",
                bench::turns(
                    41, [] { (void)ourAccount(); }, [&b] { (void)bareAccount(b); }),
                3);

    // Durable commits wait for the disk, whose speed drifts: the two paths take
    // turns, many times, on the same file.
    bench::line("one movement saved, durable", bench::turns(41, ourSave, [&b] { bareSave(b); }), 1.5);

    // Every statement is finalized before the connection closes, since sqlite3_close refuses while
    // prepared statements remain.
    sqlite3_finalize(b.agentRow);
    for (sqlite3_stmt* s : b.lists)
        sqlite3_finalize(s);
    sqlite3_finalize(b.next);
    sqlite3_finalize(b.insert);
    sqlite3_close(b.db);
    ferme_base_ou_quitte();
    return 0;
}
