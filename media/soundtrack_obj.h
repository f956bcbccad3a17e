// CSoundtrackObj: the soundtrack node of older movies, a timeline object
// that played a library sound (its default item) over its frames, with a
// queue of further library sounds for frame ranges. It loads from those
// movies; once the movie is read the document turns each soundtrack whose
// sound the library holds into a sound object (CAudioObj) that plays it.
#pragma once

#include <vector>

#include "model/symbol_obj.h"

class CSoundtrackObj : public CSymbolObj {
  DECLARE_SERIAL(CSoundtrackObj)
 public:
  static constexpr BYTE kSchema = 2;

  CSoundtrackObj() = default;
  explicit CSoundtrackObj(CDorvoObj* owner) : CSymbolObj(owner) {}
  ~CSoundtrackObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  CString GetTypeDisplayName() const override { return CString(u"Soundtrack"); }
  CString GetTypeKeyword() const override { return CString(u"soundtrack"); }
  // A sound object in the soundtrack's place that plays its sound (linked
  // to `soundContent` when given, and only when the sound is that item),
  // its first effect's frames kept as a move effect; null when the
  // library has no such sound.
  CDorvoObj* MakeAudioFromSoundtrack(CDorvoObj* soundContent) override;

  // After the movie is read: the library item read with the soundtrack
  // (the library's list refers to an item read before without taking it),
  // handed to the caller when nothing else took it; null otherwise.
  CDorvoObj* TakeReadItem();
  // The name of the library sound the soundtrack plays.
  const CString& GetSoundName() const { return m_soundName; }
  void SetSoundName(const CString& name) { m_soundName = name; }
  // The queue: library sounds (by name) played over frame ranges.
  void Enqueue(const CString& sound, int start, int end);
  // The sound at `frame`: queued entries whose range ended before it leave
  // the queue; the first that has begun answers, else the default sound.
  CString GetItemAt(int frame);

 private:
  // The item read with the soundtrack, when that read made it: the
  // library adopts it when the same archive lists it there, else it is
  // the soundtrack's to free. Forgotten either way.
  void ReleaseStrayItem();

  CString m_soundName;
  CDorvoObj* m_readItem = nullptr;
  struct SQueued {
    CString sound;
    int start = 0, end = 0;
  };
  std::vector<SQueued> m_queue;
};
