/*
 * Builds and serializes two nodes that add no stream data of their own: each Serialize goes
 * straight to CDorvoObj, and the IMPLEMENT_SERIAL lines tie each class to its schema number.
 */
#include "document/content_list.h"

#include "base/content/object_stream.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CContentList, CDorvoObj, VERSIONABLE_SCHEMA | CContentList::kSchema)
IMPLEMENT_SERIAL(CExportSettingsObj, CDorvoObj, VERSIONABLE_SCHEMA | CExportSettingsObj::kSchema)

CContentList::CContentList(CDorvoObj* parent) : CDorvoObj(parent) {}

void CContentList::Serialize(CArchive& ar) { CDorvoObj::Serialize(ar); }

CExportSettingsObj::CExportSettingsObj(CDorvoObj* parent) : CDorvoObj(parent) {}

void CExportSettingsObj::Serialize(CArchive& ar) { CDorvoObj::Serialize(ar); }
