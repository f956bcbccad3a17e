// The arrangement of the docked panels as data, without windows: the four
// sides of the main frame, each a column of panel groups stacked along it
// (a group is one panel, or several as tabs); the floating frames, each a
// column of groups; the panels docked as tabs of the document view; and
// what each panel remembers for when it comes back (its tab companions, its
// last side, its last floating rectangle). The dock manager shows what this
// says; saving, export and import work on it.
//
// Panels are named by a key (the class name of their page), unique in the
// layout.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ProfileStore;

enum class DockSide : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };
inline constexpr int kDockSideCount = 4;
// Sides whose groups stack vertically (their panels sit side by side with
// the view).
inline bool IsVerticalSide(DockSide s) { return s == DockSide::Left || s == DockSide::Right; }

struct DockGroupState {
  std::vector<CString> panels;  // tabs, in order
  int active = 0;               // index of the shown tab
  int length = 0;               // extent along the stack; 0 shares the rest
  friend bool operator==(const DockGroupState&, const DockGroupState&) = default;
};

struct DockSideState {
  std::vector<DockGroupState> groups;
  int extent = 0;          // across the side (width of a left column); 0: the default
  int collapseOffset = 0;  // 0 expanded; else the distance collapsing moved the slider
  CRect restore;           // the main slider's rectangle as last saved or loaded
  bool IsCollapsed() const { return collapseOffset != 0; }
  friend bool operator==(const DockSideState&, const DockSideState&) = default;
};

struct FloatFrameState {
  CRect rect;  // screen
  std::vector<DockGroupState> groups;
  friend bool operator==(const FloatFrameState&, const FloatFrameState&) = default;
};

// What a panel keeps for its return.
struct PanelMemory {
  std::vector<CString> rememberedTabs;  // companions when it was hidden out of a group
  bool rememberedInView = false;        // hidden out of the view's tabs
  int lastSide = -1;                    // side it was last docked at
  bool everDocked = false;
  CRect lastFloatRect;                  // empty: never floated
  friend bool operator==(const PanelMemory&, const PanelMemory&) = default;
};

// Where a panel is.
struct DockLocation {
  enum Kind { kNone, kSide, kFloat, kView } kind = kNone;
  int side = -1;   // kSide
  int frame = -1;  // kFloat
  int group = -1;  // kSide, kFloat
  int tab = -1;    // position among its group's tabs (or the view's tabs)
  bool IsDocked() const { return kind == kSide; }
};

class DockLayout {
 public:
  std::array<DockSideState, kDockSideCount> sides;
  std::vector<FloatFrameState> floats;
  std::vector<CString> viewTabs;
  int viewSelTab = 0;
  std::map<CString, PanelMemory> memory;

  friend bool operator==(const DockLayout&, const DockLayout&) = default;

  DockLocation Find(const CString& panel) const;
  bool IsShown(const CString& panel) const { return Find(panel).kind != DockLocation::kNone; }
  // Shown and the active tab of its group (or the view's selected tab): a
  // tab behind another is placed but not on screen.
  bool IsInFront(const CString& panel) const;
  // Every panel placed somewhere, in a stable order.
  std::vector<CString> ShownPanels() const;
  // The group a panel is in (null when it is hidden or in the view).
  DockGroupState* GroupOf(const CString& panel);
  const DockGroupState* GroupOf(const CString& panel) const;
  // The other tabs of the panel's group (or of the view's tabs).
  std::vector<CString> TabSiblings(const CString& panel) const;

  // Takes the panel out of wherever it is (empty groups and frames go),
  // remembering its last side. Answers whether it was placed.
  bool Remove(const CString& panel);
  // A new group at the side, at `index` of its stack (-1: the end).
  void DockAtSide(const CString& panel, DockSide side, int index = -1);
  // A tab of the group that holds `target` (it becomes the active tab).
  bool DockAsTab(const CString& panel, const CString& target);
  // A new group before or after the group of `target`, in its side or frame.
  bool DockBeside(const CString& panel, const CString& target, bool after);
  // Alone in a new floating frame.
  void Float(const CString& panel, const CRect& rect);
  // The whole group of `panel` in a new floating frame.
  bool FloatGroup(const CString& panel, const CRect& rect);
  // Every group of floating frame `frame` docked at the side; the frame goes.
  bool DockFrameAtSide(int frame, DockSide side);
  // A tab of the document view.
  void DockToView(const CString& panel, bool activate = true);
  // Hidden, remembering its tab companions.
  void Hide(const CString& panel);
  // Back where it remembers: as a tab of its first shown companion, else
  // floating where it last floated (when it never docked) or docked at its
  // last side (the left side when it has none).
  void Show(const CString& panel);
  // The panel's tab becomes the active one of its group.
  void Activate(const CString& panel);
  // Sets the active tab of the panel's group by index.
  void SetActiveTab(const CString& panel, int index);

  // Drops what does not fit: panels not in `known` (when given), a panel
  // placed twice (its later places), empty groups and frames, active
  // indexes out of range, negative or huge sizes.
  void Normalize(const std::set<CString>* known = nullptr);

  // The layout under `key` of `store` (subkeys Side0..3, Float<n>, View,
  // Memory). Load answers false, with a reason in `error`, when the key is
  // missing or holds something that is not a layout; `*this` is then left
  // as it was.
  void Save(ProfileStore& store, const CString& key) const;
  bool Load(const ProfileStore& store, const CString& key, std::string* error = nullptr);

  // Limits of what a stored layout may hold.
  static constexpr int kMaxGroups = 256;
  static constexpr int kMaxTabs = 64;
  static constexpr int kMaxFloats = 64;
  static constexpr int kMaxPanels = 1024;
  static constexpr int kMaxExtent = 1 << 16;
};

// The slider record of a side as stored after the docking layout's own:
// version 2, the collapse offset and the restore rectangle (six int32).
std::vector<BYTE> EncodeSliderRecord(const DockSideState& side, bool keepCollapse);
bool DecodeSliderRecord(const std::vector<BYTE>& bytes, DockSideState& side);
