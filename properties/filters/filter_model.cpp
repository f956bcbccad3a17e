#include "properties/filters/filter_model.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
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

// Builds the object's new list from its current one with `change` and,
// when that changed something, records the undo entry and gives the object
// the new list. The current list (which effect keys or other objects may
// share) stays as it was.
bool Edit(CDorvoDoc* doc, CSymbolObj* object, const std::function<bool(const CFilterList&, CFilterList&)>& change) {
  if (!object) return false;
  static const CFilterList kNone;
  const CFilterList* current = object->GetFilterList().GetPointer();
  CFilterListHandle next;
  next.SetPointer(new CFilterList());
  try {
    if (!change(current ? *current : kNone, *next)) return false;
  } catch (const CException&) {
    return false;
  }
  if (current) next->SetRowPath(current->GetRowPath());
  DocUpdateScope scope(doc);
  object->LogChange(CString(u"Change filter for ") + object->GetNameOrTypeName());
  object->SetFilterListFrom(next);
  object->SetModifiedUp();
  return true;
}

std::vector<int> AllOf(const CFilterList& list) {
  std::vector<int> order;
  for (int i = 0; i < list.GetCount(); ++i) order.push_back(i);
  return order;
}

}  // namespace

CSymbolObj* CurrentObject(CDorvoDoc* doc) {
  const std::vector<CDorvoObj*> selected = page_edit::SelectedObjects(doc);
  if (selected.size() != 1) return nullptr;
  auto* symbol = dynamic_cast<CSymbolObj*>(selected.front());
  return symbol && !symbol->IsSceneObj() ? symbol : nullptr;
}

bool InsertFilter(CDorvoDoc* doc, CSymbolObj* object, int kind) {
  return Edit(doc, object, [kind](const CFilterList& current, CFilterList& list) {
    CFilter* filter = current.GetCount() < CFilterList::kMaxFilters ? CreateFilterOfKind(kind) : nullptr;
    if (!filter) return false;
    AppendFilterCopies(current, AllOf(current), list);
    list.Add(filter);
    return true;
  });
}

bool InsertPreset(CDorvoDoc* doc, CSymbolObj* object, const CString& path) {
  std::unique_ptr<CFilter> preset;
  try {
    preset.reset(LoadFilterPreset(path));
  } catch (const CException&) {
    return false;
  }
  if (!preset) return false;
  return Edit(doc, object, [&preset](const CFilterList& current, CFilterList& list) {
    if (current.GetCount() >= CFilterList::kMaxFilters) return false;
    AppendFilterCopies(current, AllOf(current), list);
    list.Add(preset.release());
    return true;
  });
}

bool DeleteFilter(CDorvoDoc* doc, CSymbolObj* object, int index) {
  return Edit(doc, object, [index](const CFilterList& current, CFilterList& list) {
    if (index < 0 || index >= current.GetCount()) return false;
    std::vector<int> order = AllOf(current);
    order.erase(order.begin() + index);
    AppendFilterCopies(current, order, list);
    return true;
  });
}

bool MoveFilter(CDorvoDoc* doc, CSymbolObj* object, int index, int delta) {
  return Edit(doc, object, [index, delta](const CFilterList& current, CFilterList& list) {
    const int to = index + delta;
    if (index < 0 || index >= current.GetCount() || to < 0 || to >= current.GetCount() || !delta) return false;
    std::vector<int> order = AllOf(current);
    order.erase(order.begin() + index);
    order.insert(order.begin() + to, index);
    AppendFilterCopies(current, order, list);
    return true;
  });
}

bool SetProperty(CDorvoDoc* doc, CSymbolObj* object, int index, int id, const SFilterValue& value) {
  const CFilterList* current = object ? object->GetFilterList().GetPointer() : nullptr;
  const CFilter* now = current ? current->GetAt(index) : nullptr;
  if (!now || GetFilterProperty(*now, id) == value) return false;
  return Edit(doc, object, [index, id, &value](const CFilterList& current, CFilterList& list) {
    AppendFilterCopies(current, AllOf(current), list);
    CFilter* filter = list.GetAt(index);
    if (!filter || !SetFilterProperty(*filter, id, value)) return false;
    // A changed filter is no longer the preset it was loaded from.
    filter->SetPresetName(CString());
    return true;
  });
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
  const CFilterList* current = object ? object->GetFilterList().GetPointer() : nullptr;
  const CFilter* filter = current ? current->GetAt(index) : nullptr;
  CString path;
  if (!filter || !SaveFilterPreset(*filter, path)) return false;
  if (filter->GetPresetName() == path) return true;
  Edit(doc, object, [index, &path](const CFilterList& now, CFilterList& list) {
    AppendFilterCopies(now, AllOf(now), list);
    CFilter* named = list.GetAt(index);
    if (!named) return false;
    named->SetPresetName(path);
    return true;
  });
  return true;
}

}  // namespace filter_panel
