// The LOCATION and EGG dialogs of the world point under the pointer (stand-ins until the
// editor dialogs are built: they note their call and return at once).
#pragma once

class CLocationList;
class CEggManager;

void ShowLocationDialog(int x, int y, CLocationList* locations);
void ShowEggDialog(int x, int y, CEggManager* eggs);
