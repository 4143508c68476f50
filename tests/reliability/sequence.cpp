#include "sequence.h"

#include "journal.h"
#include "keys.h"

#include "accounts/compte_agent.h"
#include "accounts/impression_livre.h"
#include "accounts/liste_agents.h"
#include "accounts/nouveaux_agents.h"
#include "accounts/releve_agent.h"
#include "data/annees.h"
#include "data/divisions.h"
#include "data/eleves.h"
#include "fees/etats_classe.h"
#include "fees/moteur_versements.h"
#include "fees/situation.h"
#include "frame/configuration.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/depot_archives.h"
#include "frame/environnement.h"
#include "frame/parametres.h"
#include "frame/program_layout.h"
#include "frame/region.h"
#include "frame/verrou.h"
#include "movements/import_eleves.h"
#include "movements/lecteur_jet.h"
#include "movements/radiation.h"
#include "movements/reintegration.h"
#include "movements/source_eleves.h"
#include "movements/transfert.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "register/dossier.h"
#include "register/inscription.h"
#include "register/listes_eleves.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/failing_disk.h"
#include "support/jet_writer.h"
#include "years/annulation.h"
#include "years/archives.h"
#include "years/classes.h"
#include "years/cloture.h"
#include "years/premiere_init.h"
#include "years/reparation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <grp.h>
#include <unistd.h>
#include <csignal>

namespace reliability {
namespace {

using platform::Result;
using platform::Status;

struct Outcome {
    bool saved = false;
    int number = 0;
    QString message;
};

// The step under way: the boxes it showed and the values it noted.
struct Context {
    JournalWriter* journal = nullptr;
    int index = 0;
    QString name;
    bool running = false;
    QStringList boxes;

    void intend(const QString& key, const QString& value) { journal->intend(key, value); }
    bool shown(const QString& text) const { return boxes.contains(text); }
    // A box that begins so (a success that goes on with where a file was kept).
    bool shownStarting(const QString& text) const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [&](const QString& b) { return b.startsWith(text); });
    }
    QString journalPath;
};

Context context;

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

Outcome fromStatus(const Status& s)
{
    if (s.ok())
        return {true, 0, {}};
    return {false, s.number(), s.description()};
}

// Told saved when the procedure showed its success box; otherwise what it showed.
Outcome fromBoxes(bool saved)
{
    return {saved, 0, saved ? QString() : context.boxes.join(QStringLiteral(" / "))};
}

void finish(const Outcome& o)
{
    if (o.saved) {
        context.journal->ok(context.index);
    } else {
        // The user is told why: the procedure's own box, or the error it gave back
        // to the window that shows it.
        const QString message = o.message.isEmpty() ? context.boxes.join(QStringLiteral(" / ")) : o.message;
        context.journal->fail(context.index, o.number, message);
    }
    say(QStringLiteral("end %1 %2")
            .arg(context.index)
            .arg(o.saved ? QStringLiteral("ok") : QStringLiteral("fail")));
    context.running = false;
    ++context.index;
}

void runStep(const QString& name, const std::function<Outcome()>& body)
{
    context.name = name;
    context.boxes.clear();
    context.running = true;
    context.journal->step(context.index, name);
    say(QStringLiteral("begin %1 %2").arg(context.index).arg(name));
    finish(body());
}

int normalisedType(int t)
{
    return t == 1 || t == 2 ? t : 1;
}

int normalisedLanguage(int l)
{
    return l == 1 || l == -1 ? l : -1;
}

// What sauve_parametres writes into Velmora.INI from the state as it stands.
QString settingsText()
{
    const EtatPartage& e = etat();
    return iniText(e.inscriptions_verrouillees, e.parametre2, e.parametre3, e.parametre4, e.parametre5,
                   normalisedLanguage(e.langue), normalisedType(e.type_enseignement), e.horaire_apres_midi);
}

bool yearOpen()
{
    const EtatPartage& e = etat();
    return e.base_annee.isOpen() && e.annee_ouverte == 1;
}

// --- The first initialisation, as its window does it ---------------------

NombresClasses firstClasses()
{
    NombresClasses n;
    n.primaire = {1, 0, 1, 0, 0, 1};
    n.moyen = {1, 0, 0, 1};
    n.secondaire = {0, 0, 1, 1};
    return n;
}

void firstInitialisation()
{
    say(QStringLiteral("mark premiere_init"));
    const int annee = annee_proposee(platform::today());
    QMap<qint64, QString> rows;
    qint64 num = 0;
    for (const NouvelleClasse& c : classes_initiales(firstClasses())) {
        ++num;
        rows.insert(num, classRow(num, c.denom, c.a_denom, c.long_denom, c.Cycle, c.niveau, c.ordre));
    }
    context.intend(QStringLiteral("INI"), QString::number(annee));
    context.intend(QStringLiteral("classes"), classesText(rows));
    // The year file is a copy of the template, which the start-up holds open here.
    platform::Database& modele = etat().base_annee;
    context.intend(QStringLiteral("données"), dataText(modele));
    context.intend(QStringLiteral("Permn"), permnText(modele));
    if (Status s = cree_premiere_annee(annee, firstClasses()); !s.ok()) {
        // The window says it and stays; the user gives up.
        platform::MsgBox(s.description(), platform::mb::Critical);
        platform::endProgram();
    }
    context.intend(QStringLiteral("Velmora.INI"), settingsText());
    if (Status s = sauve_parametres(); !s.ok())
        platform::MsgBox(s.description(), platform::mb::Exclamation);
    say(QStringLiteral("mark premiere_init faite"));
}

// --- Pupils and payments -------------------------------------------------

int pupilsToSeed = 30;

// An amount as typed: whole, negative now and then, or with hundredths.
QString amountText(int i)
{
    if (i % 7 == 3)
        return QStringLiteral("-%1").arg(100 + i % 400);
    if (i % 3 == 0)
        return QStringLiteral("%1.%2").arg(1000 + 137 * (i % 50)).arg(i % 100, 2, 10, QLatin1Char('0'));
    return QString::number(500 + 11 * (i % 300));
}

QString objectText(int i)
{
    static const char* const objects[] = {
        "Frais 'scolaires' %", "Mensualité d'octobre", "  دفعة ; --  ", "\"Cantine\" _x_", "", "DROP TABLE x"};
    return QString::fromUtf8(objects[i % 6]);
}

Outcome fromAnswer(const ReponseVersement& r)
{
    if (r.fait())
        return {true, 0, {}};
    if (r.issue == Issue::Refuse)
        return {false, 0, r.refus};
    return {false, r.erreur.number, r.erreur.description};
}

// Names with the characters that SQL, LIKE and the formula reader treat apart, and Arabic.
const char* const pupilNames[] = {"O'Brien",    "50 % payé", "_Ali_",     "Ben*Said", "--Omar",
                                  "Nour; DROP", "بن علي",    "Zoé \"Z\"", "SELECT",   "عائشة"};

// What the year's data will hold once `write` has run: the write rehearsed in
// a transaction that is rolled back, so that the step notes it before writing.
QString rehearsed(platform::Database& db, const std::function<Status()>& write)
{
    Result<platform::Transaction> t = db.begin();
    if (!t.ok())
        return unreadable(t.error().description);
    const Status s = write();
    return s.ok() ? dataText(db) : unreadable(s.description());
}

// The write noted as the year's data it will leave, then made: how a step
// writes the year.
Outcome writes(platform::Database& db, const std::function<Status()>& write)
{
    context.intend(QStringLiteral("données"), rehearsed(db, write));
    return fromStatus(write());
}

// A pupil as the inscription window hands him to its save, once checked.
SaisieInscription pupil(int i, qint32 classe)
{
    SaisieInscription s;
    s.numero = QString::number(prochain_numero_inscription().value());
    s.entree = QStringLiteral("15/09/2023");
    s.classe = classe;
    s.nom = QString::fromUtf8(pupilNames[i % 10]).left(20);
    s.prenom = QStringLiteral("Élève %1").arg(i);
    s.lieu = i % 3 ? QStringLiteral("Oran ' %1").arg(i % 100) : QString();
    s.naiss = i % 2 ? QStringLiteral("12/03/2015") : QString();
    s.telephone = QStringLiteral("05 %1").arg(i % 1000);
    s.sexe = 1 + i % 2;
    s.q = 1 + i % 3;
    return s;
}

// The inscription of one pupil into a class of the year, as the window saves
// him: checked, then stored with his presence and his class's count.
Outcome inscribe(int i, qint32 classe)
{
    EtatPartage& e = etat();
    SaisieInscription s = pupil(i, classe);
    if (const std::optional<RefusSaisie> refus = controle_inscription(s))
        return {false, 0, refus->texte};
    context.intend(QStringLiteral("données"),
                   rehearsed(e.base_annee, [&] { return enregistre_inscription(s).status(); }));
    const Result<qint32> num = enregistre_inscription(s);
    if (!num.ok())
        return {false, num.error().number, QStringLiteral("Création avortée : ") + num.error().description};
    return {true, 0, {}};
}

// The year's pupils, inscribed one by one (now and then struck off), then
// the payments and advances of most of them through the payment engine, in
// one transaction.
Outcome seedPupils()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<QVariant> paid = db.scalar(QStringLiteral("SELECT count(*) FROM Frais_Scol"));
    if (!paid.ok())
        return fromStatus(paid.status());
    if (paid.value().toInt() > 0)
        return {true, 0, {}};
    const QList<qint64> classes = classRows(db).keys();
    for (int p = int(db.scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF")).value().toInt()); p < pupilsToSeed;
         ++p) {
        if (Outcome o = inscribe(p, qint32(classes.at(p % classes.size()))); !o.saved)
            return o;
        if (p % 7 != 3)
            continue;
        // Struck off as the strike-off window does it, with his exit number.
        const QList<qint32> num{
            qint32(db.scalar(QStringLiteral("SELECT max(Num) FROM EFFECTIF")).value().toLongLong())};
        const auto radie = [&] {
            return radie_eleves(db, num, QStringLiteral("12/01/2024"), QStringLiteral("Départ"), false).status();
        };
        if (Outcome o = writes(db, radie); !o.saved)
            return o;
    }

    Result<platform::Transaction> t = db.begin();
    if (!t.ok())
        return fromStatus(t.status());
    MoteurVersements frais(db, Sorte::Frais);
    MoteurVersements avances(db, Sorte::Avance);
    Result<platform::Recordset> pupils =
        db.openQuery(QStringLiteral("SELECT Num, classe FROM EFFECTIF ORDER BY Num"));
    if (!pupils.ok())
        return fromStatus(pupils.status());
    int p = 0;
    for (platform::Recordset& r = pupils.value(); !r.eof(); r.moveNext(), ++p) {
        const qint64 eleve = r.value(0).toLongLong();
        // One pupil in three pays nothing: his dossier may be deleted, on the
        // roll or once he has left.
        if (p % 3 == 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            const bool avance = k == 2;
            if (avance && p % 2)
                continue;
            MoteurVersements& m = avance ? avances : frais;
            Result<QString> recu = m.numero_suivant();
            if (!recu.ok())
                return fromStatus(recu.status());
            const ReponseVersement answer = m.nouveau(qint32(eleve), {recu.value(), QStringLiteral("02/10/2023"),
                                                                      amountText(3 * p + k), objectText(p + k)});
            if (!answer.fait())
                return fromAnswer(answer);
        }
    }
    // Noted inside the transaction, before its commit makes it durable.
    context.intend(QStringLiteral("données"), dataText(db));
    return fromStatus(t.value().commit());
}

// One pupil more in a class of the year.
Outcome inscription()
{
    EtatPartage& e = etat();
    const QList<qint64> classes = classRows(e.base_annee).keys();
    if (classes.isEmpty())
        return {true, 0, {}};
    const int i = context.index;
    return inscribe(i, qint32(classes.at(i % classes.size())));
}

// The inscription window's deletion of the last pupil it entered (one who
// has paid nothing).
Outcome deleteEntry()
{
    EtatPartage& e = etat();
    Result<QVariant> found = e.base_annee.scalar(
        QStringLiteral("SELECT max(Num) FROM EFFECTIF WHERE Num NOT IN (SELECT num_eleve FROM Frais_Scol) "
                       "AND Num NOT IN (SELECT num_eleve FROM F_Avances)"));
    if (!found.ok())
        return fromStatus(found.status());
    if (found.value().isNull())
        return {true, 0, {}};
    const qint32 num = qint32(found.value().toLongLong());
    return writes(e.base_annee, [&] { return supprime_saisie(num); });
}

// The dossier window's save when the user leaves a pupil he corrected: a
// pupil on the roll, his names, parents, remarks and one mark changed.
Outcome dossierSave()
{
    EtatPartage& e = etat();
    Result<platform::Recordset> onRoll =
        e.base_annee.openQuery(QStringLiteral("SELECT Num FROM EFFECTIF WHERE sortie = '-' ORDER BY Num"));
    if (!onRoll.ok())
        return fromStatus(onRoll.status());
    if (onRoll.value().recordCount() == 0)
        return {true, 0, {}};
    const int i = context.index;
    onRoll.value().move(i % onRoll.value().recordCount());
    const qint32 num = qint32(onRoll.value().value(0).toLongLong());
    const Result<std::optional<FicheEleve>> fiche = lit_fiche_eleve(num);
    if (!fiche.ok())
        return fromStatus(fiche.status());
    SaisieDossier s = saisie_affichee(*fiche.value());
    const SaisieDossier instantane = s.instantane();
    s.prenom = QString::fromUtf8(pupilNames[(i + 3) % 10]).left(20);
    s.pere = QStringLiteral("Père ' %1").arg(i);
    s.telephone2 = QString::number(i % 100000);
    s.obs = QStringLiteral("Remarque ; -- %1\n%").arg(i);
    s.ech[size_t(i % 11)] ^= 1;
    context.intend(QStringLiteral("données"), rehearsed(e.base_annee, [&] { return enregistre_dossier(num, s); }));
    const ResultatDossier r = valide_dossier(num, s, instantane);
    if (r.issue == IssueDossier::Enregistre)
        return {true, 0, {}};
    return {false, 0, r.message ? r.message->texte : QStringLiteral("Dossier non enregistré")};
}

// The passages window's transfer: some pupils on the roll of a class (with
// their payments and advances), in the order the user chose them, into the
// next class of the lists.
Outcome transfer()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<std::vector<Division>> classes = liste_divisions(db);
    if (!classes.ok())
        return fromStatus(classes.status());
    std::vector<size_t> origines;
    for (size_t k = 0; k < classes.value().size(); ++k) {
        if (classes.value()[k].Nombre > 0)
            origines.push_back(k);
    }
    if (origines.empty() || classes.value().size() < 2)
        return {true, 0, {}};
    const int i = context.index;
    const size_t k = origines[size_t(i) % origines.size()];
    const qint32 destination = classes.value()[(k + 1) % classes.value().size()].Num;
    Result<std::vector<EleveSource>> roll = SourceAnnee().eleves(classes.value()[k].Num);
    if (!roll.ok())
        return fromStatus(roll.status());
    // The last pupil first, then those from the top of the grid.
    QList<qint32> chosen;
    if (!roll.value().empty())
        chosen.append(roll.value().back().cle);
    for (size_t p = 0; p + 1 < roll.value().size() && chosen.size() < 1 + i % 3; ++p)
        chosen.append(roll.value()[p].cle);
    return writes(db, [&] { return transfere_eleves(db, chosen, destination); });
}

// The strike-off window's action: some pupils on the roll of a class, in
// the order the user chose them, struck off with the date and the reason
// typed; with their dossiers deleted, those the window lets go (no payment,
// no advance).
Outcome strikeOff(bool deleting)
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<std::vector<ClasseSource>> classes = SourceAnnee(true).classes();
    if (!classes.ok())
        return fromStatus(classes.status());
    if (classes.value().empty())
        return {true, 0, {}};
    const int i = context.index;
    Result<std::vector<EleveSource>> roll =
        SourceAnnee(true).eleves(classes.value()[size_t(i) % classes.value().size()].num);
    if (!roll.ok())
        return fromStatus(roll.status());
    QList<qint32> chosen;
    for (auto it = roll.value().rbegin(); it != roll.value().rend() && chosen.size() < 1 + i % 2; ++it) {
        if (deleting) {
            Result<std::optional<Boite>> refus = refus_suppression(db, it->cle);
            if (!refus.ok())
                return fromStatus(refus.status());
            if (refus.value())
                continue;
        }
        chosen.append(it->cle);
    }
    if (chosen.isEmpty())
        return {true, 0, {}};
    const QString date = QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    const QString motif = QString::fromUtf8(pupilNames[i % 10]);
    const auto radie = [&] { return radie_eleves(db, chosen, date, motif, deleting).status(); };
    return writes(db, radie);
}

Outcome strikeOffKeeping()
{
    return strikeOff(false);
}

Outcome strikeOffDeleting()
{
    return strikeOff(true);
}

// The dossier of a pupil who left deleted from the list, once the check lets it go.
Outcome deleteLeftDossier(bool all)
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<std::vector<LigneRadie>> listed = liste_radies(db);
    if (!listed.ok())
        return fromStatus(listed.status());
    const size_t n = listed.value().size();
    for (size_t k = 0; k < n; ++k) {
        const qint32 num = listed.value()[(size_t(context.index) + k) % n].Num;
        Result<std::optional<Boite>> refus = refus_suppression(db, num);
        if (!refus.ok())
            return fromStatus(refus.status());
        if (refus.value())
            continue;
        // The deletion of all goes one dossier after the other, each a write of its own.
        if (Outcome o = writes(db, [&] { return supprime_eleve(num); }); !o.saved || !all)
            return o;
    }
    return {true, 0, {}};
}

Outcome deleteOneLeftDossier()
{
    return deleteLeftDossier(false);
}

Outcome deleteAllLeftDossiers()
{
    return deleteLeftDossier(true);
}

// The reinstatement window: a pupil who left back on the roll of his class,
// now and then under the number it proposes.
Outcome reinstate()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<ListeReintegration> liste = liste_reintegration(db);
    if (!liste.ok())
        return fromStatus(liste.status());
    const std::vector<LigneReintegration>& lignes = liste.value().lignes;
    if (lignes.empty())
        return {true, 0, {}};
    const int i = context.index;
    const qint32 num = lignes[size_t(i) % lignes.size()].Num;
    const std::optional<qint32> numero =
        i % 2 ? std::optional<qint32>(liste.value().numero_propose) : std::nullopt;
    // A refusal writes nothing: the data stay as they are.
    context.intend(QStringLiteral("données"), rehearsed(db, [&] {
                       (void)reintegre(db, num, numero);
                       return Status();
                   }));
    const IssueReintegration issue = reintegre(db, num, numero);
    if (issue.fait)
        return {true, 0, {}};
    return {false, 0, issue.boite.texte};
}

// The import of a few pupils of one class of a sister year file (a Jet file
// of the test writer, read through the reader as built), in one transaction.
Outcome importSister()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    definit_lecteur_jet(QStringLiteral(VELMORA_JET_READER));
    const QString file = platform::inProgramFolder(QStringLiteral("WKORIM/2022.MDB"));
    if (!QFileInfo::exists(file)) {
        try {
            QDir().mkpath(QFileInfo(file).path());
            testsupport::jet::write(file, testsupport::jet::sisterTables(testsupport::jet::sampleClasses(),
                                                                         testsupport::jet::samplePupils()));
        } catch (const std::exception& x) {
            return {false, 0, QString::fromUtf8(x.what())};
        }
    }
    Result<std::shared_ptr<const BaseSoeur>> sister = BaseSoeur::lit(file);
    if (!sister.ok())
        return {false, sister.error().number, sister.error().description};
    Result<std::vector<Division>> classes = liste_divisions(db);
    if (!classes.ok())
        return fromStatus(classes.status());
    const std::vector<ClasseSource>& origins = sister.value()->classes();
    if (classes.value().empty() || origins.empty())
        return {true, 0, {}};
    const int i = context.index;
    const qint32 destination = classes.value()[size_t(i) % classes.value().size()].Num;
    const std::vector<EleveSource> roll = sister.value()->eleves(origins[size_t(i) % origins.size()].num);
    QList<Eleve> chosen;
    for (size_t p = 0; p < roll.size() && chosen.size() < 1 + i % 3; ++p) {
        const EleveConverti pupil = convertit_eleve(*sister.value()->eleve(roll[p].cle));
        if (!pupil.depassements.isEmpty())
            return {false, 0, QStringLiteral("a sample pupil over a field's width")};
        chosen.append(pupil.eleve);
    }
    const QString entry = QStringLiteral("01/10/2023");
    return writes(db, [&] { return importe_eleves(db, destination, entry, chosen).status(); });
}

// --- The steps of the sequence ------------------------------------------

// What sauve_parametres writes into Permn from the state as it stands, once normalised.
QString permnIntent()
{
    const EtatPartage& e = etat();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(e.langue == 1 || e.langue == -1 ? e.langue : 1)
        .arg(e.permn_sauveg)
        .arg(e.permn_absences)
        .arg(e.permn_sonorite)
        .arg(normalisedType(e.permn_calcul));
}

Outcome settings()
{
    EtatPartage& e = etat();
    const int i = context.index;
    e.inscriptions_verrouillees = i % 2;
    e.parametre2 = i % 30000;
    e.parametre3 = i % 7;
    e.parametre4 = (i / 7) % 3;
    e.parametre5 = 0;
    e.langue = (i / 3) % 2 ? 1 : -1;
    e.type_enseignement = 1 + (i / 5) % 2;
    e.horaire_apres_midi = i % 4;
    e.permn_sauveg = i % 30000;
    e.permn_absences = i % 2;
    e.permn_sonorite = (i / 2) % 2;
    e.permn_calcul = 1 + (i / 3) % 2;
    context.intend(QStringLiteral("Velmora.INI"), settingsText());
    if (yearOpen() && e.tab_permn.recordCount() > 0)
        context.intend(QStringLiteral("Permn"), permnIntent());
    return fromStatus(sauve_parametres());
}

Outcome signature()
{
    EtatPartage& e = etat();
    const int i = context.index;
    e.signe_qualite = QStringLiteral("Le directeur %1").arg(i);
    e.signe_nom = QStringLiteral("Nom-%1 ; 50 % _x_").arg(i);
    e.observation1 = QStringLiteral("ملاحظة %1").arg(i);
    e.observation2 = i % 3 ? QStringLiteral("Reçu n° %1 -- payé").arg(i) : QString();
    context.intend(
        QStringLiteral("Dir_Data.TXT"),
        QStringList{e.signe_qualite, e.signe_nom, e.observation1, e.observation2}.join(QLatin1Char('|')));
    return fromStatus(sauve_signature());
}

// The letter's signer lines, as its window saves them when it closes: typed
// anew over what the file holds, trailing blanks kept.
Outcome signers()
{
    const int i = context.index;
    const Signataires tapes{QStringLiteral("المدير %1  ").arg(i),
                            i % 2 ? QStringLiteral("M. « Nom » %1 ; 50 % _x_").arg(i) : QString()};
    context.intend(QStringLiteral("SignData.TXT"), tapes.ligne1 + QLatin1Char('|') + tapes.ligne2);
    return fromStatus(sauve_signataires(lit_signataires(), tapes));
}

Outcome region()
{
    EtatPartage& e = etat();
    const int choisi = e.index_direction % 3 + 1;
    context.intend(QStringLiteral("A_Region.TXT"), QString::number(choisi));
    sauve_region(choisi);
    return fromBoxes(e.index_direction == choisi &&
                     context.shown(QStringLiteral("Sauvegarde effectuée avec succès")));
}

// An install given the school's identity, asked to replace the one the
// folder holds: records 2 to 7 of Velmora.cfg rewritten, the others kept.
Outcome identity()
{
    const int i = context.index;
    const IdentiteEcole identite = {
        QStringLiteral("Ecole « %1 » d'Alger").arg(i),
        i % 2 ? QStringLiteral("Bab El Oued") : QString(),
        QStringLiteral("ALGER"),
        QStringLiteral("مدرسة %1").arg(i),
        QStringLiteral("باب الوادي"),
        QStringLiteral("الجزائر"),
    };
    // Records 1, 8 and 9 are empty, as the layout wrote them.
    QStringList records{QString()};
    records.append(QStringList(identite.cbegin(), identite.cend()));
    records.append({QString(), QString()});
    context.intend(QStringLiteral("Velmora.cfg"), records.join(QLatin1Char('|')));
    Disposition d;
    d.identite = identite;
    d.remplace_identite = true;
    return fromStatus(dispose_dossier_programme(platform::programFolder(), d));
}

Outcome screen()
{
    EtatPartage& e = etat();
    const int k = context.index % 3;
    e.ecran_origine = k == 0;
    e.ecran_1024 = k == 1;
    e.ecran_800 = k == 2;
    context.intend(QStringLiteral("R_Ecran.TXT"),
                   QStringLiteral("%1 %2 %3").arg(e.ecran_origine).arg(e.ecran_1024).arg(e.ecran_800));
    return fromStatus(sauve_fichier_ecran());
}

Outcome password()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const int niveau = 1 + (i / 2) % 2;
    e.texte5 = i % 4 == 0 ? QString() : QStringLiteral("p'%1%").arg(i % 10000);
    context.intend(passwordKey(niveau), e.texte5);
    const bool saved = sauve_mot_passe(niveau);
    efface_mots_tapes();
    return fromBoxes(saved);
}

// The file `file` ARCHIVES will keep, as `quoi`, once the step is done
// (`text` its keys then), unless a copy kept before holds it as it is.
void intendKept(const QString& quoi, const QString& text, const QString& file)
{
    if (!deja_gardee(dossier_archives(), QFileInfo(file).fileName(), file).isEmpty())
        return;
    QStringList kept = keptCopies();
    kept.append(quoi + QStringLiteral(": ") + text);
    context.intend(QStringLiteral("ARCHIVES/gardées"), keptText(kept));
}

// The file at `place` kept as `quoi` before the year file's copy (the
// quit's, an archive) replaces it, when the one function keeps it (it holds
// what the year lacks or holds otherwise, and it is not the copy the year
// records writing, as it was written); whether it is.
bool intendKeptBefore(const QString& place, const QString& quoi)
{
    const QFileInfo there(place);
    DemandeDepot demande{etat().fichier_annee, place, quoi};
    demande.inscrite = true;
    if (!there.isFile() || there.size() == 0 || !a_garder(place, demande))
        return false;
    intendKept(quoi, yearFileText(place), place);
    return true;
}

QString quitCopy()
{
    return platform::findName(dossier_archives(), QFileInfo(etat().fichier_annee).fileName());
}

Outcome archive()
{
    EtatPartage& e = etat();
    context.intend(QStringLiteral("ARCHIVES"), yearText(e.base_annee));
    intendKeptBefore(quitCopy(), QStringLiteral("avant-fin-de-travail"));
    // As the quit does it: the year file is closed before its byte copy.
    ferme_base_ou_quitte();
    const Status s = copie_archive().status();
    ouvre_base_annee();
    return fromStatus(s);
}

// --- The archive window -------------------------------------------------

// Archives of a few dates, so that several stand in the folder and one day's
// archive is replaced now and then.
QString archiveDate()
{
    return QDate(2024, 3, 1).addDays(context.index % 4).toString(QStringLiteral("dd/MM/yyyy"));
}

// The year archived from the window, the user confirming (and the replacement).
Outcome archiveYear()
{
    EtatPartage& e = etat();
    const QString date = archiveDate();
    QMap<QString, QString> archives = vlmArchives();
    archives.remove(QString());
    // Whatever the case of a name already there, the archive takes its place.
    const QString name = QFileInfo(platform::findName(dossier_archives(), nom_archive(date))).fileName();
    archives.insert(name, yearText(e.base_annee));
    context.intend(QStringLiteral("ARCHIVES/*.VLM"), vlmText(archives));
    intendKeptBefore(QDir(dossier_archives()).filePath(name), QStringLiteral("avant-archivage"));
    archive_base(dossier_archives(), date);
    return fromBoxes(context.shownStarting(QStringLiteral("Archivage terminé")) && yearOpen());
}

// The year's keys as the file `db` will make them once it is the year:
// classes, data, settings row and the work tables it brings back.
void intendYearOf(platform::Database& db)
{
    context.intend(QStringLiteral("classes"), classesText(classRows(db)));
    context.intend(QStringLiteral("données"), dataText(db));
    context.intend(QStringLiteral("Permn"), permnText(db));
    context.intend(QStringLiteral("c_scol"), headerText(db));
    context.intend(QStringLiteral("Recap2"), recapText(db));
}

// One of the copies the archive window lists copied over the year file, past the warning.
Outcome restoreArchive()
{
    const Result<ListeArchives> liste = liste_archives(dossier_archives());
    if (!liste.ok())
        return fromStatus(liste.status());
    // The user picks a sound copy of the open year: the restore refuses another
    // year's and a damaged file; a kept copy as well as an archive.
    QList<int> duMeme;
    for (int i = 0; i < liste.value().fichiers.size(); ++i) {
        const QString chemin = QDir(dossier_archives()).filePath(liste.value().fichiers.at(i));
        const std::optional<int> annee = annee_archive(chemin);
        if ((!annee || *annee == etat().annee_courante) && verifie_archive(chemin).ok())
            duMeme.append(i);
    }
    if (duMeme.isEmpty())
        return {true, 0, {}};
    const int k = duMeme.at(context.index % int(duMeme.size()));
    const QString chemin = QDir(dossier_archives()).filePath(liste.value().fichiers.at(k));
    {
        Result<platform::Database> archive = platform::openDatabaseFile(chemin, true);
        if (!archive.ok())
            return fromStatus(archive.status());
        intendYearOf(archive.value());
        (void)archive.value().close();
    }
    // The year it replaces is kept first.
    intendKept(QStringLiteral("avant-restauration"), yearText(etat().base_annee), etat().fichier_annee);
    restaure_archive(chemin, liste.value().entrees.at(k));
    return fromBoxes(context.shownStarting(QStringLiteral("Importation terminée avec succés")) && yearOpen());
}

// The oldest archive deleted from the import panel, once more than two stand.
Outcome deleteArchive()
{
    const Result<ListeArchives> liste = liste_archives(dossier_archives());
    if (!liste.ok())
        return fromStatus(liste.status());
    QMap<QString, QString> archives = vlmArchives();
    if (archives.size() <= 2)
        return {true, 0, {}};
    const qsizetype first = liste.value().genres.indexOf(GenreCopie::Archive);
    archives.remove(liste.value().fichiers.at(first));
    context.intend(QStringLiteral("ARCHIVES/*.VLM"), vlmText(archives));
    const QString entree = liste.value().entrees.at(first);
    supprime_archive(QDir(dossier_archives()).filePath(liste.value().fichiers.at(first)), entree, true);
    return fromBoxes(
        context.shown(QStringLiteral("Archivage du : ") + entree + QStringLiteral(" supprimé avec succès")));
}

Outcome repair()
{
    EtatPartage& e = etat();
    // A repair keeps every row.
    context.intend(QStringLiteral("classes"), classesText(classRows(e.base_annee)));
    context.intend(QStringLiteral("données"), dataText(e.base_annee));
    context.intend(QStringLiteral("Permn"), permnText(e.base_annee));
    // The sound file it compacts is kept first.
    intendKept(QStringLiteral("avant-reparation"), yearText(e.base_annee), e.fichier_annee);
    repare_base(QFileInfo(e.fichier_annee).fileName());
    return fromBoxes(e.base_annee.isOpen() &&
                     context.shownStarting(QStringLiteral("Base de données réparée avec succès")));
}

// Class names with the characters that SQL and LIKE treat apart, and Arabic.
QString className(int i)
{
    static const char* const forms[] = {"C'%1", "C%%1_", "C;--%1", "ق%1 ع", "C\"%1\"", "C*%1?", "OR %1", "Œ%1é"};
    return QString::fromUtf8(forms[i % 8]).arg(i % 1000);
}

Outcome createClass()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const int cycle = 1 + i % 3;
    const QString denom = className(i);
    const QString section = QStringLiteral("Classe « %1 » ; 5 %").arg(i % 1000);
    Result<qint64> next = e.base_annee.nextKey(QStringLiteral("DIVISIONS"));
    if (!next.ok())
        return fromStatus(next.status());
    QMap<qint64, QString> rows = classRows(e.base_annee);
    rows.insert(next.value(), classRow(next.value(), denom, denom, section, cycle, 0, 90 + i % 9));
    context.intend(QStringLiteral("classes"), classesText(rows));
    Result<qint32> num = cree_classe(cycle, denom, section, 90 + i % 9);
    if (num.ok() && num.value() != next.value())
        return {false, 0, QStringLiteral("Numéro de classe inattendu : %1").arg(num.value())};
    return fromStatus(num.status());
}

Outcome correctClass()
{
    EtatPartage& e = etat();
    const int i = context.index;
    QMap<qint64, QString> rows = classRows(e.base_annee);
    if (rows.isEmpty())
        return {true, 0, {}};
    const qint64 num = rows.keys().at(i % rows.size());
    Result<std::optional<ClasseLue>> lue = lit_classe(qint32(num));
    if (!lue.ok() || !lue.value())
        return {false, 0, QStringLiteral("Classe illisible")};
    const QString denom = className(i + 3);
    const QString section = QStringLiteral("Corrigée %1 ' OR 1=1").arg(i % 1000);
    const QStringList old = rows.value(num).split(QLatin1Char('|'));
    rows.insert(num, classRow(num, denom, denom, section, old.value(4).toInt(), old.value(5).toInt(),
                              old.value(6).toInt()));
    context.intend(QStringLiteral("classes"), classesText(rows));
    return fromStatus(corrige_classe(qint32(num), denom, section));
}

Outcome orderClasses()
{
    EtatPartage& e = etat();
    QMap<qint64, QString> rows = classRows(e.base_annee);
    QList<QList<qint32>> cycles;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        Result<QList<ClasseLue>> lues = classes_du_cycle(cycle);
        if (!lues.ok())
            return fromStatus(lues.status());
        QList<qint32> nums;
        for (const ClasseLue& c : lues.value())
            nums.prepend(c.num);  // the order turned round
        for (int k = 0; k < nums.size(); ++k) {
            QStringList f = rows.value(nums.at(k)).split(QLatin1Char('|'));
            f[6] = QString::number(k);
            rows.insert(nums.at(k), f.join(QLatin1Char('|')));
        }
        cycles.append(nums);
    }
    context.intend(QStringLiteral("classes"), classesText(rows));
    return fromStatus(ecrit_ordres_classes(cycles));
}

Outcome deleteClass()
{
    EtatPartage& e = etat();
    QMap<qint64, QString> rows = classRows(e.base_annee);
    // Now and then a class with pupils on its roll, which must be refused.
    const bool refused = context.index % 5 == 0;
    Result<QVariant> found = e.base_annee.scalar(
        refused ? QStringLiteral("SELECT max(classe) FROM EFFECTIF WHERE sortie = '-'")
                : QStringLiteral("SELECT max(Num) FROM DIVISIONS WHERE Num NOT IN (SELECT classe FROM EFFECTIF)"));
    if (!found.ok())
        return fromStatus(found.status());
    if (found.value().isNull() || rows.size() <= 1)
        return {true, 0, {}};
    const qint64 num = found.value().toLongLong();
    if (!refused)
        rows.remove(num);
    context.intend(QStringLiteral("classes"), classesText(rows));
    Result<Suppression> s = supprime_division(qint32(num));
    if (!s.ok())
        return fromStatus(s.status());
    if (refused != (s.value() == Suppression::NonVide))
        return {false, 0,
                refused ? QStringLiteral("Classe non vide supprimée") : QStringLiteral("Classe vide refusée")};
    return {true, 0, {}};
}

// --- The closing of the year and its annulment ----------------------------

std::vector<AnneeIni> iniYears()
{
    Result<platform::Database> control =
        etat().espace.openDatabase(platform::inProgramFolder(QStringLiteral("Velmora_0.mdb")));
    if (!control.ok())
        return {};
    Result<std::vector<AnneeIni>> ini = liste_annees(control.value());
    (void)control.value().close();
    return ini.ok() ? ini.value() : std::vector<AnneeIni>();
}

QString yearsText(const std::vector<AnneeIni>& ini, int drop, int add)
{
    QStringList years;
    for (size_t i = 0; i + size_t(drop) < ini.size(); ++i)
        years.append(QString::number(ini[i].annee));
    if (add > 0)
        years.append(QString::number(add));
    return years.join(QLatin1Char(' '));
}

// What the ARCHIVES key will read once `year` is the last of INI.
QString archiveOf(int year)
{
    Reading reading;
    reading.yearNumber = year;
    for (const Key& k : keys()) {
        if (k.name == QStringLiteral("ARCHIVES"))
            return k.read(reading);
    }
    return absent;
}

// The year's data as the closing leaves it, written here from the closing's
// rules rather than from its code: every pupil with the entry date, no total
// and no mark; the payments, advances and book emptied.
QString closedDataText(platform::Database& db, const QString& entree)
{
    Result<QStringList> fields = db.fieldNames(QStringLiteral("EFFECTIF"));
    if (!fields.ok())
        return unreadable(fields.error().description);
    static const QRegularExpression mark(QStringLiteral("^ech([1-9]|1[0-2])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    for (const QString& f : fields.value()) {
        const QString lower = f.toLower();
        if (lower == QStringLiteral("entree"))
            columns.append(QStringLiteral("'%1'").arg(entree));
        else if (lower == QStringLiteral("total_versem") || lower == QStringLiteral("total_avance"))
            columns.append(QStringLiteral("0.0"));
        else if (mark.match(f).hasMatch())
            columns.append(QStringLiteral("0"));
        else
            columns.append(QLatin1Char('"') + f + QLatin1Char('"'));
    }
    QHash<QString, QString> selects{
        {QStringLiteral("EFFECTIF"),
         QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM EFFECTIF")}};
    for (const char* emptied : {"Frais_Scol", "F_Avances", "Recettes", "Depenses"})
        selects.insert(QString::fromLatin1(emptied),
                       QStringLiteral("SELECT * FROM %1 WHERE 0").arg(QString::fromLatin1(emptied)));
    return dataText(db, selects);
}

bool toldDone(const QString& french)
{
    // The completion message follows the interface language, and may say where a file was kept.
    return context.shownStarting(french) || context.shownStarting(QStringLiteral(" إنـتـهاء  الـمهـمـة "));
}

// The menu's closing, the user confirming and keeping the proposed date.
Outcome closing()
{
    EtatPartage& e = etat();
    const int next = e.annee_courante + 1;
    context.intend(QStringLiteral("INI"), yearsText(iniYears(), 0, next));
    context.intend(QStringLiteral("classes"), classesText(classRows(e.base_annee)));
    context.intend(QStringLiteral("données"), closedDataText(e.base_annee, QStringLiteral("09/09/%1").arg(next)));
    context.intend(QStringLiteral("Permn"), permnText(e.base_annee));
    context.intend(QStringLiteral("ARCHIVES"), archiveOf(next));
    // A file of that name a closing cut short left is kept before it is
    // replaced, as it stands once its transaction is undone.
    const QString leftover = nom_fichier_annee(next);
    if (platform::Files::exists(leftover)) {
        Result<platform::Database> d = e.espace.openDatabase(leftover);
        if (d.ok())
            (void)d.value().close();
        intendKept(QStringLiteral("avant-cloture"), yearFileText(leftover), leftover);
    }
    menu_cloturer();
    return fromBoxes(toldDone(QStringLiteral("Clôture terminée")) && yearOpen() && e.annee_courante == next);
}

// Where a planted file is named while it stands, beside the journal.
QString plantNote()
{
    return context.journalPath + QStringLiteral(".plante");
}

// A run killed while a file was planted: the user takes it away, as the step would have.
void removePlant()
{
    QFile note(plantNote());
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QString planted = QString::fromUtf8(note.readAll()).trimmed();
    note.close();
    for (const QString& f : {platform::journalOf(planted), planted})
        QFile::remove(f);
    QFile::remove(plantNote());
}

// The next year's file put there by hand while it holds that year (an old
// Velmora_0.mdb put back, so that INI no longer lists it): the closing
// refuses it, names what it holds, and writes nothing. The user then takes
// the file away.
Outcome refusedClosing()
{
    EtatPartage& e = etat();
    const int next = e.annee_courante + 1;
    const QString planted = nom_fichier_annee(next);
    if (platform::Files::exists(planted))
        return {true, 0, {}};  // a leftover of the program's own: the closing step replaces it
    {
        QFile note(plantNote());
        if (!note.open(QIODevice::WriteOnly) || note.write(planted.toUtf8()) < 0 || !note.flush())
            return {false, 0, QStringLiteral("note du fichier posé impossible")};
        ::fsync(note.handle());
    }
    // The open year, as it would have been closed into that year and paid in since.
    if (Status s = platform::Files::copy(e.fichier_annee, planted); !s.ok())
        return fromStatus(s);
    {
        Result<platform::Database> d = platform::openDatabaseFile(planted, false);
        if (!d.ok())
            return fromStatus(d.status());
        Status s = marque_annee(d.value(), next, 0);
        if (s.ok())
            s = d.value().execute(
                QStringLiteral(
                    "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
                    "VALUES ((SELECT coalesce(max(Num_recu), 0) + 1 FROM Frais_Scol), 0, 0, 1, ?, 100)"),
                {QStringLiteral("%1-10-01").arg(next)});
        const Status fermeture = d.value().close();
        if (!s.ok() || !fermeture.ok())
            return fromStatus(s.ok() ? fermeture : s);
    }
    menu_cloturer();
    const bool refused =
        context.shownStarting(QStringLiteral("Clôture de l'année avortée\n\nLe fichier %1 existe déjà")
                                  .arg(QFileInfo(planted).fileName()));
    removePlant();
    return fromBoxes(refused && yearOpen() && e.annee_courante == next - 1 && !platform::Files::exists(planted));
}

// The menu's annulment, the user going on past the warning; the start-up
// then runs again on the year before.
Outcome annulment()
{
    EtatPartage& e = etat();
    const std::vector<AnneeIni> ini = iniYears();
    if (ini.size() < 2)
        return {true, 0, {}};  // the initial year: the menu refuses, nothing to write
    const int previous = ini[ini.size() - 2].annee;
    context.intend(QStringLiteral("INI"), yearsText(ini, 1, 0));
    {
        Result<platform::Database> kept = e.espace.openDatabase(nom_fichier_annee(previous), true);
        if (!kept.ok())
            return fromStatus(kept.status());
        intendYearOf(kept.value());
        (void)kept.value().close();
    }
    context.intend(QStringLiteral("ARCHIVES"), archiveOf(previous));
    menu_annule();
    return fromBoxes(toldDone(QStringLiteral("annulation terminée")) && yearOpen() &&
                     e.annee_courante == previous);
}

// The quit as the user ends the program: the settings, the archive copy of
// the year, the screen and signature files. Told saved when no box but the
// confirmation was shown.
Outcome quit()
{
    EtatPartage& e = etat();
    context.intend(QStringLiteral("Velmora.INI"), settingsText());
    bool kept = false;
    if (yearOpen() && e.tab_permn.recordCount() > 0) {
        context.intend(QStringLiteral("Permn"), permnIntent());
        context.intend(QStringLiteral("ARCHIVES"), classesText(classRows(e.base_annee)) + QStringLiteral(" / ") +
                                                       dataText(e.base_annee) + QStringLiteral(" / ") +
                                                       permnIntent());
        kept = intendKeptBefore(quitCopy(), QStringLiteral("avant-fin-de-travail"));
    }
    context.intend(QStringLiteral("R_Ecran.TXT"),
                   QStringLiteral("%1 %2 %3").arg(e.ecran_origine).arg(e.ecran_1024).arg(e.ecran_800));
    context.intend(
        QStringLiteral("Dir_Data.TXT"),
        QStringList{e.signe_qualite, e.signe_nom, e.observation1, e.observation2}.join(QLatin1Char('|')));
    const bool ended = Form_QueryUnload() == Sortie::Terminee;
    // The copy kept is said once.
    return fromBoxes(ended && context.boxes.size() == 1 + int(kept) &&
                     context.boxes.first() == QStringLiteral("Veuiller Confirmer Fin de Travail !!") &&
                     (!kept || context.boxes.last().startsWith(QStringLiteral("Le fichier ARCHIVES"))));
}

// The repair of a year file found damaged: at the start (the repair window
// shown by ouvre_base_annee) or from the menu. What it keeps is what the user
// is told, so the year's values are noted once it has spoken; the campaign
// checks them against the file as it was before the damage.
bool repairedAtStart = false;

// The last box of a repair, or an empty text.
QString repairMessage()
{
    const auto told = std::find_if(context.boxes.crbegin(), context.boxes.crend(), [](const QString& b) {
        return b.startsWith(QStringLiteral("Base de données réparée")) ||
               b.startsWith(QStringLiteral("La base de données a été réparée"));
    });
    return told == context.boxes.crend() ? QString() : *told;
}

QString repairedAtStartMessage;

Outcome damagedRepair()
{
    EtatPartage& e = etat();
    if (!repairedAtStart)
        repare_base(QFileInfo(e.fichier_annee).fileName());
    QString message = repairedAtStart ? repairedAtStartMessage : repairMessage();
    if (!e.base_annee.isOpen() || message.isEmpty())
        return fromBoxes(false);
    // Whether the start found the damage, or only the repair asked from the menu.
    say(repairedAtStart ? QStringLiteral("trouvee au demarrage") : QStringLiteral("reparee depuis le menu"));
    say(QStringLiteral("message ") + message.replace(QLatin1Char('\n'), QStringLiteral(" | ")));
    context.intend(QStringLiteral("classes"), classesText(classRows(e.base_annee)));
    context.intend(QStringLiteral("données"), dataText(e.base_annee));
    context.intend(QStringLiteral("Permn"), permnText(e.base_annee));
    context.intend(QStringLiteral("ARCHIVES/gardées"), keptText(keptCopies()));
    return {true, 0, {}};
}

// --- Payments, as the payments panel writes them ------------------------

// The payment engine's write, noted first: made once in a transaction that is
// rolled back, to note the year's data as it will leave them, then made as
// the panel makes it.
Outcome paymentWrite(const std::function<ReponseVersement(platform::Database&)>& write)
{
    platform::Database& db = etat().base_annee;
    {
        Result<platform::Transaction> t = db.begin();
        if (t.ok() && write(db).fait())
            context.intend(QStringLiteral("données"), dataText(db));
    }
    return fromAnswer(write(db));
}

// The k-th pupil on the roll (the fees window lists those), round the roll;
// none when the roll is empty.
std::optional<qint32> pupilOnRoll(platform::Database& db, int k)
{
    QList<qint32> nums;
    Result<platform::Recordset> r =
        db.openQuery(QStringLiteral("SELECT Num FROM EFFECTIF WHERE sortie = '-' ORDER BY Num"));
    if (r.ok())
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
            nums.append(q.value(0).toInt());
    if (nums.isEmpty())
        return std::nullopt;
    return nums.at(k % nums.size());
}

// What c_scol and Recap2 will hold after a print, rehearsed in a transaction
// rolled back.
Status intendPrint(platform::Database& db, const DemandeEtat& d)
{
    Result<platform::Transaction> t = db.begin();
    if (!t.ok())
        return t.status();
    Status s = remplit_entete(d);
    if (s.ok() && d.remplit_recap2)
        s = ecrit_recap2(db, d);
    if (!s.ok())
        return s;
    context.intend(QStringLiteral("c_scol"), headerText(db));
    context.intend(QStringLiteral("Recap2"), recapText(db));
    return {};
}

// A print's c_scol and Recap2 (each written in a transaction of its own):
// what the two tables will hold, rehearsed, then the print itself, its
// report read, not shown.
Outcome printRequest(platform::Database& db, const DemandeEtat& d, const std::function<Status()>& print)
{
    if (Status s = intendPrint(db, d); !s.ok())
        return fromStatus(s);
    platform::ReportCapture capture;
    return fromStatus(print());
}

// The fee statement of a class, as the fees window prints it: c_scol and
// Recap2 rewritten (each in a transaction of its own), then the report read.
Outcome printStatement()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<platform::Recordset> classe =
        db.openQuery(QStringLiteral("SELECT Num, denom FROM DIVISIONS WHERE Nombre > 0 ORDER BY Cycle, ordre"));
    if (!classe.ok())
        return fromStatus(classe.status());
    if (classe.value().eof())
        return {true, 0, {}};
    const int i = context.index;
    SourceListe source;
    source.sorte = i % 2 ? ListeClasse::ReglementsArabe : ListeClasse::ReglementsFrancais;
    source.classe = QLatin1Char(' ') + classe.value().value(1).toString();
    source.date = QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    Result<std::vector<Eleve>> eleves =
        eleves_de_classe(db, qint32(classe.value().value(0).toLongLong()), OrdreEleves::Nom, true);
    if (!eleves.ok())
        return fromStatus(eleves.status());
    int n = 0;
    for (const Eleve& p : eleves.value()) {
        ++n;
        source.lignes.push_back(
            {{QString::number(n), p.a_Nom, p.a_Prenom, p.telephone1, texte_montant(p.total_versem)},
             p.nom,
             p.prenom,
             p.Num});
    }
    Result<DemandeEtat> d = demande_liste(db, source);
    if (!d.ok())
        return fromStatus(d.status());
    return printRequest(db, d.value(), [&] { return imprime_liste_classe(db, source); });
}

// A pupil list of a class, as its window prints it: c_scol rewritten, then
// the report read on EFFECTIF.
Outcome printPupilList()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<platform::Recordset> classe =
        db.openQuery(QStringLiteral("SELECT Num, denom FROM DIVISIONS WHERE Nombre > 0 ORDER BY Cycle, ordre"));
    if (!classe.ok())
        return fromStatus(classe.status());
    if (classe.value().eof())
        return {true, 0, {}};
    const int i = context.index;
    SaisieListe s;
    s.classe = qint32(classe.value().value(0).toLongLong());
    s.genre = GenreListe(i % 4);
    s.eleves = ElevesListe::Ensemble;
    s.arabe = (i / 4) % 2;
    s.titre = QStringLiteral("Liste  abrégée  (Ensemble)");
    s.ligne = QLatin1Char(' ') + classe.value().value(1).toString();
    s.date = QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    const DemandeEtat d = demande_liste_eleves(s);
    // What the header will hold, rehearsed in a transaction rolled back.
    {
        Result<platform::Transaction> t = db.begin();
        if (!t.ok())
            return fromStatus(t.status());
        if (const Status st = remplit_entete(d); !st.ok())
            return fromStatus(st);
        context.intend(QStringLiteral("c_scol"), headerText(db));
    }
    // The report is read, not shown.
    platform::ReportCapture capture;
    return fromStatus(imprime_liste_eleves(s));
}

// The book's list of the fees and advances of the whole year (now and then
// its summary), as its print choice prints it: c_scol and Recap2 rewritten,
// then the report read.
Outcome printBook()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    Result<LivreCaisse> charge = charge_livre(db, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    if (!charge.ok())
        return fromStatus(charge.status());
    LivreCaisse livre = std::move(charge.value());
    // A long list, as a long period gives: the year's fees over again.
    LignesLivre& frais = livre.onglets[size_t(Onglet::Frais)].lignes;
    for (size_t n = frais.size(); n > 0 && frais.size() < 400;)
        frais.push_back(frais[frais.size() % n]);
    const SourceLivre source{QStringLiteral("Période du  Ven  01/09/2023 au Dim  30/06/2024"), livre};
    const bool recapitulatif = context.index % 3 == 2;
    const DemandeEtat d = recapitulatif ? demande_recapitulatif(source) : demande_liste_recettes(source);
    if (Status s = intendPrint(db, d); !s.ok())
        return fromStatus(s);
    platform::ReportCapture capture;
    return fromStatus(recapitulatif ? imprime_recapitulatif(source) : imprime_liste_recettes(source));
}

// A year file of an earlier version, whose payments and advances are
// indexed by date alone: its opening gives it the book's index, in one
// transaction, and changes no row. A file that cannot take it (a full disk)
// opens all the same.
Outcome bookIndex()
{
    EtatPartage& e = etat();
    platform::Database& db = e.base_annee;
    context.intend(QStringLiteral("données"), dataText(db));
    {
        Result<platform::Transaction> t = db.begin();
        if (!t.ok())
            return fromStatus(t.status());
        if (Status s = db.executeScript(
                QStringLiteral("DROP INDEX I_FRAIS_SCOL_DATE; CREATE INDEX I_FRAIS_SCOL_DATE ON Frais_Scol(Date); "
                               "DROP INDEX I_F_AVANCES_DATE; CREATE INDEX I_F_AVANCES_DATE ON F_Avances(Date);"));
            !s.ok())
            return fromStatus(s);
        if (Status s = t.value().commit(); !s.ok())
            return fromStatus(s);
    }
    ferme_base_ou_quitte();
    ouvre_base_annee();
    const Result<QVariant> index = e.base_annee.scalar(
        QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM pragma_index_info('I_FRAIS_SCOL_DATE') "
                       "ORDER BY seqno)"));
    say(QStringLiteral("index du livre ") + (index.ok() ? index.value().toString() : index.error().description));
    return fromBoxes(yearOpen());
}

QList<qint64> receipts(platform::Database& db, Sorte sorte)
{
    QList<qint64> nums;
    Result<platform::Recordset> r =
        db.openQuery(QStringLiteral("SELECT Num_recu FROM %1 ORDER BY Num_recu").arg(table_versements(sorte)));
    if (r.ok())
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
            nums.append(q.value(0).toLongLong());
    return nums;
}

Sorte kindAt(int i)
{
    return (i / 2) % 2 ? Sorte::Avance : Sorte::Frais;
}

// A new payment as the entry panel saves it: the next receipt number, then
// the receipt with both totals.
Outcome newReceipt(Sorte sorte, qint32 eleve, const QString& date, const QString& montant, const QString& objet)
{
    return paymentWrite([&](platform::Database& db) {
        MoteurVersements m(db, sorte);
        Result<QString> recu = m.numero_suivant();
        if (!recu.ok()) {
            ReponseVersement r;
            r.issue = Issue::Echec;
            r.erreur = recu.error();
            return r;
        }
        return m.nouveau(eleve, {recu.value(), date, montant, objet});
    });
}

Outcome newPaymentOf(Sorte sorte)
{
    EtatPartage& e = etat();
    const int i = context.index;
    const std::optional<qint32> eleve = pupilOnRoll(e.base_annee, i);
    if (!eleve)
        return {true, 0, {}};
    return newReceipt(sorte, *eleve, QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                      amountText(i), objectText(i));
}

Outcome correctPaymentOf(Sorte sorte)
{
    EtatPartage& e = etat();
    const int i = context.index;
    const QList<qint64> recus = receipts(e.base_annee, sorte);
    if (recus.isEmpty())
        return {true, 0, {}};
    const qint64 recu = recus.at(i % recus.size());
    // As "Corriger" copies the receipt cell, with its leading blank.
    return paymentWrite([&](platform::Database& db) {
        return MoteurVersements(db, sorte).corrige(
            {QStringLiteral(" %1").arg(recu), QStringLiteral("14/03/2024"), amountText(i + 5), objectText(i + 1)});
    });
}

Outcome deletePaymentOf(Sorte sorte)
{
    EtatPartage& e = etat();
    const int i = context.index;
    const QList<qint64> recus = receipts(e.base_annee, sorte);
    if (recus.isEmpty())
        return {true, 0, {}};
    // Now the highest receipt, whose number the next payment takes again, now one in the middle.
    const qint64 recu = i % 2 ? recus.last() : recus.at((i / 2) % recus.size());
    return paymentWrite([&](platform::Database& db) { return MoteurVersements(db, sorte).supprime(recu); });
}

// The fees steps take either table by the pass; the advance steps take the
// advances' in every pass.
Outcome newPayment()
{
    return newPaymentOf(kindAt(context.index));
}
Outcome correctPayment()
{
    return correctPaymentOf(kindAt(context.index + 1));
}
Outcome deletePayment()
{
    return deletePaymentOf(kindAt(context.index));
}
Outcome newAdvance()
{
    return newPaymentOf(Sorte::Avance);
}
Outcome correctAdvance()
{
    return correctPaymentOf(Sorte::Avance);
}
Outcome deleteAdvance()
{
    return deletePaymentOf(Sorte::Avance);
}

Outcome marks()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const std::optional<qint32> eleve = pupilOnRoll(e.base_annee, i / 3);
    if (!eleve)
        return {true, 0, {}};
    return paymentWrite([&](platform::Database& db) {
        ReponseVersement r;
        Result<Echeances> chargees = lit_echeances(db, *eleve);
        if (!chargees.ok()) {
            r.issue = Issue::Echec;
            r.erreur = chargees.error();
            return r;
        }
        // Ticks and unticks, as a user leaving the panel by "Quitter".
        Echeances cochees = chargees.value();
        cochees[size_t(i % 11)] ^= 1;
        cochees[size_t((i / 11) % 11)] ^= 1;
        Result<bool> s = sauve_echeances(db, *eleve, chargees.value(), cochees);
        if (!s.ok()) {
            r.issue = Issue::Echec;
            r.erreur = s.error();
        }
        return r;
    });
}

// --- Payments, as the dossier's payment panel writes them ----------------

// The dossier's pupil: the k-th on the roll, his class's roll read again
// (outside the write) before a new row, as the dossier does.
std::optional<qint32> dossierPupil(platform::Database& db, int k, bool recharge)
{
    const std::optional<qint32> eleve = pupilOnRoll(db, k);
    if (eleve && recharge) {
        const Result<QVariant> classe =
            db.scalar(QStringLiteral("SELECT classe FROM EFFECTIF WHERE Num = ?"), {*eleve});
        if (classe.ok())
            (void)liste_dossiers(SorteListe::Classe, qint32(classe.value().toLongLong()));
    }
    return eleve;
}

// The last row of the dossier's pupil, the one selected after loading; none
// when he has no payment.
std::optional<LigneVersement> dossierLastRow(platform::Database& db, int k)
{
    const std::optional<qint32> eleve = dossierPupil(db, k, false);
    if (!eleve)
        return std::nullopt;
    Result<VersementsEleve> lus = versements_montres(db, Sorte::Frais, *eleve, QStringLiteral("### ###.00"));
    if (!lus.ok() || lus.value().lignes.empty())
        return std::nullopt;
    return lus.value().lignes.back();
}

Outcome dossierPayment()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const std::optional<qint32> eleve = dossierPupil(e.base_annee, i + 1, true);
    if (!eleve)
        return {true, 0, {}};
    return newReceipt(Sorte::Frais, *eleve, QStringLiteral("15/03/2024"), amountText(i + 2), objectText(i + 3));
}

// "Corriger" on the last row: the boxes as it fills them.
Outcome dossierCorrection()
{
    const int i = context.index;
    const std::optional<LigneVersement> l = dossierLastRow(etat().base_annee, i + 1);
    if (!l)
        return {true, 0, {}};
    const QString montant = i % 2 ? texte_saisi(l->versement.montant) : amountText(i + 4);
    return paymentWrite([&](platform::Database& db) {
        return MoteurVersements(db, Sorte::Frais)
            .corrige({l->cellules.value(0), l->cellules.value(1), montant, l->versement.Objet.trimmed()});
    });
}

Outcome dossierDeletion()
{
    const std::optional<LigneVersement> l = dossierLastRow(etat().base_annee, context.index + 1);
    if (!l)
        return {true, 0, {}};
    const qint64 recu = l->versement.Num_recu;
    return paymentWrite([&](platform::Database& db) { return MoteurVersements(db, Sorte::Frais).supprime(recu); });
}

// --- Agents and their accounts, as Form29 and M_AGENTS write them --------

const char* const agentNames[] = {"O'Brien",    "\"Zoé\" %", "بن علي",  "50 % _x_",
                                  "Nour; DROP", "--Omar",    "SELECT *"};

// An agent as Form29's boxes hand him to its save.
Agent typedAgent(int i)
{
    Agent a;
    a.nom = QString::fromUtf8(agentNames[i % 7]).toUpper();
    a.prenom = QStringLiteral("Agent' %1").arg(i % 1000);
    a.naiss = i % 2 ? QStringLiteral("12/03/1980") : QString();
    a.lieu = i % 3 ? QStringLiteral("Oran ; %1").arg(i % 100) : QString();
    a.sexe = 1 + i % 2;
    a.tel = QStringLiteral("05 %1").arg(i % 1000);
    a.Mail = QStringLiteral("a_%1@x.dz").arg(i % 1000);
    a.Adr = QStringLiteral("Rue \"%1\"").arg(i % 100);
    a.ville = QStringLiteral("  Blida %1 ").arg(i % 10);
    a.q = i % 4;
    return a;
}

Outcome newAgent()
{
    EtatPartage& e = etat();
    const Agent a = typedAgent(context.index);
    return writes(e.base_annee, [&] { return enregistre_nouvel_agent(a).status(); });
}

// The last agent entered, as far as the window can still take him: the
// highest number of an agent without movements.
std::optional<qint32> lastAgentEntered(platform::Database& db)
{
    const Result<QVariant> n =
        db.scalar(QStringLiteral("SELECT max(Num) FROM Agents WHERE Num NOT IN (SELECT num_agent FROM Recettes) "
                                 "AND Num NOT IN (SELECT num_agent FROM Depenses)"));
    if (!n.ok() || n.value().isNull())
        return std::nullopt;
    return qint32(n.value().toLongLong());
}

// Form29's take back (the row read, then deleted) and its deletion.
Outcome takeAgentBack()
{
    EtatPartage& e = etat();
    const std::optional<qint32> num = lastAgentEntered(e.base_annee);
    if (!num)
        return {true, 0, {}};
    return writes(e.base_annee, [&] { return reprend_agent(*num).status(); });
}

Outcome deleteAgent()
{
    EtatPartage& e = etat();
    const std::optional<qint32> num = lastAgentEntered(e.base_annee);
    if (!num)
        return {true, 0, {}};
    return writes(e.base_annee, [&] { return supprime_dernier_agent(*num); });
}

Status statusOf(const ReponseMouvement& r)
{
    switch (r.issue) {
    case IssueMouvement::Fait:
        return {};
    case IssueMouvement::Refuse:
        return platform::makeError(0, r.refus);
    case IssueMouvement::Altere:
        return platform::makeError(platform::dberr::NoCurrentRecord, texte_mouvement_altere());
    case IssueMouvement::Echec:
        return r.erreur;
    }
    return {};
}

// The k-th agent of the table, round the table; none when it is empty.
std::optional<qint32> agentAt(platform::Database& db, int k)
{
    QList<qint32> nums;
    Result<platform::Recordset> r = db.openQuery(QStringLiteral("SELECT Num FROM Agents ORDER BY Num"));
    if (r.ok())
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
            nums.append(q.value(0).toInt());
    if (nums.isEmpty())
        return std::nullopt;
    return nums.at(k % nums.size());
}

// What an entry dialog hands back for the list: a date of March, an amount
// as typed, the object (or a salary's period).
SaisieMouvement typedMovement(Liste liste, int i)
{
    const QString date = QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    // The dialog refuses an object of blanks.
    QString ref = objectText(i).left(20);
    if (ref.trimmed().isEmpty())
        ref = QStringLiteral("Objet");
    if (liste == Liste::Salaires)
        ref = QStringLiteral(" %1/2024").arg(1 + i % 12);
    return {date, amountText(i), ref};
}

// The movements of a list, all agents, by number.
QList<qint32> movementsOf(platform::Database& db, Liste liste)
{
    QList<qint32> nums;
    Result<platform::Recordset> r =
        db.openQuery(QStringLiteral("SELECT Num FROM %1 WHERE contrepartie = ? ORDER BY Num")
                         .arg(table_mouvements(livre_de(liste))),
                     {contrepartie_de(liste)});
    if (r.ok())
        for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
            nums.append(q.value(0).toInt());
    return nums;
}

Outcome movementWrite(const std::function<ReponseMouvement()>& write)
{
    return writes(etat().base_annee, [&] { return statusOf(write()); });
}

template <Liste L>
Outcome newMovement()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const std::optional<qint32> agent = agentAt(e.base_annee, i);
    if (!agent)
        return {true, 0, {}};
    return movementWrite([&] { return enregistre_mouvement(L, *agent, typedMovement(L, i)); });
}

// A correction through the dialog: the movement's own agent, new values.
template <Liste L>
Outcome correctMovement()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const QList<qint32> nums = movementsOf(e.base_annee, L);
    if (nums.isEmpty())
        return {true, 0, {}};
    const qint32 num = nums.at(i % nums.size());
    const Result<std::optional<Mouvement>> m = lit_mouvement(e.base_annee, livre_de(L), num);
    if (!m.ok())
        return fromStatus(m.status());
    const qint32 agent = m.value() ? m.value()->num_agent : 0;
    return movementWrite([&] { return enregistre_mouvement(L, agent, typedMovement(L, i + 5), num); });
}

// Now the highest, whose number the next one takes again, now one in the middle.
template <Liste L>
Outcome deleteMovement()
{
    EtatPartage& e = etat();
    const int i = context.index;
    const QList<qint32> nums = movementsOf(e.base_annee, L);
    if (nums.isEmpty())
        return {true, 0, {}};
    const qint32 num = i % 2 ? nums.last() : nums.at((i / 2) % nums.size());
    return movementWrite([&] { return supprime_mouvement_agent(L, num); });
}

// --- The agents list: a correction, an archiving, a deletion; the statement --

// The correction frame as a user leaves it: the k-th agent with new texts
// (a partial date now and then), archived when asked.
Outcome correctAgent(bool archive)
{
    EtatPartage& e = etat();
    const int i = context.index;
    const std::optional<qint32> num = agentAt(e.base_annee, i);
    if (!num)
        return {true, 0, {}};
    const Result<std::optional<Agent>> stocke = lit_agent(e.base_annee, *num);
    if (!stocke.ok())
        return fromStatus(stocke.status());
    if (!stocke.value())
        return {true, 0, {}};
    const Agent t = typedAgent(i + 3);
    FicheAgent f;
    f.nom = t.nom;
    f.prenom = t.prenom;
    f.naiss = i % 2 ? QStringLiteral("12/05/") : QStringLiteral(" 03/04/1985 ");
    f.tel = t.tel;
    f.Mail = t.Mail;
    f.Adr = t.Adr;
    f.ville = t.ville;
    f.sexe = t.sexe;
    f.q = t.q;
    f.suppr = archive;
    const Agent a = agent_corrige(*stocke.value(), f);
    return writes(e.base_annee, [&] { return corrige_agent(e.base_annee, a); });
}

Outcome correctListedAgent()
{
    return correctAgent(false);
}

Outcome archiveAgent()
{
    return correctAgent(true);
}

// The list's deletion: the first agent it may delete, after its checks.
Outcome deleteListedAgent()
{
    EtatPartage& e = etat();
    Result<std::vector<Agent>> agents = agents_selon_criteres({});
    if (!agents.ok())
        return fromStatus(agents.status());
    for (const Agent& a : agents.value()) {
        const Result<RefusSuppressionAgent> refus = refus_suppression_agent(a.Num);
        if (!refus.ok())
            return fromStatus(refus.status());
        if (refus.value() != RefusSuppressionAgent::Aucun)
            continue;
        return writes(e.base_annee, [&] { return supprime_agent(e.base_annee, a.Num); });
    }
    return {true, 0, {}};
}

// The statement of the k-th agent as his account shows it.
Outcome printAgentStatement()
{
    EtatPartage& e = etat();
    const std::optional<qint32> num = agentAt(e.base_annee, context.index);
    if (!num)
        return {true, 0, {}};
    const Result<CompteAgent> c = ouvre_compte_agent(*num);
    if (!c.ok())
        return fromStatus(c.status());
    const CompteAgent& compte = c.value();
    if (!compte.agent)
        return {true, 0, {}};
    ReleveAgent r;
    r.nom = QLatin1Char(' ') + compte.agent->nom;
    r.prenom = QLatin1Char(' ') + compte.agent->prenom;
    r.tel = compte.agent->tel;
    r.ville = compte.agent->ville;
    r.avances = texte_total_agent(compte.total(Liste::Avances));
    r.remboursements = texte_total_agent(compte.total(Liste::Remboursements));
    r.solde = texte_total_agent(compte.solde());
    for (const Mouvement& m : compte.de(Liste::Avances))
        r.lignes_avances.append(cellules_mouvement(m));
    for (const Mouvement& m : compte.de(Liste::Remboursements))
        r.lignes_remboursements.append(cellules_mouvement(m));
    return printRequest(e.base_annee, demande_releve_agent(r), [&] { return imprime_releve_agent(r); });
}

struct Step {
    const char* name;
    Outcome (*run)();
};

// A step of a window that writes the year: refused, as the windows refuse
// it, unless the current year is open.
template <Outcome (*step)()>
Outcome inYear()
{
    if (!yearOpen())
        return {false, 0, QStringLiteral("Année non ouverte")};
    return step();
}

// A step that an earlier year allows too (the prints, the repair): refused
// only when no year file is open.
template <Outcome (*step)()>
Outcome inAnyYear()
{
    if (!etat().base_annee.isOpen())
        return {false, 0, QStringLiteral("Année non ouverte")};
    return step();
}

// The sequence, one pass. Later write procedures join here: a name and a
// function that notes what it will write, then calls the procedure.
const Step sequence[] = {
    {"parametres", settings},
    {"signature", signature},
    {"signataires", signers},
    {"classe_creee", inYear<createClass>},
    {"inscription", inYear<inscription>},
    {"versement", inYear<newPayment>},
    {"versement_corrige", inYear<correctPayment>},
    {"echeances", inYear<marks>},
    {"versement", inYear<newPayment>},
    {"versement_supprime", inYear<deletePayment>},
    {"transfert", inYear<transfer>},
    {"radiation", inYear<strikeOffKeeping>},
    {"radiation_dossiers", inYear<strikeOffDeleting>},
    {"reintegration", inYear<reinstate>},
    {"dossier_radie_supprime", inYear<deleteOneLeftDossier>},
    {"import", inYear<importSister>},
    {"region", region},
    {"identite", identity},
    {"classe_corrigee", inYear<correctClass>},
    {"ecran", screen},
    {"mot_passe", password},
    {"ordre_classes", inYear<orderClasses>},
    {"archive", inYear<archive>},
    {"archivage", inYear<archiveYear>},
    {"saisie_supprimee", inYear<deleteEntry>},
    {"restauration", inYear<restoreArchive>},
    {"cloture", inYear<closing>},
    {"classe_supprimee", inYear<deleteClass>},
    {"archive_supprimee", deleteArchive},
    {"reparation", inAnyYear<repair>},
    {"annulation", inYear<annulment>},
    {"cloture_refusee", inYear<refusedClosing>},
    // After the annulment: a print of year N+1 would be undone with it.
    {"etat_classe", inAnyYear<printStatement>},
    {"liste_eleves", inAnyYear<printPupilList>},
    {"dossier", inYear<dossierSave>},
    {"dossier_versement", inYear<dossierPayment>},
    {"dossier_versement_corrige", inYear<dossierCorrection>},
    {"dossier_versement", inYear<dossierPayment>},
    {"dossier_versement_supprime", inYear<dossierDeletion>},
    {"avance", inYear<newAdvance>},
    {"avance_corrigee", inYear<correctAdvance>},
    {"avance", inYear<newAdvance>},
    {"avance_supprimee", inYear<deleteAdvance>},
    {"radiation", inYear<strikeOffKeeping>},
    {"dossiers_radies_supprimes", inYear<deleteAllLeftDossiers>},
    {"agent", inYear<newAgent>},
    {"agent", inYear<newAgent>},
    {"agent_repris", inYear<takeAgentBack>},
    {"agent", inYear<newAgent>},
    {"avance_agent", inYear<newMovement<Liste::Avances>>},
    {"remboursement", inYear<newMovement<Liste::Remboursements>>},
    {"salaire", inYear<newMovement<Liste::Salaires>>},
    {"avance_agent", inYear<newMovement<Liste::Avances>>},
    {"avance_agent_corrigee", inYear<correctMovement<Liste::Avances>>},
    {"remboursement_corrige", inYear<correctMovement<Liste::Remboursements>>},
    {"salaire_corrige", inYear<correctMovement<Liste::Salaires>>},
    // Each deletion finds an agent without movements, one entered just before.
    {"agent", inYear<newAgent>},
    {"agent_supprime", inYear<deleteAgent>},
    {"agent_corrige", inYear<correctListedAgent>},
    {"releve_agent", inYear<printAgentStatement>},
    {"agent_archive", inYear<archiveAgent>},
    {"agent", inYear<newAgent>},
    {"agent_supprime_liste", inYear<deleteListedAgent>},
    {"avance_agent_supprimee", inYear<deleteMovement<Liste::Avances>>},
    {"remboursement_supprime", inYear<deleteMovement<Liste::Remboursements>>},
    {"salaire_supprime", inYear<deleteMovement<Liste::Salaires>>},
    {"index_livre", inYear<bookIndex>},
    {"livre", inAnyYear<printBook>},
};

// --- Seams of the run ----------------------------------------------------

JournalWriter* openJournal(const QString& path)
{
    static std::unique_ptr<JournalWriter> journal;
    journal = std::make_unique<JournalWriter>(path);
    return journal->isOpen() ? journal.get() : nullptr;
}

void installSeams(JournalWriter* journal)
{
    context.journal = journal;
    platform::setToday(QDate(2024, 3, 15));
    platform::setBeepSound({});
    platform::setPrinterCheck([] { return true; });
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        context.boxes.append(r.text);
        context.journal->box(r.text);
        // The user confirms what is asked.
        return r.buttons() == platform::mb::YesNo || r.buttons() == platform::mb::YesNoCancel
                   ? platform::mb::Yes
                   : r.answers().first();
    });
    platform::setEndHandler([](int code) {
        if (context.running)
            context.journal->fail(context.index, 0, context.boxes.join(QStringLiteral(" / ")));
        context.journal->ended(code);
        say(QStringLiteral("ended %1").arg(code));
        std::_Exit(3);
    });
    // The level-1 prompt: the user types the right password.
    platform::registerWindow(QStringLiteral("Form_v2"), [] { etat().retour = 1; });
    // The repair window: the user repairs the year file.
    platform::registerWindow(QStringLiteral("Mecano"), [] {
        // Not shown again while its repair runs (a reopening that fails).
        if (reparation_ouverte())
            return;
        context.journal->note(QStringLiteral("fenêtre de réparation"));
        repare_base(QFileInfo(etat().fichier_annee).fileName());
        repairedAtStart = true;
        repairedAtStartMessage = repairMessage();
    });
    platform::registerWindow(QStringLiteral("F_Init"), firstInitialisation);
    // The closing's date as proposed, its notice read, and the annulment's warning passed.
    platform::registerWindow(QStringLiteral("Date_R"), [] {
        EtatPartage& e = etat();
        e.date_entree = QStringLiteral("09/09/") + e.texte.trimmed();
        e.retour = 1;
    });
    platform::registerWindow(QStringLiteral("Info_AS"), [] {});
    platform::registerWindow(QStringLiteral("F_ecrase"), [] { etat().retour = 1; });
}

bool dropTo(int user)
{
    if (user < 0 || ::getuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(user)) == 0 && ::setuid(uid_t(user)) == 0;
}

}  // namespace

int sequenceLength()
{
    return int(std::size(sequence));
}

int stepsThrough(const QString& name, int first)
{
    const int size = sequenceLength();
    for (int n = 0; n < size; ++n) {
        if (QString::fromLatin1(sequence[(first + n) % size].name) == name)
            return n + 1;
    }
    return size;
}

int layout(const QString& folder, const QString& journalPath)
{
    JournalWriter* journal = openJournal(journalPath);
    if (!journal)
        return 2;
    platform::setProgramFolder(folder);
    reinitialise_etat();
    if (Status s = dispose_dossier_programme(folder); !s.ok()) {
        std::cerr << s.description().toStdString() << std::endl;
        return 2;
    }
    journal->start(QStringLiteral("disposition"));
    journal->step(0, QStringLiteral("disposition"));
    Reading reading;
    if (prepare_espace().ok()) {
        Result<platform::Database> control =
            etat().espace.openDatabase(platform::inProgramFolder(QStringLiteral("Velmora_0.mdb")));
        if (control.ok()) {
            Result<std::vector<AnneeIni>> ini = liste_annees(control.value());
            if (ini.ok())
                reading.ini = ini.value();
            (void)control.value().close();
        }
    }
    for (const Key& k : keys())
        journal->intend(k.name, k.read(reading));
    journal->ok(0);
    return 0;
}

int run(const RunOptions& o)
{
    if (!dropTo(o.user)) {
        std::cerr << "cannot run as user " << o.user << std::endl;
        return 4;
    }
    const Journal before = readJournal(o.journal);
    JournalWriter* journal = openJournal(o.journal);
    if (!journal)
        return 2;
    platform::setProgramFolder(o.folder);
    reinitialise_etat();
    installSeams(journal);
    context.journalPath = o.journal;
    removePlant();
    journal->start(QStringLiteral("exécution"));
    context.index = before.nextIndex();

    runStep(QStringLiteral("demarrage"), [] {
        if (!platform::Files::exists(fichier_parametres())) {
            EtatPartage& e = etat();
            context.intend(QStringLiteral("Velmora.INI"),
                           iniText(0, 0, 0, 0, 0, normalisedLanguage(e.langue), 1, 0));
        }
        Form_Load(FenetreDemarrage{});
        return Outcome{true, 0, {}};
    });
    pupilsToSeed = o.pupils;
    if (o.seedPupils)
        runStep(QStringLiteral("eleves"), seedPupils);
    if (o.repair) {
        runStep(QStringLiteral("reparation_endommagee"), damagedRepair);
        ferme_base_ou_quitte();
        platform::releaseSingleInstance();
        journal->note(QStringLiteral("fin"));
        return 0;
    }

    const int total = o.steps < 0 ? 1'000'000 : o.steps;
    const int size = int(std::size(sequence));
    const auto pause = [&o](int n) {
        if (n == o.pauseAfter) {
            say(QStringLiteral("pause"));
            std::string line;
            std::getline(std::cin, line);
        }
    };
    for (int n = 0; n < total; ++n) {
        pause(n);
        const Step& s = sequence[context.index % size];
        runStep(QString::fromLatin1(s.name), s.run);
    }
    if (o.quit) {
        pause(total);
        // Before every file write of the quit in turn, a run each: the files'
        // writes and SQLite's own, page by page (the year's identity).
        std::optional<testsupport::FailingWrites> pages;
        if (o.killAtWrite > 0) {
            auto left = std::make_shared<int>(o.killAtWrite);
            const auto before = [left](const QString& path) {
                if (--*left == 0) {
                    say(QStringLiteral("tuee avant ") + QDir(platform::programFolder()).relativeFilePath(path));
                    ::kill(::getpid(), SIGKILL);
                }
            };
            platform::Files::setWriteObserver([before](platform::FileOp, const QString& path) { before(path); });
            pages.emplace(0);
            // A journal's pages are one point: SQLite makes it whole or plays nothing back.
            testsupport::FailingWrites::observe([before, last = QString()](const QString& path) mutable {
                if (!(path.endsWith(QStringLiteral("-journal")) && path == last))
                    before(path);
                last = path;
            });
        }
        runStep(QStringLiteral("sortie"), quit);
        testsupport::FailingWrites::observe({});
    }
    ferme_base_ou_quitte();
    platform::releaseSingleInstance();
    journal->note(QStringLiteral("fin"));
    return 0;
}

}  // namespace reliability
