// Archive form of CMatrix3, from bytes laid out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/values/matrix3.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Builder : kovrin::test::BasicArchiveBytes<Builder> {
  Builder& Values(const double (&m)[9]) {
    for (double v : m) F64(v);
    return *this;
  }
};

Bytes Store(CMatrix3& m) {
  return kovrin::test::StoreWith([&](CArchive& ar) { m.Serialize(ar); });
}

void Load(const Bytes& bytes, CMatrix3& m) {
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { m.Serialize(ar); });
}

TEST(CMatrix3ArchiveTest, CurrentFormKeepsTurns) {
  CMatrix3 m;
  m.SetRotationSkew(400, 490);
  m.SetTranslation(CDoublePoint(20, -60));
  // Nine values, rotation, skew, scale x, scale y, then the flags with the
  // two bits swapped (stored bit 0: scale valid, bit 1: rotation valid).
  Builder want;
  want.U8(2);
  for (int i = 0; i < 9; ++i) want.F64(m[i]);
  want.F64(400).F64(490).F64(1).F64(1).U8(3);
  EXPECT_EQ(Store(m), want.b);
  CMatrix3 back;
  Load(want.b, back);
  EXPECT_TRUE(back.IsEqual(m));
  EXPECT_EQ(back.GetRotation(), CDoublePoint(400, 490));

  // Only the scale cached: stored flag bit 0 alone.
  CMatrix3 scaleOnly(2, 0, 0, 0, 3, 0, 0, 0, 1);
  scaleOnly.GetScale();
  Builder one;
  one.U8(2).Values({2, 0, 0, 0, 3, 0, 0, 0, 1}).F64(0).F64(0).F64(2).F64(3).U8(1);
  EXPECT_EQ(Store(scaleOnly), one.b);
}

TEST(CMatrix3ArchiveTest, OlderAndDamagedForms) {
  // Version 1: the nine values only; the cache is rebuilt on demand.
  Builder v1;
  v1.U8(1).Values({0, 2, 0, -2, 0, 0, 5, 6, 1});
  CMatrix3 m;
  Load(v1.b, m);
  EXPECT_EQ(m.GetCacheFlags(), 0);
  EXPECT_EQ(m[6], 5);
  EXPECT_EQ(m.GetScale(), CDoublePoint(2, 2));
  EXPECT_NEAR(m.GetRotation().x, 90, 1e-12);

  // A stored cache that disagrees with the values is repaired; angles that
  // agree up to whole turns keep their turns; NaN values load as 0.
  Builder repaired;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  repaired.U8(2).Values({2, 0, 0, 0, 3, 0, nan, 7, 1}).F64(360).F64(-270).F64(-2).F64(5).U8(3);
  Load(repaired.b, m);
  EXPECT_EQ(m[6], 0);
  EXPECT_EQ(m.GetScale(), CDoublePoint(2, 3));
  EXPECT_EQ(m.GetRotation(), CDoublePoint(360, -270));
  Builder wrongAngle;
  wrongAngle.U8(2).Values({2, 0, 0, 0, 3, 0, 0, 0, 1}).F64(45).F64(90).F64(2).F64(3).U8(3);
  Load(wrongAngle.b, m);
  EXPECT_EQ(m.GetRotation().x, 0);

  Builder newer;
  newer.U8(3).Values({1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_THROW(Load(newer.b, m), CUserException);
}

TEST(CMatrix3ArchiveTest, SerializableClass) {
  CMatrix3 m;
  m.SetScale(2, 4);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&m);
    ar.Close();
  }
  Bytes stored(file.GetData(), file.GetData() + file.GetLength());
  CMemFile in(stored.data(), UINT(stored.size()));
  CArchive ar(&in, CArchive::load);
  std::unique_ptr<CObject> back(ar.ReadObject(RUNTIME_CLASS(CMatrix3)));
  ASSERT_TRUE(back);
  EXPECT_TRUE(static_cast<CMatrix3&>(*back).IsEqual(m));
  EXPECT_EQ(RUNTIME_CLASS(CMatrix3)->m_wSchema & 0xFFFF, 2u);
}

}  // namespace
