// The library gradient item: its record, equivalence, preview and script
// properties.
#include "geometry/gradient_obj.h"

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "components/values/qj_value.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

IMPLEMENT_SERIAL(CGradientObj, CContentObj, VERSIONABLE_SCHEMA | CGradientObj::kSchema)

namespace {

// "color3" -> 3 with isColor; "ratio7" -> 7; -1 for any other name.
int StopIndexOfName(const CString& name, bool& isColor) {
  // Only a five-letter stem with a single digit fits, so "color" and "color10" give -1. isColor is
  // set only when an index is returned.
  if (name.GetLength() != 6) return -1;
  const char16_t digit = name[5];
  if (digit < u'0' || digit >= u'0' + CGradientObj::kNamedStops) return -1;
  const CString stem = name.Left(5);
  if (stem == u"color") {
    isColor = true;
  } else if (stem == u"ratio") {
    isColor = false;
  } else {
    return -1;
  }
  return digit - u'0';
}

// Does nothing for an item that belongs to no document.
void MarkDocumentChanged(CDorvoObj* item) {
  CDorvoObj* root = item->GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

}  // namespace

CGradientObj::CGradientObj() = default;

CGradientObj::~CGradientObj() { m_gradient.Reset(); }

CSmartHandle<CGradient> CGradientObj::GetGradient() const { return m_gradient; }

// Clears the gradient's parent, so the item's gradient does not refer to a former owner.
// ShareGradient takes the same handle but leaves the parent as it is.
void CGradientObj::SetGradient(const CSmartHandle<CGradient>& gradient) {
  m_gradient = gradient;
  if (CGradient* g = m_gradient.GetPointer()) g->SetParent(nullptr);
}

void CGradientObj::ShareGradient(const CSmartHandle<CGradient>& gradient) { m_gradient = gradient; }

void CGradientObj::DeleteContents() {
  // A repeated call ends here. On the first, the parent is cleared before the handle is released,
  // since other handles may keep the gradient alive.
  if (IsContentsDeleted()) return;
  CContentObj::DeleteContents();
  if (CGradient* g = m_gradient.GetPointer()) g->SetParent(nullptr);
  m_gradient.Reset();
}

bool CGradientObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CGradientObj, other);
  if (!o || !CContentObj::IsEquivalentTo(other)) return false;
  // Two different items that both lack a gradient are not equivalent; one shared gradient is equal
  // without comparing its records.
  if (m_gradient.GetPointer() == o->m_gradient.GetPointer()) return m_gradient.GetPointer() != nullptr;
  return m_gradient.GetPointer() && o->m_gradient.GetPointer() && m_gradient->IsEqual(o->m_gradient.GetPointer());
}

void CGradientObj::Serialize(CArchive& ar) {
  // The archive's document comes first, the item's own is the fallback. On loading, the item is
  // reset for that document before the base class reads into it.
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) ResetForDocument(root);
  CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (ar.IsStoring()) {
    ar << kSchema << LONG(doc && doc->GetCurrentUndoState() ? 1 : 0);
    ar.WriteObject(m_gradient.GetPointer());
  } else {
    const BYTE v = ReadSchemaVersion(ar, kSchema);
    // Archives before version 2 hold the name at this point, ahead of the LONG and the gradient,
    // so it must be read here to keep the stream in step.
    if (v < 2) {
      CString name;
      ar >> name;
      SetName(name);
    }
    LONG snapshot = 0;
    ar >> snapshot;
    ReadContentObject(ar, m_gradient);
  }
  if (CGradient* g = m_gradient.GetPointer()) g->SetParent(nullptr);
}

int CGradientObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  if (const CGradient* g = m_gradient.GetPointer()) {
    g->DrawPreview(dc, rect, 0, false);
    return 18;
  }
  return DrawIcon(dc, rect, flags);
}

bool CGradientObj::GetScriptProperty(const CString& name, CQJValue& out) {
  const CGradient* g = m_gradient.GetPointer();
  if (name == u"isGradient") {
    out = CQJValue(true);
    return true;
  }
  // An item without a gradient (never in use) answers undefined for what
  // only the gradient knows.
  if (name == u"isRadial") {
    out = g ? CQJValue(g->IsRadial()) : CQJValue();
    return true;
  }
  if (name == u"length") {
    out = g ? CQJValue(g->GetRecordCount()) : CQJValue();
    return true;
  }
  bool isColor = false;
  const int stop = StopIndexOfName(name, isColor);
  if (stop < 0) return CContentObj::GetScriptProperty(name, out);
  // A stop the gradient does not have still counts as a known name: "ratio7" on a two-stop
  // gradient gives undefined and true.
  out = CQJValue();
  if (g && stop < g->GetRecordCount()) {
    const CGradRecord* r = g->GetRecord(stop);
    // Opaque colours have the top bit set, so the value goes out unsigned: opaque black is
    // 4278190080, not a negative number.
    out = isColor ? CQJValue::FromUnsigned(r->GetColor().GetARGB()) : CQJValue(int(r->GetRatio()));
  }
  return true;
}

bool CGradientObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  // Writing the value already present returns early, so the document is not marked as modified.
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  CGradient* g = m_gradient.GetPointer();
  bool isColor = false;
  const int stop = name == u"length" ? -1 : StopIndexOfName(name, isColor);
  if (name != u"length" && stop < 0) return CContentObj::SetScriptProperty(name, value);
  // Without a gradient, a stop name or "length" is accepted and has no effect.
  if (!g) return true;
  if (name == u"length") {
    const int n = value.ToInt();
    int count = g->GetRecordCount();
    // Stops go from the middle, so the two ends of the ramp stay longest.
    while (count > n && count > 0) {
      // The middle is recomputed for each removal. Going from 5 stops to 3 removes index 2 twice,
      // which leaves the original stops 0, 1 and 4.
      g->RemoveRecord(count / 2);
      --count;
    }
    CColor black(0, 0, 0, 255);
    // Growing adds opaque black stops at ratio 0 and gives up at the first one the gradient
    // refuses, so the length may end below n.
    for (int i = count; i < n; ++i) {
      if (g->AddColorStop(black, 0, true) < 0) break;
    }
  } else {
    if (stop >= g->GetRecordCount()) return true;
    CGradRecord* r = g->GetRecord(stop);
    if (isColor) {
      CColor c;
      c.SetARGB(value.ToUInt());
      // The HSV values are brought in line with the new ARGB before the colour goes to the record.
      c.UpdateHSV();
      r->SetColor(c);
    } else {
      // The stop moves to its place among the others: SWF gradients need
      // ascending ratios, and an unsorted ramp would paint wrong.
      g->SetRecordRatio(stop, BYTE(value.ToInt() & 0xFF));
    }
  }
  // Reached only after the length or stop branch has run; the early returns above skip both the
  // repaint and the modified flag.
  Invalidate();
  MarkDocumentChanged(this);
  return true;
}
