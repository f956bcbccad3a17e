#include "model/media_cache.h"

#include <algorithm>
#include <atomic>

ULONGLONG MediaCache::NextSequence() {
  static std::atomic<ULONGLONG> counter{0};
  return ++counter;
}

std::shared_ptr<void> MediaCache::Find(int kind, ULONGLONG owner, ULONGLONG core) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries)
    if (e.key.kind == kind && e.key.owner == owner && e.key.core == core) return e.data;
  return nullptr;
}

ULONGLONG MediaCache::AddVideo(ULONGLONG owner, ULONGLONG core, std::shared_ptr<void> data) {
  Remove(kVideo, owner, core);
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry e;
  e.key = Key{NextSequence(), owner, core, kVideo};
  e.data = std::move(data);
  m_entries.push_back(std::move(e));
  return m_entries.back().key.sequence;
}

bool MediaCache::Remove(int kind, ULONGLONG owner, ULONGLONG core) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const size_t before = m_entries.size();
  std::erase_if(m_entries,
                [&](const Entry& e) { return e.key.kind == kind && e.key.owner == owner && e.key.core == core; });
  return m_entries.size() != before;
}

void MediaCache::RemoveCore(int kind, ULONGLONG core) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_entries, [&](const Entry& e) { return e.key.kind == kind && e.key.core == core; });
}

void MediaCache::RemoveObject(int kind, ULONGLONG owner) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_entries, [&](const Entry& e) { return e.key.kind == kind && e.key.owner == owner; });
}

void MediaCache::RemoveAll() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
}

bool MediaCache::HasVideo() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.key.kind == kVideo; });
}

bool MediaCache::IsEmpty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.empty();
}

size_t MediaCache::GetCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.size();
}

void MediaCache::SetUsedFor(ULONGLONG owner, ULONGLONG core, bool used) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (Entry& e : m_entries)
    if (e.key.owner == owner && e.key.core == core) e.used = used;
}

void MediaCache::RemoveUnused() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_entries, [](const Entry& e) { return !e.used; });
  for (Entry& e : m_entries) e.used = false;
}

std::vector<MediaCache::Key> MediaCache::SaveKeys() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Key> keys;
  keys.reserve(m_entries.size());
  for (const Entry& e : m_entries) keys.push_back(e.key);
  return keys;
}

void MediaCache::RestoreFromKeys(const std::vector<Key>& keys) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_entries, [&](const Entry& e) {
    return std::none_of(keys.begin(), keys.end(), [&](const Key& k) {
      return k.sequence == e.key.sequence && k.owner == e.key.owner && k.core == e.key.core;
    });
  });
}
