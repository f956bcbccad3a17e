/*
 * Keeps a font style as a library item by holding a handle to it, and compares and archives the
 * item through that handle. Serialize lets the base class do its part first, then writes or reads
 * the schema, a LONG, a presence byte and, if that is set, the style itself; loading must take the
 * fields in the same order.
 */
#include "text/lib_font_obj.h"

#include "base/content/object_stream.h"
#include "components/values/qj_value.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CLibFontObj, CContentObj, VERSIONABLE_SCHEMA | CLibFontObj::kSchema)

CLibFontObj::CLibFontObj() = default;

CLibFontObj::~CLibFontObj() { m_fontStyle.Reset(); }

void CLibFontObj::SetStyle(const CSmartHandle<CFontStyleCore>& style) {
  if (m_fontStyle.IsWeak()) m_fontStyle = style.GetWeak();
  else m_fontStyle = style.GetStrong();
}

void CLibFontObj::DeleteContents() {
  CContentObj::DeleteContents();
  m_fontStyle.Reset();
}

bool CLibFontObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CLibFontObj, other);
  if (!o || !CContentObj::IsEquivalentTo(other)) return false;
  // Equal indexes settle the matter without reading the styles; otherwise a handle that leads to
  // no style makes the items differ.
  if (m_fontStyle.GetIndex() == o->m_fontStyle.GetIndex()) return true;
  const CFontStyleCore* a = m_fontStyle.GetPointer();
  const CFontStyleCore* b = o->m_fontStyle.GetPointer();
  return a && b && a->IsEqual(*b);
}

bool CLibFontObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"isFont") {
    out = CQJValue::FromBool(true);
    return true;
  }
  return CContentObj::GetScriptProperty(name, out);
}

bool CLibFontObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  return CContentObj::SetScriptProperty(name, value);
}

void CLibFontObj::Serialize(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) ResetForDocument(root);
  CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    ar << kSchema << LONG(doc && doc->IsSerializingDocument() ? 1 : 0);
    const CFontStyleCore* style = m_fontStyle.GetPointer();
    ar << BYTE(style ? 1 : 0);
    if (style) const_cast<CFontStyleCore*>(style)->Serialize(ar);
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  LONG ignored = 0;
  // The stored flag has no use on loading but must be read to reach the presence byte.
  ar >> ignored;
  m_fontStyle.Reset();
  BYTE hasStyle = 0;
  ar >> hasStyle;
  if (!hasStyle) return;
  auto* style = new CFontStyleCore;
  style->SetFaceName(CString());
  // The handle gets the style before it is read, so the item already refers to it while its fields
  // load.
  m_fontStyle = CSmartHandle<CFontStyleCore>(style);
  style->Serialize(ar);
}
