/*
 * Shows a still picture or plays a small SWF movie in a window. For a movie, PlaySwf sets up a
 * player that draws into m_pixels and starts the timer; each tick runs Step, which moves the
 * player's clock and, when a frame is due, has RenderFrame copy the pixels into m_image. OnPaint
 * draws only m_image, so pictures and movies share one way to the screen. ShowImage, Clear and
 * PlaySwf each stop a running movie first.
 */
#include "properties/images/browser_preview.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "imaging/image_files.h"
#include "player/player.h"
#include "properties/images/picture_preview.h"

namespace {

constexpr int kPreviewWidth = 160, kPreviewHeight = 120;
// A preview movie larger than this is not read.
constexpr std::uintmax_t kMaxPreviewSwfBytes = 32u << 20;
// The player renders at most this size; the window scales the picture.
constexpr int kMaxPreviewSide = 480;

}  // namespace

// A PNG file as an image; invalid when it is missing or does not decode.
wxImage LoadPreviewPng(const std::filesystem::path& file) {
  // With an error code the file test returns false instead of throwing when the path cannot be
  // examined.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return wxImage();
  SDecodedImage decoded;
  SImageLimits limits;
  limits.maxSide = 4096;
  // 4194304 pixels, as many as 2048 x 2048, so a picture cannot reach the side limit in both
  // directions.
  limits.maxPixels = ULONGLONG(1) << 22;
  if (!DecodeImageFile(file.string(), int(EImageFileKind::kPng), limits, decoded) || decoded.width <= 0 ||
      decoded.height <= 0)
    return wxImage();
  return ImageOfDecoded(decoded);
}

std::vector<uint8_t> ReadPreviewSwf(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size > kMaxPreviewSwfBytes) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that became shorter after its size was taken fails here and gives an empty result, not
  // a partly filled one.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return {};
  return bytes;
}

// The preview's player: it loads nothing, runs no outside command and opens
// no window; its clock is the preview's timer.
class CBrowserPreviewPlayer : public NativePlayerWnd {
 public:
  bool PostURL(std::string_view, std::string_view, std::string_view, SLoadTarget*) override { return false; }
  bool GetURL(std::string_view, std::string_view, SLoadTarget*) override { return false; }
  int FSCommand(std::string_view, std::string_view) override { return 0; }
  SPlayerTarget screen;
};

CBrowserPreview::CBrowserPreview(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kPreviewWidth, kPreviewHeight), wxFULL_REPAINT_ON_RESIZE) {
  // wxAutoBufferedPaintDC requires this style; OnPaint then has to fill the whole background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBrowserPreview::OnPaint, this);
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
}

// Ends the movie while m_pixels, which the player draws into, still exists.
CBrowserPreview::~CBrowserPreview() { StopSwf(); }

void CBrowserPreview::ShowImage(const wxImage& image) {
  StopSwf();
  m_image = image;
  Refresh();
}

void CBrowserPreview::Clear() {
  StopSwf();
  m_image = wxImage();
  Refresh();
}

void CBrowserPreview::StopSwf() {
  // The timer stops first so that no further tick is started for a player about to go. Calling
  // this with no movie running does no harm.
  m_timer.Stop();
  if (!m_player) return;
  m_player->EndMovie();
  m_player.reset();
}

bool CBrowserPreview::PlaySwf(const std::vector<uint8_t>& bytes) {
  // Comes before any check, so a movie that is refused leaves an empty preview, not the previous
  // picture.
  Clear();
  if (bytes.empty()) return false;
  // The movie's size first, then the player that draws it at that size
  // (within bounds).
  int width = 0, height = 0;
  {
    CBrowserPreviewPlayer probe;
    if (!probe.LoadMovieFromBytes(bytes.data(), bytes.size(), "preview.swf")) return false;
    const SFixedRect& r = probe.rootLevel.frameRect;
    // SWF sizes are in twips, 20 to a pixel: a width of 11000 gives 550 pixels.
    width = int((r.xhi - r.xlo) / 20);
    height = int((r.yhi - r.ylo) / 20);
    probe.UnloadMovie();
  }
  if (width <= 0 || height <= 0) return false;
  // A 960 x 720 movie gets scale 0.5 and is drawn at 480 x 360; smaller movies keep their size.
  // The lower bound of 1 below keeps a very flat movie, such as 2000 x 2, from losing its height.
  const double scale = std::min(1.0, double(kMaxPreviewSide) / std::max(width, height));
  width = std::max(1, int(width * scale));
  height = std::max(1, int(height * scale));
  m_player = std::make_unique<CBrowserPreviewPlayer>();
  m_player->UseVirtualClock();
  m_player->SetLoop(true);
  m_player->SetClientRect({0, width, 0, height});
  m_pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
  // The player keeps this bare pointer, so m_pixels must not be resized while the player lives.
  m_player->screen.bits = m_pixels.data();
  m_player->screen.width = width;
  m_player->screen.height = height;
  m_player->screen.stride = width;
  m_player->target = &m_player->screen;
  if (!m_player->LoadMovieFromBytes(bytes.data(), bytes.size(), "preview.swf")) {
    m_player.reset();
    return false;
  }
  m_frames = 0;
  // Shows the first frame at once instead of after the first tick; m_frames does not count it.
  RenderFrame();
  m_timer.Start(std::clamp(m_player->FrameMs(), 20, 1000));
  return true;
}

void CBrowserPreview::Step() {
  if (!m_player) return;
  // Advances by the nominal interval, not by measured time, so a late tick slows the movie down
  // and does not make it skip ahead.
  m_player->AdvanceClock(uint32_t(m_timer.GetInterval()));
  if (m_player->OnFrameTimer() > 0) {
    ++m_frames;
    RenderFrame();
  }
}

void CBrowserPreview::RenderFrame() {
  const int w = m_player->screen.width, h = m_player->screen.height;
  m_player->RenderArea({0, w, 0, h});
  wxImage image(w, h);
  unsigned char* rgb = image.GetData();
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    // The pixel is 0xAARRGGBB: 0xFF336699 gives the bytes 33, 66 and 99 in hex, and the alpha byte
    // is dropped.
    const uint32_t p = m_pixels[i];
    rgb[3 * i] = (p >> 16) & 0xFF;
    rgb[3 * i + 1] = (p >> 8) & 0xFF;
    rgb[3 * i + 2] = p & 0xFF;
  }
  m_image = image;
  Refresh();
}

void CBrowserPreview::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  if (!m_image.IsOk()) return;
  // Fitted into the window, never enlarged, centred.
  const wxSize client = GetClientSize();
  // In a 160 x 120 window a 320 x 240 picture gets scale 0.5, while a 100 x 50 one stays at 1 and
  // is drawn at (30, 35).
  const double scale = std::min({1.0, double(client.x) / m_image.GetWidth(), double(client.y) / m_image.GetHeight()});
  // At least 1 each way, since wxImage::Scale needs positive sizes even when the window has shrunk
  // to nothing.
  const int w = std::max(1, int(m_image.GetWidth() * scale)), h = std::max(1, int(m_image.GetHeight() * scale));
  const wxImage fitted = scale < 1 ? m_image.Scale(w, h, wxIMAGE_QUALITY_BILINEAR) : m_image;
  dc.DrawBitmap(wxBitmap(fitted), (client.x - w) / 2, (client.y - h) / 2, true);
}

