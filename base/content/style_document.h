// What fills and line styles need of the movie document they belong to: its
// SWF version, whether objects are being moved through the clipboard, and its
// library of shared colours, gradients, images and stroke styles, which fills
// and line styles may be linked to by name.
//
// The root document object implements IStyleDocument; a style holds it as its
// owner (never owned). Styles outside any document work without one: no
// library, SWF version of the active document or 8.
#pragma once

#include <memory>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"

class CArchive;
class CBitsJPEG;
class CGradient;
class CSolidColor;
class CStrokeStyle;
struct CRuntimeClass;

// The kinds of library content a style can be linked to.
enum class StyleContentKind { kSolidColor, kGradient, kImage, kStrokeStyle };

// The paste-instance dialog: asked when pasted content is linked to a library
// name that the target library holds with other content. Its answer and its
// apply-to-all flag are remembered between conflicts of one paste.
class IPasteInstanceDialog {
 public:
  enum Choice {
    kPasteCopyAndUnlink = 0,    // "Paste a copy of '%s' and break link to library content"
    kLinkToExisting = 1,        // "Paste a link to the '%s' content in this movie's library"
    kRenameLibraryContent = 2,  // "Rename library content '%s' to:"
    kLinkToOther = 3,           // "Link to other content in this library:"
  };

  virtual ~IPasteInstanceDialog() = default;
  // True when `name` is already taken among library items of that kind; the
  // dialog then proposes a free name (GetNewName).
  virtual bool MakeUniqueName(const CString& name, StyleContentKind kind) = 0;
  // The same for library symbols and other items of a run-time class.
  virtual bool MakeUniqueName(const CString& name, CRuntimeClass* itemClass) = 0;
  virtual bool IsApplyToAll() const = 0;
  // The modal run; true when the user pressed OK.
  virtual bool DoModal() = 0;
  virtual int GetChoice() const = 0;
  virtual CString GetNewName() const = 0;
  // The name of the library item picked for kLinkToOther, empty when none.
  virtual CString GetPickedItemName() const = 0;
};

class IStyleDocument {
 public:
  virtual ~IStyleDocument() = default;

  // The SWF version the document exports.
  virtual int GetSwfVersion() const = 0;
  // Set while objects are written to or read from the clipboard.
  virtual bool IsClipboardTransfer() = 0;

  // Library items by name. The result says whether an item of that name
  // exists; its content handle goes to *content (it may not resolve).
  virtual bool FindLibrarySolidColor(const CString& name, CSmartHandle<CSolidColor>* content) = 0;
  virtual bool FindLibraryGradient(const CString& name, CSmartHandle<CGradient>* content) = 0;
  virtual bool FindLibraryImage(const CString& name, CSmartHandle<CBitsJPEG>* content) = 0;
  virtual bool FindLibraryStrokeStyle(const CString& name, CSmartHandle<CStrokeStyle>* content) = 0;

  // Adds a library item holding the content under the name. With replace an
  // item of that name gives way; without it an equivalent item is reused or
  // the name made unique. True when an item is in the library afterwards; its
  // name (which may differ from the one asked) goes to *keptName.
  virtual bool AddLibrarySolidColor(const CSmartHandle<CSolidColor>& content, const CString& name, bool replace,
                                    CString* keptName) = 0;
  virtual bool AddLibraryGradient(const CSmartHandle<CGradient>& content, const CString& name, bool replace,
                                  CString* keptName) = 0;
  virtual bool AddLibraryImage(const CSmartHandle<CBitsJPEG>& content, const CString& name, bool replace,
                               CString* keptName) = 0;
  virtual bool AddLibraryStrokeStyle(const CSmartHandle<CStrokeStyle>& content, const CString& name, bool replace,
                                     CString* keptName) = 0;

  // Files of the first formats kept their bitmaps and gradients in tables of
  // the document and their fills named an entry by its index. True when the
  // document read such tables (the entry, or none for an index beyond them,
  // goes to *content); false otherwise, the word then being a registry
  // index of the process that wrote it.
  virtual bool FindOldFileGradient(unsigned /*index*/, CSmartHandle<CGradient>* /*content*/) { return false; }
  virtual bool FindOldFileImage(unsigned /*index*/, CSmartHandle<CBitsJPEG>* /*content*/) { return false; }

  // The paste-instance dialog for this document, or null when none can be
  // shown (the conflict is then treated as declined).
  virtual std::unique_ptr<IPasteInstanceDialog> CreatePasteInstanceDialog() = 0;
  // Brings the main window up to date before a modal dialog shows during a
  // load or a paste.
  virtual void RefreshMainFrameNow() = 0;
};

// The document of the active window, or null. The document subsystem
// installs the provider; without one there is no active document.
IStyleDocument* GetActiveStyleDocument();
void SetActiveStyleDocumentProvider(IStyleDocument* (*provider)());

// The document an archive reads or writes, or null: the archive's document
// when it is a style document, else what the installed resolver answers.
IStyleDocument* GetArchiveStyleDocument(CArchive& ar);
void SetArchiveStyleDocumentResolver(IStyleDocument* (*resolver)(CArchive& ar));

// The SWF version that limits gradients of a document: its own, else that of
// the active document, else 8.
int GetStyleSwfVersion(IStyleDocument* document);
