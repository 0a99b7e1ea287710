// The editor's version text, shown at start and quoted by its dumps and macro scripts.
#pragma once

namespace tavlina2 {

inline constexpr const char* kVersionText = "This is tavlina v.3.0.5 (12/08/1998)";
inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionBuild = 5;

}  // namespace tavlina2
