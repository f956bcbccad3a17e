#include "shell/library_source.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>

#include "components/authoring_options.h"
#include "components/ui/component_commands.h"
#include "components/ui/object_attributes_dialog.h"
#include "controls/library_picker.h"
#include "controls/object_icons.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "dialogs/content_dialogs.h"
#include "dialogs/library_dialogs.h"
#include "document/dorvo_doc.h"
#include "geometry/gradient_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/ui/insert_video_dialog.h"
#include "model/content_obj.h"
#include "model/symbol_obj.h"
#include "panels/content/content_panel.h"
#include "platform/canvas.h"
#include "properties/library/content_editing.h"
#include "properties/shape/object_properties_editor.h"
#include "properties/pages/media_page.h"
#include "styles/solid_color.h"
#include "text/lib_font_obj.h"

namespace {

bool IsOfKind(CDorvoObj* object, int kind) {
  switch (kind) {
    case CLibraryPicker::kColors: return dynamic_cast<CSolidColorObj*>(object) != nullptr;
    case CLibraryPicker::kGradients: return dynamic_cast<CGradientObj*>(object) != nullptr;
    case CLibraryPicker::kFonts: return dynamic_cast<CLibFontObj*>(object) != nullptr;
    case CLibraryPicker::kStrokes: return dynamic_cast<CStrokeStyleObj*>(object) != nullptr;
    case CLibraryPicker::kSounds:
    case CLibraryPicker::kVideos: {
      auto* medium = dynamic_cast<CMediaContentObj*>(object);
      return medium && (kind == CLibraryPicker::kVideos ? medium->HasVideo() : medium->HasAudio() && !medium->HasVideo());
    }
    default: return false;  // images have no picker entries here yet
  }
}

// The content's own picture of itself.
wxBitmap SwatchOf(CDorvoObj& object, const wxSize& size) {
  if (size.x <= 0 || size.y <= 0 || size.x > 512 || size.y > 512) return wxBitmap();
  CCanvas canvas(size.x, size.y);
  object.DrawItem(canvas, CRect(0, 0, size.x, size.y), 0);
  return BitmapOfCanvas(canvas);
}

// The library's content in library order, each item as its deepest master.
std::vector<CDorvoObj*> LibraryObjects(CDocObj* root) {
  std::vector<CDorvoObj*> objects;
  CContentList* library = root ? root->GetContentList() : nullptr;
  if (!library) return objects;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* child = library->GetChildren().GetNext(pos);
    if (!child) continue;
    CDorvoObj* master = child->GetLibraryMasterDeep();
    objects.push_back(master ? master : child);
  }
  return objects;
}

CDorvoObj* FindLibraryObject(CDocObj* root, std::uintptr_t identity) {
  for (CDorvoObj* object : LibraryObjects(root))
    if (reinterpret_cast<std::uintptr_t>(object) == identity) return object;
  return nullptr;
}

}  // namespace

void InstallLibraryPickerSource(std::function<CDorvoDoc*()> activeMovie) {
  if (!activeMovie) {
    SetLibraryPickerSource(nullptr);
    SetLibraryPickerEditor(nullptr);
    SetLibraryPickerActions({});
    CContentPage::SetLibraryNameAsker(nullptr);
    CContentPage::SetRenameAsker(nullptr);
    CContentPage::SetSymbolCommandHandler(nullptr);
    media_page::SetDetailsEditor(nullptr);
    media_page::SetAddToLibraryAsker(nullptr);
    return;
  }
  // "Details..." of the sound and video pages: the media settings dialog
  // on working copies of the media.
  // The video page shows the size of the pictures the movie coded, while
  // the settings stay as they were coded.
  media_page::SetDetailsEditor([](const std::vector<CMediaCharacter*>& live, const std::vector<CMediaCharacter*>& working,
                                  long long codedBytes) {
    CInsertVideoDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, import_settings::kDetails, false);
    for (size_t i = 0; i < live.size() && i < working.size(); ++i)
      dlg.SetMedia(CSmartHandle<CMediaCore>(live[i]), CSmartHandle<CMediaCore>(working[i]));
    if (codedBytes >= 0) dlg.SetEncodedSize(int(std::min<long long>(codedBytes, INT_MAX)));
    return dlg.DoModal() == IDOK;
  });
  // The sound and video pages' "+": the media's name in the Add to Library
  // dialog (a copy, or a copy the object links to; a name in use is
  // replaced after asking).
  media_page::SetAddToLibraryAsker([activeMovie](CString& name, bool& link) {
    CDorvoDoc* doc = activeMovie();
    CAddToLibraryDlg dlg(doc ? doc->GetDocObj() : nullptr, wxTheApp ? wxTheApp->GetTopWindow() : nullptr, true, true,
                         false);
    dlg.m_values.mode = AddToLibraryValues::kCopy;
    dlg.m_values.name = name;
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_values.name;
    link = dlg.m_values.mode == AddToLibraryValues::kLink;
    return true;
  });
  // "Duplicate..." in the content tree asks the copy's name in the Add to
  // Library dialog: a copy only, and a name in use is refused there rather
  // than replacing the item that has it.
  CContentPage::SetLibraryNameAsker([activeMovie](wxWindow* parent, CString& name) {
    CDorvoDoc* doc = activeMovie();
    CAddToLibraryDlg dlg(doc ? doc->GetDocObj() : nullptr, parent, true, false, true);
    dlg.m_values.copyOnly = true;
    dlg.m_values.mode = AddToLibraryValues::kCopy;
    dlg.m_values.name = name;
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_values.name;
    return true;
  });
  // "Rename..." in the content tree asks the new name in the Rename
  // dialog, which refuses a name the library already holds.
  CContentPage::SetRenameAsker([activeMovie](wxWindow* parent, CString& name) {
    CDorvoDoc* doc = activeMovie();
    CRenameContentDlg dlg(doc ? doc->GetDocObj() : nullptr, parent);
    dlg.m_values.name = name;
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_values.name;
    return true;
  });
  // "Author Component" and "Object Attributes..." of a library symbol in
  // the content tree, as the object menu runs them for the stage's
  // selection.
  CContentPage::SetSymbolCommandHandler([activeMovie](UINT command, const std::vector<CSymbolObj*>& symbols,
                                                      wxWindow* parent) {
    if (command == component_commands::kAuthorComponent)
      return symbols.empty() ? IsComponentAuthoringAllowed() : AuthorComponentObject(symbols.front());
    if (command != component_commands::kObjectAttributes) return false;
    if (!symbols.empty()) CObjAttributeDlg::EditList(symbols, activeMovie(), parent);
    return true;
  });
  // The colour picker adds its colour under a name the user types (the
  // Add to Library dialog as a copy only: a colour has nothing to link or
  // move), deletes a library colour as the trees do, and duplicates one
  // under a name asked as "Duplicate..." asks it.
  LibraryPickerActions actions;
  actions.addColor = [activeMovie](const CColor& colour, wxWindow* parent) {
    CDorvoDoc* doc = activeMovie();
    return content_edit::AddColorToLibrary(doc, colour, [&](CString& name) {
      CAddToLibraryDlg dlg(doc ? doc->GetDocObj() : nullptr, parent, true, true, false);
      dlg.m_values.copyOnly = true;
      dlg.m_values.mode = AddToLibraryValues::kCopy;
      dlg.m_values.name = name;
      if (dlg.DoModal() != IDOK) return false;
      name = dlg.m_values.name;
      return true;
    });
  };
  actions.remove = [activeMovie](int, std::uintptr_t identity, wxWindow*) {
    CDorvoDoc* doc = activeMovie();
    CDorvoObj* object = FindLibraryObject(doc ? doc->GetDocObj() : nullptr, identity);
    return object && content_edit::DeleteContent(doc, {object});
  };
  actions.duplicate = [activeMovie](int, std::uintptr_t identity, wxWindow* parent) {
    CDorvoDoc* doc = activeMovie();
    CDorvoObj* object = FindLibraryObject(doc ? doc->GetDocObj() : nullptr, identity);
    return object && content_edit::AddToLibrary(doc, *object, [&](CString& name) {
      CAddToLibraryDlg dlg(doc ? doc->GetDocObj() : nullptr, parent, true, false, true);
      dlg.m_values.copyOnly = true;
      dlg.m_values.mode = AddToLibraryValues::kCopy;
      dlg.m_values.name = name;
      if (dlg.DoModal() != IDOK) return false;
      name = dlg.m_values.name;
      return true;
    });
  };
  actions.reload = [activeMovie](int, std::uintptr_t identity, wxWindow*) {
    CDorvoDoc* doc = activeMovie();
    auto* media = dynamic_cast<CMediaContentObj*>(FindLibraryObject(doc ? doc->GetDocObj() : nullptr, identity));
    return media && content_edit::ReloadContent(doc, {media});
  };
  SetLibraryPickerActions(std::move(actions));
  // The identity of an item is its library object; it is edited only while
  // the active movie's library still holds it.
  SetLibraryPickerEditor([activeMovie](int, std::uintptr_t identity, wxWindow* parent) {
    CDorvoDoc* doc = activeMovie();
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    return EditContentObject(FindLibraryObject(root, identity), root, parent);
  });
  SetLibraryPickerSource([activeMovie](int kind, const wxSize& itemSize) {
    std::vector<LibraryPickerItem> items;
    CDorvoDoc* doc = activeMovie();
    for (CDorvoObj* object : LibraryObjects(doc ? doc->GetDocObj() : nullptr)) {
      if (!IsOfKind(object, kind)) continue;
      LibraryPickerItem item;
      item.identity = reinterpret_cast<std::uintptr_t>(object);
      item.name = object->GetName();
      if (auto* colour = dynamic_cast<CSolidColorObj*>(object))
        if (CSolidColor* c = colour->GetSolidColor().GetPointer()) {
          item.hasColor = true;
          item.color = c->GetColor().GetCOLORREF() & 0xFFFFFF;
          item.alpha = c->GetColor().GetAlpha();
        }
      item.swatch = SwatchOf(*object, itemSize);
      items.push_back(std::move(item));
    }
    return items;
  });
}
