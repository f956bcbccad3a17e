// Library content objects: the content base and the solid-colour and
// stroke-style items.
#include "model/content_obj.h"

#include <algorithm>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "imaging/bits_core.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/file.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

IMPLEMENT_SERIAL(CContentObj, CDorvoObj, VERSIONABLE_SCHEMA | CContentObj::kSchema)
IMPLEMENT_SERIAL(CSolidColorObj, CContentObj, VERSIONABLE_SCHEMA | CSolidColorObj::kSchema)
IMPLEMENT_SERIAL(CStrokeStyleObj, CContentObj, VERSIONABLE_SCHEMA | CStrokeStyleObj::kSchema)

namespace {

IDocRoot* DocOf(const CDorvoObj* o) {
  CDorvoObj* root = o ? o->GetDocObj() : nullptr;
  return root ? root->AsDocRoot() : nullptr;
}

void AfterScriptChange(CDorvoObj* o) {
  if (IDocRoot* doc = DocOf(o)) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

// The import function of content objects: called on a content object's
// script object with a file path, it imports the file into it.
void ImportContent(CQJObjectBase* function, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  (void)function;
  result = CQJValue();
  if (!thisObject || args.empty()) return;
  auto* content = DYNAMIC_DOWNCAST(CContentObj, ScriptEngineBridge().GetMovieObject(thisObject));
  if (!content) return;
  content->ImportFile(args[0].ToString(), content->IsImageContent() ? 2 : -1);
}

// Raw handle words mean something only in the process that wrote them: an
// undo snapshot or a transfer through the clipboard. A file's word names
// nothing here, and taking whatever content has that index now would give
// the item content it never had.
template <class T>
void ReadRawHandle(CArchive& ar, CSmartHandle<T>& handle, bool sameProcess) {
  DWORD word = 0;
  ar >> word;
  T* content = sameProcess ? CSmartHandle<T>::Lookup(int(word & CSmartHandle<T>::kIndexMask)) : nullptr;
  AttachReadContent(ar, handle, content);
}

}  // namespace

// ---------------------------------------------------------------------------
// The content base

CContentObj::CContentObj(CDorvoObj* source) {
  if (auto* c = DYNAMIC_DOWNCAST(CContentObj, source)) m_sourceSymbol = c->m_sourceSymbol;
}

CContentObj::~CContentObj() = default;

CSmartHandle<CBitsJPEG> CContentObj::GetImageBits() const { return {}; }

void CContentObj::SetSourceSymbol(CDorvoObj* object) { m_sourceSymbol = DYNAMIC_DOWNCAST(CSymbolObj, object); }

void CContentObj::ResetContents(bool resetScriptObjects) {
  CDorvoObj::ResetContents(resetScriptObjects);
  m_sourceSymbol = nullptr;
}

void CContentObj::BroadcastToChildren() {
  CDorvoObj::BroadcastToChildren();
  m_sourceSymbol = nullptr;
}

bool CContentObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CContentObj, other);
  return o && CDorvoObj::IsEquivalentTo(other) && o->m_sourceSymbol == m_sourceSymbol;
}

void CContentObj::Serialize(CArchive& ar) {
  CDorvoObj::Serialize(ar);
  SerializeContent(ar);
}

void CContentObj::SerializeContent(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    const BYTE v = ReadSchemaVersion(ar, kSchema);
    m_sourceSymbol = nullptr;
    if (v == 2 || v == 3) ar >> m_legacyText;
    if (v == 3 || v == 4) {
      DWORD dropped = 0;
      ar >> dropped;
    }
  }
  ReportFileProgress(ar, *this, GetName());
}

bool CContentObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"isSound" || name == u"isVideo" || name == u"isImage" || name == u"isGradient" ||
      name == u"isFont") {
    out = CQJValue(false);
    return true;
  }
  if (name == u"import" || name == u"importContent") {
    // Made once and kept for the life of the process.
    static CQJValue importFunction = ScriptEngineBridge().MakeNativeFunction(CString(u"import"), &ImportContent);
    static CQJValue importContentFunction = ScriptEngineBridge().MakeNativeFunction(CString(u"importContent"), &ImportContent);
    out = name == u"import" ? importFunction : importContentFunction;
    // Handing out the function is no change: the document stays as it is.
    return true;
  }
  return CDorvoObj::GetScriptProperty(name, out);
}

bool CContentObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  if (name == u"_name" || name == u"name") {
    const CString old = GetName();
    SetName(value.ToString());
    if (IDocRoot* doc = DocOf(this)) doc->RenameContentUses(old, GetName());
  } else if (name == u"filename") {
    ImportFile(value.ToString(), IsImageContent() ? 2 : -1);
  } else {
    return CDorvoObj::SetScriptProperty(name, value);
  }
  ModelServices().RefreshAllTrees();
  AfterScriptChange(this);
  return true;
}

// ---------------------------------------------------------------------------
// Items that hold one shared content through a handle

namespace {

// The content leaves the item's ownership: it belongs to the handle's
// registry alone.
template <class T>
void Unparent(const CSmartHandle<T>& handle) {
  if (T* content = handle.GetPointer()) content->SetParent(nullptr);
}

template <class T>
void ReleaseHandle(CSmartHandle<T>& handle) {
  Unparent(handle);
  handle.Reset();
}

// The same registry entry, or two contents that compare equal.
template <class T>
bool IsSameContent(const CSmartHandle<T>& a, const CSmartHandle<T>& b) {
  if (a.GetIndex() == b.GetIndex()) return true;
  return a.GetPointer() && b.GetPointer() && a->IsEqual(b.GetPointer());
}

// The record after the content base: schema, a dropped flag and the
// content. Versions 1 and 2 stored only the raw handle word (see
// ReadRawHandle), so a file saved by them kept no colour or stroke of the
// item; from version 3 a form byte says whether the content object itself
// follows (0), as every other owner of shared content writes it, or the raw
// word (1, undo snapshots of earlier builds), or the raw word and then the
// content's value (2, undo snapshots). The content is shared in place by
// every linked fill and line, and an edit of the item changes it there: a
// snapshot that kept only the word would bring back the same content with
// the edited value, so the value comes back into it too. Version 1 carried
// the item's name.
template <class T>
void SerializeHandleRecord(CContentObj& item, CArchive& ar, CSmartHandle<T>& handle, BYTE schema) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = item.GetDocObj();
  if (ar.IsLoading()) item.ResetForDocument(root);
  item.CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, &item);
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (ar.IsStoring()) {
    ar << schema << LONG(doc && doc->IsSerializingDocument() ? 1 : 0);
    // An undo snapshot keeps sharing the content it had; anything that may
    // be read by another process (a file, the clipboard) carries it.
    CUndoStateContext* state = doc ? doc->GetCurrentUndoState() : nullptr;
    ar << BYTE(state ? 2 : 0);
    if (state) {
      state->Keep(handle);
      ar << DWORD(handle.GetWord() & 0x7FFFFFFFu);
    }
    ar.WriteObject(handle.GetPointer());
  } else {
    const BYTE v = ReadSchemaVersion(ar, schema);
    if (v == 1) {
      CString name;
      ar >> name;
      item.AssignName(name);
    }
    LONG dropped = 0;
    ar >> dropped;
    BYTE form = 1;
    if (v >= 3) ar >> form;
    if (form == 0) {
      ReadContentObject(ar, handle);
    } else if (form == 1 || form == 2) {
      const bool sameProcess = doc && (doc->GetCurrentUndoState() || doc->IsPasting());
      ReadRawHandle(ar, handle, sameProcess);
      if (form == 2) {
        CSmartHandle<T> value;
        ReadContentObject(ar, value);
        if (handle.IsNull())
          handle = value;
        else if (!value.IsNull() && value.GetPointer() != handle.GetPointer())
          handle->CopyFrom(value.GetPointer());
      }
    } else {
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
  }
  Unparent(handle);
}

// A script property of the item set to `value`: nothing when it already
// has it; otherwise `apply` changes the content and the document hears.
template <class Apply>
bool SetScriptValue(CContentObj& item, const CString& name, const CQJValue& value, Apply apply) {
  CQJValue current;
  if (item.GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  apply();
  item.Invalidate();
  AfterScriptChange(&item);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solid colours

CSolidColorObj::CSolidColorObj() = default;
CSolidColorObj::~CSolidColorObj() { m_color.Reset(); }

CSmartHandle<CSolidColor> CSolidColorObj::GetSolidColor() const { return m_color; }

void CSolidColorObj::SetSolidColor(const CSmartHandle<CSolidColor>& color) {
  m_color = color;
  Unparent(m_color);
}

void CSolidColorObj::ShareSolidColor(const CSmartHandle<CSolidColor>& color) { m_color = color; }

void CSolidColorObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CContentObj::DeleteContents();
  ReleaseHandle(m_color);
}

bool CSolidColorObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CSolidColorObj, other);
  return o && CContentObj::IsEquivalentTo(other) && IsSameContent(m_color, o->m_color);
}

void CSolidColorObj::Serialize(CArchive& ar) { SerializeHandleRecord(*this, ar, m_color, kSchema); }

bool CSolidColorObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"color") {
    out = CQJValue::FromUnsigned(m_color.GetPointer() ? m_color->GetColor().GetARGB() : 0);
    return true;
  }
  return GetBaseScriptProperty(name, out);
}

bool CSolidColorObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  if (name != u"color") return CContentObj::SetScriptProperty(name, value);
  return SetScriptValue(*this, name, value, [&] {
    CColor c;
    c.SetARGB(value.ToUInt());
    c.UpdateHSV();
    if (CSolidColor* shared = m_color.GetPointer()) shared->SetColor(c);
  });
}

int CSolidColorObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  if (CSolidColor* c = m_color.GetPointer()) {
    c->DrawSwatch(dc, rect);
    return GetImageIndex();
  }
  return DrawIcon(dc, rect, flags);
}

// ---------------------------------------------------------------------------
// Stroke styles

CStrokeStyleObj::CStrokeStyleObj() = default;
CStrokeStyleObj::~CStrokeStyleObj() { m_stroke.Reset(); }

CSmartHandle<CStrokeStyle> CStrokeStyleObj::GetStrokeStyle() const { return m_stroke; }

void CStrokeStyleObj::SetStrokeStyle(const CSmartHandle<CStrokeStyle>& stroke) {
  m_stroke = stroke;
  Unparent(m_stroke);
}

void CStrokeStyleObj::ShareStrokeStyle(const CSmartHandle<CStrokeStyle>& stroke) { m_stroke = stroke; }

void CStrokeStyleObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CContentObj::DeleteContents();
  ReleaseHandle(m_stroke);
}

bool CStrokeStyleObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CStrokeStyleObj, other);
  return o && CContentObj::IsEquivalentTo(other) && IsSameContent(m_stroke, o->m_stroke);
}

void CStrokeStyleObj::Serialize(CArchive& ar) { SerializeHandleRecord(*this, ar, m_stroke, kSchema); }

bool CStrokeStyleObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"width") {
    out = CQJValue(int(m_stroke.GetPointer() ? m_stroke->GetWidth() : 0));
    return true;
  }
  return GetBaseScriptProperty(name, out);
}

bool CStrokeStyleObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  if (name != u"width") return CContentObj::SetScriptProperty(name, value);
  return SetScriptValue(*this, name, value, [&] {
    if (CStrokeStyle* s = m_stroke.GetPointer()) s->SetWidth(WORD(std::min<DWORD>(value.ToUInt(), 65535)));
  });
}

int CStrokeStyleObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  if (const CStrokeStyle* stroke = m_stroke.GetPointer()) {
    stroke->DrawPreview(dc, rect);
    return GetImageIndex();
  }
  return DrawIcon(dc, rect, flags);
}
