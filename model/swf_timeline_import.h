// Building movie objects from the timelines of an imported SWF file: the
// placements of a frame become children of a symbol, and a scene or movie
// clip turns the frames of a timeline into show and hide effects of its
// children. The per-placement conversion needs the node kinds above the
// movie model (shapes, texts); the movie document installs it.
#pragma once

#include <vector>

#include "imaging/filter_list.h"
#include "platform/types.h"

class CCharacterMap;
class CColorTransform;
class CEffectObj;
class CMatrix3;
class CDefineSprite;
class CDorvoObj;
class CFrame;
class CPlaceObject;
class CSymbolObj;
struct CActionRecord;

// The options every conversion of one import passes on unchanged.
struct SSwfImportOptions {
  bool importEvents = false;  // clip events and frame actions become events
  bool keepTexts = true;      // static texts stay texts without their font
};

// The filter list a placement gives as stored in the file (count byte and
// records): null when it gives none or does not read, an empty list when
// it takes the filters off.
CFilterListHandle FilterListFromRecords(const std::vector<BYTE>& records);

// The movie object for one placement (owned by the caller, not attached), or
// null when the placement's character cannot become one. `holdingFrame` is
// the number of the frame whose display list holds the placement; with
// `applyPlacement` the placement's matrix and colour transform are set on
// the result.
using SwfMovieObjectFactory = CDorvoObj* (*)(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map,
                                             bool applyPlacement, const SSwfImportOptions& options,
                                             int holdingFrame);
SwfMovieObjectFactory SetSwfMovieObjectFactory(SwfMovieObjectFactory factory);
// Null without an installed factory.
CDorvoObj* CreateMovieObjectFromPlacement(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map,
                                          bool applyPlacement, const SSwfImportOptions& options, int holdingFrame);

// A frame's action records as a frame event of `timeline` (frame counted
// from 0); with `initClip` they are one sprite's initialisation actions,
// which become an initialisation event of the frame; `afterPlacements`
// when the file gave the actions after the frame's placements. The action
// import sits above the movie model; the document installs it. False when
// nothing was made.
using SwfFrameScriptImporter = bool (*)(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                                        bool initClip, bool afterPlacements);
SwfFrameScriptImporter SetSwfFrameScriptImporter(SwfFrameScriptImporter importer);
// False without an installed importer.
bool ImportSwfFrameScript(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                          bool initClip = false, bool afterPlacements = false);

// A morph shape placed again at another ratio: `symbol` (made by the factory
// from the same morph character) shows the morph at `ratio` from `frame` on,
// over `duration` frames that step evenly from the shape the frame before
// showed (at `fromRatio`), at `matrix` and `cx`. With `extend` (the effect an
// earlier call made, ending on the frame before) that effect grows to
// `duration` and ends on the new ratio instead. The effect, or null when the
// symbol cannot show the morph that way (the timeline then places the shape
// as a new object).
using SwfMorphStepImporter = CEffectObj* (*)(CSymbolObj& symbol, CEffectObj* extend, int frame, int duration,
                                             WORD characterId, WORD fromRatio, WORD ratio,
                                             const CMatrix3& matrix, const CColorTransform& cx,
                                             CCharacterMap& map);
SwfMorphStepImporter SetSwfMorphStepImporter(SwfMorphStepImporter importer);

// Nested sprites are converted inside the conversion of the sprite that
// places them; a file whose sprites place each other would never end. The
// conversion refuses to go deeper than this.
constexpr int kMaxSwfImportNesting = 32;
class CSwfImportNesting {
 public:
  CSwfImportNesting();
  ~CSwfImportNesting();
  CSwfImportNesting(const CSwfImportNesting&) = delete;
  CSwfImportNesting& operator=(const CSwfImportNesting&) = delete;
  // False once the nesting is deeper than kMaxSwfImportNesting.
  bool IsAllowed() const;
  // Whether a conversion here may convert content of its own one level
  // further in (a clip its timeline, a button its states).
  bool HasRoomInside() const;
};

// The characters whose conversion is under way. A character met again
// inside its own conversion places itself (directly or through others):
// converting it again would copy it into itself level after level, every
// level branching where it places itself twice, so that placement is left
// out instead.
class CSwfImportCharacter {
 public:
  explicit CSwfImportCharacter(const void* character);
  ~CSwfImportCharacter();
  CSwfImportCharacter(const CSwfImportCharacter&) = delete;
  CSwfImportCharacter& operator=(const CSwfImportCharacter&) = delete;
  // True when the character was already being converted further out.
  bool PlacesItself() const { return m_again; }

 private:
  bool m_again = false;
};
