/*
 * Turns a movie or its library into the flat list of rows the tree shows: group rows, each
 * followed by its items when open. Fill clears the old state, then Walk and AddObject call each
 * other down the object tree and sort what they meet into m_byGroup, one bucket per group. In
 * movie mode HarvestResources also makes an item for each colour, stroke, gradient, image and
 * medium an object draws with; the model owns these in m_resources and hands them back on the next
 * Fill or on destruction. In library mode the resource rows are the library's own content objects
 * instead. Fill last sorts the buckets by label and copies them to m_items, with m_rowGroups
 * holding the group number of the same row.
 */
#include "panels/content/content_tree_model.h"

#include <algorithm>
#include <cstdio>

#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_stream_obj.h"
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
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

namespace {

// Indexed by group number, so the order here must stay that of the group constants; IsGroupShown
// also counts on the seven resource groups standing together at the end.
const char16_t* const kLabels[ContentTreeModel::kGroupCount] = {
    u"Scenes",          u"Movie Clips",       u"Groups",           u"Buttons",          u"Shapes",
    u"Texts",           u"Soundtracks",       u"Embedded Videos",  u"External Media",   u"Scripts",
    u"Effects",         u"Stroke Resources",  u"Color Resources",  u"Gradient Resources", u"Image Resources",
    u"Font Resources",  u"Audio Resources",   u"Video Resources"};

// The name a stroke without one of its own is listed under: its dashes,
// then width, flags word and miter limit in four hexadecimal digits each.
CString StrokeLabel(const CStrokeStyle& s) {
  // Bit 10 no close, 9-8 end cap, 7-6 start cap, 5-4 join, 2 no
  // horizontal scale, 1 no vertical scale, 0 pixel hinting.
  const unsigned flags = (s.GetNoClose() ? 1u << 10 : 0u) | (unsigned(s.GetEndCap() & 3) << 8) |
                         (unsigned(s.GetStartCap() & 3) << 6) | (unsigned(s.GetJoin() & 3) << 4) |
                         (s.GetNoHScale() ? 4u : 0u) | (s.GetNoVScale() ? 2u : 0u) | (s.GetPixelHinting() ? 1u : 0u);
  // %04X sets a least width, not a limit: a larger value prints up to eight digits, and three of
  // those with the letters and the terminator still fit in 32. For width 20, both caps 1, join 2,
  // no close and miter limit 3 the flags are 0x400 + 0x100 + 0x40 + 0x20, which gives
  // "0014W0560F0003M".
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%04XW%04XF%04XM", unsigned(s.GetWidth()), flags,
                unsigned(s.GetMiterLimitFactor()));
  return s.FormatDashPattern() + CString::FromUtf8(numbers);
}

// The first fill of a shape: its first part's first fill style, or, with
// none, its first line's fill.
const CFillStyle* FirstFill(CGraphicObj& shape) {
  CSmartHandle<CShapeCore> core = shape.GetShapeCore();
  if (!core.GetPointer() || core->GetParts().IsEmpty()) return nullptr;
  // The head part alone decides; later parts are not looked at even when it has no styles.
  const CShapeWithStyle* part = core->GetParts().GetHead();
  if (!part) return nullptr;
  // Style numbers start at 1, here and in HarvestResources. The result belongs to the shape, so it
  // must not be kept beyond the shape's own styles.
  if (part->GetFillStyleCount() > 0) return part->GetFillStyle(1);
  const CLineStyle* line = part->GetLineStyleCount() > 0 ? part->GetLineStyle(1) : nullptr;
  return line ? line->GetFill() : nullptr;
}

}  // namespace

ContentTreeModel::ContentTreeModel() = default;

ContentTreeModel::~ContentTreeModel() { ReleaseResources(); }

// Afterwards every item made by the harvest is on its way out, so no row may still point to one:
// Fill empties m_items before it calls this.
void ContentTreeModel::ReleaseResources() {
  // The values stay their objects': the items let go of them first.
  for (Resource& r : m_resources) {
    if (auto* c = dynamic_cast<CSolidColorObj*>(r.item)) c->ShareSolidColor({});
    else if (auto* s = dynamic_cast<CStrokeStyleObj*>(r.item)) s->ShareStrokeStyle({});
    else if (auto* g = dynamic_cast<CGradientObj*>(r.item)) g->ShareGradient({});
    else if (auto* i = dynamic_cast<CImageObj*>(r.item)) i->ShareBits({});
    else if (auto* m = dynamic_cast<CMediaContentObj*>(r.item)) m->ShareCore({});
    CDorvoObj::DeleteLater(r.item);
  }
  m_resources.clear();
}

bool ContentTreeModel::IsResourceItem(const CDorvoObj* item) const {
  return item && std::any_of(m_resources.begin(), m_resources.end(), [item](const Resource& r) { return r.item == item; });
}

// Resource items are made anew by each Fill, so a pointer to one does not outlast it. The key
// does: take it before the refill and pass it to FindResource afterwards to get the item that took
// its place.
ContentTreeModel::ResourceKey ContentTreeModel::KeyOf(const CDorvoObj* item) const {
  for (const Resource& r : m_resources)
    if (r.item == item) return r.key;
  return {};
}

// Both halves of the key are needed. Two instances of one master share the same fills and lines,
// so the source alone would match the items of either. The result may have no row, as a closed
// group's items stay in m_resources.
CDorvoObj* ContentTreeModel::FindResource(const ResourceKey& key) const {
  if (!key.owner) return nullptr;
  for (const Resource& r : m_resources)
    if (r.key == key) return r.item;
  return nullptr;
}

// Judges by the first fill of the shape the item came from, not by the item's own name. An item
// with no source, or whose source is not a shape, counts as unnamed.
bool ContentTreeModel::IsNamedResource(const CDorvoObj& item) {
  const auto* content = dynamic_cast<const CContentObj*>(&item);
  auto* shape = content ? dynamic_cast<CGraphicObj*>(content->GetSourceSymbol()) : nullptr;
  if (!shape) return false;
  const CFillStyle* fill = FirstFill(*shape);
  return fill && !fill->GetName().IsEmpty();
}

// Takes over the new item through m_resources. It does not test whether the group is shown;
// callers do so before they create the item, so hidden groups cost nothing.
void ContentTreeModel::AddResource(int group, CContentObj* item, CDorvoObj* object, const void* source,
                                   const CString& name) {
  item->SetSourceSymbol(object);
  m_resources.push_back({item, {object, source}});
  TreeItem row;
  row.object = item;
  // The object's path is the same for all its resources.
  if (m_pathOf != object) {
    m_pathOf = object;
    m_path = u"[" + object->GetFullPath() + u"]";
  }
  // A name "Sky" gives "Sky [path]", with the path of the object that uses the resource; without a
  // name the bracketed path stands alone.
  row.text = name.IsEmpty() ? m_path : name + u" " + m_path;
  row.unnamed = false;
  row.icon = item->GetIconId();
  row.symbol = false;
  m_byGroup[size_t(group)].push_back(std::move(row));
}

// `source` is the address that becomes half of the item's key. A missing fill, or one that is not
// a bitmap, gradient or solid colour, adds nothing.
void ContentTreeModel::HarvestFill(CDorvoObj* object, CFillStyle* fill, const void* source) {
  if (!fill) return;
  if (auto* bitmap = dynamic_cast<CFillBitmap*>(fill)) {
    CSmartHandle<CBitsJPEG> bits = bitmap->GetBits();
    if (!IsGroupShown(kImages) || !bits.GetPointer() || !bits->GetBits().GetPointer()) return;
    auto* image = new CImageObj();
    image->ShareBits(bits);
    // Unlike the other fills, an unnamed bitmap passes its file name on to the item itself, not
    // just to the row.
    const CString name = fill->GetName().IsEmpty() ? bits->GetFileName() : fill->GetName();
    image->SetName(name);
    AddResource(kImages, image, object, source, name);
  } else if (auto* grad = dynamic_cast<CFillGrad*>(fill)) {
    CSmartHandle<CGradient> gradient = grad->GetGradient();
    if (!IsGroupShown(kGradients) || !gradient.GetPointer()) return;
    auto* item = new CGradientObj();
    item->ShareGradient(gradient);
    CString name = fill->GetName();
    if (name.IsEmpty())
      for (int i = 0; i < gradient->GetRecordCount(); ++i)
        if (const CGradRecord* stop = gradient->GetRecord(i)) {
          if (i > 0) name += u":";
          name += stop->GetColor().GetText();
        }
    // The item keeps the fill's own name, empty or not; the stop colours joined above, as in
    // "a:b:c" for three stops, serve the row's label alone.
    item->SetName(fill->GetName());
    AddResource(kGradients, item, object, source, name);
  } else if (auto* solid = dynamic_cast<CFillSolid*>(fill)) {
    CSmartHandle<CSolidColor> colour = solid->GetColorHandle();
    if (!IsGroupShown(kColors) || !colour.GetPointer()) return;
    auto* item = new CSolidColorObj();
    item->ShareSolidColor(colour);
    item->SetName(fill->GetName());
    AddResource(kColors, item, object, source, fill->GetName().IsEmpty() ? colour->GetColor().GetText() : fill->GetName());
  }
}

// Styles and media are read from the master, while the rows are credited to `object`. Each
// instance of a shape therefore lists the shape's resources under its own path.
void ContentTreeModel::HarvestResources(CDorvoObj* object, CDorvoObj* master) {
  if (auto* shape = dynamic_cast<CGraphicObj*>(master)) {
    CSmartHandle<CShapeCore> core = shape->GetShapeCore();
    if (!core.GetPointer()) return;
    for (POSITION pos = core->GetParts().GetHeadPosition(); pos;) {
      CShapeWithStyle* part = core->GetParts().GetNext(pos);
      if (!part) continue;
      for (int i = 1; i <= part->GetLineStyleCount(); ++i) {
        CLineStyle* line = part->GetLineStyle(i);
        if (!line) continue;
        CSmartHandle<CStrokeStyle> stroke = line->GetStrokeStyle();
        if (IsGroupShown(kStrokes) && stroke.GetPointer()) {
          auto* item = new CStrokeStyleObj();
          item->ShareStrokeStyle(stroke);
          const CString own = line->GetLibraryLink();
          item->SetName(own);
          AddResource(kStrokes, item, object, line, own.IsEmpty() ? StrokeLabel(*stroke) : own);
        }
        // A line is painted by a fill of its own, which goes to the colour, gradient or image
        // group even when the stroke group is hidden.
        HarvestFill(object, line->GetFill(), line->GetFill());
      }
      for (int i = 1; i <= part->GetFillStyleCount(); ++i)
        if (CFillStyle* fill = part->GetFillStyle(i)) HarvestFill(object, fill, fill);
    }
    return;
  }
  auto* stream = dynamic_cast<CMediaStreamObj*>(master);
  if (!stream) return;
  // Compared by exact class, so a class derived from the video or sound class adds no resource.
  const CRuntimeClass* kind = master->GetRuntimeClass();
  const int group = kind == RUNTIME_CLASS(CVideoObj) ? kVideo : kind == RUNTIME_CLASS(CAudioObj) ? kAudio : -1;
  if (group < 0 || !IsGroupShown(group)) return;
  CSmartHandle<CMediaCore> core = stream->GetMediaCore();
  auto* character = dynamic_cast<CMediaCharacter*>(core.GetPointer());
  if (!character) return;
  auto* item = new CMediaContentObj();
  item->ShareCore(core);
  const CString link = stream->GetLibraryName();
  // With no library link the medium's path labels the row, but the item's name stays empty.
  const CString name = link.IsEmpty() ? CString(character->GetMedia().GetPath()) : link;
  item->SetName(link);
  AddResource(group, item, object, master, name);
}

const char16_t* ContentTreeModel::GroupLabel(int group) {
  return group >= 0 && group < kGroupCount ? kLabels[group] : u"";
}

// Gives -1 for what the mode does not list: content objects in movie mode, scripts and effects in
// library mode. For symbols the mode makes no difference here; IsGroupShown settles the scenes.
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
  // A symbol of a derived class matches none of these and gets no row, rather than falling into
  // its base class's group.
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
  // The switches count from the first resource group: strokes use entry 0, colours entry 1, videos
  // entry 6.
  if (group >= kStrokes && group < kGroupCount) return m_options.showResources[group - kStrokes];
  return false;
}

void ContentTreeModel::Fill(CDorvoObj* root, const ContentTreeOptions& options, const TreeExpansionState& closedGroups) {
  // Must come first: the walk, IsGroupShown and PathOf all read the mode and filters from
  // m_options.
  m_options = options;
  m_items.clear();
  m_rowGroups.clear();
  m_byGroup.assign(kGroupCount, {});
  ReleaseResources();
  // The cached path has to go with the old rows, since the object may have been renamed or moved
  // since, or its address reused.
  m_pathOf = nullptr;
  CDorvoObj* top = root;
  // Library mode needs the document root; with another object, or none, the tree ends up empty.
  if (root && options.libraryMode) top = root->AsDocRoot() ? root->AsDocRoot()->GetLibrary() : nullptr;
  if (top) Walk(top, false);
  for (int g = 0; g < kGroupCount; ++g) {
    std::vector<TreeItem>& members = m_byGroup[size_t(g)];
    if (members.empty()) continue;
    {
      // By the labels without case: each lowered once (a movie's resources
      // run to tens of thousands, their labels sharing long beginnings).
      std::vector<std::pair<CString, size_t>> keys;
      keys.reserve(members.size());
      for (size_t i = 0; i < members.size(); ++i) {
        keys.emplace_back(members[i].text, i);
        keys.back().first.MakeLower();
      }
      // Labels equal but for case, such as "Ball" and "ball", keep the order in which the walk met
      // them.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const auto& a, const auto& b) { return a.first.view() < b.first.view(); });
      std::vector<TreeItem> sorted;
      sorted.reserve(members.size());
      for (const auto& key : keys) sorted.push_back(std::move(members[key.second]));
      members.swap(sorted);
    }
    TreeItem head;
    head.text = CString(kLabels[g]);
    head.hasChildren = true;
    // Taken before the push, so it is the group row's own number, which its items store as their
    // parent.
    const int index = int(m_items.size());
    m_items.push_back(head);
    m_rowGroups.push_back(g);
    // Groups show their items until the user closes them.
    m_items.back().expanded = !closedGroups.IsExpanded(PathOf(index));
    // The items of a closed group get no rows at all, so Find answers -1 for them until the group
    // is opened and the tree filled again.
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

// Lists the children of `parent`, not `parent` itself. Once an object conceals its children, the
// flag passes down through all concealed levels below.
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

// The master decides the kind and group, while the row carries the object itself with its own name
// and icon. An object without a master stands for itself.
void ContentTreeModel::AddObject(CDorvoObj* object, bool concealed) {
  CDorvoObj* master = object->GetLibraryMasterDeep();
  if (!master) master = object;
  const bool library = m_options.libraryMode;
  auto add = [&](int group, const CString& text) {
    // Hiding a group drops the row and nothing more: the walk still goes on into the object's
    // children.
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
    // A script or effect is labelled with its owner, as in "name [owner's path]"; one outside any
    // symbol is not listed.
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
    // Not listed itself; its own objects may still be.
    if (library) return;
    // Passing true keeps the children hidden too, except those marked as exposed. The concealed
    // object still goes on to list its scripts, effects and resources below.
    if (!object->IsConcealChildren()) Walk(object, true);
  } else {
    // A button's state gets no row, yet its contents are walked like those of other symbols.
    if (!object->IsButtonState()) add(GroupOf(*master, false), object->GetNameOrTypeName());
    // The library lists its symbols without opening them, so their children, scripts and drawn
    // resources stay out of the tree.
    if (library) return;
    Walk(object, false);
  }
  if (symbol) {
    // The symbol's scripts and effects, as far as it shows them.
    if (!symbol->IsConcealScript()) Walk(&symbol->GetEditEvents(), false);
    if (!symbol->IsParentReadonlyChildren() && symbol->HasEffectsList()) Walk(&symbol->GetEffectList(), false);
  }
  // What the object draws with.
  HarvestResources(object, master);
}

int ContentTreeModel::GroupOfRow(int row) const {
  return row >= 0 && row < int(m_rowGroups.size()) ? m_rowGroups[size_t(row)] : -1;
}

// A row without an object is a group row; item rows always have one.
bool ContentTreeModel::IsGroupRow(int row) const {
  return row >= 0 && row < int(m_items.size()) && !m_items[size_t(row)].object;
}

int ContentTreeModel::Find(const CDorvoObj* object) const {
  // Without this test a null object would match the first group row.
  if (!object) return -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].object == object) return int(i);
  return -1;
}

CString ContentTreeModel::PathOf(int row) const {
  // Groups keep their state per mode; items are found under their group.
  std::vector<CString> texts{CString(m_options.libraryMode ? u"Library" : u"Movie")};
  std::vector<CString> up;
  // Climbs from the row to its group and stops at a negative parent; the texts are then added in
  // reverse. An item "Ball" among the movie clips gives Movie, Movie Clips, Ball. The row must
  // already be in m_items, which is why Fill pushes a group row before asking for its state.
  for (int i = row; i >= 0 && i < int(m_items.size()); i = m_items[size_t(i)].parent) up.push_back(m_items[size_t(i)].text);
  texts.insert(texts.end(), up.rbegin(), up.rend());
  return TreeExpansionState::PathOf(texts);
}
