/*
 * Builds a pupil's entry boxes, captions and option buttons from a ProfilFiche, and wires the keys
 * that move the focus between the boxes. The constructor creates each box the profile lists and
 * stores it by its Champ index. It gives each box a typing rule and watches it with this object's
 * event filter. Enter, Up and Down are connected as signals, while Left and Right are answered in
 * eventFilter through destination. Captions and buttons that have an Arabic text are collected in
 * arabes_, so that legendes_arabes can switch them later. montre fills the controls from a stored
 * pupil, and saisie_inscription and lit read them back.
 */
#include "register/windows/ChampsEleve.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/dossier.h"
#include "register/inscription.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>

#include <span>

using namespace registre;

namespace {

// Down the Latin column and the Arabic one to the birth date, back up, and
// from an Arabic box Left to its Latin twin: the same in every window.
const Saut sautsCommuns[] = {
    {Champ::Nom, Touche::Entree, Champ::Prenom},
    {Champ::Nom, Touche::Bas, Champ::Prenom},
    {Champ::Prenom, Touche::Entree, Champ::Lieu},
    {Champ::Prenom, Touche::Bas, Champ::Lieu},
    {Champ::Prenom, Touche::Haut, Champ::Nom},
    {Champ::Lieu, Touche::Entree, Champ::Naissance},
    {Champ::Lieu, Touche::Bas, Champ::Naissance},
    {Champ::Lieu, Touche::Haut, Champ::Prenom},
    {Champ::Naissance, Touche::Entree, Champ::Telephone},
    {Champ::Naissance, Touche::Bas, Champ::Telephone},
    {Champ::Naissance, Touche::Haut, Champ::Lieu},
    {Champ::Telephone, Touche::Haut, Champ::Naissance},
    {Champ::ANom, Touche::Entree, Champ::APrenom},
    {Champ::ANom, Touche::Bas, Champ::APrenom},
    {Champ::APrenom, Touche::Entree, Champ::ALieu},
    {Champ::APrenom, Touche::Bas, Champ::ALieu},
    {Champ::APrenom, Touche::Haut, Champ::ANom},
    {Champ::ALieu, Touche::Entree, Champ::Naissance},
    {Champ::ALieu, Touche::Bas, Champ::Naissance},
    {Champ::ALieu, Touche::Haut, Champ::APrenom},
    {Champ::ANom, Touche::Gauche, Champ::Nom},
    {Champ::APrenom, Touche::Gauche, Champ::Prenom},
    {Champ::ALieu, Touche::Gauche, Champ::Lieu},
};

// Each Latin box of a row and its Arabic twin.
constexpr std::pair<Champ, Champ> jumeaux[3] = {
    {Champ::Nom, Champ::ANom}, {Champ::Prenom, Champ::APrenom}, {Champ::Lieu, Champ::ALieu}};

// Gauche gives left and vertically centred, and so does any value that leaves the switch without
// returning.
Qt::Alignment alignement(Alignement a)
{
    switch (a) {
    case Alignement::Centre:
        return Qt::AlignCenter;
    case Alignement::Arabe:
        return registre::aDroite;
    case Alignement::Gauche:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The typing rule of each box.
void regle(InputBox* b, Champ champ, bool garde_focus)
{
    // Numero takes digits, the two dates take the date rule, and the Latin names take capitals,
    // Nom with a different flag from Prenom and Lieu. The Arabic boxes only read right to left.
    // Telephone gets no rule here beyond the length its caller sets.
    switch (champ) {
    case Champ::Numero:
        makeDigitBox(b);
        break;
    case Champ::Entree:
    case Champ::Naissance:
        makeDateBox(b);
        // The emptying hook is set only when the profile does not ask the date to keep the focus.
        if (!garde_focus) {
            // An impossible date is emptied as the focus leaves, and the focus goes.
            b->setLeaveHook([b] {
                // A blank box is never checked. Any other text is cleared when CTRL_Date returns
                // 1. Returning true lets the focus leave in both cases.
                if (!b->text().trimmed().isEmpty() && CTRL_Date(b->text()) == 1)
                    b->clear();
                return true;
            });
        }
        break;
    case Champ::Nom:
        makeCapitalsBox(b, false);
        break;
    case Champ::Prenom:
    case Champ::Lieu:
        makeCapitalsBox(b, true);
        break;
    case Champ::ANom:
    case Champ::APrenom:
    case Champ::ALieu:
        b->setLayoutDirection(Qt::RightToLeft);
        break;
    case Champ::Telephone:
        break;
    }
}

}  // namespace

ChampsEleve::ChampsEleve(const ProfilFiche& profil, QWidget* parent) : QObject(parent), profil_(profil)
{
    // A caption with no control name is skipped entirely.
    const auto legende = [&](const LegendeChamp& l, QWidget* dans, int marge) {
        if (!l.nom)
            return;
        QLabel* label =
            platform::makeCaption(QString::fromLatin1(l.nom), u8(l.fr), dans, twipsRect(l.place), l.alignement);
        // Captions with an Arabic text are remembered with their margin for legendes_arabes. Box
        // captions get 6, the option headings 0.
        if (l.ar)
            arabes_.push_back({label, l.ar, marge});
    };
    for (const BoiteChamp& b : profil_.boites) {
        for (const LegendeChamp& l : b.legendes)
            legende(l, parent, 6);
        InputBox* box =
            registre::boite(QString::fromLatin1(b.nom), parent, twipsRect(b.place), 0, alignement(b.alignement));
        regle(box, b.champ, profil_.date_garde_focus);
        limitTyping(box, b.longueur);
        box->installEventFilter(this);
        // Boxes are kept by their Champ's index, which eventFilter turns back into the Champ. A
        // profile listing one Champ twice keeps the later box.
        boites_[size_t(b.champ)] = box;
        selection_[size_t(b.champ)] = b.selection;
    }
    // The copy picture exists only when the profile gives it a place. Otherwise copie_ stays null,
    // and lecture_seule skips it.
    if (!profil_.copie.isEmpty()) {
        copie_ = platform::makePictureButton(QStringLiteral("Image2"), QStringLiteral("copie_arabe"),
                                             twipsRect(profil_.copie), parent,
                                             QStringLiteral("Recopier les noms en arabe"));
        connect(copie_, &platform::PictureButton::clicked, this, &ChampsEleve::copie_noms_arabes);
    }
    // The headings of the options stand over them, with no room after.
    legende(profil_.sexe.titre, parent, 0);
    construit_options(profil_.sexe, parent, groupeSexe_, sexe_.data());
    legende(profil_.statut.titre, parent, 0);
    construit_options(profil_.statut, parent, groupeStatut_, statut_.data());

    // The common jumps are connected first, then the window's own. If both give the same box and
    // key, both connections fire in that order, so the window's own jump gets the focus last.
    chaine(sautsCommuns);
    chaine(profil_.sauts);
}

void ChampsEleve::construit_options(const OptionsChamp& o, QWidget* parent, QButtonGroup*& groupe,
                                    QRadioButton** boutons)
{
    QWidget* dans = parent;
    // Groupe puts the buttons in a titled group box, Boite in a sunken framed box, and Aucun
    // straight on the parent. Only a frame takes place_cadre, and the button places are then
    // measured inside it.
    if (o.cadre == OptionsChamp::Groupe) {
        auto* g = new QGroupBox(QString::fromLatin1(o.titre_cadre), parent);
        g->setObjectName(QString::fromLatin1(o.nom_cadre));
        g->setFont(platform::captionFont());
        dans = g;
    } else if (o.cadre == OptionsChamp::Boite) {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        dans = f;
    }
    if (dans != parent)
        dans->setGeometry(twipsRect(o.place_cadre));
    // Each choice gets its own group, which is exclusive by default and owned by this object. So
    // sex and status buttons never uncheck each other, even on one parent.
    groupe = new QButtonGroup(this);
    for (int i = 0; i < o.nombre; ++i) {
        auto* b = new QRadioButton(u8(o.fr[size_t(i)]), dans);
        // Named from the prefix and position, e.g. "Option1_0", "Option1_1".
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(o.prefixe)).arg(i));
        // Button i sits at premiere moved by i times pas. With pas (0, 300), the third button is
        // 600 twips below the first.
        b->setGeometry(twipsRect(o.premiere.translated(o.pas * i)));
        b->setFont(platform::captionFont());
        groupe->addButton(b);
        if (o.ar[size_t(i)])
            arabes_.push_back({b, o.ar[size_t(i)], 0});
        boutons[i] = b;
    }
}

void ChampsEleve::chaine(std::span<const Saut> sauts)
{
    for (const Saut& s : sauts) {
        InputBox* de = boite(s.de);
        InputBox* vers = boite(s.vers);
        // Jumps to or from a box the profile did not build are dropped. Left and Right are skipped
        // here, because eventFilter answers them.
        if (!de || !vers || s.touche == Touche::Gauche || s.touche == Touche::Droite)
            continue;
        const auto signal = s.touche == Touche::Entree ? &InputBox::enterPressed
                            : s.touche == Touche::Haut ? &InputBox::upPressed
                                                       : &InputBox::downPressed;
        // With `vers` as the context, the connection ends when the destination box is destroyed.
        connect(de, signal, vers, [vers] { vers->setFocus(Qt::TabFocusReason); });
    }
}

bool ChampsEleve::eventFilter(QObject* watched, QEvent* event)
{
    auto* b = qobject_cast<InputBox*>(watched);
    // Only this object's field boxes are handled. Any other watched object goes straight to the
    // base filter.
    const auto it = b ? std::find(boites_.begin(), boites_.end(), b) : boites_.end();
    if (it == boites_.end())
        return QObject::eventFilter(watched, event);
    const auto champ = Champ(it - boites_.begin());
    if (event->type() == QEvent::FocusIn) {
        // Entering a box selects its text from the start, so typing replaces it.
        if (const int longueur = selection_[size_t(champ)])
            QTimer::singleShot(
                0, b, [b, longueur] { b->setSelection(0, std::min<int>(longueur, int(b->text().size()))); });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool fleche = k->key() == Qt::Key_Left || k->key() == Qt::Key_Right;
        // Only a bare Left or Right arrow, or one from the keypad, is considered. Shifted or other
        // modified arrows reach the box as usual.
        if (!fleche || k->modifiers() & ~Qt::KeypadModifier)
            return QObject::eventFilter(watched, event);
        const Touche touche = k->key() == Qt::Key_Left ? Touche::Gauche : Touche::Droite;
        // When there is a destination, the key is consumed, so the cursor does not move inside the
        // box. Without one, the arrow moves the cursor as usual.
        if (InputBox* vers = destination(champ, touche)) {
            vers->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

InputBox* ChampsEleve::destination(Champ de, Touche touche) const
{
    // The profile's jumps are searched before the common ones, so a window's own Left or Right
    // wins. The first match whose destination box exists is used.
    for (const std::span<const Saut> sauts :
         {std::span<const Saut>(profil_.sauts), std::span<const Saut>(sautsCommuns)}) {
        for (const Saut& s : sauts) {
            if (s.de == de && s.touche == touche && boite(s.vers))
                return boite(s.vers);
        }
    }
    return nullptr;
}

void ChampsEleve::legendes_arabes()
{
    // Outside langue 1, the French captions stay.
    if (etat().langue != 1)
        return;
    for (const Arabe& a : arabes_) {
        // Captions go through legende_arabe with their margin; option buttons only take the new
        // text.
        if (auto* l = qobject_cast<QLabel*>(a.controle))
            registre::legende_arabe(l, u8(a.texte), a.marge);
        else if (auto* b = qobject_cast<QRadioButton*>(a.controle))
            b->setText(u8(a.texte));
    }
}

void ChampsEleve::lecture_seule()
{
    // Slots of boxes the profile did not build are null and skipped.
    for (InputBox* b : boites_)
        if (b)
            b->setEnabled(false);
    for (QButtonGroup* g : {groupeSexe_, groupeStatut_})
        for (QAbstractButton* b : g->buttons())
            b->setEnabled(false);
    // The copy picture is hidden rather than disabled.
    if (copie_)
        copie_->hide();
}

// ---- Filling and reading ---------------------------------------------------------

QString ChampsEleve::texte(Champ champ) const
{
    const InputBox* b = boite(champ);
    return b ? b->text() : QString();
}

void ChampsEleve::montre_texte(Champ champ, const QString& texte)
{
    if (InputBox* b = boite(champ))
        b->setText(texte);
}

void ChampsEleve::montre(const FicheEleve& f)
{
    // The boxes the profile did not build are skipped by montre_texte.
    const std::pair<Champ, const QString&> textes[] = {
        {Champ::Numero, f.insc},   {Champ::Nom, f.nom},
        {Champ::Prenom, f.prenom}, {Champ::Lieu, f.lieu},
        {Champ::ANom, f.a_nom},    {Champ::APrenom, f.a_prenom},
        {Champ::ALieu, f.a_lieu},  {Champ::Naissance, f.naiss},
        {Champ::Entree, f.entree}, {Champ::Telephone, f.telephone1},
    };
    for (const auto& [champ, t] : textes)
        montre_texte(champ, t);
    // A status none of the three shows none, rather than the last pupil's.
    groupeStatut_->setExclusive(false);
    // With exclusivity off, the checked button can be unchecked. q = 2 checks only the second
    // button, while q = 0 leaves all of them unchecked. Exclusivity is restored afterwards, so the
    // user's clicks again keep exactly one.
    for (int k = 0; k < profil_.statut.nombre; ++k)
        statut_[size_t(k)]->setChecked(f.q == k + 1);
    groupeStatut_->setExclusive(true);
    // Sex 1 checks the first button; any other value, 0 included, checks the second.
    sexe_[f.sexe == 1 ? 0 : 1]->setChecked(true);
}

void ChampsEleve::vide_identite()
{
    for (const Champ c :
         {Champ::Nom, Champ::Prenom, Champ::Lieu, Champ::Naissance, Champ::ANom, Champ::APrenom, Champ::ALieu})
        montre_texte(c, QString());
    sexe_[0]->setChecked(true);
    statut_[0]->setChecked(true);
}

void ChampsEleve::efface_tirets()
{
    for (const Champ c : {Champ::Nom, Champ::Prenom, Champ::Lieu, Champ::Naissance}) {
        // Only a box whose trimmed text is exactly "-" is emptied: " - " is cleared, "-A" is kept.
        if (texte(c).trimmed() == QStringLiteral("-"))
            montre_texte(c, QString());
    }
}

void ChampsEleve::copie_noms_arabes()
{
    for (const auto& [latin, arabe] : jumeaux) {
        // An Arabic box that already holds text keeps it, so the copy never overwrites typing. A
        // twin the profile did not build is skipped.
        if (boite(arabe) && texte(arabe).trimmed().isEmpty())
            montre_texte(arabe, texte(latin));
    }
}

namespace {

// What the inscription and the dossier read alike.
template <class Saisie>
void lit_identite(Saisie& s, const std::function<QString(Champ)>& texte)
{
    // Both callers share this mapping. Each then reads the number, and the telephone or the
    // options, itself.
    s.entree = texte(Champ::Entree);
    s.nom = texte(Champ::Nom);
    s.prenom = texte(Champ::Prenom);
    s.lieu = texte(Champ::Lieu);
    s.naiss = texte(Champ::Naissance);
    s.a_nom = texte(Champ::ANom);
    s.a_prenom = texte(Champ::APrenom);
    s.a_lieu = texte(Champ::ALieu);
}

}  // namespace

SaisieInscription ChampsEleve::saisie_inscription() const
{
    SaisieInscription s;
    lit_identite(s, [this](Champ c) { return texte(c); });
    s.numero = texte(Champ::Numero);
    s.telephone = texte(Champ::Telephone);
    // 1 when the first sex button is checked, otherwise 2.
    s.sexe = sexe_[0]->isChecked() ? 1 : 2;
    // The second status button gives 2 and the third 3. Anything else, including no button checked
    // after montre, gives 1.
    s.q = statut_[1]->isChecked() ? 2 : statut_[2]->isChecked() ? 3 : 1;
    return s;
}

void ChampsEleve::lit(SaisieDossier& s) const
{
    lit_identite(s, [this](Champ c) { return texte(c); });
    s.insc = texte(Champ::Numero);
    // Masculine only when the first sex button is checked.
    s.masculin = sexe_[0]->isChecked();
    // A status button the profile did not build reads false.
    for (int k = 0; k < 3; ++k)
        s.statut[size_t(k)] = statut_[size_t(k)] && statut_[size_t(k)]->isChecked();
}
