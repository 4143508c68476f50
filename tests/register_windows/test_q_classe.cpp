// The class picker, opened from the main window's "Dossiers" command.

#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString titre = QStringLiteral("Velmora - 2023/2024");

// Looks among the top-level widgets for the first one named Q_classe that platform::isUnloaded
// does not report as unloaded, and gives null when there is none. An unloaded picker that still
// awaits deletion is therefore not found.
QWidget* picker()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Q_classe"_s && !platform::isUnloaded(w))
            return w;
    return nullptr;
}

class ClassPicker : public testsupport::YearTest {
protected:
    // The title set here is the one every test expects as the picker's caption and as the title of
    // its message boxes.
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_registre();
        etat().titre_fenetre = titre;
        // The dossier window: it records the class and pupil it was given and
        // whether the picker stood hidden meanwhile.
        platform::registerWindow(u"maj"_s, [this] {
            // This runs in place of the dossier window each time the picker opens it. It records
            // the current class and pupil and whether the picker was visible at that moment; the
            // tests expect it hidden.
            QWidget* p = picker();
            dossiers.append({etat().classe_courante, etat().eleve_courant, p && p->isVisible()});
        });
    }

    void open()
    {
        openYear();
        // The picker relies on nombre_classes, so it is taken from tab_divisions once the year is
        // open and before any test shows the picker.
        etat().nombre_classes = etat().tab_divisions.recordCount();
    }
    void show(ModalScript::ProbeDriver driver)
    {
        // Runs the mnu_maj command, expecting the window Q_classe, and gives that window to the
        // driver while the command's modal loop runs.
        testsupport::runCommand(u"mnu_maj"_s, u"Q_classe"_s, std::move(driver));
    }

    // Adds a class and sets its a_denom to a prefixed form of the name, which the picker shows
    // when langue is 1. It then adds `eleves` pupils named P0, P1 and so on, and returns the class
    // number. With eleves at 0 the class has no pupil on its roll.
    qint32 classe(const QString& denom, int cycle, int ordre, int eleves)
    {
        const qint32 c = addClass(denom, cycle, ordre);
        EXPECT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s,
                                 {QString::fromUtf8("قسم ") + denom, c})
                        .ok());
        for (int i = 0; i < eleves; ++i)
            addPupil(c, QStringLiteral("P%1").arg(i));
        return c;
    }

    struct Dossier {
        qint32 classe;
        qint32 eleve;
        bool pickerVisible;
    };
    // Filled by the dossier window registered in SetUp, one entry per opening, in order.
    QList<Dossier> dossiers;
};

}  // namespace

TEST_F(ClassPicker, OpensTheDossierOfTheChosenClassAndComesBackToIt)
{
    classe(u"4AM"_s, 2, 1, 2);
    classe(u"1AP"_s, 1, 2, 3);
    // 2AP gets no pupil, so it must be missing from the list.
    classe(u"2AP"_s, 1, 3, 0);
    const qint32 c = classe(u"3AP"_s, 1, 4, 1);
    open();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Q_classe"_s), titre);
        EXPECT_EQ(f.text(u"Label1"_s), u"Classe"_s);
        // Classes with pupils, in the order of cycle then ordre.
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u" 1AP"_s, u" 3AP"_s, u" 4AM"_s}));
        EXPECT_EQ(f.currentItem(u"List1"_s), u" 1AP"_s);

        // Row 1 is 3AP, the class c. Image1_1 opens its dossier with no pupil chosen, hence eleve
        // -1.
        f.clickItem(u"List1"_s, 1);
        f.click(u"Image1_1"_s);
        ASSERT_EQ(dossiers.size(), 1);
        EXPECT_EQ(dossiers[0].classe, c);
        EXPECT_EQ(dossiers[0].eleve, -1);
        EXPECT_FALSE(dossiers[0].pickerVisible);
        // Back, with the class still chosen: Enter opens it again.
        EXPECT_TRUE(f.window()->isVisible());
        EXPECT_EQ(f.currentItem(u"List1"_s), u" 3AP"_s);
        f.key(u"List1"_s, Qt::Key_Return);
        ASSERT_EQ(dossiers.size(), 2);
        EXPECT_EQ(dossiers[1].classe, c);
        // Row 2 is 4AM, so this dossier is for another class than c.
        f.doubleClickItem(u"List1"_s, 2);  // a double click on a row opens it too
        ASSERT_EQ(dossiers.size(), 3);
        EXPECT_NE(dossiers[2].classe, c);
        EXPECT_TRUE(f.window()->isVisible());

        // Hovering gives the button a border, and moving the pointer onto the window clears it.
        // Image1_0 then quits the picker.
        f.hover(u"Image1_0"_s);
        EXPECT_TRUE(f.bordered(u"Image1_0"_s));
        f.hover(f.window());
        EXPECT_FALSE(f.bordered(u"Image1_0"_s));
        f.click(u"Image1_0"_s);
    });
    // Quitting resets the current class to 0 and shows no message.
    EXPECT_EQ(etat().classe_courante, 0);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(ClassPicker, AClassWhoseCountIsOutOfDateIsSaidEmpty)
{
    const qint32 c = classe(u"1AP"_s, 1, 1, 0);
    // The only pupil is added after classe(), so that it can be struck off directly in EFFECTIF.
    const qint32 p = addPupil(c, u"PARTI"_s);
    // Struck off behind the count's back: Nombre still says 1.
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET sortie = '2024/01/10' WHERE Num = ?"_s, {p}).ok());
    // Each pass opens the year again, because ferme_base_ou_quitte at the end of the pass closes
    // it.
    for (int langue : {0, 1}) {
        open();
        // The opening recounts; the count goes out of date again.
        ASSERT_TRUE(etat().base_annee.execute(u"UPDATE DIVISIONS SET Nombre = 1"_s).ok());
        etat().langue = langue;
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        show([&](WindowProbe& f) {
            // Arabic names in Arabic, the heading unchanged.
            EXPECT_EQ(f.list(u"List1"_s), QStringList{langue == 1 ? QString::fromUtf8("قسم 1AP") : u" 1AP"_s});
            EXPECT_EQ(f.text(u"Label1"_s), u"Classe"_s);
            // Choosing it brings up the empty-class box, answered OK beforehand. The picker stays
            // open with row 0 still selected, and no dossier is opened.
            f.click(u"Image1_1"_s);
            EXPECT_TRUE(f.window()->isVisible());
            EXPECT_EQ(f.find<QListWidget>(u"List1"_s)->currentRow(), 0);
            f.click(u"Image1_0"_s);
        });
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text,
                  langue == 1 ? QString::fromUtf8("قـسـم  فـارغ") : u"Classe vide ! ! !"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown()[0].title, titre);
        EXPECT_TRUE(dossiers.isEmpty());
        ferme_base_ou_quitte();
    }
}

TEST_F(ClassPicker, WithNoClassOnItsRollOnlyQuitWorks)
{
    const qint32 c = classe(u"1AP"_s, 1, 1, 0);
    // The only pupil has a leaving date, so the class has nobody on its roll and the picker lists
    // nothing.
    addPupil(c, u"PARTI"_s, u"Ali"_s, u"2024/01/10"_s);
    open();
    show([&](WindowProbe& f) {
        EXPECT_TRUE(f.list(u"List1"_s).isEmpty());
        f.click(u"Image1_1"_s);
        f.key(u"List1"_s, Qt::Key_Return);
        EXPECT_TRUE(dossiers.isEmpty());
        EXPECT_TRUE(f.window()->isVisible());
        // Set to a value other than 0 so the check after the run shows that closing the window
        // resets it.
        etat().classe_courante = 7;
        f.window()->close();  // the desktop's close quits
    });
    EXPECT_EQ(etat().classe_courante, 0);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(ClassPicker, TheCommandReturnsOnlyOnceThePickerUnloads)
{
    classe(u"1AP"_s, 1, 1, 2);
    open();
    // The real modal loop: the picker hides for the dossier and the command
    // goes on waiting until it unloads.
    platform::setModalDriver({});
    QStringList steps;
    QTimer::singleShot(0, [&] {
        QWidget* p = picker();
        ASSERT_TRUE(p);
        steps.append(u"ouvert"_s);
        WindowProbe(p).click(u"Image1_1"_s);
        steps.append(p->isVisible() ? u"revenu"_s : u"caché"_s);
        QTimer::singleShot(0, [&, p] {
            steps.append(u"quitte"_s);
            WindowProbe(p).click(u"Image1_0"_s);
        });
    });
    // A picker the steps did not close is put away, so that a failure never hangs.
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        if (auto* p = qobject_cast<platform::Form*>(picker())) {
            ADD_FAILURE() << "the picker was still open";
            p->unload();
        }
    });
    garde.start(10000);
    ASSERT_TRUE(execute_commande(u"mnu_maj"_s, {}));
    steps.append(u"retour"_s);
    // Installs the scripted driver again, and runs pending deletions before the steps are
    // compared.
    ModalScript::install();
    testsupport::flushDeletes();
    EXPECT_EQ(steps, (QStringList{u"ouvert"_s, u"revenu"_s, u"quitte"_s, u"retour"_s}));
    ASSERT_EQ(dossiers.size(), 1);
    EXPECT_FALSE(dossiers[0].pickerVisible);
}

TEST_F(ClassPicker, UntilTheDossierWindowExistsTheUserIsToldSo)
{
    classe(u"1AP"_s, 1, 1, 1);
    // With no "maj" window registered, Image1_1 gives a single "Fonction non disponible" box and
    // the picker stays open.
    platform::unregisterWindow(u"maj"_s);
    open();
    MessageBoxes::answer(mb::OK);
    show([&](WindowProbe& f) {
        f.click(u"Image1_1"_s);
        EXPECT_TRUE(f.window()->isVisible());
        f.click(u"Image1_0"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fonction non disponible"_s);
}
