// Operations of the object base that the node kinds share: matrices and
// views, icons, type labels, broadcasting, relinking file parameters and
// the uses and removal of shared content.
#include <functional>

#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "imaging/bits_core.h"
#include "model/media_core.h"
#include "model/util/script_text.h"
#include "styles/gradient.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "platform/canvas.h"
#include "platform/resources.h"
#include "base/values/matrix3.h"

void CDorvoObj::BroadcastToChildren() {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (CDorvoObj* c = children.GetNext(pos)) c->BroadcastToChildren();
  }
}

void CDorvoObj::GetMatrix(CMatrix3& out) const { out.SetIdentity(); }

CMatrix3 CDorvoObj::GetPlacementMatrix() const { return CMatrix3(); }

CString CDorvoObj::GetTypeLabel() const {
  const CString link = GetLibraryLinkName();
  if (link.IsEmpty()) return GetTypeDisplayName();
  CString text = LoadString(7472);
  text.Replace(CString(u"%s"), link);
  return text;
}

CSmartHandle<CMediaCore> CDorvoObj::GetMediaCoreOfItem() const { return {}; }

bool CDorvoObj::AllChildrenAgree() {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (c && !c->AllChildrenAgree()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Icons: the icon id names a picture of the program's icon set, drawn
// through the icon provider that the application installs.

namespace {
IconDrawer g_iconDrawer = nullptr;
}  // namespace

IconDrawer SetIconDrawer(IconDrawer drawer) {
  IconDrawer old = g_iconDrawer;
  g_iconDrawer = drawer;
  return old;
}

int CDorvoObj::DrawIcon(CCanvas& dc, const CRect& rect, int flags) {
  const int id = GetIconId();
  if (id > 0 && g_iconDrawer) g_iconDrawer(dc, id, rect, (flags & 4) != 0);
  return GetImageIndex();
}

// ---------------------------------------------------------------------------
// File parameters after the movie moved

void CDorvoObj::RelinkAssets(const CString& referenceFile) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (CDorvoObj* c = children.GetNext(pos)) c->RelinkAssets(referenceFile);
  }
  const CComponentArrays& arrays = GetComponentArrays();
  CQJObjectBase* params = nullptr;
  for (size_t i = 0; i < arrays.paramNames.size(); ++i) {
    const int type = GetParameterType(int(i));
    if (type != 8 && type != 9) continue;
    if (!params) params = GetParametersObject(false);
    if (!params) return;
    const CString& name = arrays.paramNames[i];
    CQJValue value;
    if (!params->GetProperty(name, value, true)) continue;
    if (type == 9) {
      if (value.IsString() && (value.GetString().IsEmpty() || SourceFileExists(value.GetString(), referenceFile))) {
        continue;
      }
      params->SetProperty(name, CQJValue(CString()), false);
      continue;
    }
    CQJObjectBase* array = value.IsArray() ? value.GetObject() : nullptr;
    if (!array) {
      params->SetProperty(name, CQJValue(CString()), false);
      continue;
    }
    const int length = array->GetMember(CString(u"length")).ToInt();
    std::vector<CQJValue> kept;
    // Missing elements name no file: only the present ones are looked at.
    for (int k : PresentElementIndexes(*array, length)) {
      const CQJValue element = array->GetMember(FormatInt(k));
      const CQJValue path = element.GetMember(CString(u"name"));
      if (SourceFileExists(path.ToString(), referenceFile)) kept.push_back(element);
    }
    if (int(kept.size()) == length) continue;
    CQJObjectBase* fresh = CreateQJObjectForCode(1);
    if (!fresh) continue;
    CQJValue holder{CQJObjectHandle(fresh)};
    for (size_t k = 0; k < kept.size(); ++k) fresh->SetProperty(FormatInt(int(k)), kept[k], false);
    fresh->SetProperty(CString(u"length"), CQJValue(int(kept.size())), false);
    params->SetProperty(name, holder, false);
  }
}

// ---------------------------------------------------------------------------
// Uses and removal of shared content

namespace {

enum ContentKind { kJpeg, kGradient, kSolid, kStroke, kMedia, kFont };

// `resolves`: the handle refers to live content.
template <class Handle>
bool UsesBelow(CDorvoObj& self, const Handle& content, bool resolves, bool (CDorvoObj::*uses)(const Handle&)) {
  if (!resolves || self.IsTextObj()) return false;
  const CDorvoObjList& children = self.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (c && (c->*uses)(content)) return true;
  }
  return false;
}

template <class Handle>
void ReplaceBelow(CDorvoObj& self, const Handle& content, bool deleteUsers, int kind,
                  bool (CDorvoObj::*uses)(const Handle&), void (CDorvoObj::*replace)(const Handle&, bool),
                  void (CDorvoObj::*detach)(const Handle&)) {
  if (self.IsTextObj()) return;
  CDorvoObj* root = self.GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  const bool isLibrary = doc && doc->GetLibrary() == &self;
  const CDorvoObjList& children = self.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    POSITION here = pos;
    CDorvoObj* c = children.GetNext(pos);
    if (!c) continue;
    if (c->HoldsContentKind(kind) && (c->*uses)(content)) {
      if (deleteUsers) {
        if (isLibrary && root) root->BreakLinksTo(c, true);
        self.DeleteChildAt(here);
      } else if (detach) {
        (c->*detach)(content);
      }
    } else {
      (c->*replace)(content, deleteUsers);
    }
  }
}

}  // namespace

bool CDorvoObj::UsesBitsJPEG(const CSmartHandle<CBitsJPEG>& h) { return UsesBelow(*this, h, h.GetPointer() != nullptr, &CDorvoObj::UsesBitsJPEG); }
void CDorvoObj::ReplaceBitsJPEG(const CSmartHandle<CBitsJPEG>& h, bool d) {
  ReplaceBelow(*this, h, d, kJpeg, &CDorvoObj::UsesBitsJPEG, &CDorvoObj::ReplaceBitsJPEG, &CDorvoObj::DetachBitsJPEG);
}
bool CDorvoObj::UsesGradient(const CSmartHandle<CGradient>& h) { return UsesBelow(*this, h, h.GetPointer() != nullptr, &CDorvoObj::UsesGradient); }
void CDorvoObj::ReplaceGradient(const CSmartHandle<CGradient>& h, bool d) {
  ReplaceBelow(*this, h, d, kGradient, &CDorvoObj::UsesGradient, &CDorvoObj::ReplaceGradient, &CDorvoObj::DetachGradient);
}
bool CDorvoObj::UsesSolidColor(const CSmartHandle<CSolidColor>& h) {
  return UsesBelow(*this, h, h.GetPointer() != nullptr, &CDorvoObj::UsesSolidColor);
}
void CDorvoObj::ReplaceSolidColor(const CSmartHandle<CSolidColor>& h, bool d) {
  ReplaceBelow(*this, h, d, kSolid, &CDorvoObj::UsesSolidColor, &CDorvoObj::ReplaceSolidColor,
               &CDorvoObj::DetachSolidColor);
}
bool CDorvoObj::UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& h) {
  return UsesBelow(*this, h, h.GetPointer() != nullptr, &CDorvoObj::UsesStrokeStyle);
}
void CDorvoObj::ReplaceStrokeStyle(const CSmartHandle<CStrokeStyle>& h, bool d) {
  ReplaceBelow(*this, h, d, kStroke, &CDorvoObj::UsesStrokeStyle, &CDorvoObj::ReplaceStrokeStyle,
               &CDorvoObj::DetachStrokeStyle);
}
bool CDorvoObj::UsesMediaCore(const CSmartHandle<CMediaCore>& h) { return UsesBelow(*this, h, h.GetPointer() != nullptr, &CDorvoObj::UsesMediaCore); }
void CDorvoObj::ReplaceMediaCore(const CSmartHandle<CMediaCore>& h, bool d) {
  ReplaceBelow(*this, h, d, kMedia, &CDorvoObj::UsesMediaCore, &CDorvoObj::ReplaceMediaCore, &CDorvoObj::DetachMediaCore);
}
bool CDorvoObj::UsesFontStyleCore(const CSmartHandle<CFontStyleCore>& h) {
  return UsesBelow(*this, h, h.GetIndex() != 0, &CDorvoObj::UsesFontStyleCore);
}
void CDorvoObj::ReplaceFontStyleCore(const CSmartHandle<CFontStyleCore>& h, bool d) {
  ReplaceBelow<CSmartHandle<CFontStyleCore>>(*this, h, d, kFont, &CDorvoObj::UsesFontStyleCore,
                                             &CDorvoObj::ReplaceFontStyleCore, nullptr);
}
