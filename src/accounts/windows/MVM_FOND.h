#pragma once

// One advance paid to an agent (an expense) or one repayment by the agent (a
// receipt): date, amount and object, new or corrected.

#include "accounts/windows/DialogueMouvement.h"

class MVM_FOND : public DialogueMouvement {
    Q_OBJECT
public:
    explicit MVM_FOND(QWidget* parent = nullptr);

protected:
    QString texte_objet() const override;
};
