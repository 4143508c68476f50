/*
 * Builds the panel of parents, addresses, telephones and remarks from a ProfilInformations. It is
 * a hidden raised frame holding a close picture, a title, eight rows of caption and box taken from
 * the rangees table, and an observations editor below them. All places come from the profile, so
 * one table serves both a typed and a read-only window. montre and lit move the FicheEleve and
 * SaisieDossier fields in the table's order. legendes_arabes swaps the caption texts in place.
 */
#include "register/windows/InformationsEleve.h"

#include "register/dossier.h"
#include "register/windows/apparence.h"

#include <QFrame>
#include <QPlainTextEdit>

using namespace registre;

namespace {

// The rows: the caption beside each box (Label1 index, none for the
// address's second line), its Arabic twin and what the dossier lets be typed.
struct Rangee {
    // Index in the Label1_n object names; -1 means the row has no caption.
    int label;
    const char* fr;
    const char* ar;
    // 30 or more makes the box reach the panel's right side; otherwise the box is p.courte wide.
    // The value is also the typing limit.
    int longueur;
};
// The constructor treats rows 6 and 7, the telephones, as digit boxes, so the row order matters.
const Rangee rangees[8] = {
    {16, "Nom du père", "اسـم  الأب", 20},    {22, "Profession", "مـهـنـتـه", 15},
    {23, "Nom de la mère", "إسـم  الأم", 20}, {24, "Profession", "مـهـنـتـهـا", 15},
    {25, "Adresse", "الـعـنـوان", 30},        {-1, "", "", 30},
    {26, "Téléphone 1", "الـهاتف 1", 15},     {28, "Téléphone 2", "الـهاتف 2", 15},
};
constexpr int labelObservations = 27;

}  // namespace

InformationsEleve::InformationsEleve(const ProfilInformations& p, QWidget* fenetre) : QObject(fenetre)
{
    panneau_ = new QFrame(fenetre);
    panneau_->setObjectName(QStringLiteral("SSPanel3"));
    panneau_->setGeometry(twipsRect(p.place));
    panneau_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panneau_->setLineWidth(3);
    panneau_->setAutoFillBackground(true);
    setColours(panneau_, QColor(), QColor(224, 236, 255));

    fermeture_ = platform::makePictureButton(QStringLiteral("Image1_1"), QStringLiteral("fermer"),
                                             twipsRect(120, 120, 480, 480), panneau_, QStringLiteral("Fermer"));
    // Width largeur - 720 + 120 puts the title's right edge at largeur + 120, the same edge as the
    // long boxes.
    titre_ = makeCaption(QStringLiteral("Label1_15"), QStringLiteral("Informations complémentaires"), panneau_,
                         twipsRect(720, 180, p.largeur - 720 + 120, 360), Qt::AlignCenter);
    titre_->setFont(police(QStringLiteral("Comic Sans MS"), 11, true));
    setColours(titre_, QColor(128, 0, 0));

    const int gauche = 120 + p.legende;
    for (int i = 0; i < 8; ++i) {
        const Rangee& r = rangees[i];
        // With maj's profile (haut 780, pas 480), row 3 stands at 780 + 3 * 480 = 2220 twips.
        const int haut = p.haut + i * p.pas;
        if (r.label >= 0)
            legendes_[size_t(i)] = makeCaption(QStringLiteral("Label1_%1").arg(r.label), u8(r.fr), panneau_,
                                               twipsRect(120, haut, p.legende, p.hauteur));
        // Telephones get makeDigitBox and their own limit below; boite is given 0 for them, so no
        // limit is set twice.
        const bool chiffres = i >= 6;
        auto* b = registre::boite(
            QStringLiteral("Text3_%1").arg(i), panneau_,
            twipsRect(gauche, haut, r.longueur >= 30 ? p.largeur - gauche + 120 : p.courte, p.hauteur),
            p.lecture_seule || chiffres ? 0 : r.longueur);
        if (p.lecture_seule) {
            b->setReadOnly(true);
            b->setEnabled(false);
        } else if (chiffres) {
            makeDigitBox(b);
            limitTyping(b, r.longueur);
        }
        boites_[size_t(i)] = b;
    }
    // Below the eighth row, centred in a row's slot. With maj's profile: 780 + 8 * 480 + (480 -
    // 360) / 2 = 4680.
    const int haut = p.haut + 8 * p.pas + (p.pas - p.hauteur) / 2;
    // Slot 5 is free because row 5 (the address's second line) has no caption, so it holds the
    // observations caption.
    legendes_[5] = makeCaption(QStringLiteral("Label1_%1").arg(labelObservations), QStringLiteral("Observations"),
                               panneau_, twipsRect(120, haut, p.legende, p.hauteur));
    observations_ = new QPlainTextEdit(panneau_);
    observations_->setObjectName(QStringLiteral("Text3_8"));
    observations_->setGeometry(twipsRect(gauche, haut, p.largeur - gauche + 120, p.hauteur_observations));
    observations_->setFont(captionFont());
    if (p.lecture_seule) {
        observations_->setReadOnly(true);
        observations_->setEnabled(false);
    }
    // Stays hidden until the window opens the panel.
    panneau_->hide();
}

void InformationsEleve::legendes_arabes()
{
    // Slot 5 is the observations caption, handled after the loop with its own text.
    for (int i = 0; i < 8; ++i) {
        if (i != 5)
            legende_arabe(legendes_[size_t(i)], u8(rangees[i].ar));
    }
    legende_arabe(legendes_[5], u8("مـلاحـظـات"));
    titre_->setText(u8("مـعـلـومـات  مـخـتـلـفـة"));
    titre_->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
}

void InformationsEleve::montre(const FicheEleve& f)
{
    // Same order as rangees and boites_, so box i shows field i.
    const QString champs[8] = {f.pere,     f.prof_p,   f.mere,       f.prof_m,
                               f.adresse1, f.adresse2, f.telephone1, f.telephone2};
    for (int i = 0; i < 8; ++i)
        boites_[size_t(i)]->setText(champs[i]);
    observations_->setPlainText(f.obs);
}

void InformationsEleve::lit(SaisieDossier& s) const
{
    QString* champs[8] = {&s.pere,     &s.prof_p,   &s.mere,       &s.prof_m,
                          &s.adresse1, &s.adresse2, &s.telephone1, &s.telephone2};
    for (int i = 0; i < 8; ++i)
        *champs[i] = boites_[size_t(i)]->text();
    s.obs = observations_->toPlainText();
}
