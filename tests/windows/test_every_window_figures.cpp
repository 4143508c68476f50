// Every window of the program, opened through the registry (and the main
// window, which nobody opens by name) on a year of extreme figures, in French
// and in Arabic, in every state its controls reach: every text a user reads
// (labels plain or rich, boxes, buttons, check and option boxes, combo and
// list items, tabs, frames' titles, grid cells) shows whole in the font it
// has, within the room it lays the text in, and every control lies within
// its window and its panel, whatever its kind and whether it has a name.
// Measured, not looked at: each text's advance in its own font beside its
// control's text rectangle, as Qt lays it out; and what each state draws,
// whatever draws it (a spin box, a text edit, a table's or a tree's columns,
// a tool button), run by run against the room it is drawn in. Every figure
// drawn reads in the one amount format; the Arabic names and class labels
// hold Latin letters, brackets and digits, and every control that shows one
// draws it in reading order, read back from its glyphs. A window, panel or
// control built tomorrow is swept without a line here.

#include "frame/windows/WKORIM.h"
#include "platform/window_registry.h"
#include "platform/windows/grid.h"
#include "platform/windows/modal.h"
#include "report/report_control.h"
#include "report/windows/report_preview.h"
#include "shared/etat.h"
#include "support/jet_writer.h"
#include "support/reading_order.h"
#include "support/registered_windows.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include "data/agents.h"
#include "data/eleves.h"
#include "data/mouvements.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "movements/transfert.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using platform::Money;

namespace {

// ---- What is measured --------------------------------------------------------

// Counts of what the sweep covered, and the faults it found.
struct Releve {
    int fenetres = 0, etats = 0, controles = 0, cellules = 0, lus = 0, traces = 0;
    int ouvertures = 0, tournes = 0;  // the windows' openings, the controls turned
    QSet<QString> montrees;           // the windows shown, by name
    QStringList fautes;
};

// An amount reads in one grouping, every thousand parted by a blank
// ("1 200 000.00", never "1200 000.00"); other figures are not looked at.
bool groupe_en_un(const QString& texte)
{
    static const QRegularExpression montant(uR"(^-? ?\d+( \d+)+(\.\d+)?$)"_s);
    static const QRegularExpression groupe(uR"(^-? ?\d{1,3}( \d{3})*(\.\d+)?$)"_s);
    QString t;
    for (const QChar c : texte) {
        if (c.category() != QChar::Other_Format)
            t += c == QChar::Nbsp ? QChar(u' ') : c;
    }
    t = t.trimmed();
    return !montant.match(t).hasMatch() || groupe.match(t).hasMatch();
}

// A part of a control that Qt makes and places itself (a combo box's list, a
// scroll bar, a tab bar's arrows, a grid's viewport and headers): measured
// with the control that holds it, never on its own.
bool interne(const QWidget* w, const QWidget* fenetre)
{
    for (const QWidget* p = w; p && p != fenetre; p = p->parentWidget()) {
        const QString n = p->objectName();
        if (n.startsWith(QLatin1String("qt_")) && n != QLatin1String("qt_scrollarea_viewport") &&
            n != QLatin1String("qt_tabwidget_stackedwidget"))
            return true;
        if (p != w && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                       qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p) ||
                       qobject_cast<const QAbstractItemView*>(p)))
            return true;
    }
    return qobject_cast<const QTabBar*>(w) || qobject_cast<const QScrollBar*>(w);
}

// A control by its name, or by its kind and the control that holds it.
QString nom(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QWidget* p = w->parentWidget();
    return QStringLiteral("(%1 in %2)")
        .arg(QString::fromLatin1(w->metaObject()->className()), p ? nom(p) : QString());
}

// One state of a window as a user sees it (`etat` says which: the window
// explored, the road, the language): painted first, so that whatever fits
// a text before it shows has done so. Every control shown, whatever its
// kind and whether it has a name.
void mesure(QWidget* fenetre, const QString& etat, Releve& r)
{
    (void)fenetre->grab();
    ++r.etats;
    r.montrees.insert(fenetre->objectName());
    const QString& ou = etat;
    const QRect cadre = fenetre->rect();
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(fenetre) || interne(w, fenetre))
            continue;
        ++r.controles;
        // Within its window, and within the panel that holds it, which cuts
        // what lies beyond its edge; a scrolled area's contents apart.
        const QRect place(w->mapTo(fenetre, QPoint(0, 0)), w->size());
        const QWidget* parent = w->parentWidget();
        const bool defile = parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (!defile && (!cadre.contains(place) || (parent && !parent->rect().contains(w->geometry()))))
            r.fautes.append(QStringLiteral("%1 %2: at %3,%4 %5x%6 in %7 %8x%9")
                                .arg(ou, nom(w))
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(parent ? nom(parent) : QString())
                                .arg(parent ? parent->width() : 0)
                                .arg(parent ? parent->height() : 0));
        // What another control covers whole is not read (nor drawn, nor fitted).
        if (w->visibleRegion().isEmpty())
            continue;
        for (const QString& coupe : testsupport::textsCut(w))
            r.fautes.append(QStringLiteral("%1 %2 %3").arg(ou, nom(w), coupe));
        for (const QString& petit : testsupport::textsBelowFloor(w))
            r.fautes.append(QStringLiteral("%1 %2 %3").arg(ou, nom(w), petit));
        if (const auto* l = qobject_cast<QLabel*>(w); l && !groupe_en_un(l->text()))
            r.fautes.append(QStringLiteral("%1 %2 \"%3\": not grouped every thousand").arg(ou, nom(w), l->text()));
        if (const auto* g = qobject_cast<platform::Grid*>(w)) {
            r.cellules += g->rows() * g->cols();
            for (int row = 0; row < g->rows(); ++row) {
                for (int col = 0; col < g->cols(); ++col) {
                    if (!groupe_en_un(g->text(row, col)))
                        r.fautes.append(QStringLiteral("%1 %2(%3, %4) \"%5\": not grouped every thousand")
                                            .arg(ou, nom(w))
                                            .arg(row)
                                            .arg(col)
                                            .arg(g->text(row, col)));
                }
            }
            // No column cut by the grid's edge where it cannot be scrolled to.
            int largeur = 0;
            for (int col = 0; col < g->cols(); ++col)
                largeur += g->isColumnHidden(col) ? 0 : g->columnWidth(col);
            if (g->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && largeur > g->viewport()->width())
                r.fautes.append(QStringLiteral("%1 %2: %3 px of columns in %4")
                                    .arg(ou, g->objectName())
                                    .arg(largeur)
                                    .arg(g->viewport()->width()));
        }
    }
    // What is drawn, whatever draws it: whole within its room, figures in
    // the one amount format.
    r.fautes += testsupport::drawnTextFaults(fenetre, ou, r.traces);
    // The texts of both directions read in order, from the glyphs drawn.
    r.fautes += testsupport::readingOrderFaults(fenetre, ou, r.lus);
}

// ---- Where figures show only once the user acts ------------------------------

// What a user types before a window's figures show, which its commands alone
// do not do; every state its commands reach is measured without a line here.
std::vector<testsupport::Step> etapes(const QString& fenetre)
{
    if (fenetre == u"FRecette"_s) {
        return {{u"the year's book"_s, [](QWidget* w) {
                     WindowProbe f(w);
                     f.click(u"Image1_2"_s);
                     f.clickTab(u"SSTab2"_s, 1);
                     f.fill(u"Text1_1"_s, u"01092023"_s);
                     f.fill(u"Text1_2"_s, u"15032024"_s);
                     f.click(u"Image2_4"_s);
                 }}};
    }
    if (fenetre == u"Form4"_s) {
        return {{u"found"_s, [](QWidget* w) {
                     WindowProbe f(w);
                     f.fill(u"Text3_0"_s, u"A"_s);
                     f.click(u"Image1_3"_s);
                 }}};
    }
    return {};
}

// ---- The year ----------------------------------------------------------------

// 20 letters, the width of the names' fields; the Arabic ones with Latin
// letters, brackets and digits (glyph_order.h), read back in order.
const QString nomLong = u"ABDELMOUMENE-WAHMANI"_s;
const QString prenomLong = u"MOHAMMED-WASSIM AMIR"_s;
const QString nomArabe = u"سارة (AB) بن عبد علي"_s;
const QString prenomArabe = u"محمد (M) أمين 2 جميل"_s;

class EveryWindowFigures : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        home_ = qgetenv("HOME");
        ASSERT_TRUE(QDir().mkpath(path(u"maison/WKORIM"_s)));
        qputenv("HOME", QFile::encodeName(path(u"maison"_s)));
        annee();
    }
    void TearDown() override
    {
        qputenv("HOME", home_);
        testsupport::installSeams();
        testsupport::ModalScript::install();
        YearTest::TearDown();
    }

    void annee();
    void balaie(int langue, Releve& r);

    qint32 classe = 0, eleve = 0, agent = 0;
    QByteArray home_;
};

void EveryWindowFigures::annee()
{
    // A class name as long as its field, with the 12-digit payments.
    classe = addClass(u"2AS MATHS"_s, u"ثانيةرياض"_s, 2, 1);
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET long_denom = ? WHERE Num = ?"_s,
                             {u"SCIENCES EXPERIMENTALES"_s, classe})
                    .ok());
    // A class the school added itself, its Latin name as its Arabic one, and
    // an Arabic name with digits.
    const qint32 autre = addClass(u"2 AP 1"_s, u"2 AP 1"_s, 3, 2);
    const qint32 troisieme = addClass(u"1 AM 5"_s, u"1 إ 5 س"_s, 2, 1);

    const auto eleve_extreme = [&](qint32 c, const QString& sortie) {
        Eleve e;
        e.classe = c;
        e.insc = e.matricule = prochain_insc(db()).value() + 99990;
        e.nom = nomLong;
        e.prenom = prenomLong;
        e.a_Nom = nomArabe;
        e.a_Prenom = prenomArabe;
        e.lieu = u"BORDJ EL BAHRI-ALGER"_s;
        e.a_lieu = u"12 حي 16000 الجزائر"_s;
        e.naiss = u"29/02/2008"_s;
        e.entree = u"15/09/2023"_s;
        e.sortie = sortie;
        e.telephone1 = e.telephone2 = u"+213 555 123 456"_s.left(15);
        e.pere = u"ABDELHAMID BOUKHALFA"_s;
        e.mere = u"FATIMA-ZOHRA WAHMANI"_s;
        e.prof_p = e.prof_m = u"ENSEIGNANT UNIV"_s;
        e.adresse1 = e.adresse2 = u"12 RUE DES FRERES BOUADOU APT3"_s;
        const platform::Result<qint32> n = ajoute_eleve(db(), e);
        EXPECT_TRUE(n.ok()) << n.status().description().toStdString();
        return n.ok() ? n.value() : 0;
    };
    // 12 and 10 digits with hundredths; a pupil whose refund passes what he paid.
    eleve = eleve_extreme(classe, u"-"_s);
    addPayment(eleve, Money::fromCents(98765432109876), false, u"2023-10-02"_s);
    addPayment(eleve, Money::fromCents(123456789012), false, u"2024-03-15"_s);
    addPayment(eleve, Money::fromCents(98765432109876), true, u"2023-10-02"_s);
    addPayment(eleve, Money::fromCents(123456789012), true, u"2024-03-15"_s);
    const qint32 rembourse = eleve_extreme(classe, u"-"_s);
    addPayment(rembourse, Money::fromCents(30000), false, u"2024-03-15"_s);
    addPayment(rembourse, Money::fromCents(-80000), false, u"2024-03-15"_s);
    addPayment(rembourse, Money::fromCents(-80000), true, u"2024-03-15"_s);
    (void)eleve_extreme(autre, u"-"_s);
    (void)eleve_extreme(troisieme, u"-"_s);
    // A pupil who left, with his payments: the lists of those who left and the read-only dossier.
    const qint32 parti = eleve_extreme(autre, u"-"_s);
    addPayment(parti, Money::fromCents(12345678901234), false, u"2023-11-02"_s);
    Radiation rad;
    rad.sortie = u"2024/03/01"_s;
    rad.Sortie_bis = u"01/03/2024"_s;
    rad.motif_sortie = u"MUTATION A BORDJ BOU ARRERIDJ"_s.left(25);
    rad.num_sortie = 99;
    ASSERT_TRUE(radie_eleve(db(), parti, rad).ok());

    Agent a;
    a.nom = nomLong;
    a.prenom = prenomLong;
    a.naiss = u"29/02/1980"_s;
    a.lieu = u"BORDJ EL BAHRI-ALGER"_s;
    a.tel = u"+213 555 123 456 789"_s;
    a.Mail = u"abdelmoumene.wahmani@ecole.dz"_s;
    a.Adr = u"12 RUE DES FRERES WAHMANI, CITE DES 1200 LOGEMENTS"_s;
    a.ville = u"BORDJ EL BAHRI-ALGER"_s;
    agent = addAgent(a);
    // Advances, repayments and salaries of 12 digits: a balance below zero.
    addMovement(agent, Livre::Depenses, Money::fromCents(98765432109876), 0, u"2023-10-05"_s,
                u"AVANCE EXCEPTIONNELLE"_s.left(20));
    addMovement(agent, Livre::Depenses, Money::fromCents(98765432109876), 0, u"2024-03-15"_s,
                u"AVANCE EXCEPTIONNELLE"_s.left(20));
    addMovement(agent, Livre::Recettes, Money::fromCents(123456789012), 0, u"2024-03-15"_s, u"REMBOURSEMENT"_s);
    addMovement(agent, Livre::Depenses, Money::fromCents(12345678901234), 1, u"2023-10-30"_s, u"10/2023"_s);
    addMovement(agent, Livre::Depenses, Money::fromCents(12345678901234), 1, u"2024-03-15"_s, u"03/2024"_s);

    // The sister file of the import: the same pupils.
    namespace jet = testsupport::jet;
    jet::SisterPupil p;
    p.Num = 1;
    p.classe = 5;
    p.matricule = p.insc = 999999;
    p.nom = nomLong;
    p.prenom = prenomLong;
    p.a_Nom = nomArabe;
    p.a_Prenom = prenomArabe;
    p.naiss = u"29/02/2008"_s;
    p.lieu = u"BORDJ EL BAHRI-ALGER"_s;
    p.sexe = 1;
    p.q = 1;
    jet::write(path(u"maison/WKORIM/2022.MDB"_s), jet::sisterTables({{5, u"2AS MATHS"_s, 1, 1}}, {p}));
    // The quit's copy: the start's offer of a copy has one to show.
    copyYearToArchives();
}

// Every registered window in every state its commands reach, and the main
// window, measured in one language.
void EveryWindowFigures::balaie(int langue, Releve& r)
{
    openYear();
    EtatPartage& e = etat();
    e.langue = langue;
    const QString suffixe = langue == 1 ? u" (arabe)"_s : u" (français)"_s;

    testsupport::registerEveryWindow();
    // Prints show their preview, which is measured as any window.
    platform::installReportPreview();
    const QStringList fenetres = testsupport::everyWindowName();
    for (const QString& nom : platform::registeredWindows()) {
        if (!platform::windowOpensByName(nom))
            continue;
        testsupport::Explore x;
        x.prepare = [&] {
            // What the windows opened by name are handed.
            if (!e.base_annee.isOpen())
                openYear();
            e.langue = langue;
            e.classe_courante = classe;
            e.eleve_courant = eleve;
            e.agent_courant = agent;
            e.fichier_import = path(u"maison/WKORIM/2022.MDB"_s);
            e.retour = 0;
            // The question the confirmation asks, as long as a transfer's.
            e.texte =
                nom == u"Form23"_s ? texte_transfert(99, u"2AS MATHS"_s, u"SCIENCES EXPERIMENTALES"_s) : QString();
        };
        x.visit = [&](QWidget* fenetre, const QString& chemin) { mesure(fenetre, nom + chemin + suffixe, r); };
        x.steps = etapes(nom);
        // A letter, a digit, the start of the long name the year holds.
        x.typed = {u"A"_s, u"1"_s, nomLong.left(3)};
        const testsupport::Exploration ex = testsupport::exploreWindow(nom, x);
        // A window that did not open on this year is not swept: say so. The
        // menus' commands are no windows of their own: they open windows
        // registered under their own names.
        if (fenetres.contains(nom) && !ex.opened)
            r.fautes.append(nom + suffixe + u": did not open"_s);
        r.fenetres += ex.opened ? 1 : 0;
        r.ouvertures += ex.roads;
        r.tournes += int(ex.clicked.size());
        if (!e.base_annee.isOpen())
            openYear();
    }
    platform::setReportOutput(platform::ReportDestination::Window, {});
    platform::setReportOutput(platform::ReportDestination::Printer, {});

    // The main window, at the smallest size the program offers.
    {
        e.langue = langue;
        WKORIM principale;
        principale.resize(800, 600);
        principale.actualise_fenetre();
        principale.show();
        ++r.fenetres;
        mesure(&principale, principale.objectName() + suffixe, r);
        principale.hide();
    }
    // Every window the program registers was shown: by its name, or by the
    // road of its own that a command takes.
    for (const QString& nom : platform::registeredWindows()) {
        if (!nom.startsWith(u"mnu_"_s) && !r.montrees.contains(nom))
            r.fautes.append(nom + suffixe + u": never shown"_s);
    }
    platform::unregisterAllWindows();
    ferme_base_ou_quitte();
}

}  // namespace

TEST_F(EveryWindowFigures, EveryTextShowsWholeAndEveryControlLiesWithinItsWindow)
{
    Releve r;
    for (const int langue : {-1, 1})
        balaie(langue, r);
    std::printf(
        "EveryWindowFigures: %d windows opened by name, %d windows shown, in %d states (%d openings, %d controls "
        "turned): %d controls, %d grid cells, %d drawn texts measured, %d mixed texts read back\n",
        r.fenetres, int(r.montrees.size()), r.etats, r.ouvertures, r.tournes, r.controles, r.cellules, r.traces,
        r.lus);
    EXPECT_GE(r.fenetres, 2 * 39);
    EXPECT_GT(r.lus, 0);
    EXPECT_TRUE(r.fautes.isEmpty()) << r.fautes.size() << " faults:\n" << r.fautes.join(u'\n').toStdString();
}
