// The game program ryn: it reads no command line and always ends with exit code 0.
#include "shell/winmain.h"

int main() { return WinMain(); }
