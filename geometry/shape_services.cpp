#include "geometry/shape_services.h"

#include "geometry/shape_owner.h"
#include "model/dorvo_obj.h"

namespace {

// Never destroyed: shape records held by other objects that live until the
// program ends (the glyph caches) still ask it when they go at exit.
IShapeEditingServices& Headless() {
  static IShapeEditingServices* s = new IShapeEditingServices;
  return *s;
}

IShapeEditingServices* g_services = nullptr;

}  // namespace

IShapeEditingServices& ShapeEditingServices() { return g_services ? *g_services : Headless(); }

IShapeEditingServices* SetShapeEditingServices(IShapeEditingServices* services) {
  IShapeEditingServices* previous = g_services;
  g_services = services;
  return previous;
}

IShapeCoreOwner* AsShapeCoreOwner(CDorvoObj* owner) { return dynamic_cast<IShapeCoreOwner*>(owner); }
