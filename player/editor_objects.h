// The stage's side of the private tags 1021 to 1023. When the stage compiles
// a scene for painting, its shapes, texts and bitmaps travel as 32-bit tokens
// of a table that lives as long as the compile. The stage hands the player
// an implementation of this interface together with the bytes; the player
// resolves tokens only through it, and only for that stream. Tags of a file
// or of a URL never reach it.
#pragma once

#include <cstdint>

struct SBitmapCore;
class SEditorShape;
class SEditorText;

class SEditorObjects {
 public:
  virtual ~SEditorObjects() = default;
  // Null for a token the stage does not know.
  virtual SEditorText* ResolveText(uint32_t token) = 0;
  virtual SEditorShape* ResolveShape(uint32_t token) = 0;
  // A bitmap the editor owns; the player draws it and never frees it.
  virtual const SBitmapCore* ResolveBitmap(uint32_t token) = 0;
  // Whether the stream's texts carry the editor's extension (their live
  // objects' tokens); a stage compile that writes texts as an export does
  // names only its bitmaps.
  virtual bool HasLiveTexts() const { return true; }
};
