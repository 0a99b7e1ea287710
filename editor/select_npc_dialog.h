// The SELECTNPC dialog that picks a character (a stand-in until the editor dialogs are built).
#pragma once

// The chosen character's number, or -1 when none was chosen.
int ShowSelectNpcDialog();
