// The import from the sister product. A 5,000-pupil Jet 4 file read through
// the reader process and parsed into the import's rows, beside libmdb reading
// the same fields of the same tables into the same typed values in process;
// 40 pupils, then the whole 5,000, imported into the large year in one
// transaction, beside bare SQLite making the same reads and writes in one
// durable transaction.

#include "large_year.h"
#include "turns.h"

#include "data/eleves.h"
#include "frame/connexion_annee.h"
#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"
#include "shared/etat.h"
#include "support/jet_writer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// glib first: mdbtools.h includes it inside its extern "C".
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <vector>

using bench::check;
using bench::prepare;
namespace jet = testsupport::jet;

namespace {

constexpr int sisterPupils = 5000;
constexpr int imported = 40;

QList<jet::SisterPupil> school()
{
    const QList<jet::SisterPupil> sample = jet::samplePupils();
    QList<jet::SisterPupil> pupils;
    // Num and matricule run from 1 to the scaled count, so none is 0. Each pupil copies one of the
    // first three sample pupils by i % 3, so the sample needs at least three entries. For example,
    // i = 4 takes sample[1] into class 7, with insc 1004 and nom "Nom 4".
    for (qint32 i = 1; i <= sisterPupils * bench::scale(); ++i) {
        jet::SisterPupil p = sample[i % 3];
        p.Num = i;
        // Multiples of 3 go to class 5, so at scale 1 class 5 holds 1,666 pupils (3 to 4998),
        // which is enough for the 40 chosen below.
        p.classe = QList<qint32>{5, 7, 9}[i % 3];
        p.matricule = i;
        p.insc = 1000 + i;
        p.nom = QStringLiteral("Nom %1").arg(i);
        pupils.append(p);
    }
    return pupils;
}

// libmdb in process: the asked fields of each table bound, every row fetched,
// each value typed as the reader types it.
std::vector<TableJet> bareRead(const QString& file, const QList<DemandeJet>& asked)
{
    MdbHandle* mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    check(mdb && mdb_read_catalog(mdb, MDB_TABLE), "libmdb opens the file");
    // This format matches the pattern parsed back at the MDB_DATETIME case, so the date texts
    // libmdb writes turn into QDateTime values.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    std::vector<TableJet> tables;
    for (const DemandeJet& d : asked) {
        QByteArray name = d.table.toUtf8();
        MdbTableDef* table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
        check(table && mdb_read_columns(table), "libmdb reads the table");
        // There is one bind buffer of MDB_BIND_SIZE per asked field. The lengths and types vectors
        // share the field's index, so the fetch loop walks all three together.
        std::vector<std::vector<char>> buffers(size_t(d.champs.size()), std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lengths(size_t(d.champs.size()));
        std::vector<int> types(size_t(d.champs.size()));
        for (qsizetype f = 0; f < d.champs.size(); ++f) {
            // Asked fields are matched to the table's columns without regard to case. libmdb
            // numbers bound columns from 1, hence c + 1.
            for (unsigned c = 0; c < table->num_cols; ++c) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
                if (d.champs[f].compare(QString::fromUtf8(col->name), Qt::CaseInsensitive) == 0) {
                    mdb_bind_column(table, int(c) + 1, buffers[size_t(f)].data(), &lengths[size_t(f)]);
                    types[size_t(f)] = col->col_type;
                }
            }
        }
        // Only the name, the fields and lignes are filled; the other members keep their empty or
        // zero values.
        TableJet t{d.table, d.champs, {}, 0, {}, 0, {}};
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            QVariantList row;
            row.reserve(d.champs.size());
            for (size_t f = 0; f < buffers.size(); ++f) {
                // Each fetch sets the length, so only the bytes of the current row are taken from
                // the buffer, not what an earlier, longer value left behind.
                const QByteArray text(buffers[f].data(), lengths[f]);
                switch (types[f]) {
                case MDB_TEXT:
                case MDB_MEMO:
                    row.append(QString::fromUtf8(text));
                    break;
                case MDB_DATETIME:
                    row.append(
                        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    break;
                case MDB_DOUBLE:
                case MDB_FLOAT:
                    row.append(text.toDouble());
                    break;
                // Any other column type is read as a whole number, and an empty text becomes a
                // null QVariant.
                default:
                    row.append(text.isEmpty() ? QVariant() : QVariant(text.toLongLong()));
                }
            }
            t.lignes.append(std::move(row));
        }
        mdb_free_tabledef(table);
        tables.push_back(std::move(t));
    }
    mdb_close(mdb);
    return tables;
}

// The import as bare SQLite makes it: the highest numbers read, the class
// checked once, then for each pupil his number checked, his row (every field
// the program writes) and his presence inserted; the class's count raised
// once for all; one durable transaction.
struct BareImport {
    // All six statements are prepared once, here, and reused by every run through reset. The
    // destructor finalizes them, so db must stay open as long as this object lives.
    explicit BareImport(sqlite3* db)
        : db(db),
          highest(prepare(db, "SELECT max(insc), max(matricule) FROM EFFECTIF")),
          classe(prepare(db, "SELECT count(*) FROM DIVISIONS WHERE Num = ?")),
          free(prepare(db, "SELECT count(*) FROM EFFECTIF WHERE insc = ? AND Num <> 0")),
          pupil(
              prepare(db,
                      "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, a_lieu, "
                      "naiss, sexe, q, entree, sortie, Sortie_bis, motif_sortie, num_sortie, telephone1, "
                      "telephone2, pere, mere, prof_p, prof_m, adresse1, adresse2, Obs, ech1, ech2, ech3, ech4, "
                      "ech5, ech6, ech7, ech8, ech9, ech10, ech11, ech12, total_versem, total_avance) VALUES (?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, 0, 0)")),
          presence(prepare(db, "INSERT INTO PRESENTS (Num, classe) VALUES (?, ?)")),
          count(prepare(db, "UPDATE DIVISIONS SET Nombre = Nombre + ? WHERE Num = ?"))
    {
    }
    ~BareImport()
    {
        for (sqlite3_stmt* s : {highest, classe, free, pupil, presence, count})
            sqlite3_finalize(s);
    }
    static void text(sqlite3_stmt* s, int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this returns.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }

    // The class `to` must exist exactly once in DIVISIONS. The numbers continue from the table's
    // current highest, so repeated runs keep climbing. For example, with max insc 5000, 40 pupils
    // take 5001 to 5040, and the next run starts at 5041.
    void run(const QList<Eleve>& eleves, qint32 to)
    {
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "bare begin");
        check(sqlite3_step(highest) == SQLITE_ROW, "bare numbers");
        int insc = sqlite3_column_int(highest, 0) + 1;
        int matricule = sqlite3_column_int(highest, 1) + 1;
        // The reset releases the read so that the inserts below are not run against an open
        // statement.
        sqlite3_reset(highest);
        sqlite3_bind_int(classe, 1, to);
        check(sqlite3_step(classe) == SQLITE_ROW && sqlite3_column_int(classe, 0) == 1, "bare class");
        sqlite3_reset(classe);
        const QString entree = QStringLiteral("01/10/2023");
        const QString sortie = QStringLiteral("-");
        for (const Eleve& e : eleves) {
            sqlite3_bind_int(free, 1, insc);
            // Each new insc is checked unused by any row whose Num isn't 0, before the pupil is
            // inserted.
            check(sqlite3_step(free) == SQLITE_ROW && sqlite3_column_int(free, 0) == 0, "bare insc");
            sqlite3_reset(free);
            // n counts the placeholders in the INSERT's column order: 3 numbers, 7 texts, sexe and
            // q, 4 texts, num_sortie, 9 texts and the ech marks for ech1 to ech12, which makes 38.
            // total_versem and total_avance are literal zeros.
            int n = 0;
            for (const int v : {to, insc++, matricule++})
                sqlite3_bind_int(pupil, ++n, v);
            for (const QString* t : {&e.nom, &e.prenom, &e.a_Nom, &e.a_Prenom, &e.lieu, &e.a_lieu, &e.naiss})
                text(pupil, ++n, *t);
            sqlite3_bind_int(pupil, ++n, e.sexe);
            sqlite3_bind_int(pupil, ++n, e.q);
            for (const QString* t : {&entree, &sortie, &e.Sortie_bis, &e.motif_sortie})
                text(pupil, ++n, *t);
            sqlite3_bind_int(pupil, ++n, e.num_sortie);
            for (const QString* t : {&e.telephone1, &e.telephone2, &e.pere, &e.mere, &e.prof_p, &e.prof_m,
                                     &e.adresse1, &e.adresse2, &e.Obs})
                text(pupil, ++n, *t);
            for (const int marque : e.ech)
                sqlite3_bind_int(pupil, ++n, marque);
            check(sqlite3_step(pupil) == SQLITE_DONE, "bare pupil");
            sqlite3_reset(pupil);
            // The rowid of the pupil just inserted is the Num written into PRESENTS.
            sqlite3_bind_int64(presence, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_int(presence, 2, to);
            check(sqlite3_step(presence) == SQLITE_DONE, "bare presence");
            sqlite3_reset(presence);
        }
        // The class's Nombre is raised once by the whole list's size, not once per pupil.
        sqlite3_bind_int(count, 1, int(eleves.size()));
        sqlite3_bind_int(count, 2, to);
        check(sqlite3_step(count) == SQLITE_DONE, "bare count");
        sqlite3_reset(count);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "bare commit");
    }

    sqlite3* db;
    sqlite3_stmt *highest, *classe, *free, *pupil, *presence, *count;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    definit_lecteur_jet(QStringLiteral(VELMORA_JET_READER));

    // The read: the reader process and the parse, beside libmdb in process.
    const QString sister = QDir(dir.path()).filePath(QStringLiteral("2022.MDB"));
    // The sister file is written once and read by both sides in every turn.
    jet::write(sister, jet::sisterTables(jet::sampleClasses(), school()), {jet::Version::Jet4, 1256, false});
    const QList<DemandeJet> asked = demandes_import();
    // The program's reader adds the row count of table index 1 and libmdb subtracts its own. The
    // check after the turns passes only if both read the same total number of rows.
    qsizetype rows = 0;
    const auto [readOurs, readBare] = bench::turns(
        15,
        [&] {
            platform::Result<LectureJet> r = lit_base_jet(sister, asked);
            check(r.ok(), "the reader reads the file");
            rows += r.value().tables[1].lignes.size();
        },
        [&] { rows -= bareRead(sister, asked)[1].lignes.size(); });
    check(rows == 0, "same rows read");
    const QByteArray read = bench::count(sisterPupils * bench::scale()) + "-pupil Jet 4 file read and parsed";
    bench::line(read.constData(), bench::Turns{readOurs, readBare}, 2);

    // The import: 40 pupils of the sister file into a class of the large year.
    const QString file = bench::layLargeYear(QDir(dir.path()).filePath(QStringLiteral("annee")));
    bench::openYear(file);
    sqlite3* bare = bench::bareOpen(QFile::encodeName(file));
    // The sister file is parsed once here; the pupils converted from it serve every import turn.
    platform::Result<std::shared_ptr<const BaseSoeur>> base = BaseSoeur::lit(sister);
    check(base.ok(), "the sister file is read");
    QList<Eleve> eleves;
    // Only class 5 is taken from, and the loop stops at the first 40 of its pupils.
    for (const EleveSource& e : base.value()->eleves(5)) {
        if (eleves.size() == imported)
            break;
        const EleveConverti converted = convertit_eleve(*base.value()->eleve(e.cle));
        // A pupil whose conversion reports any depassements fails the check rather than being
        // imported.
        check(converted.depassements.isEmpty(), "a pupil converted");
        eleves.append(converted.eleve);
    }
    check(eleves.size() == imported, "40 pupils chosen");
    BareImport bareImport(bare);
    // turn is shared by both sides and both benchmarks. The program imports into classes 1 to 50
    // and bare SQLite into 51 to 100. Only the bare side advances turn, so the target classes
    // rotate from one turn to the next and never collide.
    int turn = 0;
    const auto [importOurs, importBare] = bench::turns(
        21,
        [&] {
            check(importe_eleves(etat().base_annee, 1 + turn % 50, QStringLiteral("01/10/2023"), eleves).ok(),
                  "import");
        },
        [&] { bareImport.run(eleves, 51 + turn++ % 50); });
    bench::line("40 pupils imported in one transaction, durable", bench::Turns{importOurs, importBare}, 1.5);

    // The whole sister school at once: the rows' own cost, not the commit's, is what shows.
    QList<Eleve> ecole;
    // Every class's pupils are converted here, without the depassements check applied to the 40.
    for (const ClasseSource& c : base.value()->classes()) {
        for (const EleveSource& e : base.value()->eleves(c.num))
            ecole.append(convertit_eleve(*base.value()->eleve(e.cle)).eleve);
    }
    // At scale 1 this is 5,000, the same count as school() wrote.
    check(ecole.size() == sisterPupils * bench::scale(), "every pupil of the sister school chosen");
    const auto [schoolOurs, schoolBare] = bench::turns(
        7,
        [&] {
            // turn carries on from the 40-pupil turns, so these imports keep rotating through the
            // same class ranges.
            check(importe_eleves(etat().base_annee, 1 + turn % 50, QStringLiteral("01/10/2023"), ecole).ok(),
                  "import");
        },
        [&] { bareImport.run(ecole, 51 + turn++ % 50); });
    const QByteArray school =
        bench::count(sisterPupils * bench::scale()) + " pupils imported in one transaction, durable";
    bench::line(school.constData(), bench::Turns{schoolOurs, schoolBare}, 1.5);

    // The bare connection is closed before the program's year base is closed.
    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
