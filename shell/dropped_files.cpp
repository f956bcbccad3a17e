/*
 * Sorts a drop into files to open and files to import, and works through the imports first, so
 * that they go to the movie active before any dropped document opens. OnDropFiles only copies the
 * names and queues HandleDroppedFiles through CallAfter. The movie is asked for again after a File
 * New, and the list of imported objects is kept in step with it, because the closing selection
 * works on that one document.
 */
#include "shell/dropped_files.h"

#include <wx/app.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_convert.h"
#include "shell/movie_documents.h"

namespace {

constexpr UINT kUnableToRead = 7814;
constexpr UINT kCancelled = 7102;
constexpr UINT kDropCaption = 7249;
constexpr UINT kAddRemaining = 6207;
// Longer paths are no file names the desktop hands over.
constexpr int kMaxPath = 4096;

bool OpensAsDocument(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  const int slash = path.ReverseFind(u'/');
  // The dot must follow the last slash: in "/a.b/c" the dot is at 2 and the slash at 4, so the
  // file has no extension and is imported.
  if (dot < 0 || dot < slash) return false;
  CString ext = path.Mid(dot);
  ext.MakeLower();
  return ext == u".qmv" || ext == u".qbk" || ext == u".qpj";
}

CDorvoDoc* ActiveMovie() {
  CDorvoApp* app = CDorvoApp::Get();
  return app && app->GetMovieDocuments() ? app->GetMovieDocuments()->GetActiveMovieDocument() : nullptr;
}

}  // namespace

void HandleDroppedFiles(CDorvoFrame& frame, const std::vector<CString>& paths) {
  std::vector<CString> open, import;
  for (const CString& p : paths) {
    if (p.IsEmpty() || p.GetLength() > kMaxPath) continue;
    (OpensAsDocument(p) ? open : import).push_back(p);
  }
  frame.Raise();
  std::vector<CDorvoObj*> imported;
  CDorvoDoc* doc = ActiveMovie();
  for (size_t i = 0; doc && i < import.size(); ++i) {
    if (!doc->GetDocObj()->HasChildren() || !doc->HasMovieContent()) {
      // Nothing to add to (the start screen): a new movie takes the files.
      frame.ExecuteCommand(cmd::kFileNew);
      doc = ActiveMovie();
      // Objects gathered so far belong to the former movie and must not be selected under the new
      // one's update scope.
      imported.clear();
      if (!doc) break;
    }
    CDocObj* root = doc->GetDocObj();
    // ImportFile takes this by reference, so the general text stands when a failure sets no other
    // reason.
    UINT reason = kUnableToRead;
    CDorvoObj* object = nullptr;
    {
      DocUpdateScope scope(doc);
      root->LogChange(CString(u"Import"));
      object = root->ImportFile(-1, import[i], false, reason);
    }
    if (object) {
      imported.push_back(object);
      continue;
    }
    if (reason == kCancelled || reason == 1) continue;
    MessageBoxRequest box;
    box.caption = LoadString(kDropCaption);
    const CString text = LoadString(reason) + CString(u"\n") + import[i];
    // With a, b and c to import, a failure of a or b asks Yes or No, and No ends the imports; a
    // failure of c offers only OK. Either way the selection and the documents to open still
    // follow.
    const bool more = i + 1 < import.size();
    box.text = more ? FormatString(kAddRemaining, text) : text;
    box.style = (more ? MB_YESNO : MB_OK) | MB_ICONWARNING;
    if (Services().ShowMessageBox(box).answer == IDNO && more) break;
  }
  if (doc && !imported.empty()) {
    DocUpdateScope scope(doc);
    Services().BeginWaitCursor();
    bool first = true;
    for (CDorvoObj* object : imported) {
      CDorvoObj* parent = object->GetParent();
      if (!parent) continue;
      if (first)
        parent->SelectOnly(object, true);
      else
        parent->AddChildToSelection(object, true);
      first = false;
    }
    Services().EndWaitCursor();
  }
  CDorvoApp* app = CDorvoApp::Get();
  for (const CString& p : open)
    if (app && app->GetMovieDocuments()) app->GetMovieDocuments()->OpenDocumentFile(p);
}

bool CFrameDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
  std::vector<CString> paths;
  for (const wxString& n : names) paths.push_back(FromWx(n));
  // After the drop has ended: the imports may show messages.
  CDorvoFrame* frame = &m_frame;
  wxTheApp->CallAfter([frame, paths] { HandleDroppedFiles(*frame, paths); });
  return true;
}
