#include "document/html_template.h"

#include <pugixml.hpp>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "files/file_location.h"
#include "model/util/text_files.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

CString g_builtInForTests;

const char16_t* const kReserved[] = {u"testinbrowser", u"bgcolor",  u"version",          u"swfwidth",
                                     u"swfheight",     u"id",       u"movie",            u"generator",
                                     u"hasanchor",     u"keywords", u"defauthor",        u"fscommandtags",
                                     u"keywordscommenttags", u"urlscommenttags", u"anchortags", u"adtag"};

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != CString(u"/")) folder += u'/';
  return folder;
}

bool EqualsNoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(CString(b)) == 0; }

CString HexColour(const CColor& c) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  CString out(u"#");
  for (BYTE v : {c.GetRed(), c.GetGreen(), c.GetBlue()}) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

CString ValueText(const CQJValue& v) {
  if (v.GetKind() == CQJValue::kBool) return CString(v.ToBoolean() ? u"true" : u"false");
  if (v.IsUndefined() || v.IsNull()) return CString();
  return v.ToString();
}

}  // namespace

CString HtmlEscape(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// ---- the location -----------------------------------------------------------------------

CString HtmlTemplateFiles::GetFolderName() {
  const CString text = LoadString(8134);
  return text.IsEmpty() ? CString(u"HTMLTemplates") : text;
}

CString HtmlTemplateFiles::GetDefaultName() {
  const CString text = LoadString(8107);
  return text.IsEmpty() ? CString(u"default") : text;
}

void HtmlTemplateFiles::SetBuiltInFolderForTests(const CString& folder) { g_builtInForTests = folder; }

CString HtmlTemplateFiles::GetBuiltInFolder() {
  if (!g_builtInForTests.IsEmpty()) return WithSlash(g_builtInForTests);
  return WithSlash(FindInstalledDataFolder(GetFolderName()));
}

CString HtmlTemplateFiles::GetDefaultFile() {
  const CString folder = GetBuiltInFolder();
  if (folder.IsEmpty()) return CString();
  return folder + GetDefaultName() + GetExtension();
}

CString HtmlTemplateFiles::GetChosenDefaultFile() {
  const CString chosen = CHTMLTemplateLocation().GetDefaultFilePath();
  return chosen.IsEmpty() ? GetDefaultFile() : chosen;
}

// ---- reading and declaring --------------------------------------------------------------

CString LoadHtmlTemplateText(CString& name, bool* eightBit) {
  if (eightBit) *eightBit = false;
  if (name.IsEmpty()) name = HtmlTemplateFiles::GetDefaultFile();
  if (name.IsEmpty()) return CString();
  name = NormalizeStoredPath(name);
  if (name[0] != u'/' && name.Find(u':') < 0) name = HtmlTemplateFiles::GetBuiltInFolder() + name;
  const int slash = name.ReverseFind(u'/');
  const CString file = slash >= 0 ? name.Mid(slash + 1) : name;
  if (file.ReverseFind(u'.') <= 0) name += HtmlTemplateFiles::GetExtension();
  CFile f;
  if (!f.Open(name, CFile::modeRead | CFile::typeBinary)) return CString();
  try {
    bool narrow = false;
    CString text = ReadTextFileWithBOM(f, &narrow);
    if (eightBit) *eightBit = narrow;
    return text;
  } catch (const CException&) {
    return CString();
  }
}

bool DeclareHtmlTemplateParameters(const CString& templateName, CDorvoObj* node) {
  CString name = templateName;
  const CString text = LoadHtmlTemplateText(name);
  if (text.IsEmpty()) return false;
  ScanHtmlTemplateParameters(text, node);
  return true;
}

void ScanHtmlTemplateParameters(const CString& text, CDorvoObj* node) {
  if (node) node->ClearComponentParameters();
  int from = 0;
  for (;;) {
    const int open = text.Find(CString(u"[["), from);
    if (open < 0) break;
    const int contentStart = open + 2;
    const int close = text.Find(CString(u"]]"), contentStart);
    const CString content = close >= 0 ? text.Mid(contentStart, close - contentStart) : CString();
    // A "[[" inside a block is a block of its own.
    from = contentStart;
    const char16_t first = content.IsEmpty() ? 0 : content[0];
    if (first == u'(' || first == u'#') continue;
    if (first != u'<') {
      DeclareHtmlTemplateParameter(node, content, content, 3, 1, CString(), CString(), false);
      continue;
    }
    pugi::xml_document xml;
    const std::string body = "<parameters>" + content.ToUtf8() + "</parameters>";
    if (!xml.load_buffer(body.data(), body.size())) continue;
    // The block may hold its own <parameters> root or its parameters alone.
    pugi::xml_node root = xml.child("parameters");
    if (root.child("parameters")) root = root.child("parameters");
    static const char* const kFields[] = {"name", "prompt", "type", "control", "controlparams", "assocproperty",
                                          "export"};
    for (pugi::xml_node parameter : root.children("parameter")) {
      CString values[7];
      for (int i = 0; i < 7; ++i) values[i] = CString::FromUtf8(parameter.attribute(kFields[i]).value());
      for (pugi::xml_node child : parameter.children()) {
        if (child.type() != pugi::node_element) continue;
        pugi::xml_node firstChild = child.first_child();
        if (!firstChild || (firstChild.type() != pugi::node_pcdata && firstChild.type() != pugi::node_cdata))
          continue;
        for (int i = 0; i < 7; ++i)
          if (std::string(child.name()) == kFields[i]) values[i] = CString::FromUtf8(firstChild.value());
      }
      DeclareHtmlTemplateParameterFromText(node, values[0], values[1], values[2], values[3], values[4], values[5],
                                           values[6]);
    }
  }
}

void DeclareHtmlTemplateParameterFromText(CDorvoObj* node, const CString& name, const CString& prompt,
                                          const CString& type, const CString& control,
                                          const CString& controlParams, const CString& assocProperty,
                                          const CString& exported) {
  const bool isExported = !exported.IsEmpty() && ParseBoolText(exported);
  const int controlCode = control.IsEmpty() ? 1 : ParseAuthorControlType(control);
  const int typeCode = type.IsEmpty() ? 3 : ParseAuthorParameterType(type);
  DeclareHtmlTemplateParameter(node, name, prompt, typeCode, controlCode, controlParams, assocProperty, isExported);
}

bool IsReservedHtmlPlaceholder(const CString& name) {
  for (const char16_t* r : kReserved)
    if (name == CString(r)) return true;
  return false;
}

void DeclareHtmlTemplateParameter(CDorvoObj* node, const CString& name, const CString& prompt, int type,
                                  int control, const CString& controlParams, const CString& assocProperty,
                                  bool exported) {
  if (!node) return;
  CComponentArrays& arrays = node->GetComponentArraysMutable();
  for (const CString& existing : arrays.paramNames)
    if (existing == name) return;
  if (IsReservedHtmlPlaceholder(name)) return;
  arrays.paramNames.push_back(name);
  arrays.paramTexts2.push_back(prompt);
  arrays.paramTexts3.push_back(CString());
  arrays.paramTypes.push_back(type);
  arrays.paramControlKinds.push_back(control);
  arrays.paramTexts4.push_back(controlParams);
  arrays.paramTexts5.push_back(CString());
  arrays.paramAssociated.push_back(assocProperty);
  arrays.paramExported.push_back(exported);
  arrays.paramFlags2.push_back(false);
  CQJObjectBase* params = node->GetParametersObject(true);
  if (!params) return;
  CQJValue current;
  if (params->GetProperty(name, current, true) && !current.IsUndefined()) return;
  CQJValue value;
  switch (type) {
    case 1:
    case 2:
    case 5: value = CQJValue(0.0); break;
    case 3: value = CQJValue(CString()); break;
    case 4: value = CQJValue(false); break;
    default: break;
  }
  params->SetProperty(name, value, false);
}

namespace {

// The code of a name in a table, compared without case; -1 when absent.
template <size_t N>
int LookupNoCase(const std::pair<const char16_t*, int> (&table)[N], const CString& text) {
  for (const auto& [name, code] : table)
    if (EqualsNoCase(text, name)) return code;
  return -1;
}

}  // namespace

int ParseAuthorParameterType(const CString& text) {
  static const std::pair<const char16_t*, int> kTypes[] = {
      {u"Group", 0},  {u"Int", 1},           {u"Number", 2},           {u"String", 3},
      {u"Boolean", 4}, {u"Color", 5},        {u"Documentation", 6},    {u"ObjectProperties", 7},
      {u"FileList", 8}, {u"ImageList", 8},   {u"FileOpen", 9},         {u"Folder", 10}};
  return LookupNoCase(kTypes, text);
}

int ParseAuthorControlType(const CString& text) {
  static const std::pair<const char16_t*, int> kControls[] = {
      {u"group", 0},        {u"edit", 1},          {u"list", 2},           {u"combo", 3},
      {u"spin", 4},         {u"color+alpha", 5},   {u"color", 6},          {u"large edit", 8},
      {u"URL", 9},          {u"Local file", 10},   {u"Static text", 11},   {u"properties", 12},
      {u"Other File", 13},  {u"File List", 13},    {u"Audio File", 14},    {u"Video File", 15},
      {u"Image File", 16},  {u"Animation File", 17}, {u"Vector File", 18}, {u"Text File", 19},
      {u"checkbox", 20},    {u"pushbutton", 21},   {u"popup edit", 22},    {u"folderCtrl", 23}};
  return LookupNoCase(kControls, text);
}

bool ParseBoolText(const CString& text) {
  return EqualsNoCase(text, u"true") || EqualsNoCase(text, u"yes") || text == CString(u"1");
}

// ---- the page -----------------------------------------------------------------------------

CString WriteHtmlPage(CDocObj& movie, const CString& templateText, const CString& swfFileName) {
  double width = 0, height = 0;
  movie.GetStageSize(width, height);
  CQJObjectBase* params = movie.GetExportSettings() ? movie.GetExportSettings()->GetParametersObject(true) : nullptr;
  auto parameter = [&](const CString& name) {
    CQJValue v;
    if (params && params->GetProperty(name, v, false)) return ValueText(v);
    return CString();
  };
  const bool fullSize = parameter(CString(u"fullsize")) == CString(u"true");
  auto reserved = [&](const CString& name, CString& out) {
    if (name == CString(u"movie")) out = swfFileName;
    else if (name == CString(u"bgcolor")) out = HexColour(movie.GetBackground());
    else if (name == CString(u"version")) out = CString::FromInt(movie.GetSwfVersion());
    else if (name == CString(u"swfwidth")) out = fullSize ? CString(u"100%") : CString::FromInt(std::lround(width));
    else if (name == CString(u"swfheight")) out = fullSize ? CString(u"100%") : CString::FromInt(std::lround(height));
    else if (name == CString(u"id")) out = movie.GetName().IsEmpty() ? CString(u"movie") : movie.GetName();
    else if (name == CString(u"generator")) out = movie.GetCreatorString();
    else if (name == CString(u"hasanchor")) out = CString(movie.HasNamedAnchors() ? u"true" : u"false");
    else if (name == CString(u"testinbrowser")) out = CString(u"false");
    else if (IsReservedHtmlPlaceholder(name)) out.Empty();
    else return false;
    return true;
  };
  CString page;
  int at = 0;
  while (at < templateText.GetLength()) {
    const int open = templateText.Find(CString(u"[["), at);
    if (open < 0) break;
    const int close = templateText.Find(CString(u"]]"), open + 2);
    if (close < 0) break;
    page += templateText.Mid(at, open - at);
    const CString content = templateText.Mid(open + 2, close - open - 2);
    const char16_t first = content.IsEmpty() ? 0 : content[0];
    if (first != u'<' && first != u'(' && first != u'#') {
      CString value;
      if (!reserved(content, value)) value = parameter(content);
      page += HtmlEscape(value);
    }
    at = close + 2;
  }
  page += templateText.Mid(at);
  return page;
}
