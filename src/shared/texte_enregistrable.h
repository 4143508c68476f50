#pragma once

// What the sequential text files (Dir_Data.TXT, SignData.TXT, ...) can hold: a
// text is written between double quotes in Windows-1256, one a line, so it
// cannot hold a double quote, a control character (a line break would split
// the item, Ctrl-Z ends the file for the reader) or a character outside the
// code page. Windows refuse such a character where it is typed; the writer
// refuses it too.

#include <QChar>
#include <QString>

bool caractere_enregistrable(QChar c);
bool texte_enregistrable(const QString& texte);
