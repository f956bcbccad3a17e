// Timelines of an imported SWF file as movie objects (see
// swf_timeline_import.h).
#include "model/swf_timeline_import.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_change_guard.h"
#include "imaging/filter_records.h"
#include "platform/resources.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_sprite.h"

namespace {

constexpr UINT kFrameNameText = 6203;

SwfMovieObjectFactory& Factory() {
  static SwfMovieObjectFactory factory = nullptr;
  return factory;
}

SwfFrameScriptImporter& FrameScriptImporter() {
  static SwfFrameScriptImporter importer = nullptr;
  return importer;
}

SwfMorphStepImporter& MorphStepImporter() {
  static SwfMorphStepImporter importer = nullptr;
  return importer;
}

thread_local int g_nesting = 0;
// The characters being converted, outermost first (at most the nesting cap
// deep, so a plain list).
thread_local std::vector<const void*> g_converting;

// One placed object of the timeline being imported, in depth order.
struct SPlaceCharacter {
  WORD characterId = 0;
  WORD depth = 0;
  WORD ratio = 0;
  // The frame whose placement made this instance: a later placement at the
  // depth (after a removal) makes another instance, even of the same
  // character, which players construct anew and tell apart on a rewind.
  WORD placedIn = 0;
  // The filter list shown (as stored), which a move may replace.
  std::vector<BYTE> filters;
  CSymbolObj* symbol = nullptr;
  // The morph effect the frames just before made, the frame it starts on,
  // the ratio shown the frame before it and the state it holds.
  CEffectObj* run = nullptr;
  int runStart = 0;
  WORD runFrom = 0;
  CMatrix3 runMatrix;
  CColorTransform runCx;
};

// The frame's scripts: the initialisation actions of each sprite the frame
// carries (DoInitAction), in the order of their tags, then the frame's own
// actions. A sprite is initialised once per movie: its initialisation in a
// later frame never runs and is left out (`initialised` holds the sprites
// done so far).
bool ImportFrameScripts(CSymbolObj& timeline, int f, const CFrame& frame, std::vector<LONG>& initialised) {
  bool made = false;
  for (LONG sprite : frame.GetInitActionOrder()) {
    if (std::find(initialised.begin(), initialised.end(), sprite) != initialised.end()) continue;
    initialised.push_back(sprite);
    const auto init = frame.GetInitActions().find(sprite);
    if (init == frame.GetInitActions().end()) continue;
    CActionRecords records;
    for (const CActionRecord& record : init->second)
      if (record.code != 0) records.push_back(record);
    if (ImportSwfFrameScript(timeline, f, records, true)) made = true;
  }
  // The actions of the tags before the frame's placements, then those of
  // the tags after them; an End record marks where one tag's records end.
  const CActionRecords& actions = frame.GetActions();
  const std::vector<size_t>& starts = frame.GetActionTagStarts();
  const size_t split = frame.GetFirstActionAfterPlacements();
  auto part = [&](size_t from, size_t to) {
    CActionRecords records;
    records.reserve(to - from + starts.size());
    for (size_t i = from; i < to; ++i) {
      if (i > from && std::binary_search(starts.begin(), starts.end(), i)) records.push_back(CActionRecord{});
      records.push_back(actions[i]);
    }
    return records;
  };
  if (split > 0 && ImportSwfFrameScript(timeline, f, part(0, split), false, false)) made = true;
  if (split < actions.size() && ImportSwfFrameScript(timeline, f, part(split, actions.size()), false, true)) made = true;
  return made;
}

bool IsMorphCode(int code) { return code == SwfTag::kDefineMorphShape || code == SwfTag::kDefineMorphShape2; }

// Whether `ratio` at frame `f` carries on the even steps of the run that
// ended the frame before, at the same matrix and colour: one effect then
// shows them all. A step of the file's ratios is rounded to a whole number,
// so a ratio may stray a little from the line.
bool ContinuesRun(const SPlaceCharacter& p, int f, WORD ratio, const CMatrix3& m, const CColorTransform& cx) {
  if (!p.run || p.run->GetLastFrame() != f - 1) return false;
  if (m != p.runMatrix || cx.IsDifferent(p.runCx)) return false;
  const int n = f - p.runStart;  // frames the run has
  if (n <= 0) return false;
  const double step = (double(p.ratio) - double(p.runFrom)) / n;
  if (step == 0) return false;
  const double expected = double(p.runFrom) + step * (n + 1);
  return std::abs(expected - double(ratio)) <= 2.0;
}

WORD RatioOf(const CPlaceObject& place) {
  const auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
  return p2 ? p2->GetRatio() : 0;
}

const std::vector<BYTE>& FilterRecordsOf(const CPlaceObject& place) {
  static const std::vector<BYTE> none;
  const auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
  return p2 ? p2->GetFilterRecords() : none;
}

// A morph shape is imported as its shape at one ratio: another ratio is
// another object.
bool IsSamePlacement(const SPlaceCharacter& placed, WORD id, WORD ratio, CCharacterMap& map) {
  if (placed.characterId != id) return false;
  if (placed.ratio == ratio) return true;
  const CCharacter* character = map.Lookup(id);
  return !IsMorphCode(character ? character->GetCode() : 0);
}

// The placement at frame `f` shows the morph of `placed` at another ratio:
// the symbol takes a morph effect for it (or the last one grows). False when
// the symbol cannot show it so.
bool AddMorphStep(SPlaceCharacter& placed, int f, WORD ratio, const CMatrix3& m, const CColorTransform& cx,
                  CCharacterMap& map) {
  SwfMorphStepImporter importer = MorphStepImporter();
  const CCharacter* character = map.Lookup(placed.characterId);
  if (!importer || !character || !IsMorphCode(character->GetCode())) return false;
  if (ContinuesRun(placed, f, ratio, m, cx)) {
    if (importer(*placed.symbol, placed.run, placed.runStart, f - placed.runStart + 1, placed.characterId,
                 placed.runFrom, ratio, m, cx, map)) {
      placed.ratio = ratio;
      return true;
    }
  }
  CEffectObj* run = importer(*placed.symbol, nullptr, f, 1, placed.characterId, placed.ratio, ratio, m, cx, map);
  if (!run) return false;
  placed.run = run;
  placed.runStart = f;
  placed.runFrom = placed.ratio;
  placed.runMatrix = m;
  placed.runCx = cx;
  placed.ratio = ratio;
  return true;
}

WORD ClipDepthOf(const CPlaceObject& place) {
  const auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
  return p2 ? p2->GetClipDepth() : 0;
}

// Whether the clip-depth placement that comes first in a timeline's first
// frame masks all of it: it stays at the bottom, the same character, in
// every frame, and every other depth the timeline uses lies within its
// clip depth. A movie clip masked by its bottom child says just that.
bool MasksTheWholeTimeline(const std::vector<CFrame*>& frames) {
  const CPlaceObject* mask = nullptr;
  for (const CFrame* frame : frames) {
    if (!frame) return false;
    const std::vector<CFrame::Entry>& list = frame->GetDisplayList();
    if (list.empty() || !list.front()) return false;
    const CPlaceObject& bottom = *list.front();
    if (!mask) mask = &bottom;
    if (bottom.GetDepth() != mask->GetDepth() || bottom.GetCharacterId() != mask->GetCharacterId() ||
        ClipDepthOf(bottom) == 0 || ClipDepthOf(bottom) != ClipDepthOf(*mask))
      return false;
    for (const CFrame::Entry& entry : list)
      if (entry && (entry->GetDepth() > ClipDepthOf(*mask) || (entry != list.front() && ClipDepthOf(*entry) != 0)))
        return false;
  }
  return mask != nullptr;
}

}  // namespace

CFilterListHandle FilterListFromRecords(const std::vector<BYTE>& records) {
  CFilterListHandle filters;
  if (records.empty()) return filters;
  auto list = std::make_unique<CFilterList>();
  size_t used = 0;
  if (!ReadFilterListRecord(records.data(), records.size(), *list, used)) return filters;
  filters.SetPointer(list.release());
  return filters;
}

SwfMovieObjectFactory SetSwfMovieObjectFactory(SwfMovieObjectFactory factory) {
  SwfMovieObjectFactory old = Factory();
  Factory() = factory;
  return old;
}

CDorvoObj* CreateMovieObjectFromPlacement(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map,
                                          bool applyPlacement, const SSwfImportOptions& options, int holdingFrame) {
  SwfMovieObjectFactory factory = Factory();
  return factory ? factory(place, parent, map, applyPlacement, options, holdingFrame) : nullptr;
}

SwfMorphStepImporter SetSwfMorphStepImporter(SwfMorphStepImporter importer) {
  SwfMorphStepImporter old = MorphStepImporter();
  MorphStepImporter() = importer;
  return old;
}

SwfFrameScriptImporter SetSwfFrameScriptImporter(SwfFrameScriptImporter importer) {
  SwfFrameScriptImporter old = FrameScriptImporter();
  FrameScriptImporter() = importer;
  return old;
}

bool ImportSwfFrameScript(CSymbolObj& timeline, int frame, const std::vector<CActionRecord>& records,
                          bool initClip, bool afterPlacements) {
  SwfFrameScriptImporter importer = FrameScriptImporter();
  return importer && !records.empty() && importer(timeline, frame, records, initClip, afterPlacements);
}

CSwfImportNesting::CSwfImportNesting() { ++g_nesting; }
CSwfImportNesting::~CSwfImportNesting() { --g_nesting; }
bool CSwfImportNesting::IsAllowed() const { return g_nesting <= kMaxSwfImportNesting; }
bool CSwfImportNesting::HasRoomInside() const { return g_nesting < kMaxSwfImportNesting; }

CSwfImportCharacter::CSwfImportCharacter(const void* character) {
  m_again = std::find(g_converting.begin(), g_converting.end(), character) != g_converting.end();
  if (!m_again) g_converting.push_back(character);
}

CSwfImportCharacter::~CSwfImportCharacter() {
  if (!m_again) g_converting.pop_back();
}

// ---- a symbol: one frame, or one child per frame --------------------------------------------------

bool CSymbolObj::ImportSwfFrame(const CFrame& frame, CCharacterMap& map, const SSwfImportOptions& options) {
  CSwfImportNesting nesting;
  if (!nesting.IsAllowed()) return false;
  bool any = false;
  // One guard for all the children: each addition on its own would measure
  // the symbol and everything around it again.
  SymbolChangeGuard adding(this);
  // Deeper placements stand in front: each goes to the head of the list.
  for (const CFrame::Entry& entry : frame.GetDisplayList()) {
    if (!entry) continue;
    CDorvoObj* object = CreateMovieObjectFromPlacement(*entry, this, map, true, options, frame.GetFrameNumber());
    if (!object) continue;
    object->SetParent(this);
    AddChildHead(object);
    any = true;
  }
  return any;
}

bool CSymbolObj::AddFrameSymbols(const CDefineSprite& timeline, CCharacterMap& map, const SSwfImportOptions& options,
                                 bool emptyFrames) {
  const std::vector<CFrame*>& frames = timeline.GetFrames();
  std::optional<SymbolChangeGuard> adding(std::in_place, this);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]) continue;
    auto* child = new CSymbolObj(this);
    child->SetName(FormatString(kFrameNameText, int(i + 1)));
    const bool content = child->ImportSwfFrame(*frames[i], map, options);
    if (!content && !emptyFrames) {
      delete child;
      continue;
    }
    if (content) child->MoveOriginToReferencePoint();
    child->SetParent(this);
    AddChildHead(child);
  }
  adding.reset();
  if (!HasChildren()) return false;
  MoveOriginToReferencePoint();
  return true;
}

bool CSymbolObj::ImportSwfTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool placementSnapshot,
                                   const SSwfImportOptions& options) {
  // A plain group holds the frames side by side; without a snapshot of the
  // placements only the first frame can stand for the timeline.
  if (placementSnapshot) return AddFrameSymbols(timeline, map, options, false);
  const std::vector<CFrame*>& frames = timeline.GetFrames();
  return !frames.empty() && frames.front() && ImportSwfFrame(*frames.front(), map, options);
}

// ---- a scene or movie clip: the frames become effects ---------------------------------------------

bool CSceneObj::ImportSwfTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool,
                                  const SSwfImportOptions& options) {
  return ImportTimeline(timeline, map, options.importEvents, options);
}

bool CSceneObj::ImportTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool,
                               const SSwfImportOptions& options) {
  CSwfImportNesting nesting;
  if (!nesting.IsAllowed()) return false;
  const std::vector<CFrame*>& frames = timeline.GetFrames();
  if (frames.empty()) return false;
  CSymbolScriptLock lock(this);
  std::vector<SPlaceCharacter> placed;
  // The state each object first appears with becomes its own placement.
  struct SFirstState {
    CSymbolObj* symbol;
    CMatrix3 matrix;
    CColorTransform cx;
  };
  std::vector<SFirstState> first;
  // The object made for the first frame's bottom placement, the mask of a
  // clip it masks whole.
  CSymbolObj* bottomOfFirstFrame = nullptr;
  bool scripts = false;
  std::vector<LONG> initialised;
  const int last = int(frames.size()) - 1;
  // One guard for all the children: each addition on its own would measure
  // the timeline and everything around it again.
  std::optional<SymbolChangeGuard> adding(std::in_place, this);
  auto hide = [](SPlaceCharacter& entry, int f, bool force) { entry.symbol->AddHideEffectAt(f, force); };
  for (int f = 0; f <= last; ++f) {
    const CFrame* frame = frames[size_t(f)];
    if (!frame) continue;
    if (options.importEvents && ImportFrameScripts(*this, f, *frame, initialised)) scripts = true;
    const std::vector<CFrame::Entry>& records = frame->GetDisplayList();
    if (records.empty()) {
      // The entries stay on the list: an object placed again at its depth
      // comes back, and the last one is hidden again on the last frame even
      // when it is hidden already, so that the timeline keeps its length.
      for (size_t i = 0; i < placed.size(); ++i) hide(placed[i], f, f == last && i + 1 == placed.size());
      continue;
    }
    size_t at = 0;
    for (const CFrame::Entry& record : records) {
      if (!record) continue;
      const WORD depth = record->GetDepth();
      const WORD id = record->GetCharacterId();
      // Entries below this depth are no longer on the display list.
      while (at < placed.size() && placed[at].depth < depth) {
        hide(placed[at], f, false);
        placed.erase(placed.begin() + ptrdiff_t(at));
      }
      const CColorTransform cx = record->GetCxform().ToColorTransform();
      if (at < placed.size() && placed[at].depth == depth && placed[at].placedIn == record->GetFrameNumber()) {
        const WORD ratio = RatioOf(*record);
        CSymbolObj* symbol = placed[at].symbol;
        const CMatrix3 m = symbol->GetPlacementMatrix().Multiply(record->GetMatrix());
        const bool morphStep =
            placed[at].characterId == id && placed[at].ratio != ratio && AddMorphStep(placed[at], f, ratio, m, cx, map);
        if (morphStep) {
          symbol->GetPlaceInfo().startMatrix = m;
          symbol->GetPlaceInfo().startCx = cx;
          ++at;
          continue;
        }
        if (IsSamePlacement(placed[at], id, ratio, map)) {
          placed[at].run = nullptr;
          // Filters a move gives (or takes off) are the keyframe's.
          const std::vector<BYTE>& filters = FilterRecordsOf(*record);
          if (filters != placed[at].filters) {
            placed[at].filters = filters;
            CFilterListHandle list = FilterListFromRecords(filters);
            if (!list.GetPointer()) list.SetPointer(new CFilterList);
            symbol->AddShowKeyframe(f, m, cx, true, &list);
          } else {
            symbol->AddShowKeyframe(f, m, cx, false);
          }
          symbol->GetPlaceInfo().startMatrix = m;
          symbol->GetPlaceInfo().startCx = cx;
          ++at;
          continue;
        }
        hide(placed[at], f, false);
        placed.erase(placed.begin() + ptrdiff_t(at));
      } else if (at < placed.size() && placed[at].depth == depth) {
        hide(placed[at], f, false);
        placed.erase(placed.begin() + ptrdiff_t(at));
      }
      CDorvoObj* object = CreateMovieObjectFromPlacement(*record, this, map, false, options, frame->GetFrameNumber());
      auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object);
      if (!symbol) {
        delete object;
        continue;
      }
      symbol->SetParent(this);
      // Stacking follows depth: the new object goes behind the next deeper one.
      if (at < placed.size()) InsertChildAfter(FindChild(placed[at].symbol), symbol);
      else AddChildHead(symbol);
      const CMatrix3 m = symbol->GetPlacementMatrix().Multiply(record->GetMatrix());
      symbol->AddShowKeyframe(f, m, cx, true);
      symbol->GetPlaceInfo().startMatrix = m;
      symbol->GetPlaceInfo().startCx = cx;
      first.push_back({symbol, m, cx});
      if (f == 0 && record == records.front()) bottomOfFirstFrame = symbol;
      SPlaceCharacter entry;
      entry.characterId = id;
      entry.depth = depth;
      entry.ratio = RatioOf(*record);
      entry.placedIn = record->GetFrameNumber();
      entry.filters = FilterRecordsOf(*record);
      entry.symbol = symbol;
      placed.insert(placed.begin() + ptrdiff_t(at), entry);
      ++at;
    }
    while (at < placed.size()) {
      hide(placed[at], f, false);
      placed.erase(placed.begin() + ptrdiff_t(at));
    }
  }
  // Objects stay on the display list to the timeline's end, but a frame
  // that changes nothing makes no effect: without a keyframe on the last
  // frame the trailing still frames would be lost (a pause at the end of a
  // looping movie, the frames a script goes to).
  if (!placed.empty() && GetContentFrameCount() <= last) {
    SPlaceCharacter& top = placed.back();
    top.symbol->AddShowKeyframe(last, top.symbol->GetPlaceInfo().startMatrix, top.symbol->GetPlaceInfo().startCx,
                                true);
  }
  // Each object stands where it first appeared; a lone show effect at the
  // first frame says nothing the placement does not.
  for (const SFirstState& s : first) {
    s.symbol->SetPlacementMatrix(s.matrix);
    s.symbol->SetColorTransform(s.cx);
    s.symbol->GetPlaceInfo().startMatrix = s.matrix;
    s.symbol->GetPlaceInfo().startCx = s.cx;
    CEffectList& effects = s.symbol->GetEffectList();
    CEffectObj* only = effects.GetFirstEffect();
    if (only && only == effects.GetLastEffect() && only->IsPlaceEffect()) {
      if (only->GetStartFrame() == 0) s.symbol->DeleteAllEffects();
      else only->ClearTransformSettings();
    }
  }
  // A clip whose bottom placement masks all of it becomes a masked clip;
  // the export writes that bottom child back as the clip's mask.
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, this);
  if (clip && bottomOfFirstFrame && GetChildren().GetTailPosition() &&
      GetChildAt(GetChildren().GetTailPosition()) == bottomOfFirstFrame && MasksTheWholeTimeline(frames)) {
    clip->SetMasked(true);
    map.NoteMaskImported(timeline);
  }
  adding.reset();
  if (GetReferencePointKind() != 0) MoveOriginToReferencePoint();
  SetCurrentFrame(-1, false);
  if (scripts) SetScriptTextFromEvents();
  return true;
}
