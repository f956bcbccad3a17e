// The C interface of libupwinch.so, the FTP upload library. A host loads the
// library by name (dlopen) and looks these functions up by their plain
// names (dlsym); the last, FTP_SetTextLookup, a host may do without.
// Everything crossing the boundary is an int or a
// zero-terminated UTF-16 string; strings are copied during the call, results
// go into buffers the caller provides, and nothing allocated on one side is
// ever freed on the other.
//
// Results: 0 for success, -1 for failure, a count where a count is asked.
// All calls are meant to come from one thread of the host (its user-interface
// thread when it has one). Uploads run on the library's own threads; the
// host only polls FTP_StillUploading.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#if defined(UPWINCH_BUILDING)
#define UPWINCH_API __attribute__((visibility("default")))
#else
#define UPWINCH_API
#endif

// Transfer types of the two add functions.
#define UPWINCH_TRANSFER_BY_EXTENSION 0
#define UPWINCH_TRANSFER_ASCII 1
#define UPWINCH_TRANSFER_BINARY 2

// Queues every file of `localFolder` (below `subFolder` when it is not
// empty) whose name matches `mask`. 0 when every matching file was queued;
// -1 when a file could not be read, the folder could not be searched, or a
// mask without wildcards named no existing file.
UPWINCH_API int FTP_AddFileToUpload(const char16_t* localFolder, const char16_t* subFolder,
                                    const char16_t* mask, int transferType);
// The same, recursing into every folder below.
UPWINCH_API int FTP_AddSubDirFilesToUpload(const char16_t* localFolder, const char16_t* subFolder,
                                           const char16_t* mask, int transferType);
// Stops a running upload (as FTP_StopUpload) and empties the queue.
UPWINCH_API int FTP_ClearFilesToUpload(void);
// Writes "http://" + host + "/" + user + upload path + "/" into `buffer`,
// which must hold the lengths of host, user name and upload path plus 10.
UPWINCH_API int FTP_GetUploadURL(char16_t* buffer);
// Runs the library's upload dialog modally on the calling thread. The low
// byte of the result is 1 when the last upload run was stopped, else 0.
UPWINCH_API int FTP_LaunchConnectionDialog(int autoClose, int productId);
UPWINCH_API int FTP_SetAccount(const char16_t* user, const char16_t* password);
UPWINCH_API int FTP_SetAnonymous(int anonymous);
UPWINCH_API int FTP_SetHost(const char16_t* host, int port);
UPWINCH_API int FTP_SetPASV(int passive);
UPWINCH_API int FTP_SetUploadFolder(const char16_t* remotePath);
// Tests the connection and starts uploading the queue; returns at once while
// the run goes on. -1 when the connection failed or the queue is empty.
UPWINCH_API int FTP_StartUpload(void);
// Number of upload workers still in use; 0 when no run is active.
UPWINCH_API int FTP_StillUploading(void);
// Stops every worker and waits for them; 0 when the run has ended.
UPWINCH_API int FTP_StopUpload(void);
// 0 when the current site accepts a login, -1 otherwise. Shows nothing.
UPWINCH_API int FTP_TestConnection(void);

// The host's texts for the library's windows, messages and log lines, in
// the host's user's language: `lookup` writes the text of the library's
// string `id` into `buffer` (at most `size` units, no terminator needed)
// and answers its length, or -1 when it has none (the library's own text
// is shown then). It may be called from the library's upload threads. Null
// goes back to the library's own texts; a host that unloads the library,
// or whose lookup goes away, gives null first. Always 0.
typedef int (*FTP_TextLookupFn)(int id, char16_t* buffer, int size);
UPWINCH_API int FTP_SetTextLookup(FTP_TextLookupFn lookup);

// Pointer types for hosts that look the functions up by name.
typedef int (*FTP_AddFilesFn)(const char16_t*, const char16_t*, const char16_t*, int);
typedef int (*FTP_VoidFn)(void);
typedef int (*FTP_IntFn)(int);
typedef int (*FTP_IntIntFn)(int, int);
typedef int (*FTP_StringFn)(const char16_t*);
typedef int (*FTP_StringStringFn)(const char16_t*, const char16_t*);
typedef int (*FTP_StringIntFn)(const char16_t*, int);
typedef int (*FTP_BufferFn)(char16_t*);
typedef int (*FTP_SetTextLookupFn)(FTP_TextLookupFn);

#ifdef __cplusplus
}
#endif
