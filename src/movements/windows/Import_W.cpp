#include "movements/windows/Import_W.h"

#include "data/divisions.h"
#include "movements/import_eleves.h"
#include "movements/transfert.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/list_box.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"
#include "shared/windows/Form23.h"
#include "shared/windows/entry_boxes.h"

#include <QApplication>
#include <QLabel>

using platform::MsgBox;
using platform::police;
namespace mb = platform::mb;

namespace {

// Layout, in twips: the title, the date, the arrow, then the panel.
constexpr int hautSousTitre = 840;
constexpr int hautDate = 960;
constexpr int hautFleche = 1500;
constexpr int hautPanneau = 2160;

}  // namespace

Import_W::Import_W(std::shared_ptr<const BaseSoeur> base, QWidget* parent)
    : FenetrePassage(QStringLiteral("Import_W"), QColor(214, 228, 240), parent), base_(std::move(base))
{
    place_panneau(new PanneauSelection(profil_import(), std::make_unique<SourceSoeur>(base_), this), hautPanneau);
    construit_titre(QStringLiteral("Import à partir de WKORIM"), 5400);

    // The entry date of the imported pupils, above the panel.
    Label2_0 = new QLabel(QStringLiteral("En date du"), this);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setFont(platform::captionFont());
    Label2_0->setGeometry(QRect(largeur() / 2 - platform::twipsToPixels(1800), platform::twipsToPixels(hautDate),
                                platform::twipsToPixels(1500), platform::twipsToPixels(375)));
    Label2_0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = new platform::InputBox(QStringLiteral("Text1"), this);
    Text1->setGeometry(QRect(Label2_0->geometry().right() + platform::twipsToPixels(120), Label2_0->y(),
                             platform::twipsToPixels(1560), platform::twipsToPixels(375)));
    Text1->setFont(platform::captionFont());
    Text1->setAlignment(Qt::AlignCenter);
    makeDateBox(Text1);

    // The code page a Jet 3 file's texts were read in, left of the date, on
    // up to three lines between the title's shadow and the arrow.
    PageCode = new QLabel(texte_codage(*base_), this);
    PageCode->setObjectName(QStringLiteral("PageCode"));
    PageCode->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, false));
    PageCode->setGeometry(QRect(platform::twipsToPixels(240), platform::twipsToPixels(hautSousTitre),
                                Label2_0->x() - platform::twipsToPixels(360),
                                platform::twipsToPixels(hautFleche - 30 - hautSousTitre)));
    PageCode->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PageCode->setWordWrap(true);
    PageCode->setVisible(!PageCode->text().isEmpty());

    construit_bas(hautFleche, true, QStringLiteral("Procéder à l'importation"));

    // Opening, in the old order.
    Text1->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    panneau_->charge_liste_classes();
    charge_liste_classes_Destination();
    attend_choix();
}

Import_W::~Import_W() = default;

void Import_W::ouvre()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::Result<std::shared_ptr<const BaseSoeur>> base = BaseSoeur::lit(etat().fichier_import);
    QApplication::restoreOverrideCursor();
    if (!base.ok()) {
        MsgBox(base.error().description, mb::Critical, platform::programName());
        return;
    }
    // What was read short is said before anything is listed; the user goes
    // on with what was read, or stops.
    for (const Boite& b : boites_ouverture(*base.value(), etat().fichier_import)) {
        if (b.montre() != mb::Yes)
            return;
    }
    platform::showModal(new Import_W(base.value()));
}

void Import_W::charge_liste_classes_Destination()
{
    combo1->clear();
    const platform::Result<std::vector<Division>> classes = liste_divisions(etat().base_annee);
    if (!classes.ok()) {
        MsgBox(texte_erreur(classes.error()), mb::Exclamation, platform::programName());
        return;
    }
    // denom as stored, in both languages; each entry carries its class's
    // Num in the open year, whatever the origin's database.
    for (const Division& d : classes.value())
        combo1->addItem(d.denom, d.Num);
}

void Import_W::procede()
{
    // A date of 10 characters that is a real date: it is stored as the entry date.
    const QString date = Text1->text().trimmed();
    if (date.size() != 10 || !date_acceptee(date)) {
        MsgBox(QStringLiteral("Date d'entrée incorrecte"), mb::Critical, QStringLiteral("ATTENTION"));
        return;
    }
    // Positions in the lists of two databases say nothing: no test of the same class.
    if (const std::optional<QString> refus =
            refus_transfert(!combo1->currentKey().isNull(), false, panneau_->nombre_choisis())) {
        MsgBox(*refus, mb::Exclamation, QStringLiteral("ATTENTION"));
        return;
    }
    // Every chosen pupil is taken before the question; those who cannot be
    // stored are named together, and the user imports the others or none.
    QList<Eleve> eleves;
    QList<RefusSoeur> refuses;
    QList<std::pair<qsizetype, NaissanceIllisible>> naissances;  // by rank among `eleves`
    QList<std::pair<qsizetype, SansNom>> sans_nom;
    for (const qint32 cle : panneau_->cles_choisies()) {
        const EleveSoeur* s = base_->eleve(cle);
        if (!s)
            continue;  // a key the panel had from this file: never
        const EleveConverti c = convertit_eleve(*s);
        if (!c.depassements.isEmpty()) {
            refuses.append({base_->source(cle), c.depassements});
            continue;
        }
        if (c.naiss_illisible) {
            const CellulesEleve cellules = cellules_eleve(base_->source(cle), etat().langue == 1);
            naissances.append(
                {eleves.size(),
                 {{}, (cellules.nom + QLatin1Char(' ') + cellules.prenom).trimmed(), c.naiss_fichier}});
        }
        if (c.sans_nom)
            sans_nom.append({eleves.size(), {{}, s->insc}});
        eleves.append(c.eleve);
    }
    if (!refuses.isEmpty()) {
        const int reponse = boite_eleves_refuses(refuses, eleves.size(), etat().langue == 1).montre();
        if (eleves.isEmpty() || reponse != mb::Yes)
            return;
    }
    if (confirme(texte_transfert(int(eleves.size()), panneau_->nom_origine(), combo1->listText())) != 1)
        return;
    importe(eleves, naissances, sans_nom);
}

void Import_W::importe(const QList<Eleve>& eleves, QList<std::pair<qsizetype, NaissanceIllisible>> naissances,
                       QList<std::pair<qsizetype, SansNom>> sans_nom)
{
    const platform::Result<QList<qint32>> nums =
        importe_eleves(etat().base_annee, classe_destination(), Text1->text().trimmed(), eleves);
    if (!nums.ok()) {
        // Rolled back: the window keeps the choice, for another try or to leave.
        MsgBox(texte_erreur(nums.error()), mb::Exclamation, platform::programName());
        return;
    }
    for (const qint32 n : nums.value())
        suit_ajout_eleve(n);
    // Those without a name or whose birth date was not read, by the number the year gave them.
    const auto insc = [&](qsizetype rang) {
        const auto e = lit_eleve(etat().base_annee, nums.value().value(rang));
        return e.ok() && e.value() ? QVariant(e.value()->insc) : QVariant();
    };
    QList<NaissanceIllisible> illisibles;
    for (auto& [rang, n] : naissances) {
        n.insc = insc(rang);
        illisibles.append(n);
    }
    QList<SansNom> anonymes;
    for (auto& [rang, n] : sans_nom) {
        n.insc = insc(rang);
        anonymes.append(n);
    }
    MsgBox(texte_import_effectue(illisibles, anonymes), mb::Information, platform::programName());
    // The first class of both lists, its pupils loaded, nothing chosen; the date stays.
    recommence();
}
