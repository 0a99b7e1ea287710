// The screen size the whole game draws for: the width (640) and the play-area height (480
// less the options' panel height), set by the start-up.
#pragma once

extern int gScreenWidth;
extern int gScreenHeight;
