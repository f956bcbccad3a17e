// The user's script keywords as an XML file, for the keyword dialog's import
// and export.
#pragma once

#include <set>

#include "platform/cstring.h"

// User keyword files: XML with a root "Keywords" and one element "Keyword"
// per keyword (attribute "text", or a child element "text" holding a text
// node). Import adds the keywords not already held (false when the file could
// not be read or held none); export writes UTF-8 with a byte-order mark and
// writes nothing for an empty set.
bool ImportScriptKeywords(const CString& path, std::set<CString>& keywords);
bool ExportScriptKeywords(const CString& path, const std::set<CString>& keywords);
