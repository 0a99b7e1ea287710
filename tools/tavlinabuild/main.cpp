// tavlinabuild: asks for a picture list, an animation list and a folder of grabs, and builds from its script.
#include "tools/tavlinabuild/builder.h"

int main() { return tavlinabuild::BuildFromScript(tavlinabuild::TConsole{}); }
