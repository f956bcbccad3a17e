#include "properties/images/picture_preview.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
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
#include "media/flv_tag.h"
#include "media/media_open.h"
#include "media/video_stream.h"
#include "platform/docview.h"
#include "platform/file.h"
#include "platform/media_decoding.h"
#include "platform/resources.h"
#include "properties/images/movie_preview.h"
#include "shell/framework/wx_convert.h"

namespace {

enum class EPreviewKind { kNone, kImage, kPicture, kSound, kVideo };

EPreviewKind PreviewKindOf(const CString& path) {
  CString ext = ExtensionOfPath(path);
  ext.MakeLower();
  for (const char16_t* e : {u".jpg", u".jif", u".jpe", u".jpeg", u".bmp", u".dib", u".gif", u".png"})
    if (ext == e) return EPreviewKind::kImage;
  for (const char16_t* e : {u".wmf", u".emf", u".swf", u".qmv", u".exe"})
    if (ext == e) return EPreviewKind::kPicture;
  for (const char16_t* e : {u".wav", u".mp3"})
    if (ext == e) return EPreviewKind::kSound;
  for (const char16_t* e : {u".flv", u".mov", u".moov", u".qt", u".avi"})
    if (ext == e) return EPreviewKind::kVideo;
  return EPreviewKind::kNone;
}

// Movie documents are read into a document, whose content handles only the
// user-interface thread may touch, and a SWF movie's first frame is played
// with the system's fonts, whose faces and caches are that thread's too:
// both are read there.
bool ReadsOnUiThread(const CString& path) {
  CString ext = ExtensionOfPath(path);
  ext.MakeLower();
  return ext == u".qmv" || ext == u".swf" || ext == u".exe";
}

bool FileExists(const CString& path) {
  return !path.IsEmpty() && wxFileName::FileExists(ToWx(path));
}

}  // namespace

// What reading a file gave: an image's pixels, a picture (a metafile's
// figures, a movie's first frame, a video's first picture) or a sound.
struct CPicture::SFileRead {
  bool ok = false;
  SDecodedImage image;
  STemplatePicture picture;
  std::unique_ptr<CMediaObj> sound;
};

namespace {

// A video's first picture as an opaque picture; false when it has none.
bool FirstVideoPicture(CMediaObj& media, STemplatePicture& picture) {
  std::vector<BYTE> bgra;
  int width = 0, height = 0;
  if (!media.DecodeVideoFrame(0, bgra, width, height) || width <= 0 || height <= 0 ||
      bgra.size() < size_t(width) * size_t(height) * 4)
    return false;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = 0xFF000000u | uint32_t(bgra[i * 4 + 2]) << 16 | uint32_t(bgra[i * 4 + 1]) << 8 | bgra[i * 4];
  return true;
}

}  // namespace

// Files other than movies are read here, one at a time, always the latest
// asked for: a file asked for while another is read waits for that one to
// end (a sound or video being opened is told to give up), and a file asked
// for before it was taken is replaced. The window drops what comes back for
// a file it no longer shows.
struct CPicture::SFileReader {
  explicit SFileReader(std::function<void()> read) : ready(std::move(read)), thread([this] { Run(); }) {}
  ~SFileReader() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }
  // `box`: the size a picture is drawn at.
  void Ask(const CString& path, unsigned serial, int box) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      asked = path;
      askedSerial = serial;
      askedBox = box;
      hasAsked = true;
    }
    wake.notify_all();
  }
  // What was read for `serial`; false when that is not (yet) there.
  bool Take(unsigned serial, SFileRead& read) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!hasDone || doneSerial != serial) return false;
    read = std::move(done);
    hasDone = false;
    return true;
  }

  // Reads an image, a metafile, a sound or a video into `read`; `cancel`
  // answers true once the result is no longer wanted.
  static void Read(const CString& path, int box, const std::function<bool()>& cancel, SFileRead& read) {
    switch (PreviewKindOf(path)) {
      case EPreviewKind::kImage: read.ok = DecodeBitsFile(path, read.image); break;
      // A metafile (movies are read by the window itself).
      case EPreviewKind::kPicture: read.ok = RenderTemplatePicture(path, box, read.picture); break;
      case EPreviewKind::kSound:
      case EPreviewKind::kVideo: {
        const bool video = PreviewKindOf(path) == EPreviewKind::kVideo;
        auto media = std::make_unique<CMediaObj>();
        if (OpenMediaFile(*media, path.ToUtf8(), video, [&](double) { return !cancel(); }) != 0) break;
        if (video && FirstVideoPicture(*media, read.picture)) {
          read.ok = true;
        } else if (media->HasAudio()) {
          // A sound, or a video whose pictures do not decode here, shows
          // as a sound, and is heard.
          read.sound = std::move(media);
          read.ok = true;
        }
        break;
      }
      case EPreviewKind::kNone: break;
    }
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || hasAsked; });
      if (stop) return;
      const CString path = asked;
      const unsigned serial = askedSerial;
      const int box = askedBox;
      hasAsked = false;
      lock.unlock();
      SFileRead read;
      // A newer file, or the window closing, ends the open of a sound or
      // video (an image or a picture is read to its end).
      Read(path, box, [this] {
        std::lock_guard<std::mutex> guard(mutex);
        return stop || hasAsked;
      }, read);
      lock.lock();
      done = std::move(read);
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
  int askedBox = 0;
  bool hasAsked = false;
  SFileRead done;
  unsigned doneSerial = 0;
  bool hasDone = false;
  std::thread thread;
};

CPicture::CPicture(wxWindow* parent, int id, bool processed)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(96, 96), wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_processed(processed) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPicture::OnPaint, this);
  Bind(wxEVT_SIZE, &CPicture::OnSize, this);
  m_swfTimer.SetOwner(this);
  Bind(wxEVT_TIMER, &CPicture::OnSwfTimer, this, m_swfTimer.GetId());
}

CPicture::~CPicture() {
  // The sound stops, and its decoding ends, before the window goes; so
  // does an image being decoded.
  m_hearing.reset();
  m_reader.reset();
  m_swfTimer.Stop();
  m_swf.reset();
}

void CPicture::SetBitmap(const CBitsJPEG* bits) {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  m_bits = bits;
  m_picture = wxImage();
  m_state = bits ? kShown : kNoSelection;
  Refresh();
}


bool CPicture::IsPreviewableExtension(const CString& path) { return PreviewKindOf(path) != EPreviewKind::kNone; }

void CPicture::DropShown() {
  m_swfTimer.Stop();
  m_swf.reset();
  m_swfFrames = 0;
  m_mediaShown = false;
  if (m_hearing) m_hearing->Stop();
  if (m_movie) {
    m_movie->Close();
    m_movie->Hide();
  }
  m_fileBits.reset();
  m_filePicture = wxImage();
  m_sound.reset();
  m_bits = nullptr;
  m_picture = wxImage();
}

void CPicture::ClearPreview() {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  m_state = kNoSelection;
  Refresh();
}

void CPicture::SetMedia(const CMediaObj* media, int flags) {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  m_state = media ? kShown : kNoSelection;
  m_mediaShown = false;
  const bool play = !(flags & kMediaStopped), sound = !(flags & kMediaSilent);
  if (media) {
    if (!m_movie) {
      m_movie = new CMoviePreview(this, wxID_ANY, wxBORDER_NONE);
      m_movie->Hide();
    }
    m_movie->SetSize(GetClientSize());
    if (m_movie->OpenMedia(*media, sound)) {
      m_mediaShown = true;
      m_movie->Show();
      if (play) m_movie->Play();
    } else if (media->HasAudio()) {
      // Only a sound: its text and waveform, heard when it plays.
      m_sound = std::make_unique<CMediaObj>();
      m_sound->Copy(*media);
      if (play && sound) RunPlayer();
    } else {
      m_state = kNoPreview;
    }
  }
  Refresh();
}

void CPicture::PausePlayer() {
  if (m_mediaShown) m_movie->Pause();
  else if (m_sound && m_hearing) m_hearing->Stop();
}

void CPicture::RunPlayer() {
  if (m_mediaShown) {
    m_movie->Play();
  } else if (m_sound) {
    if (!m_hearing) m_hearing = std::make_unique<CMediaSoundPreview>();
    m_hearing->Play(*m_sound);
  }
}

bool CPicture::IsPlayerPlaying() const { return m_mediaShown && m_movie->IsPlaying(); }

long CPicture::GetPlayerPosition() const { return m_mediaShown ? m_movie->GetPosition() : 0; }

void CPicture::SeekPlayer(long ms) {
  if (!m_mediaShown) return;
  m_movie->Seek(ms);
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
  // A video plays in the movie window, which reads it on a thread of its
  // own; one whose pictures do not play there is read as the rest.
  if (PreviewKindOf(path) == EPreviewKind::kVideo && PlayVideo(path)) {
    m_state = kShown;
    Refresh();
    return;
  }
  const wxSize size = GetClientSize();
  const int box = std::max({size.x, size.y, 32});
  if (ReadsOnUiThread(path)) {
    // A movie plays: its frames step on the window's timer.
    m_swf = std::make_unique<CSwfPicturePlayer>();
    if (!m_swf->OpenFile(path, std::max(size.x, 32), std::max(size.y, 32))) {
      m_swf.reset();
      m_state = kFailed;
      Refresh();
      return;
    }
    StartSwf();
    return;
  }
  // Read aside; the window stays loading until it is there.
  if (!m_reader) m_reader = std::make_unique<SFileReader>(m_fileRead.Trigger());
  m_reader->Ask(path, m_loadSerial, box);
}

void CPicture::TakeRead() {
  SFileRead read;
  if (!m_reader || m_state != kLoading || !m_reader->Take(m_loadSerial, read)) return;
  ShowRead(read);
}

void CPicture::ShowRead(SFileRead& read) {
  if (read.ok && read.image.width > 0) {
    m_fileBits = std::make_unique<CBitsJPEG>();
    SetBitsFromDecoded(*m_fileBits, read.image, m_requested);
    m_bits = m_fileBits.get();
    m_picture = wxImage();
  } else if (read.ok && read.picture.width > 0) {
    ShowPicture(read.picture);
  } else if (read.ok && read.sound) {
    m_sound = std::move(read.sound);
    if (!m_hearing) m_hearing = std::make_unique<CMediaSoundPreview>();
    m_hearing->Play(*m_sound);
  } else {
    read.ok = false;
  }
  m_state = read.ok ? kShown : kFailed;
  Refresh();
}

void CPicture::ShowPicture(const STemplatePicture& picture) {
  wxImage image(picture.width, picture.height);
  unsigned char* rgb = image.GetData();
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    rgb[i * 3] = (unsigned char)(picture.pixels[i] >> 16);
    rgb[i * 3 + 1] = (unsigned char)(picture.pixels[i] >> 8);
    rgb[i * 3 + 2] = (unsigned char)picture.pixels[i];
  }
  m_filePicture = image;
}

bool CPicture::SetSwf(std::vector<uint8_t> swf) {
  DropShown();
  ++m_loadSerial;
  m_requested.Empty();
  const wxSize size = GetClientSize();
  m_swf = std::make_unique<CSwfPicturePlayer>();
  if (!m_swf->OpenBytes(std::move(swf), std::max(size.x, 32), std::max(size.y, 32))) {
    m_swf.reset();
    m_state = kFailed;
    Refresh();
    return false;
  }
  StartSwf();
  return true;
}

bool CPicture::IsPlayingSwf() const { return m_swf && m_swfTimer.IsRunning(); }

void CPicture::StartSwf() {
  STemplatePicture first;
  m_swf->Render(first);
  ShowPicture(first);
  m_swfFrames = 1;
  m_state = kShown;
  if (m_swf->FrameCount() > 1) m_swfTimer.Start(std::max(10, m_swf->FrameMs()));
  Refresh();
}

void CPicture::OnSwfTimer(wxTimerEvent&) {
  if (!m_swf) {
    m_swfTimer.Stop();
    return;
  }
  m_swf->Advance();
  STemplatePicture frame;
  m_swf->Render(frame);
  ShowPicture(frame);
  ++m_swfFrames;
  Refresh(false);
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
  // The size drawn: the image's shape fitted in the box, never enlarged
  // past maxScale of the size it is exported at.
  const LONG width = processed ? bits.GetEncodedWidth() : bits.GetWidth();
  const LONG height = processed ? bits.GetEncodedHeight() : bits.GetHeight();
  if (width <= 0 || height <= 0) return wxImage();
  const double scale = std::min({double(box.x) / width, double(box.y) / height, maxScale});
  const int w = std::clamp(int(width * scale + 0.5), 1, box.x), h = std::clamp(int(height * scale + 0.5), 1, box.y);
  // Small pictures come from the image's kept preview; a JPEG made here
  // shows its artefacts.
  std::vector<DWORD> pixels;
  LONG pw = 0, ph = 0;
  if (!bits.GetDrawnPixels(w, h, false, processed, pixels, pw, ph) || pw != w || ph != h) return wxImage();
  wxImage image(w, h);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const DWORD p = pixels[size_t(y) * size_t(w) + size_t(x)];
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
    // Made again only when the box, the image or its settings changed:
    // a repaint draws the kept picture.
    const wxSize box(size.x - 4, size.y - 4);
    const CBitsObj* source = m_bits->GetBits().GetPointer();
    const void* pixels = source ? static_cast<const void*>(source->GetSharedPixels().get()) : nullptr;
    if (!m_picture.IsOk() || m_pictureOf != m_bits || m_pictureStamp != m_bits->GetChangeCount() ||
        m_picturePixels != pixels || m_pictureBox != box || m_pictureProcessed != m_processed) {
      m_picture = FittedBitsImage(*m_bits, m_processed, box, 4.0);
      m_pictureOf = m_bits;
      m_pictureStamp = m_bits->GetChangeCount();
      m_picturePixels = pixels;
      m_pictureBox = box;
      m_pictureProcessed = m_processed;
      ++m_pictureMade;
    }
    const wxImage& image = m_picture;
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

wxSize CMoviePreview::PictureBox() const {
  // Pictures are kept at the window's size at most (a window not laid out
  // yet keeps them small), and only as many as a preview needs.
  wxSize box = GetClientSize();
  if (box.x < 16 || box.y < 16) box = wxSize(320, 240);
  return box;
}

bool CMoviePreview::KeepPicture(int w, int h, const unsigned char* bgra, const wxSize& box, size_t& kept) {
  if (m_stop) return false;
  const wxSize size = FittedPictureSize(w, h, box);
  auto picture = std::make_shared<Picture>();
  picture->width = size.x;
  picture->height = size.y;
  picture->rgb.resize(size_t(size.x) * size_t(size.y) * 3);
  unsigned char* out = picture->rgb.data();
  for (int y = 0; y < size.y; ++y) {
    const unsigned char* row = bgra + size_t(y * h / size.y) * size_t(w) * 4;
    for (int x = 0; x < size.x; ++x) {
      const unsigned char* p = row + size_t(x * w / size.x) * 4;
      *out++ = p[2];
      *out++ = p[1];
      *out++ = p[0];
    }
  }
  kept += picture->rgb.size();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pictures.push_back(std::move(picture));
  return int(m_pictures.size()) < kMaxPictures && kept < kMaxBytes;
}

bool CMoviePreview::Open(const CString& path) {
  Close();
  SVideoInfo info;
  std::string error;
  const std::string osPath = ToOsPath(path);
  if (!ProbeVideoFile(osPath, info, error)) return false;
  m_path = path;
  m_frameRate = info.frameRate > 0 ? std::clamp(info.frameRate, 1.0, 60.0) : 12.0;
  m_loop = true;
  m_done = false;
  const wxSize box = PictureBox();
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
        osPath, [this, box, &kept](double, int w, int h, const BYTE* bgra) { return KeepPicture(w, h, bgra, box, kept); },
        read, why);
    m_done = true;
  });
  return true;
}

bool CMoviePreview::OpenMedia(const CMediaObj& media, bool withSound) {
  Close();
  const int codec = media.GetVideoCodec();
  if (media.GetVideoSampleCount() == 0 || (codec != CMediaObj::kCodecScreen && codec != CMediaObj::kCodecH263))
    return false;
  auto copy = std::make_shared<CMediaObj>();
  copy->Copy(media);
  const int count = copy->GetVideoSampleCount();
  const double duration = copy->GetVideoDuration();
  m_frameRate = count > 1 && duration > 0 ? std::clamp(count / duration, 1.0, 60.0) : 12.0;
  m_path = copy->GetPath().IsEmpty() ? CString(u"media") : copy->GetPath();
  m_loop = false;
  m_done = false;
  if (withSound && copy->HasAudio()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sound = copy;
  }
  const wxSize box = PictureBox();
  m_reader = std::thread([this, copy, codec, box, shown = m_firstPicture.Trigger()] {
    CVideoSampleDecoder decoder;
    size_t kept = 0;
    for (int i = 0; i < copy->GetVideoSampleCount(); ++i) {
      // A sample that does not decode leaves the picture before it.
      if (const CFLVTag* tag = copy->GetVideoSample(i)) decoder.Decode(codec, tag->GetData(), tag->GetSize());
      if (decoder.GetWidth() <= 0) continue;
      const bool more = KeepPicture(decoder.GetWidth(), decoder.GetHeight(), decoder.GetPicture().data(), box, kept);
      if (kept && GetPictureCount() == 1) shown();
      if (!more) break;
    }
    m_done = true;
  });
  m_shown = 0;
  return true;
}

void CMoviePreview::Play() {
  if (m_path.IsEmpty()) return;
  // A media played to its end plays again from its start.
  if (!m_loop && m_done && m_shown >= GetPictureCount() - 1) m_shown = 0;
  m_soundStarted = false;
  StartSound(std::max(m_shown, 0));
  m_timer.Start(std::max(10, int(1000.0 / m_frameRate)));
}

void CMoviePreview::Pause() {
  m_timer.Stop();
  m_hearing->Stop();
  m_soundStarted = false;
}

void CMoviePreview::Seek(long ms) {
  Pause();
  const int count = GetPictureCount();
  m_shown = std::clamp(int(std::lround(ms / 1000.0 * m_frameRate)), 0, std::max(0, count - 1));
  Refresh();
}

long CMoviePreview::GetPosition() const {
  return m_shown > 0 ? long(std::lround(m_shown * 1000.0 / m_frameRate)) : 0;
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
  // At the end: wait for more while the file is still read, else loop (a
  // media stops on its last picture).
  if (next >= count && m_done && !m_loop) {
    Pause();
    return;
  }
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
