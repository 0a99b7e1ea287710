// The keys of the cube window: each moves one field of a picture's cube or of its point.
#pragma once

#include "tools/lists/list_formats.h"

namespace tavlina2 {

// Applies a key release to the cube and the index record's point (field 5); Ctrl makes each
// step 10. True when the key is one of the window's (it then marks the cube changed).
bool ApplyCubeKey(int key, bool shift, bool ctrl, lists::TCube& cube, lists::TPictureIndex& record);

}  // namespace tavlina2
