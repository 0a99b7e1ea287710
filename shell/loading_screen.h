// The loading screen: a picture, a changing corner picture and the status line, redrawn by a
// thread of its own whenever the status changes while the main thread loads.
#pragma once

#include <string>

#include "platform/threads.h"

// Copies the text into the status line and wakes the loading screen's thread (from any thread).
void SetLoadingStatus(const char* text);
// Takes the event that wakes the thread (it becomes the loading screen's), sets the status
// "RYN game activated", loads "tscherm.bmp" and "setup\0.bmp".."setup\9.bmp", and creates the
// thread suspended.
void StartLoadingScreen(plat::Event* event);
// Lets the thread run.
void ResumeLoadingScreen();
// Stops and joins the thread, closes the event and releases the pictures.
void EndLoadingScreen();
// One redraw, as the thread does it (the caller need not hold the lock).
void RedrawLoadingScreen();

bool LoadingScreenRunning();
std::string LoadingStatus();
int LoadingRedrawCount();
// The corner picture of the last redraw (0 to 9).
int LoadingPictureIndex();
// Tests: the counters as at the start of a run.
void ResetLoadingScreenForTest();
