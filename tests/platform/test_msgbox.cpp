/*
 * Tests MsgBox against the test support's scripted answers. Each answer queued with
 * MessageBoxes::answer goes to one box, in the order the boxes appear, and MessageBoxes::shown
 * records each box's icon, buttons and title in that same order. A second test checks which answer
 * codes each button set offers.
 */
#include "platform/msgbox.h"
#include "support/velmora_test.h"

using namespace platform;
using testsupport::MessageBoxes;

class MsgBoxTest : public testsupport::VelmoraTest {};

TEST_F(MsgBoxTest, ScriptAnswersAndRecordsEveryBox)
{
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(MsgBox(QStringLiteral("Veuiller Confirmer Fin de Travail !!"), mb::YesNo | mb::Question,
                     QStringLiteral("Velmora")),
              mb::No);
    EXPECT_EQ(MsgBox(QStringLiteral("Aucune imprimante installée"), mb::Critical), mb::OK);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
    EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
    // The second call passed no title, yet the box is recorded under the same title the first call
    // gave explicitly.
    EXPECT_EQ(MessageBoxes::shown()[1].title, QStringLiteral("Velmora"));  // empty title
    EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Critical);
}

TEST(MessageBoxRequest, ButtonsGiveTheirAnswerCodesInOrder)
{
    EXPECT_EQ((MessageBoxRequest{{}, mb::YesNoCancel, {}}.answers()), (QList<int>{mb::Yes, mb::No, mb::Cancel}));
    // Adding an icon flag to the buttons leaves answers() unchanged.
    EXPECT_EQ((MessageBoxRequest{{}, mb::OKOnly | mb::Exclamation, {}}.answers()), (QList<int>{mb::OK}));
}
