// Objects resting on objects: placement heights, stacks and what falls when one is taken
// (CObjectManager's part, in world/stacked_objects.cpp), and the player's drop test.
#pragma once

struct TObject;

// The player controller's drop test: every place is accepted.
int ObjectFitsAt(const TObject* object, int x, int y);
