// HTML templates: where they are found, how a template declares its own
// parameters ("[[name]]" and "[[<parameters>...</parameters>]]" blocks) on
// the export settings node, and the page written from a template at export
// time with the movie's values in place of its blocks.
#pragma once

#include "platform/cstring.h"

class CDocObj;
class CDorvoObj;

// The built-in HTML templates (the user's folders and chosen default are
// CHTMLTemplateLocation's, in files/): files ".qhtml", profile keys "HTMLTemplates"
// Mode, Folder and DefFile in section "Options", the folder
// "HTMLTemplates" beside the program (or in the installed data).
class HtmlTemplateFiles {
 public:
  static CString GetExtension() { return CString(u".qhtml"); }
  static CString GetKeyPrefix() { return CString(u"HTMLTemplates"); }
  // The folder name (string 8134) and the default template's name (8107).
  static CString GetFolderName();
  static CString GetDefaultName();
  // The built-in folder, ending with "/" (empty when none is found).
  static CString GetBuiltInFolder();
  // The full path of the default template.
  static CString GetDefaultFile();
  // The template a movie that uses "the default template" gets: the one
  // chosen in the Templates preferences when it exists, else the installed
  // default. The export page lists its parameters and the export writes it.
  static CString GetChosenDefaultFile();
  // Tests point the built-in folder elsewhere (empty: back to the search).
  static void SetBuiltInFolderForTests(const CString& folder);
};

// Resolves a template name to a file (updated in place), reads it with its
// byte-order mark and answers its text (empty when it cannot be read).
CString LoadHtmlTemplateText(CString& name, bool* eightBit = nullptr);
// Loads the template and declares its parameters on the node; false (and
// nothing declared) when the text is empty.
bool DeclareHtmlTemplateParameters(const CString& templateName, CDorvoObj* node);
void ScanHtmlTemplateParameters(const CString& text, CDorvoObj* node);
void DeclareHtmlTemplateParameterFromText(CDorvoObj* node, const CString& name, const CString& prompt,
                                          const CString& type, const CString& control,
                                          const CString& controlParams, const CString& assocProperty,
                                          const CString& exported);
void DeclareHtmlTemplateParameter(CDorvoObj* node, const CString& name, const CString& prompt, int type,
                                  int control, const CString& controlParams, const CString& assocProperty,
                                  bool exported);
// True for the sixteen names the page writer fills itself.
bool IsReservedHtmlPlaceholder(const CString& name);

// Names of author-component parameter types and controls, ignoring case;
// -1 for names the tables do not know.
int ParseAuthorParameterType(const CString& text);
int ParseAuthorControlType(const CString& text);
bool ParseBoolText(const CString& text);

// The page: the template's blocks replaced by the movie's values (reserved
// names, then the parameters of the export settings node); declarations
// and the "(" and "#" forms leave nothing. Values are escaped for HTML.
CString WriteHtmlPage(CDocObj& movie, const CString& templateText, const CString& swfFileName);

// Text as HTML shows it: & < > " and ' as entities.
CString HtmlEscape(const CString& text);
