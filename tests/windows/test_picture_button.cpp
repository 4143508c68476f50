#include "platform/windows/picture_button.h"
#include "support/velmora_test.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using platform::HoverGroup;
using platform::PictureButton;

namespace {

// A form with a panel holding two buttons, the hover group watching both.
class PictureButtonTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        form.resize(400, 300);
        panel = new QWidget(&form);
        panel->setGeometry(10, 10, 300, 200);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new PictureButton(QStringLiteral("Image1_%1").arg(i), panel);
            buttons[i]->setGeometry(10 + 100 * i, 10, 40, 40);
            buttons[i]
                ->addCaption(QStringLiteral("Label1_%1").arg(i), QStringLiteral("Bouton"))
                ->setGeometry(10 + 100 * i, 60, 60, 20);
        }
        group = new HoverGroup(&form);
        group->watch(panel);
        group->add(buttons[0]);
        group->add(buttons[1]);
        form.show();
    }

    static void moveOver(QWidget* w, QPoint pos = QPoint(2, 2))
    {
        QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    QWidget form;
    QWidget* panel = nullptr;
    PictureButton* buttons[2] = {};
    HoverGroup* group = nullptr;
};

}  // namespace

TEST_F(PictureButtonTest, ClickOnPictureOrCaptionIsOneClick)
{
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1_1")), buttons[1]->caption());
    QSignalSpy clicks(buttons[0], &PictureButton::clicked);
    QSignalSpy others(buttons[1], &PictureButton::clicked);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(buttons[0]->caption(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseClick(buttons[0], Qt::RightButton);
    EXPECT_EQ(clicks.count(), 2);
    // Pressed on the picture, released outside it: no click.
    QTest::mousePress(buttons[0], Qt::LeftButton);
    QTest::mouseRelease(buttons[0], Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(others.count(), 0);
}

TEST_F(PictureButtonTest, DisabledButtonIgnoresClicksAndHover)
{
    QSignalSpy clicks(buttons[0], &PictureButton::clicked);
    moveOver(buttons[0]);
    ASSERT_TRUE(buttons[0]->isHighlighted());
    buttons[0]->setEnabled(false);
    EXPECT_FALSE(buttons[0]->isHighlighted());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTest::mouseClick(buttons[0]->caption(), Qt::LeftButton);
    moveOver(buttons[0]);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(buttons[0]->isHighlighted());
}

TEST_F(PictureButtonTest, HoverHighlightsUntilTheMouseMovesOverTheContainer)
{
    moveOver(buttons[0]);
    moveOver(buttons[1]);
    EXPECT_TRUE(buttons[0]->isHighlighted());
    EXPECT_TRUE(buttons[1]->isHighlighted());
    QLabel* caption = buttons[0]->caption();
    EXPECT_TRUE(caption->autoFillBackground());
    EXPECT_EQ(caption->frameShape(), QFrame::Box);

    // Over a caption the highlight stays; over the panel it goes.
    QTest::mouseMove(caption, QPoint(5, 5));
    EXPECT_TRUE(buttons[0]->isHighlighted());
    QTest::mouseMove(panel, QPoint(250, 150));
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_FALSE(buttons[1]->isHighlighted());
    EXPECT_FALSE(caption->autoFillBackground());
    EXPECT_EQ(caption->frameShape(), QFrame::NoFrame);

    // Over the form too.
    moveOver(buttons[1]);
    QTest::mouseMove(&form, QPoint(380, 280));
    EXPECT_FALSE(buttons[1]->isHighlighted());
}
