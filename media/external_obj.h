// CExternalObj: a placed object that stands for an FLV video the movie does
// not hold: the player streams it at run time from a file name or URL. In
// the editor it is a box of a pixel size drawn with both diagonals; the
// export writes a video stream definition wrapped in a clip of the player
// class "ExternalFLV", whose first frame loads or plays the URL.
#pragma once

#include <functional>
#include <vector>

#include "model/symbol_obj.h"

class CExternalObj : public CSymbolObj {
  DECLARE_SERIAL(CExternalObj)
 public:
  static constexpr BYTE kSchema = 5;

  CExternalObj();
  explicit CExternalObj(CDorvoObj* owner);

  void ResetSettings();
  bool IsExternalObj() const override { return true; }
  bool SupportsAspectLock() const override { return true; }
  // Only a media box that shows is sized on the stage.
  bool CanReshape() const override { return HasDisplaySize(); }
  // A new size goes to the media box (its width and height in pixels, at
  // least one): the placement keeps its scale and turns, and the box's
  // centre goes where the change puts it.
  bool ResizeGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix) override;
  // Kinds 3 to 5, and kind 0 of no size, show nothing.
  bool HasDisplaySize() const;
  int GetMediaKind() const { return m_kind; }
  void SetMediaKind(int kind) { m_kind = kind; }
  bool IsMediaKind0() const { return m_kind == 0; }
  bool IsMediaKind1() const { return m_kind == 1; }
  bool IsMediaKind2() const { return m_kind == 2; }
  bool IsMediaKind3() const { return m_kind == 3; }
  bool IsMediaKind4() const { return m_kind == 4; }
  bool IsMediaKind5() const { return m_kind == 5; }
  CString GetUrl() const { return m_url; }
  void SetUrl(const CString& url) { m_url = url; }
  // The path without the folder's beginning when it lies inside it (the
  // letters' case aside), else whole.
  void SetUrlRelativeTo(const CString& path, const CString& folder);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  void SetSize(int width, int height) { m_width = width, m_height = height; }
  bool IsAutoPlay() const { return m_autoPlay; }
  void SetAutoPlay(bool on) { m_autoPlay = on; }
  bool IsAutomaticScript() const { return m_automaticScript; }
  void SetAutomaticScript(bool on) { m_automaticScript = on; }
  // The size as the stage shows it: width and height times the axis
  // lengths of the placement.
  double GetDisplayWidth() const;
  double GetDisplayHeight() const;
  void SetDisplayWidth(double pixels);
  void SetDisplayHeight(double pixels);

  void Serialize(CArchive& ar) override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"external media"); }
  int GetIconId() const override { return 583; }
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool HasVisibleContent() const override { return HasDisplaySize(); }
  // The placeholder's picture starts at the bounds' top-left corner.
  CDoublePoint GetRegistrationOffset() const override;
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;
  int GetInnerMediaId() const { return m_innerMediaId; }

 private:
  // The stage's picture: a hairline box with both diagonals.
  int WritePlaceholder(CSwf& writer);
  // The wrapper clip around the video stream `videoId`; its id.
  int WriteWrapperSprite(CSwf& writer, int videoId);

  bool m_automaticScript = true;
  int m_kind = 0;
  CString m_url;
  int m_width = 160, m_height = 120;
  bool m_autoPlay = true;
  int m_innerMediaId = 0;
};

// The stage's picture of an external object of that size: a DefineShape3
// of a black hairline box with both diagonals, its top-left at the origin;
// its id.
int WriteExternalPlaceholderShape(CSwf& writer, int width, int height);

// The player class's code: an action block for the SWF version, made from
// its script by the compiler the document installs (the media layer sits
// below the script compiler). Without one no class is written.
using ExternalPlayerClassCompiler = std::function<bool(const CString& script, int swfVersion, std::vector<BYTE>&)>;
void SetExternalPlayerClassCompiler(ExternalPlayerClassCompiler compiler);
// The class's script: "ExternalFLV" in _global, a MovieClip, with its
// properties, methods and the stream's handlers.
const CString& ExternalPlayerClassScript();
// Writes the class clip (a sprite labelled "ExternalFLV") and, once per
// movie, its initialisation code; nothing below SWF 6.
void WriteExternalPlayerClassSprite(CSwf& writer);
