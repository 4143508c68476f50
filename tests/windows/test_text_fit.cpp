// Texts fitted to their room by the kit: the widths measured once per font,
// the size that fits, and every label a window places fitted before it is
// drawn, whatever the window did.

#include "platform/number_text.h"
#include "platform/windows/fonts.h"
#include "platform/windows/text_fit.h"
#include "support/reading_order.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

using platform::police;

namespace {

class TextFit : public testsupport::VelmoraTest {};

// The program's fonts at the sizes its windows use.
QList<QFont> polices()
{
    QList<QFont> p;
    for (const char* nom : {"MS Sans Serif", "Comic Sans MS", "Arabic Transparent"}) {
        for (const double points : {8.25, 9.75, 12.0}) {
            for (const bool gras : {false, true})
                p.append(police(QString::fromLatin1(nom), points, gras));
        }
    }
    return p;
}

}  // namespace

// A width that is less than Qt draws would cut the text it lets through.
TEST_F(TextFit, AWidthIsNeverLessThanTheTextIsDrawnAt)
{
    QStringList textes = {u"987 654 321 098.76 "_s,
                          u"-986 419 753 208.64"_s,
                          u" ABDELMOUMENE-WAHMANI"_s,
                          u"Période du  Dim  09/04/2023"_s,
                          u"Ætienne Œuvre façade déjà vu"_s,
                          u"AVATAR LT Te Yo"_s,
                          u"عبدالمؤمن وهماني"_s,
                          u"المجموع الجزئي 1"_s,
                          u"  12/2023 MMMM WWWW"_s};
    // Every pair of printable Latin letters and signs, where kerning acts.
    QString paires;
    for (char16_t a = 0x21; a < 0x7f; ++a) {
        for (char16_t b = 0x21; b < 0x7f; ++b) {
            paires += QChar(a);
            paires += QChar(b);
            paires += QLatin1Char(' ');
        }
    }
    textes.append(paires);
    for (const QFont& f : polices()) {
        const QFontMetrics fm(f);
        const std::shared_ptr<const platform::TextWidths> w = platform::textWidths(f);
        for (const QString& t : std::as_const(textes))
            EXPECT_GE(w->width(t), fm.horizontalAdvance(t))
                << f.toString().toStdString() << " " << t.left(40).toStdString();
        EXPECT_EQ(w->width(QString()), 0);
    }
}

TEST_F(TextFit, TheFittingSizeIsTheLargestThatHolds)
{
    const QFont f = police(u"MS Sans Serif"_s, 9.75, true);
    struct Cas {
        QString texte;
        int place;
    };
    const Cas cas[] = {
        {u"75 025 000.00 "_s, 70},
        {u"75 025 000.00 "_s, 200},
        {u"1 999 999 999 999.98 "_s, 90},
        {u"عبدالمؤمن وهماني"_s, 40},
        {u"W"_s, 1},
        {QString(), 0},
    };
    for (const Cas& c : cas) {
        const QFont g = platform::fittingFont(f, c.texte, c.place);
        const int largeur = QFontMetrics(g).horizontalAdvance(c.texte);
        // A text is never smaller than a reader reads, a figure never cut:
        // smaller still when it must.
        const int plancher = platform::isFigure(c.texte) ? 6 : platform::readableFloorPx;
        EXPECT_GE(g.pixelSize(), plancher) << c.texte.toStdString();
        if (g.pixelSize() > plancher)
            EXPECT_LE(largeur, c.place) << c.texte.toStdString();
        if (g == f)
            continue;
        EXPECT_LT(g.pixelSize(), f.pixelSize()) << c.texte.toStdString();
        EXPECT_EQ(g.family(), f.family());
        EXPECT_EQ(g.bold(), f.bold());
        // One size larger would not hold.
        QFont plus = g;
        plus.setPixelSize(g.pixelSize() + 1);
        EXPECT_GT(platform::textWidths(plus)->width(c.texte), c.place) << c.texte.toStdString();
    }
}

// A text that is no figure, too long for its label even at the readable size
// (the dossier's payment object "Inscription + septembre" drew at 5 pixels):
// at that size, cut short with "…", its whole text in a tooltip; whole again,
// the tooltip goes, and one the window gives stays.
TEST_F(TextFit, ATextTooLongAtTheReadableSizeIsCutShortWithItsWholeTextInATooltip)
{
    QWidget fenetre;
    fenetre.resize(400, 200);
    auto* l = new QLabel(&fenetre);
    l->setObjectName(u"Label1_30"_s);
    l->setGeometry(10, 10, 60, 20);
    l->setFont(police(u"MS Sans Serif"_s, 9.75));
    fenetre.show();
    const QString objet = u"Inscription + septembre"_s;
    l->setText(objet);
    const QList<testsupport::DrawnLine> drawn = testsupport::drawnLines(l);
    EXPECT_EQ(l->font().pixelSize(), platform::readableFloorPx);
    EXPECT_EQ(l->toolTip(), objet);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_TRUE(drawn[0].glyphs.startsWith(u"Inscription"_s)) << drawn[0].glyphs.toStdString();
    EXPECT_TRUE(drawn[0].glyphs.endsWith(u"…"_s)) << drawn[0].glyphs.toStdString();
    l->setText(u"Inscr."_s);
    (void)l->grab();
    EXPECT_EQ(l->toolTip(), QString());
    l->setToolTip(u"Objet du versement"_s);
    l->setText(objet);
    (void)l->grab();
    EXPECT_EQ(l->toolTip(), u"Objet du versement"_s);
}

// A value box, as a window uses it: its text set again and again, its font
// given once; what shows is always whole and as large as it can be.
TEST_F(TextFit, ALabelTheWindowPlacesShowsItsWholeTextWhateverTheWindowSets)
{
    QWidget fenetre;
    fenetre.resize(400, 200);
    auto* boite = new QLabel(&fenetre);
    boite->setObjectName(u"Label1_20"_s);
    boite->setGeometry(10, 10, 80, 20);
    boite->setFrameShape(QFrame::Box);
    boite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFont donnee = police(u"MS Sans Serif"_s, 9.75);
    boite->setFont(donnee);
    fenetre.show();
    WindowProbe f(&fenetre);

    boite->setText(u"75 025 000.00 "_s);
    EXPECT_TRUE(f.showsWhole(u"Label1_20"_s));
    EXPECT_LT(boite->font().pixelSize(), donnee.pixelSize());
    // A short figure again: the window's own font.
    boite->setText(u"12.00 "_s);
    EXPECT_TRUE(f.showsWhole(u"Label1_20"_s));
    EXPECT_EQ(boite->font(), donnee);
    // A font the window gives later is the one fitted from.
    const QFont grande = police(u"MS Sans Serif"_s, 12, true);
    boite->setFont(grande);
    boite->setText(u"13 697 963.99 "_s);
    EXPECT_TRUE(f.showsWhole(u"Label1_20"_s));
    EXPECT_TRUE(boite->font().bold());
    boite->setText(u"1.00"_s);
    EXPECT_TRUE(f.showsWhole(u"Label1_20"_s));
    EXPECT_EQ(boite->font(), grande);
    // Made narrower: fitted again.
    boite->setText(u"99 999.99"_s);
    boite->resize(40, 20);
    EXPECT_TRUE(f.showsWhole(u"Label1_20"_s));

    // A question over several lines: every line shows.
    auto* question = new QLabel(&fenetre);
    question->setObjectName(u"Label1"_s);
    question->setGeometry(10, 40, 120, 40);
    question->setWordWrap(true);
    question->setFont(police(u"MS Sans Serif"_s, 12, true));
    question->setText(u"Voulez-vous vraiment supprimer le dossier de ABDELMOUMENE-WAHMANI ?"_s);
    question->show();
    EXPECT_TRUE(f.showsWhole(u"Label1"_s));

    // Rich text, by its laid-out width: a bold balance, and a wrapped
    // question with a bold name, fit as plain text does.
    auto* riche = new QLabel(&fenetre);
    riche->setObjectName(u"Label1_21"_s);
    riche->setGeometry(10, 70, 80, 20);
    riche->setFont(donnee);
    riche->setText(u"<b>-75 025 000.00</b>"_s);
    riche->show();
    EXPECT_TRUE(f.showsWhole(u"Label1_21"_s));
    EXPECT_LT(riche->font().pixelSize(), donnee.pixelSize());
    question->setText(u"Supprimer le dossier de <b>ABDELMOUMENE-WAHMANI MOHAMMED</b> ?"_s);
    EXPECT_TRUE(f.showsWhole(u"Label1"_s));

    // A label a layout sizes asks for its room instead: left as it is.
    auto* rangee = new QWidget(&fenetre);
    rangee->setGeometry(10, 100, 60, 30);
    auto* disposee = new QLabel(u"75 025 000.00"_s, rangee);
    (new QHBoxLayout(rangee))->addWidget(disposee);
    disposee->setFont(donnee);
    rangee->show();
    (void)fenetre.grab();
    EXPECT_EQ(disposee->font(), donnee);
}
