// MediaCache: what the movie's compiles made of its media, kept per placed
// object and media character (the coded pictures of each placed video)
// and per timeline or sound object (the blocks of its streamed sound), so
// that a later compile, an undo and a redo among them, does not code them
// again. The document owns one. Entries name their object and character by
// id, never by pointer: an undo reads the objects back as new ones with the
// same ids. Each entry has a sequence number; an undo state keeps the keys
// of the entries in use when it was taken, and restoring it drops every
// entry it does not know (made later, for what the state does not hold).
// An entry holds one record per movie frame (a coded picture, or the tags
// of a stream's block) and what it was made of: the maker checks that it
// still fits before taking it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

// What the cache keeps for an object: its maker's kind of entry.
class MediaCacheObj {
 public:
  virtual ~MediaCacheObj() = default;
  // A new entry with a copy of this one's records (the coded bytes
  // shared); null for a kind that is not copied.
  virtual std::shared_ptr<MediaCacheObj> CopyFrames() const { return nullptr; }
};

// One movie frame of a placed video: the coded picture shown from it.
struct MediaCacheObjVideoFrame {
  double time = 0;  // seconds into the video
  std::shared_ptr<const std::vector<BYTE>> data;
  int width = 0, height = 0;
  bool keyFrame = false;
  int codec = 0;
  bool notFilled = true;
};

// The coded pictures of one placed video, one record per movie frame.
class MediaCacheObjVideo : public MediaCacheObj {
 public:
  // `n` fresh records, none filled.
  void SetFrameCount(size_t n) { m_frames.assign(n, MediaCacheObjVideoFrame()); }
  size_t GetFrameCount() const { return m_frames.size(); }
  const MediaCacheObjVideoFrame& GetFrame(size_t i) const { return m_frames[i]; }
  // Fills record `i` (false when there is none); the bytes are shared.
  bool SetFrame(std::shared_ptr<const std::vector<BYTE>> data, size_t i, double time, int width, int height,
                bool keyFrame, int codec);
  // The coded pictures' bytes together.
  ULONGLONG GetTotalSize() const;
  std::shared_ptr<MediaCacheObj> CopyFrames() const override { return std::make_shared<MediaCacheObjVideo>(*this); }

 private:
  std::vector<MediaCacheObjVideoFrame> m_frames;
};

// One movie frame of a streamed sound: the tags written at that frame.
struct MediaCacheObjAudioFrame {
  std::shared_ptr<const std::vector<BYTE>> data;
  bool filled = false;    // the compile that made the entry wrote the frame
  bool hasSound = false;  // the frame's block held sound data
};

// The blocks of one timeline's or sound object's stream, one record per
// movie frame from the stream's first.
class MediaCacheObjAudio : public MediaCacheObj {
 public:
  void SetFrameCount(size_t n) { m_frames.assign(n, MediaCacheObjAudioFrame()); }
  size_t GetFrameCount() const { return m_frames.size(); }
  const MediaCacheObjAudioFrame& GetFrame(size_t i) const { return m_frames[i]; }
  // Fills record `i` (false when there is none).
  bool SetFrame(std::vector<BYTE> tags, size_t i, bool hasSound);
  // Every record was filled.
  bool IsComplete() const;

 private:
  std::vector<MediaCacheObjAudioFrame> m_frames;
};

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
  std::shared_ptr<MediaCacheObj> Find(int kind, ULONGLONG owner, ULONGLONG core) const;
  // The first entry of the kind for the character, whatever its object.
  std::shared_ptr<MediaCacheObj> FindCore(int kind, ULONGLONG core) const;
  // The video entry of (owner, core), replacing an earlier one; its
  // sequence number.
  ULONGLONG AddVideo(ULONGLONG owner, ULONGLONG core, std::shared_ptr<MediaCacheObjVideo> data);
  // A new video entry of (owner, core) holding a copy of the records of
  // the first video entry made for `sourceCore` (for any character when it
  // is 0) that `fits` takes (any, without): a copied video takes the coded
  // pictures of the one it was copied from. Its sequence number; 0 when no
  // entry was copied.
  ULONGLONG CopyVideoEntry(int kind, ULONGLONG sourceCore, ULONGLONG owner, ULONGLONG core,
                           const std::function<bool(const MediaCacheObj&)>& fits = {});
  // The sound entry of a timeline or object (no character), replacing the
  // owner's earlier sound entries; its sequence number.
  ULONGLONG AddAudio(ULONGLONG owner, std::shared_ptr<MediaCacheObjAudio> data);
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
    std::shared_ptr<MediaCacheObj> data;
  };
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  // Numbers the entries in the order they were made, across documents.
  static ULONGLONG NextSequence();
  ULONGLONG Append(int kind, ULONGLONG owner, ULONGLONG core, std::shared_ptr<MediaCacheObj> data);
};
