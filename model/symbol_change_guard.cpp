/*
 * Climbs from a symbol to its topmost ancestor below the scene, marking each and saving its two
 * point kinds on a stack shared by the process. The destructor unwinds the guard's own block, so
 * guards must end in the reverse order of their construction. Symbols already marked belong to an
 * outer guard and end the climb.
 */
#include "model/symbol_change_guard.h"

#include <vector>

#include "model/symbol_obj.h"

namespace {

int g_depth = 0;
// One stack of marked symbols with their kinds as they were; a null entry
// closes the block of each guard.
struct Entry {
  CSymbolObj* symbol;
  int referenceKind;
  int transformationKind;
};
std::vector<Entry>& Stack() {
  static std::vector<Entry> stack;
  return stack;
}

}  // namespace

SymbolChangeGuard::SymbolChangeGuard(CDorvoObj* object) {
  ++g_depth;
  auto* s = DYNAMIC_DOWNCAST(CSymbolObj, object);
  if (!s || s->GetChangeMark() || !(s->IsSpriteObj() || s->IsPlainSymbolObj())) return;
  m_started = true;
  for (CSymbolObj* cur = s; cur;) {
    cur->SetChangeMark(true);
    Stack().push_back({cur, cur->GetReferencePointKind(), cur->GetTransformationPointKind()});
    // A symbol without children has its kinds saved but not zeroed.
    if (cur->HasChildren()) {
      cur->SetReferencePointKind(0, true);
      cur->SetTransformationPointKind(0);
    }
    CSymbolObj* parent = cur->GetParentSymbol();
    if (!parent || parent->GetChangeMark() || parent->IsSceneObj()) break;
    cur = parent;
  }
  Stack().push_back({nullptr, 0, 0});
}

SymbolChangeGuard::~SymbolChangeGuard() {
  --g_depth;
  if (!m_started) return;
  std::vector<Entry>& stack = Stack();
  // With A, B, null on top, the null goes first, then B and A are restored, up to the previous
  // guard's null.
  if (!stack.empty() && !stack.back().symbol) stack.pop_back();
  while (!stack.empty() && stack.back().symbol) {
    const Entry e = stack.back();
    stack.pop_back();
    CSymbolObj* s = e.symbol;
    s->SetChangeMark(false);
    if (e.referenceKind == 10 || e.transformationKind == 10) {
      // Kind 10 keeps an offset from the bounds centre, so the cached bounds must be dropped
      // before the centre is read.
      s->InvalidateBoundsCache();
      const CDoublePoint centre = s->GetBoundsRect(nullptr, true, false, -2).CenterPoint();
      if (e.referenceKind == 10) s->SetReferencePointOffset(-centre);
      if (e.transformationKind == 10) s->StoreTransformationPointOffset(s->GetCurrentTransformationPoint() - centre);
    }
    s->SetReferencePointKind(e.referenceKind, true);
    s->SetTransformationPointKind(e.transformationKind);
  }
}

int SymbolChangeGuard::GetDepth() { return g_depth; }
