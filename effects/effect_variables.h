// The script variables of an effect: every setting a type publishes to the
// design-time script engine, by name, with the field it lives in. One table
// serves the push to and the pull from the engine's scope, and the exchange
// with the settings pages, so that a type lists each setting once.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct EffectVariable {
  // kText: a text value of a settings page (the custom parameters).
  enum Kind { kInteger, kNumber, kText };
  // The settings page that shows the variable.
  enum Page {
    kTypePage,
    kCascadePage,
    kCameraPage,
    kEasingPage,
    kAudioPage,
    kVideoPage,
    kAuthorPage,
    kCustomPage,
    // Where the target goes during the effect, and where it starts.
    kMotionPage,
    kStartPage
  };
  CString name;
  Kind kind = kNumber;
  Page page = kTypePage;
  int* integer = nullptr;
  double* number = nullptr;
  // Computed from the settings and published to formulas, but no setting
  // of its own: no page shows it, and the type reads a formula's value
  // back its own way.
  bool publishedOnly = false;

  double Get() const { return kind == kInteger ? double(*integer) : *number; }
  // Integers take the script engine's integer conversion: truncated toward
  // zero, values beyond the 32-bit range or not numbers give 0.
  void Set(double v) const;
};

using EffectVariables = std::vector<EffectVariable>;

// Whether a camera point's middle code (0 XYZ, 1 XY, 2 XZ, 3 YZ, 4 X, 5 Y,
// 6 Z, anything else none) gives axis 0, 1 or 2 a middle value.
bool CameraMiddleCodeHasAxis(int code, int axis);
// The code of the axes that have a middle value.
int CameraMiddleCode(bool x, bool y, bool z);

// Marks the variables from `first` on as shown by `page`.
void SetVariablesPage(EffectVariables& vars, size_t first, EffectVariable::Page page);
// Adds a variable of an int field or a double field.
void AddVariable(EffectVariables& out, const char16_t* name, int& field);
void AddVariable(EffectVariables& out, const char16_t* name, double& field);
void AddVariable(EffectVariables& out, const CString& name, int& field);
void AddVariable(EffectVariables& out, const CString& name, double& field);

// The narrow interface through which an effect meets the design-time script
// engine: the scope that holds an effect's variables while its expressions
// run. The engine provides it; without one an effect's settings are its
// stored values.
class IEffectScriptScope {
 public:
  virtual ~IEffectScriptScope() = default;
  virtual void SetInteger(const CString& name, int value) = 0;
  virtual void SetNumber(const CString& name, double value) = 0;
  // The value the variable holds after the expressions ran; false when the
  // scope has none.
  virtual bool GetValue(const CString& name, double& value) = 0;
};

// The engine's side: a scope for an effect whose expressions it will run
// (null when it runs none), and the run itself.
class CEffectBase;
class IEffectScriptEngine {
 public:
  virtual ~IEffectScriptEngine() = default;
  // Evaluates the effect's expressions (`expressions`: variable name and
  // expression text) in `scope` after the values were pushed.
  virtual void RunExpressions(CEffectBase& effect, IEffectScriptScope& scope) = 0;
};

// The engine installed by the program (null until the design-time engine is
// installed, and in tests that install none).
IEffectScriptEngine* GetEffectScriptEngine();
void SetEffectScriptEngine(IEffectScriptEngine* engine);

// A scope that keeps the values in a table: what the engine evaluates into
// and what the settings pages read.
class CEffectVariableTable : public IEffectScriptScope {
 public:
  void SetInteger(const CString& name, int value) override { Put(name, double(value)); }
  void SetNumber(const CString& name, double value) override { Put(name, value); }
  bool GetValue(const CString& name, double& value) override;
  size_t GetCount() const { return m_values.size(); }
  const CString& GetName(size_t i) const { return m_values[i].first; }

 private:
  void Put(const CString& name, double value);
  std::vector<std::pair<CString, double>> m_values;
};
