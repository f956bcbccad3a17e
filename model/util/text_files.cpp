/*
 * Reads and writes text files by line in ANSI, UTF-8 or UTF-16, loads whole text files, makes file
 * names and characters, and produces thumbnails. CStdioFileEx puts a read buffer over CFile, so
 * the file's own position runs ahead of the caller's by the bytes not yet consumed. Open, Seek and
 * Write therefore settle that difference through DropBuffer first, and GetPosition subtracts it.
 * The encoding found at Open steers ReadString and WriteString. MakeThumbnail works only after an
 * imaging factory has been registered.
 */
#include "model/util/text_files.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

constexpr size_t kLineBufferSize = 64 * 1024;
// A text file read whole is refused beyond this size.
constexpr ULONGLONG kMaxWholeTextFile = 256ull << 20;

// Null until SetThumbnailImagingFactory is called; MakeThumbnail returns false until then.
ThumbnailImagingFactory g_thumbnailFactory = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// CStdioFileEx

UINT CStdioFileEx::DetectEncoding(const CString& fileName, UINT openFlags) {
  const UINT access = openFlags & (modeWrite | modeReadWrite);
  // A file opened write-only or with modeCreate is not probed: the flags go back unchanged and
  // m_encoding keeps its value, which WriteString then uses.
  if (access == modeWrite || (openFlags & modeCreate)) return openFlags;
  // Reset before probing, so a file without a mark, or one that cannot be opened or read here,
  // counts as ANSI instead of inheriting the encoding of an earlier file.
  m_encoding = kAnsi;
  CFile probe;
  if (probe.Open(fileName, modeRead | typeBinary)) {
    BYTE bom[3] = {0, 0, 0};
    UINT n = 0;
    try {
      n = probe.Read(bom, 3);
    } catch (const CFileException&) {
      n = 0;
    }
    if (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
      m_encoding = kUtf16LE;
    } else if (n >= 2 && bom[0] == 0xFE && bom[1] == 0xFF) {
      m_encoding = kUtf16BE;
    } else if (n >= 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
      m_encoding = kUtf8;
    }
    probe.Abort();
  }
  // Both mode flags of the caller are cleared, so the encoding alone decides: binary for UTF-16,
  // text for the others.
  openFlags &= ~UINT(typeText | typeBinary);
  openFlags |= (m_encoding == kUtf16LE || m_encoding == kUtf16BE) ? typeBinary : typeText;
  return openFlags;
}

BOOL CStdioFileEx::Open(const CString& fileName, UINT openFlags, CFileException* error) {
  // Clears what is left of a previous file, which would otherwise be served as the beginning of
  // the new one.
  DropBuffer();
  UINT flags = DetectEncoding(fileName, openFlags);
  return CFile::Open(fileName, flags, error);
}

bool CStdioFileEx::FillBuffer() {
  // Allocated at the first read and kept for later refills.
  if (!m_buffer) m_buffer.reset(new BYTE[kLineBufferSize]);
  m_bufferPos = 0;
  // Names the base class explicitly; the Read of this class would call FillBuffer again.
  m_bufferEnd = CFile::Read(m_buffer.get(), UINT(kLineBufferSize));
  return m_bufferEnd > 0;
}

void CStdioFileEx::DropBuffer() {
  if (m_bufferPos < m_bufferEnd && IsOpen()) {
    // Give the unread bytes back to the file.
    CFile::Seek(-LONGLONG(m_bufferEnd - m_bufferPos), current);
  }
  m_bufferPos = m_bufferEnd = 0;
}

// Serves requests of any size across refills; it returns fewer bytes than asked for only when a
// refill brings nothing more.
UINT CStdioFileEx::Read(void* buffer, UINT count) {
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_bufferPos == m_bufferEnd && !FillBuffer()) break;
    size_t take = std::min(size_t(count - done), m_bufferEnd - m_bufferPos);
    std::memcpy(out + done, m_buffer.get() + m_bufferPos, take);
    m_bufferPos += take;
    done += UINT(take);
  }
  return done;
}

ULONGLONG CStdioFileEx::Seek(LONGLONG offset, UINT from) {
  // Has to come first: an offset relative to the current position would otherwise count from the
  // end of the buffered data.
  DropBuffer();
  return CFile::Seek(offset, from);
}

// After a refill of 65536 bytes from the start, of which 10 are consumed, the file stands at 65536
// and 65526 bytes are unread, so the result is 10.
ULONGLONG CStdioFileEx::GetPosition() const { return CFile::GetPosition() - (m_bufferEnd - m_bufferPos); }

void CStdioFileEx::Write(const void* buffer, UINT count) {
  // Puts the file back to where the caller has read to, so that the bytes land there and not
  // behind the buffered block.
  DropBuffer();
  CFile::Write(buffer, count);
}

void CStdioFileEx::Close() {
  // The unread bytes are simply forgotten; the file is closing, so there is no position to
  // restore.
  m_bufferPos = m_bufferEnd = 0;
  CFile::Close();
}

void CStdioFileEx::Abort() {
  m_bufferPos = m_bufferEnd = 0;
  CFile::Abort();
}

bool CStdioFileEx::ReadString(CString& line) {
  line.Empty();
  if (!IsOpen()) return false;
  // The byte order mark is skipped whenever reading starts at position 0, which includes reading
  // again after a seek to the start.
  if (m_encoding != kAnsi && GetPosition() == 0) {
    BYTE skip[3];
    Read(skip, m_encoding == kUtf8 ? 3 : 2);
  }
  std::u16string units;
  bool any = false;
  if (m_encoding == kUtf16LE || m_encoding == kUtf16BE) {
    BYTE pair[2];
    // Reads whole units, so a 0x0A byte that is half of another character does not end the line. A
    // single byte left at the end of the file is dropped.
    while (Read(pair, 2) == 2) {
      any = true;
      char16_t c = m_encoding == kUtf16LE ? char16_t(pair[0] | (pair[1] << 8)) : char16_t((pair[0] << 8) | pair[1]);
      units += c;
      if (c == u'\n') break;
    }
  } else {
    // The bytes of a line are gathered first and decoded together, because a character may span
    // several of them.
    std::string bytes;
    BYTE b;
    while (Read(&b, 1) == 1) {
      any = true;
      bytes += char(b);
      if (b == '\n') break;
    }
    CString decoded = m_encoding == kUtf8 ? CString::FromUtf8(bytes) : CString::FromAnsi(bytes);
    units = decoded.str();
  }
  // Tells the end of the file from an empty line, which has at least its line end and returns
  // true.
  if (!any) return false;
  size_t n = units.size();
  // Removes one line end only; carriage returns further inside the line are kept.
  if (n >= 2 && ((units[n - 2] == u'\r' && units[n - 1] == u'\n') || (units[n - 2] == u'\n' && units[n - 1] == u'\r'))) {
    units.resize(n - 2);
  } else if (n >= 1 && (units[n - 1] == u'\r' || units[n - 1] == u'\n')) {
    units.resize(n - 1);
  }
  line = CString(std::move(units));
  return true;
}

void CStdioFileEx::WriteString(const CString& text) {
  if (!IsOpen()) return;
  std::string bytes;
  // The mark is written together with the first text, and again if the caller returns to position
  // 0. Nothing is added at the end: line ends must be part of `text`.
  if (GetPosition() == 0) {
    switch (m_encoding) {
      case kUtf8: bytes = "\xEF\xBB\xBF"; break;
      case kUtf16LE: bytes = "\xFF\xFE"; break;
      case kUtf16BE: bytes = "\xFE\xFF"; break;
      default: break;
    }
  }
  switch (m_encoding) {
    case kUtf16LE:
    case kUtf16BE:
      for (char16_t c : text.view()) {
        char lo = char(c & 0xFF), hi = char(c >> 8);
        if (m_encoding == kUtf16LE) {
          bytes += lo;
          bytes += hi;
        } else {
          bytes += hi;
          bytes += lo;
        }
      }
      break;
    case kUtf8:
      bytes += text.ToUtf8();
      break;
    default:
      bytes += text.ToAnsi();
      break;
  }
  if (!bytes.empty()) Write(bytes.data(), UINT(bytes.size()));
}

// ---------------------------------------------------------------------------
// Whole files, names and characters

CString ReadTextFileWithBOM(CFile& file, bool* eightBit) {
  ULONGLONG length = file.GetLength();
  if (length > kMaxWholeTextFile) AfxThrowFileException(CFileException::generic, -1, file.GetFilePath());
  file.SeekToBegin();
  // The two extra zero bytes terminate the text in either unit size.
  std::vector<BYTE> buffer(size_t(length) + 2, 0);
  UINT n = length ? file.Read(buffer.data(), UINT(length)) : 0;
  if (n == 0) return CString();
  // Read may deliver fewer bytes than the length promised, so the terminator is placed again right
  // after the bytes received.
  buffer.resize(size_t(n) + 2, 0);
  buffer[n] = buffer[n + 1] = 0;
  if (n >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE) {
    std::u16string s;
    for (size_t i = 2; i + 1 < buffer.size(); i += 2) {
      char16_t c = char16_t(buffer[i] | (buffer[i + 1] << 8));
      // The text ends at the first zero unit, be it the terminator or one inside the file.
      if (c == 0) break;
      s += c;
    }
    if (eightBit) *eightBit = false;
    return CString(std::move(s));
  }
  size_t start = n >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF ? 3 : 0;
  const char* text = reinterpret_cast<const char*>(buffer.data()) + start;
  // strlen likewise stops at the first zero byte, so what follows an embedded zero is not
  // returned.
  std::string bytes(text, std::strlen(text));
  if (eightBit) *eightBit = true;
  return start ? CString::FromUtf8(bytes) : CString::FromAnsi(bytes);
}

CString MakeValidFileName(const CString& textIn) {
  CString text = textIn;
  text.Trim();
  // Taken before a "_" may be inserted. The loops below can still use it, since a device name
  // contains none of the characters they replace.
  const int n = text.GetLength();
  static const char16_t* kDevices[] = {u"CON",  u"PRN",  u"AUX",  u"LOCK", u"NUL",  u"COM1", u"COM2",
                                       u"COM3", u"COM4", u"COM5", u"COM6", u"COM7", u"COM8", u"COM9",
                                       u"LPT1", u"LPT2", u"LPT3", u"LPT4", u"LPT5", u"LPT6", u"LPT7",
                                       u"LPT8", u"LPT9"};
  for (const char16_t* d : kDevices) {
    if (text.CompareNoCase(CString(d)) == 0) {
      text.Insert(0, u'_');
      break;
    }
  }
  // Each leading dot is replaced, so "..a" becomes "__a"; dots after another character stay.
  for (int i = 0; i < n && text[i] == u'.'; ++i) text.SetAt(i, u'_');
  static const CString kBad(u"<>:/|\\\"");
  for (int i = 0; i < n && i < text.GetLength(); ++i) {
    char16_t c = text[i];
    if (c < u' ' || kBad.Find(c) >= 0) text.SetAt(i, u'_');
  }
  return text;
}

CString CharCodeToString(unsigned code, int codePage) {
  // With code page 0 the code is itself a UTF-16 unit; otherwise only its low 8 bits are used.
  if (codePage == 0) return CString(char16_t(code & 0xFFFF));
  char byte = char(code & 0xFF);
  if (codePage == -1) {
    CString s = CString::FromAnsi(std::string(1, byte));
    return s;
  }
  std::string name = "CP" + std::to_string(codePage);
  // The byte order is named explicitly because plain "UTF-16" may make iconv put a byte order mark
  // in front.
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  if (cd == iconv_t(-1)) return CString();
  char in[1] = {byte};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A byte that is invalid, or only the first half of a two-byte character, gives an empty string.
  if (rc == size_t(-1) || inLeft != 0) return CString();
  size_t produced = sizeof out - outLeft;
  std::u16string s;
  // The casts to BYTE keep a signed char from spreading its sign bit into the upper half of the
  // unit.
  for (size_t i = 0; i + 1 < produced; i += 2) s += char16_t(BYTE(out[i]) | (BYTE(out[i + 1]) << 8));
  return CString(std::move(s));
}

// ---------------------------------------------------------------------------
// Thumbnails

void SetThumbnailImagingFactory(ThumbnailImagingFactory factory) { g_thumbnailFactory = factory; }

bool ThumbnailFormatOf(const CString& path, ThumbnailFormat& format) {
  std::string name = path.ToUtf8();
  const size_t slash = name.find_last_of('/');
  // The folder is cut off first, so that the dot in "/a.b/c" is not taken for the start of an
  // extension.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") {
    format = ThumbnailFormat::kPng;
    return true;
  }
  if (ext == "jpg" || ext == "jpeg") {
    format = ThumbnailFormat::kJpeg;
    return true;
  }
  return false;
}

bool MakeThumbnail(const CString& source, int sideLimit, int quality, ThumbnailFormat format,
                   const ThumbnailWriter& write) {
  if (sideLimit <= 0 || !g_thumbnailFactory || !write) return false;
  std::unique_ptr<IThumbnailImaging> image = g_thumbnailFactory();
  int width = 0, height = 0;
  if (!image || !image->Load(source, width, height) || width <= 0 || height <= 0) return false;
  // The smaller ratio makes both sides fit: 400 by 200 with a limit of 100 gives 0.25, hence 100
  // by 50. Smaller images are not enlarged.
  double scale = std::min(double(sideLimit) / width, double(sideLimit) / height);
  if (scale < 1) image->Scale(scale);
  std::string bytes;
  const bool encoded = format == ThumbnailFormat::kPng ? image->EncodePng(bytes) : image->EncodeJpeg(quality, bytes);
  // The writer runs only after successful encoding, so a failed one never hands it partial data.
  return encoded && write(bytes);
}
