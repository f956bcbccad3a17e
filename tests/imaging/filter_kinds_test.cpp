// Filter kinds: the values an interpolation between two filters gives, whole
// lists blended index by index, the SWF records and the stored form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/filter_kinds.h"
#include "platform/exceptions.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/swf_written.h"

namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// The eased fraction step+1 / count (the effect engine's position).
SFilterEasing At(int step, int count, bool reversed = false) {
  // The other fields keep their defaults, so the start itself is not reached: step 0 of 2 is
  // already one half, and step count-1 is the end. Cases that need fraction 0 fill in the whole
  // struct with its fourth field true.
  SFilterEasing e;
  e.step = step;
  e.count = count;
  e.reversed = reversed;
  return e;
}

// The result is created from the class of the start filter, so its kind never depends on the
// target, which may be of another kind. The caller owns the result.
std::unique_ptr<CFilter> Blend(const CFilter& from, const CFilter* to, const SFilterEasing& e) {
  std::unique_ptr<CFilter> out(static_cast<CFilter*>(from.GetRuntimeClass()->CreateObject()));
  out->Interpolate(&from, to, e);
  return out;
}

template <class T>
const T& As(const std::unique_ptr<CFilter>& f) {
  // A filter of the wrong kind is reported as a failure, and a default object is handed back so
  // that the checks that follow still have something to read instead of a null pointer.
  const T* t = dynamic_cast<const T*>(f.get());
  EXPECT_NE(t, nullptr);
  static const T none;
  return t ? *t : none;
}

TEST(FilterInterpolation, EveryKindBlendsItsOwnFields) {
  // Both ends are factories, because filters are held by unique_ptr and a case in an initializer
  // list has to be copyable. The check receives the blended filter and is written for the kind of
  // the start.
  struct Case {
    std::string name;
    std::function<std::unique_ptr<CFilter>()> from, to;
    SFilterEasing at;
    std::function<void(const std::unique_ptr<CFilter>&)> check;
  };
  auto blur = [](double x, double y, WORD passes) {
    auto f = std::make_unique<CBlurFilter>();
    f->m_blurX = x, f->m_blurY = y, f->m_passes = passes;
    return f;
  };
  auto glow = [](CColor c, float strength, bool inner) {
    auto f = std::make_unique<CGlowFilter>();
    f->m_color = c, f->m_strength = strength, f->m_inner = inner;
    return f;
  };
  // Strength and knockout are set away from a new filter's values so that the case blending toward
  // a blur can show that they are carried over and not reset.
  auto shadow = [](double angle, double distance) {
    auto f = std::make_unique<CDropShadowFilter>();
    f->m_angle = angle, f->m_distance = distance;
    f->m_strength = 50;
    f->m_knockout = true;
    return f;
  };
  const std::vector<Case> cases = {
      {"blur half way", [&] { return blur(0, 4, 1); }, [&] { return blur(10, 8, 3); }, At(0, 2),
       [](const auto& f) {
         // Fraction one half: 0 to 10 gives 5, 4 to 8 gives 6, and the whole-numbered passes go
         // from 1 to 3 by way of 2.
         EXPECT_EQ(As<CBlurFilter>(f).m_blurX, 5);
         EXPECT_EQ(As<CBlurFilter>(f).m_blurY, 6);
         EXPECT_EQ(As<CBlurFilter>(f).m_passes, 2);
       }},
      {"blur at the last step is the end", [&] { return blur(0, 4, 1); }, [&] { return blur(10, 8, 3); }, At(4, 5),
       [](const auto& f) { EXPECT_EQ(As<CBlurFilter>(f).m_blurX, 10); }},
      {"reversed runs from the end", [&] { return blur(0, 0, 1); }, [&] { return blur(10, 0, 1); }, At(0, 4, true),
       [](const auto& f) { EXPECT_EQ(As<CBlurFilter>(f).m_blurX, 7.5); }},
      {"glow colour, alpha, strength; inner turns at half way", [&] { return glow(CColor(0, 0, 0, 255), 100, false); },
       [&] { return glow(CColor(255, 0, 100, 55), 200, true); }, At(0, 2),
       [](const auto& f) {
         // Channels round to the nearest value: red runs from 0 to 255 and 127.5 becomes 128,
         // while alpha runs from 255 down to 55 and gives 155. A flag cannot be blended, so it
         // switches to the end's value once the fraction reaches one half, that point included.
         const auto& g = As<CGlowFilter>(f);
         EXPECT_EQ(g.m_color.GetRed(), 128);
         EXPECT_EQ(g.m_color.GetGreen(), 0);
         EXPECT_EQ(g.m_color.GetBlue(), 50);
         EXPECT_EQ(g.m_color.GetAlpha(), 155);
         EXPECT_EQ(g.m_strength, 150);
         EXPECT_TRUE(g.m_inner);
       }},
      {"a flag keeps the start before half way", [&] { return glow(CColor(0, 0, 0), 100, false); },
       [&] { return glow(CColor(0, 0, 0), 100, true); }, At(0, 4),
       [](const auto& f) { EXPECT_FALSE(As<CGlowFilter>(f).m_inner); }},
      {"angles are not wrapped", [&] { return shadow(350, 0); }, [&] { return shadow(10, 20); }, At(0, 2),
       [](const auto& f) {
         // The plain mean of 350 and 10. Going the short way round the circle would give 0
         // instead.
         EXPECT_EQ(As<CDropShadowFilter>(f).m_angle, 180);
         EXPECT_EQ(As<CDropShadowFilter>(f).m_distance, 10);
       }},
      {"a drop shadow toward a blur moves only the blur fields", [&] { return shadow(30, 4); },
       [&] { return blur(20, 20, 1); }, At(0, 2),
       [](const auto& f) {
         // Blur size and passes are the fields the two kinds share. A new shadow has a blur of 5
         // and 3 passes, so half way to 20 and 1 they are 12.5 and 2; the rest has no partner in
         // the target and stays at the start's values.
         const auto& d = As<CDropShadowFilter>(f);
         EXPECT_EQ(d.GetKind(), kFilterDropShadow);
         EXPECT_EQ(d.m_blurX, 12.5);
         EXPECT_EQ(d.m_passes, 2);
         EXPECT_EQ(d.m_angle, 30);
         EXPECT_EQ(d.m_distance, 4);
         EXPECT_EQ(d.m_strength, 50);
         EXPECT_TRUE(d.m_knockout);
       }},
      {"bevel highlight and on top",
       [] { return std::make_unique<CBevelFilter>(); },
       [] {
         // A new bevel has a white highlight, so a red channel of 0 at the last step can only come
         // from this black one.
         auto b = std::make_unique<CBevelFilter>();
         b->m_highlight = CColor(0, 0, 0, 255);
         b->m_onTop = true;
         return b;
       },
       At(3, 4),
       [](const auto& f) {
         EXPECT_EQ(As<CBevelFilter>(f).m_highlight.GetRed(), 0);
         EXPECT_TRUE(As<CBevelFilter>(f).m_onTop);
       }},
      {"a two-stop gradient into a three-stop one", [] { return std::make_unique<CGradientGlowFilter>(); },
       [] {
         // A new gradient has two stops, transparent white at ratio 0 and opaque black at 255. The
         // colours here are words with alpha in the top byte.
         auto g = std::make_unique<CGradientGlowFilter>();
         g->m_colors = {0xFF0000FF, 0xFF00FF00, 0x80FF0000};
         g->m_ratios = {0, 100, 200};
         return g;
       },
       At(0, 2),
       [](const auto& f) {
         // The result takes the longer stop count. Stop 2 blends 0xFF000000 with 0x80FF0000: alpha
         // 191.5 rounds to 0xC0 and red 127.5 to 0x80. Its ratio is the mean of 255 and 200,
         // 227.5, rounded to 228.
         const auto& g = As<CGradientGlowFilter>(f);
         ASSERT_EQ(g.m_colors.size(), 3u);
         // The third stop runs from the first gradient's last colour (black,
         // opaque) at ratio 255.
         EXPECT_EQ(g.m_colors[2], 0xC0800000u);
         EXPECT_EQ(g.m_ratios[2], 228);
         EXPECT_EQ(g.m_colors[0], 0x808080FFu);
       }},
      {"colour matrix entries", [] { return std::make_unique<CColorMatrixFilter>(); },
       [] {
         // A new matrix is the identity. A quarter of the way, the diagonal entry going to 0 is
         // 0.75, the one going to 0.5 is 0.875, and the offset going to 100 is 25.
         auto m = std::make_unique<CColorMatrixFilter>();
         m->m_matrix[0][0] = 0;
         m->m_matrix[0][4] = 100;
         m->m_matrix[3][3] = 0.5f;
         return m;
       },
       At(0, 4),
       [](const auto& f) {
         const auto& m = As<CColorMatrixFilter>(f);
         EXPECT_FLOAT_EQ(m.m_matrix[0][0], 0.75f);
         EXPECT_FLOAT_EQ(m.m_matrix[0][4], 25);
         EXPECT_FLOAT_EQ(m.m_matrix[3][3], 0.875f);
         EXPECT_FLOAT_EQ(m.m_matrix[1][1], 1);
       }},
      {"a 1 x 1 convolution sits in the middle of a 4 x 4 one", [] { return std::make_unique<CConvolutionFilter>(); },
       [] {
         // The matrix needs columns times rows entries and the expanded list one entry per row, so
         // all of them are sized together. At the end position the blend must have taken over
         // these sizes and the divisor.
         auto c = std::make_unique<CConvolutionFilter>();
         c->m_columns = c->m_rows = 4;
         c->m_matrix.assign(16, 0.0f);
         c->m_rowExpanded.assign(4, 0);
         c->m_divisor = 3;
         return c;
       },
       SFilterEasing{0, 1, false, true, 0, false, false},  // fraction 1 with a count of 1: the end
       [](const auto& f) {
         const auto& c = As<CConvolutionFilter>(f);
         ASSERT_EQ(c.m_matrix.size(), 16u);
         EXPECT_EQ(c.m_divisor, 3);
         EXPECT_EQ(c.m_rowExpanded.size(), 4u);
       }},
      {"a 3 x 3 convolution into a 5 x 5 one at the start",
       [] {
         // The entries differ from one another, so a shifted or transposed placement in the larger
         // matrix would show.
         auto c = std::make_unique<CConvolutionFilter>();
         c->m_columns = c->m_rows = 3;
         c->m_matrix = {1, 2, 3, 4, 5, 6, 7, 8, 9};
         c->m_rowExpanded.assign(3, 0);
         return c;
       },
       [] {
         auto c = std::make_unique<CConvolutionFilter>();
         c->m_columns = c->m_rows = 5;
         // Ones in the target make a wrong fraction visible: at the start the outer ring must
         // still be 0, with nothing of the target mixed in.
         c->m_matrix.assign(25, 1.0f);
         c->m_rowExpanded.assign(5, 0);
         return c;
       },
       SFilterEasing{0, 3, false, true, 0, false, false},  // end-inclusive: step 0 is the start
       [](const auto& f) {
         const auto& c = As<CConvolutionFilter>(f);
         ASSERT_EQ(c.m_columns, 5);
         ASSERT_EQ(c.m_rows, 5);
         for (int i = 0; i < 5; ++i)
           for (int j = 0; j < 5; ++j) {
             // The 3 x 3 block sits one cell in from each edge. At takes the column first, while
             // the entries are stored row by row: column 1, row 1 holds 1 and column 3, row 3
             // holds (3 - 1) * 3 + 3 = 9.
             const bool inside = i >= 1 && i <= 3 && j >= 1 && j <= 3;
             EXPECT_EQ(c.At(j, i), inside ? float((i - 1) * 3 + j) : 0.0f) << j << "," << i;
           }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto from = c.from();
    const auto to = c.to();
    c.check(Blend(*from, to.get(), c.at));
  }
}

TEST(FilterInterpolation, OneByOneIntoFourByFourPlacesTheEntryAtColumnTwoRowTwo) {
  // An even size has no middle cell. Of the three spare columns and rows, two go before the entry
  // and one after it, which puts it at index 2.
  CConvolutionFilter one;
  one.m_matrix = {7};
  CConvolutionFilter four;
  four.m_columns = four.m_rows = 4;
  four.m_matrix.assign(16, 0.0f);
  four.m_rowExpanded.assign(4, 0);
  // Step 0 with the end-inclusive flag is fraction 0, so the 7 arrives unscaled.
  const SFilterEasing start{0, 3, false, true, 0, false, false};
  const auto f = Blend(one, &four, start);
  EXPECT_EQ(As<CConvolutionFilter>(f).At(2, 2), 7);
  EXPECT_EQ(As<CConvolutionFilter>(f).At(1, 1), 0);
}

TEST(FilterInterpolation, ListsBlendIndexByIndexAndKeepTheStartLength) {
  auto* blur = new CBlurFilter();
  blur->m_blurX = 0;
  blur->SetPresetName(CString(u"/presets/a.qft"));
  auto* glow = new CGlowFilter();
  // Not a new glow's value, so the check on the second filter can tell a blended copy from a
  // freshly made one. The pointer is used again for that comparison and has to stay valid after
  // Add.
  glow->m_inner = true;
  CFilterList from;
  from.Add(blur);
  from.Add(glow);
  auto* endBlur = new CBlurFilter();
  endBlur->m_blurX = 20;
  endBlur->SetPresetName(CString(u"/presets/b.qft"));
  CFilterList to;
  // The target is one filter shorter than the start, which leaves the glow without a partner.
  to.Add(endBlur);
  to.SetRowPath({1, 2});

  // Without a target the list returns itself and makes no copy, so a caller must not delete this
  // result. With a target it returns a new list that the caller owns, as the unique_ptr below
  // does.
  EXPECT_EQ(from.Interpolate(nullptr, At(0, 2)), &from);
  struct Step {
    int step;
    double blurX;
    const char16_t* preset;
  };
  // Step 0 of 2 is half way: the blur is 10 and the preset name is empty, since the values match
  // neither preset. Step 1 of 2 is the end, where the values are the target's again and so is its
  // name.
  for (const Step& s : {Step{0, 10, u""}, Step{1, 20, u"/presets/b.qft"}}) {
    std::unique_ptr<CFilterList> mid(from.Interpolate(&to, At(s.step, 2)));
    ASSERT_EQ(mid->GetCount(), 2);
    EXPECT_EQ(static_cast<CBlurFilter*>(mid->GetAt(0))->m_blurX, s.blurX);
    EXPECT_EQ(mid->GetAt(0)->GetPresetName(), CString(s.preset));
    // The second has no partner: it is the start filter blended with itself.
    EXPECT_TRUE(mid->GetAt(1)->IsEqual(glow));
    EXPECT_TRUE(static_cast<CGlowFilter*>(mid->GetAt(1))->m_inner);
    // Only the target was given a row path, so the blended list takes it from there, also half
    // way.
    EXPECT_EQ(mid->GetRowPath(), (std::vector<int>{1, 2}));
  }
  // At the start the preset name is the start's.
  std::unique_ptr<CFilterList> first(from.Interpolate(&to, SFilterEasing{0, 3, false, true, 0, false, false}));
  EXPECT_EQ(first->GetAt(0)->GetPresetName(), CString(u"/presets/a.qft"));
}

// Filter records belong to SWF 8 and later, so the writer is set to that version first. The result
// is the bytes of this one record, starting with the byte that names the filter kind.
std::vector<BYTE> Record(const CFilter& f) {
  CSwf w;
  w.SetSwfVersion(8);
  f.WriteSwf(w);
  return kovrin::test::Written(w);
}

TEST(FilterRecords, KindsWriteTheirSwfRecords) {
  using Bytes = std::vector<BYTE>;
  struct Case {
    std::string name;
    std::function<std::unique_ptr<CFilter>()> make;
    Bytes want;
  };
  // Multi-byte numbers are stored low byte first. Blur sizes, angles and distances are 16.16 fixed
  // point, so 5 is 0, 0, 5, 0; strengths are 8.8 fixed point. Colours go out as red, green, blue,
  // alpha, unlike the words in m_colors.
  const std::vector<Case> cases = {
      {"a blur of 40000 pixels saturates; 40 passes become 31",
       [] {
         // 40000 is beyond the signed 16.16 range and becomes its largest value, 0x7FFFFFFF, where
         // a plain conversion would turn negative. 1.5 is 0x00018000. The passes have five bits
         // above three unused ones, hence 31 << 3.
         auto b = std::make_unique<CBlurFilter>();
         b->m_blurX = 40000;
         b->m_blurY = 1.5;
         b->m_passes = 40;
         b->Normalize();
         return b;
       },
       {1, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x01, 0x00, 31 << 3}},
      {"glow: strength 100 % is 0x0100, 20 passes stay 20",
       [] {
         // In the last byte the low five bits hold the passes, so 20 fits; 0x20 is the flag that
         // keeps the object itself drawn.
         auto g = std::make_unique<CGlowFilter>();
         g->m_color = CColor(1, 2, 3, 4);
         g->m_passes = 20;
         return g;
       },
       {2, 1, 2, 3, 4, 0, 0, 5, 0, 0, 0, 5, 0, 0x00, 0x01, 0x20 | 20}},
      {"drop shadow at 45 degrees, strength -12800 %",
       [] {
         // -12800 % is -128, the lowest 8.8 value, 0x8000. The angle is written in radians: 45
         // degrees is 0.7854, times 65536 is 0xC910. Hiding the object clears 0x20, which leaves
         // 0x80 for the inner shadow and the 3 passes.
         auto d = std::make_unique<CDropShadowFilter>();
         d->m_strength = -12800;
         d->m_inner = true;
         d->m_hideObject = true;
         return d;
       },
       {0, 0, 0, 0, 255, 0, 0, 5, 0, 0, 0, 5, 0, 0x10, 0xC9, 0, 0, 0, 0, 5, 0, 0x00, 0x80, 0x80 | 3}},
      {"bevel: 20 passes written as 15",
       [] {
         // The on-top flag takes bit 0x10, which leaves four bits for the passes. Without the
         // limit of 15, a count of 20 would spill into that flag.
         auto b = std::make_unique<CBevelFilter>();
         b->m_passes = 20;
         b->m_onTop = true;
         return b;
       },
       // The highlight (white) first, then the shadow (black).
       {3, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 5, 0, 0, 0, 5, 0, 0x10, 0xC9, 0, 0, 0, 0, 5, 0, 0x00, 0x01,
        0x20 | 0x10 | 15}},
      {"a new gradient glow", [] { return std::make_unique<CGradientGlowFilter>(); },
       {4, 2, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 5, 0, 0, 0, 5, 0, 0x10, 0xC9, 0, 0, 0,
        0, 5, 0, 0x00, 0x01, 0x20 | 3}},
      {"the identity colour matrix", [] { return std::make_unique<CColorMatrixFilter>(); },
       [] {
         // The lambda is called on the spot to build the 20 floats row by row. 0x3F800000 is 1.0f,
         // and the fifth column, the offset, is zero in each of the four rows.
         Bytes b = {6};
         for (int row = 0; row < 4; ++row)
           for (int col = 0; col < 5; ++col) {
             const Bytes one = {0x00, 0x00, 0x80, 0x3F}, zero = {0, 0, 0, 0};
             const Bytes& v = row == col ? one : zero;
             b.insert(b.end(), v.begin(), v.end());
           }
         return b;
       }()},
      {"a convolution that clamps", [] {
         // One column and one row, then divisor 1, bias 0, the single entry 1, the default colour
         // and the flags, where 0x02 is clamp.
         auto c = std::make_unique<CConvolutionFilter>();
         c->m_clamp = true;
         return c;
       },
       {5, 1, 1, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0x02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Record(*c.make()), c.want);
  }
}

// WriteObject stores the class along with the data, so reading creates the original kind and
// CFilter only names the base it must have. The caller owns the result and has to check it for
// null.
std::unique_ptr<CFilter> RoundTrip(const CFilter& f) {
  const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&f); });
  CObject* back = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { back = ar.ReadObject(RUNTIME_CLASS(CFilter)); });
  return std::unique_ptr<CFilter>(dynamic_cast<CFilter*>(back));
}

TEST(FilterArchive, EveryKindComesBackEqualAndDifferencesShow) {
  auto glow = std::make_unique<CGlowFilter>();
  glow->m_hideObject = true;
  auto gradient = std::make_unique<CGradientBevelFilter>();
  // Three stops instead of a new filter's two, so the stored count matters and not only the
  // values.
  gradient->m_colors = {1, 2, 3};
  gradient->m_ratios = {0, 9, 255};
  auto matrix = std::make_unique<CColorMatrixFilter>();
  matrix->m_matrix[2][4] = 12;
  matrix->m_rowExpanded[1] = true;
  auto conv = std::make_unique<CConvolutionFilter>();
  // Two columns in the one default row need exactly two entries; loading refuses a matrix of any
  // other length.
  conv->m_columns = 2;
  conv->m_matrix = {1, 2};
  conv->m_defaultColor = CColor(9, 8, 7, 6);
  // Filled by push_back because an initializer list would have to copy the unique_ptrs.
  std::vector<std::unique_ptr<CFilter>> kinds;
  kinds.push_back(std::make_unique<CBlurFilter>());
  kinds.push_back(std::move(glow));
  kinds.push_back(std::make_unique<CDropShadowFilter>());
  kinds.push_back(std::make_unique<CBevelFilter>());
  kinds.push_back(std::make_unique<CGradientGlowFilter>());
  kinds.push_back(std::move(gradient));
  kinds.push_back(std::move(matrix));
  kinds.push_back(std::move(conv));
  for (const auto& f : kinds) {
    SCOPED_TRACE(f->GetRuntimeClass()->m_lpszClassName);
    const auto back = RoundTrip(*f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), f->GetRuntimeClass());
    EXPECT_TRUE(back->IsEqual(f.get()));
    // A second comparison that does not rely on IsEqual: the reloaded filter must also export the
    // same bytes.
    EXPECT_EQ(Record(*back), Record(*f));
  }
  // Only the colour's alpha differs; a glow and a drop shadow are different
  // kinds; one ratio differs.
  CGlowFilter a, b;
  b.m_color.SetAlpha(3);
  EXPECT_FALSE(a.IsEqual(&b));
  CDropShadowFilter shadow;
  // Asked from both sides, because the answer must not depend on which filter does the comparing.
  EXPECT_FALSE(a.IsEqual(&shadow));
  EXPECT_FALSE(shadow.IsEqual(&a));
  CGradientGlowFilter g1, g2;
  g2.m_ratios[1] = 254;
  EXPECT_FALSE(g1.IsEqual(&g2));
}

TEST(FilterArchive, AConvolutionWhoseMatrixDisagreesWithItsSizeIsRefused) {
  CConvolutionFilter conv;
  conv.m_columns = 3;  // three columns but one entry
  // Storing does not object to the mismatch; the check comes on loading, before the entries can be
  // used with the wrong size.
  const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&conv); });
  // The delete matters only if nothing is thrown: the object is then released and the expectation
  // fails.
  EXPECT_THROW(LoadWith(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CFilter)); }), CException);
}

// A preset file: the class name as an 8-bit archive string, then the
// filter's stored form.
std::string PresetBytes(const std::string& className, const CObject* filter, size_t cut = 0) {
  // The length goes into a single byte, which is enough for the short names used here. An empty
  // name still gives one zero byte, so that case has a file, unlike an empty string.
  std::string bytes(1, char(className.size()));
  bytes += className;
  if (filter) {
    // Serialize is called directly, without WriteObject, because the class is already given by the
    // name in front. The cut is limited to the body's length, so it can never reach into the name.
    const std::vector<BYTE> body = StoreWith([&](CArchive& ar) { const_cast<CObject*>(filter)->Serialize(ar); });
    bytes.append(body.begin(), body.end() - std::ptrdiff_t(std::min(cut, body.size())));
  }
  return bytes;
}

TEST(FilterPresets, APresetFileLoadsItsFilterOrNothing) {
  kovrin::test::TempDir dir;
  CDropShadowFilter shadow;
  shadow.m_angle = 30;
  shadow.m_color = CColor(10, 20, 30, 40);
  // A serializable class that can be created by name but is not a filter, so the loader has to
  // check the kind and not only that the name is known.
  CFilterList notAFilter;
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    bool loads;
  };
  const Case cases[] = {
      {"a drop shadow", PresetBytes("CDropShadowFilter", &shadow), true},
      {"no file", "", false},
      {"an empty class name", PresetBytes("", nullptr), false},
      {"a class that is no filter", PresetBytes("CFilterList", &notAFilter), false},
      {"an unknown class", PresetBytes("CNoSuchFilter", &shadow), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".qft");
    if (!c.bytes.empty()) kovrin::test::WriteFileText(path, c.bytes);
    std::unique_ptr<CFilter> f(LoadFilterPreset(CString::FromUtf8(path)));
    ASSERT_EQ(f != nullptr, c.loads);
    if (!f) continue;
    EXPECT_EQ(f->GetPresetName(), CString::FromUtf8(path));
    // Loading put the file's path into the preset name, which the original does not have. It is
    // set back so that the comparison is about the filter's own values.
    f->SetPresetName(shadow.GetPresetName());
    EXPECT_TRUE(f->IsEqual(&shadow));
  }
  // A record cut short is an error for the caller to report, not a filter.
  const std::string cut = dir.File("cut.qft");
  // The name is intact and the last five bytes of the filter are missing, so the failure comes
  // while its fields are read. That throws, whereas a missing file or an unusable name gives null.
  kovrin::test::WriteFileText(cut, PresetBytes("CDropShadowFilter", &shadow, 5));
  EXPECT_THROW(delete LoadFilterPreset(CString::FromUtf8(cut)), CException);
}

}  // namespace
