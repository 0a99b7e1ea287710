// Start-up unpacking of the packed world files (a stand-in until the world files are built).
#pragma once

// Expands the packed world files into the working files. 1.
int UnpackWorldFiles();
