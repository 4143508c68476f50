#pragma once

// The import of pupils from a year file of the sister product WKORIM: the
// selection panel over the file's classes and pupils (read once, in memory,
// before the window opens), the classes of the open year as destination, the
// entry date, the code page a Jet 3 file was read in. The chosen pupils are
// taken, those who cannot be stored named in one box, the others written in
// one transaction; the window stays open for the next class until its quit
// picture.

#include "movements/windows/FenetrePassage.h"

#include <QList>

#include <memory>
#include <utility>
#include <vector>

class BaseSoeur;
struct Eleve;
struct NaissanceIllisible;
struct SansNom;
namespace platform {
class InputBox;
}  // namespace platform

class Import_W : public FenetrePassage {
    Q_OBJECT
public:
    explicit Import_W(std::shared_ptr<const BaseSoeur> base, QWidget* parent = nullptr);
    ~Import_W() override;

    // The opener of the menu: reads the file named by fichier_import and shows
    // the window; a file that cannot be read is said, and no window opens.
    static void ouvre();

private:
    void charge_liste_classes_Destination();
    void procede() override;
    void importe(const QList<Eleve>& eleves, QList<std::pair<qsizetype, NaissanceIllisible>> naissances,
                 QList<std::pair<qsizetype, SansNom>> sans_nom);

    std::shared_ptr<const BaseSoeur> base_;

    QLabel* Label2_0 = nullptr;
    platform::InputBox* Text1 = nullptr;
    QLabel* PageCode = nullptr;  // the code page a Jet 3 file was read in
};
