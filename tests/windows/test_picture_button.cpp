#include "platform/windows/picture_button.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>

using platform::HoverGroup;
using platform::PictureButton;

namespace {

// A form with a button of its own and a panel holding two buttons with
// captions; one hover group watches the form, another the panel.
class PictureButtonTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        form.setObjectName(u"F_Essai"_s);
        form.resize(400, 300);
        panel = new QWidget(&form);
        panel->setObjectName(u"SSPanel1"_s);
        panel->setGeometry(10, 10, 300, 200);
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new PictureButton(u"Image1_%1"_s.arg(i), panel);
            buttons[i]->setGeometry(10 + 100 * i, 10, 40, 40);
            buttons[i]->setSource(u"fermer"_s);
            buttons[i]->addCaption(u"Label1_%1"_s.arg(i), u"Bouton"_s)->setGeometry(10 + 100 * i, 60, 60, 20);
        }
        own = new PictureButton(u"Image2"_s, &form);
        own->setGeometry(330, 10, 40, 40);
        own->setSource(u"enregistrer"_s);
        formGroup = new HoverGroup(&form);
        formGroup->add(own);
        panelGroup = new HoverGroup(panel);
        panelGroup->add(buttons[0]);
        panelGroup->add(buttons[1]);
        form.show();
        QApplication::setActiveWindow(&form);
    }

    QWidget form;
    WindowProbe f{&form};
    QWidget* panel = nullptr;
    PictureButton* buttons[2] = {};
    PictureButton* own = nullptr;
    HoverGroup* formGroup = nullptr;
    HoverGroup* panelGroup = nullptr;
};

}  // namespace

TEST_F(PictureButtonTest, ClickOnPictureOrCaptionIsOneClick)
{
    QSignalSpy clicks(buttons[0], &PictureButton::clicked);
    QSignalSpy others(buttons[1], &PictureButton::clicked);
    f.click(u"Image1_0"_s);
    EXPECT_EQ(clicks.count(), 1);
    f.click(u"Label1_0"_s);
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseClick(buttons[0], Qt::RightButton);
    EXPECT_EQ(clicks.count(), 2);
    // Pressed on the picture, released outside it: no click.
    QTest::mousePress(buttons[0], Qt::LeftButton);
    QTest::mouseRelease(buttons[0], Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(others.count(), 0);
}

TEST_F(PictureButtonTest, TheKeyboardReachesItAndEnterOrSpaceClicksIt)
{
    QSignalSpy clicks(buttons[1], &PictureButton::clicked);
    EXPECT_EQ(buttons[1]->focusPolicy(), Qt::TabFocus);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        f.key(u"Image1_1"_s, key);
    EXPECT_EQ(clicks.count(), 3);
    // Other keys, a held key's repeats and Ctrl+Enter do not click.
    f.key(u"Image1_1"_s, Qt::Key_A);
    f.key(u"Image1_1"_s, Qt::Key_Return, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Press, buttons[1], Qt::Key_Space, u" "_s, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QApplication::sendEvent(buttons[1], &repeat);
    EXPECT_EQ(clicks.count(), 4);
    // A click of the mouse leaves the keyboard focus where it was, as the old
    // pictures did, so that no box is left by it.
    f.focus(u"Image1_0"_s);
    ASSERT_EQ(f.focused(), u"Image1_0"_s);
    f.click(u"Image1_1"_s);
    EXPECT_EQ(f.focused(), u"Image1_0"_s);
}

TEST_F(PictureButtonTest, DisabledButtonIgnoresClicksKeysAndHover)
{
    QSignalSpy clicks(buttons[0], &PictureButton::clicked);
    f.hover(u"Image1_0"_s);
    ASSERT_TRUE(buttons[0]->isHighlighted());
    buttons[0]->setEnabled(false);
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_FALSE(f.bordered(u"Label1_0"_s));
    f.click(u"Image1_0"_s);
    f.click(u"Label1_0"_s);
    f.key(u"Image1_0"_s, Qt::Key_Return);
    f.hover(u"Label1_0"_s);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(buttons[0]->isHighlighted());
}

// The picture and its caption light together, whichever the mouse is over,
// until the mouse moves over the container that holds them.
TEST_F(PictureButtonTest, PictureAndCaptionLightTogether)
{
    buttons[1]->setHighlightColours(QColor(255, 255, 192), QColor(150, 0, 0));
    const QColor text = f.textColour(u"Label1_1"_s);
    for (const QString& over : {u"Image1_1"_s, u"Label1_1"_s}) {
        SCOPED_TRACE(over.toStdString());
        f.hover(panel);
        EXPECT_FALSE(f.bordered(u"Image1_1"_s));
        EXPECT_FALSE(f.bordered(u"Label1_1"_s));
        EXPECT_FALSE(f.filled(u"Label1_1"_s));
        EXPECT_EQ(f.textColour(u"Label1_1"_s), text);
        f.hover(over);
        EXPECT_TRUE(f.bordered(u"Image1_1"_s));
        EXPECT_TRUE(f.bordered(u"Label1_1"_s));
        EXPECT_TRUE(f.filled(u"Label1_1"_s));
        EXPECT_EQ(f.backColour(u"Label1_1"_s), QColor(255, 255, 192));
        EXPECT_EQ(f.textColour(u"Label1_1"_s), QColor(150, 0, 0));
    }
    // Over the other caption both buttons stay lit: only the container puts out.
    f.hover(u"Label1_0"_s);
    EXPECT_TRUE(buttons[0]->isHighlighted());
    EXPECT_TRUE(buttons[1]->isHighlighted());
    f.hover(panel);
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_FALSE(buttons[1]->isHighlighted());
    EXPECT_EQ(f.textColour(u"Label1_1"_s), text);
}

TEST_F(PictureButtonTest, AGroupPutsOutItsOwnContainerOnly)
{
    f.hover(u"Image2"_s);
    f.hover(u"Image1_0"_s);
    // The panel puts out its buttons; the move stops there, so the form's stays lit.
    f.hover(panel);
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_TRUE(own->isHighlighted());
    f.hover(u"Image1_0"_s);
    f.hover(&form);
    EXPECT_FALSE(own->isHighlighted());
    EXPECT_TRUE(buttons[0]->isHighlighted());

    QSignalSpy cleared(formGroup, &HoverGroup::cleared);
    f.hover(&form);
    EXPECT_EQ(cleared.count(), 1);
}

TEST_F(PictureButtonTest, WhatTheMouseLightsCanBeChosen)
{
    // Without a border of its own the picture stays bare; its caption lights.
    buttons[0]->setHoverBorder(false);
    f.hover(u"Image1_0"_s);
    EXPECT_TRUE(buttons[0]->isHighlighted());
    EXPECT_FALSE(f.bordered(u"Image1_0"_s));
    EXPECT_TRUE(f.bordered(u"Label1_0"_s));
    // A button the mouse does not light.
    buttons[1]->setHoverable(false);
    QSignalSpy hovered(buttons[1], &PictureButton::hovered);
    f.hover(u"Image1_1"_s);
    EXPECT_FALSE(buttons[1]->isHighlighted());
    EXPECT_EQ(hovered.count(), 0);

    // A button of text lights as a caption does, over its own background.
    auto* text = new PictureButton(u"Label3_3"_s, &form);
    text->setText(u"Direction"_s);
    text->setGeometry(10, 250, 200, 20);
    text->setOpaque(true);
    text->show();
    formGroup->add(text);
    EXPECT_TRUE(f.filled(u"Label3_3"_s));
    f.hover(u"Label3_3"_s);
    EXPECT_TRUE(f.bordered(u"Label3_3"_s));
    f.hover(&form);
    EXPECT_FALSE(f.bordered(u"Label3_3"_s));
    EXPECT_TRUE(f.filled(u"Label3_3"_s));

    // Any other control, with a light of its own.
    QWidget option(panel);
    option.setObjectName(u"SSOption1_0"_s);
    option.setGeometry(200, 100, 50, 20);
    option.show();
    bool lit = false;
    panelGroup->add(&option, [&lit](bool on) { lit = on; });
    f.hover(u"Image1_0"_s);
    f.hover(u"SSOption1_0"_s);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(buttons[0]->isHighlighted());  // the move stayed with the option
    f.hover(panel);
    EXPECT_FALSE(lit);
}

// A button made of text, which the keyboard reaches, draws its text where a
// label draws it and in the same reading order: a line of Arabic taller than
// a framed strip stays centred, not cut at its foot.
TEST_F(PictureButtonTest, ATextButtonDrawsItsTextAsALabelDoes)
{
    const QString textes[] = {u"  مـديـريـة  الـتـربـية  لـشرق ولايـة الـجزائر"_s, u"Nos autres logiciels"_s,
                              u"سارة (B) بن علي 12"_s, u"Classe 1 إ 5 س"_s};
    QFont police = form.font();
    police.setPixelSize(14);
    police.setBold(true);
    for (const Qt::Alignment alignement : {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignVCenter}) {
        for (const QString& t : textes) {
            SCOPED_TRACE(t.toStdString() + (alignement & Qt::AlignLeft ? " left" : " centred"));
            auto* bouton = new PictureButton(u"Label3_3"_s, &form);
            auto* etiquette = new QLabel(&form);
            for (QLabel* l : {static_cast<QLabel*>(bouton), etiquette}) {
                l->setGeometry(10, 220, 307, 20);
                l->setFont(police);
                l->setFrameShape(QFrame::Box);
                l->setAlignment(alignement);
                l->setText(t);
            }
            EXPECT_EQ(bouton->grab().toImage(), etiquette->grab().toImage());
            delete bouton;
            delete etiquette;
        }
    }
}

// A picture drawn ahead on the other thread is the one drawn when it shows;
// asked ahead at a size it is not shown at, it is drawn at the shown size.
TEST(PictureAhead, ThePictureDrawnAheadIsTheOneShown)
{
    const QSize size(47, 31);
    QPixmapCache::clear();
    const QImage direct = platform::picture(u"supprimer"_s, size).toImage();
    ASSERT_FALSE(direct.isNull());
    QPixmapCache::clear();
    platform::drawPictureAhead(u"supprimer"_s, size);
    platform::drawPictureAhead(u"supprimer"_s, QSize(90, 90));
    EXPECT_EQ(platform::picture(u"supprimer"_s, size).toImage(), direct);
    const QImage other = platform::picture(u"valider"_s, size).toImage();
    EXPECT_FALSE(other.isNull());
    EXPECT_NE(other, direct);
    // No such picture, ahead or not.
    platform::drawPictureAhead(u"introuvable"_s, size);
    EXPECT_TRUE(platform::picture(u"introuvable"_s, size).isNull());
}

// A large picture (a window's background) is drawn into pixels of its own
// making: what it shows is what the reader draws alone.
TEST(PictureAhead, ALargePictureIsTheReadersDrawing)
{
    const QSize size(1278, 908);
    QPixmapCache::clear();
    const QImage drawn = platform::picture(u"fond"_s, size).toImage();
    QImageReader reader(u":/pictures/fond.svg"_s);
    reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
    const QImage alone = reader.read();
    ASSERT_FALSE(alone.isNull());
    EXPECT_EQ(drawn.convertToFormat(alone.format()), alone);
}
