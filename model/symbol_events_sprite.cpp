// The events sprite of a symbol: code that must run once when the symbol is
// placed (declarations, functions, load handlers) and on every frame
// (enter-frame handlers) cannot sit in the symbol's own frames without
// disturbing its timeline, so it goes into a small generated sprite placed
// inside the symbol. Its first frame runs the once-only code under a guard
// variable; two more frames loop the per-frame code.
#include <algorithm>
#include <memory>
#include <vector>

#include "model/event_list.h"
#include "model/component_texts.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_sprite.h"

namespace {

// The physics support clip on the root timeline; its frames 2 to 4 start,
// step and end an object's physics.
const char16_t kPhysicsCall2[] = u"/_phy:2";
const char16_t kPhysicsCall3[] = u"/_phy:3";
const char16_t kPhysicsCall4[] = u"/_phy:4";
constexpr int kNameProperty = 11;

bool HasMembers(CDorvoObj* o) {
  if (!o) return false;
  const CComponentArrays& arrays = o->GetComponentArrays();
  return !arrays.paramNames.empty();
}

bool HasConstants(CDorvoObj* o) { return o && !o->GetComponentArrays().constNames.empty(); }

SymbolStatementsCompiler g_statementsCompiler = nullptr;

// The constants of the library master, then the symbol's own: what the
// component declares for every instance, and what this one adds.
CString ConstantsText(CDorvoObj* master, CDorvoObj& symbol) {
  CString text;
  if (master) text += BuildConstantText(*master, true);
  text += BuildConstantText(symbol, true);
  return text;
}

// One object of the parameters: the master's members, then the symbol's;
// "properties" names the same object.
CString ParametersText(CDorvoObj* master, CDorvoObj& symbol) {
  const CString mine = BuildParameterText(symbol, true, true);
  const CString theirs = master ? BuildParameterText(*master, true, true) : CString();
  CString text = BuildParametersOpening(true);
  text += theirs;
  if (!theirs.IsEmpty() && !mine.IsEmpty()) text += u",";
  text += mine;
  text += BuildParametersClosing(true);
  return text;
}

// The symbols whose events one events sprite runs: a clip placed from the
// library runs its master's events, then its own; any other symbol its own.
std::vector<CSymbolObj*> EventSources(CSymbolObj& symbol) {
  if (symbol.IsSpriteObj() && symbol.IsLibraryInstance()) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, symbol.GetSprite());
    if (master && master != &symbol) return {master, &symbol};
  }
  return {&symbol};
}

// The events that make a symbol need its events sprite.
bool IsEventsSpriteEvent(CEventObj& e) {
  return e.IsFunction() || e.IsDeclaration() || e.IsEnterFrameEvent() || e.IsLoadEvent();
}

template <class Test>
bool AnySourceEvent(CSymbolObj& symbol, Test test) {
  for (CSymbolObj* source : EventSources(symbol)) {
    source->EnsureExportEvents();
    if (AnyTopLevelEvent(source->GetExportEvents(), test)) return true;
  }
  return false;
}

struct SEventFlags {
  bool load = false, enter = false, functions = false, declarations = false;
  int swf4Functions = 0;
};

SEventFlags ScanEvents(CSymbolObj& symbol, int version) {
  SEventFlags f;
  for (CSymbolObj* source : EventSources(symbol)) {
    CSymbolScriptLock lock(source);
    source->EnsureExportEvents();
    AnyTopLevelEvent(source->GetExportEvents(), [&](CEventObj& e) {
      if (e.IsLoadEvent()) f.load = true;
      if (e.IsEnterFrameEvent()) {
        f.enter = true;
        if (e.IsIncludingFirstFrame()) f.load = true;
      }
      if (e.IsFunction()) {
        if (version >= 5) f.functions = true;
        else ++f.swf4Functions;
      }
      if (e.IsDeclaration()) f.declarations = true;
      return false;
    });
  }
  return f;
}

// Writes the events the test picks, in list order, the master's first.
template <class Test, class Emit>
void EmitEvents(CSymbolObj& symbol, Test test, Emit emit) {
  for (CSymbolObj* source : EventSources(symbol)) {
    AnyTopLevelEvent(source->GetExportEvents(), [&](CEventObj& e) {
      if (test(e)) emit(e);
      return false;
    });
  }
}

// The clip event a handler stands for in an output of `version`, with the
// key of a key press; 0 when the version has none for it.
DWORD ClipEventOf(CEventObj& e, int version, BYTE& key) {
  key = 0;
  if (e.IsLoadEvent()) return 0x1;
  if (e.IsEnterFrameEvent()) return 0x2;
  if (!e.IsOnSelfEvent()) return 0;
  const DWORD condition = e.GetFlags();
  // The events past the first eight and key presses came with SWF 6.
  if (condition != 0 && (condition & ~DWORD(kEventKeyMask)) == 0) {
    key = BYTE(condition >> kEventKeyShift);
    return version >= 6 ? kClipEventKeyPressBit : 0;
  }
  for (const SClipEventCondition& c : kClipEventConditions)
    if (c.condition == condition) return c.clipEvent > 0xFF && version < 6 ? 0 : c.clipEvent;
  return 0;
}

class CHandlerClipActions : public CSwfClipActionSource {
 public:
  // A handler of the script (`event`) or one kept as read (`kept`).
  struct SRecord {
    DWORD flags;
    BYTE key;
    CEventObj* event;
    const CActionRecords* kept;
  };
  std::vector<SRecord> records;

  int GetClipActionCount() const override { return int(records.size()); }
  DWORD GetClipEventFlags(int i) const override { return records[size_t(i)].flags; }
  BYTE GetClipKeyCode(int i) const override { return records[size_t(i)].key; }
  void WriteClipActions(CSwf& writer, int i) const override {
    const SRecord& r = records[size_t(i)];
    if (r.event)
      r.event->EmitHandlerCode(&writer, 0);
    else
      WriteActionRecords(writer, *r.kept, false);
  }
};

void CallPhysicsFrame(CSwf& writer, const char16_t* frame) {
  writer.ActionGetOwnProperty(kNameProperty);
  writer.ActionPushString(CString(frame));
  writer.ActionCall();
}

}  // namespace

bool CSymbolObj::NeedsEventsSpriteName() {
  return AnySourceEvent(*this, [](CEventObj& e) { return e.IsFunction() || e.IsDeclaration(); });
}

bool CSymbolObj::WritesClipActions(CSwf* writer) {
  if (!m_handlersAsClipActions || !writer || writer->GetMode() != CSwf::kModeExport || !IsSpriteObj()) return false;
  const int version = writer->GetSwfVersion();
  if (version < 5 || HasPhysics() || HasGuardedInitCode(writer)) return false;
  CDorvoObj* master = GetLibraryMaster();
  if (HasConstants(this) || HasConstants(master) || HasMembers(this) || HasMembers(master)) return false;
  CSymbolScriptLock lock(this);
  EnsureExportEvents();
  bool any = false;
  const bool other = AnyTopLevelEvent(GetExportEvents(), [&](CEventObj& e) {
    // Frame scripts stay in the frames.
    if (e.IsComment() || e.IsAtFrame()) return false;
    BYTE key = 0;
    if (ClipEventOf(e, version, key) == 0) return true;
    any = true;
    return false;
  });
  for (const SKeptClipAction& kept : m_keptClipActions) {
    if (ClipEventsVersion(kept.flags) > version) return false;
    any = true;
  }
  return any && !other;
}

std::unique_ptr<CSwfClipActionSource> CSymbolObj::MakeClipActionSource(CSwf* writer) {
  if (!WritesClipActions(writer)) return nullptr;
  auto source = std::make_unique<CHandlerClipActions>();
  const int version = writer->GetSwfVersion();
  AnyTopLevelEvent(GetExportEvents(), [&](CEventObj& e) {
    BYTE key = 0;
    if (const DWORD flags = e.IsAtFrame() ? 0 : ClipEventOf(e, version, key))
      source->records.push_back({flags, key, &e, nullptr});
    return false;
  });
  for (const SKeptClipAction& kept : m_keptClipActions)
    source->records.push_back({kept.flags, kept.key, nullptr, &kept.actions});
  return source;
}

bool CSymbolObj::NeedsEventsSprite(CSwf* writer) {
  if (WritesClipActions(writer)) return false;
  if (HasPhysics() || HasGuardedInitCode(writer)) return true;
  CDorvoObj* master = GetLibraryMaster();
  if (HasConstants(this) || HasConstants(master)) return true;
  if (HasMembers(this) || HasMembers(master)) return true;
  return AnySourceEvent(*this, IsEventsSpriteEvent);
}

bool CSymbolObj::NeedsOwnEventsDefinition(CSwf* writer) {
  if (!writer || writer->GetMode() != CSwf::kModeExport) return false;
  const std::vector<CSymbolObj*> sources = EventSources(*this);
  if (sources.size() < 2 || WritesClipActions(writer)) return false;
  // Constants or parameters that only repeat the master's add nothing.
  CSymbolObj& master = *sources.front();
  // The physics flag is the instance's own: the master's events clip has
  // the physics calls only when the master exposes its physics.
  if (HasPhysics() != master.HasPhysics()) return true;
  if (HasConstants(this) && BuildConstantText(*this, true) != BuildConstantText(master, true)) return true;
  if (HasMembers(this) && BuildParameterText(*this, true, true) != BuildParameterText(master, true, true)) return true;
  EnsureExportEvents();
  return AnyTopLevelEvent(GetExportEvents(), IsEventsSpriteEvent);
}

SymbolStatementsCompiler SetSymbolStatementsCompiler(SymbolStatementsCompiler compiler) {
  SymbolStatementsCompiler previous = g_statementsCompiler;
  g_statementsCompiler = compiler;
  return previous;
}

void CSymbolObj::EmitTargetParent(CSwf& writer) { writer.ActionSetTarget(CString(u"..")); }

void CSymbolObj::EmitTargetSelf(CSwf& writer) { writer.ActionSetTarget(CString()); }

LONG CSymbolObj::EmitLoadGuard(CSwf& writer) const {
  const CString guard = GetLoadLabel();
  if (writer.GetSwfVersion() >= 6) {
    writer.ActionPushString(guard);
    writer.ActionPushInteger(1);
    writer.ActionPushString(CString(u"hasOwnProperty"));
    writer.ActionCallFunction();
  } else {
    writer.ActionPushString(guard);
    writer.ActionGetVariable();
  }
  LONG skip = -1;
  writer.ActionIf(skip);
  writer.ActionPushString(guard);
  writer.ActionPushBoolean(true);
  writer.ActionSetVariable();
  return skip;
}

void CSymbolObj::ExportScript(CSwf* writer) {
  m_exportIds[1] = 0;
  if (!writer || !NeedsEventsSprite(writer)) return;
  const int version = writer->GetSwfVersion();
  const int kind = writer->GetCurrentBufferKind(), selected = writer->GetCurrentFrameSelection();
  writer->SelectStream(GetPreloadMode(), -1);

  CDorvoObj* master = GetLibraryMaster();
  const bool physics = HasPhysics();
  const bool constants = HasConstants(this) || HasConstants(master);
  const bool parameters = HasMembers(this) || HasMembers(master);
  const bool extra = HasGuardedInitCode(writer);
  const SEventFlags events = ScanEvents(*this, version);
  const bool first =
      physics || parameters || constants || extra || events.load || events.functions || events.declarations;
  const bool loop = events.enter || physics;
  int frames = (first ? 1 : 0) + (loop ? 2 : 0);
  if (version < 5 && events.swf4Functions > 0) frames = std::max(frames, 1) + events.swf4Functions;

  const int id = BeginExportTag(*writer, frames);
  m_exportIds[1] = id;
  bool targeted = false;
  auto targetParent = [&] {
    if (targeted) return;
    EmitTargetParent(*writer);
    targeted = true;
  };
  // Each segment runs on the symbol's timeline, the parent of the sprite.
  const bool savedEventsCode = writer->IsEventsCode();
  auto segment = [&](auto body) {
    targetParent();
    writer->SetEventsCode(true);
    body();
    writer->SetEventsCode(savedEventsCode);
  };

  if (first || events.swf4Functions > 0) {
    writer->BeginActionBuffer();
    LONG skip = EmitLoadGuard(*writer);
    // The guard's skip is chained past every segment through relay jumps,
    // so that no branch has to cover all the code at once.
    auto chain = [&] {
      LONG over = -1;
      writer->ActionJump(over);
      writer->PatchBranchHere(skip);
      writer->ActionJump(skip);
      writer->PatchBranchHere(over);
    };
    // Component constants and parameters are set on the symbol's timeline
    // before any of its own code runs.
    if (constants && g_statementsCompiler) {
      segment([&] { g_statementsCompiler(*writer, ConstantsText(master, *this), this); });
      chain();
    }
    if (parameters && version >= 5 && g_statementsCompiler) {
      segment([&] { g_statementsCompiler(*writer, ParametersText(master, *this), this); });
      chain();
    }
    if (physics) {
      segment([&] { CallPhysicsFrame(*writer, kPhysicsCall2); });
      chain();
    }
    if (events.functions) {
      segment([&] {
        EmitEvents(*this, [](CEventObj& e) { return e.IsFunction(); },
                   [&](CEventObj& e) { e.EmitFunctionDefinition(writer); });
      });
      chain();
    }
    if (events.declarations) {
      segment([&] {
        EmitEvents(*this, [](CEventObj& e) { return e.IsDeclaration(); },
                   [&](CEventObj& e) { e.EmitDeclaration(writer); });
      });
      chain();
    }
    if (extra) {
      segment([&] { WriteExtraInitCode(writer); });
      chain();
    }
    if (events.load) {
      segment([&] {
        EmitEvents(*this, [](CEventObj& e) { return e.IsLoadEvent(); },
                   [&](CEventObj& e) { e.EmitHandlerCode(writer, 0); });
      });
      chain();
    }
    if (loop && events.enter) {
      segment([&] {
        EmitEvents(*this, [](CEventObj& e) { return e.IsEnterFrameEvent() && e.IsIncludingFirstFrame(); },
                   [&](CEventObj& e) { e.EmitHandlerCode(writer, 0); });
      });
      chain();
    }
    if (targeted) EmitTargetSelf(*writer);
    writer->PatchBranchHere(skip);
    if (loop) {
      writer->ActionNextFrame();
      writer->ActionPlay();
    } else {
      writer->ActionStop();
    }
    writer->RestoreSavedBuffer();
    writer->WriteDoActionTag();
    writer->WriteShowFrame();
  }
  if (loop) {
    writer->WriteShowFrame();
    writer->BeginActionBuffer();
    // A target set by a frame's actions ends with them: the loop frame
    // targets the symbol's timeline again.
    bool loopTargeted = false;
    auto loopTarget = [&] {
      if (!loopTargeted) EmitTargetParent(*writer);
      loopTargeted = true;
    };
    if (physics) {
      loopTarget();
      CallPhysicsFrame(*writer, kPhysicsCall3);
    }
    if (events.enter) {
      loopTarget();
      writer->SetEventsCode(true);
      EmitEvents(*this, [](CEventObj& e) { return e.IsEnterFrameEvent(); },
                 [&](CEventObj& e) { e.EmitHandlerCode(writer, 0); });
      writer->SetEventsCode(savedEventsCode);
    }
    if (physics) CallPhysicsFrame(*writer, kPhysicsCall4);
    if (loopTargeted) EmitTargetSelf(*writer);
    writer->ActionGotoFrame(first ? 1 : 0);
    writer->ActionPlay();
    writer->RestoreSavedBuffer();
    writer->WriteDoActionTag();
    writer->WriteShowFrame();
  }
  if (version < 5 && events.swf4Functions > 0) {
    EmitEvents(*this, [](CEventObj& e) { return e.IsFunction(); }, [&](CEventObj& e) {
      writer->BeginTag(SwfTag::kFrameLabel);
      writer->WriteString(e.GetFunctionName());
      writer->EndTag();
      writer->BeginActionBuffer();
      EmitTargetParent(*writer);
      writer->SetEventsCode(true);
      e.EmitFunctionBody(writer);
      writer->SetEventsCode(savedEventsCode);
      writer->RestoreSavedBuffer();
      writer->WriteDoActionTag();
      writer->WriteShowFrame();
    });
  }
  const int written = EndExportTag(*writer, id, frames);
  m_exportIds[1] = written;
  writer->AddNamedId(written, CString(u"[") + GetName() + CString(u" Events]"));
  writer->SelectBufferOf(kind, selected);
}

void CSymbolObj::PlaceEventsSprite(CSwf* writer, int& depth) {
  if (!NeedsEventsSprite(writer)) return;
  if (m_exportIds[1] == 0) ExportScript(writer);
  if (writer && m_exportIds[1] > 0) {
    CString name(u"_");
    writer->WritePlaceObject(m_exportIds[1], nullptr, nullptr, 0, nullptr, depth, false,
                             NeedsEventsSpriteName() ? &name : nullptr, 0, 0);
  }
  ++depth;
}
