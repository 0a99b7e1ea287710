// rynstarter: starts the game and starts it once more unless it asked not to be restarted.
#include "launcher/starter.h"

int main() { return RunStarter(); }
