// The two component tools: each holds one active component (a component
// file loaded into memory) and places a copy of it on the stage, with its
// reference point on a click or fitted to a dragged rectangle.
// - The Autoshape Tool offers the component files of the standard
//   components folders ("StandardTool" in the profile).
// - The Component Tool offers a list of at most nine recently used
//   component files, sorted by path ("CompTool": "MRUComp<n>" and the
//   8-byte "MRUTime<n>").
// Both remember their active component ("ActiveComponent") across runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/values/double_rect.h"
#include "files/file_tree.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
class CDorvoDoc;
class CSymbolObj;

class CComponentTool {
 public:
  static constexpr UINT kFirstCommand = 42500;
  static constexpr UINT kLastCommand = 42999;
  static constexpr UINT kAddComponentCommand = 42499;
  static constexpr UINT kClearListCommand = 7683;
  static constexpr UINT kRemoveActiveCommand = 7684;

  virtual ~CComponentTool();

  // Makes the file the active component; false (and the file leaves the
  // recent list) when it does not load or holds no component.
  bool LoadComponent(const CString& path);
  // Forgets the path; the active component is unloaded when it is that one
  // (an empty path unloads whatever is active).
  void RemoveComponent(const CString& path);
  // On the first use only: the component active at the last exit.
  void RestoreActiveComponent();
  const CString& GetActiveComponentPath();
  bool HasActiveComponent();
  bool LoadComponentForCommand(UINT command);
  // The program ends: the active path stays for the next start.
  void Shutdown();
  void RemoveActiveFromList();

  // The component's proportions while a rectangle is dragged (twips).
  CDoublePoint ConstrainDragPoint(const CDoublePoint& point, const CDoublePoint& anchor) const;
  bool IsProportional(bool shiftHeld) const { return m_aspectLocked || shiftHeld; }
  const CDoubleRect& GetBounds() const { return m_bounds; }

  // A copy of the active component in the movie's command timeline with
  // its reference point on `pointTwips`, at 100 %; or fitted to `rect`
  // (its top-left corner on the rectangle's). The placed object, or null.
  CSymbolObj* PlaceAtPoint(CDocObj& root, const CDoublePoint& pointTwips);
  CSymbolObj* PlaceInRect(CDocObj& root, const CDoubleRect& rectTwips, bool shiftHeld);

  virtual void InitComponentList() = 0;
  virtual CString GetComponentPathForCommand(UINT command) = 0;
  // The tool's menu, as its palette button shows it (the active component
  // restored first).
  SFileMenu GetComponentMenu();
  virtual const char16_t* GetProfileSection() const = 0;
  // The palette's tooltip: the tool text, with the active component's name.
  virtual CString GetToolTip() = 0;

 protected:
  virtual void FillComponentMenu(SFileMenu& menu) = 0;
  virtual void SaveToolState() {}
  virtual void OnComponentLoaded(const CString&) {}
  virtual void OnComponentRemoved(const CString&) {}
  void Unload();

  CString m_activePath;
  std::unique_ptr<CDorvoDoc> m_held;
  CDoubleRect m_bounds;
  bool m_aspectLocked = false;
  bool m_firstUse = true;
};

// The component files of the standard folders: movie documents.
class CStandardComponentFileTree : public CFileTree {
 public:
  CStandardComponentFileTree() : CFileTree(GetContentTreeExtension(EContentTree::kComponents)) {}
};

class CStandardComponentTool : public CComponentTool {
 public:
  void InitComponentList() override;
  // The file the menus gave the command (each sub-folder a submenu, long
  // levels in columns).
  CString GetComponentPathForCommand(UINT command) override;
  const char16_t* GetProfileSection() const override { return u"StandardTool"; }
  CString GetToolTip() override;
  // The message when the standard folders hold no component (empty when
  // they do), made by InitComponentList.
  const CString& GetEmptyMessage() const { return m_emptyMessage; }
  const CFileTree& GetFileTree() const { return m_tree; }

 protected:
  void FillComponentMenu(SFileMenu& menu) override;

 private:
  CStandardComponentFileTree m_tree;
  CString m_emptyMessage;
};

class CCustomComponentTool : public CComponentTool {
 public:
  static constexpr int kMaxRecent = 9;
  struct RecentComponent {
    int64_t time = 0;  // seconds since 1970
    CString path;
  };

  void InitComponentList() override;
  CString GetComponentPathForCommand(UINT command) override;
  const char16_t* GetProfileSection() const override { return u"CompTool"; }
  CString GetToolTip() override;
  void ClearRecentComponents();
  const std::vector<RecentComponent>& GetRecent() const { return m_recent; }
  // Tests: the clock the recent list stamps entries with.
  void SetClockForTesting(int64_t (*clock)()) { m_clock = clock; }

 protected:
  void FillComponentMenu(SFileMenu& menu) override;
  void SaveToolState() override;
  void OnComponentLoaded(const CString& path) override;
  void OnComponentRemoved(const CString& path) override;

 private:
  void SortByPath();
  std::vector<RecentComponent> m_recent;
  int64_t (*m_clock)() = nullptr;
};
