// Defaults of the interfaces through which the symbols reach the script
// front end, the document and the graphic object before those install their
// own.
#include "components/values/qj_value.h"
#include "model/doc_root.h"
#include "model/shape_object_factory.h"
#include "model/script_bridge.h"
#include "base/values/matrix3.h"

namespace {

// The defaults are never destroyed: objects that live until the program
// ends may still ask them when they go at exit.
IScriptFrontEnd& DefaultFrontEnd() {
  // Built on the first call, so code running before main can already ask for it.
  static IScriptFrontEnd* none = new IScriptFrontEnd;
  return *none;
}
// Null means nothing is installed. The functions below test these pointers on every call, so an
// installed service takes effect at the next call.
IScriptFrontEnd* g_frontEnd = nullptr;
IScriptEngineBridge* g_engine = nullptr;
RectangleShapeFactory g_shapeFactory = nullptr;
NewShapeFactory g_newShapeFactory = nullptr;
PathRecordReader g_pathReader = nullptr;
ShapeMerger g_shapeMerger = nullptr;

}  // namespace

// A reference taken before SetScriptFrontEnd still names the former front end, so ask again after
// a change.
IScriptFrontEnd& ScriptFrontEnd() { return g_frontEnd ? *g_frontEnd : DefaultFrontEnd(); }

// Hands back the previous pointer, null if there was none, so a caller can put it back later; null
// restores the default. Nothing is deleted here: ownership stays with the caller.
IScriptFrontEnd* SetScriptFrontEnd(IScriptFrontEnd* frontEnd) {
  IScriptFrontEnd* old = g_frontEnd;
  g_frontEnd = frontEnd;
  return old;
}

IScriptEngineBridge& ScriptEngineBridge() {
  static IScriptEngineBridge* none = new IScriptEngineBridge;
  return g_engine ? *g_engine : *none;
}

IScriptEngineBridge* SetScriptEngineBridge(IScriptEngineBridge* bridge) {
  IScriptEngineBridge* old = g_engine;
  g_engine = bridge;
  return old;
}

NativeScriptMethodTable::~NativeScriptMethodTable() { delete[] m_objects; }

// The first entry with the name wins, and `out` is left untouched when none matches.
bool NativeScriptMethodTable::Find(const CString& name, CQJValue& out) {
  for (size_t i = 0; i < m_count; ++i) {
    if (name != m_methods[i].name) continue;
    // One slot per method, allocated together at the first match and filled one at a time as names
    // are asked for.
    if (!m_objects) m_objects = new CQJValue[m_count];
    // A filled slot is reused, so later lookups give the value made first. If the bridge returns
    // undefined, the slot still counts as empty and the next lookup asks again.
    if (m_objects[i].IsUndefined())
      m_objects[i] = ScriptEngineBridge().MakeNativeFunction(CString(m_methods[i].name), m_methods[i].callback);
    out = m_objects[i];
    return true;
  }
  return false;
}

void IDocRoot::GetViewMatrix(CMatrix3& out) { out.SetIdentity(); }

CSymbolObj* CreateRectangleShapeObject(CDorvoObj* owner, const CDoubleRect& rect, const CColor& fill,
                                       const CString& name) {
  // Without a factory the result is null, so callers must test it.
  return g_shapeFactory ? g_shapeFactory(owner, rect, fill, name) : nullptr;
}

RectangleShapeFactory SetRectangleShapeFactory(RectangleShapeFactory factory) {
  RectangleShapeFactory old = g_shapeFactory;
  g_shapeFactory = factory;
  return old;
}

NewShapeFactory SetNewShapeFactory(NewShapeFactory factory) {
  NewShapeFactory old = g_newShapeFactory;
  g_newShapeFactory = factory;
  return old;
}

CSymbolObj* MakeNewShapeObject(CSymbolObj* container, CSymbolObj* shapeTemplate, const SNewShapeRequest& request) {
  return g_newShapeFactory ? g_newShapeFactory(container, shapeTemplate, request) : nullptr;
}

PathRecordReader SetPathRecordReader(PathRecordReader reader) {
  PathRecordReader old = g_pathReader;
  g_pathReader = reader;
  return old;
}

bool ReadPathRecords(CSymbolObj* shape, std::vector<SPathRecordPoints>& out) {
  // Cleared before the tests, so a failure for want of a reader or shape leaves no points from an
  // earlier call.
  out.clear();
  return g_pathReader && shape && g_pathReader(shape, out);
}

ShapeMerger SetShapeMerger(ShapeMerger merger) {
  ShapeMerger old = g_shapeMerger;
  g_shapeMerger = merger;
  return old;
}

bool CanMergeShapeObjects() { return g_shapeMerger != nullptr; }

CSymbolObj* MergeShapeObjects(CSymbolObj* container, const std::vector<SShapeMergeSource>& sources) {
  // A true CanMergeShapeObjects only says that a merger is installed: a null container still gives
  // null here.
  return g_shapeMerger && container ? g_shapeMerger(container, sources) : nullptr;
}
