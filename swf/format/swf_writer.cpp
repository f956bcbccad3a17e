/*
 * Builds a SWF movie in memory: the primitive writers append to the selected buffer, BeginTag and
 * EndTag frame what they write, and AssembleMovie joins the buffers into the header buffer. The
 * writers share the selected kind and frame, that buffer's position and a bit offset into its
 * current byte; byte writes and buffer changes first close a partly filled byte. BeginTag and
 * EndTag share one start position, so a second BeginTag replaces the first. In export mode, each
 * scene's definitions and frames must reach the timeline buffer through MergeTimelineBuffers,
 * which AssembleMovie calls once more itself.
 */
#include "swf/format/swf_writer.h"

#include <algorithm>
#include <cstring>

#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer_state.h"

CSwf::CSwf()
    : m_transform(std::make_unique<TransformState>()),
      m_actions(std::make_unique<ActionState>()),
      m_textState(std::make_unique<SSwfTextState>()),
      m_definitions(std::make_unique<DefinitionState>()) {
  // Init assigns through the state pointers, so they have to be created in the initializer list
  // above.
  Init(kModeExport, 0);
}

CSwf::~CSwf() = default;

void CSwf::Init(int mode, int frameCount) {
  m_frameSound = nullptr;
  // Writers still registered are dropped here without Finish; streams that need closing must be
  // finished before the next Init.
  m_mediaStreams.clear();
  m_nCurKind = 0;
  m_nCurFrame = 0;
  m_savedActionSelection = {-1, -1};
  m_deferredSavedSelection = {-1, -1};
  m_savedActionSelections.clear();
  m_spriteTagStarts.clear();
  m_nNesting = 0;
  *m_actions = ActionState();
  m_nSwfVersion = 5;
  m_bPropertyClip = false;
  m_bOutputEnabled = true;
  m_nMode = mode;
  m_objectTokens.Clear();
  m_placementState = PlacementState();
  *m_transform = TransformState();
  // This option outlives the reset, while the rest of the text state belongs to one output and
  // starts empty.
  const bool allFontsAsDefineFont2 = m_textState->allFontsAsDefineFont2;
  m_textState = std::make_unique<SSwfTextState>();
  m_textState->allFontsAsDefineFont2 = allFontsAsDefineFont2;
  for (int kind = 0; kind < kBufferCount; ++kind) {
    const bool large = mode == kModeExport && kind <= kSpare;
    m_buffers[kind].Allocate(large, false, 0);
  }
  // Per-frame buffers get their storage when a definition first goes into
  // them: most frames of a long movie never need one.
  m_frameBuffers.clear();
  // Outside export mode the list stays empty, so GetFrameBuffer answers null for every frame.
  if (mode == kModeExport) m_frameBuffers.resize(size_t(std::max(frameCount, 0)));
  m_nBitOffset = 0;
  m_nEdgeRecords = 0;
  m_nOutputLength = 0;
  m_bOverflow = false;
  m_nCharacterId = 0;
  m_nTagStart = -1;
  m_nPushedPosition = -1;
  m_nMainFrameCount = 0;
  m_nMergedFrameCount = 0;
  m_frameStarts.clear();
  m_frameInsertPoints.clear();
  m_sectionPositions.clear();
  m_nHeaderEnd = 0;
  m_nCurrentFrameIndex = -1;
  m_nPreloadFrame = -1;
  m_remembered = {-1, -1};
  m_bJpegTablesWritten = false;
  m_nButtonWrapperId = 0;
  *m_definitions = DefinitionState();
  m_temporaries.clear();
  m_traceWarnings.clear();
  m_nCompileError = kNoError;
  m_bResult = true;
  m_bAborted = false;
  m_nRefusedSpriteFrames = 0;
  m_refusedSpriteName.Empty();
  m_nOutputEstimate = 0;
}

// ---- buffers ----------------------------------------------------------------

CSwfBuffer* CSwf::GetFrameBuffer(int frame) {
  if (frame < 0 || size_t(frame) >= m_frameBuffers.size()) return nullptr;
  std::unique_ptr<CSwfBuffer>& slot = m_frameBuffers[size_t(frame)];
  if (!slot) {
    slot = std::make_unique<CSwfBuffer>();
    slot->Allocate(false, true, 0);
  }
  return slot.get();
}

CSwfBuffer* CSwf::FindBuffer(int kind, int frame) {
  if (kind == kFrame) {
    // Unlike GetFrameBuffer this creates nothing: a frame that has no buffer yet gives null.
    if (frame < 0 || size_t(frame) >= m_frameBuffers.size()) return nullptr;
    return m_frameBuffers[size_t(frame)].get();
  }
  return kind >= 0 && kind < kBufferCount ? &m_buffers[kind] : nullptr;
}

CSwfBuffer& CSwf::CurrentBuffer() {
  if (m_nCurKind == kFrame) {
    if (CSwfBuffer* b = GetFrameBuffer(m_nCurFrame)) return *b;
  }
  // A frame selection whose index has no slot also ends here, on the plain buffer of that kind.
  return m_buffers[m_nCurKind];
}

void CSwf::SelectBuffer(int kind, int frame) {
  // The bit offset belongs to the buffer being left. If the kind changed first, the flush would
  // skip a byte in the new buffer and lose the partial one in the old.
  FlushBits();
  if (kind < 0 || kind >= kBufferCount || kind == m_nCurKind) return;
  m_nCurKind = kind;
  if (kind == kFrame) m_nCurFrame = frame;
  CSwfBuffer& b = CurrentBuffer();
  if (!b.Data()) b.Allocate(false, false, 0);
  FlushBits();
}

void CSwf::SelectBufferOf(int kind, int frame) {
  if (kind == kFrame && m_nCurKind == kFrame && m_nCurFrame != frame) {
    // Another frame's buffer: SelectBuffer keeps the current frame.
    FlushBits();
    // An index outside the frame list leaves the selection as it was.
    if (!GetFrameBuffer(frame)) return;
    m_nCurFrame = frame;
    return;
  }
  SelectBuffer(kind, frame);
}

void CSwf::FlushBits() {
  if (m_nBitOffset == 0) return;
  CSwfBuffer& b = CurrentBuffer();
  // The bits are already in the byte, so closing it takes just a step forward; its unused low bits
  // keep their value.
  b.SetPositionRaw(b.GetPosition() + 1);
  m_nBitOffset = 0;
  b.Grow(-1);
}

LONG CSwf::GetPosition() {
  FlushBits();
  return CurrentBuffer().GetPosition();
}

LONG CSwf::GetCurrentPosition(bool inBytes) {
  // Unlike GetPosition this leaves a partial byte open. At byte 10 with 3 bits used, it answers 10
  // in bytes and 83 in bits.
  const LONG pos = CurrentBuffer().GetPosition();
  return inBytes ? pos : pos * 8 + m_nBitOffset;
}

void CSwf::EnsureCapacity(int kind, int frame, LONG n) {
  CSwfBuffer* b = kind == kFrame ? GetFrameBuffer(frame) : (kind >= 0 && kind < kBufferCount ? &m_buffers[kind] : nullptr);
  if (b) b->Grow(n);
}

void CSwf::SetPosition(LONG position, int bitOffset) {
  CSwfBuffer& b = CurrentBuffer();
  b.Grow(position);
  b.SetPositionRaw(position);
  // Replaces the bit offset without a flush, so a byte left open at the old position is not
  // counted.
  m_nBitOffset = bitOffset & 7;
}

void CSwf::TruncateAt(LONG position) {
  SetPosition(position, 0);
  // WriteBits ORs into the bytes it finds, so old data behind the cut must be cleared before bits
  // are written there again.
  CurrentBuffer().ZeroFrom(UINT(position));
}

void CSwf::PushPosition(LONG position) {
  CSwfBuffer& b = CurrentBuffer();
  b.Grow(position);
  // There is one saved position: a second push overwrites the first. Push and pop both act on the
  // selected buffer, so the selection must be the same at both.
  m_nPushedPosition = b.GetPosition();
  m_nPushedBitOffset = m_nBitOffset;
  b.SetPositionRaw(position);
  m_nBitOffset = 0;
}

void CSwf::PopPosition() {
  // A negative position means that nothing is pushed, which makes an extra pop harmless.
  if (m_nPushedPosition < 0) return;
  CurrentBuffer().SetPositionRaw(m_nPushedPosition);
  m_nBitOffset = m_nPushedBitOffset;
  m_nPushedPosition = -1;
}

BYTE* CSwf::PointerAt(LONG offset) { return CurrentBuffer().GetData() + offset; }
BYTE* CSwf::GetBufferData() { return CurrentBuffer().GetData(); }

// ---- primitive writers --------------------------------------------------------

BYTE* CSwf::Reserve(size_t n) {
  FlushBits();
  CSwfBuffer& b = CurrentBuffer();
  // Growing comes before the pointer is taken, since it may move the storage. The pointer returned
  // is valid for the same reason just until the next growth.
  b.Grow(b.GetPosition() + LONG(n));
  BYTE* p = b.Data() + b.GetPosition();
  b.SetPositionRaw(b.GetPosition() + LONG(n));
  return p;
}

void CSwf::WriteU8(DWORD v) {
  if (!Writable()) return;
  *Reserve(1) = BYTE(v);
}

void CSwf::WriteU16(DWORD v) {
  if (!Writable()) return;
  BYTE* p = Reserve(2);
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

void CSwf::WriteU32(DWORD v) {
  if (!Writable()) return;
  BYTE* p = Reserve(4);
  // Low byte first: 0x11223344 is written as 44 33 22 11.
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

void CSwf::WriteU32BigEndian(DWORD v) {
  if (!Writable()) return;
  BYTE* p = Reserve(4);
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (24 - 8 * i));
}

void CSwf::WriteFloat(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  WriteU32(bits);
}

void CSwf::WriteActionDouble(double d) {
  ULONGLONG bits;
  std::memcpy(&bits, &d, 8);
  // The high half goes first, yet each half is little-endian: 1.0 is written as 00 00 F0 3F 00 00
  // 00 00.
  WriteU32(DWORD(bits >> 32));
  WriteU32(DWORD(bits));
}

void CSwf::WriteBytes(const void* p, size_t n) {
  // A zero length returns before Reserve and so does not close a partial byte either.
  if (!Writable() || n == 0) return;
  std::memcpy(Reserve(n), p, n);
}

void CSwf::WriteColor(DWORD argb, bool withAlpha) {
  if (!Writable()) return;
  // The alpha byte is on top in the argument but last in the file: 0x80FF0000 becomes FF 00 00 80.
  BYTE* p = Reserve(withAlpha ? 4 : 3);
  p[0] = BYTE(argb >> 16);
  p[1] = BYTE(argb >> 8);
  p[2] = BYTE(argb);
  if (withAlpha) p[3] = BYTE(argb >> 24);
}

std::string CSwf::EncodeString(const CString& text) const {
  std::string bytes;
  if (m_nSwfVersion >= 6) {
    bytes = text.ToUtf8();
  } else {
    // Before version 6, text within 0xFF is written one byte per character, whatever the system's
    // code page; other text goes through the ANSI conversion.
    const bool narrow = std::all_of(text.str().begin(), text.str().end(), [](char16_t c) { return c <= 0xFF; });
    if (narrow) {
      bytes.reserve(text.str().size());
      for (char16_t c : text.str()) bytes += char(BYTE(c));
    } else {
      bytes = text.ToAnsi();
    }
  }
  // A zero byte ends a string in the file, so text behind an embedded one would be read as the
  // data that follows.
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}

void CSwf::WriteString(const CString& text, bool lengthPrefixed) {
  if (!Writable()) return;
  const std::string bytes = EncodeString(text);
  if (lengthPrefixed) {
    // The length is one byte: a longer text is cut at 255 bytes, and never
    // inside a UTF-8 sequence.
    size_t n = std::min<size_t>(bytes.size(), 255);
    // bytes[n] is the first byte left out; while it continues a character, the cut moves back. For
    // a two-byte character at 254 and 255, n goes from 255 to 254 and the character is dropped
    // whole.
    if (n < bytes.size() && m_nSwfVersion >= 6) {
      while (n > 0 && (BYTE(bytes[n]) & 0xC0) == 0x80) --n;
    }
    WriteU8(DWORD(n));
    WriteBytes(bytes.data(), n);
  } else {
    WriteBytes(bytes.data(), bytes.size());
    WriteU8(0);
  }
}

void CSwf::WriteBits(LONGLONG value, int n, bool isSigned) {
  if (!Writable() || n <= 0) return;
  if (n > 32) n = 32;
  // Values outside the field saturate instead of wrapping: 20 in a signed field of 5 bits becomes
  // 15. The lower bound is the same for unsigned fields, so -1 in 5 bits passes the clamp and is
  // written as 31.
  const LONGLONG low = -(LONGLONG(1) << (n - 1));
  const LONGLONG high = isSigned ? (LONGLONG(1) << (n - 1)) - 1 : (LONGLONG(1) << n) - 1;
  value = std::clamp(value, low, high);
  ULONGLONG bits = ULONGLONG(value) & ((ULONGLONG(1) << n) - 1);
  CSwfBuffer& b = CurrentBuffer();
  b.Grow(-1);
  // Bits are stored from the highest down. With 6 bits used and the 5-bit value 10110, the first
  // byte takes 10 and the next starts with 110, leaving an offset of 3.
  while (n > 8 - m_nBitOffset) {
    const int room = 8 - m_nBitOffset;
    b.Data()[b.GetPosition()] |= BYTE(bits >> (n - room));
    n -= room;
    bits &= (ULONGLONG(1) << n) - 1;
    b.SetPositionRaw(b.GetPosition() + 1);
    m_nBitOffset = 0;
    b.Grow(-1);
  }
  b.Data()[b.GetPosition()] |= BYTE(bits << (8 - m_nBitOffset - n));
  m_nBitOffset += n;
  // A full byte is left at once, which keeps the offset within 0 to 7.
  if (m_nBitOffset == 8) {
    b.SetPositionRaw(b.GetPosition() + 1);
    m_nBitOffset = 0;
    b.Grow(-1);
  }
}

void CSwf::WriteSignedPairBits(LONG a, LONG b) {
  // The count itself is written in 5 bits, so it cannot exceed 31.
  const int n = std::min(SBitsNeededForPair(a, b), 31);
  WriteBits(n, 5, false);
  WriteBits(a, n, true);
  WriteBits(b, n, true);
}

// ---- movie assembly -----------------------------------------------------------

void CSwf::WriteFileHeader() {
  CSwfBuffer& b = CurrentBuffer();
  b.Grow(8);
  BYTE* p = b.Data();
  p[0] = 'F';
  p[1] = 'W';
  p[2] = 'S';
  p[3] = BYTE(m_nSwfVersion);
  // Bytes 4 to 7 are skipped here; AssembleMovie puts the file length there.
  b.SetPositionRaw(8);
  m_nBitOffset = 0;
}

void CSwf::MergeTimelineBuffers() {
  CSwfBuffer& timeline = m_buffers[kTimeline];
  CSwfBuffer& defs = m_buffers[kSceneDefinitions];
  CSwfBuffer& frames = m_buffers[kMainTimeline];
  const int saved = m_nCurKind;
  // The lengths used below count whole bytes, so a partial byte in one of these three buffers must
  // be closed first.
  if (m_nCurKind == kTimeline || m_nCurKind == kSceneDefinitions || m_nCurKind == kMainTimeline) FlushBits();
  m_sectionPositions.push_back(timeline.GetPosition());
  m_sectionPositions.push_back(timeline.GetPosition() + defs.GetPosition());
  timeline.Grow(timeline.GetPosition() + defs.GetPosition() + frames.GetPosition());
  timeline.Append(defs);
  // Frame starts are offsets into the frames buffer and must be shifted after the definitions were
  // appended but before the frames are. With 100 bytes of timeline and 40 of definitions, a frame
  // start of 10 becomes 150.
  for (LONG start : m_frameStarts) m_frameInsertPoints.push_back(start + timeline.GetPosition());
  m_frameStarts.clear();
  timeline.Append(frames);
  m_nMergedFrameCount = m_nMainFrameCount;
  (void)saved;
}

BYTE* CSwf::AssembleMovie() {
  FlushBits();
  CSwfBuffer& out = m_buffers[kHeader];
  // Assembling frees the other buffers and rewrites the section positions, so in export mode it
  // can be done once per Init.
  if (m_nMode == kModeExport) {
    MergeTimelineBuffers();
    CSwfBuffer& timeline = m_buffers[kTimeline];
    LONG total = out.GetPosition() + timeline.GetPosition();
    for (auto& fb : m_frameBuffers)
      if (fb) total += fb->GetPosition();
    // The copies below write through raw pointers and do not check capacity, so the space for all
    // parts is made here.
    out.Grow(total);
    LONG cut = 0;
    std::vector<LONG> moved = m_sectionPositions;
    std::vector<bool> done(moved.size(), false);
    // Copies the timeline from `cut` to `upTo` and moves the section positions in that range
    // along. With a 20-byte header and 30 bytes inserted at 50, a section at 60 ends up at 110. A
    // position equal to the insert point falls into the next part, so the inserted bytes count
    // with the section before it.
    auto copyPart = [&](LONG upTo) {
      const LONG base = out.GetPosition();
      const LONG length = upTo - cut;
      if (length > 0) std::memcpy(out.Data() + base, timeline.Data() + cut, size_t(length));
      for (size_t i = 0; i < moved.size(); ++i) {
        if (!done[i] && m_sectionPositions[i] >= cut && m_sectionPositions[i] < upTo) {
          moved[i] = base + (m_sectionPositions[i] - cut);
          done[i] = true;
        }
      }
      out.SetPositionRaw(base + std::max<LONG>(length, 0));
      cut = upTo;
    };
    for (size_t k = 0; k < m_frameBuffers.size(); ++k) {
      if (!m_frameBuffers[k] || m_frameBuffers[k]->GetPosition() == 0) continue;
      CSwfBuffer& fb = *m_frameBuffers[k];
      LONG insert = k < m_frameInsertPoints.size() ? m_frameInsertPoints[k] : timeline.GetPosition();
      // Insert points may not go back behind what was already copied, or a part of the timeline
      // would have a negative length.
      insert = std::clamp(insert, cut, timeline.GetPosition());
      copyPart(insert);
      std::memcpy(out.Data() + out.GetPosition(), fb.Data(), size_t(fb.GetPosition()));
      out.SetPositionRaw(out.GetPosition() + fb.GetPosition());
    }
    copyPart(timeline.GetPosition());
    for (size_t i = 0; i < moved.size(); ++i) {
      // A position at the very end of the timeline lies in no half-open part and moves to the end
      // of the output.
      if (!done[i]) moved[i] = out.GetPosition();
    }
    m_sectionPositions = moved;
    // With the header end in front and the output end behind, the list has the layout that the
    // size report reads.
    m_sectionPositions.insert(m_sectionPositions.begin(), m_nHeaderEnd);
    m_sectionPositions.push_back(out.GetPosition());
    m_nCurKind = kHeader;
    m_nBitOffset = 0;
    // Starts at 1 to spare the header buffer, which now holds the movie.
    for (int kind = 1; kind < kBufferCount; ++kind) m_buffers[kind].Free();
    for (auto& fb : m_frameBuffers)
      if (fb) fb->Free();
  }
  m_nOutputLength = out.GetPosition();
  BYTE* p = out.GetData();
  for (int i = 0; i < 4; ++i) p[4 + i] = BYTE(DWORD(m_nOutputLength) >> (8 * i));
  return p;
}

std::vector<BYTE> CSwf::GetOutput() const {
  const CSwfBuffer& out = m_buffers[kHeader];
  if (!out.Data()) return {};
  return std::vector<BYTE>(out.Data(), out.Data() + out.GetPosition());
}

// ---- tag framing ------------------------------------------------------------------

LONG CSwf::BeginTag(int code) {
  if (!Writable()) return -1;
  FlushBits();
  m_nTagStart = CurrentBuffer().GetPosition();
  // The length bits stay 0 until EndTag knows the size.
  WriteU16(DWORD(code) << 6);
  return m_nTagStart;
}

LONG CSwf::EndTag(bool forceLong) {
  if (!Writable() || m_nTagStart < 0) return 0;
  FlushBits();
  CSwfBuffer& b = CurrentBuffer();
  const LONG start = m_nTagStart;
  const LONG n = b.GetPosition() - start - 2;
  if (n < 0) return 0;
  BYTE* p = b.Data() + start;
  WORD header = WORD(p[0] | (p[1] << 8));
  // 63 in the length bits marks a long header, so 62 bytes is the largest body a short one can
  // state.
  if (n <= 62 && !forceLong) {
    header = WORD((header & ~0x3F) | n);
    p[0] = BYTE(header);
    p[1] = BYTE(header >> 8);
    return n + 2;
  }
  b.Grow(b.GetPosition() + 4);
  p = b.Data() + start;
  // The long header needs 4 more bytes, so the body moves up. An offset into the body that was
  // noted before this call is 4 too low afterwards.
  std::memmove(p + 6, p + 2, size_t(n));
  header = WORD(header | 0x3F);
  p[0] = BYTE(header);
  p[1] = BYTE(header >> 8);
  for (int i = 0; i < 4; ++i) p[2 + i] = BYTE(DWORD(n) >> (8 * i));
  b.SetPositionRaw(b.GetPosition() + 4);
  return n + 6;
}

// The End tag: a short header with code 0 and no body.
void CSwf::WriteEndTag() { WriteU16(WORD(SwfTag::kEnd << 6)); }

// ---- media streams ------------------------------------------------------------

void CSwf::RegisterMediaStreamWriter(int characterId, std::unique_ptr<CSwfMediaStreamWriter> writer) {
  for (auto& entry : m_mediaStreams) {
    if (entry.characterId == characterId) {
      // The one replaced is closed first: every stream is finished once.
      if (entry.writer && !entry.finished) entry.writer->Finish(*this);
      entry.writer = std::move(writer);
      entry.finished = false;
      return;
    }
  }
  m_mediaStreams.push_back(MediaStreamEntry{characterId, std::move(writer), false});
}

CSwfMediaStreamWriter* CSwf::FindMediaStreamWriter(int characterId) const {
  for (const auto& entry : m_mediaStreams) {
    // A finished writer is still found. The table keeps ownership, so the pointer is good until
    // the entry is replaced or the table is emptied.
    if (entry.characterId == characterId) return entry.writer.get();
  }
  return nullptr;
}

bool CSwf::FinishMediaStreamWriter(int characterId) {
  for (auto& entry : m_mediaStreams) {
    if (entry.characterId != characterId) continue;
    if (entry.finished || !entry.writer) return false;
    // Marked before the call, so that a nested request for the same id during Finish answers false
    // and does not finish it twice.
    entry.finished = true;
    entry.writer->Finish(*this);
    return true;
  }
  return false;
}

void CSwf::FinishMediaStreamWriters() {
  // Taken out first: a writer that finishes may not register again here.
  auto streams = std::move(m_mediaStreams);
  // A moved-from vector has no specified content; clearing it makes the table surely empty while
  // the writers finish, in the order they were registered.
  m_mediaStreams.clear();
  for (auto& entry : streams) {
    if (entry.writer && !entry.finished) entry.writer->Finish(*this);
  }
}
