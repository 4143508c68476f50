// The first initialisation window, opened by name as the start-up opens it,
// in a laid-out program folder whose INI is empty.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "platform/windows/input_box.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"
#include "years/windows/Mecano.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using platform::InputBox;
using platform::PictureButton;
using testsupport::MessageBoxes;
using testsupport::ModalScript;
namespace mb = platform::mb;

namespace {

InputBox* boite(QWidget* w, const QString& nom)
{
    auto* b = w->findChild<InputBox*>(nom);
    EXPECT_NE(b, nullptr) << nom.toStdString();
    return b;
}

QString texte(QWidget* w, const QString& nom)
{
    auto* l = w->findChild<QLabel*>(nom);
    EXPECT_NE(l, nullptr) << nom.toStdString();
    return l ? l->text() : QString();
}

void tape(QWidget* w, const QString& nom, const QString& valeur)
{
    InputBox* b = boite(w, nom);
    b->setFocus();
    b->clear();
    QTest::keyClicks(b, valeur);
}

void clique(QWidget* w, int i)
{
    QTest::mouseClick(w->findChild<PictureButton*>(QStringLiteral("Image4_") + QString::number(i)),
                      Qt::LeftButton);
}

void ferme(QWidget* w)
{
    qobject_cast<platform::Form*>(w)->unload();
}

void survole(QWidget* cible)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), cible->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &move);
}

class FInitWindow : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        reinitialise_etat();
        ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
        enregistre_fenetres_annees();
    }
    void TearDown() override
    {
        ferme_base_ou_quitte();
        etat().requete_ini = {};
        for (const char* w : {"F_Init", "Form2", "Mecano"})
            platform::unregisterWindow(QString::fromLatin1(w));
        platform::releaseSingleInstance();
        testsupport::flushDeletes();
        reinitialise_etat();
        VelmoraTest::TearDown();
    }

    // The window as lit_annees shows it: the control database and its INI query held.
    void ouvre(ModalScript::Driver driver)
    {
        EtatPartage& e = etat();
        ASSERT_TRUE(prepare_espace().ok());
        e.base_annee = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        e.requete_ini = e.base_annee.openQuery(QStringLiteral("select * from INI order by annee")).value();
        ModalScript::expect(QStringLiteral("F_Init"), std::move(driver));
        EXPECT_TRUE(platform::showWindow(QStringLiteral("F_Init")));
        testsupport::flushDeletes();
    }

    std::vector<AnneeIni> ini()
    {
        platform::Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), true).value();
        std::vector<AnneeIni> v = liste_annees(c).value();
        EXPECT_TRUE(c.close().ok());
        return v;
    }

    void expectNothingMade()
    {
        EXPECT_TRUE(ini().empty());
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("F2*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

}  // namespace

TEST_F(FInitWindow, ProposesTheSchoolYearUnderWayAndTheNextOne)
{
    const struct {
        QDate jour;
        const char* annee;
        const char* suivante;
    } cas[] = {{QDate(2024, 3, 15), " 2023", " 2024"}, {QDate(2024, 7, 1), " 2024", " 2025"}};
    for (const auto& c : cas) {
        platform::setToday(c.jour);
        platform::resetBeepCount();
        ouvre([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Première initialisation"));
            EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_EQ(boite(w, QStringLiteral("Text3"))->text(), QString::fromLatin1(c.annee));
            EXPECT_EQ(texte(w, QStringLiteral("Label5_20")), QString::fromLatin1(c.suivante));
            EXPECT_EQ(texte(w, QStringLiteral("Label5_4")), QStringLiteral("Bienvenue dans l'initialisation"));
            EXPECT_EQ(QApplication::focusWidget(), boite(w, QStringLiteral("Text3")));
            for (int cycle = 1; cycle <= 3; ++cycle)
                EXPECT_EQ(texte(w, QStringLiteral("TT_") + QString::number(cycle)), QString());
            ferme(w);
        });
        EXPECT_EQ(platform::beepCount(), 1);
    }
}

TEST_F(FInitWindow, TheYearAndCountBoxesTakeDigitsAndShowTheNextYearAndTheTotals)
{
    ouvre([](QWidget* w) {
        tape(w, QStringLiteral("Text3"), QStringLiteral("20a2 5"));
        EXPECT_EQ(boite(w, QStringLiteral("Text3"))->text(), QStringLiteral("2025"));
        EXPECT_EQ(texte(w, QStringLiteral("Label5_20")), QStringLiteral(" 2026"));
        for (const char* vide : {"", "0", "00"}) {
            tape(w, QStringLiteral("Text3"), QString::fromLatin1(vide));
            EXPECT_EQ(texte(w, QStringLiteral("Label5_20")), QString()) << vide;
        }

        tape(w, QStringLiteral("TextP_1"), QStringLiteral("3"));
        tape(w, QStringLiteral("TextP_6"), QStringLiteral("2x"));
        EXPECT_EQ(texte(w, QStringLiteral("TT_1")), QStringLiteral(" 5"));
        tape(w, QStringLiteral("Text1_4"), QStringLiteral("125"));  // two digits at most
        tape(w, QStringLiteral("Text1_1"), QStringLiteral("1"));
        EXPECT_EQ(texte(w, QStringLiteral("TT_2")), QStringLiteral(" 13"));
        tape(w, QStringLiteral("Text2_0"), QStringLiteral("4"));
        EXPECT_EQ(texte(w, QStringLiteral("TT_3")), QStringLiteral(" 4"));
        EXPECT_EQ(texte(w, QStringLiteral("TT_1")), QStringLiteral(" 5"));

        tape(w, QStringLiteral("TextP_1"), QString());
        tape(w, QStringLiteral("TextP_6"), QStringLiteral("0"));
        EXPECT_EQ(texte(w, QStringLiteral("TT_1")), QString());
        ferme(w);
    });
}

TEST_F(FInitWindow, ArrowsAndEnterMoveAlongAndAcrossTheColumns)
{
    ouvre([](QWidget* w) {
        const struct {
            const char* depuis;
            Qt::Key touche;
            const char* vers;
        } cas[] = {
            {"TextP_1", Qt::Key_Down, "TextP_2"},   {"TextP_1", Qt::Key_Return, "TextP_2"},
            {"TextP_5", Qt::Key_Down, "TextP_6"},   {"TextP_6", Qt::Key_Down, "TextP_6"},
            {"TextP_1", Qt::Key_Up, "TextP_1"},     {"TextP_3", Qt::Key_Up, "TextP_2"},
            {"TextP_4", Qt::Key_Right, "Text1_4"},  {"Text1_4", Qt::Key_Down, "Text1_3"},
            {"Text1_1", Qt::Key_Return, "Text1_1"}, {"Text1_2", Qt::Key_Left, "TextP_1"},
            {"Text1_2", Qt::Key_Right, "Text2_3"},  {"Text2_1", Qt::Key_Down, "Text2_0"},
            {"Text2_0", Qt::Key_Up, "Text2_1"},     {"Text2_0", Qt::Key_Left, "Text1_4"},
        };
        for (const auto& c : cas) {
            InputBox* depuis = boite(w, QString::fromLatin1(c.depuis));
            depuis->setFocus();
            QTest::keyClick(depuis, c.touche);
            EXPECT_EQ(QApplication::focusWidget(), boite(w, QString::fromLatin1(c.vers)))
                << c.depuis << " key " << c.touche;
        }
        ferme(w);
    });
}

TEST_F(FInitWindow, AWrongYearOrNoClassIsRefusedAndNothingIsWritten)
{
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    ouvre([](QWidget* w) {
        tape(w, QStringLiteral("TextP_1"), QStringLiteral("2"));
        for (const char* annee : {"202", "20234"}) {
            tape(w, QStringLiteral("Text3"), QString::fromLatin1(annee));
            boite(w, QStringLiteral("TextP_1"))->setFocus();
            clique(w, 0);
            EXPECT_EQ(QApplication::focusWidget(), boite(w, QStringLiteral("Text3"))) << annee;
        }
        // Any four digits pass the year check; with no class the counts are asked for.
        tape(w, QStringLiteral("Text3"), QStringLiteral("0000"));
        tape(w, QStringLiteral("TextP_1"), QStringLiteral("0"));
        clique(w, 0);
        EXPECT_EQ(QApplication::focusWidget(), boite(w, QStringLiteral("TextP_5")));
        EXPECT_TRUE(w->isVisible());
        ferme(w);
    });
    const QList<testsupport::ShownBox>& boites = MessageBoxes::shown();
    ASSERT_EQ(boites.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boites[i].text, i < 2 ? QStringLiteral("Année scolaire incorrecte")
                                        : QStringLiteral("Nombre de classes indispensable"));
        EXPECT_EQ(boites[i].icon, mb::Critical);
        EXPECT_EQ(boites[i].title, QStringLiteral("ATTENTION"));
    }
    expectNothingMade();
}

TEST_F(FInitWindow, AbandonIsConfirmedFromTheButtonAndFromTheDesktop)
{
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::Yes);
    ouvre([](QWidget* w) {
        tape(w, QStringLiteral("TextP_1"), QStringLiteral("2"));
        clique(w, 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->close());  // the desktop's close asks the same
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(boite(w, QStringLiteral("TextP_1"))->text(), QStringLiteral("2"));
        EXPECT_PROGRAM_END(clique(w, 1));
        ferme(w);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    for (const testsupport::ShownBox& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.text, QStringLiteral("Confirmer abandon de l'initialisation"));
        EXPECT_EQ(b.icon, mb::Question);
        EXPECT_EQ(b.buttons, mb::YesNo);
        EXPECT_EQ(b.title, QStringLiteral("ATTENTION"));
    }
    expectNothingMade();
}

TEST_F(FInitWindow, TheButtonsBorderFollowsTheMouse)
{
    ouvre([](QWidget* w) {
        auto* creer = w->findChild<PictureButton*>(QStringLiteral("Image4_0"));
        auto* abandon = w->findChild<PictureButton*>(QStringLiteral("Image4_1"));
        survole(creer);
        EXPECT_TRUE(creer->isHighlighted());
        survole(abandon);
        EXPECT_TRUE(abandon->isHighlighted());
        survole(w->findChild<QWidget*>(QStringLiteral("SSFrame1_1")));
        EXPECT_FALSE(creer->isHighlighted());
        EXPECT_FALSE(abandon->isHighlighted());
        ferme(w);
    });
}

TEST_F(FInitWindow, AFailedCreationIsSaidAndTheWindowStaysForAnotherTry)
{
    MessageBoxes::answer(mb::OK);
    ouvre([this](QWidget* w) {
        tape(w, QStringLiteral("TextP_1"), QStringLiteral("2"));
        {
            platform::ScopedFaultInjector panne(
                [](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                    if (op == platform::FileOp::Copy)
                        return platform::makeError(platform::err::PermissionDenied);
                    return std::nullopt;
                });
            clique(w, 0);
        }
        EXPECT_TRUE(w->isVisible());
        expectNothingMade();
        clique(w, 0);
        EXPECT_FALSE(w->isVisible());
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Erreur N°  70\nPermission refusée"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("***  Velmora  ***"));
    EXPECT_EQ(ini().size(), 1u);
    EXPECT_EQ(etat().fichier_annee, path(QStringLiteral("F2023_24.mdb")));
}

// A new installation's first start: the window leads to the main window's year.
TEST_F(FInitWindow, AFirstStartGoesOnWithTheYearItMade)
{
    int actualisations = 0;
    const auto demarre = [&] { Form_Load(FenetreDemarrage{[](bool) {}, {}, [&] { ++actualisations; }}); };
    ModalScript::expect(QStringLiteral("F_Init"), [](QWidget* w) {
        // The first start is in Arabic; this window has French captions only.
        EXPECT_EQ(etat().langue, 1);
        EXPECT_EQ(boite(w, QStringLiteral("Text3"))->text(), QStringLiteral(" 2023"));
        tape(w, QStringLiteral("TextP_1"), QStringLiteral("2"));
        tape(w, QStringLiteral("TextP_6"), QStringLiteral("1"));
        tape(w, QStringLiteral("Text2_0"), QStringLiteral("1"));
        clique(w, 0);
    });
    demarre();
    EtatPartage& e = etat();
    EXPECT_EQ(actualisations, 1);
    EXPECT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.annee_courante, 2023);
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.nombre_classes, 4);
    EXPECT_EQ(e.fichier_annee, path(QStringLiteral("F2023_24.mdb")));
    EXPECT_EQ(e.tab_divisions.recordCount(), 4);
    const std::vector<AnneeIni> rows = ini();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].annee, 2023);
    EXPECT_EQ(rows[0].nb_classes, 4);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());

    // The next start finds its year: no first initialisation again.
    ferme_base_ou_quitte();
    platform::releaseSingleInstance();
    reinitialise_etat();
    demarre();
    EXPECT_EQ(etat().annee_courante, 2023);
    EXPECT_EQ(etat().nombre_classes, 4);
    EXPECT_EQ(ModalScript::shown(), QStringList{QStringLiteral("F_Init")});
}
