/*
 * Builds the password-change window with one tab per level; each tab holds boxes for the current,
 * new and confirmed password plus save and close buttons. enregistre copies the typed texts,
 * trimmed and upper-cased, and the level's stored password into the shared texts. CTRL_Mot_Passe
 * judges them, and sauve_mot_passe saves a passed change. controles_negatifs_ is kept across saves
 * until the window closes.
 */
#include "frame/windows/New_MPS.h"

#include "frame/verrou.h"
#include "platform/number_text.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

using platform::InputBox;
using platform::PictureButton;
using platform::twipsRect;

namespace {

// Gives the top of each label row. The boxes start 30 twips higher, which centres a 360-twip box
// on a 300-twip label.
const int hautLignes[3] = {300, 780, 1260};

}  // namespace

New_MPS::New_MPS(QWidget* parent) : platform::Form(QStringLiteral("New_MPS"), parent)
{
    setWindowTitle(QStringLiteral("Mot d'accès"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(5400, 3540));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(120, 120, 5160, 3300));
    survol_ = new platform::HoverGroup(SSTab1);
    survol_->watch(SSTab1->tabBar());

    // One tab a level: its boxes, its labels (current, new, confirmation) and
    // its save and close buttons, as numbered on the old form.
    const auto construit = [this](int niveau, std::array<InputBox*, 4>& boites, const int(&etiquettes)[3],
                                  int sauve, int ferme) {
        // The page name and the tab title both carry the level number.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Niveau") + QString::number(niveau));
        SSTab1->addTab(page, QStringLiteral("Niveau ") + QString::number(niveau));
        survol_->watch(page);
        static const char* const legendes[3] = {"Mot actuel", "Nouveau", "Confirmation"};
        const QString prefixe = niveau == 1 ? QStringLiteral("Text1_") : QStringLiteral("Text2_");
        for (int i = 0; i < 3; ++i) {
            // etiquettes supplies the label indices: level 1 uses 4, 5, 6 and level 2 uses 3, 2,
            // 1, for current, new and confirmation.
            QLabel*& label = Label1[size_t(etiquettes[i])];
            label = new QLabel(QString::fromLatin1(legendes[i]), page);
            label->setObjectName(QStringLiteral("Label1_") + QString::number(etiquettes[i]));
            label->setGeometry(twipsRect(240, hautLignes[i], 2040, 300));
            // Slot 0 of each box array is never filled; the boxes occupy slots 1 to 3.
            InputBox*& boite = boites[size_t(i) + 1];
            boite = new InputBox(prefixe + QString::number(i + 1), page);
            boite->setGeometry(twipsRect(2400, hautLignes[i] - 30, 1980, 360));
            boite->setEchoMode(QLineEdit::Password);
            boite->setMaxLength(8);
        }
        platform::chainBoxes({boites[1], boites[2], boites[3]});
        // Only the confirmation box saves on Enter.
        connect(boites[3], &InputBox::enterPressed, this, [this, niveau] { enregistre(niveau); });

        const auto bouton = [this, page](int index, int gauche, QStyle::StandardPixmap image,
                                         const QString& aide) {
            auto* b = new PictureButton(QStringLiteral("Image1_") + QString::number(index), page);
            b->setGeometry(twipsRect(gauche, 1860, 600, 600));
            b->setIcon(style()->standardIcon(image));
            b->setToolTip(aide);
            survol_->add(b);
            // Sets the Image1 slots: level 1 saves with 2 and closes with 3, while level 2 saves
            // with 5 and closes with 4.
            Image1[size_t(index)] = b;
            return b;
        };
        connect(bouton(sauve, 1320, QStyle::SP_DialogSaveButton, QStringLiteral("Enregistrer")),
                &PictureButton::clicked, this, [this, niveau] { enregistre(niveau); });
        connect(bouton(ferme, 3240, QStyle::SP_DialogCloseButton, QStringLiteral("Fermer")),
                &PictureButton::clicked, this, &New_MPS::unload);
    };
    construit(1, Text1, {4, 5, 6}, 2, 3);
    construit(2, Text2, {3, 2, 1}, 5, 4);

    platform::centre_fenetre(this);
    // Opens on the level 1 tab, which matches showEvent's focus on Text1[1].
    SSTab1->setCurrentIndex(0);
    // Runs after both tabs exist, since it rewrites labels of both levels.
    legendes_arabes();
    controles_negatifs_ = 0;
}

void New_MPS::showEvent(QShowEvent* event)
{
    platform::Form::showEvent(event);
    Text1[1]->setFocus(Qt::OtherFocusReason);
}

void New_MPS::legendes_arabes()
{
    // The French captions from construit stay unless the language is Arabic.
    if (etat().langue != 1)
        return;
    // Each loop covers the level 1 and level 2 label of one row: current, then new, then
    // confirmation, matching the etiquettes lists.
    for (const int i : {4, 3})
        Label1[size_t(i)]->setText(QStringLiteral("الكلمة  الحالية"));
    for (const int i : {5, 2})
        Label1[size_t(i)]->setText(QStringLiteral("الكلمة الجديدة"));
    for (const int i : {6, 1})
        Label1[size_t(i)]->setText(QStringLiteral("تأكيد  الإختيار"));
}

void New_MPS::enregistre(int niveau)
{
    const std::array<InputBox*, 4>& boites = niveau == 1 ? Text1 : Text2;
    EtatPartage& e = etat();
    // Trimmed and upper-cased, so case and surrounding spaces make no difference to the check.
    e.texte3 = boites[1]->text().trimmed().toUpper();
    e.texte4 = boites[2]->text().trimmed().toUpper();
    e.texte5 = boites[3]->text().trimmed().toUpper();
    // Not put in capitals: the stored text may be a hash.
    e.texte = (niveau == 1 ? e.mot_passe1 : e.mot_passe2).trimmed();

    bool ferme = false;
    // After a passed check, the window closes only if the write succeeds. After a refused check,
    // it closes once controles_negatifs_ has reached 3.
    if (CTRL_Mot_Passe(controles_negatifs_))
        ferme = sauve_mot_passe(niveau);  // a failed write keeps the window open
    else
        ferme = controles_negatifs_ >= 3;
    // Empties the typed boxes whatever the outcome, before any unload.
    efface_mots_tapes();
    if (ferme)
        unload();
}
