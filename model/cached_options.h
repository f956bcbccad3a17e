// Application options that the movie objects read very often (while
// drawing the stage, on every tool feedback). Each is read from the
// application's profile ("Options" section) on first use and then served
// from memory; without a profile the built-in default is answered and the
// profile is tried again on the next call. A newly installed profile is
// read again.
#pragma once

#include <functional>
#include <memory>

#include "platform/types.h"

class ProfileStore;

// One option of the "Options" section: the value of the profile it was
// read from, or the default while no profile has been read.
class CachedOption {
 public:
  CachedOption(const char16_t* key, int defaultValue) : m_key(key), m_default(defaultValue), m_value(defaultValue) {}
  int Get();
  // Stores a new value at once; the value already held writes nothing.
  // Without a profile only the value in memory changes.
  // Answers whether the value changed.
  bool Set(int value);
  int Default() const { return m_default; }

 private:
  const char16_t* m_key;
  const int m_default;
  int m_value;
  bool m_read = false;
  int m_generation = 0;
  std::weak_ptr<ProfileStore> m_from;
};

// The built-in defaults (colours are 0x00BBGGRR).
inline constexpr COLORREF kDefaultOptionBackgroundColor = 0x666666;
inline constexpr COLORREF kDefaultHighlightColor = 0x00FF804F;
inline constexpr COLORREF kDefaultKeyFrameColor = 0x004F4FFF;
inline constexpr COLORREF kDefaultDisabledColor = 0x00BBBBBB;
inline constexpr COLORREF kDefaultSpecialHandleColor = 0x004FFF4F;
inline constexpr COLORREF kDefaultACColor = 0x000080FF;

// The options were written to the profile by other code (the preferences):
// each is read again on its next use.
void ReloadCachedOptions();

// The options that change what the stage shows (BackgroundColor,
// ShowBoundingBox, ShowOutlines, ShowOriginalPosition) have the main
// windows refresh their stage and panels when a setter changes them. The
// application installs how (it walks its main frames); without one, or
// with an empty function, a change refreshes nothing.
void SetMainFramesRefresher(std::function<void()> refresh);

// "Options"/"BackgroundColor": the layout and timeline background. The
// setter writes a changed value and refreshes the main frames; the same
// value again does nothing.
COLORREF GetOptionBackgroundColor();
void SetOptionBackgroundColor(COLORREF colour);
// "Options"/"ResetFrameOnCollapseSprite": collapsing an edited movie clip
// sends it back to its first frame. The setter writes a changed value.
bool GetOptionResetFrameOnCollapse();
void SetOptionResetFrameOnCollapse(bool reset);
// "Options"/"ShowOriginalPosition": a drag shows outlines and leaves the
// stored placement alone until it ends; the select tool draws the dragged
// shapes' outlines where the drag puts them. The setter writes a changed
// value and refreshes the main frames.
bool IsShowOriginalPositionOn();
void SetShowOriginalPosition(bool on);
// "Options"/"UseLameEncoder" (on by default), kept for the profiles that
// hold it. The program has one MP3 encoder, the LAME library linked into
// it, and every MP3 sound goes through it whatever this says: nothing
// reads the option to choose an encoder.
bool IsUseLameEncoderOn();
// "Options"/"ShowEffectSettings": a newly added or keyed effect is shown
// in the effect settings panel. The setter writes a changed value.
bool IsShowEffectSettingsOn();
void SetShowEffectSettings(bool on);
// "Options"/"ShowFormatting": the trees show each object's own picture (its
// fill, image or text) in place of its kind's icon.
bool IsShowFormattingOn();
// Stores the option; the same value again writes nothing. The caller
// refreshes the trees.
void SetShowFormatting(bool on);
// "Options"/"SelectByBoundingBox": a click anywhere inside a shape's
// bounds selects it.
bool IsSelectByBoundingBoxOn();
// "Options"/"OpenSpriteOnDoubleClick": a double click on a movie clip on
// the stage opens it for editing. The setter stores a new value at once and
// writes nothing for the value already held.
bool GetOpenSpriteOnDoubleClick();
void SetOpenSpriteOnDoubleClick(bool open);
// "Options"/"HighlightColor": handles, bounding boxes and symbol outlines.
COLORREF GetOptionHighlightColor();

// The editing colours of the "Options" section, each with a getter, a
// setter that writes a changed value at once (the same value writes
// nothing) and its built-in default (for the preferences' reset):
// HighlightColor (selection, shape and text tools), KeyFrameColor (the
// timeline's key frames, values that differ within a selection),
// DisabledColor (inactive handles, locked or hidden objects),
// SpecialHandleColor (the selection tool's special handles) and ACColor
// (component authoring outlines).
COLORREF GetHighlightColor();
void SetHighlightColor(COLORREF colour);
COLORREF GetDefaultHighlightColor();
COLORREF GetKeyFrameColor();
void SetKeyFrameColor(COLORREF colour);
COLORREF GetDefaultKeyFrameColor();
COLORREF GetDisabledColor();
void SetDisabledColor(COLORREF colour);
COLORREF GetDefaultDisabledColor();
COLORREF GetSpecialHandleColor();
void SetSpecialHandleColor(COLORREF colour);
COLORREF GetDefaultSpecialHandleColor();
COLORREF GetACColor();
void SetACColor(COLORREF colour);
COLORREF GetDefaultACColor();

// "Options"/"AdjustZoomOnLayoutChange": the stage keeps its picture fitted
// when the panels around it are laid out anew. The setter answers whether
// the value changed (and was written); the caller then lays out the main
// window again.
bool GetAdjustZoomOnLayoutChange();
bool SetAdjustZoomOnLayoutChange(bool adjust);
// "Options"/"SmoothEdgesAndImages": the stage draws edges and images
// smoothed (anti-aliased); on in a fresh installation.
bool GetSmoothEdgesAndImages();
// Stores the option; the same value again writes nothing. The stage takes
// it up when it next compiles its picture.
void SetSmoothEdgesAndImages(bool smooth);

// The preview player's limits, "Options"/"PlayerMaxErrors" (script errors
// and warnings reported before it asks whether to go on; 100) and
// "Options"/"PlayerMaxIterations" (actions one execution may run before it
// stops as an endless loop; 100000). A value below 1 counts as the default.
int GetPlayerMaxErrors();
int GetPlayerMaxIterations();
