// Start-up unpacking: every start expands the shipped packed world files over the working
// files, so each run begins from the shipped world, and unpacks the inventory bundle.
#pragma once

// Expands the packed source file into the destination (a file that is not packed is copied
// as it is). -> the bytes written; -1 when the source does not open; below -1 when it is
// damaged or the destination cannot be written, which leaves the old destination and gives
// a notice.
long ExpandFile(const char* source, const char* destination);

// The loading step: the three world files, then "master.inv". -> 1.
int UnpackWorldFiles();
