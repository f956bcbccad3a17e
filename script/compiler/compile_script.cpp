#include "script/compiler/compile_script.h"

#include "actions/goto_action.h"
#include "components/values/qj_scope.h"
#include "components/values/qj_value.h"
#include "model/dorvo_obj.h"
#include "platform/resources.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "model/symbol_obj.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_nodes.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// Compile-time values convert by the rules of the target version's player
// while a compile for a movie runs: folded code reads texts as numbers,
// writes numbers as texts and tests texts as that player does.
class ConversionRules {
 public:
  explicit ConversionRules(const CScriptCompileContext& ctx)
      : m_previous(CQJValue::SetSwf5Rules(!ctx.writer || ctx.Version() >= 5)),
        m_previousPlayer(CQJValue::SetPlayerRules(ctx.writer ? ctx.Version() : 0)) {}
  ~ConversionRules() {
    CQJValue::SetSwf5Rules(m_previous);
    CQJValue::SetPlayerRules(m_previousPlayer);
  }
  ConversionRules(const ConversionRules&) = delete;
  ConversionRules& operator=(const ConversionRules&) = delete;

 private:
  bool m_previous;
  int m_previousPlayer;
};

}  // namespace

namespace {

// A parser for statements in the context's place.
void PlaceParser(CScriptParser& parser, const SScriptPlace& place) {
  parser.m_inFunction = place.function;
  parser.m_inFrameEvent = place.frameEvent;
  parser.m_inFrameOrMouseEvent = place.frameOrMouseEvent;
}

// The returns of a script below SWF 5 end it: their jumps land after its
// last action.
int PatchReturnJumps(CScriptCompileContext& ctx) {
  int n = 0;
  if (ctx.writer && ctx.mode == 0) {
    for (LONG field : ctx.returnJumps) n += ctx.writer->PatchBranchHere(field);
  }
  ctx.returnJumps.clear();
  return n;
}

// The mode-0 entries over a lexer: parse (statements, or a class body for the
// declaration passes), compile, and report a failure once with " in
// statement:".
template <class Parse, class Compile>
int CompileFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx, Parse parse, Compile compile,
                     bool expression = false) {
  if (!lexer) return 0;
  lexer->Reset();
  ResetScriptErrorState();
  const ConversionRules rules(ctx);
  CScriptParser parser(lexer);
  PlaceParser(parser, ctx.place);
  CScriptHandle tree = parse(parser);
  if (!tree.IsNull() && !lexer->Token().IsEnd()) {
    ReportUnexpected(lexer, lexer->Token().GetText());
    tree.Reset();
  }
  const CString suffix = LoadString(expression ? 8831 : 8834);
  if (tree.IsNull()) {
    if (!HasScriptError()) ReportUnexpected(lexer, CString(u"EOF"));
    ReportPendingScriptError(suffix, lexer);
    ctx.ok = false;
    ctx.valueCount = 0;
    return 0;
  }
  ctx.ok = true;
  ctx.refusedStatements = 0;
  CStatementMark mark(ctx);
  int n = compile(*tree);
  // A failure no statement list took back (a script of one refused
  // statement, a refused expression) leaves nothing of the text.
  if (!ctx.ok && ctx.refusedStatements == 0 && mark.Rewind()) n = 0;
  n += PatchReturnJumps(ctx);
  if (ctx.refusedStatements > 0) ctx.ok = false;
  if (!expression && ctx.writer && ctx.writer->HasOverflow()) {
    ctx.ok = false;
    ctx.valueCount = 0;
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportScriptTooComplex(lexer, ctx.owner ? ctx.owner->GetFullPath() : CString());
  } else if (!ctx.ok && !HasScriptError()) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportUnknownScriptError(lexer);
  }
  if (!ctx.ok) ReportPendingScriptError(suffix, lexer);
  return n;
}

}  // namespace

int CompileStatementsFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx) {
  return CompileFromLexer(
      lexer, ctx, [](CScriptParser& parser) { return parser.ParseStatementList(); },
      [&ctx](CScript& tree) { return EmitDiscard(tree, ctx); });
}

int CompileExpressionFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx) {
  return CompileFromLexer(
      lexer, ctx, [](CScriptParser& parser) { return parser.ParseExpression(false); },
      [&ctx](CScript& tree) { return EmitValue(tree, ctx); }, true);
}

int CompileEventBodyFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx, int kind) {
  return CompileFromLexer(
      lexer, ctx, [](CScriptParser& parser) { return parser.ParseClassBody(); },
      [&ctx, kind](CScript& tree) { return EmitEventBody(ctx, tree, kind); });
}

namespace {

// The owner's place: its enclosing symbol and timeline parent.
void SetOwner(CScriptCompileContext& ctx, CDorvoObj* owner) {
  ctx.owner = owner;
  if (!owner) return;
  ctx.enclosingSymbol = owner->GetEnclosingSymbol();
  ctx.timelineParent = owner->GetTimelineParent();
}

// Parses the statements and runs them in the context's mode. Modes 1 to 3
// report a failure once with the suffix of their kind (the diagnostics of
// the code pass are left as they are).
int RunModeFromLexer(CScriptLexer* lexer, CScriptCompileContext& ctx) {
  if (!lexer) return 0;
  lexer->Reset();
  const ConversionRules rules(ctx);
  CScriptParser parser(lexer);
  PlaceParser(parser, ctx.place);
  CScriptHandle tree = parser.ParseStatementList();
  if (!tree.IsNull() && !lexer->Token().IsEnd()) tree.Reset();
  if (tree.IsNull()) {
    ctx.ok = false;
    return 0;
  }
  ctx.ok = true;
  const int n = Emit(*tree, ctx) + PatchReturnJumps(ctx);
  if (!ctx.ok && ctx.mode >= 1 && ctx.mode <= 3) {
    if (!HasScriptError()) {
      RecordFirstScriptError(GetScriptErrorState().nodeText);
      ReportUnknownScriptError(lexer);
    }
    ReportPendingScriptError(LoadString(ctx.mode == 1 ? 8830 : 8833), lexer);
  }
  return n;
}

int RunMode(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, int mode, const SScriptPlace& place) {
  CScriptCompileContext ctx(writer, mode);
  SetOwner(ctx, owner);
  ctx.place = place;
  return RunModeFromLexer(lexer, ctx);
}

}  // namespace

int CompileEventBody(CScriptLexer* lexer, CSwf* writer, CDorvoObj* event, const CString& definitionTarget,
                     const CString& functionName, int kind, bool* ok) {
  CScriptCompileContext ctx(writer, 0);
  SetOwner(ctx, event);
  ctx.definitionTarget = definitionTarget;
  ctx.functionName = functionName;
  const int n = CompileEventBodyFromLexer(lexer, ctx, kind);
  if (ok) *ok = ctx.ok;
  return n;
}

int CompileEventScriptMode1(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place) {
  return RunMode(lexer, writer, owner, 1, place);
}

int CompileEventScriptMode2(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place) {
  return RunMode(lexer, writer, owner, 2, place);
}

int CompileEventScriptMode3(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, const SScriptPlace& place) {
  return RunMode(lexer, writer, owner, 3, place);
}

std::vector<CString> CollectEventMediaNames(CScriptLexer* lexer, CDorvoObj* owner, const SScriptPlace& place) {
  CScriptCompileContext ctx(nullptr, 3);
  SetOwner(ctx, owner);
  ctx.place = place;
  RunModeFromLexer(lexer, ctx);
  return std::move(ctx.names);
}

int CompileEventScriptMode4(CScriptLexer* lexer, std::vector<CString>& names, bool& usesStop,
                            bool& usesFrameNavigation, bool& usesPreloadContent, CDorvoObj* owner,
                            std::vector<CString>* anchors, const SScriptPlace& place) {
  CScriptCompileContext ctx(nullptr, 4);
  SetOwner(ctx, owner);
  ctx.place = place;
  const int n = RunModeFromLexer(lexer, ctx);
  names = std::move(ctx.names);
  if (anchors) *anchors = std::move(ctx.anchorNames);
  usesStop = ctx.usesStop;
  usesFrameNavigation = ctx.usesFrameNavigation;
  usesPreloadContent = ctx.usesPreloadContent;
  return n;
}

int CompileEventScriptMode5(CScriptLexer* lexer, std::vector<CString>& declaredNames, CDorvoObj* owner,
                            const SScriptPlace& place) {
  CScriptCompileContext ctx(nullptr, 5);
  SetOwner(ctx, owner);
  ctx.place = place;
  const int n = RunModeFromLexer(lexer, ctx);
  declaredNames = std::move(ctx.declaredNames);
  return n;
}

bool CheckEventScript(CScriptLexer* lexer, CDorvoObj* owner, const SScriptPlace& place) {
  CScriptCompileContext ctx(nullptr, 6);
  SetOwner(ctx, owner);
  ctx.place = place;
  RunModeFromLexer(lexer, ctx);
  return ctx.ok;
}

int CompileStatementsText(const CString& text, CScriptCompileContext& ctx) {
  if (text.IsEmpty()) return 0;
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  return CompileStatementsFromLexer(&lexer, ctx);
}

int CompileExpressionText(const CString& text, CScriptCompileContext& ctx) {
  if (text.IsEmpty()) return 0;
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  return CompileExpressionFromLexer(&lexer, ctx);
}

int CompileStatementsForObject(CScriptLexer* lexer, CSwf* writer, CDorvoObj* owner, bool* ok) {
  CScriptCompileContext ctx(writer, 0);
  SetOwner(ctx, owner);
  const int n = CompileStatementsFromLexer(lexer, ctx);
  if (ok) *ok = ctx.ok;
  return n;
}

int CompileExpressionForObject(const CString& text, CSwf* writer, CDorvoObj* owner, bool* ok) {
  CScriptCompileContext ctx(writer, 0);
  SetOwner(ctx, owner);
  const int n = CompileExpressionText(text, ctx);
  if (ok) *ok = ctx.ok;
  return n;
}

int CompileScriptMode0(const CString& text, CSwf* writer, CDorvoObj* owner, bool* ok) {
  CScriptCompileContext ctx(writer, 0);
  SetOwner(ctx, owner);
  const int n = CompileStatementsText(text, ctx);
  if (ok) *ok = ctx.ok;
  return n;
}

bool CheckScriptSyntax(const CString& text, bool asStatements, bool asObjectScript, CDorvoObj* object) {
  ResetScriptErrorState();
  if (text.IsEmpty()) return true;
  CScriptSourceReader reader(text);
  reader.Reload(object ? object->GetFullPath() : CString());
  CScriptLexer lexer(&reader);
  lexer.Reset();
  bool valid = false;
  if (asObjectScript) {
    // The events are parsed with their bodies and kept nowhere.
    SScriptEventRun run;
    run.checkOnly = true;
    run.object = dynamic_cast<CSymbolObj*>(object);
    valid = ParseEventsInContext(&lexer, run, false) >= 0 && run.ok;
  } else {
    CScriptParser parser(&lexer);
    valid = !(asStatements ? parser.ParseStatementList() : parser.ParseExpression(false)).IsNull();
  }
  if (!lexer.Token().IsEnd()) {
    if (!HasScriptError()) ReportUnexpected(&lexer, lexer.Token().GetText());
    valid = false;
  }
  if (!valid && !HasScriptError()) ReportUnexpected(&lexer, CString(u"EOF"));
  return valid;
}

CString ParameterNameOf(const CString& text) {
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  const CScriptToken name = lexer.Token();
  if (!name.IsIdentifier()) return CString();
  lexer.NextToken();
  if (lexer.Token().IsPunctuator(u':')) {
    // The type: a qualified name.
    do {
      lexer.NextToken();
      if (!lexer.Token().IsIdentifier()) return CString();
      lexer.NextToken();
    } while (lexer.Token().IsPunctuator(u'.'));
  }
  return lexer.Token().IsEnd() ? name.GetText() : CString();
}

namespace {

// The text parsed whole as an expression or as statements; null after an
// error, which is reported with " in expression:" when `report` is set.
CScriptHandle ParseWholeText(CScriptLexer& lexer, bool asStatements, bool report) {
  lexer.Reset();
  CScriptParser parser(&lexer);
  CScriptHandle tree = asStatements ? parser.ParseStatementList() : parser.ParseExpression(false);
  if (!tree.IsNull() && !lexer.Token().IsEnd()) {
    ReportUnexpected(&lexer, lexer.Token().GetText());
    tree.Reset();
  }
  if (tree.IsNull() && report) {
    if (!HasScriptError()) ReportUnexpected(&lexer, CString(u"EOF"));
    ReportPendingScriptError(LoadString(8831), &lexer);
  }
  return tree;
}

// After a failed run or compile: the error reported once with " in
// expression:".
void ReportExpressionFailure(CScriptLexer& lexer) {
  if (!HasScriptError()) {
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportUnknownScriptError(&lexer);
  }
  ReportPendingScriptError(LoadString(8831), &lexer);
}

}  // namespace

void EvaluateText(CQJValue& out, const CString& text, CScriptCompileContext& ctx, bool asStatements,
                  bool resetDiagnostics) {
  out = CQJValue();
  if (resetDiagnostics) ResetScriptErrorState();
  if (text.IsEmpty()) return;
  const ConversionRules rules(ctx);
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  CScriptHandle tree = ParseWholeText(lexer, asStatements, resetDiagnostics);
  if (tree.IsNull()) {
    ctx.ok = false;
    return;
  }
  ctx.ok = true;
  Evaluate(*tree, out, &ctx);
  if (!ctx.ok) ReportExpressionFailure(lexer);
}

bool CompileTargetExpression(CSwf& writer, const CString& text) {
  ResetScriptErrorState();
  CScriptCompileContext ctx(&writer, 0);
  const ConversionRules rules(ctx);
  CScriptSourceReader reader(text);
  reader.Restart();
  CScriptLexer lexer(&reader);
  CScriptHandle tree = ParseWholeText(lexer, false, true);
  if (tree.IsNull()) return false;
  ctx.ok = true;
  ctx.valueWanted = true;
  CScript* expression = tree.GetPointer();
  // Below SWF 5 a target given by eval is the path its argument makes.
  if (ctx.Version() < 5 && expression->IsEvalCall()) {
    auto* call = static_cast<CScript_UnaryOp*>(expression);
    if (call->IsComplete()) expression = call->GetOperand().GetPointer();
  }
  EmitTargetExpression(ctx, CString(), expression);
  if (ctx.ok && writer.HasOverflow()) {
    ctx.ok = false;
    RecordFirstScriptError(GetScriptErrorState().nodeText);
    ReportScriptTooComplex(&lexer, CString());
  }
  if (!ctx.ok) ReportExpressionFailure(lexer);
  return ctx.ok;
}

namespace {
// The writer's target expressions are compiled wherever the compiler is
// part of the program.
const bool g_targetExpressionsInstalled = (SetSwfTargetExpressionCompiler(&CompileTargetExpression), true);
// So are the parameter names of the functions it writes.
const bool g_parameterNamesInstalled = (SetSwfParameterNameReader(&ParameterNameOf), true);
// And a component's constants and parameters in its events clip.
bool CompileSymbolStatements(CSwf& writer, const CString& text, CDorvoObj* owner) {
  bool ok = true;
  CompileScriptMode0(text, &writer, owner, &ok);
  return ok;
}
const bool g_symbolStatementsInstalled = (SetSymbolStatementsCompiler(&CompileSymbolStatements), true);
}  // namespace

namespace {

// The constant evaluation runs in one context and scope of its own that no
// compile shares: a constant needs no names.
CScriptCompileContext& ConstantContext() {
  static CScriptCompileContext* ctx = [] {
    static CQJScope scope;
    auto* c = new CScriptCompileContext();
    c->scope = &scope;
    return c;
  }();
  return *ctx;
}

bool ConstantInt(const CString& text, int& value) {
  CQJValue v;
  if (!IsConstantText(text, &v) || !v.IsInteger()) return false;
  value = v.ToInt();
  return true;
}

// The actions read their constant fields (frame numbers, levels) through
// the compiler wherever it is part of the program.
const bool g_constantEvaluatorInstalled = (SetScriptConstantEvaluator(&ConstantInt), true);
// And an imported frame expression whose value is a constant string names a
// label.
const bool g_constantTextEvaluatorInstalled = (SetScriptConstantTextEvaluator(&EvaluateScriptConstantString), true);

}  // namespace

bool IsConstantText(const CString& text, CQJValue* out) {
  if (text.IsEmpty()) return false;
  // A check of a field must not disturb the report of a compile around it.
  const ScriptErrorState saved = GetScriptErrorState();
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  CScriptHandle tree;
  {
    CScriptParser parser(&lexer);
    tree = parser.ParseExpression(false);
  }
  // The shared context knows no constants, so only literals and their
  // operators are constant.
  CScriptCompileContext& ctx = ConstantContext();
  ctx.ok = true;
  ctx.evaluationSteps = 0;
  ctx.evaluationDepth = 0;
  bool constant = !tree.IsNull() && lexer.Token().IsEnd() && IsConstant(*tree, &ctx);
  if (constant && out) {
    const ConversionRules rules(ctx);
    *out = CQJValue();
    Evaluate(*tree, *out, &ctx);
    constant = ctx.ok;
  }
  RestoreScriptErrorState(saved);
  return constant;
}

bool EvaluateScriptConstantString(const CString& text, CString& out) {
  CQJValue v;
  if (!IsConstantText(text, &v)) return false;
  out = v.ToString();
  return true;
}

void EvaluateScriptInScope(CQJValue& out, const CString& text, CQJScope* scope, bool& ok) {
  CScriptCompileContext ctx;
  ctx.scope = scope;
  ctx.ok = false;
  EvaluateExpressionText(out, text, ctx);
  ok = ctx.ok;
}

void EvaluateStatementsInScope(CQJValue& out, const CString& text, CQJScope* scope, bool& ok) {
  CScriptCompileContext ctx;
  ctx.scope = scope;
  EvaluateStatementsText(out, text, ctx);
  ok = ctx.ok;
}

void EvaluateExpressionText(CQJValue& out, const CString& text, CScriptCompileContext& ctx) {
  EvaluateText(out, text, ctx, false, true);
}

void EvaluateStatementsText(CQJValue& out, const CString& text, CScriptCompileContext& ctx) {
  EvaluateText(out, text, ctx, true, true);
}

bool CompileScriptActions(const CString& text, int swfVersion, std::vector<BYTE>& actions, bool foldConstants) {
  actions.clear();
  CSwf writer;
  writer.SetSwfVersion(swfVersion);
  writer.BeginActionBuffer();
  std::vector<SScriptClassDeclaration> classes;
  FindScriptClassDeclarations(text, classes);
  // A base class declared in the same text is registered before the
  // classes that extend it.
  std::vector<bool> done(classes.size(), false);
  for (size_t round = 0; round < classes.size(); ++round) {
    for (size_t i = 0; i < classes.size(); ++i) {
      if (done[i]) continue;
      bool waits = false;
      for (size_t j = 0; j < classes.size(); ++j)
        waits = waits || (j != i && !done[j] && classes[j].qualifiedName == classes[i].extends);
      if (waits && round + 1 < classes.size()) continue;
      done[i] = true;
      if (!CompileClassDefinition(text, classes[i], writer, nullptr)) return false;
    }
  }
  CScriptCompileContext ctx(&writer, 0);
  ctx.foldingDisabled = !foldConstants;
  const CString frameText = classes.empty() ? text : BlankScriptClassDeclarations(text, classes);
  CString rest = frameText;
  if (!rest.Trim().IsEmpty()) CompileStatementsText(frameText, ctx);
  if (!ctx.ok) return false;
  writer.ResetActionState();
  writer.ActionConstantPool(-1);
  writer.WriteActionEnd();
  if (writer.HasOverflow()) {
    // The pool written last can still outgrow its 16-bit length: the
    // script is refused with its message rather than silently.
    ClearScriptError();
    ReportScriptTooComplex(nullptr, CString());
    RecordFirstScriptError(CString());
    ReportPendingScriptError(LoadString(8834), nullptr);
    return false;
  }
  const BYTE* data = writer.GetBufferData();
  actions.assign(data, data + writer.GetPosition());
  return true;
}

namespace {

void Put16(std::vector<BYTE>& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}

void PutTag(std::vector<BYTE>& b, unsigned code, const std::vector<BYTE>& body) {
  if (body.size() < 0x3F) {
    Put16(b, (code << 6) | unsigned(body.size()));
  } else {
    Put16(b, (code << 6) | 0x3F);
    const size_t n = body.size();
    for (int i = 0; i < 4; ++i) b.push_back(BYTE(n >> (8 * i)));
  }
  b.insert(b.end(), body.begin(), body.end());
}

}  // namespace

std::vector<BYTE> BuildScriptMovie(int swfVersion, const std::vector<BYTE>& actions) {
  // The header (its length filled in at the end), then the frame 0..550 x
  // 0..400 pixels (twips, 15-bit fields); 12 frames a second, one frame.
  std::vector<BYTE> b = {'F', 'W', 'S', BYTE(swfVersion), 0, 0, 0, 0,
                         0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00};
  Put16(b, 12 << 8);
  Put16(b, 1);
  PutTag(b, SwfTag::kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
  PutTag(b, SwfTag::kDoAction, actions);
  PutTag(b, SwfTag::kShowFrame, {});
  PutTag(b, SwfTag::kEnd, {});
  const size_t n = b.size();
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = BYTE(n >> (8 * i));
  return b;
}
