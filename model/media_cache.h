// MediaCache: what the movie's compiles made of its media, kept per placed
// object and media character (the coded pictures of each placed video), so
// that a later compile, an undo and a redo among them, does not code them
// again. The document owns one. Entries name their object and character by
// id, never by pointer: an undo reads the objects back as new ones with the
// same ids. Each entry has a sequence number; an undo state keeps the keys
// of the entries in use when it was taken, and restoring it drops every
// entry it does not know (made later, for what the state does not hold).
// What an entry holds is its maker's: the maker checks that it still fits
// before taking it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

class MediaCache {
 public:
  enum Kind { kVideo = 0, kAudio = 1 };

  // An entry as an undo state keeps it.
  struct Key {
    ULONGLONG sequence = 0;
    ULONGLONG owner = 0, core = 0;
    int kind = kVideo;
    bool operator==(const Key&) const = default;
  };

  MediaCache() = default;
  MediaCache(const MediaCache&) = delete;
  MediaCache& operator=(const MediaCache&) = delete;

  // What the entry of (kind, owner, core) holds; null without one.
  std::shared_ptr<void> Find(int kind, ULONGLONG owner, ULONGLONG core) const;
  // The video entry of (owner, core), replacing an earlier one; its
  // sequence number.
  ULONGLONG AddVideo(ULONGLONG owner, ULONGLONG core, std::shared_ptr<void> data);
  // True when an entry was deleted.
  bool Remove(int kind, ULONGLONG owner, ULONGLONG core);
  void RemoveCore(int kind, ULONGLONG core);
  void RemoveObject(int kind, ULONGLONG owner);
  void RemoveAll();
  bool HasVideo() const;
  bool IsEmpty() const;
  size_t GetCount() const;

  // Pruning to what the movie still uses: each user marks its entries,
  // then the unmarked ones go and the marks are cleared.
  void SetUsedFor(ULONGLONG owner, ULONGLONG core, bool used);
  void RemoveUnused();
  // The keys of every entry, in order.
  std::vector<Key> SaveKeys() const;
  // Keeps the entries whose sequence number, owner and core a key names;
  // the rest go.
  void RestoreFromKeys(const std::vector<Key>& keys);

 private:
  struct Entry {
    Key key;
    bool used = false;
    std::shared_ptr<void> data;
  };
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  // Numbers the entries in the order they were made, across documents.
  static ULONGLONG NextSequence();
};
