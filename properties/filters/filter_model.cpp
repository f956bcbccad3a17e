#include "properties/filters/filter_model.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "effects/effect_settings.h"
#include "model/effect_list.h"
#include "files/file_dialog.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "properties/page_values.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "model/util/text_files.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace filter_panel {

namespace {

std::vector<int> AllOf(const CFilterList& list) {
  std::vector<int> order;
  for (int i = 0; i < list.GetCount(); ++i) order.push_back(i);
  return order;
}

// The effect whose key takes the panel's edits while the frame is
// previewed; null when they go to the object's own list.
CEffectBase* KeyEffectOf(CSymbolObj* object) {
  return dynamic_cast<CEffectBase*>(object->GetEffectEditedAtCurrentFrame());
}

// Builds the new filters from the ones the panel shows with `change` and,
// when that changed something, records the undo entry and gives the new
// list to the object, or, while the frame is previewed at a key, to the
// key's effect. A change of the list itself (`bothKeys`: a filter added,
// taken away or moved) is made in the effect's start list too, so that the
// two lists keep matching filters; a changed value is the end key's alone.
// The current lists (which effect keys or other objects may share) stay as
// they were. Between two keys nothing is written.
bool Edit(CDorvoDoc* doc, CSymbolObj* object, bool bothKeys,
          const std::function<bool(const CFilterList&, CFilterList&)>& change, bool continuesUndoEntry = false) {
  if (!TakesFilters(object)) return false;
  static const CFilterList kNone;
  CEffectBase* effect = KeyEffectOf(object);
  const CFilterListHandle shown = ShownFilters(object);
  // An effect without filters of its own starts from those shown.
  const bool ownLists = effect && effect->HasFilters();
  const CFilterListHandle& base = !effect ? object->GetFilterList() : ownLists ? effect->EndKey().filters : shown;
  const bool withStart = effect && HasStartFilterList(*effect) && (!ownLists || effect->StartKey().filters.GetPointer());
  const CFilterListHandle& startBase = ownLists ? effect->StartKey().filters : shown;
  auto build = [&](const CFilterListHandle& from, bool changed, CFilterListHandle& next) {
    const CFilterList& old = from.GetPointer() ? *from.GetPointer() : kNone;
    next.SetPointer(new CFilterList());
    if (changed) {
      if (!change(old, *next)) return false;
    } else {
      AppendFilterCopies(old, AllOf(old), *next);
    }
    next->SetRowPath(old.GetRowPath());
    return true;
  };
  CFilterListHandle next, nextStart;
  try {
    if (!build(base, true, next)) return false;
    if (withStart && (bothKeys || !ownLists) && !build(startBase, bothKeys, nextStart)) return false;
  } catch (const CException&) {
    return false;
  }
  DocUpdateScope scope(doc);
  if (!continuesUndoEntry) object->LogChange(CString(u"Change filter for ") + object->GetNameOrTypeName());
  if (!effect) {
    object->SetFilterListFrom(next);
  } else {
    if (nextStart.GetPointer()) effect->StartKey().filters = nextStart;
    // An instantaneous first effect is the object's own state as well.
    if (effect->SetFilterList(next) && effect == object->GetEffectList().GetFirstEffect())
      object->SetFilterListFrom(next);
  }
  object->Invalidate();
  object->SetModifiedUp();
  return true;
}

// The filter a preset file holds; none when it does not read.
std::unique_ptr<CFilter> ReadPreset(const CString& path) {
  try {
    return std::unique_ptr<CFilter>(LoadFilterPreset(path));
  } catch (const CException&) {
    return nullptr;
  }
}

}  // namespace

bool TakesFilters(CSymbolObj* object) {
  return object && object->AcceptsFilters() && !object->IsInSymbolEditor() && page_edit::KeyStateOf(object).editable;
}

CFilterListHandle ShownFilters(CSymbolObj* object) {
  CFilterListHandle shown;
  if (object) object->GetDisplayFilterList(shown);
  return shown;
}

CSymbolObj* CurrentObject(CDorvoDoc* doc) {
  const std::vector<CDorvoObj*> selected = page_edit::SelectedObjects(doc);
  if (selected.size() != 1) return nullptr;
  auto* symbol = dynamic_cast<CSymbolObj*>(selected.front());
  return symbol && !symbol->IsSceneObj() ? symbol : nullptr;
}

bool InsertFilter(CDorvoDoc* doc, CSymbolObj* object, int kind) {
  return Edit(doc, object, true, [kind](const CFilterList& current, CFilterList& list) {
    CFilter* filter = current.GetCount() < CFilterList::kMaxFilters ? CreateFilterOfKind(kind) : nullptr;
    if (!filter) return false;
    AppendFilterCopies(current, AllOf(current), list);
    // A new filter shows its rows.
    filter->SetExpanded(true);
    list.Add(filter);
    return true;
  });
}

bool InsertPreset(CDorvoDoc* doc, CSymbolObj* object, const CString& path) {
  std::unique_ptr<CFilter> preset = ReadPreset(path);
  if (!preset) return false;
  return Edit(doc, object, true, [&preset](const CFilterList& current, CFilterList& list) {
    if (current.GetCount() >= CFilterList::kMaxFilters) return false;
    AppendFilterCopies(current, AllOf(current), list);
    CFilter* filter = CopyOfFilter(*preset);
    filter->SetExpanded(true);
    list.Add(filter);
    return true;
  });
}

namespace {

// `index`'s filter out and `filter` in its place; the rows open as the
// old filter's were.
bool PutInPlace(CDorvoDoc* doc, CSymbolObj* object, int index, std::unique_ptr<CFilter> filter) {
  if (!filter) return false;
  return Edit(doc, object, true, [index, &filter](const CFilterList& current, CFilterList& list) {
    if (index < 0 || index >= current.GetCount()) return false;
    std::vector<int> before = AllOf(current), after;
    after.assign(before.begin() + index + 1, before.end());
    before.resize(size_t(index));
    AppendFilterCopies(current, before, list);
    const CFilter* old = current.GetAt(index);
    filter->SetExpanded(old ? old->IsExpanded() : true);
    list.Add(filter.release());
    AppendFilterCopies(current, after, list);
    return true;
  });
}

}  // namespace

bool ReplaceFilter(CDorvoDoc* doc, CSymbolObj* object, int index, int kind) {
  return PutInPlace(doc, object, index, std::unique_ptr<CFilter>(CreateFilterOfKind(kind)));
}

bool ReplaceWithPreset(CDorvoDoc* doc, CSymbolObj* object, int index, const CString& path) {
  std::unique_ptr<CFilter> preset = ReadPreset(path);
  if (!preset) return false;
  return PutInPlace(doc, object, index, std::unique_ptr<CFilter>(CopyOfFilter(*preset)));
}

bool DeleteFilter(CDorvoDoc* doc, CSymbolObj* object, int index) {
  return Edit(doc, object, true, [index](const CFilterList& current, CFilterList& list) {
    if (index < 0 || index >= current.GetCount()) return false;
    std::vector<int> order = AllOf(current);
    order.erase(order.begin() + index);
    AppendFilterCopies(current, order, list);
    return true;
  });
}

bool MoveFilter(CDorvoDoc* doc, CSymbolObj* object, int index, int delta) {
  return Edit(doc, object, true, [index, delta](const CFilterList& current, CFilterList& list) {
    const int to = index + delta;
    if (index < 0 || index >= current.GetCount() || to < 0 || to >= current.GetCount() || !delta) return false;
    std::vector<int> order = AllOf(current);
    order.erase(order.begin() + index);
    order.insert(order.begin() + to, index);
    AppendFilterCopies(current, order, list);
    return true;
  });
}

bool SetProperty(CDorvoDoc* doc, CSymbolObj* object, int index, int id, const SFilterValue& value,
                 bool continuesUndoEntry) {
  const CFilterListHandle shown = ShownFilters(object);
  const CFilter* now = shown.GetPointer() ? shown.GetPointer()->GetAt(index) : nullptr;
  if (!now || GetFilterProperty(*now, id) == value) return false;
  return Edit(doc, object, false, [index, id, &value](const CFilterList& current, CFilterList& list) {
    AppendFilterCopies(current, AllOf(current), list);
    CFilter* filter = list.GetAt(index);
    if (!filter || !SetFilterProperty(*filter, id, value)) return false;
    // A changed filter is no longer the preset it was loaded from.
    filter->SetPresetName(CString());
    return true;
  }, continuesUndoEntry);
}

bool SaveFilterPreset(const CFilter& filter, CString& path) {
  CString start = filter.GetPresetName();
  const CString folderOf = [&] {
    CFiltersLocation location;
    return location.GetActiveFolder();
  }();
  std::error_code ec;
  std::filesystem::path where(start.ToUtf8());
  if (start.IsEmpty() || !std::filesystem::is_directory(where.parent_path(), ec)) {
    // A new preset is named after its kind, in the filters folder.
    const CString name = start.IsEmpty() ? MakeValidFileName(GetFilterDisplayName(filter)) + CString(u".qft")
                                         : CString::FromUtf8(where.filename().string());
    std::filesystem::create_directories(std::filesystem::path(folderOf.ToUtf8()), ec);
    where = std::filesystem::path(folderOf.ToUtf8()) / std::filesystem::path(name.ToUtf8());
  }
  FileChooserRequest request;
  request.save = true;
  request.title = CString::FromUtf8(where.stem().string());
  request.filter = LoadString(7865);
  request.folder = CString::FromUtf8(where.parent_path().string());
  request.fileName = CString::FromUtf8(where.filename().string());
  request.defaultExtension = CString(u".qft");
  // It starts beside the preset the filter came from, or in the filters
  // folder; the location keeps the folder for the next open.
  const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kFilterPresets, 0, true);
  if (chosen.empty() || chosen.front().IsEmpty()) return false;
  path = chosen.front();
  const bool written = WriteFilterPresetFile(filter, path);
  if (!written) {
    MessageBoxRequest message;
    message.text = FormatString(6333, GetFilterDisplayName(filter), path);
    message.style = MB_OK | MB_ICONERROR;
    Services().ShowMessageBox(message);
  }
  ReloadContentTree(EContentTree::kFilters);
  return written;
}

bool SavePresetAs(CDorvoDoc* doc, CSymbolObj* object, int index) {
  const CFilterListHandle shown = ShownFilters(object);
  const CFilter* filter = shown.GetPointer() ? shown.GetPointer()->GetAt(index) : nullptr;
  CString path;
  if (!filter || !SaveFilterPreset(*filter, path)) return false;
  if (filter->GetPresetName() == path) return true;
  Edit(doc, object, false, [index, &path](const CFilterList& now, CFilterList& list) {
    AppendFilterCopies(now, AllOf(now), list);
    CFilter* named = list.GetAt(index);
    if (!named) return false;
    named->SetPresetName(path);
    return true;
  });
  return true;
}

}  // namespace filter_panel
