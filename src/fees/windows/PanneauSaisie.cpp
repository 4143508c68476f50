/*
 * Entry panel for a payment's number, date, amount and object, used to add, correct or delete a
 * payment through moteur_. prepare_nouveau or prepare_correction fills the boxes and sets
 * nouveau_, which tells enregistre whether to write a new row or correct one, so one of them must
 * run first. enregistre and supprime let moteur_ check and write, then report each outcome in a
 * message box. enregistre also leaves etat().retour at 1 or 8 for the window to read.
 */
#include "fees/windows/PanneauSaisie.h"

#include "fees/windows/ListeVersements.h"
#include "fees/windows/controles.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/habillage.h"

#include <QLabel>

using platform::MsgBox;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

using habillage::u8;

// An empty title when the style has none.
QString titre_boite(const StyleBoite& style)
{
    return style.titre ? u8(style.titre) : QString();
}

QFont gras()
{
    return police(QStringLiteral("MS Sans Serif"), 8.25, true);
}

}  // namespace

// moteur_ is bound to the year's base and the profile's kind of payment for the panel's whole
// life. The labels sit 15 below each box's top, and the cancel picture stands 840 to the right of
// OK.
PanneauSaisie::PanneauSaisie(const ProfilPanneau& profil, QWidget* parent)
    : QFrame(parent), profil_(profil), moteur_(etat().base_annee, profil.sorte)
{
    const PlaceSaisie& p = *profil_.saisie;
    controles::prepare_panneau(this, QStringLiteral("SSPanel2"), twipsRect(p.panneau));

    titre_ = controles::etiquette(QString::fromLatin1(p.titre), u8(profil_.titre_nouveau.fr),
                                  twipsRect(240, 150, p.largeur_titre, 390), this);
    titre_->setAlignment(Qt::AlignCenter);
    titre_->setFrameShape(QFrame::Box);
    titre_->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    platform::setColours(titre_, controles::rougeFonce, controles::creme);
    for (int i = 0; i < 4; ++i) {
        libelles_[size_t(i)] = controles::etiquette(QStringLiteral("Label1_%1").arg(p.libelles[size_t(i)].index),
                                                    p.libelles[size_t(i)].texte.texte(false),
                                                    twipsRect(240, p.hauts[size_t(i)] + 15, 1260, 315), this);
        libelles_[size_t(i)]->setFont(gras());
    }
    const controles::BoitesSaisie saisie =
        controles::boites_saisie(this, QString::fromLatin1(p.numero), QString::fromLatin1(p.boites), p.hauts,
                                 police(QStringLiteral("MS Sans Serif"), 9.75, true));
    numero_ = saisie.numero;
    boites_ = saisie.boites;

    ok_ = controles::bouton_image(QString::fromLatin1(p.ok), "valider",
                                  twipsRect(p.place_ok.x(), p.place_ok.y(), 540, 540), this);
    ok_->setToolTip(QStringLiteral("OK"));
    annule_ = controles::bouton_image(QString::fromLatin1(p.annule), "fermer",
                                      twipsRect(p.place_ok.x() + 840, p.place_ok.y(), 540, 540), this);
    annule_->setToolTip(QStringLiteral("Annuler"));
    auto* survol = new platform::HoverGroup(this);
    survol->add(ok_);
    survol->add(annule_);
    hide();
}

void PanneauSaisie::legendes_arabes()
{
    // Applied whatever the interface language, unlike the receipt panel's legendes_arabes.
    const QFont arabe = police(QStringLiteral("MS Sans Serif"), profil_.saisie->points_arabes, true);
    for (int i = 0; i < 4; ++i) {
        libelles_[size_t(i)]->setText(profil_.saisie->libelles[size_t(i)].texte.texte(true));
        libelles_[size_t(i)]->setFont(arabe);
    }
}

// Two rules: with titres_arabes_sauf_francais, every language but -1 gives Arabic titles;
// otherwise only language 1 does. For language 0, the first rule gives Arabic and the second
// French.
bool PanneauSaisie::titres_arabes() const
{
    const int langue = etat().langue;
    return profil_.titres_arabes_sauf_francais ? langue != -1 : langue == 1;
}

// When no number can be had, the error is shown, the boxes keep what they had, and false is
// returned. Otherwise the date is today's and the amount and object are emptied.
bool PanneauSaisie::prepare_nouveau()
{
    platform::Result<QString> numero = moteur_.numero_suivant();
    if (!numero.ok()) {
        signale(numero.error());
        return false;
    }
    numero_->setText(numero.value());
    boites_[0]->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    boites_[1]->clear();
    boites_[2]->clear();
    titre_->setText(profil_.titre_nouveau.texte(titres_arabes()));
    nouveau_ = true;
    return true;
}

// Returns false and changes nothing when the list is empty or has no row chosen. The number and
// date come from the shown cells 0 and 1.
bool PanneauSaisie::prepare_correction(const ListeVersements& liste)
{
    const Versement* v = liste.versement_choisi();
    if (liste.vide() || !v)
        return false;
    titre_->setText(profil_.titre_correction.texte(titres_arabes()));
    numero_->setText(liste.cellule(0));
    boites_[0]->setText(liste.cellule(1));
    // The stored amount and object as the boxes hold them: the grouped cell
    // would not fit the amount box, and the object's leading blank would cut
    // its last letter off a full object.
    boites_[1]->setText(texte_saisi(v->montant));
    boites_[2]->setText(v->Objet.trimmed());
    nouveau_ = false;
    return true;
}

void PanneauSaisie::montre()
{
    show();
    raise();
}

// retour starts at 1; refusals and failures set it to 8. moteur_.controle checks the typed values
// first, and only when it passes is anything written. When it fails, the switch reports its own
// issue. A new payment first calls recharge, and a failed reload ends with Echec before any write.
// Introuvable hides the panel and leaves retour at 1. Fait runs ecrit before the message and then
// hides the panel, while a refusal keeps it open.
Issue PanneauSaisie::enregistre(qint32 eleve, const std::function<bool()>& recharge,
                                const std::function<void()>& ecrit)
{
    EtatPartage& e = etat();
    e.retour = 1;
    const SaisieVersement saisie{numero_->text(), boites_[0]->text(), boites_[1]->text(), boites_[2]->text()};
    ReponseVersement r = moteur_.controle(saisie);
    if (r.fait() && nouveau_) {
        // What the window shows is read again before a new row, outside the write.
        if (recharge && !recharge()) {
            e.retour = 8;
            return Issue::Echec;
        }
        r = moteur_.nouveau(eleve, saisie);
    } else if (r.fait()) {
        r = moteur_.corrige(saisie);
    }
    switch (r.issue) {
    case Issue::Refuse:
        montre_refus(r);
        e.retour = 8;
        break;
    case Issue::Introuvable:
        MsgBox(texte_introuvable());
        hide();
        break;
    case Issue::Echec:
        // Nothing was written; what was typed stays for another try.
        signale(r.erreur);
        e.retour = 8;
        break;
    case Issue::Fait:
        if (ecrit)
            ecrit();
        MsgBox(u8(profil_.enregistre), profil_.style_enregistre.style, titre_boite(profil_.style_enregistre));
        hide();
        break;
    }
    return r.issue;
}

// Returns nullopt, with nothing done, when the user does not answer Yes; otherwise it returns the
// engine's issue. The panel's visibility is left as it was.
std::optional<Issue> PanneauSaisie::supprime(qint64 recu, const std::function<void()>& ecrit)
{
    if (MsgBox(u8(profil_.confirme_suppression), mb::YesNo | mb::Question, QStringLiteral("Confirmation")) !=
        mb::Yes)
        return std::nullopt;
    const ReponseVersement r = moteur_.supprime(recu);
    switch (r.issue) {
    case Issue::Refuse:
        montre_refus(r);
        break;
    case Issue::Introuvable:
        MsgBox(texte_introuvable());
        break;
    case Issue::Echec:
        signale(r.erreur);
        break;
    case Issue::Fait:
        if (ecrit)
            ecrit();
        MsgBox(u8(profil_.supprime), profil_.style_supprime.style, titre_boite(profil_.style_supprime));
        break;
    }
    return r.issue;
}

// Earlier-year refusals use the plain message box, others the profile's style and title.
void PanneauSaisie::montre_refus(const ReponseVersement& r)
{
    // The earlier-year refusal as the menus show it.
    if (r.annee_anterieure)
        MsgBox(r.refus);
    else
        MsgBox(r.refus, profil_.refus.style, titre_boite(profil_.refus));
}

// Shown as a critical message with the program's name as title.
void PanneauSaisie::signale(const platform::Error& erreur)
{
    MsgBox(texte_erreur(erreur), mb::Critical, platform::programName());
}
