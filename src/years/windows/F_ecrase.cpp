/*
 * Shows a two-language warning and records the answer in the shared retour value. The constructor
 * reads retour to choose the annulment text (3) or the import text, then sets retour to 0. Each
 * button writes its own index and unloads, so Annuler leaves 0 and Continuer 1. Both text labels
 * have their font size stepped down until the wrapped text fits.
 */
#include "years/windows/F_ecrase.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using platform::police;
using platform::twipsRect;

namespace {

const QColor blanc(255, 255, 255);
const QColor rouge(192, 0, 0);

}  // namespace

F_ecrase::F_ecrase(QWidget* parent) : platform::Form(QStringLiteral("F_ecrase"), parent)
{
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(8400, 4200));
    EtatPartage& e = etat();
    // Read before retour is reset to 0 at the end of the constructor.
    const bool annulation = e.retour == 3;

    SSPanel6 = new QFrame(this);
    SSPanel6->setObjectName(QStringLiteral("SSPanel6"));
    SSPanel6->setFrameShape(QFrame::Panel);
    SSPanel6->setFrameShadow(QFrame::Raised);
    // Follows setFixedSize, so the panel covers the whole final window.
    SSPanel6->setGeometry(rect());

    Shape1_0 = new platform::Shape(QStringLiteral("Shape1_0"), platform::Shape::RoundedRectangle, SSPanel6, rouge);
    Shape1_0->setGeometry(twipsRect(120, 120, 8160, 3960));

    // Every block is white on red, centred and word-wrapped.
    const auto bloc = [this](int i, const QString& texte, const QRect& place, const QFont& f) {
        auto* l = new QLabel(texte, SSPanel6);
        l->setObjectName(QStringLiteral("Label5_") + QString::number(i));
        l->setGeometry(place);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setFont(f);
        platform::setColours(l, blanc, rouge);
        Label5[size_t(i)] = l;
        return l;
    };
    bloc(3, QStringLiteral("ATTENTION"), twipsRect(2700, 300, 3000, 480),
         police(QStringLiteral("MS Sans Serif"), 13.5, true));
    QLabel* francais = bloc(2,
                            annulation ? QStringLiteral("\n  Les  données  de  l'année en cours seront "
                                                        "définitivement perdues")
                                       : QStringLiteral("Les données que vous allez importer vont écraser et "
                                                        "remplacer définitivement  les données actuelles."),
                            twipsRect(360, 960, 3780, 2040), police(QStringLiteral("MS Sans Serif"), 13.5, true));
    QLabel* arabe =
        bloc(4,
             annulation ? QStringLiteral("\nطـلـب  إلـغــاء  نـهـائـي  لـمـعـطـيات  الــسـنـة  الـدراسـيـة  "
                                         "الـحـالـيـة")
                        : QStringLiteral("الـمـعـطيات الجـديـدة سـوف تـعـوض و تـلـغـي نـهائـيا المعـطـيـات "
                                         "الـمـوجـودة حـالـيـا"),
             twipsRect(4260, 960, 3780, 2040), police(QStringLiteral("MS Sans Serif"), 18, true));
    arabe->setLayoutDirection(Qt::RightToLeft);
    // Our fonts are wider than the old ones: a warning is never cut.
    for (QLabel* l : {francais, arabe}) {
        QFont f = l->font();
        // Tests with the label's own contents rect and its centred word-wrap flags, so geometry
        // and text must already be set. Stops at 8 pixels.
        while (f.pixelSize() > 8 &&
               QFontMetrics(f)
                       .boundingRect(l->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, l->text())
                       .height() > l->contentsRect().height())
            f.setPixelSize(f.pixelSize() - 1);
        l->setFont(f);
    }

    // A button's index is the value it writes to retour: 0 for Annuler, 1 for Continuer.
    const char* const legendes[2] = {"Annuler", "Continuer"};
    const int gauches[2] = {1200, 5400};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(legendes[i]), SSPanel6);
        b->setObjectName(QStringLiteral("SSCommand2_") + QString::number(i));
        b->setGeometry(twipsRect(gauches[i], 3240, 1800, 540));
        b->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { SSCommand2_Click(i); });
        SSCommand2[size_t(i)] = b;
    }

    // Any exit without a button press reports 0, the Annuler answer.
    e.retour = 0;
    platform::centre_fenetre(this);
}

void F_ecrase::SSCommand2_Click(int index)
{
    // Callers read the answer from the shared state after the window unloads.
    etat().retour = index;
    unload();
}

void F_ecrase::desktopClose()
{
    SSCommand2_Click(0);
}
