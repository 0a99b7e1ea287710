// The picture-list editor tavlina2: it reads no command line; 0 after a quit, 1 after a fatal box.
#include "tools/tavlina2/editor_shell.h"

int main() { return tavlina2::WinMain(); }
