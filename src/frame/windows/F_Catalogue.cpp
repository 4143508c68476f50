/*
 * Builds a fixed-size catalogue window and fills it with one of two pages. The constructor lays
 * out a shadowed heading, three picture buttons, six entry panels of one picture and five lines
 * each, a remarks panel of five lines and a framed notice. A hidden frame keeps the pictures of
 * both pages, so a page switch only copies picture sources. affiche_page_1 and affiche_page_2
 * write the panel titles, the pictures, the heading and all 35 lines, and the buttons reach them
 * through change_page and change_langue. The language flag in etat() is -1 for French and 1 for
 * Arabic; it is set to French on opening and flipped by negation.
 */
#include "frame/windows/F_Catalogue.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

using platform::HoverGroup;
using platform::Picture;
using platform::PictureButton;
using platform::police;
using platform::setColours;
using platform::twipsRect;

namespace {

// The catalogue's content is ours: products of our own, no real maker.
struct Page {
    // Holds one title for each of the six entry panels, then the title of the remarks panel, in
    // panel order.
    const char* titres[7];
    // Holds the picture names of the six entry panels. The constructor loads them into the hidden
    // cache at 30 to 35 for page1 and at 40 to 45 for page2.
    const char* images[6];
};

// The page 1 titles carry both languages, so a change of language does not rewrite them.
const Page page1 = {
    {"Bulletins  -  كشوف النقاط", "Emplois du temps  -  استعمال الزمن", "Bibliothèque  -  المكتبة",
     "Absences  -  الغيابات", "Examens  -  الامتحانات", "Laboratoire  -  المخبر", "Remarques  -  ملاحظات"},
    {"cat_calcul", "cat_calendrier", "cat_repertoire", "cat_tableur", "cat_tableau", "cat_sciences"},
};

const Page page2 = {
    {"Bureautique", "Dessin", "Outils", "Multimédia", "Parc informatique", "Réseau", "Remarques"},
    {"cat_bureau", "cat_dessin", "cat_outils", "cat_multimedia", "cat_ordinateur", "cat_reseau"},
};

// Lines of each panel from the top, by control index: Label1(0) to Label1(34).
// Panels 1, 2 and 3 number their lines from the bottom up.
const char* const page1Francais[35] = {
    // panel 0
    "Saisie des notes par classe",
    "et par matière.",
    "Moyennes, rangs et appréciations calculés",
    "automatiquement ; bulletins imprimés en",
    "français ou en arabe.",
    // panel 1, Label1(5) to Label1(9)
    "des plannings de la semaine.",
    "contrôle des chevauchements et impression",
    "Répartition des salles et des heures,",
    "et des enseignants.",
    "Emplois du temps des classes",
    // panel 2, Label1(10) to Label1(14)
    "matière et par niveau.",
    "livres en retard et état du fonds par",
    "Prêts et retours des élèves, rappels des",
    "et des manuels scolaires.",
    "Inventaire des livres",
    // panel 3, Label1(15) to Label1(19)
    "en un seul geste.",
    "d'avertissement aux parents, imprimées",
    "Justificatifs, cumuls par période et lettres",
    "des élèves au jour le jour.",
    "Absences et retards",
    // panel 4
    "Organisation des examens",
    "blancs et des compositions.",
    "Répartition des candidats par salle, listes",
    "d'appel, procès-verbaux et relevés des",
    "résultats.",
    // panel 5
    "Matériel et produits",
    "du laboratoire.",
    "Stocks, commandes et consommations par",
    "séance de travaux pratiques, avec alertes",
    "de réapprovisionnement.",
    // remarks
    "Tous nos logiciels partagent la présentation de Velmora.",
    "Ils fonctionnent sur un seul poste, en français ou en arabe.",
    "Les données d'une année passent à la suivante sans ressaisie.",
    "Une version d'essai est remise sur simple demande.",
    "Renseignements auprès de l'équipe Velmora.",
};

// Keeps the same order as page1Francais entry by entry, so the bottom-up numbering of panels 1 to
// 3 holds in both languages. Page 2 has only a French list.
const char* const page1Arabe[35] = {
    "حجز النقاط حسب القسم",
    "و حسب المادة.",
    "حساب المعدلات و الرتب و الملاحظات",
    "آليا، و طبع الكشوف باللغة العربية",
    "أو باللغة الفرنسية.",
    "الأسبوع.",
    "التداخلات، و طبع جداول",
    "توزيع القاعات و الساعات، و مراقبة",
    "و للأساتذة.",
    "استعمال الزمن للأقسام",
    "حسب المادة و المستوى.",
    "بالكتب المتأخرة، و حالة الرصيد",
    "إعارة الكتب للتلاميذ و إرجاعها، و التذكير",
    "و الكتب المدرسية.",
    "جرد الكتب",
    "بضغطة واحدة.",
    "الإنذار إلى الأولياء، تطبع",
    "المبررات، و المجاميع حسب الفترة، و رسائل",
    "يوما بيوم.",
    "غيابات التلاميذ و تأخراتهم",
    "تنظيم الامتحانات التجريبية",
    "و الفروض.",
    "توزيع المترشحين على القاعات، و قوائم",
    "المناداة، و المحاضر، و كشوف",
    "النتائج.",
    "عتاد المخبر",
    "و مواده.",
    "المخزون، و الطلبيات، و الاستهلاك حسب",
    "حصص الأعمال التطبيقية، مع التنبيه",
    "عند نفاد المواد.",
    "لجميع برامجنا نفس واجهة فلمورا.",
    "تعمل على جهاز واحد، بالعربية أو بالفرنسية.",
    "تنتقل معطيات السنة إلى السنة الموالية دون إعادة حجز.",
    "تسلم نسخة تجريبية عند الطلب.",
    "للاستعلام، اتصلوا بفريق فلمورا.",
};

const char* const page2Francais[35] = {
    "Courrier et documents",
    "du secrétariat.",
    "Modèles de lettres, registre du courrier",
    "arrivé et départ, carnet d'adresses et",
    "publipostage.",
    "sur des modèles simples.",
    "manifestations et diplômes, préparés",
    "Plans des locaux, badges, affiches des",
    "de l'établissement.",
    "Plans et affiches",
    "vérification des disques.",
    "nettoyage des fichiers temporaires et",
    "Sauvegarde planifiée des dossiers,",
    "de maintenance.",
    "Petits outils",
    "pour les réunions.",
    "en classe et préparation de présentations",
    "Classement des supports de cours, lecture",
    "pédagogiques.",
    "Diaporamas et vidéos",
    "Inventaire des postes",
    "et des imprimantes.",
    "Suivi des pannes, des interventions et des",
    "consommables, avec l'historique de chaque",
    "appareil.",
    "Partage de fichiers",
    "entre les postes.",
    "Dossiers communs du secrétariat et de la",
    "direction, droits d'accès par utilisateur",
    "et journal des connexions.",
    "Ces outils complètent nos logiciels de scolarité.",
    "Chacun s'installe seul, sans autre logiciel à acheter.",
    "Ils sont livrés avec un guide d'utilisation en français.",
    "La formation du personnel peut être assurée sur place.",
    "Renseignements auprès de l'équipe Velmora.",
};

// The panels in two columns of three: left 0, 3, 5 and right 1, 4, 2 from the top.
const QPoint placesPanneaux[6] = {{120, 780}, {5460, 780}, {5460, 4920}, {120, 2850}, {5460, 2850}, {120, 4920}};
// The first line of each panel and the way its numbers run down the panel.
const int premiereLigne[6] = {0, 9, 14, 19, 20, 25};
// Together with premiereLigne, gives the label of line k (k = 0 at the top) as premiereLigne +
// sensLignes × k. Panel 1 runs 9, 8, 7, 6, 5, and panel 4 runs 20 to 24.
const int sensLignes[6] = {1, -1, -1, -1, 1, 1};

// Two columns of 5220 twips fit with 120-twip margins: the left column starts at 120 and the right
// one at 120 + 5220 + 120 = 5460.
constexpr int largeurPanneau = 5220;
// The rows start 2070 twips apart (780, 2850, 4920), which leaves 60 twips between panels. The
// last row ends at 6930, above the remarks panel at 7020.
constexpr int hauteurPanneau = 2010;

}  // namespace

F_Catalogue::F_Catalogue(QWidget* parent) : platform::Form(QStringLiteral("F_Catalogue"), parent)
{
    // Leaves a title and a close button only, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsSize(10800, 9300));

    // Created before Label2_1 so that it is drawn beneath it. Sitting 90 twips right and down on a
    // dark grey background, it shows as the heading's shadow and never gets text.
    Label2_0 = new QLabel(this);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setGeometry(twipsRect(1890, 210, 7200, 540));
    setColours(Label2_0, Qt::black, QColor(64, 64, 64));
    Label2_1 = new QLabel(this);
    Label2_1->setObjectName(QStringLiteral("Label2_1"));
    Label2_1->setGeometry(twipsRect(1800, 120, 7200, 540));
    Label2_1->setAlignment(Qt::AlignCenter);
    Label2_1->setFrameShape(QFrame::Box);
    setColours(Label2_1, QColor(192, 0, 0), QColor(255, 255, 192));

    // Each entry gives Image1(0) to Image1(2) its box in twips, its picture name and its tooltip,
    // in the order the three connections below expect.
    const struct {
        QRect r;
        const char* image;
        const char* bulle;
    } boutons[3] = {
        {{9360, 120, 540, 540}, "page_suivante", "Autre page"},
        {{10020, 120, 540, 540}, "fermer", "Fermer"},
        {{240, 120, 540, 540}, "langue", "Français / Arabe"},
    };
    // The window's background puts out the three buttons; a panel, its pictures.
    auto* survol = new HoverGroup(this);
    for (int i = 0; i < 3; ++i) {
        Image1[i] = new PictureButton(QStringLiteral("Image1_%1").arg(i), this);
        Image1[i]->setGeometry(
            twipsRect(boutons[i].r.x(), boutons[i].r.y(), boutons[i].r.width(), boutons[i].r.height()));
        Image1[i]->setSource(QString::fromUtf8(boutons[i].image));
        Image1[i]->setToolTip(QString::fromUtf8(boutons[i].bulle));
        Image1[i]->setCursor(Qt::PointingHandCursor);
        survol->add(Image1[i]);
    }
    connect(Image1[0], &PictureButton::clicked, this, &F_Catalogue::change_page);
    // unload is the base form's close.
    connect(Image1[1], &PictureButton::clicked, this, &F_Catalogue::unload);
    connect(Image1[2], &PictureButton::clicked, this, &F_Catalogue::change_langue);

    // Never shown: its pictures only hold the sources that the pages copy into Image2.
    SSFrame1 = new QFrame(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->hide();
    for (int i = 0; i < 6; ++i) {
        // Each entry picture is loaded twice, once per page, so Image2_cache holds 30+i for page 1
        // and 40+i for page 2. The other slots of the 46 stay null.
        for (const auto& [base, page] : {std::pair{30, &page1}, std::pair{40, &page2}}) {
            auto* cache = new Picture(QStringLiteral("Image2_%1").arg(base + i), SSFrame1);
            cache->setSource(QString::fromUtf8(page->images[i]));
            Image2_cache[base + i] = cache;
        }
    }

    // All seven group boxes, the remarks panel included, get the same centred title and bold
    // 9.75-point font.
    for (int p = 0; p < 7; ++p) {
        auto* panneau = new QGroupBox(this);
        panneau->setObjectName(QStringLiteral("SSPanel1_%1").arg(p));
        panneau->setAlignment(Qt::AlignHCenter);
        panneau->setFont(police(QStringLiteral("Arial"), 9.75, true));
        SSPanel1[p] = panneau;
    }
    // Kept apart from the window's group. All seven panels are watched by it, and the entry
    // pictures are added to it, so the panels put out the pictures' borders.
    auto* survolPanneaux = new HoverGroup(SSPanel1[0]);
    for (QGroupBox* panneau : SSPanel1)
        survolPanneaux->watch(panneau);
    for (int p = 0; p < 6; ++p) {
        QGroupBox* panneau = SSPanel1[p];
        panneau->setGeometry(
            twipsRect(placesPanneaux[p].x(), placesPanneaux[p].y(), largeurPanneau, hauteurPanneau));
        // The picture sits at the panel's top left, 600 twips square, spanning 120 to 720 across
        // and 360 to 960 down.
        Image2[p] = new PictureButton(QStringLiteral("Image2_%1").arg(p), panneau);
        Image2[p]->setGeometry(twipsRect(120, 360, 600, 600));
        Image2[p]->setFocusPolicy(Qt::NoFocus);
        survolPanneaux->add(Image2[p]);
        for (int k = 0; k < 5; ++k) {
            // For example, panel 2 at k = 0 gives 14 + (−1)·0 = 14, its top line, and at k = 4 it
            // gives 10. The text arrays are laid out in this same order.
            const int n = premiereLigne[p] + sensLignes[p] * k;
            auto* ligne = new QLabel(panneau);
            ligne->setObjectName(QStringLiteral("Label1_%1").arg(n));
            // The first two lines sit right of the picture at 360 and 660. The other three run
            // full width below it at 1050, 1350 and 1650, ending at 1950 inside the 2010-twip
            // panel.
            ligne->setGeometry(k < 2 ? twipsRect(840, 360 + 300 * k, 4260, 300)
                                     : twipsRect(120, 1050 + 300 * (k - 2), 4980, 300));
            Label1[n] = ligne;
        }
    }
    // Starts at 120 and is 7800 wide, so it stops at 7920, 120 twips short of the notice frame at
    // 8040.
    SSPanel1[6]->setGeometry(twipsRect(120, 7020, 7800, 2160));
    for (int k = 0; k < 5; ++k) {
        auto* ligne = new QLabel(SSPanel1[6]);
        ligne->setObjectName(QStringLiteral("Label1_%1").arg(30 + k));
        ligne->setGeometry(twipsRect(120, 330 + 300 * k, 7560, 300));
        Label1[30 + k] = ligne;
    }
    // The two loops above fill every one of the 35 lines, so each label exists here.
    for (QLabel* ligne : Label1)
        setColours(ligne, QColor(192, 0, 0), QColor(255, 255, 192));

    // Draws a red rectangle the same height as the remarks panel. SSPanel2 sits 120 twips inside
    // it on every side: 8160 against 8040, and 2400 wide against 2640.
    auto* cadre =
        new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, this, QColor(255, 0, 0), 3);
    cadre->setGeometry(twipsRect(8040, 7020, 2640, 2160));
    // Turned off so that the shape itself, not the widget beneath it, receives the mouse events
    // over its area.
    cadre->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setColours(cadre, QColor(), QColor(255, 0, 0));
    SSPanel2 = new QLabel(QStringLiteral("Démonstration gratuite sur simple demande"), this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setGeometry(twipsRect(8160, 7140, 2400, 1920));
    SSPanel2->setAlignment(Qt::AlignCenter);
    SSPanel2->setWordWrap(true);
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setFont(police(QStringLiteral("Arial"), 12, true));
    setColours(SSPanel2, QColor(192, 0, 0), QColor(255, 255, 192));

    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    // Page 1 is shown first, so Image1(2) stays visible.
    premiere_page = 1;
    // Forces French for the whole program, whatever was chosen before, so that negation in
    // change_langue toggles between −1 and 1.
    etat().langue = -1;
    // Must run after every label and panel exists, since it writes all seven titles and all 35
    // lines.
    affiche_page_1();
}

// Writes each of the 35 texts to the label of the same index, then sets that label's font size
// from its "points" property. alignement stores that property, so it must have run before this
// call.
void F_Catalogue::lignes(const char* const (&textes)[35])
{
    for (int n = 0; n < 35; ++n) {
        Label1[n]->setText(QString::fromUtf8(textes[n]));
        Label1[n]->setFont(police(QStringLiteral("Arial"), Label1[n]->property("points").toDouble()));
    }
}

// Sets the side and stores the point size for all 35 lines. affiche_page_1 chooses French on the
// left at 10 points or Arabic on the right at 12.
void F_Catalogue::alignement(bool aDroite, double points)
{
    for (QLabel* ligne : Label1) {
        // Absolute: Qt would otherwise mirror the alignment of a right-to-left text.
        ligne->setAlignment((aDroite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        // Stored on the label rather than applied here, because lignes replaces the font after
        // setting the text.
        ligne->setProperty("points", points);
    }
}

// Takes the pictures from cache slots 30 to 35.
void F_Catalogue::affiche_page_1()
{
    for (int p = 0; p < 7; ++p)
        SSPanel1[p]->setTitle(QString::fromUtf8(page1.titres[p]));
    for (int i = 0; i < 6; ++i)
        Image2[i]->setSource(Image2_cache[i + 30]->source());
    // Any value other than −1 takes the Arabic branch.
    if (etat().langue == -1) {
        alignement(false, 10);
        Label2_1->setText(QStringLiteral("Les logiciels de scolarité"));
        lignes(page1Francais);
    } else {
        alignement(true, 12);
        Label2_1->setText(QStringLiteral("الـبـرامـج الـمـدرسـيـة"));
        lignes(page1Arabe);
    }
    // Set after the text in both branches, with the same family and size for French and Arabic.
    Label2_1->setFont(police(QStringLiteral("Arabic Transparent"), 15.75, true));
}

// Writes the fixed French heading, the titles, the cached pictures 40 to 45 and the French lines.
// It leaves the alignment and stored point size as they were.
void F_Catalogue::affiche_page_2()
{
    Label2_1->setText(QStringLiteral("Domaines divers"));
    Label2_1->setFont(police(QStringLiteral("Arabic Transparent"), 15.75, true));
    for (int p = 0; p < 7; ++p)
        SSPanel1[p]->setTitle(QString::fromUtf8(page2.titres[p]));
    for (int i = 0; i < 6; ++i)
        Image2[i]->setSource(Image2_cache[i + 40]->source());
    lignes(page2Francais);
}

// premiere_page decides which page comes next. The language button is hidden on page 2 because
// that page has a single language.
void F_Catalogue::change_page()
{
    if (premiere_page == 1) {
        Image1[2]->hide();
        premiere_page = 0;
        affiche_page_2();
    } else {
        Image1[2]->show();
        affiche_page_1();
        premiere_page = 1;
    }
}

// Image1(2) is hidden while page 2 shows, so the button only reaches this method from page 1, and
// premiere_page already holds 1.
void F_Catalogue::change_langue()
{
    EtatPartage& e = etat();
    // Negation maps −1 to 1 and back. The value is shared, so later windows read it; for example,
    // the password prompt tests langue == 1.
    e.langue = -e.langue;
    affiche_page_1();
}
