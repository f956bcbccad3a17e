#include "document/dorvo_doc_template.h"

#include "document/document_windows.h"
#include "document/dorvo_doc.h"

IMPLEMENT_DYNAMIC(DorvoDocTemplate, CDocTemplate)

const char16_t DorvoDocTemplate::kDocString[] =
    u"Tessal\nMovie\nDorvo Movie\nDorvo Movies (*.qmv)\n.qmv\nDorvo.Movie\nDorvo Movie\n";

DorvoDocTemplate::DorvoDocTemplate(Factories factories)
    : CDocTemplate(kResourceId, CString(kDocString), std::move(factories)) {}

IMovieDocumentWindows& DorvoDocTemplate::GetWindows() const {
  static IMovieDocumentWindows headless;
  return m_pWindows ? *m_pWindows : headless;
}

CDocTemplate::Confidence DorvoDocTemplate::MatchDocType(const CString& path, CDocument*& match) {
  Confidence answer = CDocTemplate::MatchDocType(path, match);
  if (answer == yesAttemptForeign) {
    const CString ext = ExtensionOfPath(path);
    if (ext.CompareNoCase(CString(u".qbk")) == 0 || ext.CompareNoCase(CString(u".qpj")) == 0)
      answer = yesAttemptNative;
  } else if (answer == yesAlreadyOpen) {
    if (auto* doc = dynamic_cast<CDorvoDoc*>(match); doc && doc->IsAfterOpenPending()) {
      doc->SetAfterOpenPending(false);
      if (CDocObj* root = doc->GetDocObj()) root->RunHookEvent(HOOK_AFTER_OPEN);
    }
  }
  return answer;
}

std::vector<CDorvoDoc*> DorvoDocTemplate::GetVisibleDocuments() const {
  std::vector<CDorvoDoc*> out;
  for (CDocument* d : m_docs)
    if (auto* doc = dynamic_cast<CDorvoDoc*>(d); doc && !doc->IsAfterOpenPending()) out.push_back(doc);
  return out;
}
