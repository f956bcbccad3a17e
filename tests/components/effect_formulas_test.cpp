// Effect settings given by formulas, run by the design-time engine: the
// custom parameters and the effect's length reach them, the camera's middle
// flags go both ways, and a formula that names itself (or a cycle of them)
// stops with a message instead of running the stack out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "components/script_engine.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_squeeze.h"
#include "script/frontend/script_errors.h"
#include "support/small_stack.h"

namespace effect_formulas_test {
namespace {

std::vector<std::string>* g_lines = nullptr;
void Capture(const CString& text) {
  if (g_lines) g_lines->push_back(text.ToUtf8());
}

// The script output written while it lives.
struct TraceLines {
  TraceLines() : old(SetTraceMessageSink(&Capture)) { g_lines = &lines; }
  ~TraceLines() {
    SetTraceMessageSink(old);
    g_lines = nullptr;
  }
  std::string Joined() const {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  std::vector<std::string> lines;
  TraceMessageSink old;
};

void AddCustom(CEffectBase& e, const char16_t* name, const char16_t* value) {
  CEffectBase::CustomParameter row;
  row.name = CString(name);
  row.value = CString(value);
  e.CustomParameters().push_back(row);
}

// The camera's codes, as the page and the stored record hold them.
struct Spin : CEffect3dSpin {
  using CEffect3dSpin::m_positionMiddleCode;
  using CEffect3dSpin::m_targetMiddleCode;
};

class EffectFormulas : public ::testing::Test {
 protected:
  void SetUp() override { InstallDesignTimeScriptEngine(); }
};

TEST_F(EffectFormulas, CustomParametersAndTheLengthReachTheFormulas) {
  struct Case {
    const char* what;
    int mode;
    const char16_t* variable;
    const char16_t* formula;
    double percent;
  } cases[] = {
      // speed = 5, the delay doubles it: 10 frames of 100.
      {"custom parameter", CTextEffectWithCascadeObj::kDelayGiven, u"_cdelay", u"speed * 2", 10},
      {"effect length", CTextEffectWithCascadeObj::kOverlapGiven, u"_ctimingpercent", u"_eduration / 4", 25},
      // The length shadows a formula of its own name.
      {"length over its formula", CTextEffectWithCascadeObj::kOverlapGiven, u"_ctimingpercent", u"_eduration - 60", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEffectSqueeze e;
    e.SetDurationRaw(100);
    e.SetTimingMode(c.mode);
    AddCustom(e, u"speed", u"5");
    e.Expressions()[CString(u"_eduration")] = CString(u"7");
    e.Expressions()[CString(c.variable)] = CString(c.formula);
    e.RunScriptParameters();
    EXPECT_NEAR(e.GetTimingPercent(), c.percent, 1e-9);
  }
  // A custom value changed by the user changes what the formula gives.
  CEffectSqueeze e;
  e.SetDurationRaw(100);
  e.SetTimingMode(CTextEffectWithCascadeObj::kOverlapGiven);
  AddCustom(e, u"spread", u"30");
  e.Expressions()[CString(u"_ctimingpercent")] = CString(u"spread + 1");
  e.RunScriptParameters();
  EXPECT_NEAR(e.GetTimingPercent(), 31, 1e-9);
  e.CustomParameters()[0].value = CString(u"60");
  e.RunScriptParameters();
  EXPECT_NEAR(e.GetTimingPercent(), 61, 1e-9);
}

TEST_F(EffectFormulas, TheCameraMiddleFlagsArePublishedAndReadBack) {
  Spin e;
  // Published: each code as three flags.
  EffectVariables vars;
  e.m_positionMiddleCode = CTextEffectWithCameraObj::kMiddleXZ;
  e.GetScriptVariables(vars);
  auto value = [&](const char16_t* name) {
    for (const EffectVariable& v : vars)
      if (v.name == CString(name)) return v.Get();
    ADD_FAILURE() << CString(name).ToUtf8() << " is not published";
    return -1.0;
  };
  EXPECT_EQ(value(u"_camerahasxposmiddle"), 1);
  EXPECT_EQ(value(u"_camerahasyposmiddle"), 0);
  EXPECT_EQ(value(u"_camerahaszposmiddle"), 1);
  EXPECT_EQ(value(u"_camerahasxtarmiddle"), 0);
  // Read back: a formula on one flag codes the point again.
  struct Case {
    const char16_t* flag;
    const char16_t* formula;
    int position, target;
  } cases[] = {
      {u"_camerahasyposmiddle", u"1", CTextEffectWithCameraObj::kMiddleXYZ, CTextEffectWithCameraObj::kMiddleNone},
      {u"_camerahasxposmiddle", u"0", CTextEffectWithCameraObj::kMiddleZ, CTextEffectWithCameraObj::kMiddleNone},
      {u"_camerahasztarmiddle", u"_camerahaszposmiddle", CTextEffectWithCameraObj::kMiddleXZ,
       CTextEffectWithCameraObj::kMiddleZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.flag).ToUtf8());
    Spin spin;
    spin.m_positionMiddleCode = CTextEffectWithCameraObj::kMiddleXZ;
    spin.Expressions()[CString(c.flag)] = CString(c.formula);
    spin.RunScriptParameters();
    EXPECT_EQ(spin.m_positionMiddleCode, c.position);
    EXPECT_EQ(spin.m_targetMiddleCode, c.target);
  }
}

TEST_F(EffectFormulas, ASelfReferringOrCyclicFormulaStopsWithAMessage) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, const char16_t*>> custom;
    const char16_t* formula;
  } cases[] = {
      {"names itself", {}, u"_ctimingpercent + 1"},
      {"two formulas name each other", {{u"a", u"b * 2 + b"}, {u"b", u"a + a"}}, u"a"},
      {"a chain back to the setting", {{u"a", u"_ctimingpercent + b"}, {u"b", u"a * a"}}, u"a + a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double percent = -1;
    TraceLines trace;
    // A small stack, as a worker thread of the export has.
    ASSERT_TRUE(test_support::RunOnStackOf(512 * 1024, [&] {
      CEffectSqueeze e;
      e.SetDurationRaw(100);
      e.SetTimingMode(CTextEffectWithCascadeObj::kOverlapGiven);
      for (const auto& [name, value] : c.custom) AddCustom(e, name, value);
      e.Expressions()[CString(u"_ctimingpercent")] = CString(c.formula);
      e.RunScriptParameters();
      percent = e.GetTimingPercent();
    }));
    EXPECT_TRUE(std::isfinite(percent));
    EXPECT_NE(trace.Joined().find("refers to itself"), std::string::npos) << trace.Joined();
  }
}

}  // namespace
}  // namespace effect_formulas_test
