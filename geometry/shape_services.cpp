#include "geometry/shape_services.h"

#include "geometry/shape_owner.h"
#include "model/dorvo_obj.h"

namespace {

IShapeEditingServices& Headless() {
  static IShapeEditingServices s;
  return s;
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
