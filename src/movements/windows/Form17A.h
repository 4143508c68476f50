#pragma once

// The transfer window "Passages": the user picks the origin class and some of
// its pupils in the selection panel, the destination in the list at the left,
// confirms, and the pupils move with their counts and totals in one
// transaction. It stays open for the next transfer until its quit picture.

#include "movements/windows/FenetrePassage.h"

class Form17A : public FenetrePassage {
    Q_OBJECT
public:
    explicit Form17A(QWidget* parent = nullptr);
    ~Form17A() override;

private:
    void legendes_arabes();
    // The destination list holds the origin list's classes.
    void procede() override;
    void transfere();
};
