// CSceneObj: one scene of the movie, a symbol whose children stand on the
// scene's own timeline and whose events hold the frame scripts. The document
// root keeps its scenes as children in playing order. Movie clips
// (CSpriteObj) derive from it.
#pragma once

#include <memory>
#include <vector>

#include "model/symbol_obj.h"

class CGuideLine;

class CSceneObj : public CSymbolObj {
  DECLARE_SERIAL(CSceneObj)
 public:
  static constexpr BYTE kSchema = 21;

  CSceneObj();
  explicit CSceneObj(CDorvoObj* owner);
  CSceneObj(const CSceneObj& source, CDorvoObj* owner);
  ~CSceneObj() override;

  void Serialize(CArchive& ar) override;

  // ================= overrides =================
  void DeleteContents() override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsSceneObj() const override { return true; }
  bool IsTimelineObj() const override { return true; }
  bool HasOwnTimeline() const override { return true; }
  CDorvoObj* GetOpenTimeline() override { return this; }
  const CDorvoObj* GetOpenTimeline() const override { return this; }
  bool IsTimelineOpen() const override { return true; }
  int GetChangeCount() const override;
  void SetModifiedUp() override;
  bool CanBeTarget() const override { return false; }
  bool IsTargetableFlag() const override { return false; }
  void SetTargetable(bool) override { CSymbolObj::SetTargetable(false); }
  bool HasVisibleContent() const override { return true; }
  bool IsSceneKind() const override { return true; }
  bool IsEditedInOwnTimeline() const override { return true; }
  bool KeepsOriginOnReferencePoint() const override { return false; }
  bool IsAddEffectCommandEnabled(int) override { return false; }
  bool AddEffectByCommand(int, bool) override { return false; }
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  void SetName(const CString& name) override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"scene"); }
  int GetIconId() const override { return m_background ? 530 : 678; }
  int GetImageIndex() const override { return 6; }
  int GetContextMenuId() const override { return 9120; }
  CString GetDisplayName() const override;
  void Invalidate() override;
  CString GetLoadLabel() const override;
  int CountAudioStreams() const override;
  bool HasAudioStream() const override;
  void UpdateCachedPlacement(CSwf* writer, bool force = false) override;
  void Scale(double x, double y) override;
  // A scene with a click action, or a clip whose frame labels name button
  // states, is written with a button over it.
  bool ActsAsButton(CSwf* writer) override;
  // The click action and the jumps to the labelled button states, as
  // condition records of that button.
  void WriteButtonStateHandlers(CSwf* writer, LONG& codePos, int& arg) override;

  // ================= virtual operations added by scenes =================
  virtual bool GetTimelineProperty(const CString& name, CQJValue& out);
  virtual bool SetTimelineProperty(const CString& name, const CQJValue& value);
  virtual int GetSwfFrame() const { return m_swfFrame; }
  virtual void MarkFrameEventsStale();
  virtual int FindLabelFrame(const CString& name, bool* unique);
  virtual int FindLabelInMovie(const CString& name, bool* unique);
  virtual void GetBackgroundColor(CColor& out, bool blended) const;
  virtual void SetBackgroundColor(const CColor& color);
  virtual bool HasExternalWithoutContent() const;
  // Soundtrack settings: the document's (a movie clip has its own rules).
  virtual int GetSoundtrackMP3Format() const;
  virtual int GetSoundtrackSampleRate() const;
  virtual int GetSoundtrackChannels() const;
  virtual bool IsSoundtrack8Bit() const;
  virtual int GetSoundtrackCompression() const;
  virtual int GetSoundtrackADPCMBits() const;
  virtual bool GetSoundtrackUseLAME() const;

  // ================= scene members =================
  void SetClickAdvance(bool on) { m_clickAdvance = on; }
  virtual void SetStopAtEnd(bool on) { m_stopAtEnd = on; }
  virtual bool IsStopAtEnd() const { return m_stopAtEnd; }
  void SetLabelScene(bool on) { m_labelScene = on; }
  void SetAnchor(bool on) { m_anchor = on; }
  void SetOverlap(int frames) { m_overlap = frames; }
  void SetBackgroundScene(bool on);
  void SetClickLinkUrl(const CString& url) {
    if (url != m_clickLinkUrl) m_clickLinkUrl = url;
  }
  void SetClickLinkFrame(const CString& frame) {
    if (frame != m_clickLinkFrame) m_clickLinkFrame = frame;
  }
  const CString& GetClickLinkUrl() const { return m_clickLinkUrl; }
  const CString& GetClickLinkFrame() const { return m_clickLinkFrame; }
  bool HasClickLinkUrl() const { return !m_clickLinkUrl.IsEmpty(); }
  bool HasClickAction() const { return (m_clickAdvance && !m_background) || HasClickLinkUrl(); }
  bool IsClickAdvance() const { return m_clickAdvance; }
  bool IsLabelScene() const { return m_labelScene; }
  bool IsAnchor() const { return m_anchor; }
  // The scene's first frame is a named anchor, or one of its frame scripts
  // sets an anchor label (movie clips have none of their own).
  bool HasNamedAnchor();
  bool IsBackgroundScene() const { return m_background; }
  int GetOverlap() const { return m_overlap; }
  int GetShareFontsSetting() const;
  int GetTextAsShapesSetting(bool forced, bool textEffects = false) const;
  // The scene's own choices (3 and 2: the movie's).
  int GetOwnShareFontsSetting() const { return m_shareFonts; }
  int GetOwnTextAsShapesSetting() const { return m_textAsShapes; }
  void SetShareFontsSetting(int v) { m_shareFonts = v; }
  void SetTextAsShapesSetting(int v) { m_textAsShapes = v; }
  double GetQualityReduction(int i) const { return m_reductions[i % 3]; }
  void SetQualityReduction(int i, double v) { m_reductions[i % 3] = v; }
  int GetFirstFrame() const { return m_firstFrame; }
  void SetFirstFrame(int f) { m_firstFrame = f; }
  int GetCurrentFrame() const { return m_currentFrame; }
  // The editor's frame cursor (-1: none).
  virtual void SetCurrentFrame(int frame, bool refresh);
  int GetFirstTimelineRow() const { return m_firstTimelineRow; }
  void SetFirstTimelineRow(int row) { m_firstTimelineRow = row; }
  // Taking a child at `index` out of the list moves the panel's top row.
  void OnChildTakenOut(int index);
  int GetFinalDepth() const { return m_finalDepth; }
  void SetSwfFrame(int frame) { m_swfFrame = frame; }
  void GetFrameSelection(int& start, int& end) const {
    start = m_frameSelStart;
    end = m_frameSelEnd;
  }
  void SetFrameSelection(int start, int end) {
    m_frameSelStart = start;
    m_frameSelEnd = end;
  }
  const std::vector<CGuideLine*>& GetGuideLines() const { return m_guides; }
  // A new guide at the end of the list (logged as an edit with `log`).
  CGuideLine* AddGuideline(bool horizontal, double position, bool log);
  // Deletes the guide at `index` (nothing for an index outside the list).
  void RemoveGuideline(int index, bool log);
  void RemoveAllGuidelines(bool log);
  // The guide at `index`, or null outside the list.
  CGuideLine* GetGuideline(int index) const;
  // The scene takes ownership.
  void AppendGuideline(CGuideLine* guide);
  void ClearGuidelines();

  // ---- timeline editing (scenes and, through them, movie clips) ----
  // The timeline panel follows the cursor; with `force`, or while the
  // document edits in context, the views and the frame pages follow too.
  void RefreshPanels(bool force);
  // Inserts `count` frames at the current frame: what starts there or later
  // moves on, what runs across it grows, and inserting past the end grows
  // what lasts to the last frame. Only the selected children's effects
  // change when some are selected (frame scripts then stay).
  void InsertFrames(int count);
  // Deletes `count` frames from the current frame on: effects and frame
  // scripts inside them go, those after them move back, effects across
  // their edges lose the deleted frames.
  void DeleteFrames(int count);
  // Cuts the scene into scenes that play one after the other, where its
  // children allow it; answers the number of scenes it now makes (1 or 0
  // when it could not be split).
  int SplitScene();
  // Plays `other` after this scene from `frameOffset` on: its children
  // (above this scene's) and its frame scripts move here.
  void AppendScene(CSceneObj* other, int frameOffset);
  // The object at the stage point (pixels) that a click picks, searching
  // from the deepest selection outwards up to the scene; null for none.
  CDorvoObj* HitTestFromSelection(double x, double y);
  // Property pages: whether the selection's transform is keyed at the
  // current frame, and whether the frame lies before the selection's
  // effects.
  bool IsSelectionKeyedAtCurrentFrame();
  bool IsCurrentFrameBeforeSelectionEffects();
  // The number of frames the scene's content lasts (its last frame + 1).
  int GetContentFrameCount();
  // The frames the timeline compiles to: its content, else one frame when
  // it has children or effects or is the movie's last scene (an empty scene
  // inside the movie compiles to none).
  int GetFrameCountForExport();
  void CopyFrom(const CSceneObj& other, bool full);
  // Copies the content of another timeline into this one.
  virtual bool CopyTimelineFrom(CSymbolObj* source);
  // Compiles the timeline into SWF frames: the whole timeline (frame -1)
  // or the movie's frame `frame`; false when the compile must stop.
  bool WriteTimeline(CSwf* writer, CDorvoObj* target, int frame, bool omitLastShowFrame, int firstDepth,
                     int backgroundDepth, bool forceStopAtEnd, int rangeStart, int rangeEnd, bool updatePlacement);
  // Takes the scene's placements off the display list at its end.
  void EndSceneExport(CSwf* writer);
  // The rectangle of the stage that a scene places behind its content (its
  // background colour) or as the clip of its content (the writer's
  // clip-to-stage option); decides both and answers the shape's id, 0 when
  // neither is wanted.
  int WriteStageRectangle(CSwf* writer);
  // Builds the timeline from an imported one, frame by frame: a placement
  // that appears shows its object, one that changes adds a keyframe, one
  // that goes hides it. False when the timeline has no frame.
  bool ImportTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool importActions,
                      const SSwfImportOptions& options);
  bool ImportSwfTimeline(const CDefineSprite& timeline, CCharacterMap& map, bool placementSnapshot,
                         const SSwfImportOptions& options) override;

 protected:
  // The scene reset (constructor step and ResetContents).
  void ResetScene(bool full);
  // The scene part of the record (after the symbol part).
  void SerializeScene(CArchive& ar);

 private:
  int m_shareFonts = 3;
  int m_textAsShapes = 2;
  CColor m_backgroundColor{0, 0, 0, 0};
  CString m_clickLinkUrl;
  CString m_clickLinkFrame;
  bool m_clickAdvance = false;
  bool m_stopAtEnd = false;
  bool m_labelScene = false;
  bool m_anchor = false;
  bool m_background = false;
  double m_reductions[3] = {0, 0, 0};
  int m_overlap = 0;
  int m_firstFrame = 0;
  int m_currentFrame = 0;
  int m_firstTimelineRow = 0;
  int m_swfFrame = -1;
  int m_firstDepth = 0;
  int m_backgroundDepth = 0;
  int m_finalDepth = 0;
  bool m_backgroundPlaced = false;
  bool m_stageClipPlaced = false;
  int m_frameSelStart = -1;
  int m_frameSelEnd = -1;
  // The background rectangle the last compile built (a shape character).
  std::unique_ptr<CObject> m_backgroundShape;
  std::vector<CGuideLine*> m_guides;
  int m_inContextFrame = -2;
  CMatrix3 m_frameMatrix;
  CColorTransform m_frameCx;
};

class CSwfFrameSound;
// The streamed sounds of a clip's own timeline, written frame by frame
// while its definition is written (frames counted from 0); made by the
// media subsystem's factory, null without one or without sounds.
using TimelineSoundFactory = std::unique_ptr<CSwfFrameSound> (*)(CSceneObj& timeline);
TimelineSoundFactory SetTimelineSoundFactory(TimelineSoundFactory factory);
std::unique_ptr<CSwfFrameSound> MakeTimelineSound(CSceneObj& timeline);
