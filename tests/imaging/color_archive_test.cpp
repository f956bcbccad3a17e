// Archive forms of CColor and CColorTransform, from bytes laid out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"

namespace {

using Bytes = std::vector<BYTE>;

using Builder = kovrin::test::ArchiveBytes;

Bytes Store(const CObject& object) {
  return kovrin::test::StoreWith([&](CArchive& ar) { const_cast<CObject&>(object).Serialize(ar); });
}

void Load(const Bytes& bytes, CObject& object) {
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { object.Serialize(ar); });
}

TEST(CColorArchiveTest, EveryVersion) {
  // Current: version 3, four bytes, three doubles bit for bit.
  CColor teal(0, 128, 128, 200);
  teal.SetHSV(180.25, 0.5, 0.3);
  Builder current;
  current.U8(3).U8(teal.GetRed()).U8(teal.GetGreen()).U8(teal.GetBlue()).U8(200);
  current.F64(180.25).F64(0.5).F64(0.3);
  EXPECT_EQ(Store(teal), current.b);
  CColor back;
  Load(current.b, back);
  EXPECT_TRUE(back.IsEqual(teal));

  // Version 2: the channels as 32-bit integers (low byte kept), then the
  // stored doubles as they are.
  Builder v2;
  v2.U8(2).I32(0x1FF).I32(0).I32(0).I32(0x180).F64(10).F64(0.25).F64(0.75);
  CColor two;
  Load(v2.b, two);
  EXPECT_EQ(two.GetARGB(), 0x80FF0000u);
  EXPECT_EQ(two.GetHue(), 10);
  EXPECT_EQ(two.GetSaturation(), 0.25);

  // Versions 0 and 1: the integers only; hue, saturation and value follow
  // the channels, also in a colour that carried the mixed-selection mark.
  for (unsigned version : {0u, 1u}) {
    Builder old;
    old.U8(version).I32(0).I32(255).I32(0).I32(255);
    CColor green;
    green.SetHSV(0, 0, -1);
    Load(old.b, green);
    EXPECT_EQ(green.GetARGB(), 0xFF00FF00u);
    EXPECT_EQ(green.GetHue(), 120);
    EXPECT_EQ(green.GetValue(), 1);
  }

  // Non-finite doubles of a damaged file are recomputed from the channels.
  Builder nan;
  nan.U8(3).U8(255).U8(0).U8(0).U8(255).F64(std::numeric_limits<double>::quiet_NaN()).F64(1).F64(1);
  CColor red;
  Load(nan.b, red);
  EXPECT_EQ(red.GetHue(), 0);
  EXPECT_EQ(red.GetSaturation(), 1);

  Builder newer;
  newer.U8(4).U8(0).U8(0).U8(0).U8(255).F64(0).F64(0).F64(0);
  CColor refused;
  EXPECT_THROW(Load(newer.b, refused), CUserException);
}

TEST(CColorTransformArchiveTest, TermsInDeclarationOrder) {
  // alpha multiply, alpha add, red multiply, red add, green, then blue.
  const CColorTransform t(128, 512, 256, -256, 10, -20, 0, 255);
  Builder want;
  want.U8(1).I32(128).I32(10).I32(512).I32(-20).I32(256).I32(0).I32(-256).I32(255);
  EXPECT_EQ(Store(t), want.b);
  CColorTransform back;
  Load(want.b, back);
  EXPECT_EQ(back, t);
  Builder newer;
  newer.U8(2);
  for (int i = 0; i < 8; ++i) newer.I32(0);
  EXPECT_THROW(Load(newer.b, back), CUserException);
}

TEST(CColorArchiveTest, BothAreSerializableClasses) {
  // Written as objects, they come back as objects of their own classes.
  const CColor colour(1, 2, 3, 4);
  const CColorTransform transform(1, 2, 3, 4, 5, 6, 7, 8);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&colour);
    ar.WriteObject(&transform);
    ar.Close();
  }
  Bytes stored(file.GetData(), file.GetData() + file.GetLength());
  Builder head;
  head.NewClass("CColor", 3);
  ASSERT_GE(stored.size(), head.b.size());
  EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), stored.begin()));
  CMemFile in(stored.data(), UINT(stored.size()));
  CArchive ar(&in, CArchive::load);
  std::unique_ptr<CObject> c(ar.ReadObject(RUNTIME_CLASS(CColor)));
  std::unique_ptr<CObject> t(ar.ReadObject(RUNTIME_CLASS(CColorTransform)));
  ASSERT_TRUE(c && t);
  EXPECT_TRUE(static_cast<CColor&>(*c).IsEqual(colour));
  EXPECT_EQ(static_cast<CColorTransform&>(*t), transform);
  EXPECT_TRUE(RUNTIME_CLASS(CColor)->IsSerializable());
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CColorTransform"));
  ASSERT_TRUE(made);
  EXPECT_TRUE(static_cast<CColorTransform&>(*made).IsIdentity());
}

}  // namespace
