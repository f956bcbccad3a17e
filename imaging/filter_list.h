// Bitmap filters of the SWF 8 display list. CFilter is the base of every
// filter kind (kind id, preset name, the panel's expanded flag); CFilterList
// the ordered list that placed objects and effect keys share through
// handles. The kinds themselves (blur, glow, drop shadow, bevel, gradient
// glow and bevel, colour matrix, convolution) derive from CFilter.
#pragma once

#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "swf/format/swf_writer.h"

// Where an interpolation stands between its two keys: every interpolation
// of a filter receives it and passes it on unchanged.
struct SFilterEasing {
  double step = 0;
  double count = 1;
  bool reversed = false;
  bool endInclusive = false;
  double strength = 0;
  bool easeIn = false;
  bool easeOut = false;
  // The eased fraction from 0 (the start) to 1 (the end).
  double Fraction() const;
};

// The rounding and interpolation functions every filter kind uses.
int RoundFloatToInt(float f);
int LerpInt(double t, int a, int b);
// Colours packed as 0x00BBGGRR, channel by channel.
DWORD LerpColor(double t, DWORD a, DWORD b);
double EaseInterpolate(double from, double to, const SFilterEasing& e);
int EaseLerpInt(int a, int b, const SFilterEasing& e);
DWORD EaseLerpColor(DWORD a, DWORD b, const SFilterEasing& e);
// A flag takes the end's value from the eased half-way point on.
bool EaseLerpBool(bool from, bool to, const SFilterEasing& e);

class CFilter : public CObject {
  DECLARE_SERIAL(CFilter)
 public:
  static constexpr BYTE kSchema = 2;
  // Kind id of the abstract classes.
  static constexpr BYTE kNoKind = 255;

  CFilter() = default;
  explicit CFilter(BYTE kind) : m_kind(kind) {}
  ~CFilter() override;

  // Version byte, kind id, expanded flag and preset name.
  void Serialize(CArchive& ar) override;
  // Same kind id and preset name (kinds compare their fields as well).
  virtual bool IsEqual(const CFilter* other) const;
  // The SWF filter record: the kind id, then the kind's fields.
  virtual void WriteSwf(CSwf& writer) const;
  // Clamps the values to what the SWF record can hold.
  virtual void Normalize() {}
  // This (new) filter becomes a blend of `from` and `to` (null: `from`).
  // Each class level blends its own fields toward a `to` of its own class
  // and keeps `from`'s fields against any other kind.
  virtual void Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e);

  BYTE GetKind() const { return m_kind; }
  const CString& GetPresetName() const { return m_presetName; }
  void SetPresetName(const CString& name) { m_presetName = name; }
  bool IsExpanded() const { return m_expanded; }
  void SetExpanded(bool on) { m_expanded = on; }

 protected:
  CString m_presetName;
  CString m_basedOnName;
  BYTE m_kind = kNoKind;
  bool m_expanded = false;
};

class CFilterList : public CObject {
  DECLARE_SERIAL(CFilterList)
 public:
  static constexpr BYTE kSchema = 2;
  // More filters than a SWF record can hold are refused when loading.
  static constexpr int kMaxFilters = 255;

  CFilterList() = default;
  ~CFilterList() override;
  CFilterList(const CFilterList&) = delete;
  CFilterList& operator=(const CFilterList&) = delete;

  // The filters as an object list, then the version byte and the row path.
  void Serialize(CArchive& ar) override;
  // A new list (the caller's) between this one and `to`, filter by filter at
  // the same index and of this list's length; this list itself when `to` is
  // null.
  CFilterList* Interpolate(const CFilterList* to, const SFilterEasing& e);

  int GetCount() const { return int(m_filters.size()); }
  bool IsEmpty() const { return m_filters.empty(); }
  CFilter* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_filters[size_t(i)] : nullptr; }
  // The list takes ownership.
  void Add(CFilter* filter) { m_filters.push_back(filter); }
  void RemoveAll();
  // Moves every filter of `other` to the end of this list.
  void TakeAll(CFilterList& other);
  const std::vector<int>& GetRowPath() const { return m_rowPath; }
  void SetRowPath(const std::vector<int>& path) { m_rowPath = path; }

  // Called by the handle registry when the last counted handle goes.
  void Destroy() { delete this; }

 private:
  std::vector<CFilter*> m_filters;
  std::vector<int> m_rowPath;
};

using CFilterListHandle = CSmartHandle<CFilterList>;

// The filters of a list as the writer's PlaceObject3 takes them.
// A list that is there but empty takes away the filters a move had before
// (no list at all leaves them).
class CFilterListSource : public CSwfFilterSource {
 public:
  explicit CFilterListSource(const CFilterList* list) : m_list(list) {}
  int GetFilterCount() const override { return m_list ? m_list->GetCount() : 0; }
  void WriteFilter(CSwf& writer, int index) const override;
  bool TakesFiltersAway() const override { return m_list && m_list->IsEmpty(); }

 private:
  const CFilterList* m_list;
};

// The two lists hold equal filters (two null handles are the same; a null
// list equals an empty one).
bool IsSameFilterList(const CFilterListHandle& a, const CFilterListHandle& b);
// `dst` becomes an independent deep copy of `src` (null when src is null).
void CopyFilterListHandle(CFilterListHandle& dst, const CFilterListHandle& src);
// Deep copies of the filters of `src` appended to `dst`.
void AppendFilterListCopy(CFilterListHandle& dst, const CFilterListHandle& src);
// An independent copy of one filter (the caller's), through its stored
// form.
CFilter* CopyOfFilter(const CFilter& filter);
// Copies of the filters of `from` at the indexes of `order`, in that order,
// appended to `to` (an index beyond the list is passed over).
void AppendFilterCopies(const CFilterList& from, const std::vector<int>& order, CFilterList& to);

// A preset file (".qft": the filter's class name, then the filter as a movie
// stores it) read into a new filter that the caller owns; its preset name
// becomes the path. Null when the file cannot be opened or names no filter
// class; a damaged filter record throws the archive's exception.
CFilter* LoadFilterPreset(const CString& path);
