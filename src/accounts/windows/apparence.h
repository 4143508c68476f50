#pragma once

// What the accounts windows share of their look: colours, fonts, and the
// few controls they all make (panels, captions, headings, value boxes).
// Places are in twips.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace comptes {

inline const QColor fondFenetre(236, 240, 246);
inline const QColor fondPanneau(222, 230, 240);
inline const QColor rougeFonce(150, 0, 0);
inline const QColor creme(255, 255, 225);
inline const QColor jaune(255, 255, 128);
inline const QColor bleuEntete(40, 70, 120);

inline QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

QFont texte_gras(double points = 9.75);

// A raised panel filling its place.
QFrame* panneau(const QString& nom, const QRect& place, QWidget* parent);
// A caption in the usual bold font, made smaller when it would not fit.
QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent,
                Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter);
// A heading over a grid's column: white on blue, framed, centred.
QLabel* entete(const QString& nom, const QString& texte, const QRect& place, QWidget* parent);
// A framed box of dark red figures on cream, right-aligned.
QLabel* boite_valeur(const QString& nom, const QRect& place, QWidget* parent);

}  // namespace comptes
