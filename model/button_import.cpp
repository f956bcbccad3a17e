// A button of an imported SWF file as a button object: each state receives
// the characters its records show, through the same conversion as any other
// placement of the import.
#include <algorithm>
#include <vector>

#include "base/values/color.h"
#include "model/button_obj.h"
#include "swf/character_map.h"
#include "swf/format/swf_codes.h"
#include "model/swf_timeline_import.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"

bool CButtonObj::ImportFromSwf(const CDefineButton* tag, CCharacterMap* map, const SSwfImportOptions& options) {
  if (!tag || !map) return false;
  CSwfImportNesting nesting;
  if (!nesting.IsAllowed()) return false;
  // The placements of each state (up, over, down, hit), by depth; records
  // of one depth keep their order in the tag.
  const std::vector<SButtonRecord>& records = tag->records.Get();
  std::vector<CPlaceObject2> placements(records.size());
  std::vector<size_t> byDepth(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const SButtonRecord& r = records[i];
    CPlaceObject2& place = placements[i];
    place.SetCharacterId(r.characterId);
    place.SetDepth(r.depth);
    place.SetMatrix(r.matrix);
    CCXform cx;
    cx.SetFromColorTransform(tag->GetRecordCxform(i));
    place.SetCxform(cx);
    byDepth[i] = i;
  }
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](size_t a, size_t b) { return records[a].depth < records[b].depth; });

  // Every state exists as a child of its own.
  m_autoOver = m_autoDown = m_autoHit = 0;
  CreateDefaultStates();
  const int kinds[] = {kUpState, kOverState, kDownState, kHitState};
  for (int s = 0; s < 4; ++s) {
    CSymbolObj* state = FindStateChild(kinds[s]);
    if (!state) continue;
    const BYTE bit = BYTE(1 << s);
    bool any = false;
    for (size_t i : byDepth) {
      if (!(records[i].flags & bit)) continue;
      // A clip shown in a state plays its own timeline and scripts there, as
      // in the file; the hit area only lends its shapes.
      const CCharacter* character = map->Lookup(records[i].characterId);
      const bool clip = kinds[s] != kHitState && character && character->GetCode() == SwfTag::kDefineSprite;
      CDorvoObj* object = CreateMovieObjectFromPlacement(placements[i], state, *map, !clip, options, 0);
      if (!object) continue;
      if (clip) {
        if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object)) {
          const CMatrix3 matrix = placements[i].GetMatrix();
          const CColorTransform cx = placements[i].GetCxform().ToColorTransform();
          symbol->SetPlacementMatrix(matrix);
          symbol->SetColorTransform(cx);
          symbol->GetPlaceInfo().startMatrix = matrix;
          symbol->GetPlaceInfo().startCx = cx;
        }
      }
      object->SetParent(state);
      // Deeper records stand in front.
      state->AddChildHead(object);
      any = true;
      // The hit area is one set of shapes: what can hold children gives
      // them to the state.
      auto* group = DYNAMIC_DOWNCAST(CSymbolObj, object);
      if (kinds[s] == kHitState && group && group->CanHaveChildren() && group->HasChildren()) {
        group->Ungroup(nullptr, nullptr);
        if (!state->FindChild(group)) delete group;
      }
    }
    if (any) state->MoveOriginToReferencePoint();
  }
  if (tag->GetCode() == SwfTag::kDefineButton2) SetTrackAsMenu(tag->TracksAsMenu());
  return true;
}
