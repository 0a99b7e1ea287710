// Packed files: expansion of SZDD-packed ("LZ") files onto working files.
#pragma once

#include <string_view>

namespace plat {

// Expands the packed source into the destination, or copies the source as it is when it is
// not packed. The destination is written through a temporary file and a rename, so it stays
// as it was unless the whole output was written. Returns the bytes written (0 or more), -1
// when the source does not open, -2 when it is packed but damaged (its data ends early or
// does not expand to the length its header gives), -3 when the output cannot be written.
long ExpandPackedFile(std::string_view source, std::string_view destination);

}  // namespace plat
