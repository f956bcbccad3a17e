#include "model/model_services.h"

namespace {

// Never destroyed: objects that live until the program ends may still ask
// the services when they go at exit.
IModelServices& Headless() {
  static IModelServices* headless = new IModelServices;
  return *headless;
}

IModelServices* g_services = nullptr;
SelectedTextCheck g_selectedTextCheck = nullptr;

}  // namespace

IModelServices& ModelServices() { return g_services ? *g_services : Headless(); }

IModelServices* SetModelServices(IModelServices* services) {
  IModelServices* old = g_services;
  g_services = services;
  return old;
}

void SetSelectedTextCheck(SelectedTextCheck check) { g_selectedTextCheck = check; }

void RunSelectedTextCheck(CDorvoObj& text) {
  if (g_selectedTextCheck) g_selectedTextCheck(text);
}
