// The actions that send the player to the browser or the network: getURL,
// the movie and variable loads with their level forms, unloadMovie, mailTo
// and the call into the browser page. Their fields are literal-or-
// expression texts.
#pragma once

#include "model/action_obj.h"

class CActionGotoURL : public CActionObj {
  DECLARE_SERIAL(CActionGotoURL)
 public:
  static constexpr BYTE kSchema = 5;
  // How variables are sent: none, GET or POST.
  enum EMethod : int { kNoVariables = 0, kGet = 1, kPost = 2 };

  CActionGotoURL() = default;
  explicit CActionGotoURL(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  // Empty URL and window fields show placeholders.
  CString GetListText() const override;

  void SetURL(const CString& url, bool isExpression) {
    m_url = url;
    m_urlIsExpression = isExpression ? 1 : 0;
  }
  void SetWindow(const CString& window, bool isExpression) {
    m_window = window;
    m_windowIsExpression = isExpression ? 1 : 0;
  }
  void SetMethod(int method) { m_method = method; }
  const CString& GetURL() const { return m_url; }
  const CString& GetWindow() const { return m_window; }
  int GetMethod() const { return m_method; }
  bool IsURLExpression() const { return m_urlIsExpression != 0; }
  bool IsWindowExpression() const { return m_windowIsExpression != 0; }

 protected:
  // The script text with these URL and window texts in the fields.
  virtual CString BuildText(const CString& url, const CString& window) const;
  CString UrlArgument(const CString& url) const;

 private:
  int m_urlIsExpression = 0;
  CString m_url;
  int m_windowIsExpression = 0;
  CString m_window;
  int m_method = kNoVariables;
};

class CActionLoadMovie : public CActionGotoURL {
  DECLARE_SERIAL(CActionLoadMovie)
 public:
  static constexpr BYTE kSchema = 5;
  CActionLoadMovie() = default;
  CActionLoadMovie(CDorvoObj* owner, bool intoLevel, bool loadVariables)
      : CActionGotoURL(owner), m_level(intoLevel ? CString(u"0") : CString()), m_loadVariables(loadVariables ? 1 : 0) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;

  // True for the target form: an empty level text, or a negative constant;
  // false for a level (`level` holds a constant one).
  bool HasTargetPath(int& level) const;
  const CString& GetLevel() const { return m_level; }
  void SetLevel(const CString& text) {
    if (text != m_level) m_level = text;
  }
  bool IsLoadVariables() const { return m_loadVariables != 0; }
  void SetLoadVariables(bool on) { m_loadVariables = on ? 1 : 0; }

 protected:
  CString BuildText(const CString& url, const CString& window) const override;

 private:
  CString m_level;
  int m_loadVariables = 0;
};

class CActionUnloadMovie : public CActionLoadMovie {
  DECLARE_SERIAL(CActionUnloadMovie)
 public:
  static constexpr BYTE kSchema = 2;
  CActionUnloadMovie() = default;
  CActionUnloadMovie(CDorvoObj* owner, bool intoLevel) : CActionLoadMovie(owner, intoLevel, false) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;

 protected:
  CString BuildText(const CString& url, const CString& window) const override;
};

class CActionMailto : public CActionObj {
  DECLARE_SERIAL(CActionMailto)
 public:
  static constexpr BYTE kSchema = 4;
  enum EField : int { kTo, kCc, kSubject, kBody, kFieldCount };
  CActionMailto() = default;
  explicit CActionMailto(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  void SetField(EField f, const CString& text, bool isExpression) {
    m_texts[f] = text;
    m_isExpression[f] = isExpression ? 1 : 0;
  }
  const CString& GetField(EField f) const { return m_texts[f]; }
  bool IsFieldExpression(EField f) const { return m_isExpression[f] != 0; }

 private:
  CString m_texts[kFieldCount];
  int m_isExpression[kFieldCount] = {};
};

class CActionJavascript : public CActionObj {
  DECLARE_SERIAL(CActionJavascript)
 public:
  static constexpr BYTE kSchema = 4;
  CActionJavascript() = default;
  explicit CActionJavascript(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  void SetScript(const CString& text, bool isExpression) {
    m_script = text;
    m_scriptIsExpression = isExpression ? 1 : 0;
  }
  const CString& GetScript() const { return m_script; }
  bool IsScriptExpression() const { return m_scriptIsExpression != 0; }

 private:
  int m_scriptIsExpression = 0;
  CString m_script;
};
