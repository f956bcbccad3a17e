/*
 * Hands out equal-sized items from larger blocks and takes them back. Each slot keeps a pointer to
 * its block ahead of the payload, so Free finds the block without a search, and a free payload
 * holds the link to the next free item of its block. Alloc tries the current block, then the list
 * from its head, then NewBlock, and returns null when that fails too.
 */
#include "player/block_pool.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

struct SBlockPool::Block {
  uint32_t tag;
  SBlockPool* pool;
  Block* next;
  Block* prev;
  void* freeList;
  uint16_t useCount;
  uint16_t serial;
};

// A free item is poisoned whole, its free-list link included, so that under
// AddressSanitizer any read of a freed item is caught; the pool itself
// unpoisons an item before it reads the link.
void SBlockPool::Poison(void* item) const { ASAN_POISON_MEMORY_REGION(item, std::max(m_itemSize, sizeof(void*))); }
void SBlockPool::Unpoison(void* item) const { ASAN_UNPOISON_MEMORY_REGION(item, std::max(m_itemSize, sizeof(void*))); }

namespace {
// A multiple of 16, so the slots behind the header stay aligned; 64 bytes with 8-byte pointers.
constexpr size_t kHeader = (sizeof(void*) * 8 + 15) & ~size_t(15);
constexpr size_t kAlign = alignof(std::max_align_t);
}  // namespace

SBlockPool::SBlockPool(size_t itemSize, int itemsPerBlock, uint32_t tag, bool keepEmptyBlocks, size_t maxBlocks,
                       bool zeroItems)
    : m_itemSize(itemSize), m_perBlock(itemsPerBlock), m_tag(tag), m_keepEmpty(keepEmptyBlocks), m_zero(zeroItems),
      m_maxBlocks(maxBlocks) {
  // Each item carries a back pointer to its block in front of its payload.
  const size_t payload = itemSize < sizeof(void*) ? sizeof(void*) : itemSize;
  // The back pointer gets a whole kAlign so that the payload stays aligned: with kAlign 16, a
  // 20-byte item rounds up to 32 and the stride is 48.
  m_stride = kAlign + ((payload + kAlign - 1) & ~(kAlign - 1));
  static_assert(sizeof(Block) <= kHeader);
}

SBlockPool::~SBlockPool() { FreeAll(); }

SBlockPool::Block* SBlockPool::NewBlock() {
  if (m_blockCount >= m_maxBlocks) return nullptr;
  char* mem = static_cast<char*>(std::aligned_alloc(kAlign, kHeader + m_stride * size_t(m_perBlock)));
  if (!mem) return nullptr;
  Block* b = reinterpret_cast<Block*>(mem);
  b->tag = m_tag;
  b->pool = this;
  b->next = nullptr;
  b->prev = m_last;
  b->useCount = 0;
  b->serial = ++m_serial;
  b->freeList = nullptr;
  // Thread the items on the free list, first item first.
  for (int i = m_perBlock - 1; i >= 0; --i) {
    char* slot = mem + kHeader + m_stride * size_t(i);
    *reinterpret_cast<Block**>(slot) = b;
    void** payload = reinterpret_cast<void**>(slot + kAlign);
    *payload = b->freeList;
    b->freeList = payload;
    Poison(payload);
  }
  if (m_last) {
    m_last->next = b;
  } else {
    m_first = b;
  }
  m_last = b;
  ++m_blockCount;
  return b;
}

void SBlockPool::ReleaseBlock(Block* b) {
  if (b->prev) {
    b->prev->next = b->next;
  } else {
    m_first = b->next;
  }
  if (b->next) {
    b->next->prev = b->prev;
  } else {
    m_last = b->prev;
  }
  if (m_current == b) m_current = nullptr;
  --m_blockCount;
  // Free items are still poisoned here, so the whole block is unpoisoned before its memory goes
  // back to the heap.
  ASAN_UNPOISON_MEMORY_REGION(b, kHeader + m_stride * size_t(m_perBlock));
  std::free(b);
}

void* SBlockPool::Alloc() {
  Block* b = (m_current && m_current->freeList) ? m_current : nullptr;
  if (!b) {
    for (Block* p = m_first; p; p = p->next) {
      if (p->freeList) {
        b = p;
        break;
      }
    }
  }
  if (!b) b = NewBlock();
  if (!b) return nullptr;
  m_current = b;
  void** item = static_cast<void**>(b->freeList);
  Unpoison(item);
  // The link must be read before the clearing below overwrites it.
  b->freeList = *item;
  ++b->useCount;
  ++m_inUse;
  if (m_zero) std::memset(item, 0, m_itemSize);
  return item;
}

void SBlockPool::Free(void* item) {
  if (!item) return;
  char* slot = static_cast<char*>(item) - kAlign;
  Block* b = *reinterpret_cast<Block**>(slot);
  *static_cast<void**>(item) = b->freeList;
  b->freeList = item;
  Poison(item);
  --b->useCount;
  --m_inUse;
  if (b->useCount == 0 && !m_keepEmpty) {
    ReleaseBlock(b);
    // b is gone by now, so its serial must not be read below.
    return;
  }
  // Going back to the block with the lower serial fills earlier blocks first and lets later ones
  // empty.
  if (!m_current || b->serial < m_current->serial) m_current = b;
}

// Runs no destructors: items still in use simply become invalid. The pool can allocate again
// afterwards.
void SBlockPool::FreeAll() {
  Block* b = m_first;
  while (b) {
    Block* next = b->next;
    ASAN_UNPOISON_MEMORY_REGION(b, kHeader + m_stride * size_t(m_perBlock));
    std::free(b);
    b = next;
  }
  m_first = m_last = m_current = nullptr;
  m_blockCount = 0;
  m_inUse = 0;
}
