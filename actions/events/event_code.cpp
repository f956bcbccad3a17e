// The code of the definition kinds: functions and declarations compile from
// their header on; a class writes its registration sprite.
#include "actions/events/event_kinds.h"
#include "model/symbol_obj.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

bool CEventFunction::EmitFunctionDefinition(CSwf* writer) {
  if (m_intrinsic || m_native) return false;
  return EmitHandler(writer, false, false, false, 0, nullptr, true, false);
}

bool CEventFunction::EmitFunctionBody(CSwf* /*writer*/) {
  // Players without functions call the body's frame with the arguments in
  // root variables; that form is not written yet.
  return false;
}

bool CEventDeclaration::EmitDeclaration(CSwf* writer) {
  if (m_intrinsic || m_native) return false;
  return EmitHandler(writer, false, false, false, 0, nullptr, true, false);
}

bool CEventClass::EmitClassRegistration(CSwf* writer) {
  CSymbolObj* owner = GetOwnerSymbol();
  if (owner) owner->ClearScriptContextName();
  IEventCompiler* compiler = GetEventCompiler();
  if (!writer || !compiler) return false;
  bool written = false;
  if (!IsAllowedForTarget()) {
    compiler->ResetErrors();
    ReportNotAllowed();
    compiler->ReportPendingError();
  } else if (!m_interface && !m_intrinsic) {
    const CString exportName = CString(u"__Packages.") + GetQualifiedName();
    // An empty sprite labelled with the export name: a second registration
    // of the class finds the first one's sprite and writes nothing.
    writer->BeginDeferredOutput();
    const int id = writer->NewCharacterId();
    writer->BeginDefineSprite(id, 1);
    writer->BeginTag(SwfTag::kFrameLabel);
    writer->WriteString(exportName);
    writer->EndTag();
    writer->EndDefineSprite(true);
    const int found = writer->FindDuplicateSprite();
    writer->EndDeferredOutput();
    if (found == id || found == 0) {
      writer->WriteExportAssets(id, exportName, CString());
      writer->BeginSpriteActionBuffer(id);
      const bool savedTarget = writer->IsTargetSet();
      writer->SetTargetSetFlag(false);
      written = compiler->CompileClass(*this, *writer, m_className, GetQualifiedName(), m_extends);
      writer->SetTargetSetFlag(savedTarget);
      writer->FlushSpriteActionBuffers(id);
      writer->WriteDoInitActionTag(id);
    }
  }
  compiler->SetErrorSource(CString());
  return written;
}
