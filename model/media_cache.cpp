/*
 * Keeps the entries in one vector, in the order they were appended, with each access under the
 * cache's mutex. Adding removes what the new entry replaces, then appends it under a fresh
 * sequence number, which undo keys later match. Data is handed out as shared pointers, so a holder
 * keeps it after its entry is removed. The mutex is not recursive: a method that calls another
 * locking method must not hold it.
 */
#include "model/media_cache.h"

#include <algorithm>
#include <atomic>

// Atomic because every cache draws from this counter while each locks only its own mutex. Numbers
// start at 1, leaving 0 to mean that nothing was copied.
ULONGLONG MediaCache::NextSequence() {
  static std::atomic<ULONGLONG> counter{0};
  return ++counter;
}

// SetFrameCount must have made the records first, as this never grows the list. Filling a record
// again overwrites it.
bool MediaCacheObjVideo::SetFrame(std::shared_ptr<const std::vector<BYTE>> data, size_t i, double time, int width,
                                  int height, bool keyFrame, int codec) {
  if (i >= m_frames.size()) return false;
  MediaCacheObjVideoFrame& f = m_frames[i];
  f.time = time;
  f.data = std::move(data);
  f.width = width;
  f.height = height;
  f.keyFrame = keyFrame;
  f.codec = codec;
  f.notFilled = false;
  return true;
}

// Bytes shared by several records are counted once for each record.
ULONGLONG MediaCacheObjVideo::GetTotalSize() const {
  ULONGLONG total = 0;
  for (const MediaCacheObjVideoFrame& f : m_frames)
    if (f.data) total += f.data->size();
  return total;
}

// An empty block still counts as filled, which tells a frame without tags from one never written.
bool MediaCacheObjAudio::SetFrame(std::vector<BYTE> tags, size_t i, bool hasSound) {
  if (i >= m_frames.size()) return false;
  MediaCacheObjAudioFrame& f = m_frames[i];
  f.data = std::make_shared<const std::vector<BYTE>>(std::move(tags));
  f.filled = true;
  f.hasSound = hasSound;
  return true;
}

// Also true when there are no records.
bool MediaCacheObjAudio::IsComplete() const {
  return std::all_of(m_frames.begin(), m_frames.end(), [](const MediaCacheObjAudioFrame& f) { return f.filled; });
}

std::shared_ptr<MediaCacheObj> MediaCache::Find(int kind, ULONGLONG owner, ULONGLONG core) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries)
    if (e.key.kind == kind && e.key.owner == owner && e.key.core == core) return e.data;
  return nullptr;
}

// New entries go to the end, so the oldest surviving match wins.
std::shared_ptr<MediaCacheObj> MediaCache::FindCore(int kind, ULONGLONG core) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries)
    if (e.key.kind == kind && e.key.core == core) return e.data;
  return nullptr;
}

// The number is drawn under the lock, so vector order follows sequence order. The entry starts
// unmarked and goes at the next RemoveUnused unless SetUsedFor marks it first.
ULONGLONG MediaCache::Append(int kind, ULONGLONG owner, ULONGLONG core, std::shared_ptr<MediaCacheObj> data) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry e;
  e.key = Key{NextSequence(), owner, core, kind};
  e.data = std::move(data);
  m_entries.push_back(std::move(e));
  return m_entries.back().key.sequence;
}

ULONGLONG MediaCache::AddVideo(ULONGLONG owner, ULONGLONG core, std::shared_ptr<MediaCacheObjVideo> data) {
  Remove(kVideo, owner, core);
  return Append(kVideo, owner, core, std::move(data));
}

ULONGLONG MediaCache::CopyVideoEntry(int kind, ULONGLONG sourceCore, ULONGLONG owner, ULONGLONG core,
                                     const std::function<bool(const MediaCacheObj&)>& fits) {
  if (kind != kVideo) return 0;
  std::shared_ptr<MediaCacheObjVideo> copy;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& e : m_entries) {
      if (e.key.kind != kind || (sourceCore && e.key.core != sourceCore) || !e.data) continue;
      // The target's own entry is no source, since AddVideo is about to replace it.
      if (e.key.owner == owner && e.key.core == core) continue;
      // `fits` runs with the mutex held, so it must not call back into this cache.
      if (fits && !fits(*e.data)) continue;
      copy = std::dynamic_pointer_cast<MediaCacheObjVideo>(e.data->CopyFrames());
      break;
    }
  }
  // The block above has released the lock by now, which AddVideo needs.
  return copy ? AddVideo(owner, core, std::move(copy)) : 0;
}

ULONGLONG MediaCache::AddAudio(ULONGLONG owner, std::shared_ptr<MediaCacheObjAudio> data) {
  RemoveObject(kAudio, owner);
  return Append(kAudio, owner, 0, std::move(data));
}

bool MediaCache::Remove(int kind, ULONGLONG owner, ULONGLONG core) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const size_t before = m_entries.size();
  std::erase_if(m_entries,
                [&](const Entry& e) { return e.key.kind == kind && e.key.owner == owner && e.key.core == core; });
  return m_entries.size() != before;
}

// Sound entries from AddAudio all have core 0, so kAudio with core 0 removes every one of them.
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

// Kind is not compared; a sound entry is reached with core 0.
void MediaCache::SetUsedFor(ULONGLONG owner, ULONGLONG core, bool used) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (Entry& e : m_entries)
    if (e.key.owner == owner && e.key.core == core) e.used = used;
}

// Survivors lose their marks, so users must mark again before each pass; a second call straight
// after the first empties the cache.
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

// This only removes: with keys 3 and 5, entry 8 goes, but a 5 deleted since does not come back. An
// empty key list clears everything.
void MediaCache::RestoreFromKeys(const std::vector<Key>& keys) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_entries, [&](const Entry& e) {
    return std::none_of(keys.begin(), keys.end(), [&](const Key& k) {
      return k.sequence == e.key.sequence && k.owner == e.key.owner && k.core == e.key.core;
    });
  });
}
