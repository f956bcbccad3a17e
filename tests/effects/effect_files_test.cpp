// Effects as files and as script objects: preset files (new and old format,
// damaged ones), records of older versions, and the named properties.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "components/values/qj_value.h"
#include "effects/effect_options.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_hide.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_transform.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"

namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;
using kovrin::test::TempDir;

// Gives an empty vector when the file can't be opened, so a caller checks the size before it
// indexes. The stream-buffer iterators take each byte as it is and skip no white space.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The folder has to exist already, since a stream creates none, and
// the file is closed on return, so a load that follows sees every byte.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

CString Path(const std::string& p) { return CString::FromUtf8(p); }

// ---------------------------------------------------------------------------
// Preset files

TEST(PresetFile, SavedFadeOutLoadsAsAFadeOut) {
  // Declared before the list and the effects, so it is destroyed after them.
  ScopedServices<> services;
  TempDir dir;
  CEffectList list;
  CEffectFade fade(&list, true);
  fade.SetDuration(14);
  ASSERT_TRUE(SaveEffectFile(fade, Path(dir.File("Slow out.qfx"))));
  EXPECT_EQ(fade.GetName(), CString(u"Slow out")) << "the effect takes the file's title";
  const std::vector<BYTE> bytes = ReadBytes(dir.File("Slow out.qfx"));
  // Stops the test on a short or missing file, so that the index below stays in range.
  ASSERT_GT(bytes.size(), 8u);
  // The first byte tells the formats apart: a saved file starts with 0xFF, and the old-format test
  // checks that a bare record does not.
  EXPECT_EQ(bytes[0], 0xFF);
  kovrin::test::WriteArtifact(".qfx", bytes);

  std::unique_ptr<CEffectObj> loaded(LoadEffectFile(&list, Path(dir.File("Slow out.qfx"))));
  // The cast gives null both for a failed load and for an effect of another type, so the one check
  // below covers both. The unique_ptr stays the owner.
  auto* back = dynamic_cast<CEffectFade*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsFadeOut());
  EXPECT_EQ(back->GetDuration(), 14);
  EXPECT_EQ(back->GetName(), CString(u"Slow out"));
}

// Puts the same bytes into two folders, so only the folder's name can decide the type, then
// repeats the load with a prompt installed.
TEST(PresetFile, OldFormatTakesItsTypeFromTheFolder) {
  ScopedServices<> services;
  TempDir dir;
  CEffectList list;
  CEffectTransform move(&list);
  move.SetDuration(6);
  // The old format: the record alone.
  const std::vector<BYTE> record = StoreWith([&](CArchive& ar) { move.Serialize(ar); });
  // A record that began with 0xFF could not be told from the new format, and the test would no
  // longer reach the old one.
  ASSERT_NE(record[0], 0xFF);
  for (const char* folder : {"Move", "Mine"}) {
    const std::string sub = dir.File(folder);
    ::mkdir(sub.c_str(), 0755);
    WriteBytes(sub + "/Drift.qfx", record);
    std::unique_ptr<CEffectObj> loaded(LoadEffectFile(&list, Path(sub + "/Drift.qfx")));
    if (std::string(folder) == "Move") {
      auto* back = dynamic_cast<CEffectTransform*>(loaded.get());
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->GetDuration(), 6);
      EXPECT_EQ(back->GetName(), CString(u"Drift"));
    } else {
      EXPECT_EQ(loaded, nullptr) << "a folder that names no type, and no one to ask";
    }
  }
  // With someone to ask: the type the user names, or nothing after Cancel.
  int asked = 0;
  // The prompt captures this by reference, so each later assignment changes its next answer
  // without installing it again. An empty string stands for Cancel.
  CString answer(u"Move");
  // The prompt is shared state outside this test and refers to the locals asked and answer.
  SetEffectTypePrompt([&] {
    ++asked;
    return answer;
  });
  std::unique_ptr<CEffectObj> named(LoadEffectFile(&list, Path(dir.File("Mine/Drift.qfx"))));
  EXPECT_EQ(asked, 1);
  auto* back = dynamic_cast<CEffectTransform*>(named.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDuration(), 6);
  std::unique_ptr<CEffectObj> inMove(LoadEffectFile(&list, Path(dir.File("Move/Drift.qfx"))));
  EXPECT_EQ(asked, 1) << "a folder that names the type asks nothing";
  answer.Empty();
  EXPECT_EQ(LoadEffectFile(&list, Path(dir.File("Mine/Drift.qfx"))), nullptr) << "cancelled";
  answer = CString(u"Sparkle");
  EXPECT_EQ(LoadEffectFile(&list, Path(dir.File("Mine/Drift.qfx"))), nullptr) << "a typed name of no type";
  // Takes the prompt out before asked and answer go out of scope; a later load that asked would
  // otherwise use dead references. It also leaves later tests with no one to ask.
  SetEffectTypePrompt(nullptr);
}

TEST(PresetFile, DamagedOrMissingFilesLoadNothingAndKeepSettings) {
  ScopedServices<> services;
  TempDir dir;
  CEffectList list;
  CEffectTransform move(&list);
  ASSERT_TRUE(SaveEffectFile(move, Path(dir.File("good.qfx"))));
  std::vector<BYTE> bytes = ReadBytes(dir.File("good.qfx"));
  // Keeps the first half, so the file begins as a good one does and the data runs out partway
  // through.
  bytes.resize(bytes.size() / 2);
  WriteBytes(dir.File("cut.qfx"), bytes);
  EXPECT_EQ(LoadEffectFile(&list, Path(dir.File("cut.qfx"))), nullptr);
  EXPECT_EQ(LoadEffectFile(&list, Path(dir.File("none.qfx"))), nullptr);
  // A valid file still loads nothing without a list for the effect.
  EXPECT_EQ(LoadEffectFile(nullptr, Path(dir.File("good.qfx"))), nullptr);

  CEffectTransform target(&list);
  // Both values differ from those of a new Move, whose duration is 10, so settings written before
  // the damage is noticed would show.
  target.SetStartFrame(40);
  target.SetDuration(3);
  EXPECT_FALSE(LoadEffectSettingsFromFile(target, CString(u"cut"), Path(dir.File("cut.qfx"))));
  EXPECT_EQ(target.GetDuration(), 3) << "a damaged file leaves the settings as they were";
  EXPECT_EQ(target.GetStartFrame(), 40);
  ASSERT_TRUE(LoadEffectSettingsFromFile(target, CString(u"good"), Path(dir.File("good.qfx"))));
  // The good file was saved from an untouched Move: the duration goes from 3 to its 10, while the
  // start frame stays at the target's 40.
  EXPECT_EQ(target.GetDuration(), 10);
  EXPECT_EQ(target.GetStartFrame(), 40) << "a preset never moves an effect in time";
}

TEST(PresetFile, AFailedSaveKeepsTheOldFile) {
  ScopedServices<> services;
  TempDir dir;
  CEffectList list;
  CEffectTransform move(&list);
  const std::string sub = dir.File("locked");
  ::mkdir(sub.c_str(), 0755);
  ASSERT_TRUE(SaveEffectFile(move, Path(sub + "/a.qfx")));
  const std::vector<BYTE> before = ReadBytes(sub + "/a.qfx");
  ::chmod(sub.c_str(), 0555);
  // Makes the effect differ from the file, so a save that got through would change the bytes
  // compared below.
  move.SetDuration(30);
  // A read-only folder stops new entries, not writes into a file already there, so the refusal
  // expected below depends on the save creating a file in the folder. The result is only kept
  // here, so that the folder is writable again before any check can end the test.
  const bool saved = SaveEffectFile(move, Path(sub + "/a.qfx"));
  ::chmod(sub.c_str(), 0755);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(sub + "/a.qfx"), before);
}

// ---------------------------------------------------------------------------
// Records of older versions

// The stored bytes of a Move whose effect part is `body` at schema `v`: the
// movie-object part of a real record, then the old body, then the Move's own
// schema byte.
std::vector<BYTE> OldRecord(BYTE v, const std::function<void(CArchive&)>& body) {
  CEffectTransform move;
  // An easily found value: it forms part of the byte pattern searched for below.
  move.SetStartFrame(77);
  const std::vector<BYTE> modern = StoreWith([&](CArchive& ar) { ar.WriteObject(&move); });
  // The byte 27 stands where the old record gets v, followed by start frame 77 as a little-endian
  // 32-bit number. If an effect's stored form begins differently one day, this pattern must change
  // with it or the search finds nothing.
  const BYTE head[] = {27, 77, 0, 0, 0};
  auto it = std::search(modern.begin(), modern.end(), std::begin(head), std::end(head));
  EXPECT_NE(it, modern.end());
  std::vector<BYTE> bytes(modern.begin(), it);
  // The fields carry no lengths or names, so body must write just what version v reads, in the
  // same order and widths. One field too many or too few shifts all that follows, the closing byte
  // included.
  const std::vector<BYTE> tail = StoreWith([&](CArchive& ar) {
    ar << v;
    body(ar);
    ar << BYTE(1);
  });
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Goes through the archive's object reading, so the class comes from the record itself. The result
// is null when no Move was read, and the caller owns it.
std::unique_ptr<CEffectTransform> LoadRecord(const std::vector<BYTE>& bytes) {
  CObject* read = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEffectObj)); });
  return std::unique_ptr<CEffectTransform>(dynamic_cast<CEffectTransform*>(read));
}

// One stored setting of 20 bytes: a 32-bit mode and two doubles. The parameter types fix these
// widths.
void Block(CArchive& ar, uint32_t mode, double a, double b) { ar << mode << a << b; }

TEST(OldRecords, Version4ConvertsModesAndUniformAngles) {
  ScopedServices<> services;
  auto back = LoadRecord(OldRecord(4, [](CArchive& ar) {
    ar << int32_t(3) << int32_t(8);   // start frame, duration
    Block(ar, 0, 0, 0);               // start position
    Block(ar, 2, 10, 20);             // end position, absolute
    ar << int32_t(0);                 // end scale not uniform
    Block(ar, 0, 0, 0);
    Block(ar, 1, 50, 60);             // end scale, relative
    ar << int32_t(1);                 // end angle uniform
    Block(ar, 0, 0, 0);
    Block(ar, 2, 30, 0);              // end angle, absolute
    ar << uint32_t(0) << 0.0 << uint32_t(0) << 0.0;  // alphas
    ar << int32_t(64);                // page lock mask
    ar << int32_t(0) << int32_t(0);   // start uniform flags (versions 3 and 4)
    ar << int32_t(1);                 // reset at start
  }));
  ASSERT_NE(back, nullptr);
  // The 3 comes from the old body; 77 here would mean that the modern effect part was still being
  // read.
  EXPECT_EQ(back->GetStartFrame(), 3);
  EXPECT_EQ(back->GetDuration(), 8);
  // Version 4 numbers its modes: 2 becomes ModeSetBoth and 1 becomes ModeAddBoth. Version 9 below
  // stores the mode bits themselves.
  EXPECT_EQ(back->EndKey().positionMode, unsigned(ModeSetBoth));
  EXPECT_EQ(back->EndKey().scaleMode, unsigned(ModeAddBoth));
  EXPECT_EQ(back->EndKey().angleMode, unsigned(ModeSetBoth));
  // The stored y of 0 is ignored because the angle is uniform: 30 + 90 = 120.
  EXPECT_EQ(back->EndKey().yAngle, 120) << "uniform absolute angle: x + 90";
  EXPECT_EQ(back->GetPageLockMask(), 64);
  EXPECT_TRUE(back->IsResetAtStart());
  EXPECT_TRUE(back->IsContinueFromPrevious()) << "no start settings";
  EXPECT_EQ(back->GetMotionPathTypeAtKeyframe(), 0);
}

TEST(OldRecords, Version9WithStartSettingsDoesNotContinue) {
  ScopedServices<> services;
  // The two records differ only in the mode of the start position, so that alone decides whether
  // the effect continues from the previous one.
  for (const bool withStart : {false, true}) {
    auto back = LoadRecord(OldRecord(9, [&](CArchive& ar) {
      ar << int32_t(0) << int32_t(5);
      Block(ar, withStart ? uint32_t(ModeSetBoth) : 0u, 1, 2);
      Block(ar, 0, 0, 0);
      for (int i = 0; i < 4; ++i) Block(ar, 0, 0, 0);  // scales and angles
      ar << uint32_t(0) << 0.0 << uint32_t(ModeSetX) << 50.0;
      ar << int32_t(0) << int32_t(0);  // page lock mask, reset at start
      ar << uint32_t(0) << uint32_t(0);
      for (int i = 0; i < 8; ++i) ar << int32_t(i);
      for (int i = 0; i < 6; ++i) ar << double(100 + i);
      for (int i = 0; i < 5; ++i) ar << double(i);
      for (int i = 0; i < 10; ++i) ar << int32_t(i == 0 ? 1 : 0);
      ar << int32_t(5) << int32_t(1) << int32_t(0);  // kind, orient, override
    }));
    ASSERT_NE(back, nullptr) << withStart;
    EXPECT_EQ(back->IsContinueFromPrevious(), !withStart);
    EXPECT_EQ(back->GetMotionPathTypeAtKeyframe(), 1) << "any non-zero kind becomes smooth";
    EXPECT_TRUE(back->IsOrientToPath());
    EXPECT_EQ(back->EndKey().alpha, 50);
    // Of the eight numbers 0 to 7, the pair 2 and 3 is red's start and end.
    EXPECT_EQ(back->EndKey().redOffset, 3) << "offsets alternate start and end";
    EXPECT_EQ(back->EndKey().greenPercent, 103);
    // The six percents run from 100 to 105 in start and end pairs, so the end takes 101, 103 and
    // 105, which are not equal.
    EXPECT_EQ(back->EndKey().separateChannels, 1) << "differing percents";
    EXPECT_TRUE(back->Easing(kEasePosition).easeAtStart);
    // The last of the five accelerations 0 to 4.
    EXPECT_EQ(back->Easing(kEaseColor).acceleration, 4);
  }
}

// ---------------------------------------------------------------------------
// Named properties

TEST(NamedProperties, FramesDurationAndFlags) {
  ScopedServices<> services;
  CEffectList list;
  std::unique_ptr<CEffectObj> made(MakeEffectForCommand(kCommandMoveEffect, &list));
  auto* move = dynamic_cast<CEffectBase*>(made.get());
  ASSERT_NE(move, nullptr);
  // The end frame is not stored by itself: setting it moves the start, counting both ends, so 30 -
  // 10 + 1 = 21. Reading it back goes the other way, 21 + 10 - 1 = 30.
  EXPECT_TRUE(move->SetScriptProperty(CString(u"endFrame"), CQJValue(30)));
  EXPECT_EQ(move->GetStartFrame(), 21) << "ends at 30, the duration stays 10";
  EXPECT_EQ(move->GetDuration(), 10);
  CQJValue v;
  ASSERT_TRUE(move->GetScriptProperty(CString(u"endFrame"), v));
  EXPECT_EQ(v.ToInt(), 30);
  ASSERT_TRUE(move->GetScriptProperty(CString(u"complex"), v));
  EXPECT_FALSE(v.ToBoolean());
  EXPECT_TRUE(move->SetScriptProperty(CString(u"continueFromPrevious"), CQJValue(false)));
  EXPECT_FALSE(move->IsContinueFromPrevious());
  EXPECT_TRUE(move->SetScriptProperty(CString(u"motionPathType"), CQJValue(1)));
  EXPECT_EQ(move->GetMotionPathType(), 1);

  std::unique_ptr<CEffectObj> hide(MakeEffectForCommand(kCommandRemoveEffect, &list));
  auto* remove = dynamic_cast<CEffectBase*>(hide.get());
  remove->SetScriptProperty(CString(u"duration"), CQJValue(6));
  EXPECT_EQ(remove->GetDuration(), 1) << "a removal has no duration to set";
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Sheet options

TEST(SheetOptions, ShowMoreTabsWritesOnceAndCustomEditingNeedsAuthoring) {
  ScopedAppProfile profile;
  // The options are cached outside the profile, so a value left by an earlier test could otherwise
  // answer here.
  ResetEffectOptionsCache();
  EXPECT_FALSE(IsShowMoreTabs());
  EXPECT_TRUE(ShowMoreTabsOn());
  EXPECT_FALSE(ShowMoreTabsOn()) << "pressing >> twice writes once";
  // The default passed is the opposite of the value expected, here and in the check after
  // switching off, so an entry that was never written fails the test.
  EXPECT_EQ(GetProfileInt(u"Options", u"ShowMoreTabs", 0), 1);
  EXPECT_TRUE(ShowMoreTabsOff());
  EXPECT_EQ(GetProfileInt(u"Options", u"ShowMoreTabs", 1), 0);

  EXPECT_FALSE(SetEffectCustomEditing(true)) << "not without AllowAuthoring";
  EXPECT_FALSE(IsEffectCustomEditingEnabled());
  WriteProfileInt(u"Options", u"AllowAuthoring", 1);
  EXPECT_TRUE(SetEffectCustomEditing(true));
  EXPECT_TRUE(IsEffectCustomEditingEnabled());
  // Custom editing stays switched on here and only the permission goes; the next check shows that
  // the permission is read again on each query, with no cache reset between.
  WriteProfileInt(u"Options", u"AllowAuthoring", 0);
  EXPECT_FALSE(IsEffectCustomEditingEnabled());
  // Leaves nothing of this test's profile in the cache for the tests after it.
  ResetEffectOptionsCache();
}

}  // namespace
