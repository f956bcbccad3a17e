#include "model/model_services.h"

namespace {

IModelServices g_headless;
IModelServices* g_services = &g_headless;

}  // namespace

IModelServices& ModelServices() { return *g_services; }

IModelServices* SetModelServices(IModelServices* services) {
  IModelServices* old = g_services == &g_headless ? nullptr : g_services;
  g_services = services ? services : &g_headless;
  return old;
}
