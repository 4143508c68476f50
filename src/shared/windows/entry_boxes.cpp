#include "shared/windows/entry_boxes.h"

#include "platform/seams.h"
#include "shared/key_filters.h"
#include "shared/texte_enregistrable.h"

#include <QPointer>

using platform::InputBox;

void makeDigitBox(InputBox* box)
{
    box->setKeyFilter([](const QString&, int& key) { return filtre_chiffre(key); });
}

void makeAmountBox(InputBox* box)
{
    QPointer<InputBox> guard(box);
    box->setKeyFilter([guard](const QString& text, int& key) {
        // An amount pasted as the program shows it: its blanks are its groups.
        if (guard && guard->isPasting() && (key == ' ' || key == 0xA0 || key == 0x202F)) {
            key = platform::key::Taken;
            return key;
        }
        QString reste = text;
        int at = guard ? guard->cursorPosition() : int(text.size());
        if (guard && guard->hasSelectedText()) {
            at = guard->selectionStart();
            reste.remove(at, guard->selectedText().size());
        }
        // A typed key finds the point in the whole text, the selection it
        // would replace included; a paste over a selection is judged on what
        // the selection leaves, as the user means to replace it. The digits
        // are counted on what the key leaves either way.
        const bool pasting = guard && guard->isPasting();
        if (filtre_decimal(pasting ? reste : text, key) == 0 || key < 32 || !guard)
            return key;
        QString apres = reste;
        apres.insert(at, QChar(char16_t(key)));
        if (!montant_tient(apres)) {
            platform::beep();
            key = 0;
        }
        return key;
    });
}

void makeDateBox(InputBox* box)
{
    box->setChangeHook([](QString& text, int& caret) {
        QString t = text;
        text = ajoute_barre_date(t);
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        caret = int(end);
    });

    QPointer<InputBox> guard(box);
    box->setKeyFilter([guard](const QString& text, int& key) {
        // A pasted date brings its own slashes, which the box has just put.
        if (guard && guard->isPasting() && key == '/' && text.endsWith(QLatin1Char('/'))) {
            key = platform::key::Taken;
            return key;
        }
        if (key != platform::key::Backspace)
            return filtre_touche_date(text, key);
        // Rubbing out across a slash would bring it straight back: start again.
        if (guard && text.trimmed().size() < 7) {
            guard->clear();
            guard->setCursorPosition(0);
            key = 0;
        }
        return key;
    });

    box->setLeaveHook([guard] {
        if (!guard || guard->text().trimmed().isEmpty())
            return true;
        if (CTRL_Date(guard->text()) != 1)
            return true;
        guard->clear();
        return false;
    });
}

void makeCapitalsBox(InputBox* box, bool firstLetterOnly)
{
    box->setTransform([firstLetterOnly](const QString& text, int key) {
        if (firstLetterOnly && !text.trimmed().isEmpty())
            return key;
        return majuscule_touche(key);
    });
}

void makeFileTextBox(InputBox* box)
{
    box->setKeyFilter([](const QString&, int& key) {
        if (key >= 32 && (key > 0xFFFF || !caractere_enregistrable(QChar(char16_t(key))))) {
            platform::beep();
            key = 0;
        }
        return key;
    });
}

void limitTyping(InputBox* box, int length)
{
    QPointer<InputBox> guard(box);
    InputBox::KeyFilter previous = box->keyFilter();
    box->setKeyFilter([guard, previous, length](const QString& text, int& key) {
        // Full: the key is refused with a beep, as at a maximum length.
        if (key >= 32 && guard && text.size() - guard->selectedText().size() >= length) {
            platform::beep();
            key = 0;
            return key;
        }
        return previous ? previous(text, key) : key;
    });
}
