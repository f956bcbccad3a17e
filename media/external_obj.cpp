#include "media/external_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "model/doc_root.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CExternalObj, CSymbolObj, VERSIONABLE_SCHEMA | CExternalObj::kSchema)

namespace {

ExternalPlayerClassCompiler& Compiler() {
  static auto* compiler = new ExternalPlayerClassCompiler;
  return *compiler;
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// The linkage name of a wrapper clip: "_" and its id in lower-case hex.
CString LinkageName(int id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "_%x", unsigned(id));
  return CString(buffer);
}

}  // namespace

CExternalObj::CExternalObj() { ResetSettings(); }

CExternalObj::CExternalObj(CDorvoObj* owner) : CSymbolObj(owner) { ResetSettings(); }

void CExternalObj::ResetSettings() {
  m_automaticScript = true;
  m_kind = 0;
  m_url.Empty();
  m_width = 160;
  m_height = 120;
  m_autoPlay = true;
}

bool CExternalObj::HasDisplaySize() const {
  if (m_kind == 3 || m_kind == 4 || m_kind == 5) return false;
  return !(m_kind == 0 && m_width == 0 && m_height == 0);
}

void CExternalObj::SetUrlRelativeTo(const CString& path, const CString& folder) {
  const int n = folder.GetLength();
  bool inside = n > 0 && path.GetLength() >= n;
  for (int i = 0; inside && i < n; ++i) inside = FoldAscii(path[i]) == FoldAscii(folder[i]);
  SetUrl(inside ? path.Mid(n) : path);
}

bool CExternalObj::ResizeGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix) {
  if (!HasDisplaySize() || oldMatrix.IsSingular() || newMatrix.IsSingular()) return false;
  const CDoublePoint before = oldMatrix.GetScale(), after = newMatrix.GetScale();
  if (IsNearZero(before.x) || IsNearZero(before.y)) return false;
  const double w = std::fabs(after.x / before.x) * m_width, h = std::fabs(after.y / before.y) * m_height;
  constexpr double kLargest = 100000;  // pixels
  if (!std::isfinite(w) || !std::isfinite(h) || w > kLargest || h > kLargest) return false;
  // The box is centred on the object's origin: its centre lands where the
  // new matrix puts the origin.
  CMatrix3 m = oldMatrix;
  m.SetTranslation(newMatrix.GetTranslation());
  m_width = std::max(1, int(std::lround(w)));
  m_height = std::max(1, int(std::lround(h)));
  SetMatrix(m);
  InvalidateBoundsCache();
  return true;
}

double CExternalObj::GetDisplayWidth() const {
  CMatrix3 m;
  GetMatrix(m);
  return std::fabs(m.GetScale().x) * m_width;
}

double CExternalObj::GetDisplayHeight() const {
  CMatrix3 m;
  GetMatrix(m);
  return std::fabs(m.GetScale().y) * m_height;
}

void CExternalObj::SetDisplayWidth(double pixels) {
  CMatrix3 m;
  GetMatrix(m);
  const double scale = std::fabs(m.GetScale().x);
  if (scale != 0) m_width = ClampRound(pixels / scale);
}

void CExternalObj::SetDisplayHeight(double pixels) {
  CMatrix3 m;
  GetMatrix(m);
  const double scale = std::fabs(m.GetScale().y);
  if (scale != 0) m_height = ClampRound(pixels / scale);
}

void CExternalObj::Serialize(CArchive& ar) {
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(m_kind) << m_url << LONG(m_width) << LONG(m_height) << BYTE(m_autoPlay ? 1 : 0)
       << BYTE(m_automaticScript ? 1 : 0);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  LONG kind = 0, width = 0, height = 0;
  ar >> kind >> m_url >> width >> height;
  m_kind = int(kind), m_width = int(width), m_height = int(height);
  BYTE flag = 1;
  if (v >= 2) ar >> flag;
  m_autoPlay = flag != 0;
  if (v == 3 || v == 4) {
    // A export option of those versions that nothing reads any more.
    LONG option = 0;
    ar >> option;
  }
  flag = 1;
  if (v >= 4) ar >> flag;
  m_automaticScript = flag != 0;
}

CString CExternalObj::GetTypeDisplayName() const { return LoadString(7380); }

void CExternalObj::ComputeBounds(CDoubleRect& out, CSwf*, bool, int) {
  out = HasDisplaySize() ? CDoubleRect(-10.0 * m_width, -10.0 * m_height, 10.0 * m_width, 10.0 * m_height)
                         : CDoubleRect(0, 0, 0, 0);
}

CDoublePoint CExternalObj::GetRegistrationOffset() const {
  return HasDisplaySize() ? CDoublePoint(10.0 * m_width, 10.0 * m_height) : CDoublePoint();
}

int CExternalObj::WritePlaceholder(CSwf& w) { return WriteExternalPlaceholderShape(w, m_width, m_height); }

int WriteExternalPlaceholderShape(CSwf& w, int width, int height) {
  // The bounds moved so that their top-left corner is the origin.
  const LONG left = 0, top = 0;
  const LONG right = 20 * LONG(width), bottom = 20 * LONG(height);
  const int id = w.NewCharacterId();
  w.BeginTag(SwfTag::kDefineShape3);
  w.WriteU16(DWORD(id));
  w.WriteRect(left, top, right, bottom);
  w.FlushBits();
  w.WriteU8(0);  // no fill
  w.WriteU8(1);  // one line: a black hairline
  w.WriteU16(0);
  w.WriteU8(0), w.WriteU8(0), w.WriteU8(0), w.WriteU8(255);
  w.WriteBits(0, 4, false);
  w.WriteBits(1, 4, false);
  // Move to the top-left corner with line style 1.
  w.WriteBits(0, 1, false);
  w.WriteBits(0, 1, false);
  w.WriteBits(1, 1, false);
  w.WriteBits(0, 1, false);
  w.WriteBits(0, 1, false);
  w.WriteBits(1, 1, false);
  w.WriteSignedPairBits(left, top);
  w.WriteBits(1, 1, false);
  // The outline, then both diagonals.
  const LONG corners[9][2] = {{left, top},    {right, top},    {right, bottom}, {left, bottom}, {left, top},
                              {right, bottom}, {right, top},   {left, bottom},  {left, top}};
  for (int i = 1; i < 9; ++i) w.WriteStraightEdge(corners[i][0] - corners[i - 1][0], corners[i][1] - corners[i - 1][1]);
  w.WriteBits(0, 6, false);
  w.FlushBits();
  w.EndTag();
  return id;
}

int CExternalObj::WriteWrapperSprite(CSwf& w, int videoId) {
  WriteExternalPlayerClassSprite(w);
  const int kind = w.GetCurrentBufferKind(), selected = w.GetCurrentFrameSelection();
  w.SelectStream(GetPreloadMode(), -1);
  const int id = BeginExportTag(w, 1);
  const CString name(u"_video");
  w.WritePlaceObject(videoId, nullptr, nullptr, 0, nullptr, 1, false, &name, 0, 0);
  if (!m_url.IsEmpty()) {
    // The instance loads its URL into the player class at its first frame.
    w.BeginActionBuffer();
    w.ActionPushString(m_url);
    w.CallMethodOnPathAndPop(1, CString(u"this"), CString(m_autoPlay ? u"play" : u"load"));
    w.RestoreSavedBuffer();
  }
  w.WriteShowFrame();
  const int written = EndExportTag(w, id, 1);
  w.SelectBufferOf(kind, selected);
  if (w.GetSwfVersion() >= 6) w.WriteExportAssets(written, LinkageName(written), CString(u"ExternalFLV"));
  w.AddNamedId(written, GetName());
  return written;
}

bool CExternalObj::WriteDefinition(CSwf* writer, bool /*force*/, int /*frame*/) {
  if (!writer || IsReadyToPlace(writer)) return true;
  if (IsExcludedOwn()) return true;
  CSwf& w = *writer;
  if (w.IsStage()) {
    // The stage shows the placeholder of an object that has a size.
    if (HasDisplaySize() && GetDocObj()) {
      const int id = WritePlaceholder(w);
      GetPlaceInfo().characterId = GetPlaceInfo().firstAltId = id;
      SetExportIds(id, GetEventsSpriteId());
    }
    return true;
  }
  int id = 0;
  if (m_kind >= 1 && m_kind <= 5) {
    id = w.NewCharacterId();
  } else if (m_kind == 0) {
    const int kind = w.GetCurrentBufferKind(), selected = w.GetCurrentFrameSelection();
    w.SelectStream(GetPreloadMode(), -1);
    int video = w.NewCharacterId();
    w.BeginTag(SwfTag::kDefineVideoStream);
    w.WriteU16(DWORD(video));
    w.WriteU16(0);
    w.WriteU16(DWORD(m_width) & 0xFFFF);
    w.WriteU16(DWORD(m_height) & 0xFFFF);
    w.WriteU8(0x01);  // smoothing
    w.WriteU8(0);
    w.EndTag();
    const int earlier = w.FindDuplicateExternal();
    if (earlier > 0) video = earlier;
    w.SelectBufferOf(kind, selected);
    id = video;
    m_innerMediaId = video;
    if (IsExportTarget(writer) || m_automaticScript) id = WriteWrapperSprite(w, video);
  }
  if (id > 0) {
    GetPlaceInfo().characterId = GetPlaceInfo().firstAltId = id;
    SetExportIds(id, GetEventsSpriteId());
  }
  return id > 0;
}

// ---- the player class ----------------------------------------------------------------

void SetExternalPlayerClassCompiler(ExternalPlayerClassCompiler compiler) { Compiler() = std::move(compiler); }

const CString& ExternalPlayerClassScript() {
  static const CString script(uR"(_global.ExternalFLV = function() {};
ExternalFLV.prototype = new Object();
ExternalFLV.prototype.__proto__ = MovieClip.prototype;
ExternalFLV.prototype.seekToPrevOffset = 0.25;
ExternalFLV.prototype._volume = 100;
ExternalFLV.prototype._muted = false;
ExternalFLV.prototype.__set__volume = function(volume) {
  this._volume = volume;
  if (this.muted == false) { this._sound.setVolume(volume); } else { this._sound.setVolume(0); }
};
ExternalFLV.prototype.__get__volume = function() { return this._volume; };
ExternalFLV.prototype.addProperty("volume", ExternalFLV.prototype.__get__volume, ExternalFLV.prototype.__set__volume);
ExternalFLV.prototype.__set__muted = function(muted) { this._muted = muted; this.volume = this.volume; };
ExternalFLV.prototype.__get__muted = function() { return this._muted; };
ExternalFLV.prototype.addProperty("muted", ExternalFLV.prototype.__get__muted, ExternalFLV.prototype.__set__muted);
ExternalFLV.prototype.__set__playheadTime = function(time) { this.seek(time); };
ExternalFLV.prototype.__get__playheadTime = function() { return this._ns.time; };
ExternalFLV.prototype.addProperty("playheadTime", ExternalFLV.prototype.__get__playheadTime, ExternalFLV.prototype.__set__playheadTime);
ExternalFLV.prototype.__set__playheadPercentage = function(pct) { this.seekPercentage(pct); };
ExternalFLV.prototype.__get__playheadPercentage = function() { return this._ns.time / this.totalTime * 100; };
ExternalFLV.prototype.addProperty("playheadPercentage", ExternalFLV.prototype.__get__playheadPercentage, ExternalFLV.prototype.__set__playheadPercentage);
ExternalFLV.prototype.__set__bufferTime = function(time) { this._ns.setBufferTime(time); };
ExternalFLV.prototype.__get__bufferTime = function() { return this._ns.bufferTime; };
ExternalFLV.prototype.addProperty("bufferTime", ExternalFLV.prototype.__get__bufferTime, ExternalFLV.prototype.__set__bufferTime);
ExternalFLV.prototype.__get__bufferLength = function() { return this._ns.bufferLength; };
ExternalFLV.prototype.addProperty("bufferLength", ExternalFLV.prototype.__get__bufferLength, null);
ExternalFLV.prototype.__get__bytesLoaded = function() { return this._ns.bytesLoaded; };
ExternalFLV.prototype.addProperty("bytesLoaded", ExternalFLV.prototype.__get__bytesLoaded, null);
ExternalFLV.prototype.__get__bytesTotal = function() { return this._ns.bytesTotal; };
ExternalFLV.prototype.addProperty("bytesTotal", ExternalFLV.prototype.__get__bytesTotal, null);
ExternalFLV.prototype.__get__currentFps = function() { return this._ns.currentFps; };
ExternalFLV.prototype.addProperty("currentFps", ExternalFLV.prototype.__get__currentFps, null);
ExternalFLV.prototype.__get__loadedPercentage = function() {
  if (this._ns.bytesLoaded == 0) { return 0; }
  return this._ns.bytesLoaded / this._ns.bytesTotal * 100;
};
ExternalFLV.prototype.addProperty("loadedPercentage", ExternalFLV.prototype.__get__loadedPercentage, null);
ExternalFLV.prototype._load = function(url) {
  this.url = url;
  this._nc = new NetConnection();
  this._nc.connect(null);
  this._ns = new NetStream(this._nc);
  this._ns.setBufferTime(1);
  this._ns.mc = this;
  this._ns.onMetaData = function(infoObject) {
    this.mc.metadata = infoObject;
    this.mc.cuePoints = infoObject.cuePoints;
    for (var i in this.mc.cuePoints) {
      var cp = this.mc.cuePoints[i];
      if (!(cp.name === "" || cp.name === undefined)) {
        var cparray = cp.type + "Points";
        if (this.mc[cparray] === undefined) { this.mc[cparray] = new Array(); }
        this.mc[cparray].push(cp);
      }
    }
    this.mc.videoHeight = infoObject.height;
    this.mc.videoWidth = infoObject.width;
    this.mc.totalTime = infoObject.duration;
    this.mc.lastFrameTime = infoObject.lasttimestamp === undefined ? this.mc.totalTime : infoObject.lasttimestamp;
    this.mc.lastKeyFrameTime = infoObject.lastkeyframetimestamp === undefined ? this.mc.lastFrameTime : infoObject.lastkeyframetimestamp;
    this.mc.onMetadata(infoObject);
  };
  this._ns.onCuePoint = function(infoObject) { this.mc.onCuePoint(infoObject); };
  this._ns.onStatus = function(infoObject) {
    if (infoObject.code === "NetStream.Play.StreamNotFound") { this.mc.onNotFound(); }
    if (infoObject.code === "NetStream.Play.Start") { this.mc.onPlayStart(); }
    if (infoObject.code === "NetStream.Play.Stop") { this.mc.onPlayStop(); }
    if (infoObject.code === "NetStream.Seek.Notify") { this.mc.onSeekDone(); }
    this.mc.onStatus(infoObject);
  };
  this._video.attachVideo(this._ns);
  this.attachAudio(this._ns);
  this._sound = new Sound(this);
  this._ns.play(url);
  this.playing = true;
};
ExternalFLV.prototype.load = function(url) {
  this.url = url;
  this._load(url);
  this._ns.pause(true);
  this.playing = false;
};
ExternalFLV.prototype.play = function(url) {
  if (url !== undefined) { this.url = url; this._load(url); }
  this._ns.pause(false);
  this.playing = true;
};
ExternalFLV.prototype.stop = function() { this._ns.pause(true); this.playing = false; this._ns.seek(0); };
ExternalFLV.prototype.pause = function() { this._ns.pause(true); this.playing = false; };
ExternalFLV.prototype.seek = function(time) {
  this._ns.seek(time >= this.lastFrameTime ? this.lastFrameTime : (time < 0 ? 0 : time));
};
ExternalFLV.prototype.seekSeconds = ExternalFLV.prototype.seek;
ExternalFLV.prototype.seekPercentage = function(pct) { this.seek(pct * this.totalTime / 100); };
ExternalFLV.prototype.seekToNextNavCuePoint = function(time) {
  if (time === undefined) { var time = this._ns.time; }
  var best = this.lastKeyFrameTime;
  for (var i in this.cuePoints) {
    var cp = this.cuePoints[i];
    if (cp.type == "navigation" && time < cp.time && cp.time < best) { best = cp.time; }
  }
  this.seek(best);
};
ExternalFLV.prototype.seekToPrevNavCuePoint = function(time) {
  if (time === undefined) { var time = this._ns.time; }
  var first = true;
  var best = 0;
  while (true) {
    best = 0;
    for (var i in this.cuePoints) {
      var cp = this.cuePoints[i];
      if (cp.type == "navigation" && cp.time < time && best < cp.time) { best = cp.time; }
    }
    if (first) {
      first = false;
      if (!(best < time - this.seekToPrevOffset)) { time = best; continue; }
    }
    break;
  }
  this.seek(best);
};
ExternalFLV.prototype.close = function() { this._ns.close(); };
)");
  return script;
}

void WriteExternalPlayerClassSprite(CSwf& w) {
  if (w.GetSwfVersion() < 6) return;
  w.BeginDeferredOutput();
  const int id = w.NewCharacterId();
  w.BeginDefineSprite(id, 1);
  w.BeginTag(SwfTag::kFrameLabel);
  w.WriteString(CString(u"ExternalFLV"));
  w.EndTag();
  w.WriteShowFrame();
  w.WriteFrameTags(1);
  // One class per movie: an identical clip written before carries it.
  const int found = w.FindDuplicateSprite();
  w.EndDeferredOutput();
  if (found == id || found <= 0) {
    std::vector<BYTE> actions;
    if (Compiler() && Compiler()(ExternalPlayerClassScript(), w.GetSwfVersion(), actions) && !actions.empty()) {
      w.BeginTag(SwfTag::kDoInitAction);
      w.WriteU16(DWORD(id));
      w.WriteBytes(actions.data(), actions.size());
      w.EndTag();
    }
  }
}
