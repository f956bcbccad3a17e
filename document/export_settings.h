// The movie's export settings as the export settings sheet edits them.
//
// SMovieExportValues is every movie-wide export value in one record, read
// from and written into the movie. The pages of the sheet are models here,
// without a window: each reads its values from the movie when it is made,
// exchanges them with its controls through a CPageExchange (the sheet's
// window controls in the program, a table of texts in tests), says whether
// it differs from the movie and writes the movie when the sheet applies it.
// Each page also describes its controls (ids, kinds, labels, menu items), so
// that the window that shows it is built from the same description.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "document/ftp_list_entry.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
struct SFileMenu;

struct SMovieExportValues {
  // SWF
  int swfVersion = 8;  // stored: -1 automatic
  bool flashLite = false;
  int compress = 1, offsetAsClip = 0, removeOffStage = 1, maskOffStage = 0, allowTextImport = 1;
  double imageCompression = 0, imageResolutionReduction = 0, shapeQualityReduction = 0;
  int preloadContent = 0, shareFonts = 2, textDefinedAs = 0, textEffectsUse = 1, hardwareAcceleration = 0;
  bool localPlaybackNetwork = true;
  // Script
  int globalMouse = 0, sharedMath = 0, rotateShrinkFix = 0, exposeSwf6 = 0, classPerformance = 0;
  int sceneNavigation = 0, physics = 0, includeTracing = 0;
  // GIF
  int gifWidth = 560, gifHeight = 410, gifUseMovieSize = 1, gifLockAspect = 1, gifExtraFrames = 0;
  int gifAllowChangeFps = 1, gifExportAlpha = 0, gifColorBits = 8;
  int gifLoop = 1;
  unsigned gifLoopCount = 0;
  // PNG
  int pngWidth = 560, pngHeight = 410, pngUseMovieSize = 1, pngLockAspect = 1, pngExtraFrames = 0;
  int pngAllowChangeFps = 1, pngExportAlpha = 0;
  // AVI
  int aviWidth = 560, aviHeight = 410, aviUseMovieSize = 1, aviLockAspect = 1, aviExtraFrames = 0;
  int aviAllowChangeFps = 1, aviExportAudio = 1, aviExportAlpha = 0;
  DWORD aviCodec = 0;
  CString aviCodecName;
  int aviQuality = 5000, aviKeyFrameRate = 15, aviDataRate = 10;
  // Soundtrack
  int soundCompression = 2, soundChannelsIndex = 3, soundSampleRateIndex = 5, soundAdpcmBits = 5, soundUseLame = 1;
  int soundBitRate = -1;
  // HTML
  int htmlUseDefaultTemplate = 1, htmlDefaultSwfName = 1;
  CString htmlTemplatePath, htmlSwfFileName;
};

// ---- the sheet's process-wide values ----
// The position in the "SWF version:" menu, shared by the SWF and Script
// pages, and the page that was active when a sheet was last left.
int& ExportVersionMenuIndex();
int& ExportSheetLastPage();
// Position 8 "Flash Lite 1.x" is (4, yes), 9 (7, yes), 10 (8, yes); any
// other position p is (p + 4, no). 7 is the menu's separator.
void VersionFromMenuIndex(int index, int& version, bool& flashLite);
int MenuIndexFromVersion(int version, bool flashLite);

// ---- the pages' exchange with their controls ----
// kFileMenu: a drop-down button whose menu lists files; its text is the
// chosen file's name and what it answers is the chosen item's command.
// kLink: a link whose address is its first item.
enum class EPageControl { kCheck, kEdit, kReadOnlyEdit, kMenu, kRadio, kButton, kLabel, kGroup, kList, kFileMenu,
                          kLink };

struct SPageControl {
  int id = 0;
  EPageControl kind = EPageControl::kLabel;
  CString label;               // the caption, or the label shown before the control
  std::vector<CString> items;  // menu items, by position (an empty text is a separator)
  CString suffix;              // a text after the control ("%", "frames")
  CString tip;
};

// A page's controls, by id. Loading (saving false) writes the values into
// them; saving reads them back and stops at the first that is refused: the
// message is the one the user sees, the control the one that gets the
// focus.
class CPageExchange {
 public:
  virtual ~CPageExchange() = default;
  bool saving = false;
  bool Failed() const { return m_failed; }
  const CString& Message() const { return m_message; }
  int FailedControl() const { return m_failedId; }

  void Check(int id, int& value);
  // An integer edit: text that is not an integer refuses with "Enter an
  // integer."; with a range, values outside it refuse with "Enter an
  // integer between %1 and %2.".
  void Int(int id, int& value);
  void IntRange(int id, int& value, int lo, int hi);
  // A number edit shown with up to 15 significant digits; text that is not
  // a number reads as 0; clamped to lo..hi (the clamped value is written
  // back, without decimals), never refused.
  void DoubleClamped(int id, double& value, double lo, double hi);
  void Text(int id, CString& value);
  void Menu(int id, int& position);
  // Radio buttons with consecutive ids; the value is the checked one's
  // offset from `firstId`.
  void Radio(int firstId, int count, int& value);

  // What the controls hold, by id: the text of an edit, "1"/"0" of a check
  // box or radio button, the position of a menu.
  virtual CString Get(int id) = 0;
  virtual void Set(int id, const CString& value) = 0;
  virtual void Enable(int id, bool on) = 0;
  virtual void Show(int id, bool on) = 0;
  // A menu's items, when the page fills them itself; and one item greyed
  // (it cannot be chosen) or not.
  virtual void SetItems(int /*id*/, const std::vector<CString>& /*items*/) {}
  virtual void EnableItem(int /*id*/, int /*position*/, bool /*on*/) {}

 protected:
  void Refuse(int id, const CString& message);

 private:
  bool m_failed = false;
  CString m_message;
  int m_failedId = 0;
};

// The controls as a table of texts, for exchanges without a window.
class CTableExchange : public CPageExchange {
 public:
  std::map<int, CString> values;
  std::map<int, bool> enabled, shown;
  CString Get(int id) override { return values[id]; }
  void Set(int id, const CString& value) override { values[id] = value; }
  void Enable(int id, bool on) override { enabled[id] = on; }
  void Show(int id, bool on) override { shown[id] = on; }
  void SetItems(int id, const std::vector<CString>& list) override { items[id] = list; }
  void EnableItem(int id, int position, bool on) override { greyed[{id, position}] = !on; }
  std::map<int, std::vector<CString>> items;
  std::map<std::pair<int, int>, bool> greyed;
  bool IsEnabled(int id) const {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
  }
};

// What a control did.
enum class EPageEvent { kClicked, kSelected, kLeft, kChanged };

class CExportPage {
 public:
  virtual ~CExportPage() = default;
  // The tree label and page identifier.
  virtual CString Caption() const = 0;
  virtual int PageId() const = 0;
  virtual std::vector<SPageControl> Controls() const = 0;
  // Moves the values between the page and its controls; after loading, the
  // enabling rules. False when a value was refused.
  virtual bool Exchange(CPageExchange& dx) = 0;
  // A control's notification: pulls, recomputes and pushes as the page's
  // handlers do; false when a value was refused.
  virtual bool OnEvent(int /*id*/, EPageEvent /*event*/, CPageExchange& /*dx*/) { return true; }
  // The sheet's OK for a page that was shown: last corrections.
  virtual void OnOK() {}
  virtual bool Differs(const CDocObj* movie) const = 0;
  virtual void Apply(CDocObj* movie) = 0;
  // The stage size, given by the sheet before the page is shown.
  virtual void SetMovieSize(double /*width*/, double /*height*/) {}
  // Set once the page's window has exchanged its values.
  bool shown = false;

 protected:
  bool Load(CPageExchange& dx);
  bool Save(CPageExchange& dx);
};

// The eight pages, made from the active movie (null: defaults).
std::unique_ptr<CExportPage> MakeSwfExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakeScriptExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakeHtmlExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakeAviExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakeGifExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakePngExportPage(const CDocObj* movie);
std::unique_ptr<CExportPage> MakeSoundtrackExportPage(const CDocObj* movie);

// Page identifiers, and the order in which the sheet shows the pages.
enum EExportPageId {
  kPageSwf = 0, kPageScript = 1, kPageHtml = 2, kPageAvi = 3, kPageSoundtrack = 4, kPageGif = 5, kPagePng = 6,
  kPageFtp = 7
};

// The HTML page's template parameters: the ones the template in use
// declares, with the values the movie's export settings hold for them.
struct SHtmlTemplateParameter {
  CString name;
  CString prompt;
  int type = 3;  // author-component parameter type: 1, 2, 5 numbers, 3 text, 4 true/false
  CString value;
};

class CHtmlExportPage : public CExportPage {
 public:
  // The template the page writes: the chosen one with "Custom template",
  // else the default of the HTML template location.
  virtual CString TemplateInUse() const = 0;
  virtual const std::vector<SHtmlTemplateParameter>& Parameters() const = 0;
  // The template button's menu: the HTML template folder's files (scanned
  // when the page was made) as the commands kFirstTemplateCommand onwards.
  // Choosing one (button 1948 answers its command) makes it the template.
  static constexpr UINT kTemplatePlaceholder = 33997, kFirstTemplateCommand = 40000, kLastTemplateCommand = 40500;
  virtual const SFileMenu& TemplateMenu() const = 0;
  // A value typed into the list: false (nothing changed) when it does not
  // suit the parameter's type or the page has no such parameter.
  virtual bool SetParameterValue(const CString& name, const CString& text) = 0;
};

// The AVI page's video compressor: chosen in the compressor dialog and
// stored in the movie at once, with its own undo step.
struct SVideoCompressorChoice {
  DWORD codec = 0;
  int quality = 0, keyFrameRate = 0, dataRate = 0;
};

class CAviExportPage {
 public:
  static constexpr int kIdSetupCompression = 1189;
  virtual ~CAviExportPage() = default;
  virtual SVideoCompressorChoice Compressor() const = 0;
  // The frame the compressor is offered: the output size (the movie's when
  // "Use movie size"), fitted as compressors take it.
  virtual void CompressorFrame(int& width, int& height) const = 0;
  // Takes a chosen compressor: false (nothing changes) when it refuses the
  // frame or the transparency; else the page shows it and, when it differs
  // from the movie's, the movie stores it now ("Export AVI CODEC Settings").
  virtual bool SetCompressor(const SVideoCompressorChoice& choice, CDocObj* movie, CPageExchange& dx) = 0;
};

// The compressor dialog's values: the compressors this build has, the
// quality in percent, a key frame interval and a data rate (each used only
// when its check box is on and the compressor takes it).
struct SVideoCompressor;
class CVideoCompressorValues : public CExportPage {
 public:
  enum { kIdCompressor = 3401, kIdQuality = 3402, kIdKeyFrames = 3403, kIdKeyFrameRate = 3404, kIdLimitRate = 3405,
         kIdDataRate = 3406 };
  explicit CVideoCompressorValues(const SVideoCompressorChoice& choice);
  CString Caption() const override { return CString(u"Setup Compressor for AVI Export"); }
  int PageId() const override { return -1; }
  std::vector<SPageControl> Controls() const override;
  bool Exchange(CPageExchange& dx) override;
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override;
  bool Differs(const CDocObj*) const override { return false; }
  void Apply(CDocObj*) override {}
  // The choice; false when no compressor is chosen.
  bool Result(SVideoCompressorChoice& choice) const;
  const SVideoCompressor* Chosen() const;
  int compressor = -1, quality = 75, keyFrames = 0, keyFrameRate = 15, limitRate = 0, dataRate = 300;
};

// The FTP upload list page's rows and operations (the list itself is a
// window control of the sheet).
class CFtpListPage : public CExportPage {
 public:
  explicit CFtpListPage(const CDocObj* movie);
  CString Caption() const override { return CString(u"FTP Uploads"); }
  int PageId() const override { return kPageFtp; }
  std::vector<SPageControl> Controls() const override;
  bool Exchange(CPageExchange& dx) override;
  bool Differs(const CDocObj* movie) const override;
  void Apply(CDocObj* movie) override;

  std::vector<SFtpListEntry> rows;
  int selected = -1;
  // Adds files that are not in the list yet; the ones that were (compared
  // without letter case) come back in `duplicates`.
  void AddFiles(const std::vector<CString>& paths, std::vector<CString>& duplicates);
  void DeleteSelected();
  void MoveUp();
  void MoveDown();
  void ClearAll();
  // Merges rows read from a file; true when anything changed.
  bool Merge(const std::vector<SFtpListEntry>& imported);
  // The enabling rules of the buttons.
  void EnableButtons(CPageExchange& dx) const;

  // The cells as the list shows them: 0 "File Pattern", 1 "Mode", 2
  // "Recurse", 3 "Folder"; a cell typed or chosen in place.
  static CString CellText(const SFtpListEntry& row, int column);
  void SetCell(int row, int column, const CString& text);
  // The "..." of a "Folder" cell: the chosen folder (with a trailing '/')
  // becomes the row's root; a file outside it is cleared.
  void ChooseFolder(int row, const CString& folder);
  // The "..." of a "File Pattern" cell: the chosen file; a root that is not
  // its folder is cleared.
  void ChooseFile(int row, const CString& file);
  // The columns' widths as the profile (section "ExFTPDlg") keeps them;
  // a width not stored yet is the given default.
  static void LoadColumnWidths(int widths[4], const int defaults[4]);
  static void StoreColumnWidths(const int widths[4]);
};

// The sheet's pages for a movie, in the order of its tree (SWF, Script,
// HTML, AVI, GIF, PNG, Soundtrack, and FTP when `withFtp`): sets the shared
// version menu index from the movie and gives the pages the stage size.
std::vector<std::unique_ptr<CExportPage>> MakeExportPages(const CDocObj* movie, bool withFtp);

// The sheet's OK: asks the pages in order whether they differ; when one
// does, records one undo step "Export settings for movie" and applies every
// page. True when the movie changed.
bool ApplyExportPages(CDocObj& movie, const std::vector<CExportPage*>& pages);

// ---- size logic shared by the GIF, PNG and AVI pages ----
inline int NearestInt(double x) { return int(x + 0.5); }
int ClampExportSize(int v);  // 1..10000
// The other side for a locked aspect ratio; at least 1.
int HeightForWidth(int width, double movieWidth, double movieHeight);
int WidthForHeight(int height, double movieWidth, double movieHeight);

// ---- profile values and export options ----
bool GetGifAllowChangeFps();
void SetGifAllowChangeFps(bool on);
bool GetGifExportAlpha();
void SetGifExportAlpha(bool on);
bool GetPngAllowChangeFps();
void SetPngAllowChangeFps(bool on);
bool GetPngExportAlpha();
void SetPngExportAlpha(bool on);
bool GetAviAllowChangeFps();
void SetAviAllowChangeFps(bool on);
bool GetAviExportAudio();
void SetAviExportAudio(bool on);
bool GetAviExportAlpha();
void SetAviExportAlpha(bool on);
int GetAviSoundCaptureDriver();
void SetAviSoundCaptureDriver(int index);
bool GetExportOnSave();
void SetExportOnSave(bool on);
bool GetAskAboutExportOnSave();
void SetAskAboutExportOnSave(bool on);
bool GetEditHtmlOnExport();
void SetEditHtmlOnExport(bool on);
bool GetAskAboutEditHtmlOnExport();
void SetAskAboutEditHtmlOnExport(bool on);
bool IsShowExportSettingsOn();
void SetShowExportSettings(bool on);
// Forgets the cached values (a test that swaps the profile store).
void ResetExportOptionCache();

// Export-on-save suspended (or forced) for the length of a save.
class ScopedExportOnSave {
 public:
  explicit ScopedExportOnSave(bool value);
  ~ScopedExportOnSave();
  ScopedExportOnSave(const ScopedExportOnSave&) = delete;
  ScopedExportOnSave& operator=(const ScopedExportOnSave&) = delete;

 private:
  bool m_exportOnSave, m_ask;
};

// The preferences page's values: "When saving" 0 always export, 1 prompt,
// 2 do not; "When exporting" 0 always edit the HTML, 1 prompt, 2 do not.
class CExportPrefsValues : public CExportPage {
 public:
  CExportPrefsValues();
  CString Caption() const override { return CString(u"Export"); }
  int PageId() const override { return -1; }
  std::vector<SPageControl> Controls() const override;
  bool Exchange(CPageExchange& dx) override;
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override;
  bool Differs(const CDocObj*) const override { return false; }
  void Apply(CDocObj*) override { Store(); }
  // Writes the choices into the options.
  void Store() const;

  int showExportSettings = 1, whenSaving = 0, whenExporting = 2;
  bool modified = false;
};
