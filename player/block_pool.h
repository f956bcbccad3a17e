// Fixed-size block allocator for the display's placed objects and render
// records. Items come from blocks of a fixed count; a pool has a ceiling on
// its blocks so that a hostile movie runs out of pool (the record is dropped
// and drawing goes on) rather than out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class SBlockPool {
 public:
  // zeroItems: Alloc clears each item (pools whose users set every field
  // themselves skip it).
  SBlockPool(size_t itemSize, int itemsPerBlock, uint32_t tag, bool keepEmptyBlocks, size_t maxBlocks,
             bool zeroItems = true);
  ~SBlockPool();
  SBlockPool(const SBlockPool&) = delete;
  SBlockPool& operator=(const SBlockPool&) = delete;

  // An item (zeroed unless the pool says otherwise), or null when the pool is
  // exhausted.
  void* Alloc();
  void Free(void* item);
  void FreeAll();
  size_t BlockCount() const { return m_blockCount; }
  size_t InUse() const { return m_inUse; }

  template <class T, class... Args>
  T* New(Args&&... args) {
    void* p = Alloc();
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
  }
  template <class T>
  void Delete(T* item) {
    if (!item) return;
    item->~T();
    Free(item);
  }

 private:
  struct Block;
  Block* NewBlock();
  void ReleaseBlock(Block* b);
  void Poison(void* item) const;
  void Unpoison(void* item) const;

  size_t m_stride;
  size_t m_itemSize;
  int m_perBlock;
  uint32_t m_tag;
  bool m_keepEmpty;
  bool m_zero;
  size_t m_maxBlocks;
  uint16_t m_serial = 0;
  size_t m_blockCount = 0;
  size_t m_inUse = 0;
  Block* m_first = nullptr;
  Block* m_last = nullptr;
  Block* m_current = nullptr;
};
