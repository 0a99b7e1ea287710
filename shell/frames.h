// The frames the main loop chooses among: the game frame with its 50 ms logic tick, and the
// frames without player input, of the world editor, the automap and the cluebook.
#pragma once

#include <cstdint>
#include <optional>

enum class FrameKind { Game, NoInput, Editor, Automap, Cluebook };

// The frame this pass runs, chosen by the mode and what is open.
FrameKind ChooseFrame();
// Runs the chosen frame.
void RunFrame();

void GameFrame();
void NoInputFrame();
void EditorFrame();
void AutomapFrame();
void CluebookFrame();
// The logic tick of the game frame.
void LogicTick();
// Moves the player's view so that the character stands at the centre of the play area.
void CentreViewOn(int npc);

// More than this many milliseconds between logic ticks (reset to 50 by F8).
extern int gTickPeriod;
// Set at the end of every game frame; the window repaints only once it is set.
extern int gFrameShown;
// The developer views of F3 and F4.
extern int gDebugView;
extern int gBoxView;
// Whether a logic tick ran in the last game frame.
bool TickedLastFrame();
// When the frame that the next pass runs is due to tick (a TimeMs time: the first millisecond
// that is more than the tick period after its last tick); nothing when that frame has no tick
// to wait for. The main loop rests between frames no longer than this.
std::optional<uint32_t> NextTickDue();
