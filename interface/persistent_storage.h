// TPersistentStorage: where the plates keep their places between runs, "persist.dat" (a
// stand-in until persistent storage is built).
#pragma once

class TPersistentStorage {
 public:
  TPersistentStorage() = default;
  // Writes the store and frees it (destroying the store does it).
  ~TPersistentStorage();
  void SaveAndFree();
};

// The store, or null when none was made.
TPersistentStorage* GetPersistentStorage();
// Stores the store that GetPersistentStorage gives.
void SetPersistentStorage(TPersistentStorage* storage);
