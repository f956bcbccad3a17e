/*
 * Answers which style document applies and which SWF version limits it, through two process-wide
 * hooks that stay null until something is installed; until then the lookups that need a hook
 * answer null.
 */
#include "base/content/style_document.h"

#include "platform/archive.h"
#include "platform/cross_cast.h"

namespace {
IStyleDocument* (*g_activeProvider)() = nullptr;
IStyleDocument* (*g_archiveResolver)(CArchive&) = nullptr;
}  // namespace

IStyleDocument* GetActiveStyleDocument() { return g_activeProvider ? g_activeProvider() : nullptr; }

void SetActiveStyleDocumentProvider(IStyleDocument* (*provider)()) { g_activeProvider = provider; }

IStyleDocument* GetArchiveStyleDocument(CArchive& ar) {
  if (auto* document = CachedCrossCast<IStyleDocument>(ar.m_pDocument)) return document;
  return g_archiveResolver ? g_archiveResolver(ar) : nullptr;
}

void SetArchiveStyleDocumentResolver(IStyleDocument* (*resolver)(CArchive& ar)) { g_archiveResolver = resolver; }

int GetStyleSwfVersion(IStyleDocument* document) {
  if (document) {
    // Version 0 counts as unknown and falls through to the active document, then to 8.
    if (const int version = document->GetSwfVersion()) return version;
  }
  if (IStyleDocument* active = GetActiveStyleDocument()) {
    if (const int version = active->GetSwfVersion()) return version;
  }
  return 8;
}
