/*
 * Keeps the arrangement of dockable panels as plain data: tab groups at the sides, groups in
 * floating frames, and tabs in the view area. Find turns a panel name into indexes, and moving a
 * single panel takes it out with Remove before inserting it elsewhere, so that it has one place at
 * a time. Remove and the moves also write to memory, from which Show later restores a hidden
 * panel. Indexes and group pointers hold until the next change, since emptied groups and frames
 * are erased. Load builds a separate layout and runs Normalize on it before replacing the current
 * one.
 */
#include "shell/framework/dock_layout.h"

#include <algorithm>

#include "platform/profile.h"

namespace {

template <class F>
bool ForEachGroupList(DockLayout& l, F&& f) {
  for (int s = 0; s < kDockSideCount; ++s)
    if (f(l.sides[size_t(s)].groups, DockLocation::kSide, s)) return true;
  for (size_t i = 0; i < l.floats.size(); ++i)
    if (f(l.floats[i].groups, DockLocation::kFloat, int(i))) return true;
  return false;
}

int IndexOf(const std::vector<CString>& v, const CString& s) {
  auto it = std::find(v.begin(), v.end(), s);
  return it == v.end() ? -1 : int(it - v.begin());
}

void ClampActive(DockGroupState& g) {
  if (g.active < 0 || g.active >= int(g.panels.size())) g.active = 0;
}

}  // namespace

DockLocation DockLayout::Find(const CString& panel) const {
  // Sides are searched first, then floating frames, then the view. Indexes that do not apply to
  // the kind of place are -1; a panel found nowhere gives a default DockLocation, which callers
  // take as not shown.
  DockLocation loc;
  for (int s = 0; s < kDockSideCount; ++s) {
    const auto& groups = sides[size_t(s)].groups;
    for (size_t g = 0; g < groups.size(); ++g) {
      const int t = IndexOf(groups[g].panels, panel);
      if (t >= 0) return {DockLocation::kSide, s, -1, int(g), t};
    }
  }
  for (size_t f = 0; f < floats.size(); ++f)
    for (size_t g = 0; g < floats[f].groups.size(); ++g) {
      const int t = IndexOf(floats[f].groups[g].panels, panel);
      if (t >= 0) return {DockLocation::kFloat, -1, int(f), int(g), t};
    }
  const int t = IndexOf(viewTabs, panel);
  if (t >= 0) return {DockLocation::kView, -1, -1, -1, t};
  return loc;
}

bool DockLayout::IsInFront(const CString& panel) const {
  const DockLocation loc = Find(panel);
  if (loc.kind == DockLocation::kView) return loc.tab == viewSelTab;
  const DockGroupState* group = GroupOf(panel);
  return group && group->active == loc.tab;
}

std::vector<CString> DockLayout::ShownPanels() const {
  std::vector<CString> out;
  for (const auto& side : sides)
    for (const auto& g : side.groups) out.insert(out.end(), g.panels.begin(), g.panels.end());
  for (const auto& f : floats)
    for (const auto& g : f.groups) out.insert(out.end(), g.panels.begin(), g.panels.end());
  out.insert(out.end(), viewTabs.begin(), viewTabs.end());
  return out;
}

DockGroupState* DockLayout::GroupOf(const CString& panel) {
  const DockLocation loc = Find(panel);
  if (loc.kind == DockLocation::kSide) return &sides[size_t(loc.side)].groups[size_t(loc.group)];
  if (loc.kind == DockLocation::kFloat) return &floats[size_t(loc.frame)].groups[size_t(loc.group)];
  return nullptr;
}

const DockGroupState* DockLayout::GroupOf(const CString& panel) const {
  return const_cast<DockLayout*>(this)->GroupOf(panel);
}

std::vector<CString> DockLayout::TabSiblings(const CString& panel) const {
  std::vector<CString> out;
  const DockLocation loc = Find(panel);
  const std::vector<CString>* tabs = nullptr;
  if (loc.kind == DockLocation::kView)
    tabs = &viewTabs;
  else if (const DockGroupState* g = GroupOf(panel))
    tabs = &g->panels;
  if (tabs)
    for (const CString& p : *tabs)
      if (p != panel) out.push_back(p);
  return out;
}

bool DockLayout::Remove(const CString& panel) {
  const DockLocation loc = Find(panel);
  switch (loc.kind) {
    case DockLocation::kNone:
      return false;
    case DockLocation::kView:
      viewTabs.erase(viewTabs.begin() + loc.tab);
      if (viewSelTab >= int(viewTabs.size())) viewSelTab = std::max(0, int(viewTabs.size()) - 1);
      return true;
    case DockLocation::kSide: {
      PanelMemory& m = memory[panel];
      m.lastSide = loc.side;
      m.everDocked = true;
      auto& groups = sides[size_t(loc.side)].groups;
      auto& g = groups[size_t(loc.group)];
      g.panels.erase(g.panels.begin() + loc.tab);
      // Keeps the same panel in front when an earlier tab goes: with A, B, C and C active (2),
      // removing A leaves B, C and active 1. Removing the active tab itself moves the front to its
      // left neighbour, or to the new first tab when it was at 0.
      if (g.panels.empty())
        groups.erase(groups.begin() + loc.group);
      else if (g.active >= loc.tab && g.active > 0)
        --g.active;
      return true;
    }
    case DockLocation::kFloat: {
      auto& frame = floats[size_t(loc.frame)];
      // Read before the frame may be erased below; Show can float the panel here again.
      memory[panel].lastFloatRect = frame.rect;
      auto& g = frame.groups[size_t(loc.group)];
      g.panels.erase(g.panels.begin() + loc.tab);
      if (g.panels.empty())
        frame.groups.erase(frame.groups.begin() + loc.group);
      else if (g.active >= loc.tab && g.active > 0)
        --g.active;
      if (frame.groups.empty()) floats.erase(floats.begin() + loc.frame);
      return true;
    }
  }
  return false;
}

void DockLayout::DockAtSide(const CString& panel, DockSide side, int index) {
  // The index is counted after the removal: if the panel was alone in group 0 of three, taking it
  // out leaves two groups, and index 2 then means the end. A negative or too large index also
  // appends.
  Remove(panel);
  auto& groups = sides[size_t(side)].groups;
  DockGroupState g;
  g.panels.push_back(panel);
  if (index < 0 || index > int(groups.size())) index = int(groups.size());
  groups.insert(groups.begin() + index, g);
  PanelMemory& m = memory[panel];
  m.lastSide = int(side);
  m.everDocked = true;
  m.rememberedTabs.clear();
  m.rememberedInView = false;
}

bool DockLayout::DockAsTab(const CString& panel, const CString& target) {
  // Refused before Remove, so a failed call leaves the panel where it was.
  if (panel == target || !IsShown(target)) return false;
  Remove(panel);
  memory[panel].rememberedTabs.clear();
  memory[panel].rememberedInView = false;
  // Looked up after Remove, which may have erased a group or frame and shifted the target's
  // indexes. The target itself is still there, as it is another panel and was shown.
  const DockLocation loc = Find(target);
  if (loc.kind == DockLocation::kView) {
    DockToView(panel);
    return true;
  }
  DockGroupState* g = GroupOf(target);
  g->panels.push_back(panel);
  g->active = int(g->panels.size()) - 1;
  if (loc.kind == DockLocation::kSide) {
    memory[panel].lastSide = loc.side;
    memory[panel].everDocked = true;
  }
  return true;
}

bool DockLayout::DockBeside(const CString& panel, const CString& target, bool after) {
  if (panel == target) return false;
  // The view has no groups to stand beside, so a target there is refused, as is one not shown,
  // before anything is moved.
  const DockLocation t0 = Find(target);
  if (t0.kind != DockLocation::kSide && t0.kind != DockLocation::kFloat) return false;
  Remove(panel);
  memory[panel].rememberedTabs.clear();
  const DockLocation loc = Find(target);
  std::vector<DockGroupState>& groups =
      loc.kind == DockLocation::kSide ? sides[size_t(loc.side)].groups : floats[size_t(loc.frame)].groups;
  DockGroupState g;
  g.panels.push_back(panel);
  // With the target in group 1, the new group goes in at 1, pushing the target down, or at 2 when
  // after is set.
  groups.insert(groups.begin() + loc.group + (after ? 1 : 0), g);
  if (loc.kind == DockLocation::kSide) {
    memory[panel].lastSide = loc.side;
    memory[panel].everDocked = true;
  }
  return true;
}

void DockLayout::Float(const CString& panel, const CRect& rect) {
  Remove(panel);
  FloatFrameState f;
  f.rect = rect;
  DockGroupState g;
  g.panels.push_back(panel);
  f.groups.push_back(g);
  floats.push_back(f);
  memory[panel].lastFloatRect = rect;
  memory[panel].rememberedTabs.clear();
}

bool DockLayout::FloatGroup(const CString& panel, const CRect& rect) {
  DockGroupState* g = GroupOf(panel);
  if (!g) return false;
  // A copy is needed: each Remove below erases from the group g points to, and the last one erases
  // the group itself, perhaps with its frame. It also keeps the original tab order and active
  // index, which the removals change.
  const DockGroupState copy = *g;
  for (const CString& p : copy.panels) Remove(p);
  FloatFrameState f;
  f.rect = rect;
  f.groups.push_back(copy);
  f.groups.back().length = 0;
  floats.push_back(f);
  for (const CString& p : copy.panels) memory[p].lastFloatRect = rect;
  return true;
}

bool DockLayout::DockFrameAtSide(int frame, DockSide side) {
  if (frame < 0 || frame >= int(floats.size())) return false;
  // Copied because the erase ends the stored frame; its groups then go to the end of the side in
  // their order, with their tabs unchanged.
  FloatFrameState f = floats[size_t(frame)];
  floats.erase(floats.begin() + frame);
  for (auto& g : f.groups) {
    for (const CString& p : g.panels) {
      memory[p].lastFloatRect = f.rect;
      memory[p].lastSide = int(side);
      memory[p].everDocked = true;
    }
    g.length = 0;
    sides[size_t(side)].groups.push_back(g);
  }
  return true;
}

void DockLayout::DockToView(const CString& panel, bool activate) {
  Remove(panel);
  viewTabs.push_back(panel);
  if (activate) viewSelTab = int(viewTabs.size()) - 1;
  memory[panel].rememberedTabs.clear();
  memory[panel].rememberedInView = false;
}

void DockLayout::Hide(const CString& panel) {
  const DockLocation loc = Find(panel);
  if (loc.kind == DockLocation::kNone) return;
  // Siblings can be read only while the panel is still in its group, so they are taken before
  // Remove. They let Show put the panel back beside a former companion.
  std::vector<CString> siblings = TabSiblings(panel);
  Remove(panel);
  PanelMemory& m = memory[panel];
  m.rememberedTabs = siblings;
  m.rememberedInView = loc.kind == DockLocation::kView;
}

void DockLayout::Show(const CString& panel) {
  if (IsShown(panel)) {
    Activate(panel);
    return;
  }
  // A copy, since DockAsTab clears the stored rememberedTabs while the loop below still walks over
  // the names. The order of attempts is the view, the first companion still shown, the last
  // floating rectangle if the panel was never docked, and then its last side, or the left.
  PanelMemory m = memory[panel];
  if (m.rememberedInView) {
    DockToView(panel);
    return;
  }
  for (const CString& companion : m.rememberedTabs)
    if (IsShown(companion)) {
      DockAsTab(panel, companion);
      return;
    }
  memory[panel].rememberedTabs.clear();
  if (!m.everDocked && !m.lastFloatRect.IsRectEmpty()) {
    Float(panel, m.lastFloatRect);
    return;
  }
  DockAtSide(panel, m.lastSide >= 0 && m.lastSide < kDockSideCount ? DockSide(m.lastSide) : DockSide::Left);
}

void DockLayout::Activate(const CString& panel) {
  const DockLocation loc = Find(panel);
  if (loc.kind == DockLocation::kView) {
    viewSelTab = loc.tab;
  } else if (DockGroupState* g = GroupOf(panel)) {
    g->active = loc.tab;
  }
}

void DockLayout::SetActiveTab(const CString& panel, int index) {
  if (DockGroupState* g = GroupOf(panel)) {
    g->active = index;
    ClampActive(*g);
  }
}

void DockLayout::Normalize(const std::set<CString>* known) {
  // Shared by sides, frames and view, so a panel listed twice keeps its first place in that order
  // and is dropped from the later ones.
  std::set<CString> seen;
  auto keep = [&](const CString& p) {
    if (p.IsEmpty() || (known && !known->count(p))) return false;
    return seen.insert(p).second;
  };
  auto fixGroups = [&](std::vector<DockGroupState>& groups) {
    for (auto& g : groups) {
      std::vector<CString> kept;
      for (const CString& p : g.panels)
        if (keep(p)) kept.push_back(p);
      g.panels = std::move(kept);
      ClampActive(g);
      g.length = std::clamp(g.length, 0, kMaxExtent);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.panels.empty(); }),
                 groups.end());
  };
  for (auto& s : sides) {
    fixGroups(s.groups);
    s.extent = std::clamp(s.extent, 0, kMaxExtent);
    // An offset out of range is reset to 0, unlike the extent, which is cut to the nearest limit.
    if (s.collapseOffset < -kMaxExtent || s.collapseOffset > kMaxExtent) s.collapseOffset = 0;
  }
  for (auto& f : floats) fixGroups(f.groups);
  floats.erase(std::remove_if(floats.begin(), floats.end(), [](const auto& f) { return f.groups.empty(); }),
               floats.end());
  std::vector<CString> view;
  for (const CString& p : viewTabs)
    if (keep(p)) view.push_back(p);
  viewTabs = std::move(view);
  if (viewSelTab < 0 || viewSelTab >= int(viewTabs.size())) viewSelTab = 0;
  for (auto it = memory.begin(); it != memory.end();) {
    if (known && !known->count(it->first))
      it = memory.erase(it);
    else
      ++it;
  }
}

// ---------------------------------------------------------------------------
// Storage: one key per side, frame and group; panels of a group as one
// string separated by ';'.

namespace {

CString JoinPanels(const std::vector<CString>& panels) {
  // Names are joined without escaping, so they must not contain a semicolon; SplitPanels would cut
  // them there.
  CString s;
  for (size_t i = 0; i < panels.size(); ++i) {
    if (i) s += u';';
    s += panels[i];
  }
  return s;
}

bool SplitPanels(const CString& s, std::vector<CString>& out, int limit) {
  out.clear();
  int start = 0;
  while (start < s.GetLength()) {
    int end = s.Find(u';', start);
    if (end < 0) end = s.GetLength();
    // "A;;B" gives A and B, since empty pieces are passed over. Exactly limit names are accepted;
    // one more makes the call fail with out partly filled.
    if (end > start) out.push_back(s.Mid(start, end - start));
    if (int(out.size()) > limit) return false;
    start = end + 1;
  }
  return true;
}

CString Sub(const CString& key, const char16_t* name, int index = -1) {
  // Key "K" with name "Group" and index 2 gives "K\Group2"; a negative index leaves the number
  // off.
  CString s = key + u'\\' + name;
  if (index >= 0) s += CString::FromInt(index);
  return s;
}

void SaveRect(ProfileStore& st, const CString& key, const CRect& r) {
  // Coordinates left of or above the origin are negative and are stored as their 32-bit pattern:
  // -5 becomes 0xFFFFFFFB, and LoadRect casts it back.
  st.SetDword(key, u"L", DWORD(r.left));
  st.SetDword(key, u"T", DWORD(r.top));
  st.SetDword(key, u"R", DWORD(r.right));
  st.SetDword(key, u"B", DWORD(r.bottom));
}

bool LoadRect(const ProfileStore& st, const CString& key, CRect& r) {
  DWORD l = 0, t = 0, rr = 0, b = 0;
  if (!st.GetDword(key, u"L", l) || !st.GetDword(key, u"T", t) || !st.GetDword(key, u"R", rr) ||
      !st.GetDword(key, u"B", b))
    return false;
  r = CRect(LONG(l), LONG(t), LONG(rr), LONG(b));
  // Rectangles far outside any screen are refused.
  constexpr LONG kFar = 1 << 20;
  // An empty rectangle passes, as saved for a panel that never floated. r has been assigned even
  // when the answer is false, so the caller must not use it then.
  return r.left > -kFar && r.top > -kFar && r.right < kFar && r.bottom < kFar && r.left <= r.right &&
         r.top <= r.bottom;
}

void SaveGroups(ProfileStore& st, const CString& key, const std::vector<DockGroupState>& groups) {
  st.SetDword(key, u"Groups", DWORD(groups.size()));
  for (size_t i = 0; i < groups.size(); ++i) {
    const CString g = Sub(key, u"Group", int(i));
    st.SetString(g, u"Panels", JoinPanels(groups[i].panels));
    st.SetDword(g, u"Active", DWORD(groups[i].active));
    st.SetDword(g, u"Length", DWORD(groups[i].length));
  }
}

bool LoadGroups(const ProfileStore& st, const CString& key, std::vector<DockGroupState>& groups, std::string* error) {
  DWORD count = 0;
  if (!st.GetDword(key, u"Groups", count)) count = 0;
  // Checked before the loop, so a damaged count cannot make it run on.
  if (count > DWORD(DockLayout::kMaxGroups)) {
    if (error) *error = "too many panel groups";
    return false;
  }
  groups.clear();
  for (DWORD i = 0; i < count; ++i) {
    const CString g = Sub(key, u"Group", int(i));
    DockGroupState state;
    CString panels;
    DWORD active = 0, length = 0;
    if (!st.GetString(g, u"Panels", panels) || !SplitPanels(panels, state.panels, DockLayout::kMaxTabs)) {
      if (error) *error = "a panel group cannot be read";
      return false;
    }
    // Missing values leave 0. Large ones may turn negative as int; Normalize puts both back in
    // range at the end of Load.
    st.GetDword(g, u"Active", active);
    st.GetDword(g, u"Length", length);
    state.active = int(active);
    state.length = int(length);
    groups.push_back(std::move(state));
  }
  return true;
}

}  // namespace

std::vector<BYTE> EncodeSliderRecord(const DockSideState& side, bool keepCollapse) {
  const int offset = keepCollapse ? side.collapseOffset : 0;
  // Six 32-bit values, lowest byte first, 24 bytes in all; an offset of 300 is written as 2C 01 00
  // 00.
  const LONG v[6] = {2, offset, side.restore.left, side.restore.top, side.restore.right, side.restore.bottom};
  std::vector<BYTE> out;
  for (LONG x : v)
    for (int b = 0; b < 4; ++b) out.push_back(BYTE(DWORD(x) >> (8 * b)));
  return out;
}

bool DecodeSliderRecord(const std::vector<BYTE>& bytes, DockSideState& side) {
  if (bytes.size() != 24) return false;
  LONG v[6];
  for (int i = 0; i < 6; ++i) {
    DWORD d = 0;
    for (int b = 0; b < 4; ++b) d |= DWORD(bytes[size_t(i * 4 + b)]) << (8 * b);
    v[i] = LONG(d);
  }
  // The version is read and not checked.
  side.collapseOffset = v[1];
  side.restore = CRect(v[2], v[3], v[4], v[5]);
  return true;
}

void DockLayout::Save(ProfileStore& st, const CString& key) const {
  ProfileStore::Batch batch(st);
  st.DeleteKey(key);
  st.SetDword(key, u"Version", 1);
  for (int s = 0; s < kDockSideCount; ++s) {
    const CString k = Sub(key, u"Side", s);
    const DockSideState& side = sides[size_t(s)];
    st.SetDword(k, u"Extent", DWORD(side.extent));
    SaveGroups(st, k, side.groups);
    st.SetBinary(k, u"Slider", EncodeSliderRecord(side, true));
  }
  st.SetDword(key, u"Floats", DWORD(floats.size()));
  for (size_t f = 0; f < floats.size(); ++f) {
    const CString k = Sub(key, u"Float", int(f));
    SaveRect(st, k, floats[f].rect);
    SaveGroups(st, k, floats[f].groups);
  }
  const CString view = Sub(key, u"View");
  st.SetString(view, u"Panels", JoinPanels(viewTabs));
  st.SetDword(view, u"Selected", DWORD(viewSelTab));
  int i = 0;
  for (const auto& [panel, m] : memory) {
    // The number only makes the key unique; the panel's name is stored inside, and Load goes by
    // it.
    const CString k = Sub(key, u"Memory", i++);
    st.SetString(k, u"Panel", panel);
    st.SetString(k, u"Tabs", JoinPanels(m.rememberedTabs));
    st.SetDword(k, u"InView", m.rememberedInView ? 1 : 0);
    st.SetDword(k, u"LastSide", DWORD(m.lastSide));
    st.SetDword(k, u"EverDocked", m.everDocked ? 1 : 0);
    SaveRect(st, k, m.lastFloatRect);
  }
  st.SetDword(key, u"Memories", DWORD(memory.size()));
}

bool DockLayout::Load(const ProfileStore& st, const CString& key, std::string* error) {
  DWORD version = 0;
  if (!st.KeyExists(key) || !st.GetDword(key, u"Version", version)) {
    if (error) *error = "no layout is stored";
    return false;
  }
  if (version != 1) {
    if (error) *error = "the layout is of an unknown version";
    return false;
  }
  // Filled apart from *this, so a refusal halfway leaves the current layout as it was.
  DockLayout l;
  for (int s = 0; s < kDockSideCount; ++s) {
    const CString k = Sub(key, u"Side", s);
    DockSideState& side = l.sides[size_t(s)];
    DWORD extent = 0;
    st.GetDword(k, u"Extent", extent);
    // Compared unsigned: a stored negative extent reads as a huge number and is refused too.
    if (extent > DWORD(kMaxExtent)) {
      if (error) *error = "a side is too wide";
      return false;
    }
    side.extent = int(extent);
    if (!LoadGroups(st, k, side.groups, error)) return false;
    std::vector<BYTE> slider;
    // A missing slider record is accepted; one of the wrong length fails the load.
    if (st.GetBinary(k, u"Slider", slider) && !DecodeSliderRecord(slider, side)) {
      if (error) *error = "a slider record cannot be read";
      return false;
    }
  }
  DWORD floatCount = 0;
  st.GetDword(key, u"Floats", floatCount);
  if (floatCount > DWORD(kMaxFloats)) {
    if (error) *error = "too many floating frames";
    return false;
  }
  for (DWORD f = 0; f < floatCount; ++f) {
    const CString k = Sub(key, u"Float", int(f));
    FloatFrameState frame;
    if (!LoadRect(st, k, frame.rect) || !LoadGroups(st, k, frame.groups, error)) {
      // LoadGroups sets its own message and LoadRect sets none, so the general one fills in only
      // when error is still empty. The caller should pass an empty string.
      if (error && error->empty()) *error = "a floating frame cannot be read";
      return false;
    }
    l.floats.push_back(std::move(frame));
  }
  const CString view = Sub(key, u"View");
  CString viewPanels;
  DWORD sel = 0;
  st.GetString(view, u"Panels", viewPanels);
  st.GetDword(view, u"Selected", sel);
  if (!SplitPanels(viewPanels, l.viewTabs, kMaxTabs)) {
    if (error) *error = "too many view tabs";
    return false;
  }
  l.viewSelTab = int(sel);
  DWORD memories = 0;
  st.GetDword(key, u"Memories", memories);
  if (memories > DWORD(kMaxPanels)) {
    if (error) *error = "too many panels";
    return false;
  }
  for (DWORD i = 0; i < memories; ++i) {
    const CString k = Sub(key, u"Memory", int(i));
    CString panel, tabs;
    // An entry without a panel name is skipped instead of failing the load, since it affects just
    // where a hidden panel reappears.
    if (!st.GetString(k, u"Panel", panel) || panel.IsEmpty()) continue;
    PanelMemory m;
    st.GetString(k, u"Tabs", tabs);
    if (!SplitPanels(tabs, m.rememberedTabs, kMaxTabs)) continue;
    DWORD v = 0;
    if (st.GetDword(k, u"InView", v)) m.rememberedInView = v != 0;
    // A side saved as -1 reads as 0xFFFFFFFF and becomes -1 again; other values out of range also
    // end as -1, for which Show takes the left side.
    if (st.GetDword(k, u"LastSide", v)) m.lastSide = int(v) >= 0 && int(v) < kDockSideCount ? int(v) : -1;
    if (st.GetDword(k, u"EverDocked", v)) m.everDocked = v != 0;
    // LoadRect may have assigned a refused rectangle, so it is cleared; Show takes an empty one as
    // no floating place.
    if (!LoadRect(st, k, m.lastFloatRect)) m.lastFloatRect = CRect();
    l.memory[panel] = std::move(m);
  }
  l.Normalize();
  *this = std::move(l);
  return true;
}
