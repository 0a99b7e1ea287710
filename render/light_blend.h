// The light-blending span functions' processor test (a stand-in until the span functions are
// built).
#pragma once

// 1 when the MMX-shaped pixel paths may be used; the game's test always answers 1.
int DetectMmx();
