#pragma once

// The controls that the frame's windows share: pictures built into the
// program, the outlined shapes of the old forms, and the fonts the old forms
// name, replaced by installed fonts that carry Arabic letters.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>

// The picture `nom` (a file of the frame's resources, without ".svg") drawn to
// fit `taille`; null when there is no such picture.
QPixmap image_cadre(const QString& nom, QSize taille);

// The installed stand-in for a font of the old forms ("Comic Sans MS",
// "MS Sans Serif", "Arabic Transparent", "Arial"), at a size in points drawn
// at the twips layout's 15 twips a pixel.
QFont police(const QString& nom, double points, bool gras = false);

// The label's font, made smaller when its text is wider than the label: our
// fonts are wider than the old ones, and a caption must never be cut.
void ajuste_police(QLabel* label, QFont f);

// A picture control: its picture is drawn again at every size, its aspect kept.
class ImageCadre : public QLabel {
    Q_OBJECT
public:
    ImageCadre(const QString& objet, QWidget* parent);

    QString source() const { return source_; }
    void setSource(const QString& nom);

    bool bordure() const { return frameShape() == QFrame::Box; }
    void setBordure(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redessine();

    QString source_;
};

// A shape control of the old forms: an outline only, that the mouse passes through.
class FormeCadre : public QWidget {
    Q_OBJECT
public:
    enum Forme { Rectangle, RectangleArrondi, Cercle };

    FormeCadre(const QString& objet, Forme forme, QWidget* parent, QColor couleur = QColor(255, 0, 0),
               int epaisseur = 2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Forme forme_;
    QColor couleur_;
    int epaisseur_;
};
