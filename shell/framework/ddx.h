// Dialog data exchange: moving values between a dialog's members and its
// controls (found by id), in both directions, with the framework's number
// and text conversions. DoDataExchange of a dialog, page or panel calls
// these; UpdateData runs it.
#pragma once

#include <exception>
#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class wxWindow;

// The values of undefined reals: the largest double.
inline constexpr double kUndefinedReal = 1.7976931348623157e308;

class CDataExchange {
 public:
  CDataExchange(wxWindow* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

  wxWindow* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: from the controls into the members

  // The control of that id in the dialog (null when there is none).
  wxWindow* Control(int id) const;
  // Ends the exchange as failed (a validation refused the value), with the
  // focus on the control.
  [[noreturn]] void Fail(int id);
};

// Thrown by CDataExchange::Fail; UpdateData catches it.
// Runs `exchange` over the controls of `window` (from the controls when
// `saveAndValidate`); FALSE when a validation refused a value.
BOOL RunDataExchange(wxWindow* window, BOOL saveAndValidate, const std::function<void(CDataExchange*)>& exchange);

struct CDataExchangeFailure : std::exception {
  int id = 0;
  const char* what() const noexcept override { return "data exchange failed"; }
};

// The text conversions of the helpers below, without controls.
namespace ddx_text {
CString Real(double v, int precision = 15);           // "%.*g"
double ParseReal(const CString& text);                // "%lf" of at most 400 characters; 0 when unparsable
CString RealOrUndefined(double v, bool allowUndefined);
// Parses text unless it is "---" with undefined allowed (then `v` stays).
void ParseRealOrUndefined(const CString& text, double& v, bool allowUndefined);
// True when `v` was outside [lo, hi] (or not a number: then lo) and has
// been clamped.
bool Clamp(double& v, double lo, double hi);
CString ToMultiline(const CString& s, bool multiline);  // member text to control text
CString FromMultiline(const CString& s);                // control text to member text
}  // namespace ddx_text

// Plain text, check boxes, choices and integers.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, bool& value);
// The selected item of a choice, combo or list box (-1 when none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);

// The framework's helpers.
void DDX_Real(CDataExchange* pDX, int id, double& v);
// Precision 6 stores into a float, any other into a double.
void DDX_RealPrecision(CDataExchange* pDX, int id, void* v, double shown, int precision);
void DDX_RealOrUndefined(CDataExchange* pDX, int id, double& v, bool allowUndefined);
void DDV_ClampReal(CDataExchange* pDX, int id, double& v, double lo, double hi, int precision);
void DDX_IntText(CDataExchange* pDX, int id, int& v);
void DDX_TextKeepScroll(CDataExchange* pDX, int id, CString& s);
void DDX_MultilineText(CDataExchange* pDX, int id, CString& s);
