// Settings store with the model of a registry: a tree of keys, each holding
// typed values (32-bit integer, string, binary).
//
// - Key paths are segments separated by '\'; empty segments are ignored, so
//   "Settings\Sites\" and "Settings\Sites" name the same key and "" is the
//   root. Key and value names compare case-insensitively and keep the case
//   they were created with.
// - Subkeys enumerate sorted by name, case-insensitively (as the registry
//   does); values enumerate in the order they were first written.
// - A file-backed store loads its file when opened and writes it after every
//   change (or at the end of a Batch, or on Flush): a temporary file beside
//   the target, fsync, rename. An interrupted write leaves the old file
//   intact. When another process replaced the file since it was read, the
//   store reloads it and re-applies its own unsaved changes before writing,
//   so two programs sharing one file do not undo each other's settings.
// - A damaged or truncated file loads what can be read; the unreadable lines
//   are counted (GetLoadErrors) and the damaged file is kept as
//   "<file>.corrupt" when the store first writes over it.
// - Every member locks the store: the UI thread may write while worker
//   threads read.
//
// The file is UTF-8 text in the manner of a registry export:
//     [Settings\Sites\Home]
//     "Port"=dword:00000015
//     "HostAddress"="ftp.example.com"
//     "Password"=hex:0a,00,ff,12
// Strings escape \\ \" \n \r \t and other control characters or unpaired
// surrogates as \uXXXX; section names escape '%' and control characters as
// %XX. Values of the root key stand under "[]"; "@" names the unnamed value.
//
// This file and its .cpp depend only on platform/cstring and the standard
// library, so that the upload library can build them into itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

enum class ProfileValueType : unsigned char { None, Dword, String, Binary };

struct ProfileValue {
  ProfileValueType type = ProfileValueType::None;
  DWORD dword = 0;
  CString string;
  std::vector<BYTE> binary;

  static ProfileValue MakeDword(DWORD v);
  static ProfileValue MakeString(const CString& v);
  static ProfileValue MakeBinary(std::vector<BYTE> v);
  friend bool operator==(const ProfileValue&, const ProfileValue&) = default;
};

struct ProfileStoreOptions {
  // The store holds secrets: its file is created and kept with mode 0600
  // (otherwise an existing file keeps its mode and a new one follows umask).
  bool secret = false;
  // Write the file after each change made outside a Batch.
  bool autoFlush = true;
};

class ProfileStore {
 public:
  // Opens (and loads) the store kept in `path`. A missing file is an empty
  // store; folders are created on the first write (mode 0700).
  static std::shared_ptr<ProfileStore> OpenFile(const std::string& path, ProfileStoreOptions options = {});
  // A store that lives only in memory (tests, or when no file can be used).
  static std::shared_ptr<ProfileStore> CreateInMemory();
  // An in-memory store holding what can be read of `text` (the file form).
  static std::shared_ptr<ProfileStore> CreateInMemoryFromText(std::string_view text);

  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  // Empty for an in-memory store.
  const std::string& GetPath() const { return m_path; }
  // Number of lines of the file that could not be read when it was loaded.
  int GetLoadErrors() const;
  // Text of the last write failure (empty when the last write succeeded).
  std::string GetLastError() const;

  bool KeyExists(const CString& key) const;
  // Creates the key and its parents; true when it exists afterwards.
  bool CreateKey(const CString& key);
  // Deletes the key with all its subkeys and values; the root key ("")
  // empties the store. False when the key did not exist or the write failed.
  bool DeleteKey(const CString& key);
  // Copies the tree under `from` into `to` (created when missing; values
  // and subkeys present in both are overwritten, others kept). False when
  // `from` does not exist.
  bool CopyKey(const CString& from, const CString& to);
  // Names of the direct subkeys, sorted case-insensitively.
  std::vector<CString> EnumKeys(const CString& key) const;
  // Names of the values, in the order they were first written.
  std::vector<CString> EnumValues(const CString& key) const;

  std::optional<ProfileValue> GetValue(const CString& key, const CString& name) const;
  // Each getter answers false (and leaves `out` alone) when the value is
  // missing or of another type.
  bool GetDword(const CString& key, const CString& name, DWORD& out) const;
  bool GetString(const CString& key, const CString& name, CString& out) const;
  bool GetBinary(const CString& key, const CString& name, std::vector<BYTE>& out) const;

  // Setters create the key when needed. They answer false only when the
  // change could not be written to the file (it stays in memory and is
  // written by the next successful write).
  bool SetValue(const CString& key, const CString& name, ProfileValue value);
  bool SetDword(const CString& key, const CString& name, DWORD value);
  bool SetString(const CString& key, const CString& name, const CString& value);
  bool SetBinary(const CString& key, const CString& name, std::vector<BYTE> value);
  // False when the value did not exist or the write failed.
  bool DeleteValue(const CString& key, const CString& name);

  // Writes unsaved changes now; true when nothing is left unsaved.
  bool Flush();
  // The whole store in the file form.
  std::string ExportText() const;

  // Defers writing while it lives; the outermost Batch writes once at its end.
  class Batch {
   public:
    explicit Batch(ProfileStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ProfileStore& m_store;
  };

  // Tests only: called at the stages "write" (half of the temporary file
  // written) and "rename" (temporary file complete, before the rename); a
  // hook that answers false makes the write fail there.
  static void SetWriteHookForTesting(std::function<bool(std::string_view stage)> hook);

  struct Node;
  struct Op;

 private:
  ProfileStore(std::string path, ProfileStoreOptions options);
  bool Apply(const Op& op);
  bool Record(Op op);
  bool FlushLocked();
  void LoadLocked();

  const std::string m_path;
  const ProfileStoreOptions m_options;
  mutable std::mutex m_mutex;
  std::unique_ptr<Node> m_root;
  std::vector<Op> m_pending;
  int m_batchDepth = 0;
  int m_loadErrors = 0;
  bool m_corruptKept = false;
  std::string m_lastError;
  struct FileId {
    bool exists = false;
    std::uint64_t dev = 0, ino = 0, size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileId&) const = default;
  } m_fileId;
};

// ---------------------------------------------------------------------------
// The user's settings and the application's profile functions.

// The application's key under the current user.
inline constexpr char16_t kAppRegistryKey[] = u"Software\\Corvane\\Tessal4";

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string GetUserConfigFolder();
// File that holds the user key `registryKey` ("Software\Corvane\Tessal4"
// becomes <config>/Corvane/Tessal4/settings.reg): a leading "Software" is
// dropped, the other segments become folders. Case-insensitive on the
// "Software" part only; "." and ".." segments and '/' in names are replaced.
std::string UserSettingsPath(const CString& registryKey);
// Opens the store of a user key (see UserSettingsPath).
std::shared_ptr<ProfileStore> OpenUserSettings(const CString& registryKey, ProfileStoreOptions options = {});
// Opens the application's store (kAppRegistryKey).
std::shared_ptr<ProfileStore> OpenAppProfile();

// The store that the profile functions below use. Until one is installed
// they read defaults and write nothing, as before the application exists.
void SetAppProfile(std::shared_ptr<ProfileStore> store);
std::shared_ptr<ProfileStore> GetAppProfile();

// Installs a fresh in-memory store for the life of the object (tests).
class ScopedAppProfile {
 public:
  ScopedAppProfile();
  explicit ScopedAppProfile(std::shared_ptr<ProfileStore> store);
  ~ScopedAppProfile();
  ScopedAppProfile(const ScopedAppProfile&) = delete;
  ScopedAppProfile& operator=(const ScopedAppProfile&) = delete;
  ProfileStore& store() const { return *m_store; }

 private:
  std::shared_ptr<ProfileStore> m_store;
  std::shared_ptr<ProfileStore> m_previous;
};

// Sections are keys directly under the application key (they may hold '\'
// for deeper keys); entries are value names.
int GetProfileInt(const CString& section, const CString& entry, int defaultValue);
bool WriteProfileInt(const CString& section, const CString& entry, int value);
CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString());
bool WriteProfileString(const CString& section, const CString& entry, const CString& value);
// False (and `out` emptied) when the entry is missing or not binary.
bool GetProfileBinary(const CString& section, const CString& entry, std::vector<BYTE>& out);
bool WriteProfileBinary(const CString& section, const CString& entry, const BYTE* data, UINT size);
bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<BYTE>& data);
std::vector<CString> GetProfileSections();
std::vector<CString> GetProfileEntries(const CString& section);
bool DeleteProfileEntry(const CString& section, const CString& entry);
bool DeleteProfileSection(const CString& section);

// Reads `key` of `section` from an INI file (sections and keys compare
// case-insensitively; blanks around names and values are dropped; ';' starts
// a comment line). `defaultValue` when the file, section or key is missing.
CString GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                                const std::string& iniPath);
