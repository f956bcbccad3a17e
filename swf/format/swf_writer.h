// CSwf: the SWF writer. Output goes into nine buffers (plus one per frame of
// the compiled timeline) through byte, bit and record writers; tags are
// written in place and their lengths patched when they close. The finished
// movie is assembled into buffer 0, which starts with "FWS".
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"
#include "swf/format/swf_buffer.h"
#include "swf/format/swf_object_tokens.h"

class CColor;
class CColorTransform;
class CDorvoObj;
class CHasAssetAttributes;
class CMatrix3;
class CSwfFrameSound;
class CSwfMediaStreamWriter;
class CCharacter;
class CTag;
class ISwfDocument;
struct CDoublePoint;
struct SSwfTextState;

// The SWF MATRIX as written: 16.16 scales and skews, translation in twips.
struct SSwfMatrixRecord {
  LONG scaleX = 0x10000;
  LONG scaleY = 0x10000;
  LONG rotateSkew0 = 0;
  LONG rotateSkew1 = 0;
  LONG translateX = 0;
  LONG translateY = 0;
};

// The filters of a placement, written into PlaceObject3 one record each.
class CSwfFilterSource {
 public:
  virtual ~CSwfFilterSource() = default;
  virtual int GetFilterCount() const = 0;
  virtual void WriteFilter(class CSwf& writer, int index) const = 0;
  // A move carrying a source without filters that says so writes an empty
  // list: it takes the object's filters away (no list keeps them).
  virtual bool TakesFiltersAway() const { return false; }
};

// The event handlers a placement carries as its own clip actions. Flags
// use the file's numbering read as a 32-bit value (0x1 load, 0x2 enter
// frame, 0x400 press, 0x20000 key press, ...); a key-press record carries
// its key code. The source writes each handler's actions; the writer ends
// them and sizes the record.
class CSwfClipActionSource {
 public:
  virtual ~CSwfClipActionSource() = default;
  virtual int GetClipActionCount() const = 0;
  virtual DWORD GetClipEventFlags(int index) const = 0;
  virtual BYTE GetClipKeyCode(int /*index*/) const { return 0; }
  virtual void WriteClipActions(class CSwf& writer, int index) const = 0;
};

// What StartSound needs of a sound character.
struct SSwfSoundSource {
  WORD characterId = 0;
  DWORD sampleCount = 0;
  int rateCode = 3;   // 0..3: 5.5, 11, 22, 44 kHz
  int mediaKind = 0;  // kind 2 plays rate code 0 as rate code 1
};

// The arguments of a whole-movie compile (the export constructor).
struct SSwfExportArgs {
  ISwfDocument* document = nullptr;
  // Where the caller will store the SWF; empty: an in-memory compile.
  CString outputPath;
  // The movie's folder for test and preview compiles (read by the local URL
  // support script).
  CString localBaseFolder;
  // A translation of the whole movie (none when both are 0).
  double translateX = 0, translateY = 0;
  // Remove off-stage objects, mask off-stage objects, allow import of text
  // as text object, and the option that test and preview compiles set.
  bool options[4] = {false, false, false, false};
  bool compress = false;
  bool addPlayerSize = false;
  CDorvoObj* object = nullptr;
  CDorvoObj* secondObject = nullptr;
  int firstFrame = -1, lastFrame = -1;
  bool supportClips = true;
  bool netStreamFix = false;
  // The stage's own compile: outlines mark the edge of the stage (never
  // asked for by an export to a file or a test run).
  bool stageBorders = false;
};

// The open parts of one Try block of SWF 7 while its code is written: the
// size fields of the Try record, where each block starts, the branches
// that go to the end of the catch block and the type test still open.
struct SSwfTryBlock {
  LONG trySizeField = -1, catchSizeField = -1, finallySizeField = -1;
  LONG tryStart = -1, catchStart = -1, finallyStart = -1;
  std::vector<LONG> catchEnds;
  LONG pendingTest = -1;
};

class CSwf {
 public:
  enum BufferKind {
    kHeader = 0, kTimeline = 1, kSceneDefinitions = 2, kMainTimeline = 3, kSpare = 4,
    kPending = 5, kDeferred = 6, kActions = 7, kFrame = 8, kBufferCount = 9
  };
  enum Mode { kModeExport = 0, kModeStage = 1, kModeStageVariant = 2 };

  // Definition categories of the duplicate search (one position list each).
  enum DefinitionCategory {
    kCatActionBlocks = 0, kCatAudio = 1, kCatExternal = 2, kCatButtons = 3, kCatTexts = 4, kCatSprites = 5,
    kCatJpegs = 6, kCatShapes = 7, kCatFonts = 8, kCatTextCores = 9, kCatOther = 10, kCategoryCount = 11
  };
  // Why a compile stopped.
  enum CompileError {
    kNoError = 0, kErrorMemory, kErrorException, kErrorEmission, kErrorOverflow, kErrorIdsExhausted,
    kErrorDepthRange
  };

  // The empty writer: version 5, output on; callers compile fragments into it.
  CSwf();
  // What a stage writer adds to its frame or leaves out.
  enum StageOption : unsigned {
    // The outline of the stage's edge.
    kStageBorders = 1,
    // Shapes and texts written as an export writes them, for a player that
    // cannot reach the live objects the private tags name.
    kStageDefinitionsAsExported = 2,
    // Bitmaps named by token (private tag 1023) for a player that reaches
    // the bitmap characters through the writer's token table, so that it
    // draws the pixels they keep decoded instead of decoding their tags.
    kStageBitmapsByToken = 4,
  };
  // The stage writer: one frame of `object` (in its scene `second`) with
  // private tags that refer to live objects: each object in its own state,
  // or with `variant` (mode 2) as its effects show it at the timeline's
  // current frame. `options` are StageOption bits.
  CSwf(ISwfDocument* document, CDorvoObj* object, CDorvoObj* second, const CRect& view, bool variant,
       unsigned options = 0);
  // The whole-movie writer (mode 0).
  explicit CSwf(const SSwfExportArgs& args);
  virtual ~CSwf();
  CSwf(const CSwf&) = delete;
  CSwf& operator=(const CSwf&) = delete;

  // Resets all state and allocates the buffers; `frameCount` per-frame buffers
  // for a whole-movie compile (each gets its storage when first written).
  void Init(int mode, int frameCount = 0);
  // The same for a compile of `document`: the frame count comes from the
  // document (or `second`), widened to the frame range when one is given.
  void InitCompile(ISwfDocument* document, CDorvoObj* object, CDorvoObj* second, int mode, int firstFrame,
                   int lastFrame);

  // ---- the compile ---------------------------------------------------------
  // Header, the document's emission, assembly; the result, also kept.
  bool CompileMovie();
  bool GetResult() const { return m_bResult; }
  CompileError GetCompileError() const { return m_nCompileError; }
  // The message that explains a failed compile (empty when it succeeded or
  // the emission reported its own).
  CString GetCompileMessage() const;
  ISwfDocument* GetDocument() const { return m_pDocument; }
  CDorvoObj* GetCompileObject() const { return m_pObject; }
  CDorvoObj* GetSecondObject() const { return m_pSecondObject; }
  const CRect& GetViewRect() const { return m_viewRect; }
  // The object whose frames a compile's range selects: the second object
  // when it is another than the compiled one.
  CDorvoObj* GetRangeObject() const {
    return m_pSecondObject && m_pSecondObject != m_pObject ? m_pSecondObject : m_pObject;
  }
  int GetFirstFrame() const { return m_nFirstFrame; }
  int GetLastFrame() const { return m_nLastFrame; }
  const CString& GetOutputPath() const { return m_strOutputPath; }
  const CString& GetLocalBaseFolder() const { return m_strLocalBaseFolder; }
  bool IsInMemoryExport() const { return m_nMode == kModeExport && m_strOutputPath.IsEmpty(); }
  bool WantsNetStreamFix() const { return m_bNetStreamFix; }
  bool WantsStageBorders() const { return m_bStageBorders; }
  // Shapes and texts go out as private tags naming the live objects.
  bool WritesLiveObjects() const { return IsStage() && m_bLiveObjects; }
  // Only inside the stage's own compile, never in a file.
  bool WritesBitmapTokens() const { return IsStage() && m_bBitmapTokens; }
  bool GetOption(int index) const { return index >= 0 && index < 4 && m_options[index]; }
  // The option "mask off-stage objects": scenes clip their content to the
  // stage.
  bool IsClipToStage() const { return GetOption(1); }
  int GetIncludeTracing() const { return m_nIncludeTracing; }
  bool IsSupportClipEnabled() const { return m_bSupportClips; }
  bool IsFSCommand2Allowed() const { return m_bFSCommand2; }
  int GetScriptCompileMode() const { return m_nScriptMode; }
  bool IsPropertyClipInUse() const { return m_bPropertyClip; }
  // How class methods are written: 0 the body runs inside a with block of
  // `this` ("Fast, but scope different"); 1 a wrapper defines the body's
  // function inside a with block of `this` on every call and applies it, so
  // that the body's own functions see the members too ("Slow, but most
  // compatible").
  int GetClassSetting() const { return m_nClassSetting; }
  void SetClassSetting(int setting) { m_nClassSetting = setting; }
  bool NeedsMouseClip() const;
  bool NeedsMathClip() const;
  bool IsAborted() const { return m_bAborted; }
  void Abort() { m_bAborted = true; }
  // Output length of the finished SWF, or the estimate of the file size
  // (compressed, with the player parts) of an export.
  LONG GetOutputSizeEstimate() const { return m_nOutputEstimate; }
  // Sizes of the two stand-alone player parts added to the estimate when
  // the caller asks for it (set by the application).
  static void SetPlayerPartSizes(LONG first, LONG second);
  // The writer keeps trace output: a whole-movie compile in memory, or with
  // "Include tracing in SWF file" set.
  bool IsTraceOutputKept() const;
  // The trace text travels through the variable channel (else FSCommand).
  static void SetTraceVariableChannel(bool on);
  static bool IsTraceVariableChannel();
  // Script-position trace lines are written (the debug output option).
  static void SetDebugOutputEnabled(bool on);
  static bool IsDebugOutputEnabled();

  int GetSwfVersion() const { return m_nSwfVersion; }
  void SetSwfVersion(int version) { m_nSwfVersion = version; }
  bool IsOutputEnabled() const { return m_bOutputEnabled; }
  void EnableOutput(bool on) { m_bOutputEnabled = on; }
  int GetMode() const { return m_nMode; }
  bool IsStage() const { return m_nMode != kModeExport; }
  bool HasOverflow() const { return m_bOverflow; }
  // Set while the code of a symbol's events sprite is compiled: it runs in
  // the timeline one level up.
  bool IsEventsCode() const { return m_bEventsCode; }
  void SetEventsCode(bool on) { m_bEventsCode = on; }
  // Tokens of the live objects that the private tags of this compile name.
  // The fonts and glyph shapes of this output (swf_text_state.h); Init
  // starts it afresh except for the every-font-as-DefineFont2 option.
  SSwfTextState& GetTextState() { return *m_textState; }
  CSwfObjectTokens& GetObjectTokens() { return m_objectTokens; }
  const CSwfObjectTokens& GetObjectTokens() const { return m_objectTokens; }
  void SetOverflow(bool on) { m_bOverflow = on; }

  // ---- buffers and positions -------------------------------------------
  void SelectBuffer(int kind, int frame = 0);
  // The same, but a frame buffer is selected also when another frame's
  // buffer is the current one.
  void SelectBufferOf(int kind, int frame);
  int GetCurrentBufferKind() const { return m_nCurKind; }
  int GetCurrentFrameSelection() const { return m_nCurFrame; }
  CSwfBuffer& GetBuffer(int kind) { return m_buffers[kind]; }
  CSwfBuffer& CurrentBuffer();
  int GetFrameCount() const { return int(m_frameBuffers.size()); }
  // The per-frame buffer of a frame (storage made on first use); null for a
  // frame outside the compiled timeline.
  CSwfBuffer* GetFrameBuffer(int frame);
  // The buffer of a kind, for kind 8 of a frame; null when there is none.
  CSwfBuffer* FindBuffer(int kind, int frame);
  // Where a definition goes, by the character's define setting (preload
  // mode); returns the frame chosen (see the source for each type).
  int SelectStream(int type, int frame);
  void RememberSelection();
  void SelectHeaderStream();
  int GetCurrentFrameIndex() const { return m_nCurrentFrameIndex; }
  // The frame being compiled becomes the preload frame: definitions that
  // wait for it (define setting "at the preload frame") go there from now
  // on, unless their first use comes earlier.
  void SetPreloadFrame() { m_nPreloadFrame = m_nCurrentFrameIndex < 0 ? 0 : m_nCurrentFrameIndex; }
  int GetPreloadFrame() const { return m_nPreloadFrame; }
  void UpdateCurrentFrameIndex();
  // At nesting level 0 of a whole-movie compile: the main timeline's next
  // frame starts here.
  void RecordFrameStart();
  // Action output: the frame's action block, a sprite's initialisation
  // block, and back.
  void BeginActionBuffer();
  void BeginSpriteActionBuffer(int spriteId);
  void FlushSpriteActionBuffers(int spriteId);
  void RestoreSavedBuffer();

  void FlushBits();
  LONG GetPosition();
  LONG GetCurrentPosition(bool inBytes);
  int GetBitOffset() const { return m_nBitOffset; }
  void EnsureCapacity(int kind, int frame, LONG n);
  void SetPosition(LONG position, int bitOffset);
  void TruncateAt(LONG position);
  // A place in the action code to come back to: code found to be wrong
  // after it was written (a refused statement) is taken back whole, with
  // the record, jump and target bookkeeping as it stood there.
  struct SActionMark {
    int kind = -1;
    int frame = 0;
    LONG position = -1;
    LONG lastAction = -1;
    LONG actionsBegun = 0;
    int lastCode = 0;
    size_t breakDepth = 0, continueDepth = 0, jumpDepth = 0, savedTargetSets = 0;
    LONG loopStart = -1;
    std::vector<CString> targets;
    int targetDepth = 0;
    CString currentTarget;
    bool targetSet = false;
    bool flags[4] = {false, false, false, false};
    int stackDepth = 0;
    bool pushOpen = false;
    LONG pushRecord = -1;
    bool restorePending = false;
    bool duplicateAfterRestore = false;
    bool resolverRemoved = false;
    int pool = 0;
    size_t poolTexts = 0;
    bool poolOpen = false;
  };
  SActionMark MarkActions();
  // False (nothing changed) when the code since the mark went on in another
  // buffer or left a jump scope open, which a rewind cannot take back.
  bool RewindActions(const SActionMark& mark);
  void PushPosition(LONG position);
  void PopPosition();
  BYTE* PointerAt(LONG offset);
  BYTE* GetBufferData();

  // ---- primitive writers (nothing while output is off) ------------------
  void WriteU8(DWORD v);
  void WriteU16(DWORD v);
  void WriteWord(DWORD v) { WriteU16(v); }
  void WriteU32(DWORD v);
  void WriteDWord(DWORD v) { WriteU32(v); }
  void WriteU32BigEndian(DWORD v);
  void WriteFloat(float f);
  void WriteActionDouble(double d);
  void WriteBytes(const void* p, size_t n);
  void WriteColor(DWORD argb, bool withAlpha);
  void WriteColor(const CColor& color, bool withAlpha);
  void WriteString(const CString& text, bool lengthPrefixed = false);
  void WriteBits(LONGLONG value, int n, bool isSigned);
  void WriteSignedPairBits(LONG a, LONG b);
  // The bytes a text takes in this writer's SWF version, without terminator.
  std::string EncodeString(const CString& text) const;

  // ---- movie assembly -----------------------------------------------------
  void WriteFileHeader();
  void MergeTimelineBuffers();
  BYTE* AssembleMovie();
  LONG GetOutputLength() const { return m_nOutputLength; }
  // The finished movie (buffer 0) after AssembleMovie.
  std::vector<BYTE> GetOutput() const;
  const std::vector<LONG>& GetSectionPositions() const { return m_sectionPositions; }
  // The size report of a finished whole-movie compile, and the report shown
  // to the user.
  CString BuildSizeReport() const;
  void WriteSizeReport() const;
  void SetHeaderEnd(LONG position) { m_nHeaderEnd = position; }
  int GetMainFrameCount() const { return m_nMainFrameCount; }
  const std::vector<LONG>& GetFrameStarts() const { return m_frameStarts; }
  const std::vector<LONG>& GetFrameInsertPoints() const { return m_frameInsertPoints; }

  // ---- tag framing --------------------------------------------------------
  LONG BeginTag(int code);
  LONG EndTag(bool forceLong = false);
  LONG GetTagStart() const { return m_nTagStart; }
  void SetTagStart(LONG start) { m_nTagStart = start; }
  void WriteEndTag();

  // ---- records ------------------------------------------------------------
  void WriteRect(LONG left, LONG top, LONG right, LONG bottom);
  void WriteMatrixRecord(const SSwfMatrixRecord* record);
  void WriteMatrix(const CMatrix3* matrix, bool alone = false);
  void WriteIdentityMatrix();
  void WriteCxformRecord(const CColorTransform* transform);
  void WriteColorTransform(const CColorTransform* transform);
  void WriteCurrentColorTransform() { WriteColorTransform(nullptr); }
  // The MATRIX record of a matrix, after combination and origin shift.
  SSwfMatrixRecord MatrixRecordFor(const CMatrix3* matrix, bool alone);

  const CMatrix3& GetCurrentMatrix() const;
  void SetCurrentMatrix(const CMatrix3& matrix);
  const CColorTransform& GetCurrentColorTransform() const;
  void SetCurrentColorTransform(const CColorTransform& transform);
  void SetOriginOffset(const CDoublePoint& offset);
  const CDoublePoint& GetOriginOffset() const;
  void SetOriginPivot(const CDoublePoint& pivot);
  const CDoublePoint& GetOriginPivot() const;

  // ---- shape edges (points in twips) --------------------------------------
  void WriteStraightEdge(LONG dx, LONG dy, bool forceZero = false);
  void WriteLineTo(const CDoublePoint& from, const CDoublePoint& to, bool forceZero = false);
  void WriteQuadTo(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to,
                   bool forceZero = false);
  void WriteCubicTo(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                    const CDoublePoint& p3, int scale = 1, int depth = 1);
  // The edge records written since Init: an edge the writer splits (a curve
  // too long or too bent for one record, a line beyond a record's reach)
  // counts each of its pieces, one it leaves out (of no length) none.
  int GetEdgeRecordCount() const { return m_nEdgeRecords; }

  // ---- control tags -------------------------------------------------------
  void WriteSetBackgroundColor(const CColor& color);
  void WriteRemoveObject2(int depth);
  void WriteShowFrame();
  // A ratio of 0 writes none; kRatioZero writes a ratio of 0 (a video
  // placement naming its first picture).
  static constexpr int kRatioZero = -1;
  void WritePlaceObject(int characterId, const CMatrix3* matrix, const CColorTransform* transform,
                        int blendMode, const CSwfFilterSource* filters, int depth, bool move,
                        const CString* name, int clipDepth, int ratio,
                        const CSwfClipActionSource* clipActions = nullptr);
  // The records of a placement's clip actions, after its other fields.
  void WriteClipActionRecords(const CSwfClipActionSource& source);
  void WriteStopSound(const SSwfSoundSource& sound, bool withHeader);
  void WriteStartSound(const SSwfSoundSource& sound, bool withHeader, bool noMultiple, double volume,
                       int loops, bool fadeIn, bool fadeOut, int envelopeKind);

  // ---- what placed objects read while a timeline compiles ---------------
  struct PlacementState {
    // Objects off the stage are not placed.
    bool cullOffStage = false;
    // Off: placements are recorded as written but not output.
    bool placementOutput = true;
    // Character ids placed first on the current timeline (the front entry
    // belongs to the timeline being written).
    std::vector<WORD> firstPlaced;
    // Character id -> frame of a video, for the ratios of its placements.
    std::vector<std::pair<int, int>> characterFrames;
  };
  // Streams placed straight in a timeline (not inside a sprite of their
  // own): their placements' ratios follow the video's frames.
  void AddVideoStreamPlacement(int characterId) {
    if (!IsVideoStreamPlacement(characterId)) m_placementState.characterFrames.emplace_back(characterId, 0);
  }
  bool IsVideoStreamPlacement(int characterId) const {
    for (const auto& entry : m_placementState.characterFrames)
      if (entry.first == characterId && characterId != 0) return true;
    return false;
  }
  PlacementState& GetPlacementState() { return m_placementState; }
  const PlacementState& GetPlacementState() const { return m_placementState; }

  // ---- media streams ------------------------------------------------------
  // The soundtrack of the main timeline (not owned; null when none).
  void SetFrameSound(CSwfFrameSound* sound) { m_frameSound = sound; }
  CSwfFrameSound* GetFrameSound() const { return m_frameSound; }
  // The stream writer of a video character, owned by the writer until the
  // compile ends; null when none is registered for the id. A finished one
  // stays registered (so that nothing starts the stream again) and takes
  // no further frames.
  void RegisterMediaStreamWriter(int characterId, std::unique_ptr<CSwfMediaStreamWriter> writer);
  CSwfMediaStreamWriter* FindMediaStreamWriter(int characterId) const;
  // Finishes the stream writer of one character id, once; false when none
  // is registered for the id or it was finished before.
  bool FinishMediaStreamWriter(int characterId);
  // Finishes every registered stream writer once and forgets them.
  void FinishMediaStreamWriters();

  // ---- sprite definitions and deferred output ----------------------------
  // A sprite of `frameLimit` frames or more (see SetSpriteFrameLimit) aborts
  // the compile; its count stays for the caller's message. Without a limit
  // the count is written as the 16-bit field can hold it. `clipName` names
  // the clip in the refusal message.
  void BeginDefineSprite(int spriteId, int frameCount, const CString& clipName = CString());
  void EndDefineSprite(bool showFrame);
  // Sprites of this many frames or more are refused (0: none is).
  void SetSpriteFrameLimit(int frames) { m_nSpriteFrameLimit = frames; }
  // The frame count of the first sprite refused, 0 when none was.
  int GetRefusedSpriteFrames() const { return m_nRefusedSpriteFrames; }
  // The name given with the first sprite refused (empty when it had none).
  const CString& GetRefusedSpriteName() const { return m_refusedSpriteName; }
  void EnterNesting() { ++m_nNesting; }
  void LeaveNesting() { if (m_nNesting > 0) --m_nNesting; }
  int GetNestingLevel() const { return m_nNesting; }
  // The next character id; past 65535 the compile is marked failed (ids
  // never wrap) and 65535 is answered again.
  WORD NewCharacterId();
  WORD GetLastCharacterId() const { return m_nCharacterId; }
  // A depth outside 1..65535 marks the compile failed; true when it fits.
  bool CheckDepth(int depth);
  void BeginDeferredOutput();
  void EndDeferredOutput();
  void AppendPendingBuffers();

  // ---- character definitions and de-duplication ---------------------------
  // Writes one definition: a new id when `id` is 0xFFFF, the buffer its
  // define setting asks for, and in a whole-movie compile the search for an
  // identical earlier definition, whose id then replaces the new one. A
  // video's definition is shared only with one of equal media written for
  // the same `variant` of its pictures (0 when they are the media's own).
  void WriteDefinition(CTag* tag, int id, CDorvoObj* owner, unsigned long long variant = 0);
  // The movie object whose definition is being written (the `owner` of the
  // WriteDefinition running), or null: a bitmap exports at the quality of
  // the scene that shows it.
  CDorvoObj* GetDefinitionOwner() const { return m_pDefinitionOwner; }
  // A DefineShape3 of one rectangle (twips) filled with one RGBA colour and
  // no line; its id (an identical earlier shape's in a whole-movie compile).
  int WriteFilledRectangleShape(LONG left, LONG top, LONG right, LONG bottom, DWORD rgba);
  // A DefineShape3 of one rectangle centred on the origin filled with the
  // bitmap `bitmap` (pixelWidth x pixelHeight pixels) stretched over it, and
  // no line: `width` x `height` twips, or the bitmap's own size (20 twips
  // a pixel) when either is 0. The bitmap is defined first; without one
  // the rectangle is filled with nothing visible. A compile makes one such
  // shape per bitmap: asked again, it answers the first one's id. `id` is
  // the shape's id, or 0xFFFF for a new one.
  int WriteBitmapShape(CCharacter* bitmap, LONG pixelWidth, LONG pixelHeight, LONG width = 0, LONG height = 0,
                       int id = 0xFFFF);
  // The same fill over the rectangle left, top, right, bottom (twips), each
  // call a shape of its own (a placeholder of an object's bounds).
  int WriteBitmapRectangleShape(CCharacter* bitmap, LONG pixelWidth, LONG pixelHeight, LONG left, LONG top, LONG right,
                                LONG bottom, int id = 0xFFFF);
  // A DefineShape3 of the outline of one rectangle (twips) drawn with one
  // solid line of `lineWidth` twips (0: a hairline) and no fill; its id.
  int WriteOutlinedRectangleShape(LONG left, LONG top, LONG right, LONG bottom, int lineWidth, DWORD rgba);
  // The records of one closed rectangle, clockwise from its top-left corner,
  // drawn with the first line style (`outlined`) or filled with the first
  // fill style, and the shape's end.
  void WriteRectangleRecords(LONG left, LONG top, LONG right, LONG bottom, bool outlined);
  // The duplicate search for the tag that starts at the tag start of the
  // current buffer (see the source); the earlier id, or the new one.
  int FindDuplicateTag(int category, bool compareIds, const CCharacter* media = nullptr, CDorvoObj* owner = nullptr,
                       unsigned long long variant = 0);
  int FindDuplicateActionBlock() { return FindDuplicateTag(kCatActionBlocks, false); }
  int FindDuplicateSound() { return FindDuplicateTag(kCatAudio, true); }
  int FindDuplicateExternal() { return FindDuplicateTag(kCatExternal, true); }
  int FindDuplicateButton() { return FindDuplicateTag(kCatButtons, true); }
  int FindDuplicateText() { return FindDuplicateTag(kCatTexts, true); }
  int FindDuplicateSprite() { return FindDuplicateTag(kCatSprites, true); }
  int FindDuplicateJpeg() { return FindDuplicateTag(kCatJpegs, true); }
  int FindDuplicateShape() { return FindDuplicateTag(kCatShapes, true); }
  int FindDuplicateFont() { return FindDuplicateTag(kCatFonts, true); }
  int FindDuplicateTextCore() { return FindDuplicateTag(kCatTextCores, true); }
  int FindDuplicateMedia(const CCharacter* media, CDorvoObj* owner, unsigned long long variant = 0) {
    return FindDuplicateTag(kCatOther, true, media, owner, variant);
  }
  // The one-glyph font of a shape written as glyph text; its text then
  // refers to the surviving font id and is found by FindDuplicateText.
  int FindDuplicateGlyphShape() { return FindDuplicateTag(kCatFonts, true); }
  int GetTagCode(int kind, int frame, LONG position);
  int GetTagCharacterId(int kind, int frame, LONG position);
  bool CompareTags(const BYTE* newTag, size_t newRoom, const BYTE* oldTag, size_t oldRoom, bool compareIds,
                   bool skipMediaHeader);
  void WriteExportAssets(int id, const CString& name, const CString& className);
  int WriteImportAssets(int id, const CString& url, const CString& name);
  int ResolveAssetLinkage(int id, CHasAssetAttributes* attributes);
  void AddNamedId(int id, const CString& name);
  // The name recorded for an id ("" when none).
  CString GetNamedId(int id) const;
  // The id recorded for a name among the exported names and import keys.
  bool LookupNameId(const CString& name, WORD& id) const;
  void ResetCategoryTotals();
  DWORD GetCategoryTotal(int category) const;
  // Lines of the compile's trace output (warnings about names and assets).
  const std::vector<CString>& GetTraceWarnings() const { return m_traceWarnings; }
  void AddTraceWarning(const CString& text) { m_traceWarnings.push_back(text); }
  // Objects made for this compile (regenerated shape cores and the like):
  // the writer owns them until it is reset or destroyed, so that private
  // tags may name them by token for as long as the compile is used.
  template <class T>
  T* KeepTemporary(std::unique_ptr<T> object) {
    T* raw = object.get();
    if (raw) m_temporaries.push_back(std::unique_ptr<CObject>(object.release()));
    return raw;
  }
  size_t GetTemporaryCount() const { return m_temporaries.size(); }
  // Whether the object is one the writer keeps now (not yet reset).
  bool HoldsTemporary(const CObject* object) const {
    for (const auto& kept : m_temporaries)
      if (kept.get() == object) return true;
    return false;
  }
  // ---- the button wrapper class (SWF 6 and later) -----------------------
  // The one-frame support sprite labelled "BUTTONWRAPPER" whose init
  // actions define that class: a clip that answers the properties of its
  // inner button "_button". Answers its id (an identical sprite written
  // earlier keeps its id), 0 below SWF 6.
  int WriteButtonWrapperSprite();
  // Exports a wrapper clip as "_<id in hex>" with the class.
  void ExportButtonWrapper(int id);
  // The class's support sprite, written once per compile.
  void WriteDefineSpriteStub();
  // Marks a clip that wraps a button as an instance of the class (above
  // SWF 5).
  void EmitVersionedMarker(int id);

  // The JPEGTables tag is written at most once per compile.
  bool AreJpegTablesWritten() const { return m_bJpegTablesWritten; }
  void SetJpegTablesWritten() { m_bJpegTablesWritten = true; }

  // ---- action records -----------------------------------------------------
  // Opens an action record; a long action (code >= 0x80) gets a length field.
  // Answers the number of actions begun (with those of a pending flush).
  int BeginAction(int code);
  void EndAction();
  void WriteActionEnd();
  // Closes an open Push record and writes the deferred resolver and target
  // code; answers the actions it began.
  int FlushPendingActions();
  LONG BeginActionBlock();
  // Push actions. From SWF 5 consecutive pushes share one Push record and
  // strings are pooled in the current action block (when one is open).
  int ActionPushString(const CString& text);
  int ActionPushFloat(float f);
  int ActionPushInt(LONG v) { return ActionPushInteger(v); }
  int ActionPushInteger(LONG v);
  int ActionPushNumber(double v);
  int ActionPushBoolean(bool v);
  int ActionPushNull();
  int ActionPushUndefined();
  int ActionPushRegister(int n);
  int ActionPushIntAsFloat(int n);
  int PushStringAndInt(const CString& target, int n);
  int ActionPushRatio(LONG a, LONG b);
  int PushJoinedTargetPath(const CString& base, const CString& path, const CString& separator);
  // One-byte actions (those marked in the source write nothing below SWF 5).
  int ActionNextFrame();
  int ActionPreviousFrame();
  int ActionPlay();
  int ActionStop();
  int ActionToggleQuality();
  int ActionStopSounds();
  int ActionAdd();
  int ActionSubtract();
  int ActionMultiply();
  int ActionDivide();
  int ActionEquals();
  int ActionLess();
  int ActionAnd();
  int ActionOr();
  int ActionNot();
  int ActionStringEquals();
  int ActionStringLength();
  int ActionToInteger();
  int ActionStringAdd();
  int ActionGetProperty();
  int ActionSetProperty();
  int ActionCloneSprite();
  int ActionRemoveSprite();
  int ActionTrace();
  int ActionStartDrag();
  int ActionEndDrag();
  int ActionStringLess();
  int ActionThrow();
  int ActionCastOp();
  int ActionFSCommand2();
  int ActionRandomNumber();
  int ActionMBStringLength();
  int ActionCharToAscii();
  int ActionAsciiToChar();
  int ActionGetTime();
  int ActionMBStringExtract();
  int ActionMBCharToAscii();
  int ActionMBAsciiToChar();
  int ActionDefineLocal();
  int ActionCallFunction();
  int ActionReturn();
  int ActionModulo();
  int ActionNewObject();
  int ActionDefineLocal2();
  int ActionInitArray();
  int ActionInitObject();
  int ActionTypeOf();
  int ActionTargetPath();
  int ActionEnumerate();
  int ActionAdd2();
  int ActionLess2();
  int ActionEquals2();
  int ActionToString();
  int ActionPushDuplicate();
  int ActionStackSwap();
  int ActionCallMethod();
  int ActionNewMethod();
  int ActionInstanceOf();
  int ActionEnumerate2();
  int ActionBitAnd();
  int ActionBitOr();
  int ActionBitXor();
  int ActionBitLShift();
  int ActionBitRShift();
  int ActionBitURShift();
  int ActionStrictEquals();
  int ActionGreater();
  int ActionStringGreater();
  int ActionExtends();
  // Idioms that depend on the version.
  int ActionIncrement();
  int ActionDecrement();
  int ActionToNumber();
  int ActionEqualsForVersion();
  int ActionLessForVersion();
  int ActionAddForVersion();
  int ActionStringEqualsForVersion();
  int ActionNotNot();
  // Actions with a payload.
  int ActionGotoFrame(int frame);
  int ActionGetURL(const CString& url, const CString& target);
  int ActionStoreRegister(int n);
  int ActionStoreRegisterAndPop(int n);
  int ActionConstantPool(int key);
  int ActionWaitForFrame2(int skip);
  int ActionWith(LONG& sizePosition);
  int EndWithBlock(LONG sizePosition);
  int ActionJump(LONG& fieldPosition);
  int ActionIf(LONG& fieldPosition);
  int ActionGetURL2(int method);
  int ActionCall();
  int ActionGotoFrame2(bool play);
  int ActionGotoFrame2AndPlay() { return ActionGotoFrame2(true); }
  int ActionGotoFrame2AndStop() { return ActionGotoFrame2(false); }
  // Branches and loops.
  int ActionJumpRecorded(std::vector<LONG>* list);
  int ActionIfRecorded(std::vector<LONG>* list);
  int PatchBranch(LONG target, LONG field);
  int PatchBranchHere(LONG field);
  int ActionJumpToLoopStart();
  int EndBreakScope();
  int MarkLoopStart();
  int ActionBreakIfTrue();
  int ActionBreakIfFalse();
  int ActionContinue();
  int ActionContinueIfTrue();
  int EndContinueScope();
  int EndLoop();
  int JumpOverAndPatchLast();
  // Functions.
  int ActionDefineFunction(const CString& name, const std::vector<CString>& parameters, LONG& codeSizePosition);
  int EndFunctionBody(LONG codeSizePosition);
  // Calls and objects.
  int ActionCallFrame(int n);
  int ActionCallFrameOfTarget(const CString& target, int frame);
  int CallFunctionNamed(int argumentCount, const CString& name);
  int CallFunctionNamedAndPop(int argumentCount, const CString& name);
  int CallMethodOnPath(int argumentCount, const CString& objectPath, const CString& method);
  int CallMethodOnPathAndPop(int argumentCount, const CString& objectPath, const CString& method);
  int ActionCallMethodAndPop();
  int NewObjectNamed(const CString& className);
  int StartDragTarget(bool lockCentre);
  // The same for the target that PushTargetExpression pushes.
  int StartDragTargetPath(const CString& expression, const CString& path, bool useThis, bool lockCentre);
  // A target for the action that follows: with `useThis` the current
  // timeline (""); else the expression compiled by the script compiler (its
  // value, or its path when it names one the compiler knows); without an
  // expression, the path in relative form.
  int PushTargetExpression(const CString& expression, const CString& path, bool useThis);
  int ActionRandomNumberOf(int n);
  int EmitRandomFraction();
  int EmitRandomFractionInclusive();
  int PushAssignVariable(const CString& name);
  // Properties by SWF property index.
  int PushPropertyOfTarget(const CString& target, int n);
  int ActionGetPropertyByIndex(const CString& target, int n);
  int ActionGetPropertyOfTarget(const CString& target, int n);
  int PushPropertyTarget(const CString& target, int n);
  int ActionSetPropertyByIndex(const CString& target, int n);
  int ActionGetOwnProperty(int n) { return ActionGetPropertyOfTarget(CString(), n); }
  // The property `n` of the current timeline: the empty target and the
  // number, then GetProperty.
  int PushPropertyOfThis(int n) { return PushPropertyOfTarget(CString(), n); }
  int ActionGetPropertyOfThis(int n) { return ActionGetPropertyOfTarget(CString(), n); }
  int PushOwnPropertyTarget(int n) { return PushPropertyTarget(CString(), n); }
  int ActionSetOwnProperty(int n) { return ActionSetPropertyByIndex(CString(), n); }
  // Action tags.
  void WriteDoActionTag();
  void WriteDoInitActionTag(int spriteId);
  void WriteAllDoInitActionTags();
  int FinishHandlerActions();
  // Frame tags of a sprite definition: the frame's actions, then ShowFrame.
  void WriteFrameTags(int frames);

  // ---- support code the writer injects ----------------------------------------
  int ActionTraceScript();
  int ActionTraceScriptLine(const CString& text);
  int ActionTraceScriptEvent(const CString& text);
  int EmitPrototypeLink(const CString& classPath, const CString& basePath);
  int EmitTraceVariableInit();
  // Tell-target blocks: the state saved before the block, the block's
  // target, and the deferred restore after it.
  int SaveTellTargetState();
  int BeginTellTarget(const CString& path);
  int EndTellTarget();
  // The debug resolver's removal from "_global" (A) and its return (B),
  // which FlushPendingActions writes as the stack depth rises above 0 and
  // falls back; below SWF 6 only the writer's flag changes.
  int ActionSupportSequenceA();
  int ActionSupportSequenceB();

  // ---- exception blocks (SWF 7) ---------------------------------------------------
  // The Try record: flags 1 catch block, 2 finally block, 4 the exception
  // goes into `catchRegister` (else the variable `catchName`).
  int ActionTry(SSwfTryBlock& block, int flags, const CString& catchName, int catchRegister);
  int BeginTryBody(SSwfTryBlock& block);
  // Ends the try block; with catch clauses its last action jumps over them.
  int EndTryBlock(SSwfTryBlock& block, bool hasClauses);
  // A typed clause: the test of the previous one fails to here.
  int BeginTypedCatch(SSwfTryBlock& block);
  // With the class pushed: the exception (register 0) cast to it, kept in
  // register 1; a failed cast goes on to the next clause; else the clause's
  // local variable `name` gets the value.
  int EmitCatchTypeTest(SSwfTryBlock& block, const CString& name);
  // A clause for every exception; with the exception in register 0 the
  // local variable `name` gets it.
  int BeginCatchAll(SSwfTryBlock& block, const CString& name, bool inRegister);
  int EndCatchClause(SSwfTryBlock& block, bool jumpToEnd);
  // No clause took the exception: it is thrown again.
  int EmitRethrow(SSwfTryBlock& block);
  int EndCatchBlock(SSwfTryBlock& block);
  // Ends the finally block and writes its size.
  int PatchJumpHere(SSwfTryBlock& block);

  // A file export (not a compile for the built-in player or a measure).
  bool IsFinalExport() const { return m_nMode == kModeExport && !m_strOutputPath.IsEmpty(); }

  // Short class names of import statements and the qualified names they
  // stand for; the newest is found first.
  void AddImportAlias(const CString& shortName, const CString& qualifiedName) { AddPathAlias(shortName, qualifiedName); }
  void PopImportAliases(int n);
  bool FindImportAlias(const CString& shortName, CString& qualifiedName) const;

  // ---- what the script compiler asks of the writer -----------------------------
  // Action records begun so far (an emitter's count is a difference of it).
  LONG GetActionsBegun() const;

  // ---- built-in sequences (registers 0..3; results on the stack) ----------------
  int StoreRegisterFromStack(int n);
  int ReduceAngle();
  int EmitSineSeries();
  int EmitCosineSeries();
  int ActionSinOfRegister();
  int ActionCosOfRegister();
  // The same of register 0 given in degrees (register 0 is converted).
  int ActionSinDegreesOfRegister();
  int ActionCosDegreesOfRegister();
  int EmitTan();
  int EmitTanDegrees();
  int EmitPolynomialApprox();
  int EmitAtanDegrees();
  int EmitWrapAngleToPi();
  int EmitAtan2Degrees();
  int EmitAsin();
  int EmitAsinDegrees();
  int EmitAcos();
  int EmitAcosDegrees();
  int EmitExp();
  int EmitLog();
  int EmitPower();
  int EmitSqrt();
  int EmitCeil();
  int EmitFloor();
  int EmitRound();
  // A bound that is not given is taken from register 1 (low) or 2 (high).
  int EmitClamp(const double* low, const double* high);
  int EmitChangeCase(bool toLower);
  int EmitJoinPathRegisters(int baseRegister, int relativeRegister, const CString& separator);
  int EmitJoinPathConstBase(const CString& base, int relativeRegister, const CString& separator);
  int EmitJoinPathConstRelative(int baseRegister, const CString& relative, const CString& separator);

  int ActionPop();
  int ActionGetVariable();
  int ActionGetVariable(const CString& target, const CString& name);
  int ActionSetVariable();
  int ActionSetVariable(const CString& target, const CString& name);
  int ActionGetMember();
  int ActionGetMember(const CString& target, const CString& name);
  int ActionSetMember();
  int ActionSetMember(const CString& target, const CString& name);
  int ActionDelete();
  int ActionDelete(const CString& target, const CString& name);
  int ActionDelete2();
  int ActionDelete2(const CString& target, const CString& name);

  // Jump offsets and scopes of loops and conditions.
  void PatchJumpHere(LONG& from, LONG field);
  std::vector<LONG>* CurrentJumpList();
  std::vector<LONG>* CurrentBreakList();
  std::vector<LONG>* CurrentContinueList();
  void BeginBreakScope();
  int BeginBreakScopeWrap() { BeginBreakScope(); return 0; }
  void PopBreakList();
  void PushContinueList();
  int PushContinueListWrap() { PushContinueList(); return 0; }
  void PopContinueList();
  void PushJumpList();
  void PopJumpList();
  void PushLoopStart();
  void PopLoopStart();
  LONG GetLoopStart() const;
  void SetLoopStart(LONG position);
  void PushLoopScope();
  void PopLoopScope();
  void BeginCondition(LONG& out);

  // Targets.
  void ActionSetTarget(const CString& path);
  void ActionSetTarget2();
  void SetTopTarget(const CString& name);
  CString GetTopTarget() const;
  bool IsTopTargetUnknown() const;
  void PushTargetLevel();
  void SetTopTargetUnknown();
  void SetCurrentTargetName(const CString& name);
  const CString& GetCurrentTargetName() const;
  void PopTargetLevel();
  void ClearTargets();
  bool IsCurrentTargetUnknown() const;
  bool IsTopTargetSameAs(const CString& path);
  bool IsTargetSet() const;
  // Puts back a target-set flag remembered before code that sets targets.
  void SetTargetSetFlag(bool on);
  // Flushes pending code, pops the target stack (a Pop for each value that
  // a tell-target block pushed) and clears the action-state flags.
  int ResetActionState();
  // Clears the action-state flags only (every ShowFrame).
  void ClearActionFlags();

  // Constant pools: key -1 main block, -2 separate scope, else a sprite id.
  void OpenConstantPool(int key);
  int AddToConstantPool(const CString& text, int key);
  int AddToCurrentConstantPool(const CString& text);
  void DeleteConstantPool(int key);
  int GetCurrentConstantPoolKey() const;
  const std::vector<CString>* GetConstantPool(int key) const;
  LONG GetConstantPoolStart(int key) const;

  // Variable paths: SWF 4 path strings below version 5, members from 5.
  void PushVariableName(const CString& name);
  void GetVariableNamed(const CString& name);
  void PushVariablePath(const CString& target, const CString& name);
  void GetVariableInTarget(const CString& target, const CString& name);
  void GetMemberOrVariable(const CString& target, const CString& name);
  void SetMemberOrVariable(const CString& target, const CString& name);
  void DeleteMemberOrVariable(const CString& target, const CString& name);
  void PushTargetObject(const CString& target);
  void PushReadTarget(const CString& target, const CString& name);
  void ReadMember(const CString& target, const CString& name);
  void PushAssignTarget(const CString& target, const CString& name);
  void GetVariableOrPath(const CString& path);
  void SetVariableInRoot(const CString& name);
  void PushNamePath(const CString& name);
  void PushTempVariablePath(int n);
  void PushTempForNoRegisters();
  void PushReadName(const CString& name);
  void GetVariableByName(const CString& name);
  void PushTargetPathString(const CString& path);
  void IncrementStackDepth();
  void DecrementStackDepth();
  int GetStackDepth() const;
  bool IsRelayedProperty(int index) const;
  void SetPropertyClipInUse(bool on) { m_bPropertyClip = on; }
  void SetFSCommand2Allowed(bool on) { m_bFSCommand2 = on; }
  void SetUsesRegisters(bool on);
  CString MakeRelativePath(const CString& path) const;
  CString JoinTargetAndName(const CString& target, const CString& name) const;
  CString MakeVariablePath(const CString& target, const CString& name) const;
  void SplitTargetAndName(CString& target, CString& name, bool allowAlias) const;
  void AddPathAlias(const CString& name, const CString& alias);

 private:
  struct TransformState;
  struct ActionState;

  struct DefinitionState;
  struct CompileState;

  bool Writable() const { return m_bOutputEnabled; }
  BYTE* Reserve(size_t n);
  int Simple(int code);
  int Simple5(int code);
  int PushTargetObjectCounted(const CString& target);
  int EmitSetTarget(const CString& path);
  int BeginPushValue(int type);
  void EndPushValue();
  void ExportEstimate(bool compress, bool addPlayerSize);
  ULONGLONG DefinitionKey(const BYTE* tag, size_t room, bool compareIds) const;
  bool TagBounds(const BYTE* tag, size_t room, size_t& header, size_t& body) const;
  void FailCompile(CompileError error);
  void WriteCurveRecord(LONG cdx, LONG cdy, LONG adx, LONG ady);
  void WriteQuadRounded(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to,
                        bool forceZero);
  void PushMemberChain(const CString& dottedTarget);

  CSwfBuffer m_buffers[kBufferCount];
  std::vector<std::unique_ptr<CSwfBuffer>> m_frameBuffers;
  int m_nCurKind = 0;
  int m_nCurFrame = 0;
  int m_nBitOffset = 0;
  int m_nEdgeRecords = 0;
  bool m_bOutputEnabled = true;
  int m_nSwfVersion = 5;
  int m_nMode = kModeExport;
  bool m_bOverflow = false;
  bool m_bEventsCode = false;
  bool m_bPropertyClip = false;
  LONG m_nTagStart = -1;
  CDorvoObj* m_pDefinitionOwner = nullptr;
  LONG m_nPushedPosition = -1;
  int m_nPushedBitOffset = 0;
  int m_nNesting = 0;
  std::vector<std::pair<int, int>> m_savedActionSelections;  // per sprite level
  std::pair<int, int> m_savedActionSelection{-1, -1};
  std::pair<int, int> m_deferredSavedSelection{-1, -1};
  std::vector<LONG> m_spriteTagStarts;
  WORD m_nCharacterId = 0;
  int m_nMainFrameCount = 0;
  int m_nMergedFrameCount = 0;
  std::vector<LONG> m_frameStarts;
  std::vector<LONG> m_frameInsertPoints;
  std::vector<LONG> m_sectionPositions;
  LONG m_nHeaderEnd = 0;
  LONG m_nOutputLength = 0;
  std::unique_ptr<TransformState> m_transform;
  std::unique_ptr<ActionState> m_actions;
  CSwfObjectTokens m_objectTokens;
  std::unique_ptr<SSwfTextState> m_textState;

  // Compile state.
  ISwfDocument* m_pDocument = nullptr;
  CDorvoObj* m_pObject = nullptr;
  CDorvoObj* m_pSecondObject = nullptr;
  CRect m_viewRect;
  int m_nFirstFrame = -1, m_nLastFrame = -1;
  CString m_strOutputPath;
  CString m_strLocalBaseFolder;
  bool m_options[4] = {false, false, false, false};
  int m_nIncludeTracing = 0;
  bool m_bSupportClips = true;
  bool m_bNetStreamFix = false;
  bool m_bStageBorders = false;
  bool m_bLiveObjects = true;
  bool m_bBitmapTokens = false;
  bool m_bFSCommand2 = false;
  int m_nClassSetting = 0;
  int m_nScriptMode = 0;
  bool m_bDocumentAttached = false;
  bool m_bResult = true;
  bool m_bAborted = false;
  int m_nSpriteFrameLimit = 0;
  int m_nRefusedSpriteFrames = 0;
  CString m_refusedSpriteName;
  CompileError m_nCompileError = kNoError;
  LONG m_nOutputEstimate = 0;
  int m_nCurrentFrameIndex = -1;
  int m_nPreloadFrame = -1;
  std::pair<int, int> m_remembered{-1, -1};
  bool m_bJpegTablesWritten = false;
  int m_nButtonWrapperId = 0;
  std::unique_ptr<DefinitionState> m_definitions;
  std::vector<std::unique_ptr<CObject>> m_temporaries;
  CSwfFrameSound* m_frameSound = nullptr;
  struct MediaStreamEntry {
    int characterId = 0;
    std::unique_ptr<CSwfMediaStreamWriter> writer;
    bool finished = false;
  };
  std::vector<MediaStreamEntry> m_mediaStreams;
  std::vector<CString> m_traceWarnings;
  PlacementState m_placementState;
};

// Compiles the expression text that names a target into the writer's
// current action block, leaving its target value on the stack; false after a
// reported error. The script compiler installs it.
using SwfTargetExpressionCompiler = bool (*)(CSwf& writer, const CString& expression);
// Answers the previous one.
SwfTargetExpressionCompiler SetSwfTargetExpressionCompiler(SwfTargetExpressionCompiler compiler);

// The name a function's parameter text declares ("x" of "x:Number"),
// written as the parameter's name; empty for a text that declares none. The
// script compiler installs it; without one the text is written as it is.
using SwfParameterNameReader = CString (*)(const CString& text);
SwfParameterNameReader SetSwfParameterNameReader(SwfParameterNameReader reader);

// "_t<n>": the temporary in "_level0" that stands in for register n below
// SWF 5.
CString FormatTempName(int n);
// "_" and the id in lower-case hexadecimal.
CString FormatHexSuffix(int id);
