// Times the inscription of a pupil on the large school year beside bare
// SQLite writing the same rows with the same durability.

#include "large_year.h"

#include "frame/connexion_annee.h"
#include "register/inscription.h"
#include "shared/etat.h"

#include <QCoreApplication>

#include <sqlite3.h>

using bench::check;

namespace {

constexpr qint32 classe = 43;

int bareInsc = 500000;

// The pupil's row, his presence and his class's count, in one durable transaction.
void bareInscription(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, a_lieu, "
        "naiss, sexe, q, entree, sortie, telephone1, total_versem, total_avance) "
        "VALUES (?, ?, ?, 'BENALI', 'Amine', 'بن علي', 'أمين', 'Oran', 'وهران', '12/03/2015', 1, 1, "
        "'15/09/2023', '-', '0555 12', 0, 0)",
        -1, &s, nullptr);
    ++bareInsc;
    sqlite3_bind_int(s, 1, classe);
    sqlite3_bind_int(s, 2, bareInsc);
    sqlite3_bind_int(s, 3, bareInsc);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "INSERT INTO PRESENTS (Num, classe) VALUES (last_insert_rowid(), ?)", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, classe);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "UPDATE DIVISIONS SET Nombre = Nombre + 1 WHERE Num = ?", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, classe);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int insc = 600000;

// The window's save of a checked pupil.
void programInscription()
{
    SaisieInscription s;
    s.numero = QString::number(++insc);
    s.entree = QStringLiteral("15/09/2023");
    s.classe = classe;
    s.nom = QStringLiteral("BENALI");
    s.prenom = QStringLiteral("Amine");
    s.a_nom = QString::fromUtf8("بن علي");
    s.a_prenom = QString::fromUtf8("أمين");
    s.lieu = QStringLiteral("Oran");
    s.a_lieu = QString::fromUtf8("وهران");
    s.naiss = QStringLiteral("12/03/2015");
    s.telephone = QStringLiteral("0555 12");
    check(enregistre_inscription(s).status(), "inscription");
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    const bench::OpenedYear year;
    sqlite3* bare = year.bare;

    // Durable commits wait for the disk, whose speed drifts: the two paths take
    // turns, many times, on the same file.
    const bench::Turns t = bench::turns(41, programInscription, [bare] { bareInscription(bare); });
    bench::line("one inscription on the large year, durable", t, 1.5);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
