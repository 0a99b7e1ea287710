// CGaManager: the genetic tour searches (a stand-in until they are built).
#pragma once

class CGaManager {
 public:
  CGaManager();
  // Runs the searches for about the given milliseconds.
  void Run(int ms);
};

// The genetic-algorithm runs, made by the loading sequence (null until then).
extern CGaManager* gGeneticAlgorithms;
