// Buttons: their states, automatic states, script properties and record.
#include "model/button_obj.h"

#include "model/doc_root.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/shape_object_factory.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "platform/archive_read.h"

// Keeps a button's state children in step with its three automatic flags, answers the button's
// script properties, and loads and stores its record. Switching a flag runs through SetAutoState,
// which removes the state child or builds it from the up state, renames the up state and updates
// the views. States are looked up by their kind, so a child must carry its kind before any flag is
// switched. Loading follows that order: flags first, then kinds for older records, then the
// clean-up that relies on both.
IMPLEMENT_SERIAL(CButtonObj, CSymbolObj, VERSIONABLE_SCHEMA | CButtonObj::kSchema)

namespace {

// Indexed by state kind, so the order must follow the numeric values of the kinds. Entry 0 also
// answers for a kind out of range.
const char16_t* const kStateNames[] = {u"Group", u"Up", u"Over", u"Down", u"Hit"};

}  // namespace

CButtonObj::CButtonObj() { ResetButton(); }

CButtonObj::CButtonObj(CDorvoObj* owner) : CSymbolObj(owner) { ResetButton(); }

CButtonObj::~CButtonObj() = default;

// Touches the flags only. Children are left alone, so a caller that resets a button with states
// has to deal with those itself.
void CButtonObj::ResetButton() {
  m_autoOver = m_autoDown = m_autoHit = 1;
  m_useBoundingBox = 0;
  m_showAllStates = 0;
}

void CButtonObj::ResetContents(bool resetScriptObjects) {
  CSymbolObj::ResetContents(resetScriptObjects);
  ResetButton();
}

// A button inside another button, at any depth, answers false. The walk starts at the parent, so
// the button does not count itself; without a button above it the base class decides.
bool CButtonObj::AcceptsEventCategory4() const {
  for (CDorvoObj* p = GetParentObj(); p; p = p->GetParentObj()) {
    if (p->IsButtonObj()) return false;
  }
  return CSymbolObj::AcceptsEventCategory4();
}

bool CButtonObj::AcceptsEventCategory5() const {
  for (CDorvoObj* p = GetParentObj(); p; p = p->GetParentObj()) {
    if (p->IsButtonObj()) return false;
  }
  return CSymbolObj::AcceptsEventCategory5();
}

CString CButtonObj::GetTypeDisplayName() const { return LoadString(7095); }

CString CButtonObj::GetButtonStateName(int kind) const {
  return CString(kind >= 0 && kind <= 4 ? kStateNames[kind] : kStateNames[0]);
}

// Version 6 records are matched against this text when they are loaded, so a change of the wording
// would leave their states without the right kind.
CString CButtonObj::StateChildName(int kind) const {
  return FormatString(CString(u"%1 State"), GetButtonStateName(kind));
}

// The first child of that kind in list order wins. Null is a normal answer: an automatic state has
// no child.
CSymbolObj* CButtonObj::FindStateChild(int kind) const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c && c->IsButtonStateKind(kind)) return c;
  }
  return nullptr;
}

bool CButtonObj::SetAutoOverState(bool on) { return SetAutoState(kOverState, m_autoOver, on); }
bool CButtonObj::SetAutoDownState(bool on) { return SetAutoState(kDownState, m_autoDown, on); }
bool CButtonObj::SetAutoHitState(bool on) { return SetAutoState(kHitState, m_autoHit, on); }

// Setting the value a flag already has changes nothing, neither children nor views. The flag is
// written before the up state is renamed because the name is built from the flags.
bool CButtonObj::SetAutoState(int kind, int& flag, bool on) {
  if ((flag != 0) == on) return flag != 0;
  flag = on ? 1 : 0;
  UpdateUpStateName();
  if (on) {
    if (CSymbolObj* state = FindStateChild(kind)) {
      POSITION pos = FindChild(state);
      state->SetParent(nullptr);
      if (pos) RemoveChildAtPosition(pos);
      // Nothing refers to the removed state any more.
      DeleteLater(state);
    }
  } else if (kind == kHitState) {
    // The hit state has a path of its own since it may become a plain rectangle instead of a copy
    // of the up state.
    CreateHitState();
  } else {
    CreateStateFromUp(kind);
  }
  CDorvoObj* root = GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) doc->UpdateAllViews();
  return flag != 0;
}

// Reuses a child of this kind by emptying it, which keeps its name and matrix; a new child takes
// over the matrix of the up state. Without an up state the result is an empty state.
CSymbolObj* CButtonObj::CreateStateFromUp(int kind) {
  CSymbolObj* state = FindStateChild(kind);
  if (state) {
    state->DeleteChildren();
  } else {
    state = new CSymbolObj(this);
    state->SetName(StateChildName(kind));
    state->SetButtonStateKind(kind);
    if (CSymbolObj* up = GetUpState()) state->SetPlacementMatrix(up->GetPlacementMatrix());
    AddChildTail(state);
  }
  // The second test keeps a state from being copied into itself when the requested kind is the up
  // state.
  if (CSymbolObj* up = GetUpState(); up && up != state) {
    state->SetStoredReferencePointKind(up->GetStoredReferencePointKind());
    state->CopyChildrenFrom(up);
  }
  return state;
}

// The rectangle covers the up state's bounds, measured in the button's coordinates because the
// rectangle goes into a different state.
CSymbolObj* CButtonObj::CreateHitState() {
  if (!UsesBoundsForHitRectangle()) return CreateStateFromUp(kHitState);
  CDoubleRect bounds;
  if (CSymbolObj* up = GetUpState()) up->GetBoundsInParent(bounds, nullptr, false);
  return CreateHitRectangle(bounds);
}

CSymbolObj* CButtonObj::CreateHitRectangle(const CDoubleRect& rect) {
  CSymbolObj* state = nullptr;
  // The check for children comes first because an empty list has no tail position to read from.
  if (HasChildren()) state = DYNAMIC_DOWNCAST(CSymbolObj, GetChildAt(GetChildren().GetTailPosition()));
  if (!state || !state->IsButtonStateKind(kHitState)) {
    state = new CSymbolObj(this);
    state->SetName(StateChildName(kHitState));
    state->SetButtonStateKind(kHitState);
    AddChildTail(state);
  }
  if (CSymbolObj* shape = CreateRectangleShapeObject(state, rect, CColor(0, 0, 0, 0), CString(u"Hit Rectangle"))) {
    state->AddChildHead(shape);
  }
  return state;
}

// Adds states without looking for existing ones, so it is meant for a button that has none. With
// all flags on it makes the up state alone; with all flags off, as the SWF import sets them first,
// it makes all four.
void CButtonObj::CreateDefaultStates() {
  auto* up = new CSymbolObj(this);
  up->SetButtonStateKind(kUpState);
  AddChildTail(up);
  const int kinds[] = {kOverState, kDownState, kHitState};
  const int flags[] = {m_autoOver, m_autoDown, m_autoHit};
  for (int i = 0; i < 3; ++i) {
    if (flags[i]) continue;
    auto* state = new CSymbolObj(this);
    state->SetName(StateChildName(kinds[i]));
    state->SetButtonStateKind(kinds[i]);
    AddChildTail(state);
  }
  // The up state was added without a name and gets it here.
  UpdateUpStateName();
}

// Lists the states the up state stands in for. With over and hit automatic and down not, the name
// becomes "Up/Over/Hit State".
void CButtonObj::UpdateUpStateName() {
  CSymbolObj* up = GetUpState();
  if (!up) return;
  CString name = GetButtonStateName(kUpState);
  if (m_autoOver) name += CString(u"/") + GetButtonStateName(kOverState);
  if (m_autoDown) name += CString(u"/") + GetButtonStateName(kDownState);
  if (m_autoHit) name += CString(u"/") + GetButtonStateName(kHitState);
  up->SetName(FormatString(CString(u"%1 State"), name));
}

// True by the button's own option, or when a direct child of the up state asks for it, as a nested
// button does. Deeper descendants are not searched here.
bool CButtonObj::UsesBoundsForHitRectangle() {
  if (m_useBoundingBox) return true;
  CSymbolObj* up = GetUpState();
  if (!up) return false;
  const CDorvoObjList& children = up->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c && c->NeedsBoundsHitArea()) return true;
  }
  return false;
}

void CButtonObj::ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) {
  (void)frame;
  out = CDoubleRect();
  UnionChildBounds(out, GetChildren(), writer, false, variant);
  if (out.IsEmpty()) CSymbolObj::ComputeBounds(out, writer, variant, -2);
}

// The base class may accept first. Otherwise SWF version 6 or later is required, taken from the
// writer when there is one and from the document when not; with neither the answer is false.
bool CButtonObj::GetTargetDefault(CSwf* writer, bool needName) {
  if (CSymbolObj::GetTargetDefault(writer, needName)) return true;
  if (needName && GetName().IsEmpty()) return false;
  if (writer) return writer->GetSwfVersion() >= 6;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc && doc->GetSwfVersion() >= 6;
}

// ---------------------------------------------------------------------------
// Script properties

bool CButtonObj::GetScriptProperty(const CString& name, CQJValue& out) {
  // A state without a child is reported to scripts as null, and the answer is still true because
  // the property itself exists.
  auto stateObject = [&](int kind) {
    CSymbolObj* s = FindStateChild(kind);
    out = s ? CQJValue(s->GetScriptObjectHandle()) : CQJValue::Null();
    return true;
  };
  if (name == u"showAllStates") {
    out = CQJValue(IsShowAllStates());
  } else if (name == u"upState") {
    return stateObject(kUpState);
  } else if (name == u"overState") {
    return stateObject(kOverState);
  } else if (name == u"downState") {
    return stateObject(kDownState);
  } else if (name == u"hitState") {
    return stateObject(kHitState);
  } else if (name == u"autoDownState") {
    out = CQJValue(IsAutoDownState());
  } else if (name == u"autoOverState") {
    out = CQJValue(IsAutoOverState());
  } else if (name == u"autoHitState") {
    out = CQJValue(IsAutoHitState());
  } else if (name == u"useBoundingBox") {
    out = CQJValue(IsUseBoundingBox());
  } else if (name == u"useBoundsForHitRectangle") {
    out = CQJValue(UsesBoundsForHitRectangle());
  } else {
    return CSymbolObj::GetScriptProperty(name, out);
  }
  return true;
}

bool CButtonObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  // A value loosely equal to the current one ends here, so the document is not marked as modified
  // and no state is rebuilt.
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  if (name == u"showAllStates") {
    SetShowAllStates(value.ToBoolean());
  } else if (name == u"useBoundingBox") {
    SetUseBoundingBox(value.ToBoolean());
  } else if (name == u"autoDownState" || name == u"autoOverState" || name == u"autoHitState") {
    if (name == u"autoDownState") {
      SetAutoDownState(value.ToBoolean());
    } else if (name == u"autoOverState") {
      SetAutoOverState(value.ToBoolean());
    } else {
      SetAutoHitState(value.ToBoolean());
    }
    // Switching an automatic flag adds or removes a child and renames the up state, which the
    // trees display.
    ModelServices().RefreshAllTrees();
  } else {
    // The state objects, such as upState, have no branch here, so setting one is left to the base
    // class. The refresh below is for the button's own properties only.
    return CSymbolObj::SetScriptProperty(name, value);
  }
  Invalidate();
  CDorvoObj* root = GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The button record

void CButtonObj::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    // The reset comes before the base class reads, since it would otherwise act on the contents
    // just loaded.
    ResetForDocument(root ? root : GetDocObj());
  }
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The order must match the reads below: version byte, hit, bounding box, over, down, show all.
    // A new field belongs at the end, together with a higher kSchema and a version test.
    ar << kSchema << LONG(m_autoHit) << LONG(m_useBoundingBox) << LONG(m_autoOver) << LONG(m_autoDown)
       << LONG(m_showAllStates);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // Only versions 2 to 4 hold the menu flag here, as a single byte. Reading it for version 5 or
  // later would shift every field after it.
  if (v < 2) {
    SetTrackAsMenu(false);
  } else if (v < 5) {
    BYTE b = 0;
    ar >> b;
    SetTrackAsMenu(b != 0);
  }
  if (v >= 3) {
    m_autoHit = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
    m_useBoundingBox = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
  } else {
    // Records before version 3 have no such fields: the hit state counts as a child of its own,
    // and the bounding box option is on.
    m_autoHit = 0;
    m_useBoundingBox = 1;
  }
  if (v >= 4) {
    m_autoOver = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
    m_autoDown = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
  } else {
    m_autoOver = m_autoDown = 0;
  }
  const CDorvoObjList& children = GetChildren();
  // Kinds are dealt out by position: the first symbol child gets 1 (up), the next 2 (over), then 3
  // and 4. Children of other classes use up no number.
  if (v < 6) {
    int kind = 1;
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) c->SetButtonStateKind(kind++);
    }
  } else if (v == 6) {
    // The first symbol child is the up state whatever its name, since that name varies with the
    // flags. The others are matched by name, ignoring case; one that matches nothing keeps the
    // kind it has.
    bool first = true;
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!c) continue;
      if (first) {
        c->SetButtonStateKind(kUpState);
        first = false;
        continue;
      }
      for (int k = kUpState; k <= kHitState; ++k) {
        if (c->GetName().CompareNoCase(StateChildName(k)) == 0) {
          c->SetButtonStateKind(k);
          break;
        }
      }
    }
  } else if (v == 7) {
    // Repairs children after the first that are marked as up. Each takes the next kind that is not
    // automatic: with only over automatic, the counter starts at 2, the second child skips to 3
    // (down), and the third gets 4 (hit). A child with another kind keeps it but still advances
    // the counter.
    int counter = 2;
    bool first = true;
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!c) continue;
      if (first) {
        first = false;
        continue;
      }
      if (c->IsButtonStateKind(kUpState)) {
        int k = counter;
        while ((k == kOverState && m_autoOver) || (k == kDownState && m_autoDown) || (k == kHitState && m_autoHit)) ++k;
        c->SetButtonStateKind(k);
        counter = k;
      }
      ++counter;
    }
  }
  // Removes children that these records hold for automatic states. Switching on a flag that is
  // already on does nothing, so each is first switched off, then set to its saved value, which
  // deletes the child. The values are copied beforehand because the setters overwrite the members,
  // and the kinds must already be assigned.
  if (v < 6) {
    const bool over = m_autoOver != 0, down = m_autoDown != 0, hit = m_autoHit != 0;
    SetAutoOverState(false);
    SetAutoDownState(false);
    SetAutoHitState(false);
    SetAutoOverState(over);
    SetAutoDownState(down);
    SetAutoHitState(hit);
  }
  if (v >= 9) m_showAllStates = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
}
