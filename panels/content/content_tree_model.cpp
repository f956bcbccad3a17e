#include "panels/content/content_tree_model.h"

#include <algorithm>

#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"
#include "media/audio_obj.h"
#include "media/external_obj.h"
#include "media/media_content_obj.h"
#include "media/video_obj.h"
#include "model/button_obj.h"
#include "model/content_obj.h"
#include "model/effect_list.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "text/lib_font_obj.h"
#include "text/text_obj.h"

namespace {

const char16_t* const kLabels[ContentTreeModel::kGroupCount] = {
    u"Scenes",          u"Movie Clips",       u"Groups",           u"Buttons",          u"Shapes",
    u"Texts",           u"Soundtracks",       u"Embedded Videos",  u"External Media",   u"Scripts",
    u"Effects",         u"Stroke Resources",  u"Color Resources",  u"Gradient Resources", u"Image Resources",
    u"Font Resources",  u"Audio Resources",   u"Video Resources"};

}  // namespace

const char16_t* ContentTreeModel::GroupLabel(int group) {
  return group >= 0 && group < kGroupCount ? kLabels[group] : u"";
}

int ContentTreeModel::GroupOf(const CDorvoObj& object, bool libraryMode) {
  if (object.IsContentObj()) {
    if (!libraryMode) return -1;
    if (dynamic_cast<const CStrokeStyleObj*>(&object)) return kStrokes;
    if (dynamic_cast<const CSolidColorObj*>(&object)) return kColors;
    if (dynamic_cast<const CGradientObj*>(&object)) return kGradients;
    if (dynamic_cast<const CImageObj*>(&object)) return kImages;
    if (dynamic_cast<const CLibFontObj*>(&object)) return kFonts;
    if (const auto* media = dynamic_cast<const CMediaContentObj*>(&object)) {
      // A file with both is a video.
      if (media->HasVideo()) return kVideo;
      if (media->HasAudio()) return kAudio;
    }
    return -1;
  }
  if (object.IsEffectObj()) return libraryMode ? -1 : kEffects;
  if (object.IsEventObj()) return libraryMode ? -1 : kScripts;
  // Symbols by their exact class.
  const CRuntimeClass* c = object.GetRuntimeClass();
  if (c == RUNTIME_CLASS(CSceneObj)) return kScenes;
  if (c == RUNTIME_CLASS(CSpriteObj)) return kMovieClips;
  if (c == RUNTIME_CLASS(CSymbolObj)) return kGroups;
  if (c == RUNTIME_CLASS(CButtonObj)) return kButtons;
  if (c == RUNTIME_CLASS(CGraphicObj)) return kShapes;
  if (c == RUNTIME_CLASS(CTextObj)) return kTexts;
  if (c == RUNTIME_CLASS(CAudioObj)) return kSoundtracks;
  if (c == RUNTIME_CLASS(CVideoObj)) return kEmbeddedVideos;
  if (c == RUNTIME_CLASS(CExternalObj)) return kExternalMedia;
  return -1;
}

bool ContentTreeModel::IsGroupShown(int group) const {
  if (group == kScenes) return !m_options.libraryMode && m_options.showMovieObjects;
  if (group >= kMovieClips && group <= kExternalMedia) return m_options.showMovieObjects;
  if (group == kScripts || group == kEffects) return !m_options.libraryMode;
  if (group >= kStrokes && group < kGroupCount) return m_options.showResources[group - kStrokes];
  return false;
}

void ContentTreeModel::Fill(CDorvoObj* root, const ContentTreeOptions& options, const TreeExpansionState& closedGroups) {
  m_options = options;
  m_items.clear();
  m_rowGroups.clear();
  m_byGroup.assign(kGroupCount, {});
  CDorvoObj* top = root;
  if (root && options.libraryMode) top = root->AsDocRoot() ? root->AsDocRoot()->GetLibrary() : nullptr;
  if (top) Walk(top, false);
  for (int g = 0; g < kGroupCount; ++g) {
    std::vector<TreeItem>& members = m_byGroup[size_t(g)];
    if (members.empty()) continue;
    std::stable_sort(members.begin(), members.end(), [](const TreeItem& a, const TreeItem& b) {
      return a.text.CompareNoCase(b.text) < 0;
    });
    TreeItem head;
    head.text = CString(kLabels[g]);
    head.hasChildren = true;
    const int index = int(m_items.size());
    m_items.push_back(head);
    m_rowGroups.push_back(g);
    // Groups show their items until the user closes them.
    m_items.back().expanded = !closedGroups.IsExpanded(PathOf(index));
    if (!m_items.back().expanded) continue;
    for (TreeItem& member : members) {
      member.parent = index;
      member.depth = 1;
      m_items.push_back(member);
      m_rowGroups.push_back(g);
    }
  }
  m_byGroup.clear();
}

void ContentTreeModel::Walk(CDorvoObj* parent, bool concealed) {
  // These hold no listed children.
  const CRuntimeClass* c = parent->GetRuntimeClass();
  if (c == RUNTIME_CLASS(CGraphicObj) || c == RUNTIME_CLASS(CExternalObj) || c == RUNTIME_CLASS(CAudioObj) ||
      c == RUNTIME_CLASS(CVideoObj) || c == RUNTIME_CLASS(CTextObj))
    return;
  concealed = concealed || parent->IsConcealChildren();
  const CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child) AddObject(child, concealed);
  }
}

void ContentTreeModel::AddObject(CDorvoObj* object, bool concealed) {
  CDorvoObj* master = object->GetLibraryMasterDeep();
  if (!master) master = object;
  const bool library = m_options.libraryMode;
  auto add = [&](int group, const CString& text) {
    if (group < 0 || !IsGroupShown(group)) return;
    TreeItem item;
    item.object = object;
    item.text = text;
    item.unnamed = object->GetName().IsEmpty();
    item.icon = object->GetIconId();
    item.symbol = object->IsSymbolObj();
    m_byGroup[size_t(group)].push_back(std::move(item));
  };
  if (master->IsContentObj()) {
    if (library) add(GroupOf(*master, true), object->GetNameOrTypeName());
    return;
  }
  if (master->IsEffectObj() || master->IsEventObj()) {
    if (library) return;
    const CDorvoObj* owner = object->GetEnclosingSymbol();
    if (!owner) return;
    CString text = object->GetNameOrTypeName();
    if (!text.IsEmpty()) text += u" ";
    add(GroupOf(*master, false), text + u"[" + owner->GetFullPath() + u"]");
    return;
  }
  if (!master->IsSymbolObj()) return;
  auto* symbol = dynamic_cast<CSymbolObj*>(object);
  if (concealed && !object->IsExposeAsChild()) {
    if (!library && !object->IsConcealChildren()) Walk(object, true);
    return;
  }
  if (!object->IsButtonState()) add(GroupOf(*master, false), object->GetNameOrTypeName());
  if (library) return;
  Walk(object, false);
  if (symbol) {
    // The symbol's scripts and effects, as far as it shows them.
    if (!symbol->IsConcealScript()) Walk(&symbol->GetEditEvents(), false);
    if (!symbol->IsParentReadonlyChildren() && symbol->HasEffectsList()) Walk(&symbol->GetEffectList(), false);
  }
}

int ContentTreeModel::GroupOfRow(int row) const {
  return row >= 0 && row < int(m_rowGroups.size()) ? m_rowGroups[size_t(row)] : -1;
}

bool ContentTreeModel::IsGroupRow(int row) const {
  return row >= 0 && row < int(m_items.size()) && !m_items[size_t(row)].object;
}

int ContentTreeModel::Find(const CDorvoObj* object) const {
  if (!object) return -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].object == object) return int(i);
  return -1;
}

CString ContentTreeModel::PathOf(int row) const {
  // Groups keep their state per mode; items are found under their group.
  std::vector<CString> texts{CString(m_options.libraryMode ? u"Library" : u"Movie")};
  std::vector<CString> up;
  for (int i = row; i >= 0 && i < int(m_items.size()); i = m_items[size_t(i)].parent) up.push_back(m_items[size_t(i)].text);
  texts.insert(texts.end(), up.rbegin(), up.rend());
  return TreeExpansionState::PathOf(texts);
}
