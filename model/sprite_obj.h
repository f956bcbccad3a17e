// CSpriteObj: a movie clip, a scene placed as a child of another timeline
// that plays its own frames there. It adds editor display options, the mask
// flag (its bottom child masks the others), the own-timeline flag, a sprite
// matrix that follows collapses, and the soundtrack settings of the sounds
// that stream in it. A movie clip placed from the library shows its master:
// most flags are read from and written to that clip.
//
// CDirectEditingContextObj is the clip in which the document edits a symbol
// instance in place; CSymbolEditor the clip that is the editing stage of a
// library symbol edited by itself.
#pragma once

#include "model/scene_obj.h"

class CSpriteObj : public CSceneObj {
  DECLARE_SERIAL(CSpriteObj)
 public:
  static constexpr BYTE kSchema = 20;

  CSpriteObj();
  CSpriteObj(CDorvoObj* owner, bool expanded);
  explicit CSpriteObj(CDorvoObj* owner) : CSpriteObj(owner, true) {}
  ~CSpriteObj() override;

  void Serialize(CArchive& ar) override;

  // ================= overrides =================
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsSceneObj() const override { return false; }
  bool IsSpriteObj() const override { return true; }
  CDorvoObj* GetOpenTimeline() override { return IsTimelineOpen() ? this : nullptr; }
  const CDorvoObj* GetOpenTimeline() const override { return IsTimelineOpen() ? this : nullptr; }
  bool IsTimelineOpen() const override { return IsExpanded(); }
  bool IsSpriteOpen() const override { return IsExpanded(); }
  void OnExpandedChanged() override;
  bool CanBeTarget() const override { return CSymbolObj::CanBeTarget(); }
  void SetTargetable(bool on) override { CSymbolObj::SetTargetable(on); }
  bool IsTargetableFlag() const override { return CSymbolObj::IsTargetableFlag(); }
  void SetModifiedUp() override;
  bool AcceptsEventCategory1() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory2() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory3() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory9() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory10() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory11() const override { return IsNotLibraryInstance(); }
  bool AcceptsEventCategory12() const override { return IsNotLibraryInstance(); }
  bool AcceptsAnyEventCategory() const override { return IsNotLibraryInstance(); }
  bool KeepsOriginOnReferencePoint() const override { return IsNotLibraryInstance(); }
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  void SetName(const CString& name) override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override;
  int GetIconId() const override;
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;
  int GetImageIndex() const override { return 7; }
  bool IsRectangleShape() const override;
  bool GetRectangleCorners(CDoublePoint* corners) const override;
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool HasPlaceInfo() const override;
  bool IsNotTarget() const override { return false; }
  CSimpleSymbolObj* GetSprite() const override;
  CDoublePoint GetRegistrationOffset() const override;
  bool IsEditedInOwnTimeline() const override { return m_ownTimeline != 0; }
  void SetEditedInOwnTimeline(bool on) override;
  bool IsOpenInLayout() const override { return IsEditedInOwnTimeline(); }
  // Opens the clip on its own timeline whatever the double-click option
  // says (one clip expanded where it stands moves onto its own timeline);
  // false when it cannot be opened or already is.
  bool OpenInLayout();
  void Open() override;
  void Close() override;
  void Collapse() override;
  bool IsAddEffectCommandEnabled(int id) override { return CSymbolObj::IsAddEffectCommandEnabled(id); }
  bool AddEffectByCommand(int id, bool flag) override { return CSymbolObj::AddEffectByCommand(id, flag); }
  CString GetLoadLabel() const override { return CSymbolObj::GetLoadLabel(); }
  void GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) override;
  int GetContextMenuId() const override { return 9135; }
  void SetBackgroundColor(const CColor& color) override;
  void SetStopAtEnd(bool on) override;
  bool IsStopAtEnd() const override;
  bool HasUsableMask() const override;
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;

  // ================= virtual operations added by movie clips =================
  virtual CMatrix3* GetSpriteMatrix() { return &m_spriteMatrix; }
  virtual bool IsCheckerboardShown() const { return m_checkerboard != 0; }
  virtual bool IsNotLibraryInstance() const { return !IsLibraryInstance(); }

  // ================= non-virtual =================
  void SetLoop(bool on) { SetStopAtEnd(!on); }
  bool IsMasked() const;
  void SetMasked(bool on);
  bool IsShowAsIconWhenEditing() const;
  void SetShowAsIconWhenEditing(bool on);
  bool IsShowFirstFrameWhenClosing() const;
  void SetShowFirstFrameWhenClosing(bool on);
  void SetShowCheckerboard(bool on);
  bool CanBottomObjectBeMask();
  void ResetSprite(bool expanded, bool full);

  // Soundtrack members.
  int GetSampleRateIndex() const { return m_sampleRateIndex; }
  int GetChannelsIndex() const { return m_channelsIndex; }
  int GetBytesPerSampleIndex() const { return m_bytesPerSampleIndex; }
  int GetCompressionSetting() const { return m_compression; }
  int GetAdpcmBitsSetting() const { return m_adpcmBits; }
  bool GetUseLameSetting() const { return m_useLame != 0; }
  bool GetUseParentSettings() const { return m_useParentSettings != 0; }
  int GetMp3FormatIndex() const { return m_mp3Format; }
  void SetSoundtrack(int rateIndex, int channelsIndex, int bytesIndex, int compression, int adpcmBits, bool useLame,
                     bool useParent);

  // The soundtrack of the clip's own timeline. Each setting is the
  // document's when the clip is in one, else that of the nearest enclosing
  // clip that does not use its parent's settings, else its own; automatic
  // rates, channels and sample sizes come from the sounds streaming at the
  // top of the clip.
  bool UsesParentSettings() const { return m_useParentSettings != 0; }
  // The clip whose settings this one uses, or none.
  const CSpriteObj* FindSettingsSprite() const;
  int GetResolvedSampleRateIndex() const;
  int GetResolvedChannelsIndex() const;
  int GetResolvedBytesPerSampleIndex() const;
  // kind 1..4: 5512..44100 Hz (channels: 1 or 2); 0 the lowest and any
  // other the highest of the sounds, `current` counting with `index` (a
  // rate index, or channels - 1) in place of its own.
  int ResolveSoundtrackSampleRate(int kind, bool mp3, const CSymbolObj* current, int index) const;
  int ResolveSoundtrackChannels(int kind, bool mp3, const CSymbolObj* current, int index) const;
  int GetSoundtrackMP3Format() const override;
  int GetSoundtrackSampleRate() const override;
  int GetSoundtrackChannels() const override;
  bool IsSoundtrack8Bit() const override;
  int GetSoundtrackCompression() const override;
  int GetSoundtrackADPCMBits() const override;
  bool GetSoundtrackUseLAME() const override;

 protected:
  // The clip whose flags a library instance shows (its master), else this.
  CSpriteObj* FlagTarget();
  const CSpriteObj* FlagTarget() const;
  void ClearCharacterId() { m_place.characterId = 0; }

 private:
  // Writes the clip's DefineSprite in a movie export, its events sprite
  // being `eventsOwner`'s (the clip's own, or that of an instance of it
  // that needs a definition of its own); answers the sprite's id.
  int WriteClipDefinition(CSwf* writer, int frame, CSymbolObj& eventsOwner);
  // The stage's placeholder of the clip: the picture of a movie clip over
  // its bounds becomes its character; false when the movie has no picture.
  bool WriteStagePlaceholder(CSwf& writer);
  // The bottom child symbol leaves the mask role a compile gave it.
  void ClearBottomMaskFlag();
  int m_checkerboard = 1;
  int m_masked = 0;
  int m_showAsIcon = 0;
  int m_showFirstFrame = 0;
  int m_ownTimeline = 0;
  int m_sampleRateIndex = 5;
  int m_channelsIndex = 3;
  int m_bytesPerSampleIndex = 3;
  int m_compression = 2;
  int m_adpcmBits = 5;
  int m_useLame = 1;
  int m_useParentSettings = 1;
  int m_mp3Format = -1;
  CMatrix3 m_spriteMatrix;
  const CDorvoObj* m_warnedText = nullptr;
  bool m_boundsGuard = false;
  bool m_definitionGuard = false;
  bool m_stageBoundsFlag = false;
  // The definition of its own of an instance, valid in the compile that
  // wrote it.
  int m_ownDefinitionId = 0;
  int m_ownDefinitionCompile = -1;
};

class CDirectEditingContextObj : public CSpriteObj {
  DECLARE_SERIAL(CDirectEditingContextObj)
 public:
  static constexpr BYTE kSchema = 1;

  CDirectEditingContextObj() = default;
  explicit CDirectEditingContextObj(CDorvoObj* owner) : CSpriteObj(owner, true) {}

  void Serialize(CArchive& ar) override;
  bool HasOwnTimeline() const override { return false; }
  bool CanBeTarget() const override { return false; }
  bool AcceptsEventCategory1() const override { return false; }
  bool AcceptsEventCategory2() const override { return false; }
  bool AcceptsEventCategory3() const override { return false; }
  bool AcceptsEventCategory4() const override { return false; }
  bool AcceptsEventCategory5() const override { return false; }
  bool AcceptsEventCategory9() const override { return false; }
  bool AcceptsEventCategory10() const override { return false; }
  bool AcceptsEventCategory11() const override { return false; }
  bool AcceptsEventCategory12() const override { return false; }
  bool AcceptsAnyEventCategory() const override { return false; }
  bool AcceptsActions() const override { return false; }
  bool IsNotLibraryInstance() const override { return false; }
  CString GetNameOrTypeName() const override;
  virtual bool IsDirectEditingContext() const { return true; }
};

class CSymbolEditor : public CSpriteObj {
  DECLARE_SERIAL(CSymbolEditor)
 public:
  static constexpr BYTE kSchema = 1;

  CSymbolEditor() = default;
  explicit CSymbolEditor(CDorvoObj* owner) : CSpriteObj(owner, true) {}

  void Serialize(CArchive& ar) override;
  bool IsSymbolEditor() const override { return true; }
  bool HasOwnTimeline() const override { return false; }
  bool CanBeTarget() const override { return false; }
  bool AcceptsEventCategory1() const override { return false; }
  bool AcceptsEventCategory2() const override { return false; }
  bool AcceptsEventCategory3() const override { return false; }
  bool AcceptsEventCategory4() const override { return false; }
  bool AcceptsEventCategory5() const override { return false; }
  bool AcceptsEventCategory9() const override { return false; }
  bool AcceptsEventCategory10() const override { return false; }
  bool AcceptsEventCategory11() const override { return false; }
  bool AcceptsEventCategory12() const override { return false; }
  bool AcceptsAnyEventCategory() const override { return false; }
  bool AcceptsActions() const override { return false; }
  CString GetNameOrTypeName() const override;
  void GetBackgroundColor(CColor& out, bool blended) const override;
  CMatrix3* GetSpriteMatrix() override;
  bool IsCheckerboardShown() const override { return false; }
};
