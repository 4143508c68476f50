#pragma once

// Registers the windows of the accounts subsystem by name, for the main
// window's commands and the windows of other subsystems: "Form29",
// "j_Client", "M_AGENTS", "M_Ag_Bis", "FRecette", and the account's entry
// dialogs "MVM_FOND" and "MVM_F2".
void enregistre_fenetres_comptes();
