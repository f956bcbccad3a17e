// Why a movie needs SWF 6: the reason behind a derived export version and
// the test that the chosen version carries what the movie uses.
#include "document/doc_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/sprite_obj.h"
#include "platform/resources.h"
#include "text/text_obj.h"

namespace {

constexpr UINT kClassReasonText = 7772;
constexpr UINT kAnchorReasonText = 7773;
constexpr UINT kMaskReasonText = 7774;
constexpr UINT kUnicodeReasonText = 7775;
constexpr UINT kVideoReasonText = 7776;

// The last reason found, for the messages that name it.
CString& Swf6ReasonText() {
  static CString text;
  return text;
}

bool Swf6Reason(UINT id, const CDorvoObj& object) {
  Swf6ReasonText() = LoadString(id) + u"\n" + object.GetFullPath();
  return true;
}

// A mask SWF 5 can draw: a single-part graphic, or a text without the
// property that needs SWF 6; never a timeline, a button, a target or an
// object with handlers of its own.
bool IsSimpleMask(const CDorvoObj& mask) {
  if (mask.IsButtonObj() || mask.IsPlainSymbolObj() || mask.IsSceneObj() || mask.IsSpriteObj() ||
      mask.IsTargetDefault())
    return false;
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, const_cast<CDorvoObj*>(&mask));
  if (symbol && symbol->HasTopLevelOnOrSelfEvent()) return false;
  if (auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, const_cast<CDorvoObj*>(&mask))) {
    const CShapeCore* core = graphic->GetOwnCore();
    return !core || core->GetPartCount() <= 1;
  }
  if (auto* text = DYNAMIC_DOWNCAST(CTextObj, const_cast<CDorvoObj*>(&mask))) return !text->NeedsUnicode();
  return true;
}

}  // namespace

const CString& CDocObj::GetSwf6Reason() { return Swf6ReasonText(); }

bool CDocObj::FindSwf6Reason(const CDorvoObj* object, bool recursive) {
  if (!object) return false;
  auto* node = const_cast<CDorvoObj*>(object);
  if (object->IsSymbolObj()) {
    auto* enclosing = DYNAMIC_DOWNCAST(CSymbolObj, node->GetEnclosingSymbol());
    if (enclosing && enclosing->HasTopLevelClassEvent()) return Swf6Reason(kClassReasonText, *object);
  }
  if (object->IsVideoObj() || object->IsExternalObj()) return Swf6Reason(kVideoReasonText, *object);
  if (auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, node); sprite && sprite->IsMasked()) {
    const CDorvoObjList& children = sprite->GetChildren();
    const CDorvoObj* mask = children.IsEmpty() ? nullptr : children.GetHead();
    if (mask && !IsSimpleMask(*mask)) return Swf6Reason(kMaskReasonText, *mask);
  }
  if (auto* text = DYNAMIC_DOWNCAST(CTextObj, node); text && text->NeedsUnicode())
    return Swf6Reason(kUnicodeReasonText, *object);
  if (!recursive) return false;
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (FindSwf6Reason(children.GetNext(pos), true)) return true;
  return false;
}

bool CDocObj::HasSwf6Reason() const {
  if (HasNamedAnchors()) {
    Swf6ReasonText() = LoadString(kAnchorReasonText);
    return true;
  }
  Swf6ReasonText().Empty();
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;)
    if (FindSwf6Reason(scenes.GetNext(pos), true)) return true;
  return false;
}

int CDocObj::SetSwfVersion(int version) {
  const int effective = GetSwfVersion();
  if (version != effective) m_swfVersion = version;
  return effective;
}
