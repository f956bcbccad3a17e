// The content tree's items: the library (library mode) or what the movie
// itself holds (movie mode), sorted into eighteen fixed groups shown in a
// fixed order, each group's items sorted by their labels. A group with no
// items is not shown. No toolkit header.
#pragma once

#include <memory>
#include <vector>

#include "panels/trees/object_tree_model.h"

class CContentObj;
class CDorvoObj;
class CFillStyle;
class CSymbolObj;

// Which groups the tree shows.
struct ContentTreeOptions {
  bool libraryMode = true;
  // The symbols' groups (Scenes in movie mode, Movie Clips ... External
  // Media).
  bool showMovieObjects = true;
  // Stroke, Color, Gradient, Image, Font, Audio and Video Resources.
  bool showResources[7] = {true, true, true, true, true, true, true};
};

class ContentTreeModel {
 public:
  enum Group {
    kScenes, kMovieClips, kGroups, kButtons, kShapes, kTexts, kSoundtracks, kEmbeddedVideos, kExternalMedia,
    kScripts, kEffects, kStrokes, kColors, kGradients, kImages, kFonts, kAudio, kVideo, kGroupCount
  };
  static const char16_t* GroupLabel(int group);
  // The group an object is listed under in this mode (-1: none).
  static int GroupOf(const CDorvoObj& object, bool libraryMode);
  bool IsGroupShown(int group) const;

  // `root`: the document's root. Group rows have no object; they are open
  // unless `closedGroups` holds their path ("Movie/<label>" or
  // "Library/<label>").
  void Fill(CDorvoObj* root, const ContentTreeOptions& options, const TreeExpansionState& closedGroups);
  const std::vector<TreeItem>& GetItems() const { return m_items; }
  // The group of the row (a group row or an item under it).
  int GroupOfRow(int row) const;
  bool IsGroupRow(int row) const;
  int Find(const CDorvoObj* object) const;
  CString PathOf(int row) const;
  const ContentTreeOptions& GetOptions() const { return m_options; }

  ContentTreeModel();
  ~ContentTreeModel();
  ContentTreeModel(const ContentTreeModel&) = delete;
  ContentTreeModel& operator=(const ContentTreeModel&) = delete;
  // In movie mode the strokes, colours, gradients, images and media the
  // movie's objects use are listed as items made for the listing: each
  // shares the object's value (editing it edits the object) and names the
  // object as its source. They live until the next fill.
  bool IsResourceItem(const CDorvoObj* item) const;
  // What keeps a resource item's place over a refill: the object it is
  // from and the style, fill or object it stands for.
  struct ResourceKey {
    const CDorvoObj* owner = nullptr;
    const void* source = nullptr;
    bool operator==(const ResourceKey&) const = default;
  };
  ResourceKey KeyOf(const CDorvoObj* item) const;
  CDorvoObj* FindResource(const ResourceKey& key) const;
  // A resource item that the library holds by name (a named fill or line
  // of a shape): the library's item is what deletes it.
  static bool IsNamedResource(const CDorvoObj& item);

 private:
  void Walk(CDorvoObj* parent, bool concealed);
  void AddObject(CDorvoObj* object, bool concealed);
  void HarvestResources(CDorvoObj* object, CDorvoObj* master);
  void HarvestFill(CDorvoObj* object, CFillStyle* fill, const void* source);
  void AddResource(int group, CContentObj* item, CDorvoObj* object, const void* source, const CString& name);
  void ReleaseResources();
  struct Resource {
    CContentObj* item = nullptr;
    ResourceKey key;
  };
  std::vector<Resource> m_resources;
  // The bracketed path of the object whose resources are being listed.
  const CDorvoObj* m_pathOf = nullptr;
  CString m_path;
  ContentTreeOptions m_options;
  std::vector<TreeItem> m_items;
  std::vector<int> m_rowGroups;
  std::vector<std::vector<TreeItem>> m_byGroup;
};
