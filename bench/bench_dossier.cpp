// Times the dossier on the large school year: a dossier saved when the user
// moves on, beside bare SQLite's one durable UPDATE of the same fields; and
// the reload of the pupil shown before a payment (the class's roll of 50
// pupils, the pupil and his class found again) beside bare SQLite running the
// same list query and the same two lookups.

#include "large_year.h"

#include "frame/connexion_annee.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "register/dossier.h"
#include "register/windows/maj.h"
#include "shared/etat.h"

#include <QApplication>

#include <sqlite3.h>

using bench::check;

namespace {

constexpr qint32 eleve = 242;  // on the roll (one in twenty is struck off)
qint32 classe = 0;

// The dossier as the boxes hold it once the user ticked or unticked a mark:
// the mark read is turned over, so that every turn has a change to store.
void programSave()
{
    SaisieDossier s = saisie_affichee(*lit_fiche_eleve(eleve).value());
    const SaisieDossier instantane = s.instantane();
    s.ech[4] ^= 1;
    const ResultatDossier r = valide_dossier(eleve, s, instantane);
    if (r.issue != IssueDossier::Enregistre)
        check(platform::makeError(0, r.message ? r.message->texte : QStringLiteral("not saved")), "save");
}

void bareSave(sqlite3* db)
{
    static int bareMarque = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE EFFECTIF SET insc = insc, matricule = matricule, nom = nom, prenom = prenom, "
                       "a_Nom = a_Nom, a_Prenom = a_Prenom, lieu = lieu, a_lieu = a_lieu, naiss = naiss, "
                       "sexe = sexe, q = q, entree = entree, telephone1 = telephone1, telephone2 = telephone2, "
                       "pere = pere, mere = mere, prof_p = prof_p, prof_m = prof_m, adresse1 = adresse1, "
                       "adresse2 = adresse2, Obs = Obs, ech5 = ? WHERE Num = ?",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, bareMarque ^= 1);
    sqlite3_bind_int(s, 2, eleve);
    sqlite3_step(s);
    sqlite3_finalize(s);
}

void bareReload(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT Num FROM EFFECTIF WHERE classe = ? AND sortie = '-' ORDER BY nom, prenom, Num",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, classe);
    int found = -1;
    for (int i = 0; sqlite3_step(s) == SQLITE_ROW; ++i) {
        if (sqlite3_column_int(s, 0) == eleve)
            found = i;
    }
    sqlite3_finalize(s);
    if (found < 0)
        check(platform::makeError(0, QStringLiteral("bare list without the pupil")), "bare");
    for (const char* sql : {"SELECT * FROM EFFECTIF WHERE Num = ?", "SELECT * FROM DIVISIONS WHERE Num = ?"}) {
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        sqlite3_bind_int(s, 1, sql[14] == 'E' ? eleve : classe);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessNamed();
    bench::readScale(argc, argv);
    QApplication app(argc, argv);
    // Labels fit their texts as the program's do.
    platform::installProgramStyle();
    platform::installTextFitting();
    const bench::OpenedYear year;
    classe = bench::classOf(eleve);
    sqlite3* bare = year.bare;

    bench::line("one dossier saved on the large year, durable",
                bench::turns(41, programSave, [bare] { bareSave(bare); }), 1.5);

    // The dossier of the pupil's class, as the class picker opens it, on him.
    EtatPartage& e = etat();
    e.classe_courante = classe;
    e.eleve_courant = -1;
    std::optional<maj::Ouverture> o = maj::ouverture();
    if (!o)
        check(platform::makeError(0, QStringLiteral("the class is empty")), "class");
    o->position = std::size_t(std::find(o->liste.begin(), o->liste.end(), eleve) - o->liste.begin());
    maj fenetre(std::move(*o));
    bench::line("reload of the pupil shown, class of 50",
                bench::turns(
                    201, [&fenetre] { fenetre.recharge_eleve_courant(); }, [bare] { bareReload(bare); }),
                2);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
