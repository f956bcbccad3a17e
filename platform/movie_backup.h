// Backup copies (.qbk) of movie files. Saving a movie can first keep the
// file it replaces, by three per-user settings in the profile section
// "Settings": QBKMode (0 no backups, 1 beside the movie, 2 in QBKFolder),
// QBKFolder (with a trailing separator) and QBKSave (0 the file as it was
// before this save, 1 the file as it was when it was last opened). The
// "Backups" page of the preferences edits them; the movie's save reads them.
#pragma once

#include "platform/cstring.h"

int GetQBKMode();
void SetQBKMode(int mode);
bool GetQBKSave();
void SetQBKSave(bool asOpened);
// The folder only in mode 2, else empty.
CString GetQBKFolder();
// Stores the folder with a trailing separator (an empty folder stays empty).
void SetQBKFolder(const CString& folder);

// Whether `folder` names an existing folder (a backup folder the page may
// store, the save may use).
bool IsExistingFolder(const CString& folder);

// Where the backup of the movie file `moviePath` goes by the settings: the
// movie's name with the extension ".qbk", beside the movie or in the backup
// folder; empty when no backup is kept. A backup folder that does not exist
// (the page warns that the setting is then ignored) gives the movie's own
// folder.
CString BackupPathFor(const CString& moviePath);

// Copies the file `source` to `backup` through a temporary file beside the
// backup, so that a copy that fails halfway leaves the old backup whole.
// False with the reason in `error` when it could not be written.
bool WriteBackupCopy(const CString& source, const CString& backup, CString* error);
