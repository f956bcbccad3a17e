// Classes declared in a script file: finding the declarations at the top
// level of the text, and the registration code of one class (its package
// objects, then the declaration passes of its body).
#include "script/compiler/compile_script.h"
#include "platform/resources.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"
#include "swf/format/swf_writer.h"

namespace {

// A dotted name read from the lexer ("a.b.C"); empty when there is none.
CString ReadDottedName(CScriptLexer& lexer) {
  CString name;
  while (lexer.Token().IsIdentifier()) {
    name += lexer.Token().GetText();
    lexer.NextToken();
    if (!lexer.Token().IsPunctuator(u'.')) break;
    name += u".";
    lexer.NextToken();
  }
  return name;
}

// Reads a declaration header after its modifiers, the lexer on the keyword;
// false when the text is not one (it is then left to the statement parser).
bool ReadClassHeader(CScriptLexer& lexer, SScriptClassDeclaration& d) {
  d.isInterface = lexer.Token().IsIdentifier(u"interface");
  lexer.NextToken();
  d.qualifiedName = ReadDottedName(lexer);
  if (d.qualifiedName.IsEmpty() || d.qualifiedName.Right(1) == u".") return false;
  if (lexer.Token().IsIdentifier(u"extends")) {
    lexer.NextToken();
    // An interface may extend several; a class one.
    for (;;) {
      const CString base = ReadDottedName(lexer);
      if (base.IsEmpty()) return false;
      d.extends += d.extends.IsEmpty() ? base : u"," + base;
      if (!d.isInterface || !lexer.Token().IsPunctuator(u',')) break;
      lexer.NextToken();
    }
  }
  if (!d.isInterface && lexer.Token().IsIdentifier(u"implements")) {
    lexer.NextToken();
    for (;;) {
      const CString name = ReadDottedName(lexer);
      if (name.IsEmpty()) return false;
      d.implements += d.implements.IsEmpty() ? name : u"," + name;
      if (!lexer.Token().IsPunctuator(u',')) break;
      lexer.NextToken();
    }
  }
  if (!lexer.Token().IsPunctuator(u'{')) return false;
  d.bodyStart = lexer.TokenStart().sourceOffset;
  int depth = 0;
  while (!lexer.Token().IsEnd() && lexer.Token().kind != CScriptToken::kError) {
    if (lexer.Token().IsPunctuator(u'{')) ++depth;
    if (lexer.Token().IsPunctuator(u'}') && --depth == 0) {
      d.bodyEnd = lexer.TokenStart().sourceOffset + 1;
      lexer.NextToken();
      return true;
    }
    lexer.NextToken();
  }
  return false;
}

// The package objects a class lives in: each segment below "_global" made
// an empty object unless it exists.
void EmitPackageObjects(CSwf& w, const CString& package) {
  CString current(u"_global");
  int start = 0;
  for (int i = 0; i <= package.GetLength(); ++i) {
    if (i < package.GetLength() && package[i] != u'.' && package[i] != u'/') continue;
    const CString segment = package.Mid(start, i - start);
    start = i + 1;
    if (segment.IsEmpty()) continue;
    if (current == u"_global") {
      w.GetVariableNamed(segment);
      w.ActionPushUndefined();
      w.ActionEquals2();
      w.ActionNot();
    } else {
      w.ActionPushString(segment);
      w.CallMethodOnPath(1, current, CString(u"hasOwnProperty"));
    }
    LONG present = -1;
    w.ActionIf(present);
    w.PushAssignTarget(current, segment);
    w.ActionPushInteger(0);
    w.ActionInitObject();
    w.SetMemberOrVariable(current, segment);
    w.PatchBranchHere(present);
    current += u"." + segment;
  }
}

}  // namespace

void FindScriptClassDeclarations(const CString& text, std::vector<SScriptClassDeclaration>& classes) {
  classes.clear();
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_readOriginal = true;
  lexer.Reset();
  int depth = 0;
  bool afterDot = false;
  while (!lexer.Token().IsEnd() && lexer.Token().kind != CScriptToken::kError) {
    const CScriptToken& t = lexer.Token();
    if (depth == 0 && !afterDot &&
        (t.IsIdentifier(u"class") || t.IsIdentifier(u"interface") || t.IsIdentifier(u"dynamic") ||
         t.IsIdentifier(u"intrinsic"))) {
      SScriptClassDeclaration d;
      d.start = lexer.TokenStart().sourceOffset;
      while (lexer.Token().IsIdentifier(u"dynamic") || lexer.Token().IsIdentifier(u"intrinsic")) {
        (lexer.Token().IsIdentifier(u"dynamic") ? d.isDynamic : d.isIntrinsic) = true;
        lexer.NextToken();
      }
      if ((lexer.Token().IsIdentifier(u"class") || lexer.Token().IsIdentifier(u"interface")) &&
          ReadClassHeader(lexer, d)) {
        classes.push_back(d);
        afterDot = false;
      }
      continue;
    }
    if (t.IsPunctuator(u'{')) ++depth;
    if (t.IsPunctuator(u'}') && depth > 0) --depth;
    afterDot = t.IsPunctuator(u'.');
    lexer.NextToken();
  }
}

CString BlankScriptClassDeclarations(const CString& text, const std::vector<SScriptClassDeclaration>& classes) {
  std::u16string chars(text.c_str(), size_t(text.GetLength()));
  for (const SScriptClassDeclaration& d : classes)
    for (int i = d.start; i < d.bodyEnd && i < int(chars.size()); ++i)
      if (chars[size_t(i)] != u'\n' && chars[size_t(i)] != u'\r') chars[size_t(i)] = u' ';
  return CString(chars.c_str());
}

bool CompileClassDefinition(const CString& text, const SScriptClassDeclaration& d, CSwf& w, CDorvoObj* owner) {
  if (d.isInterface || d.isIntrinsic) return true;
  // The body alone, at its place in the text (so that positions hold).
  std::u16string chars(text.c_str(), size_t(text.GetLength()));
  for (int i = 0; i < int(chars.size()); ++i)
    if ((i < d.bodyStart || i >= d.bodyEnd) && chars[size_t(i)] != u'\n' && chars[size_t(i)] != u'\r')
      chars[size_t(i)] = u' ';
  CScriptSourceReader reader{CString(chars.c_str())};
  reader.Restart();
  CScriptLexer lexer(&reader);
  if (w.GetSwfVersion() < 5) {
    // Classes are functions and objects: nothing of them exists in SWF 4.
    lexer.Reset();
    ResetScriptErrorState();
    CString header = text.Mid(d.start, d.bodyStart - d.start);
    header.Trim();
    RecordFirstScriptError(header);
    ReportExpectingWithin(&lexer, LoadString(8838), LoadString(8816), QuoteScriptText(header));
    ReportPendingScriptError(LoadString(8834), &lexer);
    return false;
  }
  const int dot = d.qualifiedName.ReverseFind(u'.');
  const CString className = dot < 0 ? d.qualifiedName : d.qualifiedName.Mid(dot + 1);
  if (dot > 0) EmitPackageObjects(w, d.qualifiedName.Left(dot));
  bool ok = true;
  auto pass = [&](int kind) {
    const int n = ok ? CompileEventBody(&lexer, &w, owner, d.qualifiedName, className, kind, &ok) : 0;
    return n;
  };
  if (pass(1) < 1) pass(2);
  if (ok && !d.extends.IsEmpty()) w.EmitPrototypeLink(d.qualifiedName, d.extends);
  for (int kind = 3; kind <= 6; ++kind) pass(kind);
  return ok;
}
