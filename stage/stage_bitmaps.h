// CStageBitmaps: the stage's side of the bitmap tokens of its own compiles.
// The stage compiles a frame for every edit; a bitmap character written as
// its SWF tag would be decoded again (JPEG or zlib) by each new player. The
// compile names each bitmap by a token of the writer's table instead, and
// the player asks here for its pixels: decoded once from the character's
// encoding and kept while that encoding stays the same, so that moving a
// shape over a large photo decodes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/types.h"
#include "player/bitmap.h"
#include "player/editor_objects.h"
#include "swf/format/swf_object_tokens.h"

class CBitsCore;

class CStageBitmaps : public SEditorObjects {
 public:
  CStageBitmaps();
  ~CStageBitmaps() override;
  CStageBitmaps(const CStageBitmaps&) = delete;
  CStageBitmaps& operator=(const CStageBitmaps&) = delete;

  // The tokens of a finished compile, before its player loads it.
  void BeginLoad(const CSwfObjectTokens& tokens);
  // After the load: pixels no bitmap asked for in the last loads go (the
  // players that showed them are gone by then). A compile of a few dirty
  // rectangles leaves most bitmaps out; the next whole one finds them kept.
  void EndLoad();

  SEditorText* ResolveText(uint32_t) override { return nullptr; }
  bool HasLiveTexts() const override { return false; }
  SEditorShape* ResolveShape(uint32_t) override { return nullptr; }
  const SBitmapCore* ResolveBitmap(uint32_t token) override;

  // How many bitmaps were decoded so far, and how many are kept.
  int GetDecodeCount() const { return m_decodes; }
  size_t GetKeptCount() const { return m_kept.size(); }

 private:
  struct Entry {
    WORD code = 0;
    std::vector<BYTE> body;
    SBitmapCore bitmap;
    int lastLoad = 0;
    ~Entry() { bitmap.Free(); }
  };
  CSwfObjectTokens m_tokens;
  // The decoded bitmaps, and which one each character showed last (two
  // characters of the same encoding share one).
  std::vector<std::unique_ptr<Entry>> m_kept;
  std::unordered_map<const CBitsCore*, Entry*> m_last;
  int m_decodes = 0;
  int m_load = 0;
  static constexpr int kKeptLoads = 16;
};
