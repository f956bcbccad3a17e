/*
 * Turns a media's video samples into coded pictures for a SWF movie and writes them out.
 * BuildVideoExport either copies the samples or decodes them and codes one picture per movie
 * frame. The GetVideoExport methods put the character's own list and an optional MediaCache in
 * front of that costly step, and leave the chosen result in m_videoExport, which WriteVideoStream
 * then announces. CVideoStreamWriter hands the pictures to the timeline as it advances. A poster
 * shape made from the preview picture can stand in for the video, and EncodeVideoFileToMedia fills
 * a media from a video file.
 */
#include "media/video_stream.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <cmath>
#include <memory>

#include "imaging/bits_core.h"
#include "media/video_pixels.h"
#include "media/flv_tag.h"
#include "platform/media_h263_decoder.h"
#include "media/h263_encoder.h"
#include "media/media_character.h"
#include "model/video_coding_plan.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/media_screen_video.h"
#include "model/doc_root.h"
#include "model/media_cache.h"
#include "platform/media_decoding.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// Longest video the import keeps, in pictures.
constexpr long long kMaxImportFrames = 36000;

}  // namespace

CVideoSampleDecoder::CVideoSampleDecoder() = default;
CVideoSampleDecoder::~CVideoSampleDecoder() = default;

// The decoder of each codec is made at first use and kept, because inter pictures build on earlier
// ones; samples must therefore come in order. A failed decode returns before the picture and size
// are touched, so the last good ones stay.
bool CVideoSampleDecoder::Decode(int codec, const BYTE* data, size_t size) {
  if (codec == CMediaObj::kCodecScreen) {
    if (!m_screen) m_screen = std::make_unique<CScreenVideoDecoder>();
    if (!m_screen->Decode(data, size)) return false;
    m_picture = m_screen->GetPicture();
    m_width = m_screen->GetWidth();
    m_height = m_screen->GetHeight();
    return true;
  }
  if (codec == CMediaObj::kCodecH263) {
    if (!m_h263) m_h263 = std::make_unique<CH263Decoder>();
    if (!m_h263->Decode(data, size)) return false;
    m_h263->GetPicture(m_picture);
    m_width = m_h263->GetWidth();
    m_height = m_h263->GetHeight();
    return true;
  }
  return false;
}

// CVideoObj sizes its coding plan by this number, so the formula has to match the one in
// BuildVideoExport. 2.51 seconds at 12 a second is 30.12, so 31 pictures; the 1e-9 keeps a product
// such as 30.0000000001 at 30. Here the count is capped at 65535, while BuildVideoExport refuses a
// longer video.
int CountVideoPictures(const CMediaObj& media, double frameRate) {
  if (media.GetVideoSampleCount() == 0 || frameRate <= 0) return 0;
  const double duration = std::max(media.GetVideoDuration(), 0.001);
  const long long count = std::max<long long>(1, (long long)std::ceil(duration * frameRate - 1e-9));
  return int(std::min<long long>(count, 65535));
}

// A false return can leave out partly filled, so its contents count only on true.
bool BuildVideoExport(const CMediaObj& media, double frameRate, int keyFrames, const SVideoCoding& coding,
                      SVideoExport& out) {
  out = SVideoExport();
  const int samples = media.GetVideoSampleCount();
  if (samples == 0) return false;
  const int source = media.GetVideoCodec();
  if (!media.GetFrameSize(out.width, out.height)) return false;
  // Any setting other than screen video is coded as H.263.
  const int target = coding.codec == CMediaObj::kCodecScreen ? CMediaObj::kCodecScreen : CMediaObj::kCodecH263;
  out.codec = target;
  const bool looks = coding.plan && coding.plan->HasLooks();
  // Looks change the pixels, so they rule out copying. When samples are copied, the number of
  // pictures is the sample count, whatever the frame rate.
  if (source == CMediaObj::kCodecH263 && target == CMediaObj::kCodecH263 && !looks) {
    // Sorenson samples go as they are, one per frame.
    for (int i = 0; i < samples; ++i) {
      const CFLVTag* t = media.GetVideoSample(i);
      out.frames.emplace_back(t->GetData(), t->GetData() + t->GetSize());
      // The high four bits of the kind are 1 for a key picture: 0x12 is one, 0x22 is not.
      // EncodeVideoFileToMedia builds its kinds the same way.
      out.keyFrames.push_back((t->GetKind() >> 4) == 1);
    }
    return true;
  }
  // Samples older movies kept as their frameworks gave them (uncompressed
  // rows, JPEG and other codecs of those frameworks) mean nothing to a SWF
  // player: their pictures are decoded and coded again like any other.
  const bool stored = source >= CMediaObj::kCodecStoredVfw;
  if (!stored && source != CMediaObj::kCodecScreen && source != CMediaObj::kCodecH263) {
    // Other codecs pass through as they are.
    out.codec = source;
    for (int i = 0; i < samples; ++i) {
      const CFLVTag* t = media.GetVideoSample(i);
      out.frames.emplace_back(t->GetData(), t->GetData() + t->GetSize());
      out.keyFrames.push_back((t->GetKind() >> 4) == 1);
    }
    return true;
  }
  if (frameRate <= 0) return false;
  const double duration = std::max(media.GetVideoDuration(), 0.001);
  const long long count = std::max<long long>(1, (long long)std::ceil(duration * frameRate - 1e-9));
  // The video frame tag holds the picture's number in 16 bits.
  if (count > 65535) return false;
  CVideoSampleDecoder decoder;
  CScreenVideoEncoder screen(coding.blockWidth, coding.blockHeight);
  std::unique_ptr<CH263FrameEncoder> h263;
  int next = 0;
  bool decoded = false;
  std::vector<BYTE> packet, looked;
  // A stored sample's picture, decoded again only when the frame's time
  // reaches another sample.
  std::vector<BYTE> storedPicture;
  int storedWidth = 0, storedHeight = 0, storedSample = -1;
  for (long long f = 0; f < count; ++f) {
    const double time = double(f) / frameRate;
    const std::vector<BYTE>* decodedPicture = nullptr;
    int width = 0, height = 0;
    if (stored) {
      // Finds the last sample at or before the frame's time. With samples at 0 and 0.4 seconds and
      // 12 frames a second, frame 4 (0.333) shows the first and frame 5 (0.417) the second.
      int last = 0;
      while (last + 1 < samples && media.GetVideoSample(last + 1)->GetTime() <= time + 1e-6) ++last;
      if (last != storedSample) {
        std::vector<BYTE> picture;
        int w = 0, h = 0;
        const double at = media.GetVideoSample(last)->GetTime();
        // The size check matters because the looks and the encoders take four bytes for each pixel
        // from this buffer.
        if (media.DecodeVideoFrame(at, picture, w, h) && w > 0 && h > 0 &&
            picture.size() >= size_t(w) * size_t(h) * 4) {
          storedPicture = std::move(picture);
          storedWidth = w;
          storedHeight = h;
        } else if (storedSample < 0) {
          return false;  // not even the first picture decodes
        }
        // A sample that does not decode keeps the picture before it.
        storedSample = last;
      }
      decodedPicture = &storedPicture;
      width = storedWidth;
      height = storedHeight;
    } else {
      // Every sample up to the frame's time, in order (inter frames build on
      // the frames before them).
      while (next < samples && (media.GetVideoSample(next)->GetTime() <= time + 1e-6 || !decoded)) {
        // Until something has decoded, the loop reads on past the frame's time, so a damaged first
        // sample does not leave the opening frames without a picture.
        const CFLVTag* t = media.GetVideoSample(next++);
        if (decoder.Decode(source, t->GetData(), t->GetSize())) decoded = true;
      }
      // Reached only when every sample has been tried and none decoded.
      if (!decoded) return false;
      decodedPicture = &decoder.GetPicture();
      width = decoder.GetWidth();
      height = decoder.GetHeight();
    }
    // A key picture opens the stream, comes at each interval (frames 0, 24, 48 for 24), wherever
    // the plan asks for one, and at a change of size, since an inter picture needs a predecessor
    // of the same size. From the second frame on, out.width and out.height hold the size of the
    // picture coded before.
    bool key = f == 0 || (keyFrames > 0 && f % keyFrames == 0) || width != out.width || height != out.height ||
               (coding.plan && size_t(f) < coding.plan->size() && coding.plan->keys[size_t(f)]);
    // The look the effects give the picture.
    const BYTE* picture = decodedPicture->data();
    if (looks && size_t(f) < coding.plan->looks.size()) {
      // The look goes on a copy: a stored picture can serve several frames, and looks applied to
      // it directly would pile up.
      looked = *decodedPicture;
      ApplyVideoLook(width, height, reinterpret_cast<DWORD*>(looked.data()), coding.plan->looks[size_t(f)]);
      picture = looked.data();
    }
    if (target == CMediaObj::kCodecScreen) {
      // The block size the effects ask for this picture.
      if (coding.plan && size_t(f) < coding.plan->size()) {
        // A value of 0 in the plan means no request. The block size is set again for each planned
        // picture, so that one picture's request does not carry over to the next.
        const int asked = key ? coding.plan->keyBlock[size_t(f)] : coding.plan->interBlock[size_t(f)];
        if (asked > 0) {
          screen.SetBlockSize(asked, asked);
        } else {
          screen.SetBlockSize(coding.blockWidth, coding.blockHeight);
        }
      }
      if (!screen.Encode(picture, width, height, key, packet)) return false;
    } else {
      // The encoder's size is fixed by its settings, so a change of size needs a new one. Its
      // first picture is a key picture by the test above, so it has no need of the old encoder's
      // state.
      if (!h263 || width != out.width || height != out.height) {
        SH263Settings s;
        s.width = width;
        s.height = height;
        s.keyInterval = std::max(1, keyFrames);
        // A replacement encoder is told only what is left: a change at frame 40 of 100 gives 60.
        s.totalFrames = int(count - f);
        s.quality = std::clamp(coding.quality, 0, 100);
        // 30000 bytes a second at 12 frames gives 2500 a picture. 0 stands for quality mode, so a
        // very low byte rate is held to at least 1.
        s.bytesPerFrame = coding.bytesPerSecond > 0 ? std::max(1, int(coding.bytesPerSecond / frameRate)) : 0;
        s.deepMotion = coding.deepMotion;
        h263 = std::make_unique<CH263FrameEncoder>(s);
        if (!h263->IsReady()) return false;
      }
      // The quality the effects ask for this picture, in quality mode.
      if (coding.plan && size_t(f) < coding.plan->size() && coding.bytesPerSecond <= 0) {
        const bool willBeKey = key || (keyFrames > 0 && f % keyFrames == 0);
        const int asked = willBeKey ? coding.plan->keyQuality[size_t(f)] : coding.plan->interQuality[size_t(f)];
        h263->SetQuality(asked > 0 ? asked : coding.quality);
      }
      if (!h263->Encode(picture, key, packet)) return false;
    }
    // Stored after coding, because the size tests above compare with the previous picture. The
    // export ends up with the size of its last picture.
    out.width = width;
    out.height = height;
    out.frames.push_back(packet);
    out.keyFrames.push_back(key);
  }
  return true;
}

// The codec and size come from the finished export, so this must follow the build.
void WriteDefineVideoStream(CSwf& swf, int id, const SVideoExport& video) {
  swf.BeginTag(SwfTag::kDefineVideoStream);
  swf.WriteU16(WORD(id));
  swf.WriteU16(WORD(std::min<size_t>(video.frames.size(), 0xFFFF)));
  swf.WriteU16(WORD(video.width));
  swf.WriteU16(WORD(video.height));
  swf.WriteU8(1);  // smoothing
  swf.WriteU8(BYTE(video.codec));
  swf.EndTag(true);
}

// The frame number is the picture's index within the stream, not the movie's frame; a placement's
// ratio selects the picture by the same index.
void WriteVideoFrame(CSwf& swf, int id, int frame, const std::vector<BYTE>& packet) {
  swf.BeginTag(SwfTag::kVideoFrame);
  swf.WriteU16(WORD(id));
  swf.WriteU16(WORD(frame));
  if (!packet.empty()) swf.WriteBytes(packet.data(), packet.size());
  swf.EndTag(true);
}

CVideoStreamWriter::CVideoStreamWriter(int streamId, const SVideoExport& video, double frameRate, bool streaming)
    : m_streamId(streamId), m_video(video), m_frameRate(frameRate > 0 ? frameRate : 12.0), m_streaming(streaming) {}

// At 12 pictures a second, 0.25 seconds gives picture 3. Negative times and NaN give -1, which
// WriteVideoFrame refuses.
int CVideoStreamWriter::PictureAt(double seconds) const {
  if (!(seconds >= 0)) return -1;  // also NaN
  // One picture per movie frame; a time a hair before a frame's start
  // (sums of fractions) still counts as that frame.
  const double index = std::floor(seconds * m_frameRate + 1e-6);
  // Converting a double beyond the range of int is undefined, hence the cap.
  return index < double(INT_MAX) ? int(index) : INT_MAX;
}

// Returns true, with accepted set, only when the frame is taken; a refused frame leaves the
// counters as they were.
bool CVideoStreamWriter::WriteVideoFrame(CSwf& writer, int frame, double seconds, CDorvoObj*, int,
                                         bool& accepted) {
  accepted = false;
  if (m_finished || m_streamId <= 0) return false;
  // Frames come once and in timeline order; a second offer of a frame
  // already taken writes nothing again.
  if (m_anyFrame && frame <= m_lastFrame) return false;
  const int picture = PictureAt(seconds);
  // Refuses a time that falls on a picture already shown or past the last one, so picture numbers
  // only rise.
  if (picture < 0 || picture <= m_lastPicture || size_t(picture) >= m_video.frames.size()) return false;
  // The leading :: reaches the free function, whose name this method hides.
  if (m_streaming) {
    ::WriteVideoFrame(writer, m_streamId, picture, m_video.frames[size_t(picture)]);
    ++m_written;
  } else if (m_written == 0) {
    // Without streaming, the first accepted frame writes the whole stream at once. Later frames
    // write nothing but are still accepted and move the counters on.
    for (size_t i = 0; i < m_video.frames.size(); ++i) ::WriteVideoFrame(writer, m_streamId, int(i), m_video.frames[i]);
    m_written = int(m_video.frames.size());
  }
  m_anyFrame = true;
  m_lastFrame = frame;
  m_lastPicture = picture;
  accepted = true;
  return true;
}

// Writes nothing itself; from here on WriteVideoFrame refuses every frame.
void CVideoStreamWriter::Finish(CSwf&) { m_finished = true; }

// Describes the export chosen last, so the wanted one has to be picked with GetVideoExport first,
// as CVideoObj::WriteDefinition does.
void CMediaCharacter::WriteVideoStream(CSwf& swf) const {
  // The pictures the placed video objects asked for, else at the
  // document's rate.
  const SVideoExport* video =
      m_videoExport ? m_videoExport.get() : GetVideoExport(m_document ? m_document->GetFrameRate() : 12.0);
  if (!video) return;
  WriteDefineVideoStream(swf, GetCharacterId(), *video);
}

// The bitmap is kept in m_poster and made again only when the preview picture or the background
// colour changes. The pointer belongs to m_poster, so it should not be held across a later call.
const CBitsJPEG* CMediaCharacter::GetPosterBitmap() const {
  int width = 0, height = 0;
  const std::vector<DWORD>* picture = GetMedia().GetPreviewPicture(width, height);
  // Without a usable preview the kept bitmap is dropped too, so that an outdated poster cannot
  // come back.
  if (!picture || width <= 0 || height <= 0 || picture->size() < size_t(width) * size_t(height)) {
    m_poster = CSmartHandle<CBitsJPEG>();
    m_posterSource.clear();
    return nullptr;
  }
  if (m_poster.GetPointer() && m_posterBackground == m_backgroundColor && m_posterSource == *picture)
    return m_poster.GetPointer();
  // A see-through pixel shows the background colour: each channel blended
  // as (c * a + b * (256 - a)) >> 8, and the picture made opaque.
  const DWORD back[3] = {DWORD(GetBValue(m_backgroundColor)), DWORD(GetGValue(m_backgroundColor)),
                         DWORD(GetRValue(m_backgroundColor))};
  std::vector<DWORD> opaque(size_t(width) * size_t(height));
  for (size_t i = 0; i < opaque.size(); ++i) {
    const DWORD p = (*picture)[i], a = p >> 24;
    // Opaque pixels are copied because the blend would darken them: 255 over black gives (255 *
    // 255) >> 8 = 254.
    if (a == 255) {
      opaque[i] = p;
      continue;
    }
    DWORD out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) out |= (((p >> (8 * c)) & 0xFF) * a + back[c] * (256 - a)) >> 8 << (8 * c);
    opaque[i] = out;
  }
  auto* pixels = new CBitsObj();
  pixels->SetPixelData(opaque.data(), width, height);
  CSmartHandle<CBitsObj> handle;
  handle.SetPointer(pixels);
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG());
  bits->SetBits(handle);
  m_poster = bits;
  m_posterSource = *picture;
  m_posterBackground = m_backgroundColor;
  return m_poster.GetPointer();
}

// Returns the new shape's character id, or 0 when there is no poster to show; CVideoObj places
// nothing for 0.
int CMediaCharacter::WritePosterShape(CSwf& swf) const {
  const CBitsJPEG* poster = GetPosterBitmap();
  const LONG width = GetFrameWidth(), height = GetFrameHeight();
  if (!poster || width <= 0 || height <= 0) return 0;
  // The bitmap first, then the rectangle its clipped fill stretches it over.
  swf.WriteDefinition(const_cast<CBitsJPEG*>(poster), 0xFFFF, nullptr);
  // Read after WriteDefinition, which is what puts the bitmap in the movie; 0 and 0xFFFF count as
  // no id.
  const int bitmapId = poster->GetCharacterId();
  if (bitmapId <= 0 || bitmapId == 0xFFFF) return 0;
  const LONG right = 20 * width, bottom = 20 * height;
  const int id = swf.NewCharacterId();
  swf.BeginTag(SwfTag::kDefineShape3);
  swf.WriteU16(DWORD(id));
  swf.WriteRect(0, 0, right, bottom);
  // The rectangle is packed in bits, while the fill styles after it start on a whole byte.
  swf.FlushBits();
  swf.WriteU8(1);     // one fill style:
  swf.WriteU8(0x41);  // a clipped bitmap
  swf.WriteU16(DWORD(bitmapId));
  SSwfMatrixRecord fit;
  // Scales are 16.16 fixed point, from bitmap pixels to twips: a 160-pixel poster for a 320-pixel
  // frame gives 6400 / 160 = 40, stored as 2621440.
  fit.scaleX = LONG(std::lround(double(right) / poster->GetWidth() * 65536.0));
  fit.scaleY = LONG(std::lround(double(bottom) / poster->GetHeight() * 65536.0));
  swf.WriteMatrixRecord(&fit);
  swf.FlushBits();
  swf.WriteU8(0);  // no line style
  // One bit is enough to index the single fill style, and no bits are needed for lines.
  swf.WriteBits(1, 4, false);
  swf.WriteBits(0, 4, false);
  swf.WriteRectangleRecords(0, 0, right, bottom, false);
  swf.EndTag();
  return id;
}

// Gives back the export used last at this rate, whatever its plan; an empty plan is used only when
// there is none.
const SVideoExport* CMediaCharacter::GetVideoExport(double frameRate) const {
  if (m_videoExport && m_videoExportRate == frameRate) return m_videoExport.get();
  return GetVideoExport(frameRate, VideoCodingPlan());
}

// Ends the pointers GetVideoExport has handed out, except where a cache entry still shares the
// export.
void CMediaCharacter::ForgetVideoExports() const {
  m_videoExport.reset();
  m_videoExportRate = 0;
  m_videoExports.clear();
}

namespace {

// What one placed video's compile made, and what it was made of: the
// movie's rate, the effects' plan, the coding settings and the media
// itself (held, so that the media is copied rather than changed while
// the entry lives, and a change gives another media object).
struct SCachedVideo : MediaCacheObjVideo {
  double rate = 0;
  VideoCodingPlan plan;
  SVideoCoding coding;
  int keyFrames = 0;
  CSmartHandle<CMediaObj> media;
  std::shared_ptr<SVideoExport> video;

  // The copy shares the coded video through its shared_ptr instead of duplicating the pictures.
  std::shared_ptr<MediaCacheObj> CopyFrames() const override { return std::make_shared<SCachedVideo>(*this); }

  // Compares each coding setting except coding.plan, a pointer whose content the plan member
  // covers by value. A setting added to SVideoCoding has to be added here as well, or pictures
  // coded with its old value would be reused.
  bool Fits(double r, const VideoCodingPlan& p, const SVideoCoding& c, int k, const CMediaObj* m) const {
    return rate == r && plan == p && coding.codec == c.codec && coding.blockWidth == c.blockWidth &&
           coding.blockHeight == c.blockHeight && coding.quality == c.quality &&
           coding.bytesPerSecond == c.bytesPerSecond && coding.deepMotion == c.deepMotion && keyFrames == k &&
           CMediaObj::IsSame(media.GetPointer(), m);
  }
};

}  // namespace

// The plan is left for the caller to set.
SVideoCoding CMediaCharacter::GetVideoCoding() const {
  SVideoCoding coding;
  coding.codec = m_videoCodec;
  coding.blockWidth = m_blockWidth;
  coding.blockHeight = m_blockHeight;
  coding.quality = m_quality;
  coding.bytesPerSecond = GetVideoByteRate();
  coding.deepMotion = m_deepMotion;
  return coding;
}

// Appends without looking for an equal entry, so callers check first. A full list loses its front
// entry, the one unused for longest.
void CMediaCharacter::KeepVideoExport(double frameRate, const VideoCodingPlan& plan,
                                      std::shared_ptr<SVideoExport> video) const {
  if (m_videoExports.size() >= kKeptVideoExports) m_videoExports.erase(m_videoExports.begin());
  m_videoExports.push_back(VideoExportEntry{frameRate, plan, video});
  // Comes after the list has its own share, because the move empties the parameter.
  m_videoExport = std::move(video);
  m_videoExportRate = frameRate;
}

bool CMediaCharacter::HasVideoExport(double frameRate, const VideoCodingPlan& plan) const {
  return std::any_of(m_videoExports.begin(), m_videoExports.end(),
                     [&](const VideoExportEntry& e) { return e.rate == frameRate && e.plan == plan; });
}

// The pointer is owned by this character and stays good only while the export is kept. A failed
// build returns null and leaves the earlier m_videoExport in place.
const SVideoExport* CMediaCharacter::GetVideoExport(double frameRate, const VideoCodingPlan& plan) const {
  for (size_t i = 0; i < m_videoExports.size(); ++i) {
    VideoExportEntry& e = m_videoExports[i];
    if (e.rate != frameRate || !(e.plan == plan)) continue;
    m_videoExport = e.video;
    m_videoExportRate = frameRate;
    // The latest used goes last; the first is dropped when room is needed.
    std::rotate(m_videoExports.begin() + std::ptrdiff_t(i), m_videoExports.begin() + std::ptrdiff_t(i) + 1,
                m_videoExports.end());
    // Returned through m_videoExport because e may name another entry after the rotation: using A
    // in A, B, C leaves B, C, A.
    return m_videoExport.get();
  }
  auto made = std::make_shared<SVideoExport>();
  SVideoCoding coding = GetVideoCoding();
  // Borrows the caller's plan for the length of the build only; coding is local.
  coding.plan = &plan;
  if (!BuildVideoExport(GetMedia(), frameRate, std::max(1, GetKeyframeFrames(frameRate)), coding, *made))
    return nullptr;
  // Pictures of the media's own coding are alike for equal media; others
  // are told apart by their export.
  static std::atomic<unsigned long long> serials{0};
  // A plan equal to a fresh one of its size asks for nothing special and gets 0. Others take a
  // number from a counter shared by all characters, so two differently planned exports are not
  // taken for one stream.
  made->variant = plan == VideoCodingPlan(plan.size()) ? 0 : ++serials;
  KeepVideoExport(frameRate, plan, made);
  return m_videoExport.get();
}

// Tries the entry of this owner and character, then another entry that fits, and last the
// character's own list or a new build. Whichever succeeds becomes m_videoExport.
const SVideoExport* CMediaCharacter::GetVideoExport(double frameRate, const VideoCodingPlan& plan, MediaCache* cache,
                                                    ULONGLONG owner) const {
  if (!cache) return GetVideoExport(frameRate, plan);
  const SVideoCoding coding = GetVideoCoding();
  const int keyFrames = std::max(1, GetKeyframeFrames(frameRate));
  const ULONGLONG core = m_objectId.GetSerial();
  auto kept = std::dynamic_pointer_cast<SCachedVideo>(cache->Find(MediaCache::kVideo, owner, core));
  if (kept && kept->Fits(frameRate, plan, coding, keyFrames, m_media.GetPointer())) {
    // Skipped when the export is already the current one; otherwise repeated calls would fill the
    // short list with duplicates.
    if (m_videoExport != kept->video || m_videoExportRate != frameRate) KeepVideoExport(frameRate, plan, kept->video);
    return m_videoExport.get();
  }
  // A copy of a placed video (a character of its own with the same media
  // and settings) takes the pictures coded for the one it was copied from,
  // unless this character has them at hand.
  if (!HasVideoExport(frameRate, plan)) {
    auto fits = [&](const MediaCacheObj& entry) {
      auto* other = dynamic_cast<const SCachedVideo*>(&entry);
      return other && other->Fits(frameRate, plan, coding, keyFrames, m_media.GetPointer());
    };
    // The copy is filed under this owner and character, then fetched from there.
    if (cache->CopyVideoEntry(MediaCache::kVideo, 0, owner, core, fits)) {
      kept = std::dynamic_pointer_cast<SCachedVideo>(cache->Find(MediaCache::kVideo, owner, core));
      if (kept) {
        KeepVideoExport(frameRate, plan, kept->video);
        return m_videoExport.get();
      }
    }
  }
  if (!GetVideoExport(frameRate, plan)) {
    // An entry that did not fit must not stay behind when no new one replaces it.
    cache->Remove(MediaCache::kVideo, owner, core);
    return nullptr;
  }
  auto entry = std::make_shared<SCachedVideo>();
  entry->rate = frameRate;
  entry->plan = plan;
  entry->coding = coding;
  entry->keyFrames = keyFrames;
  entry->media = m_media;
  // The call above has just set m_videoExport, so the entry shares the export returned here.
  entry->video = m_videoExport;
  // A record per movie frame, sharing the export's coded pictures.
  const std::shared_ptr<SVideoExport>& video = entry->video;
  entry->SetFrameCount(video->frames.size());
  // Each record points at one packet but shares ownership of the whole export. The frames vector
  // must not change size afterwards, as that would move the packets these pointers refer to.
  for (size_t i = 0; i < video->frames.size(); ++i)
    entry->SetFrame(std::shared_ptr<const std::vector<BYTE>>(video, &video->frames[i]), i, double(i) / frameRate,
                    video->width, video->height, i < video->keyFrames.size() && video->keyFrames[i], video->codec);
  cache->AddVideo(owner, core, std::move(entry));
  return m_videoExport.get();
}

// Returns 0 on success, or a code after clearing the media, so no half-filled media is left. The
// picture callback runs before each picture is coded, and false from it cancels the import.
UINT EncodeVideoFileToMedia(CMediaObj& media, const std::string& path, const std::function<bool(double time)>& picture) {
  SVideoInfo info;
  std::string error;
  CScreenVideoEncoder encoder(64, 64);
  std::vector<BYTE> packet;
  long long count = 0;
  double last = 0;
  int width = 0, height = 0;
  const double keyEvery = 1.0;
  // Far enough back that the first picture is a key picture.
  double lastKey = -1e9;
  bool failed = false, cancelled = false;
  auto frame = [&](double time, int w, int h, const BYTE* bgra) {
    // The flag records why decoding was stopped, and false stops it. Picture 36001 fails the whole
    // import instead of shortening it.
    if (++count > kMaxImportFrames) return failed = true, false;
    if (picture && !picture(time)) return cancelled = true, false;
    // At 25 pictures a second this makes pictures 0, 25 and 50 key pictures; the small tolerance
    // absorbs rounding in the times.
    const bool key = width != w || height != h || time - lastKey >= keyEvery - 1e-6;
    if (!encoder.Encode(bgra, w, h, key, packet)) return failed = true, false;
    if (key) lastKey = time;
    width = w, height = h;
    auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
    tag->SetKind(BYTE((key ? 0x10 : 0x20) | CMediaObj::kCodecScreen));
    tag->SetTime(time);
    // The maximum, in case the times do not arrive in ascending order.
    last = std::max(last, time);
    media.AddVideoSample(std::move(tag));
    return true;
  };
  // Screen video holds pictures up to 4095 pixels a side.
  const bool decoded = DecodeVideoFile(path, frame, info, error, 4095LL * 4095LL);
  // Tested before the failure case, which a stopped decode could also match and so report a
  // cancelled import as an unsupported file.
  if (cancelled) {
    media.Clear();
    return kMediaOpenCancelled;
  }
  if (!decoded || failed || media.GetVideoSampleCount() == 0) {
    media.Clear();
    return kMediaNotSupported;
  }
  const int n = media.GetVideoSampleCount();
  // The last picture lasts one frame: at 25 a second, a last time of 9.96 gives 10 seconds.
  double duration = info.frameRate > 0 ? last + 1.0 / info.frameRate : last + 0.001;
  if (duration < 0.001) duration = 0.001;
  // The rate comes from the spacing of the pictures: 250 of them ending at 9.96 give 249 / 9.96 =
  // 25. A single picture has no spacing and uses the duration, which is at least 0.001 by now.
  media.SetDurations(duration, media.GetAudioDuration(), n > 1 && last > 0 ? (n - 1) / last : 1.0 / duration);
  return 0;
}
