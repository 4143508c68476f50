#pragma once

// Registers by name the windows of the yearly cycle (closing, annulment,
// earlier years) and the three menu commands that open them.
void enregistre_fenetres_cycle_annees();
