/*
 * Turns a template file into a small opaque picture that fits a box, and plays SWF movies off
 * screen for previews. RenderTemplatePicture picks a reader by file extension, and each reader
 * leaves its size and ARGB pixels in an STemplatePicture, passed through OverWhite. SWF files go
 * through CSwfPicturePlayer, which can also be used on its own: open first, then alternate Advance
 * and Render. Its player draws into a pixel buffer the object owns, so that buffer, the target
 * describing it and the movie bytes stay in place while the player lives.
 */
#include "document/template_picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "imaging/image_files.h"
#include "imaging/metafile_reader.h"
#include "platform/canvas.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "player/swf_preview.h"

namespace {

// A template's SWF is small; anything larger is not read for a picture.
constexpr std::uintmax_t kMaxSwfBytes = 32u << 20;

// Scales by the tighter side, so proportions hold: 400x200 in a box of 100 gives 100x50. It
// enlarges as well, 50x20 becoming 100x40, so a caller that must not enlarge has to undo that
// itself.
void FitInto(int box, int width, int height, int& w, int& h) {
  const double scale = std::min(double(box) / std::max(1, width), double(box) / std::max(1, height));
  // The lower bound matters for very flat or narrow sources: 1000x2 in a box of 100 rounds to a
  // height of 0, which becomes 1.
  w = std::clamp(int(std::lround(width * scale)), 1, box);
  h = std::clamp(int(std::lround(height * scale)), 1, box);
}

// Straight or premultiplied ARGB over white, opaque.
uint32_t OverWhite(uint32_t p, bool premultiplied) {
  const uint32_t a = p >> 24;
  auto channel = [&](int shift) {
    const uint32_t c = (p >> shift) & 0xFF;
    // Premultiplied colour already carries its alpha, so only the white share is added; straight
    // colour is weighted first, with 127 added for rounding. Half-transparent red, 0x80FF0000
    // straight or 0x80800000 premultiplied, gives 0xFFFF7F7F either way.
    const uint32_t shown = premultiplied ? c + (255 - a) : (c * a + 255 * (255 - a) + 127) / 255;
    return std::min<uint32_t>(shown, 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

bool PictureFromImage(const std::string& path, const std::string& ext, int box, STemplatePicture& out) {
  EImageFileKind kind;
  if (!ImageKindOfExtension(ext, kind)) return false;
  SDecodedImage decoded;
  if (!DecodeImageFile(path, int(kind), SImageLimits(), decoded) || decoded.width <= 0 || decoded.height <= 0)
    return false;
  int w = 0, h = 0;
  FitInto(box, int(decoded.width), int(decoded.height), w, h);
  // Never enlarged.
  if (w > decoded.width || h > decoded.height) {
    // Width and height go back together, which keeps the proportions.
    w = int(decoded.width);
    h = int(decoded.height);
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Nearest-pixel sampling: multiplying before dividing keeps the index below the source
      // width. Going from 400 to 100 columns, x = 99 reads column 396.
      const size_t sx = size_t(x) * size_t(decoded.width) / size_t(w);
      const size_t sy = size_t(y) * size_t(decoded.height) / size_t(h);
      out.pixels[size_t(y) * size_t(w) + size_t(x)] = OverWhite(decoded.pixels[sy * size_t(decoded.width) + sx], false);
    }
  return true;
}

bool ReadSwfFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxSwfBytes) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened or was read short yields fewer bytes than the size asked for,
  // and so fails here.
  return bytes.size() == size;
}

bool PictureFromSwf(const std::string& path, int box, STemplatePicture& out) {
  std::vector<uint8_t> bytes;
  if (!ReadSwfFile(path, bytes)) return false;
  CSwfPicturePlayer player;
  if (!player.OpenBytes(std::move(bytes), box)) return false;
  player.Render(out);
  return true;
}

bool PictureFromMovie(const CString& path, int box, STemplatePicture& out) {
  // The template is read into a document of its own, which stays untitled
  // and leaves the working folders alone.
  CDorvoDoc doc;
  CString error;
  if (!doc.OpenAsUntitled(path, &error) || !doc.GetDocObj()) return false;
  double sw = 0, sh = 0;
  doc.GetDocObj()->GetStageSize(sw, sh);
  int w = 0, h = 0;
  FitInto(box, int(sw), int(sh), w, h);
  CMovieFrameRenderer renderer;
  if (!renderer.Open(*doc.GetDocObj(), CString(), w, h, &error)) return false;
  // The pixels are reached through the renderer's pointer, so they are copied into the result
  // before the renderer and the document go out of scope.
  const uint32_t* pixels = renderer.Render();
  out.width = renderer.Width();
  out.height = renderer.Height();
  out.pixels.assign(pixels, pixels + size_t(out.width) * size_t(out.height));
  for (uint32_t& p : out.pixels) p = OverWhite(p, true);
  return true;
}

// A metafile's figures drawn with their pens and brushes on white, fitted
// into the box (texts are not drawn).
bool PictureFromMetafile(const std::string& path, int box, STemplatePicture& out) {
  std::vector<BYTE> bytes;
  SMetafile file;
  if (!ReadImageFileBytes(path, bytes) || !ReadMetafile(bytes.data(), bytes.size(), file) || file.figures.empty())
    return false;
  const SMetaBounds bounds = MetafileFigureBounds(file, true);
  if (bounds.IsEmpty()) return false;
  const double left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
  int w = 0, h = 0;
  // Figure coordinates count 20 to the pixel, so a drawing 4000 wide is fitted as 200 pixels;
  // rounding up and the minimum of 1 keep a thin drawing from having no size.
  FitInto(box, std::max(1, int(std::ceil((right - left) / 20))), std::max(1, int(std::ceil((bottom - top) / 20))), w,
          h);
  // A pixel's margin keeps the lines on the edges inside.
  const double scale =
      std::min(double(std::max(1, w - 2)) / std::max(1.0, right - left), double(std::max(1, h - 2)) / std::max(1.0, bottom - top));
  CCanvas canvas(w, h, RGB(255, 255, 255));
  canvas.SetAntialias(true);
  auto at = [&](const SMetaPoint& p) {
    // With w = 100 the scale spans at most 98 pixels, so x runs from 1 at the left bound to at
    // most 99 at the right.
    return CPoint(int(std::lround(1 + (p.x - left) * scale)), int(std::lround(1 + (p.y - top) * scale)));
  };
  for (const SMetaFigure& f : file.figures) {
    // Line widths shrink with the drawing but stop at one pixel, so thin lines stay visible.
    canvas.SelectPen(f.stroked ? CCanvasPen(PS_SOLID, std::max(1, int(std::lround(f.lineWidth * scale))), f.line)
                               : CCanvasPen(PS_NULL, 0, 0));
    LOGBRUSH brush;
    brush.lbStyle = f.filled && f.fillAlpha ? BS_SOLID : BS_NULL;
    brush.lbColor = f.fill;
    canvas.SelectBrush(brush);
    canvas.BeginPath();
    for (const SMetaPath& p : f.paths) {
      canvas.MoveTo(at(p.start));
      for (const SMetaPath::Segment& s : p.segments) {
        if (s.cubic) {
          // The curve starts at the current point, so only the two control points and the end are
          // passed.
          const CPoint curve[3] = {at(s.c0), at(s.c1), at(s.end)};
          canvas.PolyBezierTo(curve, 3);
        } else {
          canvas.LineTo(at(s.end));
        }
      }
      if (p.closed) canvas.CloseFigure();
    }
    canvas.EndPath();
    // A figure with neither fill nor stroke ends in StrokePath with the null pen, which draws
    // nothing.
    if (f.filled && f.stroked)
      canvas.StrokeAndFillPath();
    else if (f.filled)
      canvas.FillPath();
    else
      canvas.StrokePath();
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  const BYTE* bits = canvas.GetBits();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are found through the canvas's stride, in bytes, which need not equal w * 4. The four
      // bytes are taken as blue, green, red, alpha.
      const BYTE* q = bits + size_t(y) * size_t(canvas.Stride()) + size_t(x) * 4;
      out.pixels[size_t(y) * size_t(w) + size_t(x)] =
          OverWhite(uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0], true);
    }
  return true;
}

}  // namespace

// An unknown extension is left to the image reader, which refuses what it has no kind for. On
// failure the result is an empty picture, never a partly filled one.
bool RenderTemplatePicture(const CString& path, int box, STemplatePicture& out) {
  out = STemplatePicture();
  if (path.IsEmpty() || box <= 0) return false;
  const std::string file = path.ToUtf8();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  bool ok = false;
  if (ext == ".swf") ok = PictureFromSwf(file, box, out);
  else if (ext == ".qmv") ok = PictureFromMovie(path, box, out);
  else if (ext == ".wmf" || ext == ".emf") ok = PictureFromMetafile(file, box, out);
  else ok = PictureFromImage(file, ext, box, out);
  if (!ok) out = STemplatePicture();
  return ok;
}

struct CSwfPicturePlayer::STarget : SPlayerTarget {};

CSwfPicturePlayer::CSwfPicturePlayer() = default;
// The movie is ended in the destructor's body, while the target and pixel buffer still exist,
// since members are destroyed only afterwards.
CSwfPicturePlayer::~CSwfPicturePlayer() {
  if (m_player) m_player->EndMovie();
}

bool CSwfPicturePlayer::OpenFile(const CString& path, int box) { return OpenFile(path, box, box); }

// A failure before OpenBytes leaves a movie opened earlier in place; once OpenBytes is reached,
// the earlier one is gone whatever the outcome.
bool CSwfPicturePlayer::OpenFile(const CString& path, int areaWidth, int areaHeight) {
  std::string ext = std::filesystem::path(path.ToUtf8()).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::vector<uint8_t> bytes;
  if (ext == ".swf") {
    if (!ReadSwfFile(path.ToUtf8(), bytes)) return false;
  } else if (ext == ".exe") {
    // A projector: the movie it carries, found as the projector finds it.
    CSWFObj projector;
    if (projector.LoadExeFile(path.ToUtf8()) == 0) return false;
    bytes = projector.Bytes();
  } else {
    // A movie document plays as it exports, read into a document of its
    // own that leaves the working folders alone.
    CDorvoDoc doc;
    CString error;
    if (!doc.OpenAsUntitled(path, &error) || !doc.GetDocObj()) return false;
    std::vector<BYTE> compiled;
    if (!CompileMovieToSwf(*doc.GetDocObj(), CString(), compiled, &error)) return false;
    bytes.assign(compiled.begin(), compiled.end());
  }
  return OpenBytes(std::move(bytes), areaWidth, areaHeight);
}

bool CSwfPicturePlayer::OpenBytes(std::vector<uint8_t> swf, int box) { return OpenBytes(std::move(swf), box, box); }

bool CSwfPicturePlayer::OpenBytes(std::vector<uint8_t> swf, int areaWidth, int areaHeight) {
  // The old player goes first, because it was loaded from the bytes that the next line replaces.
  m_player.reset();
  m_swf = std::move(swf);
  // The movie is loaded twice: this probe gives the frame size and count, which must be known
  // before the real player gets its rectangle and buffer.
  NativePlayerWnd probe;
  if (m_swf.empty() || !probe.LoadMovieFromBytes(m_swf.data(), m_swf.size(), "preview.swf")) return false;
  const SFixedRect& r = probe.rootLevel.frameRect;
  const int movieWidth = int((r.xhi - r.xlo) / 20), movieHeight = int((r.yhi - r.ylo) / 20);
  areaWidth = std::max(areaWidth, 1);
  areaHeight = std::max(areaHeight, 1);
  if (PlaceMovieInRect(r, {0, areaWidth, 0, areaHeight}).zoom != r) {
    // Smaller than the area: at its own size (the window centres it).
    m_width = std::max(movieWidth, 1);
    m_height = std::max(movieHeight, 1);
  } else {
    // Fitted with its proportions.
    const double scale = std::min(double(areaWidth) / std::max(1, movieWidth), double(areaHeight) / std::max(1, movieHeight));
    // A 400x400 movie in a 200x100 area takes the scale 0.25 and becomes 100x100.
    m_width = std::clamp(int(std::lround(movieWidth * scale)), 1, areaWidth);
    m_height = std::clamp(int(std::lround(movieHeight * scale)), 1, areaHeight);
  }
  m_frames = std::max(1, int(probe.rootLevel.frameCount));
  m_player = std::make_unique<NativePlayerWnd>();
  m_player->noHttp = true;
  m_player->SetLoop(true);
  m_player->UseVirtualClock();
  m_player->SetClientRect({0, m_width, 0, m_height});
  m_pixels.assign(size_t(m_width) * size_t(m_height), 0xFFFFFFFFu);
  m_target = std::make_unique<STarget>();
  // The target points straight into m_pixels, so resizing that vector while the player lives would
  // leave it drawing into freed memory. The stride here counts pixels, not bytes.
  m_target->bits = m_pixels.data();
  m_target->width = m_width;
  m_target->height = m_height;
  m_target->stride = m_width;
  m_player->target = m_target.get();
  if (!m_player->LoadMovieFromBytes(m_swf.data(), m_swf.size(), "preview.swf")) {
    m_player.reset();
    return false;
  }
  return true;
}

// Draws the current frame without stepping the movie; that is left to Advance. Without an open
// movie the result is an empty picture.
void CSwfPicturePlayer::Render(STemplatePicture& out) {
  out = STemplatePicture();
  if (!m_player) return;
  m_player->RenderArea(m_player->GetClientRect());
  out.width = m_width;
  out.height = m_height;
  out.pixels.resize(m_pixels.size());
  // The flattening goes into the copy, so the player's own buffer keeps its alpha.
  std::transform(m_pixels.begin(), m_pixels.end(), out.pixels.begin(), [](uint32_t p) { return OverWhite(p, true); });
}

void CSwfPicturePlayer::Advance() {
  if (m_player) m_player->DoVirtualFrame();
}

// Without a movie the player's default interval is returned, so a caller can ask before opening
// one.
int CSwfPicturePlayer::FrameMs() const { return m_player ? m_player->FrameMs() : SPlayer::kDefaultFrameMs; }
