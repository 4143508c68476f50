#pragma once

// One salary paid to an agent: date, amount and the period it pays, a month
// of the list and a year typed, new or corrected.

#include "accounts/windows/DialogueMouvement.h"

namespace platform {
class ComboBox;
}

class MVM_F2 : public DialogueMouvement {
    Q_OBJECT
public:
    explicit MVM_F2(QWidget* parent = nullptr);

protected:
    QString texte_objet() const override;

private:
    QLabel* Label3 = nullptr;
    platform::ComboBox* Combo1 = nullptr;
};
