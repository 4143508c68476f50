#pragma once

// The confirmation dialog: the caller puts the question in texte and shows it
// modally; once it has unloaded, retour is 1 for "Oui" and 0 for "Annuler".

#include "platform/windows/modal.h"

#include <QString>

class QLabel;
class QPushButton;

class Form23 : public platform::Form {
    Q_OBJECT
public:
    explicit Form23(QWidget* parent = nullptr);

protected:
    // No control box: a close from the desktop answers "Annuler".
    void desktopClose() override;

private:
    void SSCommand1_Click(int index);

    QLabel* Image = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SSCommand1[2] = {nullptr, nullptr};
};

// Sets texte to the question, shows Form23 and returns its answer (retour).
int confirme(const QString& question);

// Registers "Form23", which asks the question texte holds.
void enregistre_confirmation();
