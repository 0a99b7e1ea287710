// The heap check: the bytes the program holds in heap blocks.
#pragma once

#include <cstddef>

// Returns the bytes in heap blocks in use. The tag names the caller in the notice that a
// damaged heap would give where the platform can detect damage (it cannot here).
size_t HeapCheck(int tag);
