/*
 * Checks that reinitialise_etat brings the shared state back to zeros and empty texts, and that
 * texte_fixe gives a text exactly the asked width.
 */
#include "shared/etat.h"

#include <gtest/gtest.h>

TEST(SharedState, ResetGivesTheEmptyStateOfAProgramStart)
{
    etat().annee_courante = 2023;
    etat().langue = 1;
    etat().retour = 8;
    etat().texte = QStringLiteral("F2023_24.mdb");
    etat().cases_mouvement[10] = QStringLiteral("OK");
    reinitialise_etat();
    EXPECT_EQ(etat().annee_courante, 0);
    EXPECT_EQ(etat().langue, 0);
    EXPECT_EQ(etat().retour, 0);
    EXPECT_TRUE(etat().texte.isEmpty());
    EXPECT_TRUE(etat().cases_mouvement[10].isEmpty());
}

TEST(SharedState, FixedTextsArePaddedOrCut)
{
    // At width 10, "Dim" gains seven blanks and the twelve letters lose their last two.
    EXPECT_EQ(texte_fixe(QStringLiteral("Dim"), 10), QStringLiteral("Dim       "));
    EXPECT_EQ(texte_fixe(QStringLiteral("ABCDEFGHIJKL"), 10), QStringLiteral("ABCDEFGHIJ"));
}
