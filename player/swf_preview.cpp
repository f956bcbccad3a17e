/*
 * Reads a movie's bytes from a file, a projector or a compiled document, checks the signature of
 * loaded data, inflates it where needed and takes the frame rectangle from the header.
 * PlaceMovieInRect then turns that frame and a pixel rectangle into the area to fill and the part
 * of the movie to show. The load functions mark the object busy while they run, and one lock
 * guards that mark and the writer that another thread may cancel. The streamer is separate: it
 * holds its own copy of a movie and hands out pointers into it, chunk by chunk.
 */
#include "player/swf_preview.h"

#include <cstring>
#include <fstream>

#include "player/url_loading.h"
#include "swf/format/executable_image.h"
#include "swf/format/swf_writer.h"

namespace {

// 256 MiB, applied to a file, to the data after a program's image and to the inflated movie alike,
// so a small compressed file cannot grow without bound.
constexpr uint64_t kMaxPreviewFile = uint64_t(256) << 20;

// An empty file counts as read; ReadSwfBytes turns it down later for being under 8 bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > kMaxPreviewFile) return false;
  in.seekg(0);
  out.resize(size_t(size));
  return size == 0 || bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

// The frame rectangle of an uncompressed header; false when cut short.
bool ReadFrameRect(const std::vector<uint8_t>& b, SFixedRect& r) {
  if (b.size() < 9) return false;
  // The top five bits after the 8-byte header give the width of each of the four fields. A width
  // of 15 makes 65 bits, or 9 bytes, so at least 17 bytes must be there.
  const int n = b[8] >> 3;
  const size_t bits = 5 + 4 * size_t(n);
  if (8 + (bits + 7) / 8 > b.size()) return false;
  size_t pos = 8 * 8 + 5;
  auto read = [&](int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++pos) v = (v << 1) | ((b[pos >> 3] >> (7 - (pos & 7))) & 1);
    // Sign-extend.
    if (count > 0 && (v & (uint32_t(1) << (count - 1)))) v |= ~((uint32_t(1) << count) - 1);
    return count > 0 ? int32_t(v) : 0;
  };
  r.xlo = read(n);
  r.xhi = read(n);
  r.ylo = read(n);
  r.yhi = read(n);
  return true;
}

}  // namespace

SPreviewPlacement PlaceMovieInRect(const SFixedRect& frame, const SFixedRect& rect) {
  // The fallback for an empty frame or rectangle: the whole frame in the whole rectangle.
  SPreviewPlacement p{rect, frame};
  const int64_t fw = int64_t(frame.xhi) - frame.xlo, fh = int64_t(frame.yhi) - frame.ylo;
  const int64_t rw = int64_t(rect.xhi) - rect.xlo, rh = int64_t(rect.yhi) - rect.ylo;
  if (fw <= 0 || fh <= 0 || rw <= 0 || rh <= 0) return p;
  if (fw / 20 < rw && fh / 20 < rh) {
    // Smaller than the rectangle: the movie at its own size in the middle;
    // the whole rectangle shows, in movie twips.
    const int64_t ox = rect.xlo + (rw - fw / 20) / 2, oy = rect.ylo + (rh - fh / 20) / 2;
    // A 100 pixel movie (0 to 2000 twips) in a rectangle from 0 to 300 starts at 100, so the zoom
    // runs from -2000 to 4000 and shows empty margins round the movie.
    p.zoom = {int32_t((rect.xlo - ox) * 20 + frame.xlo), int32_t((rect.xhi - ox) * 20 + frame.xlo),
              int32_t((rect.ylo - oy) * 20 + frame.ylo), int32_t((rect.yhi - oy) * 20 + frame.ylo)};
    return p;
  }
  // Larger: the rectangle shrinks to the movie's proportions, centred.
  if (fw > fh) {
    // A frame of 8000 by 4000 twips in 200 by 200 pixels gets a height of 100, from 50 to 150. The
    // far side is the near side plus h, so an odd size loses nothing to halving.
    const int64_t h = rw * fh / fw, cy = (int64_t(rect.ylo) + rect.yhi) / 2;
    p.display.ylo = int32_t(cy - h / 2);
    p.display.yhi = int32_t(cy - h / 2 + h);
  } else if (fh > fw) {
    const int64_t w = rh * fw / fh, cx = (int64_t(rect.xlo) + rect.xhi) / 2;
    p.display.xlo = int32_t(cx - w / 2);
    p.display.xhi = int32_t(cx - w / 2 + w);
  }
  return p;
}

// ---------------------------------------------------------------- CSWFObj

void CSWFObj::CopyFrom(const CSWFObj& other) {
  // Copies the movie only; the lock, the busy mark and the writer stay with each object.
  m_bytes = other.m_bytes;
  m_type = other.m_type;
  m_frame = other.m_frame;
}

size_t CSWFObj::ReadSwfBytes(std::vector<uint8_t> b, int type) {
  // The old movie goes first, so a rejected one leaves no bytes behind.
  m_bytes.clear();
  m_frame = {0, 0, 0, 0};
  if (b.size() < 8 || b[1] != 'W' || b[2] != 'S' || (b[0] != 'F' && b[0] != 'C')) return 0;
  // The frame rectangle lies in the compressed part, so inflating has to come before
  // ReadFrameRect. From here on the bytes are uncompressed.
  if (b[0] == 'C') {
    std::vector<uint8_t> out;
    if (!InflateMovie(b.data(), b.size(), uint32_t(kMaxPreviewFile), out)) return 0;
    b.swap(out);
  }
  if (!ReadFrameRect(b, m_frame)) {
    m_frame = {0, 0, 0, 0};
    return 0;
  }
  m_bytes = std::move(b);
  m_type = type;
  return m_bytes.size();
}

size_t CSWFObj::SetSwfData(const std::vector<uint8_t>& bytes) { return ReadSwfBytes(bytes, kFromSwfFile); }

size_t CSWFObj::LoadSwfFile(const std::string& path) {
  BeginLoad();
  std::vector<uint8_t> b;
  const size_t n = ReadWholeFile(path, b) ? ReadSwfBytes(std::move(b), kFromSwfFile) : 0;
  // ReadSwfBytes does not run when the file cannot be read, so the old bytes are cleared here.
  if (n == 0) m_bytes.clear();
  EndLoad();
  return n;
}

size_t CSWFObj::LoadExeFile(const std::string& path) {
  BeginLoad();
  size_t n = 0;
  m_bytes.clear();
  // Only what follows the program's image is read: the program may well be
  // larger than any movie a preview takes.
  std::vector<uint8_t> b;
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  if (size > 2) {
    uint64_t end = ExecutableImageEnd(
        [&in](uint64_t offset, size_t count, uint8_t* out) {
          // A failed or short read leaves the stream in an error state that would block the next
          // seek.
          in.clear();
          in.seekg(std::streamoff(offset));
          return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(count)));
        },
        uint64_t(size));
    // Sections said to reach past the file: no image to skip.
    if (end > uint64_t(size)) end = 0;
    const uint64_t rest = uint64_t(size) - end;
    if (rest <= kMaxPreviewFile) {
      b.resize(size_t(rest));
      in.clear();
      in.seekg(std::streamoff(end));
      if (!in.read(reinterpret_cast<char*>(b.data()), std::streamsize(rest))) b.clear();
    }
  }
  size_t p = 0;
  bool found = false;
  // Looks for a signature at multiples of 4 from the end of the image; one at any other offset is
  // not found.
  for (; p + 4 <= b.size(); p += 4) {
    if ((b[p] == 'F' || b[p] == 'C') && b[p + 1] == 'W' && b[p + 2] == 'S') {
      found = true;
      break;
    }
  }
  if (found) {
    b.erase(b.begin(), b.begin() + long(p));
    n = ReadSwfBytes(std::move(b), kFromProjector);
  }
  EndLoad();
  return n;
}

size_t CSWFObj::SetCompiledMovie(const std::vector<uint8_t>& bytes, int width, int height) {
  // The bytes are taken as they are, without a signature check, and the frame comes from the given
  // size: 550 pixels are 11000 twips.
  m_bytes = bytes;
  m_type = kFromDocument;
  m_frame = {0, width * 20, 0, height * 20};
  return m_bytes.size();
}

void CSWFObj::BeginLoad() {
  std::lock_guard<std::mutex> g(m_lock);
  m_writer = nullptr;
  m_busy = true;
}

void CSWFObj::EndLoad() {
  std::lock_guard<std::mutex> g(m_lock);
  m_writer = nullptr;
  m_busy = false;
}

void CSWFObj::SetLoadingWriter(CSwf* writer) {
  std::lock_guard<std::mutex> g(m_lock);
  m_writer = writer;
}

void CSWFObj::CancelLoading() {
  std::lock_guard<std::mutex> g(m_lock);
  // Abort runs under the lock, so EndLoad cannot drop the writer halfway. A registered writer must
  // live until it is replaced or EndLoad runs, and Abort must not call back into the locked
  // methods.
  if (m_busy && m_writer) m_writer->Abort();
}

bool CSWFObj::IsBusy() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_busy;
}

// ---------------------------------------------------------------- SWFStreamer

SWFStreamer::SWFStreamer() = default;
// Defined here because the header only declares CSwf, and deleting it through unique_ptr needs the
// full type.
SWFStreamer::~SWFStreamer() = default;

void SWFStreamer::SetMovie(std::unique_ptr<CSwf> movie) {
  m_movie = std::move(movie);
  m_data.clear();
  // Streaming works on a copy of the output; a null movie leaves an empty stream.
  if (m_movie) m_data = m_movie->GetOutput();
  m_size = m_data.size();
  m_position = 0;
}

void SWFStreamer::SetData(const uint8_t* bytes, size_t length) {
  m_movie.reset();
  m_data.assign(bytes, bytes + length);
  m_size = length;
  m_position = 0;
}

void SWFStreamer::Clear() {
  m_movie.reset();
  m_data.clear();
  m_size = 0;
  m_position = 0;
}

int32_t SWFStreamer::GetChunkBytes() const {
  const double bytes = double(m_bandwidth) * 128.0;
  // Written as a negated comparison so that a NaN bandwidth also lands here. The default of 128
  // gives 16384 bytes.
  if (!(bytes < 2147483648.0)) return 0x7FFFFFEF;
  return bytes > 0 ? int32_t(bytes) : 0;
}

const uint8_t* SWFStreamer::ReadChunk(bool& done, size_t& size, int64_t request) {
  size = 0;
  if (m_position >= m_size) {
    done = true;
    return nullptr;
  }
  done = false;
  // Suspended: no data, but done stays false, so the caller can ask again after Resume. A new
  // streamer starts in this state.
  if (!m_active) return nullptr;
  int64_t chunk;
  if (m_throttle) {
    chunk = request == -1 ? GetChunkBytes() : request;
  } else {
    chunk = int64_t(m_size - m_position);
  }
  chunk = std::min<int64_t>(chunk, int64_t(m_size - m_position));
  if (chunk <= 0) {
    done = true;
    return nullptr;
  }
  // The pointer leads into m_data and holds until SetMovie, SetData or Clear. At the default
  // bandwidth 40000 bytes go out as 16384, 16384 and 7232.
  const uint8_t* p = m_data.data() + m_position;
  size = size_t(chunk);
  m_position += size;
  return p;
}
