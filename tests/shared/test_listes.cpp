// The class lists, the pupil picker and the weekday names, on a year file
// opened as the program opens it.

#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "support/year_fixture.h"

using namespace platform;
using testsupport::MessageBoxes;

namespace {

class Listes : public testsupport::YearTest {
protected:
};

TEST_F(Listes, ClassListsWithAndWithoutThePupilsOption)
{
    // The year file starts with no classes.
    openYear();
    // Any langue other than 1 takes the French names, each with a leading blank.
    etat().langue = -1;
    // Both lists start filled, to show a load with no classes empties them; retour is then -1.
    QStringList noms{QStringLiteral("stale")}, numeros{QStringLiteral("stale")};
    ASSERT_TRUE(charge_liste_classes(noms, numeros, false).ok());
    EXPECT_TRUE(noms.isEmpty());
    EXPECT_TRUE(numeros.isEmpty());
    EXPECT_EQ(etat().retour, -1);

    // Created out of order: the lists follow Cycle, then ordre.
    const qint32 c3 = addClass(QStringLiteral("1AM"), 2, 1);
    const qint32 c2 = addClass(QStringLiteral("2AP"), 1, 2);
    const qint32 c1 = addClass(QStringLiteral("1AP"), 1, 1);
    // Only 2AP has a pupil, so the pupils option keeps 2AP alone.
    addPupil(c2, QStringLiteral("BENALI"));

    ASSERT_TRUE(charge_liste_classes(noms, numeros, false).ok());
    EXPECT_EQ(noms, (QStringList{QStringLiteral(" 1AP"), QStringLiteral(" 2AP"), QStringLiteral(" 1AM")}));
    // The class numbers carry the same leading blank as the names.
    EXPECT_EQ(numeros, (QStringList{QLatin1Char(' ') + QString::number(c1), QLatin1Char(' ') + QString::number(c2),
                                    QLatin1Char(' ') + QString::number(c3)}));
    EXPECT_EQ(etat().retour, 0);

    ASSERT_TRUE(charge_liste_classes(noms, numeros, true).ok());
    EXPECT_EQ(noms, QStringList{QStringLiteral(" 2AP")});
    EXPECT_EQ(numeros, QStringList{QLatin1Char(' ') + QString::number(c2)});
    EXPECT_EQ(etat().retour, 0);

    // Arabic names are a_denom, without the blank.
    ASSERT_TRUE(
        etat()
            .base_annee.execute(QStringLiteral("UPDATE DIVISIONS SET a_denom = 'أولى' WHERE Num = ?"), {c1})
            .ok());
    // With langue 1 the names come from a_denom.
    etat().langue = 1;
    ASSERT_TRUE(charge_liste_classes(noms, numeros, false).ok());
    EXPECT_EQ(noms.first(), QStringLiteral("أولى"));
}

TEST_F(Listes, PupilPickerAnswersThroughItsTag)
{
    QString tag;
    int shown = 0;
    registerWindow(QStringLiteral("Form24A"), [&] {
        ++shown;
        etat().texte2 = tag;
    });
    // A leading blank still reads as pupil 12; "0" and an empty tag both mean no pupil.
    tag = QStringLiteral(" 12");
    EXPECT_EQ(choisit_eleve(), 12);
    tag = QStringLiteral("0");  // the picker's cancel picture
    EXPECT_EQ(choisit_eleve(), 0);
    tag = QString();
    EXPECT_EQ(choisit_eleve(), 0);
    EXPECT_EQ(shown, 3);
    // With no window registered, a message box is shown instead, answered in advance with OK.
    unregisterWindow(QStringLiteral("Form24A"));

    // Until the picker is built, the user is told and nothing is chosen.
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(choisit_eleve(), 0);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().first().text, QStringLiteral("Fonction non disponible"));
}

TEST_F(Listes, WeekdayNames)
{
    // noms_jours runs from index 1 for Sunday to 7 for Saturday, each name padded to ten
    // characters.
    remplit_jours();
    const QStringList jours{QStringLiteral("Dim"), QStringLiteral("Lun"), QStringLiteral("Mar"),
                            QStringLiteral("Mer"), QStringLiteral("Jeu"), QStringLiteral("Ven"),
                            QStringLiteral("Sam")};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(etat().noms_jours[i].size(), 10);
        EXPECT_EQ(etat().noms_jours[i].trimmed(), jours[i - 1]);
    }
}

}  // namespace
