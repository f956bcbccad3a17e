// The Import Video dialog: how a video or sound file becomes an FLV file
// beside the movie or a video in it. It edits the media character it is
// given (format, sound kept or not, the video, sound and FLV output pages)
// and answers the user's choices; the caller converts and inserts. The
// rules themselves live in media/import_settings.h.
#pragma once

#include <wx/window.h>

#include <vector>

#include "base/content/smart_handle.h"
#include "controls/ui_thread_call.h"
#include "document/media_sound_preview.h"
#include "media/import_settings.h"
#include "shell/framework/dialog.h"
#include "shell/framework/property_page.h"

class CDocObj;
class CMediaCharacter;
class CMediaCore;
class CPicture;
class CAssetsPage;
class CInsertVideoDlg;
class wxNotebook;
class wxTreeCtrl;
class wxTimer;
class wxTimerEvent;
class wxBoxSizer;

// A picture of the media: a video frame or the waveform of the sound,
// scaled to fit, with the playing position as a line over a waveform.
class CMediaPreview : public wxWindow {
 public:
  CMediaPreview(wxWindow* parent, int id);
  // 32-bit pixels (blue, green, red, alpha), rows top down.
  void SetPicture(const std::vector<unsigned char>& bgra, int width, int height);
  // The playing position as a share of the whole (negative: none).
  void SetPosition(double share);
  bool HasPicture() const { return m_width > 0; }
  int GetPictureWidth() const { return m_width; }
  int GetPictureHeight() const { return m_height; }
  const std::vector<unsigned char>& GetPicture() const { return m_bgra; }

 private:
  void OnPaint(wxPaintEvent&);
  std::vector<unsigned char> m_bgra;
  int m_width = 0, m_height = 0;
  double m_position = -1;
};

// The playing of a preview: a 200 ms timer over the page's duration (the
// video page's position is its player's).
class CPreviewPlayer {
 public:
  bool IsPlaying() const { return m_playing; }
  double GetPosition() const { return m_position; }
  void SetPosition(double seconds) { m_position = seconds; }
  bool m_playing = false, m_started = false;
  double m_position = 0;
};

// What the Video and Audio pages share: the source's properties on top of
// the left column, a preview on the right with its stop and play buttons,
// and the preview's 200 ms timer.
class CImportMediaPage : public CXPropertyPage {
 public:
  CImportMediaPage(UINT templateId, CInsertVideoDlg* dialog);
  ~CImportMediaPage() override;
  void PlayPause();
  void StopPreview();
  // One step of the preview's timer.
  virtual void Tick() = 0;

  CPreviewPlayer m_player;
  // The source's sound, heard while the preview plays.
  CMediaSoundPreview m_hearing;
  // Whether the preview plays the sound: the source has some and it is
  // imported.
  bool PlaysSound() const;

 protected:
  // The left column with the imported-properties box at its top.
  wxBoxSizer* BeginColumns(const char* importedTitle, int importedId);
  // The preview column (the preview window on top) and the page's sizer.
  void EndColumns(wxBoxSizer* left, wxWindow* preview, int stopId, int playId);
  // The preview's picture after a stop.
  virtual void OnPreviewStopped() {}
  // The preview starts or goes on playing (the page's sound from the
  // position), or pauses.
  virtual void RunPreview();
  virtual void PausePreview();

  CInsertVideoDlg* m_dialog;
  CMediaPreview* m_preview = nullptr;
  wxTimer* m_timer = nullptr;

 private:
  int m_playId = 0;
};

class CImportVideoVideoPage : public CImportMediaPage {
 public:
  static constexpr UINT kTemplateId = 5166;
  enum {
    kIdImported = 3160, kIdQualityMenu = 3161, kIdBlockWidth = 1216, kIdBlockHeight = 1214, kIdBitRate = 1206,
    kIdQualityBar = 2414, kIdQuality = 2409, kIdFrameWidth = 2463, kIdFrameHeight = 2459, kIdFrameLink = 2462,
    kIdStageWidth = 3214, kIdStageWidthUnit = 3217, kIdStageHeight = 1931, kIdStageHeightUnit = 1934,
    kIdStageLink = 1489, kIdKeyframe = 2068, kIdDeepMotion = 1465, kIdTwoPass = 1002, kIdExported = 3154,
    kIdStop = 2987, kIdPlay = 2358, kIdPreview = 2390, kIdStageLabel = 2718, kIdQualityLabel = 2408,
    kIdBlockWidthLabel = 1217, kIdBlockHeightLabel = 1215, kIdBitRateLabel = 1207, kIdBitRateUnit = 1210,
    kIdLow = 2412, kIdHigh = 2410
  };
  explicit CImportVideoVideoPage(CInsertVideoDlg* dialog) : CImportMediaPage(kTemplateId, dialog) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;

  void Fill();
  // Validation, then the values into every working core.
  void Apply();
  // Reads the controls, checks the values, shows them again.
  void ValidateValues();
  void RefreshValues();
  void Tick() override;
  // Where the video plays, with its sound.
  CPicture* GetPicture() const { return m_picture; }

  import_settings::SVideoPageValues m_values;

 private:
  void OnPreviewStopped() override { ShowFrame(); }
  void RunPreview() override;
  void PausePreview() override;
  CPicture* m_picture = nullptr;
  void ReadValues();
  void ShowValues();
  void ShowFrame();
  void OnEditDone(wxFocusEvent& e);
};

class CImportVideoAudioPage : public CImportMediaPage {
 public:
  static constexpr UINT kTemplateId = 5163;
  enum {
    kIdImported = 1172, kIdGroup = 1769, kIdCompression = 1164, kIdChannels = 1294, kIdRate = 2513,
    kIdSampleSizeLabel = 2514, kIdSampleSize = 2511, kIdAdpcmBits = 1048, kIdBitRateLabel = 2233, kIdBitRate = 2232,
    kIdExported = 1169, kIdStop = 2986, kIdPlay = 2357, kIdWarningIcon = 2094, kIdRateWarning = 2083,
    kIdNoEncoder = 2084, kIdNoEncoderHow = 2088, kIdNoEncoderWhich = 2090, kIdPreview = 2390,
    // The soundtrack group.
    kIdTrackGroup = 2876, kIdTrackCompressionLabel = 2875, kIdTrackCompression = 2872, kIdTrackChannelsLabel = 2873,
    kIdTrackChannels = 2874, kIdTrackRateLabel = 2881, kIdTrackRate = 2880, kIdTrackSampleSizeLabel = 2882,
    kIdTrackSampleSize = 2879, kIdTrackAdpcmBits = 2871, kIdTrackBitRateLabel = 2878, kIdTrackBitRate = 2877
  };
  explicit CImportVideoAudioPage(CInsertVideoDlg* dialog) : CImportMediaPage(kTemplateId, dialog) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;

  void Fill();
  void Apply();
  void RefreshValues();
  void Tick() override;

  import_settings::SAudioPageValues m_values;
  std::vector<int> m_mp3Formats;  // format index of each bit-rate entry
  // The movie's soundtrack settings; the movie takes them at Apply.
  import_settings::SSoundtrackPageValues m_track;
  std::vector<int> m_trackFormats;
  bool m_trackFilled = false;
  bool m_trackSixteenFilled = false;  // the sample size the movie's sounds came to

 private:
  void OnPreviewStopped() override;
  void ReadValues();
  void ShowValues();
  void FillMp3List();
  void FillTrackList();
  void OnChoice(wxCommandEvent& e);
  void OnTrackChoice(wxCommandEvent& e);
  // The sound's waveform in the preview; a long sound's is made aside and
  // shown when it is there.
  void ShowWaveform();
  CUiThreadCall m_waveformReady{[this] { ShowWaveform(); }};
};

class CImportVideoFLVPage : public CXPropertyPage {
 public:
  static constexpr UINT kTemplateId = 5165;
  enum { kIdFileName = 1815, kIdBrowse = 2300, kIdFrameRate = 1847, kIdEachKeyframe = 2249, kIdRepeating = 2252,
         kIdInterval = 2248, kIdControlsLabel = 1358, kIdControls = 1357, kIdControlsPreview = 1352 };
  explicit CImportVideoFLVPage(CInsertVideoDlg* dialog);
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;

  void Fill();
  void Apply();
  // Reads the controls and shows the values again (the name normalised).
  void ReadAndShow();
  void Browse();

  CString m_fileName;
  double m_frameRate = 12;
  int m_navigationMode = 0;
  double m_navigationInterval = 0;
  // The player controls chosen in the "Controls:" tree (importing only):
  // none, a playback control set or a video player, and its file.
  int m_controlsChoice = 0;
  CString m_controlsComponent;

  // The tree of the components folders' playback control sets and video
  // players, with "None" first; null outside an import.
  wxTreeCtrl* GetControlsTree() const { return m_controls; }
  // Lists the two folders of the components again.
  void FillControls();
  // The component's thumbnail (the picture beside its file) is shown.
  bool ShowsControlsThumbnail() const;

 private:
  void ReadValues();
  void ShowValues();
  void ReadControls();
  void ShowControlsPreview();
  CInsertVideoDlg* m_dialog;
  wxTreeCtrl* m_controls = nullptr;
  CMediaPreview* m_controlsPreview = nullptr;
};

class CInsertVideoDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5164;
  enum {
    kIdFormat = 3155, kIdImportAudio = 1916, kIdSourceLabel = 2008, kIdSource = 3159, kIdSheet = 3162,
    kIdImportAsLabel = 1990, kIdExternal = 1993, kIdEmbedded = 2025, kIdConvert = 1392, kIdImport = 1988
  };
  CInsertVideoDlg(wxWindow* parent, int mode, bool embeddedOnly);
  ~CInsertVideoDlg() override;

  // One media to edit: the target the caller updates and the working copy
  // the pages edit (the same core for import and conversion).
  void SetMedia(const CSmartHandle<CMediaCore>& target, const CSmartHandle<CMediaCore>& working);
  void SetEncodedSizeKnown(bool known) { m_sizeKnown = known; }
  void SetEncodedSize(int bytes) { m_encodedSize = bytes, m_sizeKnown = true; }
  bool IsEncodedSizeKnown() const { return m_sizeKnown; }
  int GetEncodedSize() const { return m_encodedSize; }

  CMediaCharacter* GetWorkingCore(size_t index = 0) const;
  // The movie the media belongs to (none for a file converted alone).
  CDocObj* GetMovie() const;
  size_t GetWorkingCoreCount() const { return m_working.size(); }
  const import_settings::SDialogChoices& Choices() const { return m_choices; }
  import_settings::SDialogChoices& Choices() { return m_choices; }
  int GetSourceWidth() const { return m_sourceWidth; }
  int GetSourceHeight() const { return m_sourceHeight; }
  const CString& GetSourcePath() const { return m_sourcePath; }

  // The results.
  int GetImportAs() const { return m_choices.importAs; }
  CString GetOutputFileName() const;
  double GetFrameRate() const;
  // The player controls around an imported external FLV (0 none, 1 a
  // playback control set, 2 a video player) and the component's file.
  int GetControlsChoice() const;
  CString GetControlsComponent() const;

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // What the controls do (the handlers call these; tests drive them the
  // same way through the controls' events).
  void OnFormatChosen(int format);
  void OnImportAudioClicked();
  void OnImportAsClicked();
  // Brings the controls and the pages in line with the choices.
  void UpdateControls(bool initial);
  // The pages now in the sheet, in order.
  std::vector<CXPropertyPage*> GetSheetPages() const;
  wxNotebook* GetSheet() const { return m_sheet; }
  CImportVideoVideoPage* GetVideoPage() const { return m_videoPage; }
  CImportVideoAudioPage* GetAudioPage() const { return m_audioPage; }
  CImportVideoFLVPage* GetFlvPage() const { return m_flvPage; }
  CAssetsPage* GetAssetsPage() const { return m_assetsPage; }

 private:
  void ShowChoices();
  void StopPreviews(CXPropertyPage* except);
  int m_mode;
  import_settings::SDialogChoices m_choices;
  std::vector<CSmartHandle<CMediaCore>> m_targets, m_working;
  CString m_sourcePath;
  int m_sourceWidth = 0, m_sourceHeight = 0;
  bool m_sizeKnown = false;
  int m_encodedSize = 0;
  wxNotebook* m_sheet = nullptr;
  CImportVideoVideoPage* m_videoPage = nullptr;
  CImportVideoAudioPage* m_audioPage = nullptr;
  CImportVideoFLVPage* m_flvPage = nullptr;
  // The media's export linkage; none when converting to a file.
  CAssetsPage* m_assetsPage = nullptr;
};

// Shown after a successful conversion: where the file went, and a button
// that opens its folder.
class CImportVideoSuccessDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5914;
  enum { kIdText = 2183, kIdBrowseFolder = 3283 };
  CImportVideoSuccessDlg(wxWindow* parent, const CString& path);
  void CreateControls() override;

 private:
  CString m_path;
};
