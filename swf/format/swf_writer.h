// CSwf: the SWF writer. Output goes into nine buffers (plus one per frame of
// the compiled timeline) through byte, bit and record writers; tags are
// written in place and their lengths patched when they close. The finished
// movie is assembled into buffer 0, which starts with "FWS".
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "swf/format/swf_buffer.h"
#include "swf/format/swf_object_tokens.h"

class CColor;
class CColorTransform;
class CMatrix3;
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
};

// What StartSound needs of a sound character.
struct SSwfSoundSource {
  WORD characterId = 0;
  DWORD sampleCount = 0;
  int rateCode = 3;   // 0..3: 5.5, 11, 22, 44 kHz
  int mediaKind = 0;  // kind 2 plays rate code 0 as rate code 1
};

class CSwf {
 public:
  enum BufferKind {
    kHeader = 0, kTimeline = 1, kSceneDefinitions = 2, kMainTimeline = 3, kSpare = 4,
    kPending = 5, kDeferred = 6, kActions = 7, kFrame = 8, kBufferCount = 9
  };
  enum Mode { kModeExport = 0, kModeStage = 1, kModeStageVariant = 2 };

  // The empty writer: version 5, output on; callers compile fragments into it.
  CSwf();
  virtual ~CSwf();
  CSwf(const CSwf&) = delete;
  CSwf& operator=(const CSwf&) = delete;

  // Resets all state and allocates the buffers; `frameCount` per-frame buffers
  // for a whole-movie compile.
  void Init(int mode, int frameCount = 0);

  int GetSwfVersion() const { return m_nSwfVersion; }
  void SetSwfVersion(int version) { m_nSwfVersion = version; }
  bool IsOutputEnabled() const { return m_bOutputEnabled; }
  void EnableOutput(bool on) { m_bOutputEnabled = on; }
  int GetMode() const { return m_nMode; }
  bool IsStage() const { return m_nMode != kModeExport; }
  bool HasOverflow() const { return m_bOverflow; }
  // Tokens of the live objects that the private tags of this compile name.
  // The fonts and glyph shapes of this output (swf_text_state.h); Init
  // starts it afresh except for the every-font-as-DefineFont2 option.
  SSwfTextState& GetTextState() { return *m_textState; }
  CSwfObjectTokens& GetObjectTokens() { return m_objectTokens; }
  const CSwfObjectTokens& GetObjectTokens() const { return m_objectTokens; }
  void SetOverflow(bool on) { m_bOverflow = on; }

  // ---- buffers and positions -------------------------------------------
  void SelectBuffer(int kind, int frame = 0);
  int GetCurrentBufferKind() const { return m_nCurKind; }
  int GetCurrentFrameSelection() const { return m_nCurFrame; }
  CSwfBuffer& GetBuffer(int kind) { return m_buffers[kind]; }
  CSwfBuffer& CurrentBuffer();
  int GetFrameCount() const { return int(m_frameBuffers.size()); }
  CSwfBuffer* GetFrameBuffer(int frame);

  void FlushBits();
  LONG GetPosition();
  LONG GetCurrentPosition(bool inBytes);
  int GetBitOffset() const { return m_nBitOffset; }
  void EnsureCapacity(int kind, int frame, LONG n);
  void SetPosition(LONG position, int bitOffset);
  void TruncateAt(LONG position);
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
  void SetOriginPivot(const CDoublePoint& pivot);
  const CDoublePoint& GetOriginPivot() const;

  // ---- shape edges (points in twips) --------------------------------------
  void WriteStraightEdge(LONG dx, LONG dy, bool forceZero = false);
  void WriteLineTo(const CDoublePoint& from, const CDoublePoint& to, bool forceZero = false);
  void WriteQuadTo(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to,
                   bool forceZero = false);
  void WriteCubicTo(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                    const CDoublePoint& p3, int scale = 1, int depth = 1);

  // ---- control tags -------------------------------------------------------
  void WriteSetBackgroundColor(const CColor& color);
  void WriteRemoveObject2(int depth);
  void WriteShowFrame();
  void WritePlaceObject(int characterId, const CMatrix3* matrix, const CColorTransform* transform,
                        int blendMode, const CSwfFilterSource* filters, int depth, bool move,
                        const CString* name, int clipDepth, int ratio);
  void WriteStopSound(const SSwfSoundSource& sound, bool withHeader);
  void WriteStartSound(const SSwfSoundSource& sound, bool withHeader, bool noMultiple, double volume,
                       int loops, bool fadeIn, bool fadeOut, int envelopeKind);

  // ---- sprite definitions and deferred output ----------------------------
  void BeginDefineSprite(int spriteId, int frameCount);
  void EndDefineSprite(bool showFrame);
  void EnterNesting() { ++m_nNesting; }
  void LeaveNesting() { if (m_nNesting > 0) --m_nNesting; }
  int GetNestingLevel() const { return m_nNesting; }
  WORD NewCharacterId();
  void BeginDeferredOutput();
  void EndDeferredOutput();
  void AppendPendingBuffers();

  // ---- action records -----------------------------------------------------
  // Opens an action record; a long action (code >= 0x80) gets a length field.
  void BeginAction(int code);
  void EndAction();
  void WriteActionEnd();
  // Push actions of one value (strings as type 0; numbers as float below
  // SWF 5, where a Push has no integer type).
  void ActionPushString(const CString& text);
  void ActionPushFloat(float f);
  void ActionPushInt(LONG v);
  void ActionPop();
  void ActionGetVariable();
  void ActionGetVariable(const CString& target, const CString& name);
  void ActionSetVariable();
  void ActionSetVariable(const CString& target, const CString& name);
  void ActionGetMember();
  void ActionGetMember(const CString& target, const CString& name);
  void ActionSetMember();
  void ActionSetMember(const CString& target, const CString& name);
  void ActionDelete();
  void ActionDelete(const CString& target, const CString& name);
  void ActionDelete2();
  void ActionDelete2(const CString& target, const CString& name);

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
  void ResetActionState();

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
  void SetUsesRegisters(bool on);
  CString MakeRelativePath(const CString& path) const;
  CString JoinTargetAndName(const CString& target, const CString& name) const;
  CString MakeVariablePath(const CString& target, const CString& name) const;
  void SplitTargetAndName(CString& target, CString& name, bool allowAlias) const;
  void AddPathAlias(const CString& name, const CString& alias);

 private:
  struct TransformState;
  struct ActionState;

  bool Writable() const { return m_bOutputEnabled; }
  BYTE* Reserve(size_t n);
  void WriteCurveRecord(LONG cdx, LONG cdy, LONG adx, LONG ady);
  void WriteQuadRounded(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to,
                        bool forceZero);
  void PushMemberChain(const CString& dottedTarget);

  CSwfBuffer m_buffers[kBufferCount];
  std::vector<std::unique_ptr<CSwfBuffer>> m_frameBuffers;
  int m_nCurKind = 0;
  int m_nCurFrame = 0;
  int m_nBitOffset = 0;
  bool m_bOutputEnabled = true;
  int m_nSwfVersion = 5;
  int m_nMode = kModeExport;
  bool m_bOverflow = false;
  bool m_bPropertyClip = false;
  LONG m_nTagStart = -1;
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
};

// "_t<n>": the temporary in "_level0" that stands in for register n below
// SWF 5.
CString FormatTempName(int n);
