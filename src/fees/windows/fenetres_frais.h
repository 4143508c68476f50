#pragma once

// Registers the windows of the fees subsystem by name, for the main window's commands.
void enregistre_fenetres_frais();
