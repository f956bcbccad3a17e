/*
 * Keeps one component document loaded as the active component and inserts it into a movie, at a
 * point or fitted to a rectangle. LoadComponent is the only way in: it replaces the held document,
 * tells the derived tool and writes the path to the profile. RestoreActiveComponent reads that
 * path back at the first use, so members that need the component call it first. The two derived
 * tools differ in where their menu entries come from: a scan of the component folders, or a list
 * of recent files stored in the profile.
 */
#include "components/ui/component_tool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "script/frontend/script_source.h"

namespace {

constexpr const char16_t* kActive = u"ActiveComponent";

CString Numbered(const char16_t* name, int n) { return CString(name) + CString::FromInt(n); }

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The placed objects' bounds in their parent.
CDoubleRect BoundsOf(const std::vector<CSymbolObj*>& objects) {
  CDoubleRect all;
  bool first = true;
  for (CSymbolObj* o : objects) {
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    // The first bounds replace `all` instead of joining it, so the default rectangle does not
    // count. Without objects that default is the result.
    if (first) all = b;
    else all.UnionWith(b);
    first = false;
  }
  return all;
}

void OffsetAll(const std::vector<CSymbolObj*>& objects, const CDoublePoint& shift) {
  if (shift.IsZero()) return;
  for (CSymbolObj* o : objects) o->OffsetWithEffects(shift);
}

// The file's name without its folder and extension.
CString TitleOf(const CString& path) { return CFileSpec(path).GetName(); }

// Holds the notice back while it lives, so every way out of LoadComponent turns it on again.
class FixupNoticeOff {
 public:
  FixupNoticeOff() { SuppressScriptFixupNotice(true); }
  ~FixupNoticeOff() { SuppressScriptFixupNotice(false); }
};

}  // namespace

CComponentTool::~CComponentTool() = default;

// Forgets the component in memory only. The path in the profile is left for Shutdown, which blanks
// it when nothing is held.
void CComponentTool::Unload() {
  m_held.reset();
  m_activePath.Empty();
  m_bounds = CDoubleRect();
  m_aspectLocked = false;
}

// Replaces the active component. The old one is released before the new file is read, so a failed
// load leaves none. `path` must not refer to m_activePath, because Unload empties that before
// `path` is used again.
bool CComponentTool::LoadComponent(const CString& path) {
  FixupNoticeOff noNotice;
  m_held.reset();
  std::unique_ptr<CDorvoDoc> loaded = path.IsEmpty() ? nullptr : CDorvoDoc::LoadComponentFile(path);
  Unload();
  bool ok = false;
  if (loaded) {
    CDocObj* root = loaded->GetDocObj();
    // A component is the first object of the first scene; a file without such an object counts as
    // a failed load.
    auto* scene = root && !root->GetChildren().IsEmpty() ? DYNAMIC_DOWNCAST(CSymbolObj, root->GetChildren().GetHead())
                                                         : nullptr;
    auto* first = scene && !scene->GetChildren().IsEmpty()
                      ? DYNAMIC_DOWNCAST(CSymbolObj, scene->GetChildren().GetHead())
                      : nullptr;
    if (first) {
      m_activePath = path;
      first->GetBoundsInParent(m_bounds, nullptr, true);
      m_aspectLocked = first->IsAspectLockedForScaling();
      m_held = std::move(loaded);
      // An explicit load cancels the pending restore, which would otherwise still be due.
      m_firstUse = false;
      OnComponentLoaded(path);
      WriteProfileString(GetProfileSection(), kActive, path);
      ok = true;
    }
  }
  // A file that no longer loads also leaves the derived tool's list. With an empty path this only
  // saves the tool state, as nothing is held any more.
  if (!ok) RemoveComponent(path);
  return ok;
}

void CComponentTool::RemoveComponent(const CString& path) {
  if (!path.IsEmpty()) {
    // Must come before Unload: callers pass m_activePath itself by reference, and Unload empties
    // it.
    OnComponentRemoved(path);
    if (path == m_activePath) Unload();
  } else if (m_held) {
    Unload();
  }
  SaveToolState();
}

void CComponentTool::RestoreActiveComponent() {
  if (!m_firstUse) return;
  // Cleared before the load, so a remembered file that fails is not tried again at each call.
  m_firstUse = false;
  if (m_held) return;
  const CString path = GetProfileString(GetProfileSection(), kActive);
  if (!path.IsEmpty()) LoadComponent(path);
}

const CString& CComponentTool::GetActiveComponentPath() {
  RestoreActiveComponent();
  return m_activePath;
}

// The order of the two tests matters: asking for the path may load the component and so set
// m_held.
bool CComponentTool::HasActiveComponent() { return !GetActiveComponentPath().IsEmpty() && m_held; }

bool CComponentTool::LoadComponentForCommand(UINT command) {
  const CString path = GetComponentPathForCommand(command);
  return !path.IsEmpty() && LoadComponent(path);
}

void CComponentTool::Shutdown() {
  // LoadComponent has already stored the path of a held component, so it only has to be released.
  // With none held, the entry is blanked and the next start restores nothing.
  if (m_held) m_held.reset();
  else WriteProfileString(GetProfileSection(), kActive, CString());
  SaveToolState();
}

void CComponentTool::RemoveActiveFromList() {
  RemoveComponent(GetActiveComponentPath());
  // The list's first entry, when one is left.
  LoadComponentForCommand(kFirstCommand);
}

SFileMenu CComponentTool::GetComponentMenu() {
  // Restored first, so that the menu can mark the active component.
  RestoreActiveComponent();
  SFileMenu menu;
  FillComponentMenu(menu);
  return menu;
}

CDoublePoint CComponentTool::ConstrainDragPoint(const CDoublePoint& point, const CDoublePoint& anchor) const {
  const double w = m_bounds.Width(), h = m_bounds.Height();
  // Written as negated comparisons so that NaN fails too; a component without width or height
  // leaves the point free.
  if (!(w > 1e-10) || !(h > 1e-10)) return point;
  // Only x follows the mouse; y is derived from it and cut to a whole number. With bounds 200 by
  // 100 and the anchor at (1000, 1000), x 1400 gives y 1200, and x 600 gives y 800, so dragging
  // left also goes up.
  return CDoublePoint(point.x, double(int64_t(anchor.y + h * (point.x - anchor.x) / w)));
}

CSymbolObj* CComponentTool::PlaceAtPoint(CDocObj& root, const CDoublePoint& pointTwips) {
  RestoreActiveComponent();
  if (!m_held) return nullptr;
  CSymbolObj* object = root.InsertComponent(*m_held->GetDocObj(), nullptr, false);
  if (!object) {
    // A component that cannot be inserted is dropped from the tool, so the next click does not
    // fail on it again.
    RemoveComponent(m_activePath);
    return nullptr;
  }
  // Relies on the insertion leaving the new objects selected, so the selection is read before
  // anything else can change it.
  const std::vector<CSymbolObj*> placed = root.GetSelectedObjects();
  // 100 %: the scale goes, the rotation stays.
  CMatrix3 m;
  object->GetMatrix(m);
  const CDoublePoint scale = m.GetScale();
  if (scale.x != 1 || scale.y != 1) {
    m.SetScale(1, 1);
    object->SetMatrix(m);
  }
  // Taken after the scale was reset, so the difference to `after` is the move alone.
  const CDoubleRect before = BoundsOf({object});
  // The stage's own position is in pixels; the point is a whole twip.
  object->MoveReferencePointTo(
      CDoublePoint(std::round(pointTwips.x) / 20.0, std::round(pointTwips.y) / 20.0));
  const CDoubleRect after = BoundsOf({object});
  std::vector<CSymbolObj*> others;
  for (CSymbolObj* o : placed)
    if (o != object) others.push_back(o);
  // The other objects follow by the same distance, which keeps the component's layout. The main
  // object is left out, having moved already.
  OffsetAll(others, CDoublePoint(after.left - before.left, after.top - before.top));
  return object;
}

CSymbolObj* CComponentTool::PlaceInRect(CDocObj& root, const CDoubleRect& rectTwips, bool shiftHeld) {
  RestoreActiveComponent();
  if (!m_held) return nullptr;
  CSymbolObj* object = root.InsertComponent(*m_held->GetDocObj(), nullptr, true);
  if (!object) {
    RemoveComponent(m_activePath);
    return nullptr;
  }
  // Drawing a box counts as a new use: in the Component Tool it renews the entry's time, which
  // decides the entry that is replaced when the list is full.
  OnComponentLoaded(m_activePath);
  const std::vector<CSymbolObj*> placed = root.GetSelectedObjects();
  CDoubleRect r = rectTwips;
  r.Normalize();
  const CDoubleRect b = BoundsOf(placed);
  // Guards the divisions below. A flat component, or a rectangle without width, keeps its size and
  // is only moved.
  if (b.Width() > 1e-10 && b.Height() > 1e-10 && r.Width() > 0) {
    const double fx = r.Width() / b.Width();
    // A 200 by 100 component in a 400 by 400 rectangle gets fx 2 and fy 4; in proportion fy is 2
    // as well, and the result is 400 by 200. A rectangle without height also falls back to fx.
    const double fy = IsProportional(shiftHeld) || !(r.Height() > 0) ? fx : r.Height() / b.Height();
    const CMatrix3 scale(fx, 0, 0, 0, fy, 0, 0, 0, 1);
    for (CSymbolObj* o : placed) {
      CMatrix3 m;
      o->GetMatrix(m);
      m *= scale;
      o->SetMatrix(m);
    }
  }
  // Measured again because scaling changes the bounds; the shift brings the scaled top left corner
  // onto the rectangle's.
  const CDoubleRect now = BoundsOf(placed);
  OffsetAll(placed, CDoublePoint(r.left - now.left, r.top - now.top));
  return object;
}

// ---- the Autoshape Tool ------------------------------------------------------------------------

void CStandardComponentTool::InitComponentList() {
  CComponentsLocation location;
  const CString folder = location.GetStandardComponentsPath();
  const CString builtIn = location.GetBuiltInStandardComponentsPath();
  m_tree.Scan(CFileSpec(folder), true, false);
  // Skipped when both paths name the same folder, so its files are not listed twice.
  if (builtIn.CompareNoCase(folder) != 0) m_tree.Scan(CFileSpec(builtIn), true, true);
  // The commands answer before the menu was first shown (a command the
  // palette remembers, a preview).
  CFileTree::ForgetCommands(kFirstCommand, kLastCommand);
  UINT next = kFirstCommand;
  // Without a menu this only gives the files their command numbers.
  m_tree.BuildMenuColumns(nullptr, CString(), 0, next, kLastCommand);
  m_emptyMessage.Empty();
  if (m_tree.IsEmpty())
    m_emptyMessage = CString(u"Could not find any components in folder\n") + folder + u"\nor\n" + builtIn;
}

CString CStandardComponentTool::GetComponentPathForCommand(UINT command) {
  CFileSpec file;
  if (command < kFirstCommand || command > kLastCommand || !GetFileForCommand(command, file)) return CString();
  return file.GetFullPath();
}

void CStandardComponentTool::FillComponentMenu(SFileMenu& menu) {
  // Old numbers are dropped and the same tree is numbered from kFirstCommand again, as
  // InitComponentList does.
  CFileTree::ForgetCommands(kFirstCommand, kLastCommand);
  UINT next = kFirstCommand;
  m_tree.BuildMenuColumns(&menu, m_activePath, 0, next, kLastCommand);
}

namespace {
// The tool text with the chosen component's name before its last line;
// "%1" stays for the palette's key letter.
CString ComponentToolText(UINT textId, const CString& path) {
  CString text = LoadString(textId);
  if (path.IsEmpty()) return text;
  // "Tool\nHint" with a file titled star becomes "Tool\nstar\nHint"; a text of one line gets the
  // title at its end.
  const int hint = text.ReverseFind(u'\n');
  if (hint < 0) return text + u"\n" + TitleOf(path);
  return text.Left(hint) + u"\n" + TitleOf(path) + text.Mid(hint);
}
}  // namespace

CString CStandardComponentTool::GetToolTip() { return ComponentToolText(7884, GetActiveComponentPath()); }

// ---- the Component Tool ------------------------------------------------------------------------

void CCustomComponentTool::SortByPath() {
  std::stable_sort(m_recent.begin(), m_recent.end(),
                   [](const RecentComponent& a, const RecentComponent& b) { return a.path < b.path; });
}

void CCustomComponentTool::InitComponentList() {
  Unload();
  m_recent.clear();
  const CString section(GetProfileSection());
  for (int n = 0; int(m_recent.size()) < kMaxRecent && n < 1000; ++n) {
    const CString path = GetProfileString(section, Numbered(u"MRUComp", n));
    // An empty path marks the end of the stored list, while a file that is gone or has no valid
    // time is only skipped.
    if (path.IsEmpty()) break;
    if (!FileExists(path)) continue;
    std::vector<BYTE> time;
    if (!GetProfileBinary(section, Numbered(u"MRUTime", n), time) || time.size() != 8) continue;
    int64_t t = 0;
    // The lowest byte is stored first, so the loop starts from the highest: the bytes 2, 1 and six
    // zeros give 1 * 256 + 2 = 258.
    for (int k = 7; k >= 0; --k) t = (t << 8) | time[size_t(k)];
    m_recent.push_back({t, path});
  }
  SortByPath();
}

CString CCustomComponentTool::GetComponentPathForCommand(UINT command) {
  // Tested before the unsigned subtraction below, which would otherwise wrap round.
  if (command < kFirstCommand) return CString();
  const size_t index = command - kFirstCommand;
  return index < 10 && index < m_recent.size() ? m_recent[index].path : CString();
}

void CCustomComponentTool::SaveToolState() {
  SortByPath();
  const CString section(GetProfileSection());
  int n = 0;
  for (; n < int(m_recent.size()) && n < 10; ++n) {
    WriteProfileString(section, Numbered(u"MRUComp", n), m_recent[size_t(n)].path);
    std::vector<BYTE> time(8);
    for (int k = 0; k < 8; ++k) time[size_t(k)] = BYTE(uint64_t(m_recent[size_t(n)].time) >> (8 * k));
    WriteProfileBinary(section, Numbered(u"MRUTime", n), time);
  }
  // Ends the list for InitComponentList. When it shrinks from five entries to three, number 3 is
  // blanked, and the old number 4 may remain but is not reached.
  WriteProfileString(section, Numbered(u"MRUComp", n), CString());
  WriteProfileBinary(section, Numbered(u"MRUTime", n), std::vector<BYTE>(8, 0));
}

void CCustomComponentTool::OnComponentLoaded(const CString& path) {
  // A clock set in m_clock takes the place of the system time.
  const int64_t now = m_clock ? m_clock() : Now();
  auto same = std::find_if(m_recent.begin(), m_recent.end(),
                           [&](const RecentComponent& r) { return r.path.CompareNoCase(path) == 0; });
  // A known path, compared without case, gets a new time and keeps its place; a new one is
  // appended while there is room, else it replaces the entry used longest ago.
  if (same != m_recent.end()) {
    same->time = now;
  } else if (int(m_recent.size()) < kMaxRecent) {
    m_recent.push_back({now, path});
  } else {
    auto oldest = std::min_element(m_recent.begin(), m_recent.end(),
                                   [](const RecentComponent& a, const RecentComponent& b) { return a.time < b.time; });
    *oldest = {now, path};
  }
  SortByPath();
  SaveToolState();
}

void CCustomComponentTool::OnComponentRemoved(const CString& path) {
  if (!path.IsEmpty()) {
    auto it = std::find_if(m_recent.begin(), m_recent.end(),
                           [&](const RecentComponent& r) { return r.path.CompareNoCase(path) == 0; });
    if (it != m_recent.end()) m_recent.erase(it);
  }
  SaveToolState();
}

void CCustomComponentTool::ClearRecentComponents() {
  // The active component goes along with the list; Shutdown then blanks its profile entry unless
  // another is loaded first.
  Unload();
  m_recent.clear();
  SaveToolState();
}

void CCustomComponentTool::FillComponentMenu(SFileMenu& menu) {
  CComponentsLocation location;
  const CString active = location.GetActiveFolder(), builtIn = location.GetBuiltInFolder();
  // The limit of ten matches GetComponentPathForCommand, so each file shown can also be chosen.
  for (size_t i = 0; i < m_recent.size() && i < 10; ++i) {
    const CString& path = m_recent[i].path;
    const CString fromActive = MakeRelativePath(path, active), fromBuiltIn = MakeRelativePath(path, builtIn);
    // Shows the shorter of the two relative paths, and on a tie the one from the built-in folder.
    menu.Add(fromBuiltIn.GetLength() <= fromActive.GetLength() ? fromBuiltIn : fromActive, kFirstCommand + UINT(i));
    menu.items.back().checked = path == m_activePath;
  }
  if (!m_recent.empty()) menu.Add(CString(), 0);
  menu.Add(CString(u"Add Component to Component Tool..."), kAddComponentCommand);
  if (!m_recent.empty()) menu.Add(CString(u"Remove all components from list"), kClearListCommand);
  if (!m_activePath.IsEmpty()) menu.Add(CString(u"Remove selected component from list"), kRemoveActiveCommand);
}

CString CCustomComponentTool::GetToolTip() { return ComponentToolText(7882, GetActiveComponentPath()); }
