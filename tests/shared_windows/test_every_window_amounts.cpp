// Rules that every window keeps because the kit keeps them, checked on every
// registered window opened on a year with figures: every amount box, in
// every state the window's commands reach, takes no more digits than a
// stored amount keeps, typed or pasted, beeps for what it does not take and
// refuses a paste whole; every year label of an Arabic window reads in its
// order.

#include "frame/connexion_annee.h"
#include "frame/windows/WKORIM.h"
#include "platform/money.h"
#include "platform/window_registry.h"
#include "platform/windows/input_box.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/windows/panneau_versements.h"
#include "support/jet_writer.h"
#include "support/registered_windows.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTest>

#include <map>

using testsupport::cents;
namespace jet = testsupport::jet;

namespace {

// A year of one class with two pupils, payments and advances, and an agent
// with an advance, a repayment and a salary: every window has something to show.
class EveryWindow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        const qint32 classe = addClass(u"6A"_s, u"السادس"_s, 1, 1);
        const qint32 eleve = addPupil(classe, u"BENALI"_s, u"Omar"_s);
        addPupil(classe, u"HADDAD"_s, u"Yacine"_s);
        addPayment(eleve, cents(150050));
        addPayment(eleve, cents(20000), true);
        const qint32 agent = addAgent(u"KACI"_s);
        addMovement(agent, Livre::Depenses, cents(30000), 0);
        addMovement(agent, Livre::Recettes, cents(10000), 0);
        addMovement(agent, Livre::Depenses, cents(450000), 1, u"2023-11-30"_s, u"11/2023"_s);
        // A sister product's file to import from.
        sister_ = path(u"2022.MDB"_s);
        jet::write(sister_, jet::sisterTables(jet::sampleClasses(), jet::samplePupils()));
        // The quit's copy: the start's offer of a copy has one to show.
        copyYearToArchives();
        ASSERT_TRUE(ouvre_base_annee());
        classe_ = classe;
        eleve_ = eleve;
        agent_ = agent;
        testsupport::registerEveryWindow();
    }
    void TearDown() override
    {
        definit_panneau_versements({});
        YearTest::TearDown();
    }

    // Every window opened in turn, each in the language and on the class,
    // pupil and agent of the year whatever the one before it left (the
    // catalogue turns the language to French); `visit` sees each window shown.
    void openEach(const std::function<void(const QString& name, QWidget*)>& visit)
    {
        const int langue = etat().langue;
        for (const QString& name : testsupport::everyWindowName()) {
            SCOPED_TRACE(name.toStdString());
            EtatPartage& e = etat();
            e.langue = langue;
            e.classe_courante = classe_;
            e.eleve_courant = eleve_;
            e.agent_courant = agent_;
            e.fichier_import = sister_;
            const testsupport::Opened o =
                testsupport::openWindow(name, [&](QWidget* w) { visit(w->objectName(), w); });
            EXPECT_TRUE(o.windows.contains(name))
                << "window " << name.toStdString() << " did not open: " << o.boxes.join(u" / "_s).toStdString();
        }
    }

    // Every state of every window that its commands reach, each window on
    // the class, pupil and agent of the year.
    void exploreEach(const std::function<void(const QString& name, QWidget*, const QString& road)>& visit)
    {
        const int langue = etat().langue;
        for (const QString& name : testsupport::everyWindowName()) {
            SCOPED_TRACE(name.toStdString());
            testsupport::Explore x;
            x.prepare = [&] {
                EtatPartage& e = etat();
                if (!e.base_annee.isOpen())
                    ASSERT_TRUE(ouvre_base_annee());
                e.langue = langue;
                e.classe_courante = classe_;
                e.eleve_courant = eleve_;
                e.agent_courant = agent_;
                e.fichier_import = sister_;
                e.retour = 0;
            };
            x.visit = [&](QWidget* w, const QString& road) { visit(w->objectName(), w, road); };
            // A letter, a digit, the start of a pupil's name.
            x.typed = {u"A"_s, u"1"_s, u"BEN"_s};
            EXPECT_TRUE(testsupport::exploreWindow(name, x).opened)
                << "window " << name.toStdString() << " did not open";
        }
    }

private:
    qint32 classe_ = 0, eleve_ = 0, agent_ = 0;
    QString sister_;
};

// Types `text` key by key into the box, as a user does.
QString typedIn(QLineEdit* box, const QString& text)
{
    box->clear();
    QTest::keyClicks(box, text);
    return box->text();
}

// Pastes `text` into the box emptied, as Ctrl+V does.
QString pastedIn(QLineEdit* box, const QString& text)
{
    box->clear();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return box->text();
}

// A box that a user can type an amount into, whatever made it: it takes
// "1.5" and no letter.
bool isAmountBox(QLineEdit* box)
{
    if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() || box->echoMode() != QLineEdit::Normal)
        return false;
    const QString before = box->text();
    const bool amount = typedIn(box, u"a"_s).isEmpty() && typedIn(box, u"1.5"_s) == u"1.5"_s;
    box->setText(before);
    return amount;
}

}  // namespace

// An amount box that took 13 digits or 3 decimals kept a figure that a
// stored amount gives back as another one; one made with Qt's own validator,
// or read-only until its command unlocks it, was never typed into; a paste
// was filtered character by character ("1,500.00" kept as 1.50), and a full
// box cut what was typed in silence. Every text box that takes an amount, in
// every state the commands of every window reach, is typed and pasted into.
TEST_F(EveryWindow, EveryAmountBoxTakesNoMoreDigitsThanAStoredAmountKeeps)
{
    const QString typed[] = {
        u"1234567890123"_s,       u"1500.756"_s,          QString(40, u'0') + u"1500"_s,
        u"-99999999999999.999"_s, u"50000000000000000"_s, u"999999999999.99"_s,
    };
    // Each holds a character the box must refuse: the paste is refused whole.
    const QString refused[] = {u"1,500.00"_s, QString(40, u'0') + u"1500"_s, u"1234567890123"_s, u"12 500 DA"_s};
    std::map<QString, int> boxes;  // by window
    QSet<QString> seen;            // each box once, in the state that first showed it writable
    int states = 0;
    exploreEach([&](const QString& window, QWidget* w, const QString& road) {
        ++states;
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            const QString where = window + u'.' + box->objectName();
            if (seen.contains(where) || !isAmountBox(box))
                continue;
            seen.insert(where);
            ++boxes[window];
            SCOPED_TRACE((where + road).toStdString());
            const QString before = box->text();
            for (const QString& text : typed) {
                const int beeps = platform::beepCount();
                const QString kept = typedIn(box, text);
                EXPECT_TRUE(montant_tient(kept))
                    << "typed \"" << text.toStdString() << "\", took \"" << kept.toStdString() << "\"";
                const std::optional<platform::Money> m = platform::Money::parse(kept);
                EXPECT_TRUE(!m || m->isStorable()) << kept.toStdString();
                // What the box did not take, it said with a beep.
                if (kept.size() < text.size())
                    EXPECT_GT(platform::beepCount(), beeps) << "typed \"" << text.toStdString() << "\", kept \""
                                                            << kept.toStdString() << "\" in silence";
            }
            for (const QString& text : refused) {
                const int beeps = platform::beepCount();
                EXPECT_EQ(pastedIn(box, text), QString()) << "pasted \"" << text.toStdString() << "\"";
                EXPECT_EQ(platform::beepCount() - beeps, 1) << "pasted \"" << text.toStdString() << "\"";
            }
            // An amount as the program shows it, its blanks its groups.
            EXPECT_EQ(pastedIn(box, u"1 500.00"_s), u"1500.00"_s);
            box->setText(before);
        }
    });
    // The payment entry of the fees and advances windows and of the dossier,
    // and the movement dialogs: a window that stopped holding its box is no pass.
    for (const char* window : {"Sit_Soc", "S_Avances", "maj", "MVM_FOND", "MVM_F2"})
        EXPECT_GE(boxes[QString::fromLatin1(window)], 1) << window;
    int total = 0;
    for (const auto& [window, n] : boxes)
        total += n;
    RecordProperty("amount_boxes", total);
    RecordProperty("states", states);
    RecordProperty("windows", int(testsupport::everyWindowName().size()));
    std::printf("EveryWindowAmounts: %d windows, %d states, %d amount boxes\n",
                int(testsupport::everyWindowName().size()), states, total);
}

// "2024_2025" after Arabic words showed as 2025_2024: every label and list
// item of every window opened in Arabic that names a school year reads it in
// its order, as the prints write it.
TEST_F(EveryWindow, EveryYearLabelOfAnArabicWindowReadsInOrder)
{
    etat().langue = 1;
    int labels = 0;
    const auto check = [&](const QString& window, const QString& control, const QString& text, const QFont& font,
                           Qt::LayoutDirection direction) {
        static const QRegularExpression year(u"\\d{4}\\D{1,4}?\\d{4}"_s);
        if (!year.match(text).hasMatch())
            return;
        ++labels;
        EXPECT_TRUE(testsupport::yearsReadInOrder(text, font, direction))
            << window.toStdString() << "." << control.toStdString() << " shows \"" << text.toStdString() << "\"";
    };
    const auto labelsOf = [&](const QString& window, QWidget* w) {
        for (QLabel* l : w->findChildren<QLabel*>())
            check(window, l->objectName(), l->text(), l->font(), Qt::LayoutDirectionAuto);
        for (QListWidget* list : w->findChildren<QListWidget*>()) {
            for (int i = 0; i < list->count(); ++i)
                check(window, list->objectName(), list->item(i)->text(), list->font(), list->layoutDirection());
        }
    };
    openEach(labelsOf);
    // The main window, which no window opens.
    WKORIM main;
    main.actualise_fenetre();
    labelsOf(main.objectName(), &main);
    // The main window's year, the advances window's title, the book's
    // advances line, the dossiers' advance lines.
    EXPECT_GE(labels, 5);
    RecordProperty("year_labels", labels);
}
