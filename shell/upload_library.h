// The upload library (libupwinch.so), loaded by name at start-up. It is
// optional: without it, or without one of the functions the program calls,
// publishing is unavailable and nothing is shown.
#pragma once

#include "platform/cstring.h"

class UploadLibrary {
 public:
  // Loads the library beside the program, else by the system's search; a
  // library that lacks one of the five functions is let go again.
  static bool Load();
  // Loads from this path only (tests of a broken library).
  static bool LoadFrom(const CString& path);
  static void Unload();
  static bool IsLoaded();

  // The upload library's connection dialog, modal on this thread; false
  // without the library.
  static bool LaunchFTPDialog(int autoClose);
  // The number of uploads still running; 0 without the library.
  static int GetFTPUploadCount();
  // Stops the uploads; false without the library or when it refused.
  static bool StopFTPUpload();
};
