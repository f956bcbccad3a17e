/*
 * Walks the tags of a finished movie and prints, as plain text, the bytes per tag category, per
 * section and per frame. CSwf::BuildSizeReport gathers the writer's state into an SSizeReportInput
 * and passes it to the free BuildSizeReport, which knows nothing of CSwf and asks for names
 * through two callbacks. The section positions cut the output into ranges, and both walkers step
 * through a range with ReadTagHeader. The positions are offsets into the assembled output, so in
 * export mode the movie must be assembled before a report is built.
 */
#include "swf/format/swf_size_report.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr UINT kCategoryLineText = 6225;
constexpr int kOthers = 23;
// Indexed by category number, so the order here must follow the numbers that GetSizeCategory
// returns; the last entry belongs to kOthers.
constexpr UINT kLabels[kSizeCategoryCount] = {6281, 6254, 6237, 6289, 6224, 6288, 6283, 6265,
                                              6229, 6295, 6218, 6270, 6276, 6282, 6220, 6249,
                                              6274, 6227, 6275, 6219, 6258, 6248, 6232, 6269};

const char16_t kSeparator[] = u"--------------------------------------\r\n";

// One tag header inside [pos, end): its code, the length of its body and
// of its header; false when the header or the body runs past the range.
bool ReadTagHeader(const BYTE* bytes, LONG pos, LONG end, int& code, LONG& body, LONG& header) {
  if (end - pos < 2) return false;
  // The header word is little-endian, with the code in the upper ten bits and the length in the
  // lower six. The bytes 43 02 give 0x0243, which is code 9 with a body of 3 bytes.
  const unsigned word = unsigned(bytes[pos]) | unsigned(bytes[pos + 1]) << 8;
  code = int(word >> 6);
  body = LONG(word & 0x3F);
  header = 2;
  // A short length of 63 is a marker: the real length follows in 32 bits, and the header grows to
  // 6 bytes.
  if (body == 0x3F) {
    if (end - pos < 6) return false;
    const DWORD length = DWORD(bytes[pos + 2]) | DWORD(bytes[pos + 3]) << 8 | DWORD(bytes[pos + 4]) << 16 |
                         DWORD(bytes[pos + 5]) << 24;
    header = 6;
    // Compared as unsigned before the cast to LONG, so that a length above 0x7FFFFFFF is refused
    // here; as a negative LONG it would pass the last test and move the walk backwards.
    if (length > DWORD(end - pos - 6)) return false;
    body = LONG(length);
  }
  return body <= end - pos - header;
}

CString Label(int category) { return LoadString(GetSizeCategoryLabel(category)); }

void AppendCategoryLines(CString& out, const SSizeCounts& c) {
  // Tags that add just their bytes can leave a category with a size and a count of 0, so either
  // number is enough to print the line.
  for (int k = 0; k < kSizeCategoryCount; ++k)
    if (c.counts[k] || c.sizes[k]) FormatCategoryLine(out, Label(k), c.counts[k], c.sizes[k]);
}

void AppendTotal(CString& out, const SSizeCounts& c) {
  out += FormatString(CString(u"         Total: %1!6u!  %2!8u! bytes\r\n"), unsigned(c.TotalCount()),
                      unsigned(c.TotalBytes()));
}

// The product is formed in 64 bits, so file lengths of 32 bits cannot overflow it. The result is
// rounded down (1 of 3 gives 33), and an empty whole gives 0.
unsigned Percent(LONGLONG part, LONGLONG whole) { return whole > 0 ? unsigned(part * 100 / whole) : 0u; }

// The title of section `k` of `count`, unformatted; empty for none.
CString SectionTitle(const SSizeReportInput& in, int k, int count, int scenes) {
  // Section 0 precedes the scenes; after it each scene has two sections, an odd one for its
  // definitions and an even one for its frames. Sections 1 and 2 therefore both give scene 1, and
  // section 3 gives scene 2.
  if (k == 0) return CString(u"\r\n\r\n- Preload Before Movie ---------------\r\n");
  // The last section is the end part just when it lies beyond the last scene's pair. With one
  // scene and three sections, section 2 is still the scene's frames; with four, section 3 is the
  // end.
  if (k == count - 1 && k > 2 * scenes) return CString(u"- End --------------------------------\r\n");
  const int scene = (k + 1) / 2;
  const CString name = in.sceneName ? in.sceneName(in.context, scene - 1) : CString();
  CString title;
  if (k % 2 == 1) {
    title = name.IsEmpty() ? FormatString(CString(u"- Preload Before Scene #%1!d! --------------"), scene)
                           : FormatString(CString(u"- Preload Before Scene #%1!d! - %2 -------------"), scene, name);
  } else {
    title = name.IsEmpty() ? FormatString(CString(u"- Scene #%1!d! -----------------------------"), scene)
                           : FormatString(CString(u"- Scene #%1!u! - %2 ----------------------------"), unsigned(scene), name);
  }
  // The format pads or cuts the title to 38 characters, so the dashes at the end of the titles
  // merely fill the line and a long name loses its tail.
  return FormatPrintf(CString(u"\r\n%38.38s\r\n"), title);
}

}  // namespace

DWORD SSizeCounts::TotalCount() const {
  DWORD n = 0;
  for (DWORD c : counts) n += c;
  return n;
}

DWORD SSizeCounts::TotalBytes() const {
  DWORD n = 0;
  for (DWORD s : sizes) n += s;
  return n;
}

// The number returned indexes the counts, the sizes and kLabels alike. Moving a code to another
// case regroups it; renumbering a category also needs its label moved.
int GetSizeCategory(int code) {
  switch (code) {
    case 2: case 22: case 32: case 67: case 83: return 0;
    case 6: case 8: case 20: case 21: case 35: case 36: return 1;
    case 10: case 13: case 48: case 62: case 73: case 74: case 75: return 2;
    case 11: case 33: case 42: return 3;
    case 7: case 23: case 34: return 4;
    case 39: return 5;
    case 14: case 17: case 18: case 19: case 45: return 6;
    case 46: case 84: return 7;
    case 37: return 8;
    case 38: case 60: case 61: return 9;
    case 12: case 15: case 16: case 43: case 59: return 10;
    case 4: case 26: case 70: case 78: return 11;
    case 5: case 28: return 12;
    case 1: return 13;
    case 9: return 14;
    case 41: case 47: case 49: case 50: return 15;
    case 24: return 16;
    case 58: case 64: return 17;
    case 25: return 18;
    case 56: return 19;
    case 57: case 71: return 20;
    case 3: return 21;
    case 0: return 22;
    default: return kOthers;
  }
}

UINT GetSizeCategoryLabel(int category) {
  // A number outside the table takes the nearest end: -1 gives the first label, 99 the one of
  // kOthers.
  return kLabels[std::clamp(category, 0, kSizeCategoryCount - 1)];
}

// Codes that only add their bytes to a category (JPEG tables, font
// information and names, scaling grids).
static bool AddsBytesOnly(int code) {
  return code == 8 || code == 13 || code == 62 || code == 73 || code == 74 || code == 78;
}

void CountTagsByCategory(const BYTE* bytes, LONG length, SSizeCounts& counts, std::vector<SSizeCounts>* clips,
                         std::vector<int>* clipIds) {
  LONG pos = 0;
  int code = 0;
  LONG body = 0, header = 0;
  // A header whose first byte is 0 may be a body-less Protect or JPEG
  // table, so only the end of the range ends the walk.
  while (bytes && ReadTagHeader(bytes, pos, length, code, body, header)) {
    const int category = GetSizeCategory(code);
    if (!AddsBytesOnly(code)) ++counts.counts[category];
    counts.sizes[category] += DWORD(header + body);
    // A sprite's body starts with its id and its frame count, two bytes each, so its own tags
    // begin at offset 4. The inner call gets no clip tables and so goes no deeper. The sprite's
    // bytes are also in the outer table as one tag, so the two tables overlap and must not be
    // added up.
    if (code == SwfTag::kDefineSprite && clips && clipIds && body >= 4) {
      const BYTE* inner = bytes + pos + header;
      SSizeCounts own;
      CountTagsByCategory(inner + 4, body - 4, own, nullptr, nullptr);
      clips->push_back(own);
      clipIds->push_back(int(inner[0]) | int(inner[1]) << 8);
    }
    // A header takes at least 2 bytes, so each step moves forward and the walk ends even on zero
    // bytes.
    pos += header + body;
  }
}

int CountFrames(const BYTE* bytes, LONG length, std::vector<DWORD>& frameSizes) {
  size_t frame = 0;
  LONG pos = 0;
  int code = 0;
  LONG body = 0, header = 0;
  while (bytes && ReadTagHeader(bytes, pos, length, code, body, header)) {
    // The entry is made when a tag arrives, so tags behind the last ShowFrame get an entry of
    // their own, while a range that ends with ShowFrame has none for the unfinished frame.
    if (frameSizes.size() <= frame) frameSizes.resize(frame + 1, 0);
    frameSizes[frame] += DWORD(header + body);
    // Raised after the size was added, so a ShowFrame counts in the frame it closes.
    if (code == SwfTag::kShowFrame) ++frame;
    pos += header + body;
  }
  return int(frame) + 1;
}

void FormatCategoryLine(CString& out, const CString& label, DWORD count, DWORD bytes) {
  out += FormatString(kCategoryLineText, label, unsigned(count), unsigned(bytes));
}

CString BuildSizeReport(const SSizeReportInput& in) {
  CString out;
  out += FormatString(CString(u"Filename: %1\r\n"), in.outputPath);
  out += FormatString(CString(u"Version: SWF%1!d!\r\n"), in.version);
  if (in.outputLength == in.estimate)
    out += FormatString(CString(u"File length: %1!d! bytes\r\n"), int(in.outputLength));
  else
    out += FormatString(CString(u"File length: %1!d! bytes (%2!d! bytes filesize)\r\n"), int(in.outputLength),
                        int(in.estimate));
  if (in.hasDocument) {
    out += FormatString(CString(u"Frame size: %1!d! x %2!d! pixels\r\n"), int(std::lround(in.stageWidth)),
                        int(std::lround(in.stageHeight)));
    out += FormatString(CString(u"Frame rate: %1 frames/sec\r\n"), FormatPrintf(CString(u"%.2f"), in.frameRate));
  }

  // Section positions that stay inside the output and never go back.
  std::vector<LONG> p;
  // Each position is held between the one before it and the output length: 8, 50, 40 in a file of
  // 100 bytes become 8, 50, 50. The section between equal positions is empty and gets skipped
  // below.
  for (LONG s : in.sections) p.push_back(std::clamp(s, p.empty() ? LONG(0) : p.back(), in.outputLength));
  const int sectionCount = p.empty() ? 0 : int(p.size()) - 1;
  // One section comes before the scenes and each scene takes two; the division drops an end
  // section. Six sections give (6 - 1) / 2 = 2 scenes.
  const int scenes = std::max(0, (sectionCount - 1) / 2);
  const BYTE* data = in.data;

  for (int k = 0; k < sectionCount; ++k) {
    const LONG start = p[size_t(k)], end = p[size_t(k) + 1];
    if (end <= start) continue;
    out += SectionTitle(in, k, sectionCount, scenes);
    SSizeCounts counts;
    std::vector<SSizeCounts> clips;
    std::vector<int> clipIds;
    CountTagsByCategory(data + start, end - start, counts, &clips, &clipIds);
    AppendCategoryLines(out, counts);
    AppendTotal(out, counts);
    if (counts.TotalCount()) out += kSeparator;
    for (size_t c = 0; c < clips.size(); ++c) {
      const CString name = in.clipName ? in.clipName(in.context, clipIds[c]) : CString();
      const CString title =
          name.IsEmpty() ? FormatString(CString(u"----- Movie Clip #%1!u! ---------------------"), unsigned(clipIds[c]))
                         : FormatString(CString(u"----- Movie Clip #%1!u! - %2 --------------------"),
                                        unsigned(clipIds[c]), name);
      out += FormatPrintf(CString(u"%38.38s\r\n"), title);
      AppendCategoryLines(out, clips[c]);
      AppendTotal(out, clips[c]);
      out += kSeparator;
    }
  }

  // The whole movie.
  SSizeCounts whole;
  const LONG headerEnd = p.empty() ? std::min<LONG>(in.outputLength, 8) : p.front();
  if (data) CountTagsByCategory(data + headerEnd, in.outputLength - headerEnd, whole, nullptr, nullptr);
  // Category 13 holds a single code, ShowFrame, and the walk does not enter sprites, so its count
  // is the number of frames on the main timeline.
  out += FormatString(CString(u"Total number of frames: %1!d! frames\r\n\r\n"), int(whole.counts[13]));
  out += CString(u"- Entire Movie ----Tags---------------\r\n");
  AppendCategoryLines(out, whole);
  out += FormatString(CString(u"+       Header:               %1!d! bytes\r\n"), int(headerEnd));
  AppendTotal(out, whole);
  out += kSeparator;

  // Frame lengths, scene by scene.
  out += CString(u"\r\n\r\n");
  out += CString(u"- Frame Lengths ----------------------\r\n");
  const LONGLONG fileLength = in.outputLength;
  LONGLONG running = headerEnd;
  for (int s = 1; s <= scenes; ++s) {
    // The range starts at the scene's definitions and not at its frames, so the definitions are
    // counted in the scene's first frame.
    const LONG start = p[size_t(2 * s - 1)];
    const LONG end = p[size_t(std::min(2 * s + 1, sectionCount))];
    out += SectionTitle(in, 2 * s, sectionCount + 1, scenes);
    out += CString(u"     -Frame-   -Bytes-   -Total-   -%-\r\n");
    std::vector<DWORD> sizes;
    // CountFrames answers one more than the ShowFrames it met; taking it off leaves out tags that
    // no ShowFrame closes.
    const int count = data ? CountFrames(data + start, end - start, sizes) - 1 : 0;
    // Restarting at the section's file offset makes the running total the position in the file
    // after each frame, with header and earlier sections included.
    running = start;
    for (int f = 0; f < count && size_t(f) < sizes.size(); ++f) {
      running += sizes[size_t(f)];
      out += FormatPrintf(CString(u"  %10u%10u%10u%5u%%\r\n"), unsigned(f + 1), unsigned(sizes[size_t(f)]),
                          unsigned(running), Percent(running, fileLength));
    }
  }
  out += CString(u"- End --------------------------------\r\n");
  // This line takes what follows the last printed frame; without scenes that is all behind the
  // header.
  out += FormatPrintf(CString(u"            %10u%10u%5u%%\r\n"), unsigned(fileLength - running), unsigned(fileLength),
                      Percent(fileLength, fileLength));
  out += kSeparator;
  return out;
}

// ---- the writer's report ----------------------------------------------------------------------

namespace {

// The context is the CSwf that CSwf::BuildSizeReport put in the input; the casts in both callbacks
// rely on that.
CString SceneNameOf(const void* context, int scene) {
  ISwfDocument* document = static_cast<const CSwf*>(context)->GetDocument();
  return document ? document->GetSceneNameForReport(scene) : CString();
}

CString ClipNameOf(const void* context, int id) { return static_cast<const CSwf*>(context)->GetNamedId(id); }

}  // namespace

CString CSwf::BuildSizeReport() const {
  SSizeReportInput in;
  in.outputPath = m_strOutputPath;
  in.version = m_nSwfVersion;
  in.outputLength = m_nOutputLength;
  in.estimate = m_nOutputEstimate;
  if (m_pDocument) {
    in.hasDocument = true;
    m_pDocument->GetReportFacts(in.stageWidth, in.stageHeight, in.frameRate);
  }
  in.sections = m_sectionPositions;
  in.data = m_buffers[kHeader].Data();
  // A length of 0 clamps every section to an empty one, so the section loop does not read through
  // the null pointer.
  if (!in.data) in.outputLength = 0;
  in.sceneName = SceneNameOf;
  in.clipName = ClipNameOf;
  in.context = this;
  // The leading :: selects the free function; the bare name would find this member, which takes no
  // argument.
  return ::BuildSizeReport(in);
}

void CSwf::WriteSizeReport() const {
  // Shown as an information message: the report is plain text.
  AfxMessageBox(BuildSizeReport(), MB_OK | MB_ICONINFORMATION);
}
