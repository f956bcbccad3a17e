// Leaves for the symbol tests: a visual object with fixed bounds (as a shape
// would have) and a sound (no visual content), and a document root that
// answers the questions the symbols ask of their document.
#pragma once

#include "model/doc_root.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "model_fixtures.h"
#include "platform/archive.h"

namespace kovrin::test {

// A leaf with fixed bounds in its own coordinates; it keeps them in streams.
class TBox : public CSymbolObj {
  DECLARE_SERIAL_INLINE(TBox, CSymbolObj, VERSIONABLE_SCHEMA | 1, "TBox")
 public:
  TBox() = default;
  TBox(CDorvoObj* owner, const CDoubleRect& box) : CSymbolObj(owner), m_box(box) {}
  void Serialize(CArchive& ar) override {
    CSymbolObj::Serialize(ar);
    if (ar.IsStoring()) {
      ar << m_box.left << m_box.top << m_box.right << m_box.bottom;
    } else {
      ar >> m_box.left >> m_box.top >> m_box.right >> m_box.bottom;
    }
  }
  void ComputeBounds(CDoubleRect& out, CSwf*, bool, int) override { out = m_box; }
  bool CanHaveChildren() const override { return false; }
  bool KeepsOriginOnReferencePoint() const override { return false; }
  CDoubleRect m_box{0, 0, 100, 100};
};

// A sound: placed, but not a visual object.
class TSound : public CSymbolObj {
 public:
  TSound() = default;
  explicit TSound(CDorvoObj* owner) : CSymbolObj(owner) {}
  bool IsVisualObject() const override { return false; }
};

// A document root with the view and editing state the symbol Parts ask for.
class TSymbolDoc : public TDocRoot {
 public:
  void GetViewMatrix(CMatrix3& out) override { out = view; }
  bool IsEditingInContext() override { return inContext; }
  CDorvoObj* GetCurrentTimelineOpen() override { return openTimeline; }
  bool IsSelectionConstrained() override { return constrained; }
  void SetRotateFlag(bool on) override { rotate = on; }
  CMatrix3 view;
  bool inContext = false;
  CDorvoObj* openTimeline = nullptr;
  bool constrained = false;
  bool rotate = false;
};

// A leaf box placed at a translation.
inline TBox* AddBox(CDorvoObj* parent, const CDoubleRect& box, double tx = 0, double ty = 0) {
  auto* b = new TBox(parent, box);
  CMatrix3 m;
  m.SetTranslation({tx, ty});
  b->SetPlacementMatrix(m);
  parent->AddChildTail(b);
  return b;
}

// A child of the given kind added last under the parent, with a name.
template <class T>
T* AddNamed(CDorvoObj* parent, const char16_t* name) {
  auto* o = new T(parent);
  parent->AddChildTail(o);
  o->AssignName(CString(name));
  return o;
}

inline CMatrix3 Translation(double x, double y) {
  CMatrix3 m;
  m.SetTranslation({x, y});
  return m;
}

}  // namespace kovrin::test
