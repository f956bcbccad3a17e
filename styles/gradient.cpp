/*
 * Keeps a gradient as a list of owned colour stops in ratio order, samples colours from it, blends
 * two gradients, and moves the result to and from SWF records and document archives. Insertions go
 * through AddRecord, which finds the place and applies the stop limit of the document's SWF
 * version; archive loading instead appends the stops as they come. The enclosing tag decides
 * between the short record and the SWF 8 form, so a parent has to be in place before SWF data is
 * read or written. Linear-light blending uses two shared tables built on first need.
 */
#include "styles/gradient.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/scalar.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "styles/shape_style_host.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CGradRecord, CRGBA, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGradient, CChild, VERSIONABLE_SCHEMA | 3)

namespace {
// Typed as BYTE because the type picks the archive operator: the schema takes one byte in the
// stream.
constexpr BYTE kGradRecordSchema = 1;
// Schema 1 holds the stops alone; schema 2 adds the two modes, a fill type byte and the focal
// point; schema 3 turns that byte into a plain radial flag.
constexpr BYTE kGradientSchema = 3;

// Linear-RGB interpolation: bytes expanded to linear light (as the byte of
// the expanded value) and compressed back.
struct GammaTables {
  // Whole numbers from 0 to 255 in spite of the type. Bytes up to 14 round to 0 here, so a linear
  // blend treats them as black.
  double expand[256];
  // Indexed by a linear value cut to a whole number, which must lie within 0 to 255.
  BYTE compress[256];
  bool built = false;
};
GammaTables& Gamma() {
  static GammaTables tables;
  return tables;
}

// The added 0.5 turns the cut to BYTE into rounding: 0 and 255 at u = 0.5 give 127.5 + 0.5 = 128.
// The clamp holds the result in byte range should u leave 0 to 1.
BYTE BlendChannel(BYTE a, BYTE b, double u) {
  const double v = (1.0 - u) * a + u * b + 0.5;
  return BYTE(std::clamp(v, 0.0, 255.0));
}
}  // namespace

void BuildGammaTables() {
  GammaTables& g = Gamma();
  // Repeated calls cost one test, so GetColorAt can call this before each linear blend.
  if (g.built) return;
  for (int i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    // The exponent is 1 / 2.2, the inverse of the one below: byte 128 expands to 56, and 56
    // compresses back to 128.
    g.compress[i] = BYTE(ClampRound(std::pow(x, 0.45454545454545453) * 255.0));
    g.expand[i] = double(ClampRound(std::pow(x, 2.2) * 255.0));
  }
  g.built = true;
}

// ---------------------------------------------------------------- CGradRecord

void CGradRecord::Assign(const CGradRecord& other) {
  SetColor(other.GetColor());
  m_ratio = other.m_ratio;
}

void CGradRecord::Serialize(CArchive& ar) {
  CRGBA::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kGradRecordSchema << m_ratio;
  } else {
    // The stop's own schema byte has only ever been 1; it is not checked.
    BYTE schema = 0;
    ar >> schema >> m_ratio;
  }
}

void CGradRecord::CopyFrom(const CChild* other) {
  if (other == this) return;
  // A stop is also a CRGBA, so this test has to come first; the other way round a copied stop
  // would lose its ratio.
  if (const CGradRecord* stop = DYNAMIC_DOWNCAST(CGradRecord, other)) {
    Assign(*stop);
  } else if (const CRGBA* color = DYNAMIC_DOWNCAST(CRGBA, other)) {
    SetColor(color->GetColor());
    m_ratio = 0;
  }
}

bool CGradRecord::IsEqual(const CChild* other) const {
  // A plain CRGBA fails the cast, so it never equals a stop, whatever its colour.
  const CGradRecord* o = DYNAMIC_DOWNCAST(CGradRecord, other);
  return o && o->m_ratio == m_ratio && o->GetColor().IsEqual(GetColor());
}

// The ratio byte comes before the colour, as in WriteToSwf. The qualified call reads the colour
// part alone; an unqualified one would recurse.
bool CGradRecord::ReadFromSwf(CSwfArchive& ar) { return ar.ReadU8(m_ratio) && CRGBA::ReadFromSwf(ar); }

void CGradRecord::WriteToSwf(CSwf& writer) const {
  writer.WriteU8(m_ratio);
  CRGBA::WriteToSwf(writer);
}

// ---------------------------------------------------------------- CGradient

CGradient::CGradient(bool radial) : m_radial(radial ? 1 : 0) {}

// Null arrays give an empty gradient. Stops with equal ratios are all kept, and those beyond the
// stop limit are dropped without notice.
CGradient::CGradient(bool radial, const CColor* colors, const BYTE* ratios, int count) : m_radial(radial ? 1 : 0) {
  for (int i = 0; i < count && colors && ratios; ++i) AddColorStop(colors[i], ratios[i], true);
}

CGradient::CGradient(const CGradient& other) : CChild() { CopyFrom(&other, false); }

CGradient::~CGradient() { RemoveAll(); }

// Ends the object's life: nothing may touch the gradient after this call, so it must live on the
// heap. The destructor's own RemoveAll then finds an empty list.
void CGradient::OnLastRelease() {
  OnFinalRelease();
  delete this;
}

// The gradient still owns the returned stop; the pointer dies with RemoveRecord, RemoveAll or a
// replacement in AddRecord.
CGradRecord* CGradient::GetRecord(int index) const {
  return index >= 0 && size_t(index) < m_stops.size() ? m_stops[size_t(index)] : nullptr;
}

// The limit follows the document of the enclosing style host, so the same gradient may accept 15
// stops in one place and 8 in another.
int CGradient::GetStopLimit() const {
  IShapeStyleHost* host = FindShapeStyleHost(this);
  const int version = GetStyleSwfVersion(host ? host->GetStyleDocument() : nullptr);
  return version >= 8 ? kMaxStopsSwf8 : kMaxStops;
}

int CGradient::AddRecord(CGradRecord* stop, bool keepEqual) {
  if (!stop) return -1;
  size_t insertAt = m_stops.size();
  for (size_t i = 0; i < m_stops.size(); ++i) {
    // Adding a stop that is met here again changes nothing and returns its present index, so it is
    // not owned twice.
    if (m_stops[i] == stop) return int(i);
    // Replacing deletes the old stop and leaves the count as it was, which is why it happens
    // before the limit is tested.
    if (!keepEqual && m_stops[i]->GetRatio() == stop->GetRatio()) {
      delete m_stops[i];
      m_stops[i] = stop;
      stop->SetParent(this);
      return int(i);
    }
    // The first larger ratio marks the place: with ratios 0, 100, 100, 255 a new 100 goes to index
    // 3, behind its equals.
    if (m_stops[i]->GetRatio() > stop->GetRatio()) {
      insertAt = i;
      break;
    }
  }
  if (int(m_stops.size()) >= GetStopLimit()) return -1;
  m_stops.insert(m_stops.begin() + std::ptrdiff_t(insertAt), stop);
  stop->SetParent(this);
  return int(insertAt);
}

int CGradient::AddColorStop(const CColor& color, BYTE ratio, bool keepEqual) {
  auto stop = std::make_unique<CGradRecord>(color, ratio);
  const int index = AddRecord(stop.get(), keepEqual);
  // Ownership passes to the list only on success; a refused stop is freed by the unique_ptr.
  if (index >= 0) stop.release();
  return index;
}

bool CGradient::RemoveRecord(int index) {
  if (index < 0 || size_t(index) >= m_stops.size()) return false;
  delete m_stops[size_t(index)];
  m_stops.erase(m_stops.begin() + index);
  return true;
}

void CGradient::RemoveAll() {
  std::vector<CGradRecord*> stops;
  // The list is emptied before the stops are deleted, so m_stops holds no dangling pointers while
  // destructors run.
  stops.swap(m_stops);
  for (CGradRecord* stop : stops) delete stop;
}

// Takes the stop out and inserts it again, because a new ratio can change its place. The returned
// index may differ from the one passed in, so callers should go on with the result.
int CGradient::SetRecordRatio(int index, BYTE ratio) {
  if (index < 0 || size_t(index) >= m_stops.size()) return -1;
  CGradRecord* stop = m_stops[size_t(index)];
  m_stops.erase(m_stops.begin() + index);
  stop->SetRatio(ratio);
  const int added = AddRecord(stop, true);
  if (added < 0) delete stop;  // cannot happen: the stop's own place is free
  return added;
}

void CGradient::SetFocalPoint(double focal) { m_focalPoint = std::clamp(focal, -1.0, 1.0); }

void CGradient::CopyFrom(const CGradient* other, bool keepSettings) {
  // Copying onto itself must stop here, since RemoveAll would delete the source stops.
  if (!other || other == this) return;
  RemoveAll();
  if (!keepSettings) {
    m_spreadMode = other->m_spreadMode;
    m_interpolationMode = other->m_interpolationMode;
    m_focalPoint = other->m_focalPoint;
  }
  m_radial = other->m_radial;
  for (const CGradRecord* stop : other->m_stops) {
    auto copy = std::make_unique<CGradRecord>();
    copy->Assign(*stop);
    copy->SetParent(this);
    if (AddRecord(copy.get(), true) >= 0) copy.release();
  }
}

bool CGradient::IsEqual(const CChild* other) const {
  if (other == this) return true;
  const CGradient* o = DYNAMIC_DOWNCAST(CGradient, other);
  // Exact comparison, including the focal point. The sizes are compared here so that the loop
  // below can index both lists.
  if (!o || o->m_spreadMode != m_spreadMode || o->m_interpolationMode != m_interpolationMode ||
      o->m_radial != m_radial || o->m_focalPoint != m_focalPoint || o->m_stops.size() != m_stops.size()) {
    return false;
  }
  for (size_t i = 0; i < m_stops.size(); ++i)
    if (m_stops[i]->IsDifferent(o->m_stops[i])) return false;
  return true;
}

// An empty gradient counts as opaque.
bool CGradient::HasTransparency() const {
  return std::any_of(m_stops.begin(), m_stops.end(),
                     [](const CGradRecord* s) { return s->GetColor().GetAlpha() != 255; });
}

bool CGradient::NeedsShape4Features() const {
  // The focal point counts once it survives rounding to 1/256: 0.001 gives 0.256, hence 0, and
  // needs nothing.
  return m_stops.size() > size_t(kMaxStops) || (m_radial && ClampRound(m_focalPoint * 256.0) != 0) ||
         m_interpolationMode != 0 || m_spreadMode != 0;
}

// Both conditions are needed: a SWF 8 file may still carry older shape tags, whose gradients keep
// the short form.
bool CGradient::IsLongForm(int swfVersion) const {
  return swfVersion >= 8 && GetEnclosingTagCode(this) > SwfTag::kDefineShape3;
}

BYTE CGradient::GetSwfFillType(int swfVersion) const {
  if (!m_radial) return 0x10;
  if (IsLongForm(swfVersion) && ClampRound(m_focalPoint * 256.0) != 0) return 0x13;
  return 0x12;
}

// Works in 1/256 steps of the position, folds it into 0 to 256 by the spread mode, scales it to
// the 0 to 255 range of ratios, and blends the two stops around it.
void CGradient::GetColorAt(CColor& c, double t, bool noSwf8) const {
  const bool features = !noSwf8 && GetStyleSwfVersion(GetActiveStyleDocument()) >= 8;
  int r = ClampRound(t * 256.0);
  if (r < 0 || r > 256) {
    if (features && m_spreadMode != kSpreadPad) {
      // The shift rounds down, so hi is the number of the repeat and lo the place in it, below 0
      // as well. Position 1.25 gives r = 320, hi = 1, lo = 64: reflect yields 192, repeat 64.
      // Position -0.25 gives r = -64, hi = -1, lo = 192: reflect yields 64, repeat 192.
      const int hi = r >> 8;
      const int lo = r & 255;
      if (m_spreadMode == kSpreadReflect && (hi & 1)) r = lo == 0 ? 256 : 256 - lo;
      else if (m_spreadMode == kSpreadReflect) r = lo;
      else r = lo == 0 ? 256 : lo;
    } else {
      r = std::clamp(r, 0, 256);
    }
  }
  const double p = r * 255.0 / 256.0;
  // An empty gradient yields transparent black.
  c.SetRGBA(0, 0, 0, 0);
  const size_t n = std::min(m_stops.size(), size_t(features ? kMaxStopsSwf8 : kMaxStops));
  if (n == 0) return;
  if (m_stops[0]->GetRatio() >= p) {
    c = m_stops[0]->GetColor();
    return;
  }
  if (m_stops[n - 1]->GetRatio() <= p) {
    c = m_stops[n - 1]->GetColor();
    return;
  }
  // Finds the first stop strictly above p. Among equal ratios the last one thus becomes the left
  // neighbour, which gives a hard colour edge.
  size_t i = 1;
  while (i < n - 1 && !(m_stops[i]->GetRatio() > p)) ++i;
  const CColor& c0 = m_stops[i - 1]->GetColor();
  const CColor& c1 = m_stops[i]->GetColor();
  const double span = double(m_stops[i]->GetRatio()) - m_stops[i - 1]->GetRatio();
  // Stops loaded out of order must not extrapolate.
  const double u = span > 0 ? std::clamp((p - m_stops[i - 1]->GetRatio()) / span, 0.0, 1.0) : 0.0;
  // Alpha is blended directly in both modes; the tables apply to red, green and blue.
  const BYTE alpha = BlendChannel(c0.GetAlpha(), c1.GetAlpha(), u);
  if (features && m_interpolationMode != kInterpolationNormal) {
    BuildGammaTables();
    const GammaTables& g = Gamma();
    // Blends expanded values and compresses the result: 0 and 255 at u = 0.5 give 127.5, cut to
    // index 127, which compresses to 186 where the plain blend gives 128.
    auto linear = [&](BYTE a, BYTE b) {
      const double v = std::clamp((1.0 - u) * g.expand[a] + u * g.expand[b], 0.0, 255.0);
      return g.compress[int(v)];
    };
    c.SetRGBA(linear(c0.GetRed(), c1.GetRed()), linear(c0.GetGreen(), c1.GetGreen()),
              linear(c0.GetBlue(), c1.GetBlue()), alpha);
  } else {
    c.SetRGBA(BlendChannel(c0.GetRed(), c1.GetRed(), u), BlendChannel(c0.GetGreen(), c1.GetGreen(), u),
              BlendChannel(c0.GetBlue(), c1.GetBlue(), u), alpha);
  }
}

// Pairs stops by index, not by ratio. The target must be neither a nor b, since its stops are
// deleted before the sources are read. Its own radial flag, modes and focal point stay as they
// are.
bool CGradient::Interpolate(const CGradient* a, const CGradient* b, double t) {
  if (!a || !b || a->m_radial != b->m_radial) return false;
  const size_t n = std::max(a->m_stops.size(), b->m_stops.size());
  RemoveAll();
  auto mix = [t](int x, int y) { return BYTE(std::clamp(ClampRound((1.0 - t) * x + t * y), 0, 255)); };
  for (size_t i = 0; i < n; ++i) {
    const CGradRecord* sa = i < a->m_stops.size() ? a->m_stops[i] : nullptr;
    const CGradRecord* sb = i < b->m_stops.size() ? b->m_stops[i] : nullptr;
    const CGradRecord* model = sa ? sa : sb;
    if (!model) continue;
    auto stop = std::make_unique<CGradRecord>();
    stop->Assign(*model);
    stop->SetParent(this);
    const CColor& x = (sa ? sa : sb)->GetColor();
    const CColor& y = (sb ? sb : sa)->GetColor();
    CColor c = stop->GetColor();
    c.SetRGBA(mix(x.GetRed(), y.GetRed()), mix(x.GetGreen(), y.GetGreen()), mix(x.GetBlue(), y.GetBlue()),
              mix(x.GetAlpha(), y.GetAlpha()));
    stop->SetColor(c);
    // A side without stop i counts as ratio 255 with the other side's colour: 255 against 127 at t
    // = 0.5 gives 191.
    stop->SetRatio(mix(sa ? sa->GetRatio() : 255, sb ? sb->GetRatio() : 255));
    if (AddRecord(stop.get(), true) >= 0) stop.release();
  }
  return true;
}

void CGradient::WriteToSwf(CSwf& writer) const {
  const int version = writer.GetSwfVersion();
  const bool longForm = IsLongForm(version);
  const size_t count = std::min(m_stops.size(), size_t(longForm ? kMaxStopsSwf8 : kMaxStops));
  // Two mode fields and the count share one byte: reflect (1), linear (1) and 3 stops give 0x53.
  // The clamps keep odd stored modes within two bits, and 15 stops are the most four bits can
  // hold.
  if (longForm) {
    writer.FlushBits();
    writer.WriteBits(std::clamp(m_spreadMode, 0, 3), 2, false);
    writer.WriteBits(std::clamp(m_interpolationMode, 0, 3), 2, false);
    writer.WriteBits(LONGLONG(count), 4, false);
  } else {
    writer.WriteU8(DWORD(count));
  }
  for (size_t i = 0; i < count; ++i) m_stops[i]->WriteToSwf(writer);
  // Signed 8.8 fixed point: -0.5 becomes -128 and is written as 0xFF80. The same test that picks
  // the fill type decides this field, so the two agree.
  if (GetSwfFillType(version) == 0x13) writer.WriteU16(DWORD(ClampRound(m_focalPoint * 256.0)) & 0xFFFF);
}

void CGradient::WriteToSwfMorph(CSwf& writer, const CGradient* end) const {
  const size_t endCount = end ? end->m_stops.size() : 0;
  // n never exceeds the longer list, so at least one side has stop i and the other may borrow its
  // colour.
  const size_t n = std::min(std::max(m_stops.size(), endCount), size_t(kMaxMorphStops));
  writer.WriteU8(DWORD(n));
  for (size_t i = 0; i < n; ++i) {
    const CGradRecord* startStop = i < m_stops.size() ? m_stops[i] : nullptr;
    const CGradRecord* endStop = i < endCount ? end->m_stops[i] : nullptr;
    // A side without stop i repeats the other side's colour at the end.
    if (startStop) {
      startStop->WriteToSwf(writer);
    } else {
      writer.WriteU8(255);
      // The qualified call writes the colour without the ratio, which the line above has already
      // supplied as 255.
      endStop->CRGBA::WriteToSwf(writer);
    }
    if (endStop) {
      endStop->WriteToSwf(writer);
    } else {
      writer.WriteU8(255);
      startStop->CRGBA::WriteToSwf(writer);
    }
  }
}

// On entry a radial gradient with focal point exactly 1.0 announces that a focal value follows the
// stops; the caller sets this up beforehand. A false return leaves what was read so far in place.
bool CGradient::ReadFromSwf(CSwfArchive& ar) {
  RemoveAll();
  ar.DropBits();
  DWORD spread = 0, interpolation = 0, count = 0;
  if (!ar.ReadUBits(spread, 2) || !ar.ReadUBits(interpolation, 2) || !ar.ReadUBits(count, 4)) return false;
  m_spreadMode = int(spread);
  m_interpolationMode = int(interpolation);
  for (DWORD i = 0; i < count; ++i) {
    auto stop = std::make_unique<CGradRecord>();
    // The colour's size depends on the enclosing tag, so the parent has to be set before the read.
    stop->SetParent(this);
    if (!stop->ReadFromSwf(ar)) return false;
    // A stop over the limit has still been read from the stream, so the following data stays
    // aligned; the stop itself is freed.
    if (AddRecord(stop.get(), true) >= 0) stop.release();
  }
  if (m_radial && m_focalPoint == 1.0) {
    WORD focal = 0;
    if (!ar.ReadU16(focal)) return false;
    // The cast to SHORT restores the sign: 0xFF80 reads as -128 and gives -0.5.
    m_focalPoint = SHORT(focal) / 256.0;
  }
  return true;
}

void CGradient::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kGradientSchema;
    // The loading branch maps the object at the same point, after the schema and before the stops;
    // archive object numbers depend on this matching order.
    ar.MapObject(this);
    ar.WriteCount(m_stops.size());
    for (const CGradRecord* stop : m_stops) ar.WriteObject(stop);
    ar << DWORD(m_spreadMode) << DWORD(m_interpolationMode) << BYTE(m_radial ? 1 : 0) << m_focalPoint;
    return;
  }
  RemoveAll();
  BYTE schema = ReadSchemaVersion(ar, kGradientSchema);
  ar.MapObject(this);
  // A stop takes at least a class reference (2 bytes); no gradient has ever
  // held more stops than SWF 8 allows.
  const DWORD_PTR count = ar.ReadCountFor(2);
  if (count > DWORD_PTR(kMaxStopsSwf8)) AfxThrowArchiveException(CArchiveException::genericException);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CGradRecord* stop = ReadOwnedObject<CGradRecord>(ar);
    if (!stop) AfxThrowArchiveException(CArchiveException::badIndex);
    stop->SetParent(this);
    m_stops.push_back(stop);
  }
  // Schema 1 stores none of these, so a reused object must first lose its earlier settings.
  m_spreadMode = kSpreadPad;
  m_interpolationMode = kInterpolationNormal;
  m_focalPoint = 0.0;
  m_radial = 0;
  if (schema >= 2) {
    DWORD spread = 0, interpolation = 0;
    BYTE radialOrType = 0;
    ar >> spread >> interpolation >> radialOrType >> m_focalPoint;
    m_spreadMode = int(spread);
    m_interpolationMode = int(interpolation);
    // Schema 2 stored the FILLSTYLE type in this byte.
    m_radial = schema == 2 ? (radialOrType != 0x10 ? 1 : 0) : (radialOrType ? 1 : 0);
    // NaN differs from itself, so it would make IsEqual fail for two identical gradients.
    if (std::isnan(m_focalPoint)) m_focalPoint = 0.0;
  }
}
