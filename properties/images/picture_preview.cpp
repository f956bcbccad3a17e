#include "properties/images/picture_preview.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/dcmemory.h>

#include "document/media_sound_preview.h"
#include "document/template_picture.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "imaging/image_files.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/docview.h"
#include "platform/file.h"
#include "platform/media_decoding.h"
#include "platform/resources.h"
#include "properties/images/movie_preview.h"
#include "shell/framework/wx_convert.h"

// Image files are decoded here, one at a time, always the latest asked for:
// a file asked for while another is decoded waits for that one to end, and
// a file asked for before it was taken is replaced.
struct CPicture::SImageReader {
  explicit SImageReader(std::function<void()> read) : ready(std::move(read)), thread([this] { Run(); }) {}
  ~SImageReader() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }
  void Ask(const CString& path, unsigned serial) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      asked = path;
      askedSerial = serial;
      hasAsked = true;
    }
    wake.notify_all();
  }
  // What was decoded for `serial`; false when that is not (yet) there.
  bool Take(unsigned serial, SDecodedImage& image, bool& ok) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!hasDone || doneSerial != serial) return false;
    image = std::move(done);
    ok = doneOk;
    hasDone = false;
    return true;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || hasAsked; });
      if (stop) return;
      const CString path = asked;
      const unsigned serial = askedSerial;
      hasAsked = false;
      lock.unlock();
      SDecodedImage image;
      const bool ok = DecodeBitsFile(path, image);
      lock.lock();
      done = std::move(image);
      doneOk = ok;
      doneSerial = serial;
      hasDone = true;
      lock.unlock();
      ready();
      lock.lock();
    }
  }

  std::function<void()> ready;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  CString asked;
  unsigned askedSerial = 0;
  bool hasAsked = false;
  SDecodedImage done;
  unsigned doneSerial = 0;
  bool doneOk = false, hasDone = false;
  std::thread thread;
};

CPicture::CPicture(wxWindow* parent, int id, bool processed)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(96, 96), wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_processed(processed) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPicture::OnPaint, this);
  Bind(wxEVT_SIZE, &CPicture::OnSize, this);
}

CPicture::~CPicture() {
  // The sound stops, and its decoding ends, before the window goes; so
  // does an image being decoded.
  m_hearing.reset();
  m_reader.reset();
}

void CPicture::SetBitmap(const CBitsJPEG* bits) {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  m_bits = bits;
  m_state = bits ? kShown : kNoSelection;
  Refresh();
}

namespace {

enum class EPreviewKind { kNone, kImage, kPicture, kSound, kVideo };

EPreviewKind PreviewKindOf(const CString& path) {
  CString ext = ExtensionOfPath(path);
  ext.MakeLower();
  for (const char16_t* e : {u".jpg", u".jif", u".jpe", u".jpeg", u".bmp", u".dib", u".gif", u".png"})
    if (ext == e) return EPreviewKind::kImage;
  for (const char16_t* e : {u".wmf", u".emf", u".swf", u".qmv"})
    if (ext == e) return EPreviewKind::kPicture;
  for (const char16_t* e : {u".wav", u".mp3"})
    if (ext == e) return EPreviewKind::kSound;
  for (const char16_t* e : {u".flv", u".mov", u".moov", u".qt", u".avi"})
    if (ext == e) return EPreviewKind::kVideo;
  return EPreviewKind::kNone;
}

bool FileExists(const CString& path) {
  return !path.IsEmpty() && wxFileName::FileExists(ToWx(path));
}

}  // namespace

bool CPicture::IsPreviewableExtension(const CString& path) { return PreviewKindOf(path) != EPreviewKind::kNone; }

void CPicture::DropShown() {
  if (m_hearing) m_hearing->Stop();
  if (m_movie) {
    m_movie->Close();
    m_movie->Hide();
  }
  m_fileBits.reset();
  m_filePicture = wxImage();
  m_sound.reset();
  m_bits = nullptr;
}

void CPicture::ClearPreview() {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  m_state = kNoSelection;
  Refresh();
}

bool CPicture::ShowFile(const CString& path) {
  DropShown();
  const unsigned serial = ++m_loadSerial;
  m_requested = path;
  if (!FileExists(path)) {
    m_state = kNoSelection;
  } else if (!IsPreviewableExtension(path)) {
    m_state = kNoPreview;
  } else {
    // "Loading ..." shows first; the file is read once the window has had
    // its turn, and only when no other file was asked for since.
    m_state = kLoading;
    CallAfter([this, serial] {
      if (serial == m_loadSerial) LoadFile();
    });
  }
  Refresh();
  return true;
}

void CPicture::LoadFile() {
  const CString path = m_requested;
  bool ok = false;
  switch (PreviewKindOf(path)) {
    case EPreviewKind::kImage:
      // Decoded aside; the window stays loading until it is there.
      if (!m_reader) m_reader = std::make_unique<SImageReader>(m_imageRead.Trigger());
      m_reader->Ask(path, m_loadSerial);
      return;
    case EPreviewKind::kPicture: {
      const wxSize size = GetClientSize();
      STemplatePicture picture;
      if (RenderTemplatePicture(path, std::max({size.x, size.y, 32}), picture)) {
        wxImage image(picture.width, picture.height);
        unsigned char* rgb = image.GetData();
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
          rgb[i * 3] = (unsigned char)(picture.pixels[i] >> 16);
          rgb[i * 3 + 1] = (unsigned char)(picture.pixels[i] >> 8);
          rgb[i * 3 + 2] = (unsigned char)picture.pixels[i];
        }
        m_filePicture = image;
        ok = true;
      }
      break;
    }
    case EPreviewKind::kSound:
    case EPreviewKind::kVideo: {
      const bool video = PreviewKindOf(path) == EPreviewKind::kVideo;
      if (video && PlayVideo(path)) {
        ok = true;
        break;
      }
      auto media = std::make_unique<CMediaObj>();
      if (OpenMediaFile(*media, path.ToUtf8(), video) != 0) break;
      std::vector<BYTE> bgra;
      int width = 0, height = 0;
      if (video && media->DecodeVideoFrame(0, bgra, width, height) && width > 0 && height > 0 &&
          bgra.size() >= size_t(width) * size_t(height) * 4) {
        wxImage image(width, height);
        unsigned char* rgb = image.GetData();
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
          rgb[i * 3] = bgra[i * 4 + 2];
          rgb[i * 3 + 1] = bgra[i * 4 + 1];
          rgb[i * 3 + 2] = bgra[i * 4];
        }
        m_filePicture = image;
        ok = true;
      } else if (media->HasAudio()) {
        // A sound, or a video whose pictures do not decode here, shows as
        // a sound, and is heard.
        m_sound = std::move(media);
        if (!m_hearing) m_hearing = std::make_unique<CMediaSoundPreview>();
        m_hearing->Play(*m_sound);
        ok = true;
      }
      break;
    }
    case EPreviewKind::kNone: break;
  }
  m_state = ok ? kShown : kFailed;
  Refresh();
}

void CPicture::TakeReadImage() {
  SDecodedImage image;
  bool ok = false;
  if (!m_reader || m_state != kLoading || !m_reader->Take(m_loadSerial, image, ok)) return;
  if (ok) {
    m_fileBits = std::make_unique<CBitsJPEG>();
    SetBitsFromDecoded(*m_fileBits, image, m_requested);
    m_bits = m_fileBits.get();
  }
  m_state = ok ? kShown : kFailed;
  Refresh();
}

bool CPicture::PlayVideo(const CString& path) {
  if (!m_movie) {
    m_movie = new CMoviePreview(this, wxID_ANY, wxBORDER_NONE);
    m_movie->Hide();
  }
  // The pictures are read at the window's size: it is set before opening.
  m_movie->SetSize(GetClientSize());
  if (!m_movie->Open(path)) return false;
  m_movie->Show();
  m_movie->Play();
  return true;
}

void CPicture::OnSize(wxSizeEvent& event) {
  if (m_movie) m_movie->SetSize(GetClientSize());
  event.Skip();
}

wxImage FittedBitsImage(const CBitsCore& bits, bool processed, const wxSize& box, double maxScale) {
  if (box.x <= 0 || box.y <= 0) return wxImage();
  std::vector<DWORD> pixels;
  LONG width = 0, height = 0;
  if (processed) {
    bits.GetProcessedPixels(pixels, width, height);
  } else if (const CBitsObj* source = bits.GetBits().GetPointer()) {
    pixels = source->GetPixelWords();
    width = source->GetWidth();
    height = source->GetHeight();
  }
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return wxImage();
  const double scale = std::min({double(box.x) / width, double(box.y) / height, maxScale});
  const int w = std::clamp(int(width * scale + 0.5), 1, box.x), h = std::clamp(int(height * scale + 0.5), 1, box.y);
  wxImage image(w, h);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < h; ++y) {
    const LONG sy = std::min<LONG>(height - 1, LONG(y / scale));
    for (int x = 0; x < w; ++x) {
      const LONG sx = std::min<LONG>(width - 1, LONG(x / scale));
      const DWORD p = pixels[size_t(sy) * size_t(width) + size_t(sx)];
      const int a = int(p >> 24);
      const int back = ((x / 4 + y / 4) % 2) ? 204 : 255;
      unsigned char* out = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
      out[0] = (unsigned char)((int((p >> 16) & 0xFF) * a + back * (255 - a)) / 255);
      out[1] = (unsigned char)((int((p >> 8) & 0xFF) * a + back * (255 - a)) / 255);
      out[2] = (unsigned char)((int(p & 0xFF) * a + back * (255 - a)) / 255);
    }
  }
  return image;
}

void CPicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (size.x <= 2 || size.y <= 2) return;
  bool drawn = false;
  if (m_bits) {
    // Fitted into the window with its aspect ratio, never enlarged past 4x.
    const wxImage image = FittedBitsImage(*m_bits, m_processed, wxSize(size.x - 4, size.y - 4), 4.0);
    if (image.IsOk()) {
      ++m_draws;
      drawn = true;
      dc.DrawBitmap(wxBitmap(image), (size.x - image.GetWidth()) / 2, (size.y - image.GetHeight()) / 2);
    }
  } else if (m_filePicture.IsOk()) {
    // A picture larger than the window is fitted into it; a smaller one
    // keeps its size.
    const double scale = std::min({double(size.x - 4) / m_filePicture.GetWidth(),
                                   double(size.y - 4) / m_filePicture.GetHeight(), 1.0});
    wxImage image = m_filePicture;
    if (scale < 1)
      image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                    wxIMAGE_QUALITY_HIGH);
    ++m_draws;
    drawn = true;
    dc.DrawBitmap(wxBitmap(image), (size.x - image.GetWidth()) / 2, (size.y - image.GetHeight()) / 2);
  } else if (m_sound) {
    // The sound's text in the upper half, its waveform in the lower.
    ++m_draws;
    drawn = true;
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(*wxBLACK);
    const wxString text = ToWx(LoadString(7610));
    const wxSize extent = dc.GetTextExtent(text);
    const int half = m_waveform ? size.y / 2 : size.y;
    dc.DrawText(text, (size.x - extent.x) / 2, (half - extent.y) / 2);
    // A long sound's waveform is made aside: the window paints again then.
    if (m_waveform && size.y / 2 > 0 && m_sound->PrepareWaveform(m_waveformReady.Trigger())) {
      std::vector<BYTE> bgra;
      const int w = size.x, h = size.y - size.y / 2;
      m_sound->DrawWaveform(bgra, w, h);
      if (bgra.size() >= size_t(w) * size_t(h) * 4) {
        wxImage wave(w, h);
        unsigned char* rgb = wave.GetData();
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
          rgb[i * 3] = bgra[i * 4 + 2];
          rgb[i * 3 + 1] = bgra[i * 4 + 1];
          rgb[i * 3 + 2] = bgra[i * 4];
        }
        dc.DrawBitmap(wxBitmap(wave), 0, size.y / 2);
      }
    }
  }
  if (drawn) return;
  static constexpr UINT kTexts[] = {7544, 7548, 7588, 7589};
  const bool loading = m_state == kLoading;
  if ((m_statusTexts && m_state != kShown) || loading) {
    const wxString text = ToWx(LoadString(kTexts[std::clamp(int(m_state), 0, 3)]));
    dc.SetTextForeground(*wxBLACK);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
  }
}

wxImage ImageOfDecoded(const SDecodedImage& decoded) {
  wxImage image(int(decoded.width), int(decoded.height));
  image.InitAlpha();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const DWORD p = decoded.pixels[size_t(y) * size_t(decoded.width) + size_t(x)];
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      image.SetAlpha(x, y, (p >> 24) & 0xFF);
    }
  return image;
}

// ---- CMoviePreview: where a video file plays ----

namespace {

// The size a picture of w x h takes in a box, keeping its aspect ratio and
// never enlarged.
wxSize FittedPictureSize(int w, int h, const wxSize& box) {
  if (w <= 0 || h <= 0 || box.x <= 0 || box.y <= 0) return wxSize(0, 0);
  const double scale = std::min({1.0, double(box.x) / w, double(box.y) / h});
  return wxSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

}  // namespace

CMoviePreview::CMoviePreview(wxWindow* parent, int id, long border)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, border | wxFULL_REPAINT_ON_RESIZE),
      m_timer(this), m_hearing(std::make_unique<CMediaSoundPreview>()) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CMoviePreview::OnPaint, this);
  Bind(wxEVT_TIMER, &CMoviePreview::OnTimer, this, m_timer.GetId());
}

CMoviePreview::~CMoviePreview() {
  m_timer.Stop();
  m_hearing.reset();
  StopReading();
}

void CMoviePreview::StopReading() {
  m_stop = true;
  if (m_reader.joinable()) m_reader.join();
  m_stop = false;
}

bool CMoviePreview::Open(const CString& path) {
  Close();
  SVideoInfo info;
  std::string error;
  const std::string osPath = ToOsPath(path);
  if (!ProbeVideoFile(osPath, info, error)) return false;
  m_path = path;
  m_frameRate = info.frameRate > 0 ? std::clamp(info.frameRate, 1.0, 60.0) : 12.0;
  m_done = false;
  // Pictures are kept at the window's size at most (a window not laid out
  // yet keeps them small), and only as many as a preview needs.
  wxSize box = GetClientSize();
  if (box.x < 16 || box.y < 16) box = wxSize(320, 240);
  m_reader = std::thread([this, osPath, box] {
    // The sound first, as long as the pictures a preview keeps: it plays
    // from the first picture on.
    SDecodedAudio audio;
    std::string failed;
    const double seconds = kMaxPictures / m_frameRate + 1;
    if (!m_stop && DecodeAudioFile(osPath, audio, failed, seconds) && audio.channels > 0 && audio.rate > 0 &&
        audio.samples.size() >= size_t(audio.channels)) {
      auto sound = std::make_shared<CMediaObj>();
      sound->OpenPcm(audio.samples.data(), int(audio.samples.size() / size_t(audio.channels)), audio.rate,
                     audio.channels, 2);
      if (sound->HasAudio()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sound = std::move(sound);
      }
    }
    SVideoInfo read;
    std::string why;
    size_t kept = 0;
    DecodeVideoFile(
        osPath,
        [this, box, &kept](double, int w, int h, const BYTE* bgra) {
          if (m_stop) return false;
          const wxSize size = FittedPictureSize(w, h, box);
          auto picture = std::make_shared<Picture>();
          picture->width = size.x;
          picture->height = size.y;
          picture->rgb.resize(size_t(size.x) * size_t(size.y) * 3);
          unsigned char* out = picture->rgb.data();
          for (int y = 0; y < size.y; ++y) {
            const BYTE* row = bgra + size_t(y * h / size.y) * size_t(w) * 4;
            for (int x = 0; x < size.x; ++x) {
              const BYTE* p = row + size_t(x * w / size.x) * 4;
              *out++ = p[2];
              *out++ = p[1];
              *out++ = p[0];
            }
          }
          kept += picture->rgb.size();
          std::lock_guard<std::mutex> lock(m_mutex);
          m_pictures.push_back(std::move(picture));
          return int(m_pictures.size()) < kMaxPictures && kept < kMaxBytes;
        },
        read, why);
    m_done = true;
  });
  return true;
}

void CMoviePreview::Play() {
  if (m_path.IsEmpty()) return;
  m_soundStarted = false;
  StartSound(std::max(m_shown, 0));
  m_timer.Start(std::max(10, int(1000.0 / m_frameRate)));
}

void CMoviePreview::StartSound(int picture) {
  std::shared_ptr<CMediaObj> sound;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sound = m_sound;
  }
  if (!sound) return;
  m_hearing->Play(*sound, picture / m_frameRate);
  m_soundStarted = true;
}

void CMoviePreview::Stop() {
  m_timer.Stop();
  m_hearing->Stop();
  m_soundStarted = false;
  m_shown = GetPictureCount() > 0 ? 0 : -1;
  Refresh();
}

void CMoviePreview::Close() {
  m_timer.Stop();
  m_hearing->Stop();
  m_soundStarted = false;
  StopReading();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures.clear();
    m_sound.reset();
  }
  m_path.Empty();
  m_shown = -1;
  Refresh();
}

int CMoviePreview::GetPictureCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return int(m_pictures.size());
}

void CMoviePreview::OnTimer(wxTimerEvent&) {
  const int count = GetPictureCount();
  if (count == 0) return;
  int next = m_shown + 1;
  // At the end: wait for more while the file is still read, else loop.
  if (next >= count) next = m_done ? 0 : count - 1;
  // The sound starts once it is read, and again with every loop.
  if (!m_soundStarted || (next == 0 && m_shown > 0)) StartSound(next);
  if (next == m_shown) return;
  m_shown = next;
  Refresh();
}

void CMoviePreview::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  std::shared_ptr<const Picture> picture;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shown >= 0 && m_shown < int(m_pictures.size())) picture = m_pictures[size_t(m_shown)];
  }
  if (!picture || picture->width <= 0) return;
  wxImage image(picture->width, picture->height, const_cast<unsigned char*>(picture->rgb.data()), true);
  const wxSize client = GetClientSize();
  dc.DrawBitmap(wxBitmap(image), (client.x - picture->width) / 2, (client.y - picture->height) / 2);
  ++m_draws;
}
