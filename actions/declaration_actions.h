// Declarations and plain statements of the structured script: import,
// include, frame label, method declaration, return, any other statement
// held as text, throw and trace.
#pragma once

#include <vector>

#include "actions/action_fields.h"
#include "model/action_obj.h"

class CActionImport : public CActionObj {
  DECLARE_SERIAL(CActionImport)
 public:
  static constexpr BYTE kSchema = 2;
  CActionImport() = default;
  explicit CActionImport(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;

  CString GetQualifiedName() const;
  // Splits at the last "." or "/" (whichever comes later) into package and
  // class; a name without either is the class alone.
  void SetQualifiedName(const CString& text);
  const CString& GetPackageName() const { return m_packageName; }
  const CString& GetClassName() const { return m_className; }
  void SetClassName(const CString& name) {
    if (name != m_className) m_className = name;
  }

 private:
  CString m_packageName, m_className;
};

class CActionInclude : public CActionObj {
  DECLARE_SERIAL(CActionInclude)
 public:
  static constexpr BYTE kSchema = 1;
  CActionInclude() = default;
  explicit CActionInclude(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  const CString& GetFileName() const { return m_fileName; }
  void SetFileName(const CString& name) { m_fileName = name; }

 private:
  CString m_fileName;
};

// The label text is the object's name, kept as a valid label.
class CActionLabel : public CActionObj {
  DECLARE_SERIAL(CActionLabel)
 public:
  static constexpr BYTE kSchema = 2;
  CActionLabel() = default;
  explicit CActionLabel(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;

  CString GetLabel() const;
  void SetLabel(const CString& text);
  bool IsAnchor() const { return m_anchor != 0; }
  void SetAnchor(bool on) { m_anchor = on ? 1 : 0; }

 private:
  CString BuildText(const CString& label) const;

  int m_anchor = 0;
};

class CActionMethod : public CActionObj {
  DECLARE_SERIAL(CActionMethod)
 public:
  static constexpr BYTE kSchema = 4;
  // The modifiers, then the accessor flags.
  using EFlag = int;
  static constexpr EFlag kGetter = kModifierCount;
  static constexpr EFlag kSetter = kModifierCount + 1;
  static constexpr int kFlagCount = kModifierCount + 2;

  CActionMethod() = default;
  explicit CActionMethod(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;

  bool Has(EFlag f) const { return m_flags[f] != 0; }
  // Public and private clear the other access flags when they are set;
  // getter and setter clear each other.
  void Set(EFlag f, bool on);
  // Sets a modifier a statement writes. Besides Set's rules, intrinsic and
  // native clear public, private and protected, protected clears public,
  // private and internal, internal clears public, private and protected.
  void SetWritten(EFlag f);
  const CString& GetMethodName() const { return m_name; }
  const CString& GetReturnType() const { return m_returnType; }
  int GetArgumentCount() const { return int(m_arguments.size()); }
  void SetMethodName(const CString& name) { m_name = name; }
  void SetReturnType(const CString& type) { m_returnType = type; }
  void SetRestArgument(const CString& name) { m_restArgument = name; }
  void SetArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }
  // Empty past the end.
  CString GetArgument(int index) const;

 private:
  CString BuildText(const CString& name) const;

  BYTE m_flags[kFlagCount] = {};
  CString m_name, m_restArgument, m_returnType;
  std::vector<CString> m_arguments;
};

class CActionReturn : public CActionObj {
  DECLARE_SERIAL(CActionReturn)
 public:
  static constexpr BYTE kSchema = 3;
  CActionReturn() = default;
  explicit CActionReturn(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  const CString& GetValue() const { return m_value; }
  void SetValue(const CString& value) { m_value = value; }

 private:
  CString m_value;
};

// Any other statement, kept as its text (made only by loading documents).
class CActionStatement : public CActionObj {
  DECLARE_SERIAL(CActionStatement)
 public:
  static constexpr BYTE kSchema = 3;
  CActionStatement() = default;
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  // Takes the statement text (its trailing semicolons cut); the object's
  // name stays as it is.
  void SetName(const CString& text) override;
  CString GetScriptText() const override;

 private:
  CString m_statementText;
};

class CActionThrow : public CActionObj {
  DECLARE_SERIAL(CActionThrow)
 public:
  static constexpr BYTE kSchema = 1;
  CActionThrow() = default;
  explicit CActionThrow(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  const CString& GetValue() const { return m_value; }
  void SetValue(const CString& value) { m_value = value; }

 private:
  CString m_value;
};

class CActionTrace : public CActionObj {
  DECLARE_SERIAL(CActionTrace)
 public:
  static constexpr BYTE kSchema = 3;
  CActionTrace() = default;
  explicit CActionTrace(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  const CString& GetExpression() const { return m_expression; }
  void SetExpression(const CString& text) { m_expression = text; }

 private:
  CString m_expression;
};
