#include "swf/swf_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "base/values/scalar.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/format/swf_archive.h"

IMPLEMENT_DYNAMIC(CSwfFile, CChild)

namespace {

// "Some masks/objects/scripts could not be imported:", followed by the lines
// of the log that name what was left out (no dialog shows the log).
constexpr UINT kLeftOutText = 20020;

CString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return CString(buffer);
}

// Inflates a zlib stream into at most `cap` bytes; false when the stream is
// damaged, ends early or does not fit.
bool Inflate(const BYTE* data, size_t size, LONGLONG cap, std::vector<BYTE>& out) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<size_t>(size, 0x7FFFFFFF));
  size_t produced = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (produced == out.size()) {
      if (LONGLONG(out.size()) >= cap) {
        rc = Z_BUF_ERROR;
        break;
      }
      const size_t grown = std::max<size_t>(out.size() * 2, 1 << 16);
      out.resize(size_t(std::min<LONGLONG>(LONGLONG(grown), cap)));
    }
    z.next_out = out.data() + produced;
    z.avail_out = uInt(std::min<size_t>(out.size() - produced, 0x7FFFFFFF));
    const uInt before = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    produced += before - z.avail_out;
    if (rc == Z_BUF_ERROR && z.avail_out > 0) break;  // input ended early
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    out.clear();
    return false;
  }
  out.resize(produced);
  out.shrink_to_fit();
  return true;
}

}  // namespace

CSwfFile::CSwfFile(CDocObj* owner)
    : m_pOwner(owner), m_pMap(std::make_unique<CCharacterMap>()), m_pRoot(std::make_unique<CDefineSprite>()) {
  m_pMap->SetParent(this);
  m_pRoot->SetParent(this);
}

CSwfFile::~CSwfFile() {
  m_pRoot.reset();
  m_pMap.reset();
}

bool CSwfFile::Open(const CString& path, int onlyCharacterId) {
  std::ifstream in(path.ToUtf8(), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0);
  if (size > kMaxFileSize) {
    Log(CString("Filename: ") + path + "\r\n");
    Log(CString("Version: The file is too large to import\r\n"));
    return false;
  }
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
  return OpenMemory(bytes.data(), bytes.size(), path, onlyCharacterId);
}

bool CSwfFile::OpenMemory(const BYTE* data, size_t size, const CString& name, int onlyCharacterId) {
  CSwfArchive ar(m_pOwner, name, data, size);
  return ReadTags(ar, onlyCharacterId);
}

bool CSwfFile::ReadFrameHeader(CSwfArchive& ar) {
  if (!ar.ReadRect(m_frameRect)) {
    Log(CString("Frame size: Fail to read the frame size\r\n"));
    return false;
  }
  Log(Format("Frame size: %d x %d pixels\r\n", ClampRound((double(m_frameRect.right) - m_frameRect.left) / 20.0),
             ClampRound((double(m_frameRect.bottom) - m_frameRect.top) / 20.0)));
  if (!ar.ReadU16(m_nFrameRate)) {
    Log(CString("Frame rate: Fail to read the frame rate\r\n"));
    return false;
  }
  Log(Format("Frame rate: %.2f frames/sec\r\n", m_nFrameRate / 256.0));
  if (!ar.ReadU16(m_nFrameCount)) {
    Log(CString("Total number of frames: Fail to read the frame count\r\n"));
    return false;
  }
  return true;
}

LONGLONG CSwfFile::ReadHeader(CSwfArchive& ar, std::vector<BYTE>& inflated) {
  inflated.clear();
  Log(CString("Filename: ") + ar.GetName() + "\r\n");
  const DWORD signature = ar.FindSwfInExecutable();
  if (!signature) {
    Log(CString("Version: It is not a SWF file\r\n"));
    return 0;
  }
  m_nSignatureOffset = ar.GetPosition() - 4;
  m_nVersion = int(signature >> 24);
  m_bCompressed = (signature & 0xFF) == 'C';
  Log(Format("Version: SWF%d\r\n", m_nVersion));
  if (!ar.ReadU32(m_nFileLength)) {
    Log(CString("File length: Fail to read the file length\r\n"));
    return 0;
  }
  // The real length of the movie: what the file holds from the signature on.
  const LONGLONG real = ar.GetLength() - m_nSignatureOffset;
  if (LONGLONG(m_nFileLength) == real) {
    Log(Format("File length: %d bytes\r\n", int(m_nFileLength)));
  } else {
    Log(Format("File length: %d bytes (%d bytes filesize)\r\n", int(m_nFileLength), int(real)));
  }
  if (m_bCompressed) {
    const LONGLONG rest = real - 8;
    if (rest <= 0 || m_nFileLength <= 8) return 0;
    std::vector<BYTE> body(static_cast<size_t>(rest));
    if (!ar.ReadBytes(body.data(), body.size())) return 0;
    const LONGLONG cap = std::min<LONGLONG>(LONGLONG(m_nFileLength) - 8, kMaxInflatedSize);
    if (!Inflate(body.data(), body.size(), cap, inflated) || inflated.empty()) {
      inflated.clear();
      return 0;
    }
    return LONGLONG(inflated.size());
  }
  if (!ReadFrameHeader(ar)) return 0;
  return ar.GetPosition();
}

bool CSwfFile::ReadTags(CSwfArchive& ar, int onlyCharacterId) {
  std::vector<BYTE> inflated;
  const LONGLONG headerResult = ReadHeader(ar, inflated);
  if (headerResult == 0) return false;
  std::unique_ptr<CSwfArchive> memory;
  CSwfArchive* tags = &ar;
  LONGLONG available = 0;
  if (m_bCompressed) {
    memory = std::make_unique<CSwfArchive>(m_pOwner, ar.GetName(), inflated.data(), inflated.size());
    memory->SetSwfVersion(m_nVersion);
    if (!ReadFrameHeader(*memory)) return false;
    m_nHeaderLength = memory->GetPosition() + 8;
    available = LONGLONG(inflated.size()) - memory->GetPosition();
    tags = memory.get();
  } else {
    m_nHeaderLength = headerResult - m_nSignatureOffset;
    available = ar.GetLength() - headerResult;
  }
  // The stored length decides the budget, but never beyond the real data.
  LONGLONG budget = LONGLONG(m_nFileLength) - m_nHeaderLength;
  if (budget > available) budget = available;
  if (budget < 0) budget = 0;
  m_pRoot->DeleteFrames();
  m_pRoot->SetLength(DWORD(budget));
  m_importLeft = kImportBaseAllowance + kImportAllowancePerByte * uint64_t(budget);
  m_importCosts.clear();
  m_pRoot->ReadTags(*tags, m_pMap.get(), onlyCharacterId);
  Log(Format("Total number of frames: %d frames\r\n\r\n", int(m_nFrameCount)));
  if (m_pRoot->GetFrameCount() != m_nFrameCount)
    Log(Format("Number of frames actually read: %d frames\r\n", m_pRoot->GetFrameCount()));
  // What the notes name was left out: the user hears of it as of the rest.
  for (const CString& note : tags->GetNotes()) LogLoss(CString("Warning: ") + note + "\r\n");
  if (!tags->GetNotes().empty()) m_bImportWarning = true;
  LogSummary();
  if (m_bImportWarning && !m_tellAfterConversion) ShowImportWarning();
  return m_pRoot->GetFrameCount() == m_nFrameCount;
}

void CSwfFile::LogSummary() {
  using C = SSwfImportCounters;
  const C& c = m_pRoot->GetCounters();
  struct Line {
    const char* label;
    DWORD count, bytes;
  };
  const Line read[] = {
      {"Shapes", c.count[C::kShapes], c.bytes[C::kShapes]},
      {"Images", c.count[C::kImages], c.bytes[C::kImages]},
      {"Fonts", c.count[C::kFonts], c.bytes[C::kFonts]},
      {"Texts", c.count[C::kTexts], c.bytes[C::kTexts]},
      {"EditTexts", c.count[C::kEditTexts], c.bytes[C::kEditTexts]},
      {"MorphShapes", c.count[C::kMorphShapes], c.bytes[C::kMorphShapes]},
      {"Buttons", c.count[C::kButtons], c.bytes[C::kButtons]},
      {"ButtonEvent", c.buttonActionLists, 0},
      {"ButtonScript", c.buttonActions, 0},
      {"Movie Clips", c.count[C::kMovieClips], c.bytes[C::kMovieClips]},
      {"PlaceTags", c.count[C::kPlaceTags], c.bytes[C::kPlaceTags]},
      {" ", c.count[C::kRemoveTags], c.bytes[C::kRemoveTags]},
      {"ShowFrames", c.count[C::kShowFrames], c.bytes[C::kShowFrames]},
      {"FrameEvent", c.frameEvents, 0},
      {"FrameAction", c.frameActions, 0},
      {"ClipEvent", c.clipEvents, 0},
      {"ClipAction", c.clipActions, 0},
      {"BgColor", c.count[C::kBgColors], c.bytes[C::kBgColors]},
      {"PSPaths", c.count[C::kPathStyles], c.bytes[C::kPathStyles]},
      {"Masks", c.masks, 0},
  };
  const Line missed[] = {
      {"Sounds", c.count[C::kSounds], c.bytes[C::kSounds]},
      {"Videos", c.count[C::kVideos], c.bytes[C::kVideos]},
      {"Generator", c.count[C::kGenerator], c.bytes[C::kGenerator]},
      {"FreeChars", c.count[C::kFreeChars], c.bytes[C::kFreeChars]},
      {"Others", c.count[C::kOthers], c.bytes[C::kOthers]},
      {"FrameAction", c.frameActionsUnsupported, 0},
      {"ButtonScript", c.buttonActionsUnsupported, 0},
      {"ClipEvent", c.clipEventsUnsupported, 0},
      {"ClipAction", c.clipActionsUnsupported, 0},
  };
  Log(CString("- Entire Movie ----Tags---------------\r\n"));
  Log(CString("\r\nThe following were read:\r\n"));
  Log(Format("+       Header:               %d bytes\r\n", int(m_nHeaderLength)));
  for (const Line& l : read)
    if (l.count) Log(Format("+ %12.12s: %6u  %8u bytes\r\n", l.label, unsigned(l.count), unsigned(l.bytes)));
  bool anyMissed = false;
  for (const Line& l : missed) anyMissed |= l.count != 0;
  if (anyMissed) {
    Log(CString("\r\n"));
    LogLoss(CString("The following were unable to be imported:\r\n"));
    m_missedListed = true;
    for (const Line& l : missed)
      if (l.count) LogLoss(Format("+ %12.12s: %6u  %8u bytes\r\n", l.label, unsigned(l.count), unsigned(l.bytes)));
    m_bImportWarning = true;
    if (!m_tellAfterConversion) ShowImportWarning();
  }
}

void CSwfFile::LogMasksLeftOut() {
  if (!m_pRoot || m_masksLogged) return;
  m_masksLogged = true;
  const DWORD found = m_pRoot->GetCounters().masks;
  const DWORD taken = DWORD(std::min<size_t>(m_pMap->GetMasksImported(), found));
  if (found == taken) return;
  if (!m_missedListed) {
    Log(CString("\r\n"));
    LogLoss(CString("The following were unable to be imported:\r\n"));
    m_missedListed = true;
  }
  LogLoss(Format("+ %12.12s: %6u  %8u bytes\r\n", "Masks", unsigned(found - taken), 0u));
  m_bImportWarning = true;
}

void CSwfFile::ShowImportWarning() {
  if (!m_bImportWarning) return;
  // The window tells it once per file; a batch run as often as lines come.
  if (!Services().IsHeadless()) {
    if (m_warningShown) return;
    m_warningShown = true;
  }
  const CString lines = m_strLoss.Mid(m_lossShown);
  m_lossShown = m_strLoss.GetLength();
  if (lines.IsEmpty()) return;
  AfxMessageBox(LoadString(kLeftOutText) + CString(u"\n") + lines, MB_OK | MB_ICONEXCLAMATION);
}

void CSwfFile::ForEachActionList(const std::function<void(const CActionRecords&)>& visit) const {
  auto sprite = [&](const CDefineSprite& clip) {
    for (const CFrame* frame : clip.GetFrames()) {
      if (!frame) continue;
      visit(frame->GetActions());
      for (const auto& init : frame->GetInitActions()) visit(init.second);
      for (const CFrame::Entry& entry : frame->GetDisplayList())
        if (const auto* place = DYNAMIC_DOWNCAST(CPlaceObject2, entry.get()))
          for (const CActionRecords& records : place->GetClipActions()) visit(records);
    }
  };
  if (m_pRoot) sprite(*m_pRoot);
  for (const auto& item : m_pMap->Characters()) {
    if (const auto* clip = DYNAMIC_DOWNCAST(CDefineSprite, item.second)) sprite(*clip);
    if (const auto* button = DYNAMIC_DOWNCAST(CDefineButton, item.second))
      for (const CActionRecords& records : button->actionLists.Get()) visit(records);
  }
}

bool CSwfFile::UsesAction(BYTE code) const {
  bool found = false;
  ForEachActionList([&](const CActionRecords& records) {
    for (const CActionRecord& r : records) found = found || r.code == code;
  });
  return found;
}
