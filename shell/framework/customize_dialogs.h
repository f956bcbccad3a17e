// The keyboard map (a list of every command with its keys) and the
// customisation sheet (toolbar buttons, toolbars shown, keys assigned).
// Commands come from the frame's menus; run-time commands, command 33602
// and the toolbar "Hidden" are never listed.
#pragma once

#include <vector>

#include "shell/framework/customize.h"
#include "shell/framework/dialog.h"
#include "shell/framework/timer.h"

class CXMainFrame;
class wxMenuBar;

// A command as the menus name it.
struct MenuCommand {
  CString category;  // the top menu, without its mnemonic
  UINT id = 0;
  CString name;      // the item text, without mnemonic and accelerator
};
// Every customisable command of the menu bar, menu by menu.
std::vector<MenuCommand> CollectMenuCommands(wxMenuBar* bar);

// Control ids of the dialogs (tests find the controls by them).
enum CustomizeControlId : int {
  kIdKeyMapCategory = 16601,
  kIdKeyMapList = 16602,
  kIdCustomizeNotebook = 16610,
  kIdCommandCategory = 16611,
  kIdCommandList = 16612,
  kIdAddButton = 16613,
  kIdRemoveButton = 16614,
  kIdToolbarButtons = 16615,
  kIdToolbarList = 16616,
  kIdKeyCommandList = 16617,
  kIdKeyCurrent = 16618,
  kIdKeyEntry = 16619,
  kIdKeyAssign = 16620,
  kIdKeyRemove = 16621,
  // The sheet's pages: a language library names their tabs by these.
  kIdCommandsPage = 16622,
  kIdToolbarsPage = 16623,
  kIdKeyboardPage = 16624,
};

class XKeyMapDlg : public CXDialog {
 public:
  explicit XKeyMapDlg(CXMainFrame* frame);
  void CreateControls() override;
  int DoModal() override;
  // Refills the list for the selected category.
  void FillCommandList();

 private:
  CXMainFrame* m_pFrame;
  std::vector<MenuCommand> m_commands;
};

class XToolbarCustomize : public CXDialog, public XTimerBase {
 public:
  explicit XToolbarCustomize(CXMainFrame* frame);
  void CreateControls() override;
  int DoModal() override;
  void OnOK() override;
  bool OnTimer() override;

  // The customised copies, applied to the frame on OK.
  KeyboardMap m_keys;
  ToolbarSet m_bars;
  bool m_bHiddenRemoved = false;

 private:
  void FillCommands();
  void FillToolbarButtons();
  void FillKeyCommands();
  void ShowKeysOfSelected();
  CXMainFrame* m_pFrame;
  std::vector<MenuCommand> m_commands;
  int m_pendingModifiers = 0;
  int m_pendingKey = 0;
};
