// The movie compiler: the constructors that run a whole compile, the routing
// of definitions and actions to their buffers while the document emits
// itself, and the size estimate of an export.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "platform/error_once.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {

// Shared by all writers in the process and zero until SetPlayerPartSizes is called. ExportEstimate
// adds both parts, and only when the caller asks for the player's size.
LONG g_playerPartSizes[2] = {0, 0};
bool g_traceVariableChannel = true;
bool g_debugOutput = false;

// Texts of the compile's failures.
constexpr UINT kOutOfMemoryText = 7571;
constexpr UINT kErrorText = 7348;
constexpr UINT kIdsExhaustedText = 20000;
constexpr UINT kDepthRangeText = 20001;

}  // namespace

void CSwf::SetPlayerPartSizes(LONG first, LONG second) {
  g_playerPartSizes[0] = first;
  g_playerPartSizes[1] = second;
}

void CSwf::SetTraceVariableChannel(bool on) { g_traceVariableChannel = on; }
bool CSwf::IsTraceVariableChannel() { return g_traceVariableChannel; }
void CSwf::SetDebugOutputEnabled(bool on) { g_debugOutput = on; }
bool CSwf::IsDebugOutputEnabled() { return g_debugOutput; }

CSwf::CSwf(ISwfDocument* document, CDorvoObj* object, CDorvoObj* second, const CRect& view, bool variant,
           unsigned options)
    : m_transform(std::make_unique<TransformState>()),
      m_actions(std::make_unique<ActionState>()),
      m_textState(std::make_unique<SSwfTextState>()),
      m_definitions(std::make_unique<DefinitionState>()) {
  // InitCompile resets the mode flags and the options, so the values taken from the arguments have
  // to be stored after it and before CompileMovie.
  InitCompile(document, object, second, variant ? kModeStageVariant : kModeStage, -1, -1);
  m_viewRect = view;
  m_bStageBorders = (options & kStageBorders) != 0;
  m_bLiveObjects = (options & kStageDefinitionsAsExported) == 0;
  m_bBitmapTokens = (options & kStageBitmapsByToken) != 0;
  // A null document still compiles: the header is written and the movie assembled with no content.
  // A document that is not ready leaves the writer initialised but with no compile run.
  if (!document || document->IsReadyToCompile()) CompileMovie();
}

CSwf::CSwf(const SSwfExportArgs& args)
    : m_transform(std::make_unique<TransformState>()),
      m_actions(std::make_unique<ActionState>()),
      m_textState(std::make_unique<SSwfTextState>()),
      m_definitions(std::make_unique<DefinitionState>()) {
  InitCompile(args.document, args.object, args.secondObject, kModeExport, args.firstFrame, args.lastFrame);
  m_bNetStreamFix = args.netStreamFix;
  m_bStageBorders = args.stageBorders;
  m_bSupportClips = args.supportClips;
  std::copy(std::begin(args.options), std::end(args.options), std::begin(m_options));
  // The option "remove off-stage objects": objects wholly outside the stage
  // are left off the display list.
  m_placementState.cullOffStage = m_options[0];
  m_nIncludeTracing = args.document ? args.document->GetIncludeTracing() : 0;
  if (args.translateX != 0 || args.translateY != 0) {
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(args.translateX, args.translateY));
    SetCurrentMatrix(m);
  }
  m_strOutputPath = args.outputPath;
  m_strLocalBaseFolder = args.localBaseFolder;
  CompileMovie();
  // Replaces the plain estimate that CompileMovie stored. It runs after a failed compile too, on
  // whatever length that one reached.
  ExportEstimate(args.compress, args.addPlayerSize);
}

void CSwf::InitCompile(ISwfDocument* document, CDorvoObj* object, CDorvoObj* second, int mode, int firstFrame,
                       int lastFrame) {
  // The stage modes pass zero frames to Init; only an export with a document asks for a count.
  int frames = 0;
  if (mode == kModeExport && document) {
    frames = document->GetCompileFrameCount(second);
    // The range is inclusive and can only raise the count: frames 10 to 19 need 10, so a document
    // count of 4 becomes 10 while a count of 100 stays 100.
    if (firstFrame >= 0 && lastFrame >= 0) frames = std::max(frames, lastFrame - firstFrame + 1);
  }
  Init(mode, frames);
  m_pDocument = document;
  m_pObject = object;
  m_pSecondObject = second;
  m_nFirstFrame = firstFrame;
  m_nLastFrame = lastFrame;
  m_bDocumentAttached = false;
  m_bFSCommand2 = false;
  m_nScriptMode = 0;
  m_bSupportClips = true;
  m_bNetStreamFix = false;
  m_bStageBorders = false;
  m_bLiveObjects = true;
  m_bBitmapTokens = false;
  m_nIncludeTracing = 0;
  std::fill(std::begin(m_options), std::end(m_options), false);
  m_strOutputPath.Empty();
  m_strLocalBaseFolder.Empty();
}

void CSwf::FailCompile(CompileError error) {
  // The first failure wins. An error noted during emission is still the one reported when a later
  // step of the same compile fails as well.
  if (m_nCompileError == kNoError) m_nCompileError = error;
}

bool CSwf::CompileMovie() {
  // Each export, test or report compile shows its once-only errors afresh;
  // the stage's, made again after every edit, leaves them shown once.
  if (!IsStage()) ResetErrorOnce();
  m_bOverflow = false;
  bool result = false;
  try {
    if (m_pDocument) {
      // The SWF header carries the version, so the document's settings are read before
      // WriteFileHeader runs.
      SetSwfVersion(m_pDocument->GetSwfVersionForCompile());
      m_bFSCommand2 = m_pDocument->AllowsFSCommand2();
      m_nScriptMode = m_pDocument->GetScriptCompileMode();
      m_nClassSetting = m_pDocument->GetClassPerformance();
      if (m_nMode == kModeExport) m_bPropertyClip = m_pDocument->UsesPropertyClip();
      m_pDocument->NoteWriter(*this);
      m_bDocumentAttached = true;
    }
    SelectBuffer(kHeader);
    WriteFileHeader();
    result = true;
    if (m_pDocument) {
      // An empty output path tells the document that the movie is compiled in memory.
      result = m_pDocument->EmitSwf(*this, m_strOutputPath.IsEmpty(), m_pObject, m_pSecondObject, m_nFirstFrame,
                                    m_nLastFrame);
      // Video streams end with the movie; a frame sound set by the
      // emission does not outlive it.
      FinishMediaStreamWriters();
      m_frameSound = nullptr;
      if (!result) {
        FailCompile(kErrorEmission);
        m_pDocument->CleanupAfterFailedCompile();
      }
    }
    // Assembly follows a failed emission too; result is already false by then and stays so.
    AssembleMovie();
  } catch (const CMemoryException&) {
    // CMemoryException derives from CException, so its handler has to stand first or the general
    // one would take it.
    FailCompile(kErrorMemory);
    AfxMessageBox(kOutOfMemoryText, MB_OK);
    result = false;
  } catch (const CException&) {
    FailCompile(kErrorException);
    AfxMessageBox(kErrorText, MB_OK | MB_ICONERROR);
    result = false;
  }
  // Tested after the try block so that an overflow during assembly counts as well as one during
  // emission.
  if (m_bOverflow) {
    FailCompile(kErrorOverflow);
    result = false;
  }
  // These two errors can be recorded while the emission still returns true, so the result is
  // forced to false here.
  if (m_nCompileError == kErrorIdsExhausted || m_nCompileError == kErrorDepthRange) result = false;
  m_bResult = result;
  m_nOutputEstimate = m_nOutputLength;
  return result;
}

CString CSwf::GetCompileMessage() const {
  // Emission failures and overflows have no text of their own and give an empty string, as does a
  // compile without error.
  switch (m_nCompileError) {
    case kErrorMemory: return LoadString(kOutOfMemoryText);
    case kErrorException: return LoadString(kErrorText);
    case kErrorIdsExhausted: return LoadString(kIdsExhaustedText);
    case kErrorDepthRange: return LoadString(kDepthRangeText);
    default: return CString();
  }
}

void CSwf::ExportEstimate(bool compress, bool addPlayerSize) {
  m_nOutputEstimate = m_nOutputLength;
  // Compressed SWF exists from version 6 on, and its first 8 bytes stay uncompressed. For an
  // output of 10008 bytes, 10000 are compressed into a block of 10116; if they shrink to 4000 the
  // estimate is 4008. When zlib fails, the uncompressed length stands.
  if (compress && m_nSwfVersion >= 6 && m_nOutputLength > 8) {
    const CSwfBuffer& out = m_buffers[kHeader];
    const uLong sourceLength = uLong(m_nOutputLength - 8);
    uLongf scratch = sourceLength + sourceLength / 100 + 16;
    std::vector<Bytef> block(scratch);
    if (compress2(block.data(), &scratch, out.Data() + 8, sourceLength, 9) == Z_OK)
      m_nOutputEstimate = LONG(scratch + 8);
  }
  if (addPlayerSize) m_nOutputEstimate += g_playerPartSizes[0] + g_playerPartSizes[1];
}

bool CSwf::NeedsMouseClip() const { return m_pDocument && m_pDocument->NeedsMouseClip(); }
bool CSwf::NeedsMathClip() const { return m_pDocument && m_pDocument->NeedsMathClip(); }

bool CSwf::IsTraceOutputKept() const {
  // An export without an output path keeps its trace output regardless of the setting; one written
  // to a path keeps it only when tracing is included. The stage modes do not keep it.
  return m_nMode == kModeExport && (m_strOutputPath.IsEmpty() || m_nIncludeTracing != 0);
}

// ---- routing ----------------------------------------------------------------------

int CSwf::SelectStream(int type, int frame) {
  // Selects the buffer for a preload mode and returns the frame that goes with it. WriteDefinition
  // calls this before a character is written and restores the earlier selection itself.
  switch (type) {
    case 1: {
      const bool early = m_nCurKind == kHeader || m_nCurKind == kTimeline;
      SelectBuffer(early ? kHeader : kSceneDefinitions);
      return early ? m_nMainFrameCount : m_nMergedFrameCount;
    }
    case 2:
      SelectBuffer(kHeader);
      return 0;
    case 3: {
      // The index is -1 until UpdateCurrentFrameIndex has seen a recorded frame start; until then
      // the header buffer takes the definition.
      if (m_nCurrentFrameIndex < 0 || m_frameBuffers.empty()) {
        SelectBuffer(kHeader);
        return m_nCurrentFrameIndex;
      }
      // The frame is held inside the existing buffers and then under the preload frame: index 7
      // with 5 buffers gives 4, and a preload frame of 2 lowers it to 2.
      int f = std::min(m_nCurrentFrameIndex, int(m_frameBuffers.size()) - 1);
      if (m_nPreloadFrame >= 0) f = std::min(f, m_nPreloadFrame);
      SelectBufferOf(kFrame, f);
      return f;
    }
    case 5: {
      // A frame outside the buffers is returned as given and the selection stays as it was. That
      // includes the -1 that WriteDefinition passes.
      if (frame < 0 || size_t(frame) >= m_frameBuffers.size()) return frame;
      SelectBufferOf(kFrame, frame);
      return frame;
    }
    default:
      if (m_nCurKind == kDeferred) SelectBuffer(kPending);
      return m_nMainFrameCount;
  }
}

void CSwf::RememberSelection() { m_remembered = {m_nCurKind, m_nCurFrame}; }

void CSwf::SelectHeaderStream() {
  if (m_remembered.first < 0) return;
  SelectBufferOf(m_remembered.first, m_remembered.second);
}

// Three recorded starts give index 2, and none gives -1, which SelectStream sends to the header.
void CSwf::UpdateCurrentFrameIndex() { m_nCurrentFrameIndex = int(m_frameStarts.size()) - 1; }

void CSwf::RecordFrameStart() {
  // Only frames of the main timeline count: a start inside a nested clip would be a position in
  // another buffer.
  if (m_nNesting != 0 || m_nMode != kModeExport) return;
  m_frameStarts.push_back(m_buffers[kMainTimeline].GetPosition());
}

// ---- action buffers -----------------------------------------------------------------

void CSwf::BeginActionBuffer() {
  // The selection is saved only when none is held, so a second Begin before the restore does not
  // replace the original one with kActions.
  if (m_savedActionSelection.first < 0) m_savedActionSelection = {m_nCurKind, m_nCurFrame};
  SelectBuffer(kActions);
  OpenConstantPool(-1);
}

void CSwf::BeginSpriteActionBuffer(int spriteId) {
  if (m_savedActionSelection.first < 0) m_savedActionSelection = {m_nCurKind, m_nCurFrame};
  FlushPendingActions();
  SelectBuffer(kActions);
  auto& parked = m_actions->parkedActions[spriteId];
  if (!parked) parked = std::make_unique<CSwfBuffer>();
  // Two swaps put the sprite's own actions in place. The first parks the main actions and leaves
  // kActions with the empty parked storage; the second brings in what this sprite collected so
  // far. FlushSpriteActionBuffers undoes them in reverse order, which a change here must keep.
  m_buffers[kActions].SwapStorage(*parked);
  auto& collected = m_actions->spriteActions[spriteId];
  if (!collected) collected = std::make_unique<CSwfBuffer>();
  m_buffers[kActions].SwapStorage(*collected);
  if (!m_buffers[kActions].Data()) m_buffers[kActions].Allocate(false, false, 0);
  OpenConstantPool(spriteId);
}

void CSwf::FlushSpriteActionBuffers(int spriteId) {
  // Pending actions are flushed while the sprite's storage is still in kActions; after the swaps
  // below they would land among the main actions.
  FlushPendingActions();
  RestoreSavedBuffer();
  auto collected = m_actions->spriteActions.find(spriteId);
  auto parked = m_actions->parkedActions.find(spriteId);
  if (collected == m_actions->spriteActions.end() || parked == m_actions->parkedActions.end()) return;
  m_buffers[kActions].SwapStorage(*collected->second);
  m_buffers[kActions].SwapStorage(*parked->second);
}

void CSwf::RestoreSavedBuffer() {
  if (m_savedActionSelection.first < 0) return;
  const auto saved = m_savedActionSelection;
  // Cleared before reselecting, so the next Begin saves a fresh selection and a second restore
  // does nothing.
  m_savedActionSelection = {-1, -1};
  SelectBufferOf(saved.first, saved.second);
}
