#pragma once

// Where the pupil selection panel takes its rows: the classes of its origin
// list and the pupils on the roll of one class. The open year is one source;
// the sister product's year file, read by the import, is another. The panel
// never sees how a source reads.

#include "platform/error.h"

#include <QString>
#include <QVariant>

#include <vector>

// A class of the origin list: its key and its name as the list shows it.
struct ClasseSource {
    qint32 num = 0;
    QString nom;
};

// A pupil on the roll of a class, as the source stores him. A Null field is a
// null text (an empty cell); insc is whatever the source holds (a number, a
// text or Null).
struct EleveSource {
    qint32 cle = 0;  // the key the window's action receives
    QString nom, prenom;
    QString a_Nom, a_Prenom;
    QVariant insc;
};

class SourceEleves {
public:
    virtual ~SourceEleves() = default;

    // The classes of the origin list, in the list's order.
    virtual platform::Result<std::vector<ClasseSource>> classes() = 0;
    // The pupils on the roll of the class, in the order of the grid (by
    // matricule). An error of the engine is given back, never passed over.
    virtual platform::Result<std::vector<EleveSource>> eleves(qint32 classe) = 0;
};

// The open year (etat().base_annee): every class in the order of cycle then
// ordre, or only those whose Nombre is above 0; the names as the interface
// shows them (a_denom in Arabic, a blank and denom in French).
class SourceAnnee : public SourceEleves {
public:
    explicit SourceAnnee(bool seulement_avec_eleves = false) : seulement_avec_eleves_(seulement_avec_eleves) {}

    platform::Result<std::vector<ClasseSource>> classes() override;
    platform::Result<std::vector<EleveSource>> eleves(qint32 classe) override;

private:
    bool seulement_avec_eleves_;
};

// The three cells of a pupil's row: first name, surname (both trimmed, on
// one line) and the registration number (a number as decimal text after one
// blank). The names are the Arabic ones in the Arabic interface, and also
// when the Latin surname, trimmed, has fewer than 2 letters.
struct CellulesEleve {
    QString prenom, nom, insc;
};
CellulesEleve cellules_eleve(const EleveSource& eleve, bool interface_arabe);

// A text of a file on one line, as a cell or a box shows it: a line feed, a
// tab or another control character is a blank; trimmed.
QString sur_une_ligne(QString texte);

// A registration number as a grid shows it: a number as decimal text after
// one blank, a text as it stands, Null empty.
QString texte_numero(const QVariant& insc);
