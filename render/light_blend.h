// The light-blending span functions' processor test (a stand-in until the span functions are
// built).
#pragma once

// 1 when the MMX-shaped pixel paths may be used; the game's test always answers 1.
int DetectMmx();

// The test's answer, taken at start and again by the loading sequence: it selects the MMX
// copiers and blend tables (always 1).
extern int gMmxFlag;
