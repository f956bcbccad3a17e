// Previews of SWF content that need no system player: the bytes of a movie
// taken from an SWF file, a projector executable or a compiled document, the
// place and zoom that show a movie in a rectangle, and the streamer that
// hands a compiled movie over in chunks paced like a download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "player/fixed.h"

class CSwf;

// Where a movie of the frame rectangle (twips) shows inside `rect`
// (pixels): the rectangle it takes and the part of the movie (twips) that
// fills it.
struct SPreviewPlacement {
  SFixedRect display;
  SFixedRect zoom;
};
SPreviewPlacement PlaceMovieInRect(const SFixedRect& frameTwips, const SFixedRect& rect);

class CSWFObj {
 public:
  enum : int { kFromDocument = 3, kFromSwfFile = 4, kFromProjector = 5 };

  CSWFObj() = default;
  virtual ~CSWFObj() = default;
  CSWFObj(const CSWFObj&) = delete;
  CSWFObj& operator=(const CSWFObj&) = delete;

  void CopyFrom(const CSWFObj& other);
  // Each returns the size of the movie read, 0 when there is none.
  size_t LoadExeFile(const std::string& path);
  size_t LoadSwfFile(const std::string& path);
  size_t SetSwfData(const std::vector<uint8_t>& bytes);
  // A compiled document's movie (uncompressed) of width x height pixels.
  size_t SetCompiledMovie(const std::vector<uint8_t>& bytes, int width, int height);

  // Loads in progress may be cancelled from another thread: the writer
  // being run is asked to stop.
  void BeginLoad();
  void EndLoad();
  void SetLoadingWriter(CSwf* writer);
  void CancelLoading();
  bool IsBusy();

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  int SourceType() const { return m_type; }
  const SFixedRect& FrameRect() const { return m_frame; }

 private:
  size_t ReadSwfBytes(std::vector<uint8_t> bytes, int type);

  std::vector<uint8_t> m_bytes;
  int m_type = 0;
  SFixedRect m_frame{0, 0, 0, 0};
  std::mutex m_lock;
  bool m_busy = false;
  CSwf* m_writer = nullptr;
};

// Hands a movie over in chunks: all at once, or throttled to a bandwidth.
class SWFStreamer {
 public:
  SWFStreamer();
  virtual ~SWFStreamer();
  SWFStreamer(const SWFStreamer&) = delete;
  SWFStreamer& operator=(const SWFStreamer&) = delete;

  // Takes the compiled movie (its output is what streams).
  void SetMovie(std::unique_ptr<CSwf> movie);
  void SetData(const uint8_t* bytes, size_t length);
  void Clear();
  void Suspend() { m_active = false; }
  void Resume() { m_active = true; }
  void SetThrottle(bool on) { m_throttle = on; }
  void SetBandwidth(float kilobits) { m_bandwidth = kilobits; }
  bool IsActive() const { return m_active; }
  size_t GetSize() const { return m_size; }
  // How many bytes have been read.
  size_t GetPosition() const { return m_position; }
  // Bytes per request at the bandwidth.
  int32_t GetChunkBytes() const;
  // The next chunk (request bytes, or GetChunkBytes for -1, when throttled),
  // or null: done tells whether the whole movie went out.
  const uint8_t* ReadChunk(bool& done, size_t& size, int64_t request);

 private:
  std::unique_ptr<CSwf> m_movie;
  std::vector<uint8_t> m_data;
  size_t m_size = 0;
  size_t m_position = 0;
  bool m_active = false;
  bool m_throttle = false;
  float m_bandwidth = 128.0f;
};
