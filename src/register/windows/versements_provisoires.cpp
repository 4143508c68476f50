/*
 * Lays out the dossier's payment half. The constructor makes every control of the fee area on
 * place.zone, and the hidden entry and receipt panels on place.fenetre, keeping each control in
 * arrays indexed by its control number (Label1, Image9, Option4, Option2, Text12). The other
 * methods only reach those stored pointers, so each of them must run after the constructor.
 * charge_versements empties the grid and total, legendes_arabes swaps in Arabic captions, and
 * panneau_saisie, validation and fermeture hand the entry panel and its two buttons to the
 * dossier. The four payment buttons and enregistre_versement only show that the function is not
 * available.
 */
#include "register/windows/versements_provisoires.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using platform::PictureButton;
using platform::police;
using platform::twipsRect;
using registre::u8;

namespace {

// Background of the four grid column headings, which get white text on it.
const QColor bleuEntetes(40, 70, 120);

// One payments-grid column: the Label1 index of its heading, its French and Arabic heading, and
// its width in twips. The four widths add up to 4250, and legendes_arabes reads titreAr through
// the same table.
struct Colonne {
    int label;
    const char* titre;
    const char* titreAr;
    int largeur;
};
// Grid3: receipt number, date, amount, object.
const Colonne colonnes[4] = {{65, "N°", "رقم", 720},
                             {68, "Date", "تاريخ", 1100},
                             {67, "Montant", "مبلغ", 1130},
                             {2, "Objet", "ملاحظة", 1300}};

struct Bouton {
    const char* legende;
    const char* legendeAr;
    const char* image;
};
// Index 3, the print button, is the one charge_versements greys out.
const Bouton boutons[4] = {{"Versem.", "الدفع", "nouveau"},
                           {"Corriger", "مراجعة", "corriger"},
                           {"Supprimer", "حذف", "supprimer"},
                           {"Impr.", "طباعة", "recu_imprimer"}};

// Left edge of the grid in twips; the headings start 15 twips further in, at 255.
constexpr int gaucheGrille = 240;

}  // namespace

VersementsProvisoires::VersementsProvisoires(const PlaceVersements& place, const CrochetsDossier& crochets)
    : crochets_(crochets)
{
    QWidget* zone = place.zone;
    label(69, "Frais de scolarité", zone, twipsRect(0, 0, 5400, 390));
    Label1[69]->setAlignment(Qt::AlignCenter);
    Label1[69]->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1[69], QColor(128, 0, 0));

    // The buttons stand 1200 twips apart, at 600, 1800, 3000 and 4200. Each caption is 1140 wide
    // and starts 330 to the left, so its centre is at gauche + 240, the centre of the 480-wide
    // button.
    for (int i = 0; i < 4; ++i) {
        const int gauche = 600 + i * 1200;
        PictureButton* b = platform::makePictureButton(QStringLiteral("Image9_%1").arg(i), u8(boutons[i].image),
                                                       twipsRect(gauche, 420, 480, 480), zone);
        QLabel* legende = b->addCaption(QStringLiteral("Label2_%1").arg(i), u8(boutons[i].legende));
        legende->setGeometry(twipsRect(gauche - 330, 930, 1140, 300));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
        platform::ajuste_police(legende, police(QStringLiteral("MS Sans Serif"), 8.25, true));
        // survol_principal may be null, and then the button joins no hover group.
        if (place.survol_principal)
            place.survol_principal->add(b);
        // The payments come with the fees: said as for a window not there yet.
        QObject::connect(b, &PictureButton::clicked, b, [] {
            platform::MsgBox(QStringLiteral("Fonction non disponible"), platform::mb::Information,
                             platform::programName());
        });
        // Stored so that legendes_arabes and charge_versements can reach button i and its caption.
        Image9[size_t(i)] = b;
    }

    // Each heading starts where the previous one ended: 255, 975, 2075 and 3205 twips.
    int x = gaucheGrille + 15;
    for (const Colonne& c : colonnes) {
        QLabel* l = label(c.label, c.titre, zone, twipsRect(x, 1290, c.largeur, 285));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        platform::setColours(l, Qt::white, bleuEntetes);
        l->setAutoFillBackground(true);
        x += c.largeur;
    }
    // Starts with one row, which charge_versements blanks; column widths and alignments come later
    // from prepare_grille_versements.
    Grid3 = new platform::Grid(QStringLiteral("Grid3"), zone);
    // 4550 twips wide: the four columns' 4250 plus 300 more. The vertical scroll bar is always
    // shown and the horizontal one never.
    Grid3->setGeometry(twipsRect(gaucheGrille, 1575, 4250 + 300, 1530));
    Grid3->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, false));
    Grid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid3->setCols(4);
    Grid3->setRowHeightTwips(285);
    Grid3->setRows(1);
    // The total, Label1[66], starts at 255 + 720 + 1100 = 2075, the left edge of the Montant
    // heading, and has the same 1130 width, so it stands under the amounts; it is right-aligned
    // like that column.
    label(66, "", zone, twipsRect(gaucheGrille + 15 + 720 + 1100, 3135, 1130, 330));
    Label1[66]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[66]->setFrameShape(QFrame::Box);

    // The entry panel, over the fee area, hidden until a payment is typed.
    QWidget* fenetre = place.fenetre;
    // Parented to the window rather than to the fee area, at 6120 twips from the window's left.
    SSPanel2 = new QFrame(fenetre);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setGeometry(twipsRect(6120, 1200, 5400, 3480));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setLineWidth(3);
    platform::setColours(SSPanel2, QColor(), QColor(255, 250, 230));
    // Label indices paired with captions. The rows are 510 twips apart, from 360 to 1890, above
    // the two buttons at 2640.
    const std::pair<int, const char*> saisie[4] = {{19, "Reçu N°"}, {17, "Date"}, {18, "Montant"}, {32, "Objet"}};
    for (int i = 0; i < 4; ++i)
        label(saisie[i].first, saisie[i].second, SSPanel2, twipsRect(240, 360 + i * 510, 1440, 360));
    Image3_7 =
        platform::makePictureButton(QStringLiteral("Image3_7"), QStringLiteral("valider"),
                                    twipsRect(1200, 2640, 615, 615), SSPanel2, QStringLiteral("Enregistrer"));
    Image3_8 = platform::makePictureButton(QStringLiteral("Image3_8"), QStringLiteral("fermer"),
                                           twipsRect(3000, 2640, 615, 615), SSPanel2, QStringLiteral("Fermer"));
    // The panel's own hover group, separate from survol_principal.
    auto* survol = new platform::HoverGroup(SSPanel2);
    survol->add(Image3_7);
    survol->add(Image3_8);
    SSPanel2->hide();

    // The receipt panel, its signature boxes filled at the dossier's loading.
    SSPanel6 = new QFrame(fenetre);
    SSPanel6->setObjectName(QStringLiteral("SSPanel6"));
    SSPanel6->setGeometry(twipsRect(6120, 1200, 5400, 4800));
    SSPanel6->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel6->setLineWidth(3);
    platform::setColours(SSPanel6, QColor(), QColor(255, 250, 230));
    label(39, "Imprimer ce reçu en  . . .", SSPanel6, twipsRect(240, 240, 4920, 330));
    const char* const langues[2] = {"Arabe", "Français"};
    const char* const copies[2] = {"(1) exemplaire", "(2) exemplaires"};
    // Option4 holds the two languages and Option2 the copy counts, side by side 2400 twips apart;
    // no button is checked here.
    for (int i = 0; i < 2; ++i) {
        Option4[size_t(i)] = new QRadioButton(u8(langues[i]), SSPanel6);
        Option4[size_t(i)]->setObjectName(QStringLiteral("Option4_%1").arg(i));
        Option4[size_t(i)]->setGeometry(twipsRect(360 + i * 2400, 600, 2160, 330));
        Option2[size_t(i)] = new QRadioButton(u8(copies[i]), SSPanel6);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        Option2[size_t(i)]->setGeometry(twipsRect(360 + i * 2400, 1020, 2160, 330));
    }
    label(45, "Signé par  . . .", SSPanel6, twipsRect(240, 1500, 4920, 330));
    // The receipt boxes take today's date, and the signer and observations from the shared state,
    // as they are at construction; later changes to that state do not reach the boxes.
    const EtatPartage& e = etat();
    const QString textes[5] = {platform::today().toString(QStringLiteral("dd/MM/yyyy")), e.signe_qualite,
                               e.signe_nom, e.observation1, e.observation2};
    // The -1 gives the fifth box, the second observation, no label of its own, so it sits under
    // the first observation's caption. The boxes run from 1920 to 3840 twips, 480 apart.
    const int libelles[5] = {40, 42, 43, 14, -1};
    const char* const titres[5] = {"Date", "Qualité", "Nom", "Observation", ""};
    for (int i = 0; i < 5; ++i) {
        const int haut = 1920 + i * 480;
        if (libelles[i] >= 0)
            label(libelles[i], titres[i], SSPanel6, twipsRect(240, haut, 1440, 360));
        Text12[size_t(i)] = new QLineEdit(textes[i], SSPanel6);
        Text12[size_t(i)]->setObjectName(QStringLiteral("Text12_%1").arg(i));
        Text12[size_t(i)]->setGeometry(twipsRect(1680, haut, 3480, 360));
    }
    SSPanel6->hide();
}

// Makes a bold 8.25 caption named after its index and records it in Label1[index], replacing any
// earlier pointer at that index; index must be below 70.
QLabel* VersementsProvisoires::label(int index, const char* texte, QWidget* parent, const QRect& place)
{
    auto* l = new QLabel(u8(texte), parent);
    l->setObjectName(QStringLiteral("Label1_%1").arg(index));
    l->setGeometry(place);
    platform::ajuste_police(l, police(QStringLiteral("MS Sans Serif"), 8.25, true));
    Label1[size_t(index)] = l;
    return l;
}

// Repeats the widths of the colonnes table. Amounts are right-aligned, number and date centred,
// and the object column keeps the grid's default.
void VersementsProvisoires::prepare_grille_versements()
{
    const int largeurs[4] = {720, 1100, 1130, 1300};
    for (int c = 0; c < 4; ++c)
        Grid3->setColWidth(c, largeurs[c]);
    Grid3->setColAlignment(0, platform::Grid::Centre);
    Grid3->setColAlignment(1, platform::Grid::Centre);
    Grid3->setColAlignment(2, platform::Grid::Right);
}

// Resets the fee area to its empty state: one blank row, no total, and the print button with its
// caption greyed out.
void VersementsProvisoires::charge_versements(qint32)
{
    Grid3->setRows(1);
    for (int c = 0; c < 4; ++c)
        Grid3->setText(0, c, QString());
    Label1[66]->clear();
    Image9[3]->setEnabled(false);
    Image9[3]->caption()->setEnabled(false);
}

void VersementsProvisoires::enregistre_versement()
{
    platform::MsgBox(QStringLiteral("Fonction non disponible"), platform::mb::Information,
                     platform::programName());
    // After the message, sets retour in the shared state to 1, whatever the user answered.
    etat().retour = 1;
}

void VersementsProvisoires::legendes_arabes()
{
    // Only langue 1 gets Arabic captions; any other value leaves the French ones from the
    // constructor.
    if (etat().langue != 1)
        return;
    const QFont arabe = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    // The title gets a 14-point font, the button captions 12, and the remaining labels 9.75.
    Label1[69]->setText(u8("نـفـقـات  الـتـمـدرس"));
    platform::ajuste_police(Label1[69], police(QStringLiteral("MS Sans Serif"), 14, true));
    for (int i = 0; i < 4; ++i) {
        QLabel* l = Image9[size_t(i)]->caption();
        l->setText(u8(boutons[i].legendeAr));
        platform::ajuste_police(l, police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    for (const Colonne& c : colonnes)
        Label1[size_t(c.label)]->setText(u8(c.titreAr));
    // Every index here was created by the constructor, in the fee area or in one of the two
    // panels; an index not built there would hold a null pointer.
    const std::pair<int, const char*> textes[] = {
        {40, "تاريخ"},   {42, "الوظيفة"}, {43, "الإسم"},   {14, "ملاحظة"},  {39, "طباعة الوصل في "},
        {45, "التوقيع"}, {19, "رقـم"},    {18, "مـبـلـغ"}, {17, "تـاريـخ"}, {32, "ملاحـظـة"},
    };
    for (const auto& [i, t] : textes) {
        Label1[size_t(i)]->setText(u8(t));
        platform::ajuste_police(Label1[size_t(i)], arabe);
    }
    const char* const langues[2] = {"عربية", "فرنسية"};
    const char* const copies[2] = {"نسخة واحدة 1", "نسختين 2"};
    for (int i = 0; i < 2; ++i) {
        Option4[size_t(i)]->setText(u8(langues[i]));
        Option2[size_t(i)]->setText(u8(copies[i]));
    }
}

// The entry panel, which starts hidden.
QWidget* VersementsProvisoires::panneau_saisie() const
{
    return SSPanel2;
}
