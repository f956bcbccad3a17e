// The actions that control a timeline or dragging: play, stop,
// removeMovieClip, stopDrag, stopAllSounds and startDrag. The first three
// address a timeline through the base target path.
#pragma once

#include "model/action_obj.h"

// Declares actions that each supply a command name, a script statement and an archive record on
// top of CActionObj. Five of them add no data members. The start-drag action adds a lock
// expression and a rectangle, which its setters and loader fill and its text builder reads.
class CActionPlay : public CActionObj {
  DECLARE_SERIAL(CActionPlay)
 public:
  // The same number stands in the class's IMPLEMENT_SERIAL line, so keep the two in step.
  static constexpr BYTE kSchema = 1;
  CActionPlay() = default;
  explicit CActionPlay(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  bool HasSettings() const override { return false; }
  CString GetScriptText() const override;
};

class CActionStop : public CActionObj {
  DECLARE_SERIAL(CActionStop)
 public:
  static constexpr BYTE kSchema = 1;
  CActionStop() = default;
  explicit CActionStop(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  bool HasSettings() const override { return false; }
  CString GetScriptText() const override;
};

// Unlike play and stop, this class leaves HasSettings at the base answer.
class CActionRemoveSprite : public CActionObj {
  DECLARE_SERIAL(CActionRemoveSprite)
 public:
  static constexpr BYTE kSchema = 1;
  CActionRemoveSprite() = default;
  explicit CActionRemoveSprite(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
};

class CActionStopDrag : public CActionObj {
  DECLARE_SERIAL(CActionStopDrag)
 public:
  static constexpr BYTE kSchema = 1;
  CActionStopDrag() = default;
  explicit CActionStopDrag(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  bool HasSettings() const override { return false; }
  CString GetScriptText() const override;
};

class CActionStopSounds : public CActionObj {
  DECLARE_SERIAL(CActionStopSounds)
 public:
  static constexpr BYTE kSchema = 1;
  CActionStopSounds() = default;
  explicit CActionStopSounds(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  bool HasSettings() const override { return false; }
  CString GetScriptText() const override;
};

// The lock and the rectangle are kept as expression texts and go into the script as they stand,
// without quotes.
class CActionStartDrag : public CActionObj {
  DECLARE_SERIAL(CActionStartDrag)
 public:
  // Version 4 stores the lock as text; 2 and 3 store it as an integer, and 1 also stores the
  // rectangle as four doubles.
  static constexpr BYTE kSchema = 4;
  CActionStartDrag() = default;
  explicit CActionStartDrag(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  // Sets the lock-to-centre argument to "true" or "false".
  void SetLocked(bool on) override;
  CString GetScriptText() const override;
  // With a constrained rectangle, its empty fields show a placeholder.
  CString GetListText() const override;

  bool IsConstrained() const { return m_constrain != 0; }
  // Switching the constraint off keeps the rectangle texts, so switching it on again brings them
  // back.
  void SetConstrained(bool on) { m_constrain = on ? 1 : 0; }
  const CString& GetLockCenter() const { return m_lockCenter; }
  void SetLockCenter(const CString& text) { m_lockCenter = text; }
  // The rectangle, as expressions.
  void SetRectangle(const CString& left, const CString& top, const CString& right, const CString& bottom);
  const CString& GetLeft() const { return m_left; }
  const CString& GetTop() const { return m_top; }
  const CString& GetRight() const { return m_right; }
  const CString& GetBottom() const { return m_bottom; }

 private:
  // Shared by the script text and the list text, which differ only in the rectangle texts they
  // pass.
  CString BuildScriptText(const CString& left, const CString& top, const CString& right,
                          const CString& bottom) const;

  int m_constrain = 0;
  CString m_lockCenter = CString(u"false");
  // Written to the archive even while m_constrain is 0, so an unused rectangle survives saving.
  CString m_left, m_right, m_top, m_bottom;
};
