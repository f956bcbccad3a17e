/*
 * Asks GetMainMTIDocument afresh on each call, so no pointer is kept.
 */
#include "shell/framework/document_access.h"

#include "shell/framework/mti_frame.h"

CDocument* CXGetDocument::GetDocument() { return GetMainMTIDocument(); }
