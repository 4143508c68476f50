#pragma once

// The first initialisation: on the first start, with no year in INI, the
// first year file is made from the template with its classes.

#include "data/divisions.h"
#include "platform/error.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// The class counts typed for each level, in the order the classes are made.
struct NombresClasses {
    std::array<int, 6> primaire{};    // years 5 to 1, then pre-school
    std::array<int, 4> moyen{};       // years 4 to 1
    std::array<int, 4> secondaire{};  // years 3 to 1, then the special classes

    int total() const;
};

// The first year proposed: the school year that began last September, so the
// previous calendar year from January to June, this one from July.
int annee_proposee(QDate aujourdhui);

// Four digits once the blanks around are taken away.
bool annee_initiale_valide(const QString& texte);

// The rows of every class: names, cycle, level and order inside the cycle.
std::vector<NouvelleClasse> classes_initiales(const NombresClasses& nombres);

// Makes the first year in the program folder. The control database that the
// start-up holds open (base_annee, requete_ini) is closed first, since its file
// is copied. The template is copied under a temporary name and its classes
// written in one transaction; only then is the file put in its place and the
// INI row added, so that a failure leaves no year file and INI empty, and the
// next start offers the first initialisation again. An existing file of that
// year is never replaced. On success annee_courante, nombre_classes and
// fichier_annee name the new year; the year database stays closed.
platform::Status cree_premiere_annee(int annee, const NombresClasses& nombres);
