#pragma once

// The main window: an icon bar of nine picture buttons, four menus, the
// school's identity labels, the directorate label, the catalogue link and two
// pictures, captioned in French or Arabic from the shared state. It fills the
// screen without a border; its controls keep the places of the old form, drawn
// to the scale that fits the window.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
namespace platform {
class HoverGroup;
class Picture;
class PictureButton;
class Shape;
}  // namespace platform

class WKORIM : public QMainWindow {
    Q_OBJECT
public:
    explicit WKORIM(QWidget* parent = nullptr);
    ~WKORIM() override;

    // Captions, labels, window caption, menu states and the resolution's check
    // mark from the shared state.
    void actualise_fenetre();
    // The directorate text of index_direction into Label3(3).
    void affiche_direction();
    // Every hover highlight removed.
    void efface_survol();

    // The directorate label and the region menu, shown only for the region
    // "ALGER" (decided by the start-up).
    void montre_direction(bool visible);

    // The start-up's screen step: the starting size measured, R_Ecran.TXT
    // applied, the check mark on the resolution in force.
    void applique_ecran();
    // The check mark of R0, R1, R2 from ecran_origine, ecran_1024, ecran_800.
    void marque_resolution();

    // Runs the command of a click, named after its menu (the icons run their
    // menu's command; icon 8 runs "bascule_langue"; a click on Label3(3) runs
    // "mnu_R_Alger", on Image1 or Image2(1) "Auteur", on Label3(5) "Label3_5"):
    // the commands installed first, then those of the main window's guards,
    // then the window's own (language, resolutions, quit).
    void commande(const QString& nom);
    // Commands that go before the others (tests); answers false for a name it
    // leaves to them.
    void definit_commandes(std::function<bool(const QString& nom)> commandes);
    // The quit sequence run when the window is asked to close; false keeps it open.
    void definit_fin_de_travail(std::function<bool()> fin);

    // The language switch: langue negated, then the refresh.
    void bascule_langue();

    // The scale at which the old form's places are drawn.
    double echelle() const { return echelle_; }

    // Controls under their control names (Image2(0) is Image2_0). Each icon
    // carries its label Label4(i) as its caption.
    std::array<platform::PictureButton*, 9> icone{};
    std::array<platform::PictureButton*, 9> Imge{};
    std::array<QLabel*, 9> Label4{};
    platform::Picture* Image2_0 = nullptr;
    platform::PictureButton* Image2_1 = nullptr;
    platform::PictureButton* Image1 = nullptr;
    QLabel* Label3_0 = nullptr;
    QLabel* Label3_1 = nullptr;
    platform::PictureButton* Label3_3 = nullptr;
    platform::PictureButton* Label3_5 = nullptr;
    QLabel* Label12_0 = nullptr;
    QLabel* Label12_1 = nullptr;
    platform::Shape* Shape1_11 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <class T>
    T* place(T* controle, int gauche, int haut, int largeur, int hauteur);
    void construit_controles();
    void construit_menus();
    QAction* entree(QMenu* menu, const QString& nom);
    QMenu* sous_menu(QWidget* parent, const QString& nom);
    void legende(const QString& nom, const QString& texte);
    void police_label(QLabel* label, const QString& nom, double points, bool gras, bool souligne = false);
    void applique_police(QLabel* label);
    void ecrit_label(QLabel* label, const QString& texte);
    void dispose();
    // Its pictures drawn on a thread of their own at the size they will have.
    void dessine_en_avance();
    void construit_survol();
    void prend_taille(qint32 largeur, qint32 hauteur);

    QWidget* surface_ = nullptr;
    QWidget* zone_ = nullptr;
    QList<QPair<QPointer<QWidget>, QRect>> places_;
    QHash<QString, QAction*> menus_;
    QHash<QString, QMenu*> sousMenus_;
    platform::HoverGroup* survol_ = nullptr;        // the icons and the two labels of text
    platform::HoverGroup* survolImages_ = nullptr;  // the two pictures, put out by the background only
    std::function<bool(const QString&)> commandes_;
    std::function<bool()> fin_;
    double echelle_ = 1.0;
};
