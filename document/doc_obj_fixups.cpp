// Repairs the root's load runs over a movie just read: the bitmaps and
// gradients that the first file formats kept in tables of the document
// become library items; fills that show the very gradient or bitmap of a
// library item take the item's name again, so that they follow the item
// from now on; if-frame-loaded actions that wait for a
// label wait for its frame number; a device-font text the player cannot
// show as it is drawn here is pointed out.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "actions/goto_action.h"
#include "actions/target_blocks.h"
#include "base/content/smart_handle.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/event_list.h"
#include "model/frame_loaded_action.h"
#include "model/scene_obj.h"
#include "styles/fill_style.h"
#include "text/text_obj.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "platform/cross_cast.h"

namespace {

// Every gradient or bitmap fill below `object` that shows `content` (a
// gradient or a bitmap) and names no library item takes `name`.
void RelinkFillsShowing(CDorvoObj& object, const void* content, const CString& name) {
  if (auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, &object)) {
    if (CShapeCore* core = graphic->GetOwnCore()) {
      for (POSITION pos = core->GetParts().GetHeadPosition(); pos;) {
        CShapeWithStyle* part = core->GetParts().GetNext(pos);
        if (!part) continue;
        CFillStyleArray& fills = part->GetFillStyles();
        for (int i = 0; i < fills.GetCount(); ++i) {
          CFillStyle* fill = fills.GetAt(i);
          if (!fill || !fill->GetName().IsEmpty()) continue;
          const void* shown = nullptr;
          if (auto* gradient = DYNAMIC_DOWNCAST(CFillGrad, fill)) shown = gradient->GetGradient().GetPointer();
          else if (auto* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, fill)) shown = bitmap->GetBits().GetPointer();
          if (shown && shown == content) fill->SetName(name);
        }
      }
    }
  }
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (CDorvoObj* child = children.GetNext(pos)) RelinkFillsShowing(*child, content, name);
  }
}

// The content a gradient or image item shows, null for other items.
const void* ItemContent(CDorvoObj* item) {
  if (auto* gradient = DYNAMIC_DOWNCAST(CGradientObj, item)) return gradient->GetGradient().GetPointer();
  if (auto* image = DYNAMIC_DOWNCAST(CImageObj, item)) return image->GetBits().GetPointer();
  return nullptr;
}

}  // namespace

void CDocObj::RelinkFillNames(CDorvoObj* object, CDorvoObj* item) {
  if (!object || !item || item->GetName().IsEmpty()) return;
  if (const void* content = ItemContent(item)) RelinkFillsShowing(*object, content, item->GetName());
}

// The tables of a file of the first formats, by their running index,
// until the load has made library items of them.
struct SOldFileTables {
  std::vector<CSmartHandle<CBitsJPEG>> images;
  std::vector<CSmartHandle<CGradient>> gradients;
};

namespace {

// Keeps a table entry at its running index; an entry that is no object of
// the table's kind is dropped and leaves its index empty.
template <class T>
void PutOldFileEntry(std::vector<CSmartHandle<T>>& table, int index, T* entry) {
  if (index < 0) return;
  if (size_t(index) >= table.size()) table.resize(size_t(index) + 1);
  table[size_t(index)] = entry ? CSmartHandle<T>(entry) : CSmartHandle<T>();
}

template <class T>
void FindOldFileEntry(const std::vector<CSmartHandle<T>>& table, unsigned index, CSmartHandle<T>* content) {
  if (content) *content = index < table.size() ? table[index] : CSmartHandle<T>();
}

}  // namespace

void CDocObj::BeginOldFileTables() { m_oldFileTables = std::make_shared<SOldFileTables>(); }

void CDocObj::SetOldFileBitmap(int index, CObject* bitmap) {
  auto* pixels = dynamic_cast<CBitsObj*>(bitmap);
  if (!pixels) delete bitmap;
  if (!m_oldFileTables) BeginOldFileTables();
  CBitsJPEG* image = nullptr;
  if (pixels) {
    // The library image that shows the pixels wraps them.
    image = new CBitsJPEG(this);
    image->SetBits(CSmartHandle<CBitsObj>(pixels));
  }
  PutOldFileEntry(m_oldFileTables->images, index, image);
}

void CDocObj::SetOldFileGradient(int index, CObject* gradient) {
  auto* entry = dynamic_cast<CGradient*>(gradient);
  if (!entry) delete gradient;
  if (!m_oldFileTables) BeginOldFileTables();
  PutOldFileEntry(m_oldFileTables->gradients, index, entry);
}

bool CDocObj::FindOldFileGradient(unsigned index, CSmartHandle<CGradient>* content) {
  if (!m_oldFileTables) return false;
  FindOldFileEntry(m_oldFileTables->gradients, index, content);
  return true;
}

bool CDocObj::FindOldFileImage(unsigned index, CSmartHandle<CBitsJPEG>* content) {
  if (!m_oldFileTables) return false;
  FindOldFileEntry(m_oldFileTables->images, index, content);
  return true;
}

void CDocObj::ConvertOldFileTables() {
  if (!m_oldFileTables) return;
  // The tables go first: the fills must stop finding entries by index.
  const std::shared_ptr<SOldFileTables> tables = std::move(m_oldFileTables);
  m_oldFileTables.reset();
  const std::vector<CSmartHandle<CBitsJPEG>>& images = tables->images;
  const std::vector<CSmartHandle<CGradient>>& gradients = tables->gradients;
  std::vector<std::pair<const void*, CString>> links;
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].IsNull()) continue;
    CString name = images[i]->GetFileName();
    const int slash = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
    if (slash >= 0) name = name.Mid(slash + 1);
    if (name.IsEmpty()) name = CString(u"Image_") + CString::FromInt(static_cast<long long>(i + 1));
    CString kept;
    if (AddLibraryImage(images[i], name, false, &kept)) links.emplace_back(images[i].GetPointer(), kept);
  }
  for (size_t i = 0; i < gradients.size(); ++i) {
    if (gradients[i].IsNull()) continue;
    const CString name = CString(u"Gradient_") + CString::FromInt(static_cast<long long>(i + 1));
    CString kept;
    if (AddLibraryGradient(gradients[i], name, false, &kept)) links.emplace_back(gradients[i].GetPointer(), kept);
  }
  // The fills that named an entry show the entry itself; from now on they
  // follow its item (which may be an equivalent item the library held).
  const bool editing = m_bEditingSymbol;
  for (const auto& [content, name] : links) {
    for (bool symbolEditor : {false, true}) {
      m_bEditingSymbol = symbolEditor;
      for (POSITION pos = GetChildren().GetHeadPosition(); pos;) {
        if (CDorvoObj* child = GetChildren().GetNext(pos)) RelinkFillsShowing(*child, content, name);
      }
    }
    m_bEditingSymbol = editing;
    if (m_pLibrary) RelinkFillsShowing(*m_pLibrary, content, name);
  }
}

void CDocObj::RelinkLibraryFills() {
  CContentList* library = GetContentList();
  if (!library) return;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* item = library->GetChildren().GetNext(pos);
    for (POSITION scene = GetChildren().GetHeadPosition(); scene;) RelinkFillNames(GetChildren().GetNext(scene), item);
  }
}

namespace {

// The frame of `label` in the timeline that encloses `timeline`, or -1.
int FindLabelIn(CDorvoObj* timeline, const CString& label) {
  auto* scene = timeline ? DYNAMIC_DOWNCAST(CSceneObj, timeline->GetEnclosingTimeline()) : nullptr;
  return scene ? scene->FindLabelFrame(label, nullptr) : -1;
}

int ResolveFrameLoadedLabel(CDorvoObj& object) {
  // Asked for every object of a movie being opened: the cast is remembered per class.
  auto* action = CachedCrossCast<IFrameLoadedAction>(&object);
  if (!action) return 0;
  const CString label = action->GetFrameLoadedLabel();
  if (label.IsEmpty()) return 0;
  // The label belongs to the timeline the action addresses, else to its own.
  int frame = FindLabelIn(object.GetTimelineParent(), label);
  if (frame < 0) frame = FindLabelIn(&object, label);
  if (frame < 0) return 0;
  action->SetFrameLoadedNumber(frame + 1);
  return 1;
}

int ResolveBelow(CDorvoObj& object) {
  int changed = 0;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && child != &object) changed += ResolveBelow(*child) + ResolveFrameLoadedLabel(*child);
  }
  return changed;
}

}  // namespace

int CDocObj::ResolveFrameLoadedLabels(CDorvoObj* object) {
  if (!object) return 0;
  int changed = 0;
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && child != object) changed += ResolveFrameLoadedLabels(child) + ResolveFrameLoadedLabel(*child);
  }
  // A symbol's actions live in its script's events; its text follows them.
  if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object)) {
    CSymbolScriptLock lock(symbol);
    const int inScript = ResolveBelow(symbol->GetEditEvents());
    if (inScript > 0) symbol->SetScriptText(symbol->BuildScriptFromEvents(), false);
    changed += inScript;
  }
  return changed;
}

void CDocObj::ReparseSymbolScripts(CSymbolObj* symbol, int depth) {
  if (!symbol || depth > 256) return;
  const CString text = symbol->GetRawScriptText();
  symbol->SetScriptText(CString(), false);
  symbol->SetScriptText(text, false);
  const CDorvoObjList& children = symbol->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* child = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos)); child && child != symbol)
      ReparseSymbolScripts(child, depth + 1);
}

void CDocObj::ReparseAllScripts(bool reparse) {
  for (POSITION pos = GetChildren().GetHeadPosition(); pos;) {
    auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, GetChildren().GetNext(pos));
    if (!scene) continue;
    if (reparse) {
      scene->RegenerateScripts();
      ReparseSymbolScripts(scene);
    } else {
      scene->RebuildScripts();
    }
  }
}

namespace {

// A go-to-frame or if-frame-loaded action read from the oldest layouts had
// its scene name taken as it was stored, before the movie's scenes were
// there to settle it; now they are: the scene is applied again (dropped
// when it is the action's own), and the action settles its target as any
// other does. Answers whether `object` was such an action.
template <class T>
bool ReapplySceneOf(CDorvoObj& object) {
  auto* action = DYNAMIC_DOWNCAST(T, &object);
  if (!action || !action->IsLegacyScene()) return false;
  const CString scene = action->GetScene();
  const bool own = !scene.IsEmpty() && action->TargetsOwnTimeline();
  action->SetSceneName(CString());
  if (!own) action->SetSceneName(scene);
  action->ClearLegacyScene();
  return true;
}

int ReapplyTargetsBelow(CDorvoObj& object, int depth) {
  if (depth > 256) return 0;
  int changed = 0;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (!child || child == &object) continue;
    changed += ReapplyTargetsBelow(*child, depth + 1);
    if (ReapplySceneOf<CActionGotoFrame>(*child) || ReapplySceneOf<CActionIfFrameLoaded>(*child)) ++changed;
  }
  return changed;
}

}  // namespace

int CDocObj::ReapplyFrameActionTargets(CDorvoObj* timeline, int depth) {
  if (!timeline || depth > 256) return 0;
  int changed = 0;
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, timeline);
  if (symbol) {
    CSymbolScriptLock lock(symbol);
    const int inScript = ReapplyTargetsBelow(symbol->GetEditEvents(), 0);
    if (inScript > 0) symbol->SetScriptText(symbol->BuildScriptFromEvents(), false);
    changed += inScript;
  }
  const CDorvoObjList& children = timeline->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && child != timeline && child->IsSymbolObj()) changed += ReapplyFrameActionTargets(child, depth + 1);
  }
  return changed;
}

void CDocObj::ApplyLoadScriptFixups(int version, bool reparse) {
  if (version >= 59) return;
  // The oldest files settle the scenes their frame actions name first.
  if (version <= 20)
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;) ReapplyFrameActionTargets(GetChildren().GetNext(pos));
  // Their actions were converted as they loaded; the scripts are made from
  // them again. Files up to 20 stored no re-parse flag.
  ReparseAllScripts(version > 20 && reparse);
}

namespace {
bool CheckDeviceFontTextsBelow(CDorvoObj& object) {
  if (auto* text = CachedCrossCast<CTextObj>(&object)) return text->CheckDeviceFontTransform();
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (CDorvoObj* child = children.GetNext(pos); child && child->IsSymbolObj() && CheckDeviceFontTextsBelow(*child))
      return true;
  return false;
}
}  // namespace

bool CDocObj::CheckDeviceFontTexts() {
  for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    if (CDorvoObj* scene = GetChildren().GetNext(pos); scene && CheckDeviceFontTextsBelow(*scene)) return true;
  return false;
}
