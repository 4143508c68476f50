#pragma once

// Registers the windows of the accounts subsystem by name, for the main
// window's commands and the windows of other subsystems: "Form29",
// "M_AGENTS" and "M_Ag_Bis".
void enregistre_fenetres_comptes();
