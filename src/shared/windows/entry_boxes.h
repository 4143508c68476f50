#pragma once

// The program's kinds of entry box: the input box wired to the key filters.

#include "platform/windows/input_box.h"

// Digits and control keys only.
void makeDigitBox(platform::InputBox* box);
// Digits, "-" and one decimal point, and no more digits than a stored amount
// keeps (999 999 999 999.99): a key or a pasted character that would go
// beyond beeps and is not typed. A typed point or comma finds the point in the
// whole text, a selection included ("." typed over a selected "1500.50" is
// dropped); a paste over a selection counts what the selection leaves, with
// the blanks of its groups taken out. Every amount box of every window is one.
void makeAmountBox(platform::InputBox* box);
// dd/mm/yyyy typed as digits: the slashes come by themselves, a date that does
// not exist is emptied when the focus leaves and the box keeps the focus.
void makeDateBox(platform::InputBox* box);
// Small letters typed become capitals: every one, or only the first letter of
// an empty box.
void makeCapitalsBox(platform::InputBox* box, bool firstLetterOnly);
// Texts stored between double quotes in a sequential text file (Dir_Data.TXT,
// SignData.TXT): a character such a file cannot hold (texte_enregistrable)
// beeps and is not typed, nor pasted.
void makeFileTextBox(platform::InputBox* box);
// At most `length` characters typed or pasted (the box's other filters kept,
// so call it after them); one more beeps. Unlike a maximum length, a longer
// text set by the program is shown and kept whole.
void limitTyping(platform::InputBox* box, int length);
