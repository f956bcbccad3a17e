// The font list of the text page: the installed families and the player's
// device-font names whose face is installed, with a section of the six
// faces picked most recently at the top (each also stays in the full list,
// under a double line). FontComboModel holds the list's rules without a
// toolkit; CFontCombo is the owner-drawn control.
#pragma once

#include <functional>
#include <vector>

#include <wx/odcombo.h>
#include <wx/timer.h>

#include "platform/cstring.h"

class FontComboModel {
 public:
  static constexpr int kMaxRecent = 6;
  enum Kind { kDeviceName = 0, kFamily = 2 };
  struct Face {
    CString name;
    int kind = kFamily;
  };

  // Rebuilds the full list from the installed families (names beginning
  // with "@" are left out) and the device names whose mapped face is
  // installed; the recent section keeps those of its faces still listed.
  void Fill(const std::vector<CString>& families, const std::function<CString(const CString&)>& mapDevice);
  // The items as the list shows them: the recent section, then every face.
  std::vector<Face> Items() const;
  int RecentCount() const { return int(m_recent.size()); }
  const std::vector<CString>& GetRecent() const { return m_recent; }
  bool Contains(const CString& face) const;
  // Puts a listed face first in the recent section (moving it when it is
  // there already); the seventh falls out.
  void AddToRecent(const CString& face);
  // The item to select for a face: its entry in the full list (not the
  // recent one); the default face when the face is not listed; -1 when
  // neither is.
  int IndexToSelect(const CString& face, const CString& defaultFace) const;
  // The face a commit takes: a listed text (in the list's spelling), else
  // the face the control had when it got the focus.
  CString Commit(const CString& text, const CString& atFocus) const;

 private:
  int Find(const CString& face) const;
  std::vector<Face> m_faces;
  std::vector<CString> m_recent;
};

class CTipWnd;

class CFontCombo : public wxOwnerDrawnComboBox {
 public:
  CFontCombo(wxWindow* parent, int id);
  ~CFontCombo() override;
  // Fills the list from the installed families.
  void FillFontList();
  // Shows a face ("---" for none); a face that is not listed shows the
  // default face.
  void SelectFace(const CString& face);
  // The face committed by a pick or by typing (typed text that is not a
  // listed face goes back to the face shown at focus).
  CString CommitSelection();
  const FontComboModel& GetModel() const { return m_model; }

  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t) const override { return 17; }

  // While the list is open, every half second the face of the row under
  // the mouse shows in a sample beside the list; it goes when the list
  // closes.
  static constexpr int kSampleTipMs = 500;
  void ShowSampleTip();
  CTipWnd* GetSampleTip() const { return m_tip; }

 private:
  void Rebuild();
  CTipWnd* m_tip = nullptr;
  wxTimer m_tipTimer;
  FontComboModel m_model;
  std::vector<FontComboModel::Face> m_items;
  CString m_atFocus;
};
