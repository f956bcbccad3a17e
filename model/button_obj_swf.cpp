// The button's SWF output: a DefineButton2 whose records come from the state
// children (automatic states repeat the up state), wrapped in a sprite when
// scripts address the button; while the stage is drawn, a sprite that shows
// the states the user looks at.
#include <algorithm>
#include <vector>

#include "imaging/bits_core.h"
#include "model/button_obj.h"
#include "model/doc_root.h"
#include "model/export_scopes.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "model/button_tag.h"

namespace {

// Writes a button either as a DefineButton2 for export or as a plain sprite for drawing the stage.
// On export the contents of the states are defined first, then each state is flattened into
// records that refer to those characters, and states with equal records share one list. Both paths
// leave the id to place in m_place.characterId, and when scripts address the button that is the id
// of a sprite around it. The stream selected at the start of an export is selected again at the
// end, also after an abort.
bool IsNormalExport(const CSwf* writer) { return writer && writer->GetMode() == CSwf::kModeExport; }

// One BUTTONRECORD before it is written.
struct SButtonStateRecord {
  int characterId = 0;
  int depth = 0;
  CDoublePoint position;
  CMatrix3 matrix;
  CColorTransform cx;
  // Decides whether two states can share their records. The comparison is exact and includes the
  // depth, so the same objects in another order do not match.
  bool operator==(const SButtonStateRecord& o) const {
    return characterId == o.characterId && depth == o.depth && position == o.position &&
           o.matrix == matrix && cx == o.cx;
  }
};

// One set of state bits (up 1, over 2, down 4, hit 8) applies to all records of the list.
struct SStateRecords {
  int flags = 0;
  std::vector<SButtonStateRecord> records;
};

// Export goes by the exclusion mark, any other mode by what is hidden on the stage.
bool Excluded(const CSwf* writer, const CSymbolObj& o) {
  return IsNormalExport(writer) ? o.IsExcluded() : o.IsHidden();
}

// The objects inside a state as records, groups flattened into their
// members.
void CollectRecords(CSwf* writer, CSymbolObj& parent, const CMatrix3& parentMatrix, const CColorTransform& parentCx,
                    std::vector<SButtonStateRecord>& out) {
  const CDorvoObjList& children = parent.GetChildren();
  // Runs from the tail because the head of the list stands in front: the tail object gets depth 1
  // and the head the highest depth.
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!o || o == &parent || Excluded(writer, *o)) continue;
    CMatrix3 m;
    o->GetMatrix(m);
    m = m.Multiply(parentMatrix);
    const CColorTransform cx = CColorTransform::Combine(o->GetColorTransform(), parentCx);
    // A group with no character of its own dissolves into its members, which inherit its combined
    // matrix and colors. A group that scripts can target is not dissolved, as it must remain one
    // object.
    if (o->IsPlainSymbolObj() && o->HasChildren() && !o->IsTarget(0) && !o->HasCharacter()) {
      CollectRecords(writer, *o, m, cx, out);
      continue;
    }
    if (!o->HasCharacter()) continue;
    const CPlaceInfo& info = o->GetPlaceInfo();
    SButtonStateRecord r;
    r.characterId = info.characterId > 0 ? info.characterId : info.firstAltId;
    // Numbering continues through nested groups because they share the output list: with two
    // records already collected, the next one gets depth 3.
    r.depth = int(out.size()) + 1;
    r.position = o->GetRegistrationOffset();
    r.matrix = m;
    r.cx = cx;
    out.push_back(r);
  }
}

// Defines what every state shows, groups through their members.
void DefineStateContent(CSwf* writer, CSymbolObj& parent) {
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* o = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!o || o == &parent || Excluded(writer, *o)) continue;
    if (o->IsPlainSymbolObj() && o->HasChildren() && !o->IsTarget(0)) {
      DefineStateContent(writer, *o);
      continue;
    }
    if (!o->HasCharacter()) o->WriteAssetDefinition(writer, 0);
    if (writer->IsAborted()) return;
  }
}

void WriteRecord(CSwf& writer, int flags, const SButtonStateRecord& r) {
  writer.WriteU8(DWORD(flags));
  writer.WriteU16(DWORD(r.characterId));
  writer.WriteU16(DWORD(r.depth));
  // The pivot applies to this matrix alone. It is set back to zero afterwards so that matrices
  // written later are not shifted.
  writer.SetOriginPivot(r.position);
  writer.WriteMatrix(&r.matrix);
  writer.SetOriginPivot(CDoublePoint());
  writer.WriteColorTransform(&r.cx);
}

// The bits are those of a button record in the SWF format. A child that is no state gives 0, and
// its list is dropped unless other bits are added.
int StateBit(int kind) {
  switch (kind) {
    case CSymbolObj::kUpState: return 1;
    case CSymbolObj::kOverState: return 2;
    case CSymbolObj::kDownState: return 4;
    case CSymbolObj::kHitState: return 8;
    default: return 0;
  }
}

}  // namespace

bool CButtonObj::WriteDefinition(CSwf* writer, bool force, int frame) {
  if (!writer) return false;
  if (!IsNormalExport(writer)) return WriteStageDefinition(writer, frame);
  // A button that was already defined for this writer is placed again under its existing id.
  if (IsReadyToPlace(writer)) return true;

  // Remembered because the definition may go to another stream; each return below has to select
  // this one again.
  const int kind = writer->GetCurrentBufferKind(), selected = writer->GetCurrentFrameSelection();
  writer->SelectStream(GetPreloadMode(), -1);
  // A button imported from another SWF file needs just an id and its linkage, so its states are
  // not written.
  if (IsImportEnabled() && !GetAssetImportName().IsEmpty() && !GetAssetSwfFile().IsEmpty()) {
    m_place.characterId = writer->ResolveAssetLinkage(writer->NewCharacterId(), this);
    WriteLinkage(*writer);
    writer->SelectBufferOf(kind, selected);
    return true;
  }
  (void)force;

  const CDorvoObjList& children = GetChildren();
  // Definitions are tags of their own and cannot stand inside the button tag, so they are all
  // written before it is begun.
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (state && state != this && !Excluded(writer, *state)) DefineStateContent(writer, *state);
  }
  if (writer->IsAborted()) {
    writer->SelectBufferOf(kind, selected);
    return false;
  }

  // With an automatic hit state the hit area may be the up state's bounding
  // rectangle, drawn fully transparent.
  int hitShape = 0;
  if (IsAutoHitState() && UsesBoundsForHitRectangle()) {
    // Takes the first state with children that is not the hit state, which is the up state in the
    // usual order, and stops once a shape has been written.
    for (POSITION pos = children.GetHeadPosition(); pos && !hitShape;) {
      auto* state = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!state || state == this || state->IsButtonStateKind(kHitState) || !state->HasChildren()) continue;
      CDoubleRect bounds;
      state->GetBoundsThroughMatrix(bounds, writer, state->GetPlacementMatrix(), false);
      const CRect r = bounds.ToRect();
      hitShape = writer->WriteFilledRectangleShape(r.left, r.top, r.right, r.bottom, 0x00000000);
    }
  }

  std::vector<SStateRecords> lists;
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (!state || state == this || Excluded(writer, *state)) continue;
    SStateRecords list;
    list.flags = StateBit(state->GetButtonStateKind());
    if (state->IsButtonStateKind(kUpState)) {
      // The up state's records also serve the automatic states: with over and down automatic and a
      // separate hit state, the flags are 1 + 2 + 4 = 7. Bit 8 is left out when the rectangle
      // takes the hit area.
      if (IsAutoOverState()) list.flags |= 2;
      if (IsAutoDownState()) list.flags |= 4;
      if (IsAutoHitState() && !hitShape) list.flags |= 8;
    }
    if (!list.flags) continue;
    // A button record has no level for the state itself, so the state's matrix and colors are
    // worked into each of its objects.
    CMatrix3 stateMatrix;
    state->GetMatrix(stateMatrix);
    CollectRecords(writer, *state, stateMatrix, state->GetColorTransform(), list.records);
    bool merged = false;
    // If the up list carries flags 3 and the down state has equal records, the list becomes 7 and
    // is written once.
    for (SStateRecords& earlier : lists) {
      if (earlier.records == list.records) {
        earlier.flags |= list.flags;
        merged = true;
        break;
      }
    }
    if (!merged) lists.push_back(std::move(list));
  }

  const int id = writer->NewCharacterId();
  const LONG offsetPos = BeginDefineButton2(*writer, id, IsTrackAsMenu());
  for (const SStateRecords& list : lists)
    for (const SButtonStateRecord& r : list.records) WriteRecord(*writer, list.flags, r);
  if (hitShape) {
    SButtonStateRecord r;
    r.characterId = hitShape;
    r.depth = 1;
    // Flag 8 alone makes the rectangle react to the mouse without being shown. Its corners were
    // already measured through the state's matrix, so the record adds no placement.
    writer->WriteU8(8);
    writer->WriteU16(DWORD(hitShape));
    writer->WriteU16(1);
    writer->WriteMatrix(nullptr);
    writer->WriteColorTransform(nullptr);
  }
  // A zero flags byte ends the record list; the button's actions come after it.
  writer->WriteU8(0);
  WriteButtonActions(writer, offsetPos);
  const int found = EndDefineButton2(*writer, true, [&] {
    if (HasTopLevelEventCode(writer)) WriteButtonSounds(writer, id);
  });
  // A positive answer is the id to use for this button from here on, in place of the one reserved
  // above.
  m_place.characterId = found > 0 ? found : id;

  if (IsExportTarget(writer)) {
    // Scripts address a sprite that holds the button as "_button"; with the
    // document's option the sprite also answers the button's properties.
    const bool exposed = ExposesButtonProperties(writer);
    if (exposed) writer->WriteDefineSpriteStub();
    const bool events = NeedsEventsSprite(writer);
    if (events) ExportScript(writer);
    // Kept aside because the member is overwritten with the id of the sprite further down.
    const int buttonId = m_place.characterId;
    const int sprite = BeginExportTag(*writer, 1);
    int depth = 1;
    if (events) PlaceEventsSprite(writer, depth);
    CMatrix3 m;
    const CDoublePoint ref = GetReferencePointOffset();
    // Moves the button so that its reference point falls on the sprite's origin: a reference point
    // at (200, 100) gives a translation of (-200, -100).
    if (!ref.IsZero()) m.SetTranslation(-ref);
    CString name(u"_button");
    writer->WritePlaceObject(buttonId, &m, nullptr, 0, nullptr, depth, false, &name, 0, 0);
    const int written = EndExportTag(*writer, sprite, 1);
    if (exposed) writer->ExportButtonWrapper(written);
    writer->AddNamedId(written, GetName());
    // From now on a placement of this button places the sprite around it.
    m_place.characterId = written;
  }
  WriteLinkage(*writer);
  writer->SelectBufferOf(kind, selected);
  return true;
}

bool CButtonObj::WriteStageDefinition(CSwf* writer, int frame) {
  // The states the user looks at: all of them, or the selected ones, or the
  // up state.
  std::vector<CSymbolObj*> shown;
  const CDorvoObjList& children = GetChildren();
  // The up state, or else the first state (the first child of the tree walk
  // is the effect list, never a state).
  CSymbolObj* up = GetUpState();
  // Runs only for a button without an up state.
  for (POSITION pos = children.GetHeadPosition(); pos && !up;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (state && state != this) up = state;
  }
  // Collected from the tail, so the state at the head is placed last and lies in front.
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* state = DYNAMIC_DOWNCAST(CSymbolObj, children.GetPrev(pos));
    if (!state || state == this || state->IsHidden()) continue;
    if (IsShowAllStates() || (HasSelection() ? IsChildObjectSelected(state) : state == up)) shown.push_back(state);
  }
  // Selected states are drawn over the others.
  if (IsShowAllStates() && HasSelection())
    std::stable_partition(shown.begin(), shown.end(), [&](CSymbolObj* s) { return !IsChildObjectSelected(s); });
  // Everything the states need is defined before the enclosing sprite is begun, for the same
  // reason as on export.
  for (CSymbolObj* state : shown) {
    if (state->HasCharacter()) continue;
    if (state->HasChildren()) {
      state->WriteDefinition(writer, true, frame);
      continue;
    }
    // A state with nothing in it is shown as the document's picture of an
    // empty button state, so that the user sees where to draw it.
    IDocRoot* document = GetDocRootInterface();
    CBitsJPEG* picture = document ? document->GetButtonPlaceholder() : nullptr;
    // Without a picture the state keeps no character, and the placing loop below passes over it.
    if (!picture) continue;
    const CDoubleRect bounds = state->GetBoundsRect(writer, false, false, frame);
    CRect area;
    if (!PlaceholderTwips(bounds, area)) continue;
    // Limits the size to 0 through 1073741824 before the conversion, as a double outside the range
    // of LONG has no defined result.
    const auto size = [](double v) { return LONG(std::clamp(v, 0.0, double(1 << 30))); };
    state->GetPlaceInfo().characterId =
        writer->WriteBitmapShape(picture, picture->GetWidth(), picture->GetHeight(), size(bounds.Width()), size(bounds.Height()));
  }
  const int id = BeginExportTag(*writer, 1);
  m_place.characterId = id;
  int depth = 1;
  for (CSymbolObj* state : shown) {
    if (!state->HasCharacter() || state->IsOnDisplayList()) continue;
    CPlaceInfo& info = state->GetPlaceInfo();
    // Each state reserves a run of depths. Starting at 1 with one leading depth, one own and none
    // after, firstDepth is 2 and the next state starts from 3.
    depth += state->GetLeadingDepthCount(writer);
    info.firstDepth = depth;
    depth += state->GetOwnDepthCount(writer);
    depth += state->GetPostDepthCount(writer);
    CColorTransform cx = state->GetColorTransform();
    // With all states on view, the selected ones stand out: an alpha multiplier of 100 becomes 70
    // for them and 20 for the rest. The change is made to a local copy, so the state's own colors
    // stay as they are.
    if (IsShowAllStates() && HasSelection()) {
      const int percent = IsChildObjectSelected(state) ? 70 : 20;
      cx.SetMult(CColorTransform::kAlpha, cx.GetMult(CColorTransform::kAlpha) * percent / 100);
    }
    CMatrix3 m;
    state->GetMatrix(m);
    state->WriteFrameUpdate(writer, m, cx, state->GetBlendMode(), state->GetFilterList(), 0);
  }
  // Replaces the id set before the states were placed with the one the finished sprite is known
  // by.
  m_place.characterId = EndExportTag(*writer, id, 1);
  return true;
}
