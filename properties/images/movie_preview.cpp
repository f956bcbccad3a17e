/*
 * Decodes a video file into scaled pictures held in memory and shows them one after another on a
 * timer. Open starts a worker thread that hands over the sound and then appends pictures, while
 * the timer and paint handlers on the window's thread use whatever has arrived so far. The picture
 * list and the sound pointer are shared under m_mutex, and two atomic flags carry "stop" to the
 * worker and "finished" back. Opening, closing and destroying all join the worker before its data
 * goes.
 */
#include "properties/images/movie_preview.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>
#include <string>

#include "document/media_sound_preview.h"
#include "media/media_obj.h"
#include "platform/file.h"
#include "platform/media_decoding.h"

namespace {

// The size a picture of w x h takes in a box, keeping its aspect ratio and
// never enlarged.
wxSize FittedPictureSize(int w, int h, const wxSize& box) {
  if (w <= 0 || h <= 0 || box.x <= 0 || box.y <= 0) return wxSize(0, 0);
  // For example, 640 x 360 in a 320 x 240 box gives min(1, 0.5, 0.67) = 0.5, so 320 x 180.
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
  // The thread has to be joined here, since destroying a joinable std::thread ends the program.
  StopReading();
}

void CMoviePreview::StopReading() {
  m_stop = true;
  if (m_reader.joinable()) m_reader.join();
  // Cleared again so that the next reader does not give up at once.
  m_stop = false;
}

bool CMoviePreview::Open(const CString& path) {
  // Also joins the previous reader, which must be over before m_reader is assigned again.
  Close();
  SVideoInfo info;
  std::string error;
  const std::string osPath = ToOsPath(path);
  if (!ProbeVideoFile(osPath, info, error)) return false;
  m_path = path;
  // Used as a divisor later, so it must be above zero; 12 stands in for an unknown rate.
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
    // At 12 pictures a second this is 600 / 12 + 1 = 51 seconds.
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
            // Takes the nearest source row: with 360 rows scaled to 180, row 10 reads row 20.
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
          // Checked after the picture is added, so the byte limit can be passed by part of one
          // picture: at 320 x 180 (172800 bytes each) reading ends with the 389th.
          return int(m_pictures.size()) < kMaxPictures && kept < kMaxBytes;
        },
        read, why);
    // Set however the decoding ended, so OnTimer stops waiting for more.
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
    // The lock covers just the pointer copy; the copy keeps the sound alive during the call below.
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
  // Joined before clearing, or the reader could add a picture to the emptied list.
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
  // Nothing to repaint while waiting on the newest picture, or when there is just one.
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
  // The image borrows the pixels (true: not freed by it), so `picture` must outlive it.
  wxImage image(picture->width, picture->height, const_cast<unsigned char*>(picture->rgb.data()), true);
  const wxSize client = GetClientSize();
  dc.DrawBitmap(wxBitmap(image), (client.x - picture->width) / 2, (client.y - picture->height) / 2);
  ++m_draws;
}
