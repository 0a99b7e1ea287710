// Virtual-key codes for keyboard keys named by their USB usage (SDL's scan codes are these
// numbers): letters and digits by the layout's character, everything else by position;
// keypad keys always give keypad codes, whatever Num Lock says.
#include "platform/input.h"

namespace plat {
namespace {

// USB keyboard usages.
constexpr int kA = 4, kZ = 29, k1 = 30, k9 = 38, kF1 = 58, kF12 = 69;
constexpr int kKpDivide = 84, kKp1 = 89, kKp9 = 97, kKpPeriod = 99;

}  // namespace

int VirtualKeyFromUsbUsage(int usage, int character) {
  bool keypad = usage >= kKpDivide && usage <= kKpPeriod;
  if (!keypad) {
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    if (character >= 'A' && character <= 'Z') return character;
    if (character >= '0' && character <= '9') return character;
  }
  if (usage >= kA && usage <= kZ) return 'A' + (usage - kA);
  if (usage >= k1 && usage <= k9) return '1' + (usage - k1);
  if (usage >= kF1 && usage <= kF12) return kVkF1 + (usage - kF1);
  if (usage >= kKp1 && usage <= kKp9) return kVkNumpad0 + 1 + (usage - kKp1);
  switch (usage) {  // USB usages of the other keys
    case 39: return '0';
    case 40: return kVkReturn;
    case 41: return kVkEscape;
    case 42: return kVkBack;
    case 43: return kVkTab;
    case 44: return kVkSpace;
    case 45: return kVkOemMinus;
    case 46: return kVkOemPlus;
    case 47: return kVkOem4;
    case 48: return kVkOem6;
    case 49: return kVkOem5;
    case 51: return kVkOem1;
    case 52: return kVkOem7;
    case 53: return kVkOem3;
    case 54: return kVkOemComma;
    case 55: return kVkOemPeriod;
    case 56: return kVkOem2;
    case 57: return kVkCapital;
    case 70: return kVkSnapshot;
    case 71: return kVkScroll;
    case 72: return kVkPause;
    case 73: return kVkInsert;
    case 74: return kVkHome;
    case 75: return kVkPrior;
    case 76: return kVkDelete;
    case 77: return kVkEnd;
    case 78: return kVkNext;
    case 79: return kVkRight;
    case 80: return kVkLeft;
    case 81: return kVkDown;
    case 82: return kVkUp;
    case 83: return kVkNumLock;
    case 84: return kVkDivide;
    case 85: return kVkMultiply;
    case 86: return kVkSubtract;
    case 87: return kVkAdd;
    case 88: return kVkReturn;
    case 98: return kVkNumpad0;
    case 99: return kVkDecimal;
    case 224: return kVkLControl;
    case 228: return kVkRControl;
    case 225: return kVkLShift;
    case 229: return kVkRShift;
    case 226: return kVkLMenu;
    case 230: return kVkRMenu;
    default: return 0;
  }
}

}  // namespace plat
