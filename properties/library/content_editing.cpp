#include "properties/library/content_editing.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "imaging/image_files.h"
#include "swf/character_map.h"
#include "swf/swf_file.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/media_stream_obj.h"
#include "model/content_obj.h"
#include "model/effect_obj.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "controls/color_picker.h"
#include "platform/docview.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/library/gradient_dialog.h"
#include "shell/framework/wx_services.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "text/font_style.h"
#include "text/lib_font_obj.h"

namespace content_edit {

namespace {

constexpr UINT kConfirmScenes = 7672;
constexpr UINT kEmptyName = 7193;
const char16_t kLinksQuestion[] =
    u"The content is still in use.\n\nYes: delete all things linked to this content.\n"
    u"No: convert all links into copies before deleting.";

// One entry's kind: its undo label, whether it is in use and how its users
// are cut loose from it.
struct Kind {
  const char16_t* prefix = nullptr;
  bool inUse = false;
  // The users' question is asked for every entry, not once per call.
  bool askEach = false;
  std::function<void(bool deleteUsers)> replace;
};

Kind Classify(CDocObj& root, CDorvoObj& e) {
  Kind k;
  if (auto* color = dynamic_cast<CSolidColorObj*>(&e)) {
    auto h = color->GetSolidColor();
    k = {u"Delete color ", !h.IsNull() && root.UsesSolidColor(h), false, [&root, h](bool d) { root.ReplaceSolidColor(h, d); }};
  } else if (auto* stroke = dynamic_cast<CStrokeStyleObj*>(&e)) {
    auto h = stroke->GetStrokeStyle();
    k = {u"Delete StrokeStyle ", !h.IsNull() && root.UsesStrokeStyle(h), false,
         [&root, h](bool d) { root.ReplaceStrokeStyle(h, d); }};
  } else if (auto* gradient = dynamic_cast<CGradientObj*>(&e)) {
    auto h = gradient->GetGradient();
    k = {u"Delete gradient ", !h.IsNull() && root.UsesGradient(h), false, [&root, h](bool d) { root.ReplaceGradient(h, d); }};
  } else if (auto* font = dynamic_cast<CLibFontObj*>(&e)) {
    auto h = font->GetFontStyle();
    k = {u"Delete FontStyleCore ", !h.IsNull() && root.UsesFontStyleCore(h), false,
         [&root, h](bool d) { root.ReplaceFontStyleCore(h, d); }};
  } else if (auto* medium = dynamic_cast<CMediaContentObj*>(&e)) {
    auto h = medium->GetMediaCore();
    k = {u"Delete media ", !h.IsNull() && root.UsesMediaCore(h), false, [&root, h](bool d) { root.ReplaceMediaCore(h, d); }};
  } else if (e.IsSymbolObj()) {
    k = {u"Delete master ", root.IsLinkedTo(&e), true, [&root, &e](bool d) { root.BreakLinksTo(&e, d); }};
  } else if (dynamic_cast<CEventObj*>(&e)) {
    k.prefix = u"Delete event ";
  } else if (dynamic_cast<CEffectObj*>(&e)) {
    k.prefix = u"Delete ";
  }
  return k;
}

LinkedContentQuestion& InstalledQuestion() {
  static LinkedContentQuestion ask;
  return ask;
}

// 1 delete the users, 2 give them copies, 0 cancel.
int AskAboutLinks() {
  if (InstalledQuestion()) return std::clamp(InstalledQuestion()(), 0, 2);
  const int reply = AfxMessageBox(CString(kLinksQuestion), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (reply == IDCANCEL) return 0;
  return reply == IDYES ? 1 : 2;
}

}  // namespace

void SetLinkedContentQuestion(LinkedContentQuestion ask) { InstalledQuestion() = std::move(ask); }

bool DeleteContent(CDorvoDoc* doc, std::vector<CDorvoObj*> list) {
  // An entry inside another goes with it.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      if (!list[i] || !list[j]) continue;
      if (list[i] == list[j] || CDorvoObj::IsAncestorOf(list[i], list[j]))
        list[j] = nullptr;
      else if (CDorvoObj::IsAncestorOf(list[j], list[i]))
        list[i] = nullptr;
    }
  std::erase(list, nullptr);
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (list.empty() || !root) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  bool scenesConfirmed = false;
  int links = 0;  // 0 not asked, 1 delete the users, 2 give them copies
  bool labelPending = true;
  bool result = false;
  // Symbols (scenes, library symbols, placed objects) first, then the rest.
  for (int pass = 0; pass < 2; ++pass) {
    for (CDorvoObj*& e : list) {
      if (!e || e->IsContentList() || e->IsSymbolObj() != (pass == 0)) continue;
      const Kind kind = Classify(*root, *e);
      if (!kind.prefix) continue;
      const bool scene = e->IsSymbolObj() && e->GetParent() == root;
      if (scene && !scenesConfirmed) {
        if (AfxMessageBox(kConfirmScenes, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return result;
        scenesConfirmed = true;
      }
      bool deleteUsers = true;
      if (kind.inUse && kind.replace) {
        int answer = kind.askEach ? 0 : links;
        if (answer == 0) {
          answer = AskAboutLinks();
          if (answer == 0) {
            // A symbol's question skips that symbol only; the shared
            // answer's Cancel ends the call.
            if (kind.askEach) continue;
            return result;
          }
          if (!kind.askEach) links = answer;
        }
        deleteUsers = answer == 1;
      }
      CDorvoObj* parent = e->GetParent();
      if (labelPending) {
        root->LogChange(CString(kind.prefix) + e->GetNameOrTypeName());
        labelPending = false;
      }
      if (kind.inUse && kind.replace) kind.replace(deleteUsers);
      if (parent)
        if (POSITION pos = parent->FindChild(e)) parent->DeleteChildAt(pos);
      if (scene) {
        if (!root->HasChildren())
          root->ResetToSingleScene();
        else
          root->SelectChild(root->GetChildren().GetHead());
      }
      e = nullptr;
      result = true;
    }
  }
  root->SetModifiedUp();
  return result;
}

bool RenameLibraryItem(CDorvoDoc* doc, CDorvoObj& item, const CString& typed, bool inPlace) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return false;
  CString name = typed;
  name.Trim();
  const CString old = item.GetName();
  if (name == old) return false;
  if (name.IsEmpty()) {
    AfxMessageBox(kEmptyName, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (CDorvoObj* other = root->FindLibraryContent(name, nullptr); other && other != &item) {
    AfxMessageBox(CString(u"The library already holds content named \"") + name + u"\".", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  DocUpdateScope scope(doc);
  // On the movie either way: the instances that name the item change too.
  root->LogChange(inPlace ? CString(u"Rename ") + item.GetNameOrTypeName() : CString(u"Rename to ") + name + u" in library");
  item.SetName(name);
  // The instances that named the item by its old name follow it.
  if (!old.IsEmpty()) root->RenameLibraryLinks(old, name);
  root->SetModifiedUp();
  return true;
}

bool SetSolidColors(CDorvoDoc* doc, const std::vector<CSolidColorObj*>& items, const CColor& colour) {
  std::vector<CSolidColor*> changed;
  for (CSolidColorObj* item : items) {
    const CSmartHandle<CSolidColor> h = item ? item->GetSolidColor() : CSmartHandle<CSolidColor>();
    if (!h.IsNull() && !(h->GetColor() == colour)) changed.push_back(h.GetPointer());
  }
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || changed.empty()) return false;
  DocUpdateScope scope(doc);
  root->LogChange(CString(u"Color properties changed"));
  for (CSolidColor* c : changed) c->SetColor(colour);
  root->SetModifiedUp();
  return true;
}

bool EditSolidColorItems(CDorvoDoc* doc, const std::vector<CSolidColorObj*>& items, wxWindow* parent) {
  if (items.empty() || !items.front() || items.front()->GetSolidColor().IsNull()) return false;
  ModalColourPickerDialog picker(items.front()->GetSolidColor()->GetColor(), parent);
  picker.m_bHideLibrary = true;
  const int result = picker.DoModal();
  if (result == IDOK || result == wxID_OK) SetSolidColors(doc, items, picker.m_resultColor);
  return true;
}

bool SetGradients(CDorvoDoc* doc, const std::vector<CGradientObj*>& items, const CGradient& gradient) {
  std::vector<CGradient*> changed;
  for (CGradientObj* item : items) {
    const CSmartHandle<CGradient> h = item ? item->GetGradient() : CSmartHandle<CGradient>();
    if (!h.IsNull() && !h->IsEqual(&gradient)) changed.push_back(h.GetPointer());
  }
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || changed.empty()) return false;
  DocUpdateScope scope(doc);
  root->LogChange(CString(u"Edit library gradient ") + items.front()->GetName());
  // In place: every fill that shares a gradient shows the new one.
  for (CGradient* g : changed) g->CopyFrom(&gradient, false);
  for (CGradientObj* item : items)
    if (item) item->SetModifiedUp();
  root->SetModifiedUp();
  root->UpdateAllViews();
  return true;
}

bool EditGradientItems(CDorvoDoc* doc, const std::vector<CGradientObj*>& items, wxWindow* parent) {
  if (items.empty() || !items.front() || items.front()->GetGradient().IsNull()) return false;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CGradientPropertiesDlg dialog(parent, *items.front()->GetGradient(), items.front()->GetName(),
                                root ? root->GetSwfVersion() : 8);
  if (RunModalDialog(dialog) == wxID_OK) SetGradients(doc, items, dialog.GetGradient());
  return true;
}

bool AddToLibrary(CDorvoDoc* doc, CDorvoObj& item, const std::function<bool(CString& name)>& askName) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !askName) return false;
  const CString proposal = root->ProposeLibraryCopyName(item.GetName().IsEmpty() ? item.GetNameOrTypeName() : item.GetName());
  CString name;
  for (;;) {
    name = proposal;
    if (!askName(name)) return false;
    name.Trim();
    if (!name.IsEmpty()) break;
    AfxMessageBox(kEmptyName, MB_OK | MB_ICONINFORMATION);
  }
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  return root->DuplicateLibraryItem(&item, name) != nullptr;
}

bool AddColorToLibrary(CDorvoDoc* doc, const CColor& colour, const std::function<bool(CString& name)>& askName) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !askName) return false;
  CString name;
  for (;;) {
    name = CString();
    if (!askName(name)) return false;
    name.Trim();
    if (!name.IsEmpty()) break;
    AfxMessageBox(kEmptyName, MB_OK | MB_ICONINFORMATION);
  }
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  const size_t before = doc->GetStateList() ? doc->GetStateList()->GetCount() : 0;
  root->LogChange(CString(u"Add fill ") + name + CString(u" to library"));
  const bool recorded = (doc->GetStateList() ? doc->GetStateList()->GetCount() : 0) > before;
  const bool added =
      root->AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(colour)), name, true, nullptr);
  if (!added) {
    if (recorded) doc->DropLastUndoState();
    return false;
  }
  root->SetModifiedUp();
  doc->SetModifiedFlag(TRUE);
  return true;
}

namespace {

constexpr UINT kUnknownSource = 7536;
constexpr UINT kErrorReadingFile = 6007;
constexpr UINT kImportAborted = 7251;

// How an image's pixels were taken from their source file: the top two
// bits of the pixels' source word set, the bitmap character of the id in
// the low 30 bits of an SWF file; the top bit alone, the frame of that
// index of a multi-frame image (GIF); neither, the whole file.
constexpr DWORD kFromSwf = 0xC0000000u, kFromFrame = 0x80000000u, kSourceIndex = 0x3FFFFFFFu;

// The bitmap character `id` of an SWF file (only that character is read).
bool LoadFromSwfFile(CBitsJPEG& out, const CString& file, DWORD id) {
  if (id == 0 || id > 0xFFFF) return false;
  CSwfFile swf(nullptr);
  // The frames of a file read for one character do not count.
  swf.Open(file, int(id));
  auto* bits = dynamic_cast<CBitsCore*>(swf.GetCharacterMap().Lookup(WORD(id)));
  if (!bits || bits->GetBits().IsNull() || bits->GetBits()->GetWidth() <= 0) return false;
  out.GetBitsForWrite()->Copy(*bits->GetBits());
  return true;
}

// One frame of a multi-frame image file.
bool LoadIndexedImage(CBitsJPEG& out, const CString& file, int frame) {
  std::vector<BYTE> bytes;
  if (!ReadImageFileBytes(file.ToUtf8(), bytes) || bytes.empty()) return false;
  SDecodedImage image;
  if (!DecodeGifImage(bytes.data(), bytes.size(), SImageLimits(), image, frame)) return false;
  SetBitsFromDecoded(out, image, file);
  return !out.GetBits().IsNull();
}

// Reads a library image's pixels again from its source file: -1 when the
// source file is not known, 0 when it does not read, 1 when reloaded. An
// image taken from an SWF file's character or from one frame of a GIF is
// read from there again, else from the whole file.
int ReloadImage(CImageObj& image) {
  const CSmartHandle<CBitsJPEG> bits = image.GetBits();
  if (bits.IsNull() || bits->GetBits().IsNull()) {
    if (image.GetFileName().IsEmpty() && image.GetSourceFileName().IsEmpty()) return -1;
    return 0;
  }
  const DWORD source = bits->GetBits()->GetSourceId();
  CString file = bits->GetBits()->GetFileName();
  if (file.IsEmpty()) file = image.GetFileName();
  if (file.IsEmpty()) file = image.GetSourceFileName();
  if (file.IsEmpty()) return -1;
  CBitsJPEG loaded;
  bool read = false;
  if ((source & kFromSwf) == kFromSwf) read = LoadFromSwfFile(loaded, file, source & kSourceIndex);
  if (!read && (source & kFromFrame)) read = LoadIndexedImage(loaded, file, int(source & kSourceIndex));
  if (!read) read = LoadBitsFromFile(loaded, file);
  if (!read || loaded.GetBits().IsNull()) return 0;
  // In place: every fill and object that shares the image shows the file;
  // the pixels keep the word that says where they came from.
  CBitsObj* pixels = bits->GetBitsForWrite();
  pixels->Copy(*loaded.GetBits());
  pixels->SetSourceId(source);
  return 1;
}

// Reads a library sound's or video's media again from its source file:
// -1 when the source file is not known, 0 when it does not read, 1 when
// reloaded, 2 when it read the same media (nothing to change).
int ReloadMedia(CMediaCharacter* character) {
  const CString file = character ? CString(character->GetMedia().GetPath()) : CString();
  if (file.IsEmpty() || !character) return -1;
  CMediaObj fresh;
  if (const UINT error = OpenMediaFile(fresh, file.ToUtf8(), character->HasVideo())) {
    // An aborted import has said so already; any other failure says why.
    if (error != kImportAborted) {
      const CString reason = HasString(error) ? LoadString(error) : CString();
      AfxMessageBox(FormatString(kErrorReadingFile, FileNameOfPath(file), reason), MB_OK | MB_ICONERROR);
    }
    return 0;
  }
  fresh.SetPath(file);
  if (fresh.IsEqual(character->GetMedia())) return 2;
  // In place: every object and action that plays the item hears the file.
  character->EditMedia().Copy(fresh);
  return 1;
}

}  // namespace

bool ReloadContent(CDorvoDoc* doc, const std::vector<CDorvoObj*>& items) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // Library images, sounds and videos, and the movie's own sounds and
  // videos (their media is read again where they share it).
  std::vector<CDorvoObj*> images;
  for (CDorvoObj* item : items)
    if (dynamic_cast<CImageObj*>(item) || dynamic_cast<CMediaContentObj*>(item) || dynamic_cast<CMediaStreamObj*>(item))
      images.push_back(item);
  if (!root || images.empty()) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  // `read`: some item read its file again (the same content counts);
  // `any`: some item changed.
  bool recorded = false, any = false, read = false, unknown = false;
  size_t states = 0;
  for (CDorvoObj* image : images) {
    auto* stream = dynamic_cast<CMediaStreamObj*>(image);
    CMediaCharacter* streamed = stream ? dynamic_cast<CMediaCharacter*>(stream->GetMediaCore().GetPointer()) : nullptr;
    const CString file = stream ? (streamed ? CString(streamed->GetMedia().GetPath()) : CString())
                                : static_cast<CContentObj*>(image)->GetFileName();
    if (file.IsEmpty() && image->GetSourceFileName().IsEmpty()) {
      unknown = true;
      continue;
    }
    if (!recorded) {
      const size_t before = doc->GetStateList() ? doc->GetStateList()->GetCount() : 0;
      root->LogChange(CString(u"Reload content"));
      states = (doc->GetStateList() ? doc->GetStateList()->GetCount() : 0) - before;
      recorded = true;
    }
    auto* medium = dynamic_cast<CMediaContentObj*>(image);
    const int reloaded = stream   ? ReloadMedia(streamed)
                         : medium ? ReloadMedia(medium->GetCharacter())
                                  : ReloadImage(*static_cast<CImageObj*>(image));
    if (reloaded < 0) unknown = true;
    if (reloaded > 0) read = true;
    if (reloaded == 1) {
      image->SetModifiedUp();
      any = true;
    }
  }
  // A reload that read nothing leaves no undo entry behind; one that read
  // the same content again keeps its "Reload content" and succeeded.
  if (recorded && !read && states > 0) doc->DropLastUndoState();
  if (any) root->UpdateAllViews();
  if (unknown) AfxMessageBox(kUnknownSource, MB_OK | MB_ICONINFORMATION);
  return read;
}

}  // namespace content_edit
