// CMagic: the base of the spell classes, owned by the magic system once cast (a stand-in until
// the spells are built).
#pragma once

class CMagic {
 public:
  virtual ~CMagic() = default;
  // The spell's name, for the call record.
  virtual const char* Name() const = 0;
};
