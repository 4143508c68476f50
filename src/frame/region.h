#pragma once

// The education directorate of Algiers chosen in the region window: 1 East,
// 2 West, 3 Centre, kept in index_direction and in A_Region.TXT.

// Saves the chosen directorate when it differs from index_direction:
// A_Region.TXT is replaced whole by that one number, index_direction takes it
// and "Sauvegarde effectuée avec succès" is shown. The same number writes
// nothing and says nothing. A file that cannot be written is reported and
// index_direction kept, so that the label never shows what was not saved.
void sauve_region(int choisi);
