// The option pages of the stage tools, shown in the Options area below the
// tools palette while their tool is current. CToolSubDlg is their base: a
// page knows its movie and the current tool through the accessors its host
// gives it, loads the movie's settings for its tool and writes back the
// ones the user changed. The settings belong to the movie (saved with it)
// and are not undone: no undo entry is made for them.
//
// CToolPencilDlg: the pencil's and the knife's smoothing ("Smooth:") and
// whether the smoothing is adjusted after each stroke ("After"). The amount
// commits when its field loses the focus or on Enter, the box when clicked.
//
// CToolKeyframeDlg: the motion path tool's speed ("Speed:", in pixels per
// frame), from which each new keyframe's duration follows. It commits like
// the pencil's amount; a value that is no number above 0 is refused.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

class CDorvoDoc;
class CFlatCheckBox;
class wxTextCtrl;

class CToolSubDlg : public wxPanel {
 public:
  struct Host {
    // The movie the stage shows (null: none).
    std::function<CDorvoDoc*()> document;
    // The name of the current stage tool ("pencil", "knife" ...).
    std::function<std::string()> tool;
  };
  CToolSubDlg(wxWindow* parent, Host host);

  // Reads the movie's settings for the page's tool (when that tool is
  // current and there is a movie) and shows them.
  void LoadPage();
  // Writes the values shown that differ from the movie's: 1 when one was
  // stored, 0 when nothing changed, the tool is not the page's or there is
  // no movie.
  virtual int ApplyPage() = 0;
  // Whether the page edits the settings of the current tool.
  virtual bool CanEditTool() const = 0;

 protected:
  virtual void LoadToolSettings() {}
  virtual void ShowValues() = 0;
  CDorvoDoc* GetDocument() const { return m_host.document ? m_host.document() : nullptr; }
  std::string GetTool() const { return m_host.tool ? m_host.tool() : std::string(); }
  // Set while the page fills its controls: their events are not edits.
  bool m_bLoading = false;

 private:
  Host m_host;
};

class CToolPencilDlg : public CToolSubDlg {
 public:
  static constexpr int kSmoothing = 2345;
  static constexpr int kAfter = 2344;
  CToolPencilDlg(wxWindow* parent, Host host);

  int ApplyPage() override;
  bool CanEditTool() const override;
  int GetSmoothing() const { return m_smoothing; }
  bool GetAfter() const { return m_after; }

 protected:
  void LoadToolSettings() override;
  void ShowValues() override;

 private:
  // Reads the controls; false (with a message) when the amount is not a
  // whole number.
  bool ReadControls();
  wxTextCtrl* m_pSmoothing = nullptr;
  CFlatCheckBox* m_pAfter = nullptr;
  int m_smoothing = 50;
  bool m_after = false;
};

class CToolKeyframeDlg : public CToolSubDlg {
 public:
  static constexpr int kSpeed = 2346;
  CToolKeyframeDlg(wxWindow* parent, Host host);

  int ApplyPage() override;
  bool CanEditTool() const override;
  double GetSpeed() const { return m_speed; }

 protected:
  void LoadToolSettings() override;
  void ShowValues() override;

 private:
  wxTextCtrl* m_pSpeed = nullptr;
  double m_speed = 10;
};
