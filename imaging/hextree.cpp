/*
 * Reduces four-channel colours to a limited palette with a 16-way tree in which each level
 * consumes one bit of every channel. AddColour adds a colour to its leaf and calls ReduceOnce
 * while there are too many leaves; BuildPalette numbers the leaves and stores their averages.
 * FindIndex walks the same path to a leaf's number, so it is of use only after BuildPalette, which
 * in turn belongs after the last AddColour.
 */
#include "imaging/hextree.h"

CHextree::CHextree(int colourLimit, int depth)
    : m_limit(colourLimit < 1 ? 1 : colourLimit), m_depth(depth < 0 || depth > 7 ? kMaxDepth : depth) {}

CHextree::~CHextree() { Free(m_root); }

void CHextree::Free(Node* node) {
  if (!node) return;
  for (Node* child : node->children) Free(child);
  delete node;
}

// One bit per channel, the first highest: at level 0 the values 255, 0, 128, 127 give binary 1010,
// child 10.
int CHextree::ChildIndex(int level, int a, int b, int c, int d) {
  const int mask = 0x80 >> level;
  const int shift = 7 - level;
  return (((a & mask) >> shift) << 3) | (((b & mask) >> shift) << 2) | (((c & mask) >> shift) << 1) |
         ((d & mask) >> shift);
}

bool CHextree::AddColour(int first, int second, int third, int fourth) {
  Node** slot = &m_root;
  int level = 0;
  for (;;) {
    if (!*slot) {
      Node* made = new Node();
      if (level == m_depth) {
        made->leaf = true;
        ++m_leafCount;
      } else {
        // Inner nodes are chained per level, newest first, for ReduceOnce to find.
        made->nextReducible = m_reducible[level];
        m_reducible[level] = made;
      }
      *slot = made;
    }
    // After a merge a leaf can lie above the full depth; it then takes every colour below it.
    if ((*slot)->leaf) break;
    slot = &(*slot)->children[ChildIndex(level, first & 0xFF, second & 0xFF, third & 0xFF, fourth & 0xFF)];
    ++level;
  }
  Node* leaf = *slot;
  ++leaf->count;
  leaf->sums[0] += std::uint64_t(first & 0xFF);
  leaf->sums[1] += std::uint64_t(second & 0xFF);
  leaf->sums[2] += std::uint64_t(third & 0xFF);
  leaf->sums[3] += std::uint64_t(fourth & 0xFF);
  bool unchanged = true;
  // A merge of a node with one child changes no count; the loop goes on
  // to the next node until the limit holds or nothing is left to merge.
  while (m_leafCount > m_limit && ReduceOnce()) unchanged = false;
  return unchanged && m_leafCount <= m_limit;
}

bool CHextree::ReduceOnce() {
  // Starts at the deepest level with inner nodes, so all children of the chosen node are leaves
  // and their sums are complete. Three merged children lower the leaf count by 2.
  int level = m_depth - 1;
  while (level > 0 && !m_reducible[level]) --level;
  if (level < 0) return false;
  Node* node = m_reducible[level];
  if (!node) return false;
  // Unlinked before it turns into a leaf, since a later merge of its parent frees it.
  m_reducible[level] = node->nextReducible;
  node->nextReducible = nullptr;
  int merged = 0;
  for (Node*& child : node->children) {
    if (!child) continue;
    node->count += child->count;
    for (int i = 0; i < 4; ++i) node->sums[i] += child->sums[i];
    Free(child);
    child = nullptr;
    ++merged;
  }
  node->leaf = true;
  m_leafCount += 1 - merged;
  return true;
}

void CHextree::Number(Node* node, int& next, std::vector<DWORD>& table) {
  if (!node) return;
  if (node->leaf) {
    node->index = next;
    const std::uint64_t n = node->count ? node->count : 1;
    const DWORD b = DWORD(node->sums[2] / n), g = DWORD(node->sums[1] / n), r = DWORD(node->sums[0] / n),
                a = DWORD(node->sums[3] / n);
    if (table.size() <= size_t(next)) table.resize(size_t(next) + 1);
    // Bytes in memory: third, second, first, fourth.
    table[size_t(next)] = b | (g << 8) | (r << 16) | (a << 24);
    ++next;
    return;
  }
  for (Node* child : node->children) Number(child, next, table);
}

void CHextree::BuildPalette(std::vector<DWORD>& table) {
  int next = 0;
  Number(m_root, next, table);
}

int CHextree::FindIndex(int first, int second, int third, int fourth) const {
  const Node* node = m_root;
  int level = 0;
  while (node && !node->leaf) {
    node = node->children[ChildIndex(level, first & 0xFF, second & 0xFF, third & 0xFF, fourth & 0xFF)];
    ++level;
  }
  // A colour whose path was never added gets index 0.
  return node ? node->index : 0;
}
