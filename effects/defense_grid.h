// CDefenseGrid: a caster's defence grid of posts, kept by the magic system for the rest of the
// run (a stand-in until the spell is built: it keeps its level and posts).
#pragma once

#include <vector>

class CDefenseGrid {
 public:
  struct TPost {
    int x, y, z;
  };
  explicit CDefenseGrid(int caster) : caster_(caster) {}
  void SetLevel(int level) { level_ = level; }
  // A post at the point (map pixels and height).
  void AddPost(int x, int y, int z);
  // One logic tick.
  void Update() {}

  int GetCaster() const { return caster_; }
  int GetLevel() const { return level_; }
  const std::vector<TPost>& Posts() const { return posts_; }

 private:
  int caster_;
  int level_ = 0;
  std::vector<TPost> posts_;
};
