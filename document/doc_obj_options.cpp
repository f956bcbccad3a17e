// The options of commands that ask for them first: the motion path's
// easing and orientation, and how Cut uses its cutting path. A dialog
// stores them in the profile; the command reads them there, so that it
// runs the same way from a menu, a shortcut or a test.
#include <algorithm>
#include <cmath>

#include "document/doc_obj.h"
#include "platform/profile.h"

namespace {

const CString kMotionPath(u"MotionPath");
const CString kCut(u"Cut");

// Numbers with two decimals, kept as whole hundredths.
double ReadHundredths(const CString& section, const char16_t* key, double fallback) {
  return GetProfileInt(section, CString(key), int(std::lround(fallback * 100))) / 100.0;
}

void WriteHundredths(const CString& section, const char16_t* key, double value) {
  if (!std::isfinite(value)) value = 0;
  WriteProfileInt(section, CString(key), int(std::lround(std::clamp(value, -1e6, 1e6) * 100)));
}

}  // namespace

CDocObj::SMotionPathOptions CDocObj::ReadMotionPathOptions() const {
  SMotionPathOptions o;
  o.velocity = ReadHundredths(kMotionPath, u"Velocity", GetMotionPathVelocity());
  if (!(o.velocity > 0)) o.velocity = 10;
  o.reverse = GetProfileInt(kMotionPath, CString(u"Reverse"), 0) != 0;
  o.easeStart = ReadHundredths(kMotionPath, u"EaseStart", 0);
  o.easeEnd = ReadHundredths(kMotionPath, u"EaseEnd", 0);
  o.acceleration = ReadHundredths(kMotionPath, u"Acceleration", 0);
  o.orientToPath = GetProfileInt(kMotionPath, CString(u"Orient"), 0) != 0;
  o.overrideAngle = GetProfileInt(kMotionPath, CString(u"OverrideAngle"), 0) != 0;
  o.removePath = GetProfileInt(kMotionPath, CString(u"RemovePath"), 1) != 0;
  return o;
}

void CDocObj::WriteMotionPathOptions(const SMotionPathOptions& o) {
  WriteHundredths(kMotionPath, u"Velocity", o.velocity);
  WriteProfileInt(kMotionPath, CString(u"Reverse"), o.reverse ? 1 : 0);
  WriteHundredths(kMotionPath, u"EaseStart", o.easeStart);
  WriteHundredths(kMotionPath, u"EaseEnd", o.easeEnd);
  WriteHundredths(kMotionPath, u"Acceleration", o.acceleration);
  WriteProfileInt(kMotionPath, CString(u"Orient"), o.orientToPath ? 1 : 0);
  WriteProfileInt(kMotionPath, CString(u"OverrideAngle"), o.overrideAngle ? 1 : 0);
  WriteProfileInt(kMotionPath, CString(u"RemovePath"), o.removePath ? 1 : 0);
}

CDocObj::SCutOptions CDocObj::ReadCutOptions() {
  SCutOptions o;
  o.cutOthers = GetProfileInt(kCut, CString(u"CutLastWithOthers"), 0) == 0;
  o.removeCuttingPaths = GetProfileInt(kCut, CString(u"RemovePaths"), 1) != 0;
  return o;
}

void CDocObj::WriteCutOptions(const SCutOptions& o) {
  WriteProfileInt(kCut, CString(u"CutLastWithOthers"), o.cutOthers ? 0 : 1);
  WriteProfileInt(kCut, CString(u"RemovePaths"), o.removeCuttingPaths ? 1 : 0);
}
