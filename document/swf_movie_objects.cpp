#include "document/swf_movie_objects.h"

#include <string>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "actions/action_factory.h"
#include "actions/events/event_import.h"
#include "document/swf_text_objects.h"
#include "geometry/font_tags.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/text_tags.h"
#include "model/button_obj.h"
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

CSymbolObj* MakeGraphic(CShapeCore& shape, CDorvoObj* parent, const CString& name, const CMatrix3& matrix,
                        const CColorTransform& cx) {
  auto* graphic = new CGraphicObj(parent);
  if (!name.IsEmpty()) graphic->SetName(name);
  shape.CollectStyles();
  graphic->AssignShape(&shape);
  ApplyPlacement(*graphic, matrix, cx);
  graphic->CenterSymbolOnOrigin();
  return graphic;
}

CDorvoObj* MakeButton(const CDefineButton& tag, CDorvoObj* parent, CCharacterMap& map, const CString& name,
                      const CMatrix3& matrix, const CColorTransform& cx, const SSwfImportOptions& options) {
  CSwfImportNesting nesting;
  CSwfImportCharacter converting(&tag);
  if (!nesting.IsAllowed() || converting.PlacesItself()) {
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

}  // namespace

namespace {

CDorvoObj* BuildMovieObject(const CPlaceObject& place, CDorvoObj* parent, CCharacterMap& map, bool applyPlacement,
                            const SSwfImportOptions& options, int holdingFrame) {
  if (!place.HasCharacter()) return nullptr;
  CCharacter* character = map.Lookup(place.GetCharacterId());
  if (!character) return nullptr;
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
    return MakeGraphic(*shape, parent, name, matrix, cx);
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
    if (!nesting.IsAllowed() || converting.PlacesItself()) {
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
  // Events come last; a button's handlers are its condition lists.
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object);
  if (symbol && options.importEvents && !DYNAMIC_DOWNCAST(CButtonObj, object)) ImportClipEvents(*symbol, place);
  return object;
}

void InstallSwfMovieObjectFactory() {
  SetSwfMovieObjectFactory(&CreateMovieObject);
  // The action import makes its actions through the factory.
  InstallActionFactory();
  InstallSwfFrameScriptImport();
}
