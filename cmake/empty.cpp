// Keeps the engine library non-empty while subsystems are still arriving.
namespace ryn_build { int gEngineLibraryAnchor = 0; }
