// The sample world's traps "traps.dat": the lever by the gate (trap 0) locks the gate and
// stops the wall's slit when thrown, and undoes both thrown back; the slit (trap 1) shoots
// along the world's x down the lane while its trap stands at frame 0; the stone (trap 2)
// sends its user to "start".
#include <string>

#include "sample/sample_objects.h"
#include "sample/sample_world.h"

namespace sample {

std::string SampleTrapsText() {
  const std::string gate = std::to_string(kSampleGateKey), slit = std::to_string(kSampleSlitTrap);
  return "trap " + std::to_string(kSampleLeverTrap) +
         "\ntrap is lever\n2 frames\nframe 1\nlock door " + gate + "\ntoggle trap " + slit +
         "\nframe 0\nunlock door " + gate + "\ntoggle trap " + slit +
         "\ntrap " + slit + "\ntrap is shooter\n2 frames\nframe 0\nshoot angle 0 speed 20 damage 7 weapon 0\n"
         "trap " + std::to_string(kSampleStoneTrap) + "\nframe 0\nteleport to start\n";
}

void AddTraps(CSampleOutput& output) {
  const std::string text = SampleTrapsText();
  output.Add("traps.dat", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace sample
