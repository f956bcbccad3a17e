// The docking arrangement as data, its storage in the settings, layout
// files and the workspace's save and load, without windows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/profile.h"
#include "shell/framework/customize.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/layout_file.h"
#include "shell/framework/workspace.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

// An arrangement with a tab group, a stack, a floating frame of two
// groups, view tabs, a collapsed side and remembered places.
DockLayout Sample() {
  DockLayout l;
  l.DockAtSide(u"CTransformPage", DockSide::Right);
  // Places the next two panels relative to CTransformPage, so that panel has to be docked first.
  // The right side ends up with group 0 holding CTransformPage and CReshapePage as tabs, and group
  // 1 holding COutlinePage alone.
  l.DockAsTab(u"CReshapePage", u"CTransformPage");
  l.DockBeside(u"COutlinePage", u"CTransformPage", true);
  l.DockAtSide(u"CTimelinePage", DockSide::Top);
  l.Float(u"CEffectPage", CRect(100, 100, 400, 300));
  l.DockBeside(u"CFilterPage", u"CEffectPage", true);
  l.DockToView(u"CActionPage");
  l.DockAtSide(u"CObjectPage", DockSide::Left);
  // Docking first and hiding afterwards leaves CObjectPage unplaced but with a remembered place on
  // the left, which the tests rely on when they show it again or drop its memory.
  l.Hide(u"CObjectPage");
  l.sides[size_t(DockSide::Right)].extent = 240;
  l.sides[size_t(DockSide::Top)].extent = 130;
  // Index 1 exists only because COutlinePage was docked beside the first group above, so the sizes
  // have to be set after the docking calls.
  l.sides[size_t(DockSide::Right)].groups[1].length = 200;
  return l;
}

TEST(DockLayoutModel, PlacesPanelsAndRemembersThem) {
  DockLayout l = Sample();
  DockLocation loc = l.Find(u"CReshapePage");
  EXPECT_EQ(loc.kind, DockLocation::kSide);
  EXPECT_EQ(loc.side, int(DockSide::Right));
  EXPECT_EQ(loc.group, 0);
  EXPECT_EQ(loc.tab, 1);
  EXPECT_EQ(l.sides[size_t(DockSide::Right)].groups[0].active, 1) << "a new tab becomes active";
  EXPECT_EQ(l.Find(u"COutlinePage").group, 1);
  EXPECT_EQ(l.floats.size(), 1u);
  EXPECT_EQ(l.floats[0].groups.size(), 2u) << "two panels in one floating frame";
  EXPECT_EQ(l.Find(u"CActionPage").kind, DockLocation::kView);
  EXPECT_FALSE(l.IsShown(u"CObjectPage"));
  // A tab behind another is placed but not in front: the View menu's toggle
  // brings it forward rather than hiding it.
  EXPECT_TRUE(l.IsInFront(u"CReshapePage"));
  EXPECT_FALSE(l.IsInFront(u"CTransformPage"));
  EXPECT_TRUE(l.IsShown(u"CTransformPage"));
  // Showing a panel that is already placed leaves it in its group and only changes which tab is
  // active.
  l.Show(u"CTransformPage");
  EXPECT_TRUE(l.IsInFront(u"CTransformPage"));
  EXPECT_FALSE(l.IsInFront(u"CReshapePage"));
  EXPECT_FALSE(l.IsInFront(u"CObjectPage"));
  // Brings CReshapePage to the front again, so the Hide that follows removes the active tab of the
  // group and not one behind it.
  l.Activate(u"CReshapePage");

  // Hidden out of a tab group, a panel comes back into it while a companion
  // shows; docked alone, it comes back at its side.
  l.Hide(u"CReshapePage");
  // The memory lists the other tabs of the group, not the panel itself. Show uses such a companion
  // to find the group again, wherever it is by then.
  EXPECT_EQ(l.memory[u"CReshapePage"].rememberedTabs, std::vector<CString>{u"CTransformPage"});
  EXPECT_EQ(l.sides[size_t(DockSide::Right)].groups[0].panels, std::vector<CString>{u"CTransformPage"});
  l.Show(u"CReshapePage");
  EXPECT_EQ(l.Find(u"CReshapePage").group, l.Find(u"CTransformPage").group);
  l.Show(u"CObjectPage");
  EXPECT_EQ(l.Find(u"CObjectPage").side, int(DockSide::Left));
  // Never docked, floated before: floats again where it was.
  l.Float(u"CDebugPage", CRect(5, 5, 105, 105));
  l.Hide(u"CDebugPage");
  l.Show(u"CDebugPage");
  EXPECT_EQ(l.Find(u"CDebugPage").kind, DockLocation::kFloat);
  // The frame number from Find is an index into floats. The frame from Sample is still there, so
  // the rectangle has to be looked up through Find and not at a fixed index.
  EXPECT_EQ(l.floats[size_t(l.Find(u"CDebugPage").frame)].rect, CRect(5, 5, 105, 105));

  // The last panel of a frame takes the frame with it; a whole frame docks.
  l.Remove(u"CDebugPage");
  // Back to the one frame from Sample, which is therefore frame 0 in the next call.
  EXPECT_EQ(l.floats.size(), 1u);
  ASSERT_TRUE(l.DockFrameAtSide(0, DockSide::Bottom));
  EXPECT_TRUE(l.floats.empty());
  // The frame's two groups, CEffectPage and CFilterPage, stay separate groups when they dock; they
  // are not merged into tabs.
  EXPECT_EQ(l.sides[size_t(DockSide::Bottom)].groups.size(), 2u);
  // Naming one panel floats its whole group, so CReshapePage goes along and keeps its place as the
  // second tab.
  EXPECT_TRUE(l.FloatGroup(u"CTransformPage", CRect(0, 0, 200, 200)));
  EXPECT_EQ(l.floats.back().groups[0].panels, (std::vector<CString>{u"CTransformPage", u"CReshapePage"}));
}

TEST(DockLayoutModel, NormalizeDropsWhatDoesNotFit) {
  DockLayout l = Sample();
  // Only CNew can survive here, so active 9 points past the single remaining tab and must become
  // 0, and the negative length -5 must become 0 as well.
  l.sides[size_t(DockSide::Bottom)].groups.push_back({{u"CTransformPage", u"", u"CNew"}, 9, -5});  // a duplicate, an empty key
  // CReshapePage already sits on the right side, so this second place among the view tabs has to
  // go, leaving CActionPage alone and making the selection 7 below out of range.
  l.viewTabs.push_back(u"CReshapePage");
  l.viewSelTab = 7;
  // Left out are CTimelinePage, CEffectPage, CFilterPage and CObjectPage, so an unknown panel is
  // met on a side, in a floating frame and in the memory. With both of its panels unknown, the
  // floating frame disappears too.
  const std::set<CString> known{u"CTransformPage", u"CReshapePage", u"COutlinePage", u"CActionPage", u"CNew"};
  l.Normalize(&known);
  EXPECT_EQ(l.Find(u"CTransformPage").side, int(DockSide::Right)) << "the first place counts";
  const DockGroupState* g = l.GroupOf(u"CNew");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->panels, std::vector<CString>{u"CNew"});
  EXPECT_EQ(g->active, 0);
  EXPECT_EQ(g->length, 0);
  EXPECT_FALSE(l.IsShown(u"CTimelinePage"));
  EXPECT_TRUE(l.floats.empty());
  EXPECT_EQ(l.viewTabs, std::vector<CString>{u"CActionPage"});
  EXPECT_EQ(l.viewSelTab, 0);
  EXPECT_FALSE(l.memory.count(u"CObjectPage"));
}

TEST(DockLayoutModel, SavesAndLoadsThroughTheSettings) {
  auto store = ProfileStore::CreateInMemory();
  const DockLayout l = Sample();
  l.Save(*store, u"W\\Docking");
  // Starts out empty, so whatever equals the saved layout afterwards must have come through the
  // store.
  DockLayout back;
  std::string error;
  ASSERT_TRUE(back.Load(*store, u"W\\Docking", &error)) << error;
  EXPECT_EQ(back, l);
}

TEST(DockLayoutModel, RefusesDamagedStoredLayouts) {
  // Each case spoils one stored value of a layout that otherwise loads, so a refusal can only come
  // from that value.
  struct Case {
    const char* what;
    std::function<void(ProfileStore&)> damage;
  } cases[] = {
      {"no version", [](ProfileStore& s) { s.DeleteValue(u"K", u"Version"); }},
      {"unknown version", [](ProfileStore& s) { s.SetDword(u"K", u"Version", 99); }},
      {"too many groups", [](ProfileStore& s) { s.SetDword(u"K\\Side2", u"Groups", 100000); }},
      {"a group without panels text", [](ProfileStore& s) { s.DeleteValue(u"K\\Side2\\Group0", u"Panels"); }},
      {"too many tabs",
       [](ProfileStore& s) {
         CString many;
         // Builds "P0;P1;" and so on up to "P99;". The names are distinct and well formed, which
         // leaves their number as the only reason to refuse them.
         for (int i = 0; i < 100; ++i) many += CString(u"P") + CString::FromInt(i) + u";";
         s.SetString(u"K\\Side2\\Group0", u"Panels", many);
       }},
      {"too many frames", [](ProfileStore& s) { s.SetDword(u"K", u"Floats", 5000); }},
      {"a frame far off screen", [](ProfileStore& s) { s.SetDword(u"K\\Float0", u"L", DWORD(-100000000)); }},
      {"a huge side", [](ProfileStore& s) { s.SetDword(u"K\\Side1", u"Extent", 1u << 30); }},
      {"a bad slider record", [](ProfileStore& s) { s.SetBinary(u"K\\Side0", u"Slider", {1, 2, 3}); }},
  };
  for (const auto& c : cases) {
    // A fresh store for each case keeps one case's damage out of the next.
    auto store = ProfileStore::CreateInMemory();
    Sample().Save(*store, u"K");
    c.damage(*store);
    // The target is already filled, so a Load that changed some of it before finding the damage
    // would differ from the copy taken below.
    DockLayout l = Sample();
    l.viewSelTab = 0;
    const DockLayout before = l;
    std::string error;
    EXPECT_FALSE(l.Load(*store, u"K", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(l, before) << c.what << ": left as it was";
  }
}

TEST(DockLayoutModel, SliderRecordKeepsOrDropsTheCollapse) {
  DockSideState side;
  side.collapseOffset = 241;
  side.restore = CRect(240, 0, 248, 700);
  DockSideState back;
  // With false the record carries no collapse, so the offset 241 comes back as 0 while the
  // rectangle is kept.
  ASSERT_TRUE(DecodeSliderRecord(EncodeSliderRecord(side, false), back));
  EXPECT_EQ(back.collapseOffset, 0);
  EXPECT_EQ(back.restore, side.restore);
  // The same object is decoded into again. Its offset is 0 by now, so the 241 expected next has to
  // come from the record.
  ASSERT_TRUE(DecodeSliderRecord(EncodeSliderRecord(side, true), back));
  EXPECT_EQ(back.collapseOffset, 241);
  EXPECT_EQ(EncodeSliderRecord(side, true)[0], 2) << "version 2";
}

// ---------------------------------------------------------------------------

std::shared_ptr<ProfileStore> StoreWithTree() {
  auto st = ProfileStore::CreateInMemory();
  // Four different bytes, so a mix-up of byte order on the way through a file would change the
  // number.
  st->SetDword(u"Root", u"Number", 0x01020304);
  st->SetString(u"Root", u"Text", u"caf\u00e9");
  st->SetBinary(u"Root", u"Bytes", {0, 1, 2, 255});
  // Creates Sub merely as the parent of Deeper, which gives the tree a key with no values of its
  // own.
  st->SetString(u"Root\\Sub\\Deeper", u"Name", u"x");
  st->SetDword(u"Root\\Other", u"N", 7);
  return st;
}

TEST(LayoutFiles, ExportAndImportKeepTheTree) {
  auto st = StoreWithTree();
  std::vector<BYTE> bytes;
  std::string error;
  ASSERT_TRUE(layout_file::Export(*st, u"Root", bytes, &error)) << error;
  // The first key record: reserved, name length 4, "Root", 3 values.
  ASSERT_GE(bytes.size(), 20u);
  // The length counts UTF-16 units, not bytes: "Root" fills the 8 bytes from offset 8 to 15, which
  // puts the value count at 16.
  EXPECT_EQ(bytes[4], 4);
  EXPECT_EQ(bytes[8], 'R');
  EXPECT_EQ(bytes[16], 3);
  kovrin::test::WriteArtifact(".lyt", bytes);
  auto other = ProfileStore::CreateInMemory();
  other->SetDword(u"Copy", u"Old", 1);
  // The tree lands under the key named here, not under the name Root recorded in the file, and it
  // replaces what was there: the value Old is gone afterwards.
  ASSERT_TRUE(layout_file::Import(bytes, *other, u"Copy", &error)) << error;
  EXPECT_FALSE(other->GetValue(u"Copy", u"Old"));
  for (const char16_t* key : {u"", u"\\Sub\\Deeper", u"\\Other"})
    for (const CString& name : st->EnumValues(CString(u"Root") + key))
      EXPECT_EQ(other->GetValue(CString(u"Copy") + key, name), st->GetValue(CString(u"Root") + key, name));
}

TEST(LayoutFiles, AnUnnamedValueCannotBeExported) {
  auto st = StoreWithTree();
  // The unnamed value sits one level down, so the check has to reach subkeys. The whole export
  // fails; the value is not skipped.
  st->SetDword(u"Root\\Sub", u"", 3);
  std::vector<BYTE> bytes;
  std::string error;
  EXPECT_FALSE(layout_file::Export(*st, u"Root", bytes, &error));
  EXPECT_EQ(error, "a value has no name");
}

TEST(LayoutFiles, DamagedOrHostileFilesAreRefused) {
  std::vector<BYTE> good;
  ASSERT_TRUE(layout_file::Export(*StoreWithTree(), u"Root", good));
  // Overwrites four bytes in place with a little-endian number. The caller must keep at + 4 within
  // the buffer.
  auto put = [](std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
  };
  // Offsets count from the start of the first key record: 4 is its name length and 16 its value
  // count. The first value has its type at 24 and its name length at 28. The name "Number" takes
  // 12 bytes from 32, so the data size is at 28 + 4 + 12 = 44.
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
      {"cut short", [](std::vector<BYTE>& b) { b.resize(b.size() - 3); }},
      {"trailing bytes", [](std::vector<BYTE>& b) { b.push_back(0); }},
      {"a name longer than the file", [&](std::vector<BYTE>& b) { put(b, 4, 0x7FFFFFFF); }},
      {"a huge value count", [&](std::vector<BYTE>& b) { put(b, 16, 0xFFFFFFFF); }},
      {"an unknown value type", [&](std::vector<BYTE>& b) { put(b, 24, 2); }},
      {"a number that is not 4 bytes",
       [&](std::vector<BYTE>& b) {
         // The first value is "Number": its data size follows its name.
         put(b, 28 + 4 + 12, 5);
       }},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> bytes = good;
    c.damage(bytes);
    auto st = ProfileStore::CreateInMemory();
    // A successful import clears old values under its target key, so this one surviving shows that
    // the file was refused before the store was touched.
    st->SetDword(u"Keep", u"Me", 1);
    std::string error;
    EXPECT_FALSE(layout_file::Import(bytes, *st, u"Keep", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(st->GetValue(u"Keep", u"Me")) << c.what << ": nothing written";
  }
  // Deep nesting is refused, not recursed into without end.
  std::vector<BYTE> deep;
  auto dword = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) deep.push_back(BYTE(v >> (8 * i)));
  };
  // Chains 100 records of 18 bytes, each the only subkey of the one before. The last announces no
  // subkey, so the data is complete and the depth is its only fault.
  for (int i = 0; i < 100; ++i) {
    dword(0);  // reserved
    dword(1);  // name "k"
    deep.push_back('k');
    deep.push_back(0);
    dword(0);             // no values
    dword(i < 99 ? 1 : 0);  // one subkey, the next record
  }
  auto st = ProfileStore::CreateInMemory();
  std::string error;
  EXPECT_FALSE(layout_file::Import(deep, *st, u"K", &error));
  // The exact text matters, since a refusal for some other reason would also make Import return
  // false.
  EXPECT_EQ(error, "the layout is nested too deeply");
}

// The workspace over a settings file, with a state that is one value.
class Workspaces : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("settings.reg");
    store = ProfileStore::OpenFile(path);
    workspace.SetStore(store);
    // The callbacks write and read below the key they are handed and never name the section
    // themselves, so the workspace decides where a state goes.
    workspace.saveState = [this](ProfileStore& st, const CString& key) {
      st.SetString(key + u"\\Docking", u"Arrangement", state);
      return true;
    };
    workspace.loadState = [this](const ProfileStore& st, const CString& key, std::string* error) {
      CString v;
      if (!st.GetString(key + u"\\Docking", u"Arrangement", v)) {
        if (error) *error = "no arrangement";
        return false;
      }
      // Assigned only once the value has been read, so a failed load leaves the state as it was.
      state = v;
      return true;
    };
  }
  CString Stored() {
    CString v;
    // Opens the settings file anew, so the answer is what has reached the disk and not what the
    // shared store holds in memory. Without a stored value the result stays empty.
    ProfileStore::OpenFile(path)->GetString(CString(CXWorkspace::kSection) + u"\\Docking", u"Arrangement", v);
    return v;
  }
  // Declared first and so destroyed last, after the store and the workspace that use a file in it.
  TempDir dir;
  std::string path;
  std::shared_ptr<ProfileStore> store;
  CXWorkspace workspace;
  CString state = u"first";
};

TEST_F(Workspaces, SaveLoadExportImport) {
  ASSERT_TRUE(workspace.SaveOnClose());
  EXPECT_EQ(Stored(), u"first");
  EXPECT_FALSE(workspace.WasSaveInterrupted());
  EXPECT_FALSE(store->KeyExists(CXWorkspace::kTempBase)) << "the temporary section goes";
  const std::string file = dir.File("mine.lyt");
  // With a path the layout goes to that file; with an empty path, as further down, it goes to the
  // settings section.
  ASSERT_TRUE(workspace.SaveLayout(nullptr, file));
  EXPECT_EQ(Stored(), u"first");
  // From here the file holds "first" and the section "second", so each load below shows which of
  // the two it read.
  state = u"second";
  ASSERT_TRUE(workspace.SaveLayout(nullptr, std::string()));
  // Cleared so that a load that reports success without restoring anything would be noticed.
  state = u"";
  ASSERT_TRUE(workspace.LoadLayout(nullptr, file));
  EXPECT_EQ(state, u"first") << "imported from the file";
  ASSERT_TRUE(workspace.LoadLayout(nullptr, std::string()));
  EXPECT_EQ(state, u"second") << "the real section was left alone by the import";
  // A file that cannot be read, or a path without a file name, fails and
  // changes nothing.
  kovrin::test::WriteFileText(dir.File("bad.lyt"), "garbage");
  std::string error;
  EXPECT_FALSE(workspace.LoadLayout(nullptr, dir.File("bad.lyt"), &error));
  EXPECT_FALSE(workspace.LoadLayout(nullptr, dir.path() + "/", &error));
  EXPECT_FALSE(workspace.LoadLayout(nullptr, dir.File("missing.lyt"), &error));
  EXPECT_EQ(state, u"second");
  EXPECT_EQ(Stored(), u"second");
}

TEST_F(Workspaces, ASaveKilledMidwayKeepsThePreviousLayout) {
  ASSERT_TRUE(workspace.SaveOnClose());
  state = u"second";
  // Empties the stdio buffers before the fork, since the child would otherwise inherit pending
  // output that could then be written twice.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program dies while it writes the settings file of the save.
    ProfileStore::SetWriteHookForTesting([](std::string_view stage) {
      // Ends the process at once, without destructors or exit handlers, so nothing can complete
      // the save afterwards.
      if (stage == "write") _exit(9);
      return true;
    });
    workspace.SaveLayout(nullptr, std::string());
    // Reached only if the hook never saw the write stage; the exit status 0 then fails the check
    // for 9 below.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code has a meaning only if the child exited by itself, so this must hold before it is
  // read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(Stored(), u"first");
}

TEST(Customisation, KeysAndToolbarsPersist) {
  KeyboardMap keys;
  keys.Assign(34098, kKeyCtrl | kKeyShift, 'K');
  keys.Assign(57603, kKeyCtrl, 'S');
  // A key belongs to one command at a time, so this assignment takes Ctrl+S away from 57603 and
  // leaves that command without a key.
  keys.Assign(57601, kKeyCtrl, 'S');  // the key moves to Open
  keys.Assign(36010, kKeyAlt, '1');   // a run-time command
  EXPECT_EQ(keys.CommandOfKey(kKeyCtrl, 'S'), 57601u);
  EXPECT_TRUE(keys.ForCommand(57603).empty());
  // Three commands still have a key: 34098, 57601 and 36010. The last is left out, which gives 2.
  EXPECT_EQ(keys.Listed().size(), 2u) << "run-time commands are not listed";
  EXPECT_EQ(KeyboardMap::KeyText(kKeyCtrl | kKeyShift, 'K'), u"Ctrl+Shift+K");
  ToolbarSet bars;
  bars.bars.push_back({u"Standard", true, {57600, 0, 57603}});
  bars.bars.push_back({HiddenToolbarName(), false, {33602}});
  // The hidden toolbar is part of the set, and is saved and loaded with it, but is not offered for
  // customising.
  EXPECT_EQ(bars.Customisable().size(), 1u);
  auto st = ProfileStore::CreateInMemory();
  keys.Save(*st, u"K");
  bars.Save(*st, u"B");
  KeyboardMap keys2;
  ToolbarSet bars2;
  ASSERT_TRUE(keys2.Load(*st, u"K"));
  ASSERT_TRUE(bars2.Load(*st, u"B"));
  EXPECT_EQ(keys2, keys);
  EXPECT_EQ(bars2, bars);
  // Three bytes do not make a valid key record. The load must fail and leave the map loaded before
  // unchanged.
  st->SetBinary(u"K", u"Keys", {1, 2, 3});
  EXPECT_FALSE(keys2.Load(*st, u"K"));
  EXPECT_EQ(keys2, keys);
  EXPECT_FALSE(IsCustomisableCommand(33602));
  EXPECT_FALSE(IsCustomisableCommand(36500));
  EXPECT_TRUE(IsCustomisableCommand(34098));
}

}  // namespace
