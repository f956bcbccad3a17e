#include "document/swf_movie_objects.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "actions/action_factory.h"
#include "actions/events/event_import.h"
#include "document/swf_text_objects.h"
#include "effects/effect_base.h"
#include "geometry/font_tags.h"
#include "geometry/graphic_obj.h"
#include "geometry/morph_shape_tags.h"
#include "geometry/shape_core.h"
#include "geometry/text_tags.h"
#include "imaging/filter_list.h"
#include "model/button_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/sprite_obj.h"
#include "platform/resources.h"
#include "swf/button_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/text_obj.h"

namespace {

constexpr UINT kNotImportedText = 20400;   // "Character %1!d! (%2) could not be imported: %3"
constexpr UINT kKindEditText = 20402;
constexpr UINT kKindOther = 20403;
constexpr UINT kKindMorph = 20404;
constexpr UINT kKindVideo = 20405;
constexpr UINT kKindTooDeep = 20406;
constexpr UINT kKindTooMany = 20407;

// Each character that cannot be imported is named once in the file's log.
void LogNotImported(CCharacterMap& map, const CCharacter& character, UINT why) {
  auto* file = DYNAMIC_DOWNCAST(CSwfFile, map.GetParent());
  if (!file || !file->NoteUnimportedCharacter(character.GetCharacterId())) return;
  file->AddLogLine(FormatString(kNotImportedText, int(character.GetCharacterId()), int(character.GetCode()),
                                LoadString(why)) +
                   CString(u"\r\n"));
}

UINT WhyNotImported(int code) {
  switch (code) {
    case SwfTag::kDefineEditText: return kKindEditText;
    case SwfTag::kDefineMorphShape:
    case SwfTag::kDefineMorphShape2: return kKindMorph;
    case SwfTag::kDefineVideoStream: return kKindVideo;
    default: return kKindOther;
  }
}

bool IsShapeCode(int code) {
  return code == SwfTag::kDefineShape || code == SwfTag::kDefineShape2 || code == SwfTag::kDefineShape3 ||
         code == SwfTag::kDefineShape4;
}

bool IsStaticTextCode(int code) { return code == SwfTag::kDefineText || code == SwfTag::kDefineText2; }

void ApplyPlacement(CSymbolObj& object, const CMatrix3& matrix, const CColorTransform& cx) {
  object.SetPlacementMatrix(matrix);
  object.SetColorTransform(cx);
  object.GetPlaceInfo().startMatrix = matrix;
  object.GetPlaceInfo().startCx = cx;
}

// `placedBy`: the matrix of the file's placement, whether it is applied here
// or by the timeline around the graphic.
CSymbolObj* MakeGraphic(CShapeCore& shape, CDorvoObj* parent, const CString& name, const CMatrix3& matrix,
                        const CColorTransform& cx, const CMatrix3& placedBy) {
  auto* graphic = new CGraphicObj(parent);
  if (!name.IsEmpty()) graphic->SetName(name);
  shape.CollectStyles();
  graphic->AssignShape(&shape);
  ApplyPlacement(*graphic, matrix, cx);
  // The file's placement stays exact: the shape lands where it did.
  graphic->CenterSymbolOnOrigin(&placedBy);
  return graphic;
}

CDorvoObj* MakeButton(const CDefineButton& tag, CDorvoObj* parent, CCharacterMap& map, const CString& name,
                      const CMatrix3& matrix, const CColorTransform& cx, const SSwfImportOptions& options) {
  CSwfImportNesting nesting;
  CSwfImportCharacter converting(&tag);
  // The states are converted a level further in: a button with no room for
  // them is left out and named, not brought in empty.
  if (!nesting.HasRoomInside() || converting.PlacesItself()) {
    LogNotImported(map, tag, kKindTooDeep);
    return nullptr;
  }
  auto* button = new CButtonObj(parent);
  // The button's origin stays the file's registration point, as a movie
  // clip's does.
  button->SetStoredReferencePointKind(0);
  if (!name.IsEmpty()) button->SetName(name);
  button->ImportFromSwf(&tag, &map, options);
  ApplyPlacement(*button, matrix, cx);
  if (options.importEvents) ImportButtonEvents(*button, tag);
  return button;
}

// The letters of a static text as a group of shapes (the head of the group
// holds the last letter, so that later letters stand in front).
CSymbolObj* MakeGlyphGroup(const CTextCore& text, CDorvoObj* parent, const CString& name, const CMatrix3& matrix,
                           const CColorTransform& cx) {
  const std::vector<CTextRecord*>& records = text.GetRecords();
  if (records.empty() || !records.front()) return nullptr;
  auto* group = new CSymbolObj(parent);
  group->SetName(name);
  ApplyPlacement(*group, matrix, cx);
  for (const CTextRecord* record : records) {
    if (!record) {
      delete group;
      return nullptr;
    }
    const CFontInfo* info = record->GetFontInfo();
    const CString font = info ? info->fontName : CString();
    for (int i = 0; i < record->GetGlyphCount(); ++i) {
      auto* glyph = new CGraphicObj(group);
      if (!glyph->SetFromTextGlyph(record, i, 1)) {
        delete glyph;
        continue;
      }
      CString glyphName = font.IsEmpty() ? record->GetGlyphText(i) : font + CString(u"_") + record->GetGlyphText(i);
      if (glyphName.IsEmpty()) glyphName = CString(u"unknown");
      glyph->SetName(glyphName);
      const CMatrix3 m = glyph->GetPlacementMatrix().Multiply(text.GetMatrix());
      glyph->SetPlacementMatrix(m);
      glyph->GetPlaceInfo().startMatrix = m;
      glyph->SetParent(group);
      group->AddChildHead(glyph);
    }
  }
  return group;
}

// The static text's name: the placement's, else its text, else "Text:<id>".
CString StaticTextName(const CTextCore& text, const CString& placementName) {
  if (!placementName.IsEmpty()) return placementName;
  CString s = text.GetText();
  if (!s.IsEmpty()) return s;
  return CString(u"Text:") + CString::FromUtf8(std::to_string(text.GetCharacterId()));
}

// ---- what a conversion costs ----------------------------------------------------------------------

// The work of converting one character, apart from what it places: one unit
// for the placement, one per frame of a timeline, one per letter of a text.
uint64_t OwnImportCost(const CCharacter* character) {
  if (!character) return 1;
  if (auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, character)) return 1 + uint64_t(sprite->GetFrames().size());
  if (auto* text = DYNAMIC_DOWNCAST(CTextCore, character)) {
    uint64_t letters = 0;
    for (const CTextRecord* record : text->GetRecords())
      if (record) letters += uint64_t(record->GetGlyphCount());
    return 1 + letters;
  }
  return 1;
}

// The characters a conversion places, each with how often it is converted:
// the records of each button state; for a timeline, each placement that is
// new at its depth (one that stays from frame to frame is converted once).
std::vector<std::pair<WORD, uint64_t>> PlacedCharacters(const CCharacter* character) {
  std::map<WORD, uint64_t> times;
  if (auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, character)) {
    std::map<WORD, WORD> shown;  // depth -> character
    for (const CFrame* frame : sprite->GetFrames()) {
      if (!frame || frame->GetDisplayList().empty()) continue;
      std::map<WORD, WORD> now;
      for (const CFrame::Entry& entry : frame->GetDisplayList()) {
        if (!entry) continue;
        const WORD depth = entry->GetDepth();
        const WORD id = entry->GetCharacterId();
        now[depth] = id;
        auto it = shown.find(depth);
        if (it == shown.end() || it->second != id) ++times[id];
      }
      shown.swap(now);
    }
  } else if (auto* button = DYNAMIC_DOWNCAST(CDefineButton, character)) {
    for (const SButtonRecord& r : button->records.Get()) {
      const int states = std::popcount(unsigned(r.flags & 0x0F));
      if (states) times[r.characterId] += uint64_t(states);
    }
  }
  return {times.begin(), times.end()};
}

constexpr uint64_t kCostCeiling = uint64_t(1) << 62;
uint64_t AddCost(uint64_t a, uint64_t b) { return std::min(kCostCeiling, a + std::min(b, kCostCeiling)); }
uint64_t TimesCost(uint64_t times, uint64_t cost) {
  if (times == 0 || cost == 0) return 0;
  return cost > kCostCeiling / times ? kCostCeiling : times * cost;
}

// An upper bound of the work that converting `id` does with everything it
// places, worked out once per character without recursion (the chains of a
// file can be long). A character met again inside its own conversion costs
// only its own part: that placement is left out.
uint64_t ImportCost(CSwfFile& file, CCharacterMap& map, WORD id) {
  std::unordered_map<WORD, uint64_t>& costs = file.GetImportCosts();
  if (auto known = costs.find(id); known != costs.end()) return known->second;
  struct SStep {
    WORD id;
    std::vector<std::pair<WORD, uint64_t>> placed;
    size_t next;
    uint64_t sum;
  };
  std::vector<SStep> stack;
  std::unordered_set<WORD> open;
  auto enter = [&](WORD c) {
    const CCharacter* character = map.Lookup(c);
    open.insert(c);
    stack.push_back({c, PlacedCharacters(character), 0, OwnImportCost(character)});
  };
  enter(id);
  while (!stack.empty()) {
    SStep& top = stack.back();
    if (top.next < top.placed.size()) {
      const auto [child, times] = top.placed[top.next];
      if (auto known = costs.find(child); known != costs.end()) {
        top.sum = AddCost(top.sum, TimesCost(times, known->second));
        ++top.next;
      } else if (open.count(child)) {
        top.sum = AddCost(top.sum, TimesCost(times, OwnImportCost(map.Lookup(child))));
        ++top.next;
      } else {
        enter(child);
      }
      continue;
    }
    const uint64_t done = top.sum;
    costs[top.id] = done;
    open.erase(top.id);
    stack.pop_back();
    if (!stack.empty()) {
      SStep& parent = stack.back();
      parent.sum = AddCost(parent.sum, TimesCost(parent.placed[parent.next].second, done));
      ++parent.next;
    }
  }
  return costs[id];
}

// Takes the conversion's work from the file's allowance. A button or sprite
// whose whole conversion does not fit is left out whole (and named in the
// log) rather than cut somewhere inside; what else the file holds still
// converts.
bool TakeImportWork(CCharacterMap& map, CCharacter& character) {
  auto* file = DYNAMIC_DOWNCAST(CSwfFile, map.GetParent());
  if (!file) return true;
  const bool timeline = DYNAMIC_DOWNCAST(CDefineSprite, &character) || DYNAMIC_DOWNCAST(CDefineButton, &character);
  if ((!timeline || ImportCost(*file, map, character.GetCharacterId()) <= file->GetImportAllowanceLeft()) &&
      file->TakeImportAllowance(OwnImportCost(&character)))
    return true;
  LogNotImported(map, character, kKindTooMany);
  return false;
}

}  // namespace

namespace {

CDorvoObj* BuildMovieObject(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map, bool applyPlacement,
                            const SSwfImportOptions& options, int holdingFrame) {
  if (!place.HasCharacter()) return nullptr;
  CCharacter* character = map.Lookup(place.GetCharacterId());
  if (!character || !TakeImportWork(map, *character)) return nullptr;
  CString name;
  if (auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place)) name = p2->GetName();
  CMatrix3 matrix;
  CColorTransform cx;
  if (applyPlacement) {
    matrix = place.GetMatrix();
    cx = place.GetCxform().ToColorTransform();
  }
  const int code = character->GetCode();
  if (IsShapeCode(code)) {
    auto* shape = DYNAMIC_DOWNCAST(CShapeCore, character);
    if (!shape) {
      LogNotImported(map, *character, kKindOther);
      return nullptr;
    }
    return MakeGraphic(*shape, parent, name, matrix, cx, place.GetMatrix());
  }
  if (code == SwfTag::kDefineMorphShape || code == SwfTag::kDefineMorphShape2) {
    // The shape as the placement's ratio shows it; a timeline that changes
    // the ratio places the next one in its stead.
    auto* morph = DYNAMIC_DOWNCAST(CDefineMorphShape, character);
    auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
    std::unique_ptr<CShapeCore> shape = morph ? morph->ShapeAtRatio(p2 ? p2->GetRatio() : 0) : nullptr;
    if (!shape) {
      LogNotImported(map, *character, kKindMorph);
      return nullptr;
    }
    // The key shapes of later ratios keep the file's coordinates: the
    // graphic's origin stays the registration point, as a clip's does.
    auto* graphic = new CGraphicObj(parent);
    graphic->SetStoredReferencePointKind(0);
    if (!name.IsEmpty()) graphic->SetName(name);
    shape->CollectStyles();
    graphic->AssignShape(shape.get());
    ApplyPlacement(*graphic, matrix, cx);
    return graphic;
  }
  if (IsStaticTextCode(code)) {
    auto* text = DYNAMIC_DOWNCAST(CTextCore, character);
    if (!text) {
      LogNotImported(map, *character, kKindOther);
      return nullptr;
    }
    const CString textName = StaticTextName(*text, name);
    CMatrix3 own;
    if (CTextObj* object = ImportStaticText(*text, parent, textName, matrix, options.keepTexts, own)) {
      ApplyPlacement(*object, own, cx);
      return object;
    }
    return MakeGlyphGroup(*text, parent, textName, matrix, cx);
  }
  if (code == SwfTag::kDefineEditText) {
    auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, character);
    if (!edit) {
      LogNotImported(map, *character, kKindEditText);
      return nullptr;
    }
    CMatrix3 own;
    CTextObj* object = ImportEditText(*edit, map, parent, name, matrix, own);
    ApplyPlacement(*object, own, cx);
    return object;
  }
  if (code == SwfTag::kDefineButton || code == SwfTag::kDefineButton2) {
    auto* button = DYNAMIC_DOWNCAST(CDefineButton, character);
    if (!button) {
      LogNotImported(map, *character, kKindOther);
      return nullptr;
    }
    return MakeButton(*button, parent, map, name, matrix, cx, options);
  }
  if (code == SwfTag::kDefineSprite) {
    auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, character);
    if (!sprite) return nullptr;
    CSwfImportNesting nesting;
    CSwfImportCharacter converting(sprite);
    // Its frames are converted a level further in: a clip with no room for
    // them is left out and named in the log, not brought in empty.
    if (!nesting.HasRoomInside() || converting.PlacesItself()) {
      LogNotImported(map, *character, kKindTooDeep);
      return nullptr;
    }
    if (!applyPlacement) {
      auto* clip = new CSpriteObj(parent);
      // The clip's origin stays the file's registration point, so that its
      // position (and what scripts read as _x and _y) is the file's.
      clip->SetStoredReferencePointKind(0);
      if (!name.IsEmpty()) clip->SetName(name);
      clip->ImportSwfTimeline(*sprite, map, false, options);
      return clip;
    }
    const int count = sprite->GetFrameCount();
    if (count == 0) return nullptr;
    int index = (holdingFrame - int(place.GetFrameNumber())) % count;
    if (index < 0) index += count;
    auto* group = new CSymbolObj(parent);
    if (!name.IsEmpty()) group->SetName(name);
    if (const CFrame* frame = sprite->GetFrames()[size_t(index)]) group->ImportSwfFrame(*frame, map, options);
    ApplyPlacement(*group, matrix, cx);
    return group;
  }
  LogNotImported(map, *character, WhyNotImported(code));
  return nullptr;
}

}  // namespace

CDorvoObj* CreateMovieObject(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map, bool applyPlacement,
                             const SSwfImportOptions& options, int holdingFrame) {
  CDorvoObj* object = BuildMovieObject(place, parent, map, applyPlacement, options, holdingFrame);
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object);
  // The filters and blend mode a placement gives its object (a record no
  // player knows leaves the object without them, as it shows in the
  // original; blend modes 0 and 1 are both normal).
  const auto* placed = dynamic_cast<const CPlaceObject2*>(&place);
  if (symbol && placed) {
    const CFilterListHandle filters = FilterListFromRecords(placed->GetFilterRecords());
    if (filters.GetPointer() && filters.GetPointer()->GetCount() > 0) symbol->SetFilterList(filters);
    if (placed->GetBlendMode() > 1) symbol->SetBlendMode(placed->GetBlendMode());
  }
  // Events come last; a button's handlers are its condition lists.
  if (symbol && options.importEvents && !DYNAMIC_DOWNCAST(CButtonObj, object)) ImportClipEvents(*symbol, place);
  return object;
}

namespace {

// A morph shown at another ratio: a move effect that holds the placement
// and morphs to the shape at that ratio.
CEffectObj* ImportMorphStep(CSymbolObj& symbol, CEffectObj* extend, int frame, int duration, WORD characterId,
                            WORD fromRatio, WORD ratio, const CMatrix3& matrix, const CColorTransform& cx,
                            CCharacterMap& map) {
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, &symbol);
  auto* morph = DYNAMIC_DOWNCAST(CDefineMorphShape, map.Lookup(characterId));
  if (!graphic || !morph || duration < 1) return nullptr;
  // Key shapes keep the colour of a line while its width is 0: the morph
  // written from them blends the colour as the original does.
  std::unique_ptr<CShapeCore> shape = morph->ShapeAtRatio(ratio, true);
  if (!shape) return nullptr;
  shape->CollectStyles();
  if (!graphic->HasShapeMorph()) {
    std::unique_ptr<CShapeCore> start = morph->ShapeAtRatio(fromRatio, true);
    if (!start) return nullptr;
    start->CollectStyles();
    graphic->AssignShape(start.get());
  }
  CEffectBase* effect = extend ? dynamic_cast<CEffectBase*>(extend) : nullptr;
  if (extend && !effect) return nullptr;
  if (!effect) {
    CEffectObj* made = ::CreateEffectForCommand(kCommandMoveEffect, &symbol.GetEffectList());
    effect = dynamic_cast<CEffectBase*>(made);
    if (!effect) {
      delete made;
      return nullptr;
    }
    effect->SetStartFrame(frame);
    effect->SetDuration(duration);
    effect->SetStartTransform(matrix, false);
    effect->SetStartColor(cx);
    effect->SetEndTransform(matrix, false);
    effect->SetEndColor(cx);
    symbol.AddEffect(effect);
    effect->SetHasMorph(true);
  } else {
    effect->SetDuration(duration);
  }
  CShapeCore* target = effect->GetMorphTargetShape().GetPointer();
  if (!target) return nullptr;
  target->CopyFrom(shape.get());
  target->SetOwner(effect);
  graphic->ResetShapeAtFrameCache();
  return effect;
}

}  // namespace

void InstallSwfMovieObjectFactory() {
  SetSwfMovieObjectFactory(&CreateMovieObject);
  SetSwfMorphStepImporter(&ImportMorphStep);
  // The action import makes its actions through the factory.
  InstallActionFactory();
  InstallSwfFrameScriptImport();
}
