// CHextree: palette reduction over four channels at once (red, green,
// blue, alpha), the way an octree quantiser works over three. Each node has
// 16 children chosen by one bit of each channel, so a tree of depth 8 tells
// every 32-bit colour apart; whenever the leaves outnumber the colour limit,
// the newest inner node of the deepest level is merged into one leaf.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

class CHextree {
 public:
  static constexpr int kMaxDepth = 8;

  // The limit must be at least 1; a depth outside 0..7 becomes 8.
  CHextree(int colourLimit, int depth);
  ~CHextree();
  CHextree(const CHextree&) = delete;
  CHextree& operator=(const CHextree&) = delete;

  // Adds one pixel (channels 0..255) and reduces the tree back to the
  // limit; true when no reduction was needed.
  bool AddColour(int first, int second, int third, int fourth);
  int GetColourCount() const { return int(m_leafCount); }
  // Numbers the leaves depth first and writes one entry each: the averages
  // of the third, second, first and fourth channels (with red, green, blue,
  // alpha as the channels: blue, green, red, alpha). `table` grows to hold
  // the entries when it is shorter.
  void BuildPalette(std::vector<DWORD>& table);
  // The palette index of the leaf the colour reaches; 0 when its path ends.
  int FindIndex(int first, int second, int third, int fourth) const;

 private:
  struct Node {
    bool leaf = false;
    std::uint64_t count = 0;
    std::uint64_t sums[4] = {0, 0, 0, 0};
    int index = 0;
    Node* children[16] = {};
    Node* nextReducible = nullptr;
  };

  static int ChildIndex(int level, int a, int b, int c, int d);
  // Merges the newest inner node of the deepest level; false when none is left.
  bool ReduceOnce();
  static void Free(Node* node);
  void Number(Node* node, int& next, std::vector<DWORD>& table);

  Node* m_root = nullptr;
  LONG m_leafCount = 0;
  Node* m_reducible[kMaxDepth + 1] = {};
  int m_limit;
  int m_depth;
};
