// The DEBUG dialog: the kept lines of the debug log in a list, with OK and Clear.
#pragma once

// Shows the modal DEBUG dialog over the main window.
void ShowDebugDialog();
