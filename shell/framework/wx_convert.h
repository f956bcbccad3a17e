// Conversions between the program's value types and wx's at the window
// boundary.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/cstring.h"
#include "platform/types.h"

// Text crosses as UTF-8 in both directions, so the result does not depend on the locale's
// encoding.
inline wxString ToWx(const CString& s) { return wxString::FromUTF8(s.ToUtf8()); }
inline CString FromWx(const wxString& s) { return CString::FromUtf8(std::string(s.utf8_str())); }

// CRect keeps edges, wxRect a size: left 10 and right 30 become x 10, width 20, and FromWx adds
// them back to 30.
inline wxRect ToWx(const CRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect FromWx(const wxRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }
inline wxPoint ToWx(const CPoint& p) { return wxPoint(p.x, p.y); }
inline CPoint FromWx(const wxPoint& p) { return CPoint(p.x, p.y); }
inline wxSize ToWx(const CSize& s) { return wxSize(s.cx, s.cy); }
inline CSize FromWx(const wxSize& s) { return CSize(s.x, s.y); }
