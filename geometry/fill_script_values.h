// Fills and strokes of a shape part as script values: a fill or a stroke
// becomes a plain script object ("style", "color", "colorArray",
// "posArray", "matrix", image members, "custom", "thickness") and such an
// object is written back into a fill or line style. Colours travel as
// unsigned 0xAARRGGBB, lengths in pixels.
#pragma once

#include "components/values/qj_value.h"

class CFillStyle;
class CLineStyle;
class CShapeCore;
class CShapeWithStyle;
class IStyleDocument;

// A negative index means the first style; an index beyond the array none.
CFillStyle* GetFillStyleAt(const CShapeWithStyle* part, int index);
CLineStyle* GetLineStyleAt(const CShapeWithStyle* part, int index);

// The fill at an index as a new script object ("style" "noFill" without one).
CQJObjectHandle GetFillScriptValue(IStyleDocument* document, CShapeCore* core, CShapeWithStyle* part, int index);
// Writes a fill object into the fill at an index (adding or replacing the
// fill when "style" asks for another kind).
void SetFillFromScriptValue(int index, IStyleDocument* document, CShapeCore* core, CShapeWithStyle* part,
                            const CQJValue& value);
CQJObjectHandle GetStrokeScriptValue(const CShapeWithStyle* part, int index);
void SetStrokeFromScriptValue(CShapeWithStyle* part, int index, IStyleDocument* document, CShapeCore* core,
                              const CQJValue& value);

// "noStroke", "solid", "dash", "gDash", "dot", "dashDot", "dashDotDot",
// "alternative" or "custom".
CString GetDashStyleName(const CLineStyle* line);
void ApplyDashStyleName(const CString& name, const CString& custom, CLineStyle* line);

// A part's records as a script array (null handle without a part), and back.
CQJObjectHandle GetPartScriptRecords(const CShapeWithStyle* part);
void SetPartScriptRecords(CShapeWithStyle* part, const CQJObjectHandle& records);
