// The runner of author-component hook scripts. Movie objects hand their hook
// runs to it; the design-time script engine installs it. Without one, hooks
// have nothing to run and every run succeeds.
#pragma once

class CDorvoObj;

class IComponentHookRunner {
 public:
  virtual ~IComponentHookRunner() = default;
  // Runs hook `hook` (EHook) of `object`; false when it failed.
  virtual bool RunHook(CDorvoObj* object, int hook) = 0;
  // Applies changed parameter values to the object (Apply hooks included).
  virtual bool ApplyParameterChanges(CDorvoObj* object) = 0;
  // Re-applies the component as a whole.
  virtual bool Apply(CDorvoObj* object) = 0;
};

// The installed runner, or null.
IComponentHookRunner* GetComponentHookRunner();
void SetComponentHookRunner(IComponentHookRunner* runner);

// Whether the hooks of every movie's root (its wizard scripts) are skipped,
// so that a wizard can be opened and edited without its scripts taking
// over. Process-wide, off at start, not stored; the Author Wizard panel's
// check box sets it.
bool IgnoreWizardScripts();
void SetIgnoreWizardScripts(bool on);
