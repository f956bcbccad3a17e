#include "shell/upload_library.h"

#include <dlfcn.h>

#include <cstdio>

#include "shell/framework/utilities.h"

namespace {

// The product code the library is told in its connection dialog.
constexpr int kProductCode = 38;

// The functions the program needs; a library without one of them is not used.
constexpr const char* kRequired[] = {"FTP_AddFileToUpload", "FTP_LaunchConnectionDialog", "FTP_StillUploading",
                                     "FTP_StopUpload", "FTP_AddSubDirFilesToUpload"};

void* g_module = nullptr;

template <typename F>
F Lookup(const char* name) {
  return g_module ? reinterpret_cast<F>(::dlsym(g_module, name)) : nullptr;
}

}  // namespace

bool UploadLibrary::LoadFrom(const CString& path) {
  Unload();
  void* module = ::dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  for (const char* name : kRequired) {
    if (!::dlsym(module, name)) {
      ::dlclose(module);
      return false;
    }
  }
  g_module = module;
  return true;
}

bool UploadLibrary::Load() {
  if (g_module) return true;
  CString beside = GetProgramFolder();
  if (!beside.IsEmpty() && beside.Right(1) != u"/") beside += u"/";
  return LoadFrom(beside + u"libupwinch.so") || LoadFrom(CString(u"libupwinch.so"));
}

void UploadLibrary::Unload() {
  if (g_module) ::dlclose(g_module);
  g_module = nullptr;
}

bool UploadLibrary::IsLoaded() { return g_module != nullptr; }

bool UploadLibrary::LaunchFTPDialog(int autoClose) {
  // Looked up at each call: a pointer kept across an unload would dangle.
  auto launch = Lookup<int (*)(int, int)>("FTP_LaunchConnectionDialog");
  if (!launch) return false;
  launch(autoClose, kProductCode);
  return true;
}

int UploadLibrary::GetFTPUploadCount() {
  auto count = Lookup<int (*)()>("FTP_StillUploading");
  return count ? count() : 0;
}

bool UploadLibrary::StopFTPUpload() {
  auto stop = Lookup<int (*)()>("FTP_StopUpload");
  return stop && stop() == 0;
}
