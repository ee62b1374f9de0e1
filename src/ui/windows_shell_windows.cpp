/*
 * Wraps Windows shell dialogs and folder lookups behind functions that take and return
 * std::string, converting with Widen and Narrow at each boundary. ShowOpenDialog lets
 * GetOpenFileNameW fill one large wide buffer and hands it to OpenDialogPaths, which splits the
 * null-separated names into full paths. ShowFolderPicker holds a ComScope while its dialog is open
 * and sets the start folder through BrowseCallback. The owner window arrives as an untyped
 * pointer, and Window casts it back to a window handle.
 */
#include "ui/windows_shell.h"

#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/windows_text.h"

namespace tessaline {
namespace {

// Room for the names of a selection far beyond anything the window accepts, so that
// an overflow is the rare case, still reported.
constexpr DWORD kOpenDialogBuffer = 1u << 20;

HWND Window(void* owner) { return static_cast<HWND>(owner); }

// COM for the shell dialogs, on threads that have not set it up themselves.
class ComScope {
 public:
  // SUCCEEDED also covers a thread where COM was already set up in this apartment mode, and that
  // call must still be balanced, so ok_ decides whether the destructor uninitializes. On a thread
  // set up in another mode the call fails, and nothing is undone.
  ComScope() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComScope() {
    if (ok_) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM /*parameter*/, LPARAM startFolder) {
  // The dialog passes info.lParam back as startFolder. TRUE tells BFFM_SETSELECTIONW that the
  // value is a path string, and zero means no start folder was given.
  if (message == BFFM_INITIALIZED && startFolder != 0) {
    ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, startFolder);
  }
  return 0;
}

}  // namespace

std::string DesktopFolderPath() {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path))) folder = Narrow(path);
  ::CoTaskMemFree(path);
  return folder;
}

std::vector<std::string> OpenDialogPaths(std::wstring_view names) {
  std::vector<std::wstring> pieces;
  while (!names.empty() && names.front() != L'\0') {
    const std::size_t end = names.find(L'\0');
    pieces.emplace_back(names.substr(0, end));
    if (end == std::wstring_view::npos) break;
    names.remove_prefix(end + 1);
  }
  std::vector<std::string> paths;
  if (pieces.size() == 1) {
    paths.push_back(Narrow(pieces.front()));
    return paths;
  }
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    std::wstring path = pieces.front();
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    paths.push_back(Narrow(path + pieces[i]));
  }
  return paths;
}

OpenDialogPick ShowOpenDialog(void* owner, const std::string& title, const std::string& filter,
                              bool multiSelect) {
  // "Description|pattern|" becomes "Description\0pattern\0\0".
  std::wstring filters = Widen(filter);
  for (wchar_t& c : filters) {
    if (c == L'|') c = L'\0';
  }
  // Closes the list with its empty string even when the filter has no trailing bar.
  filters.push_back(L'\0');
  const std::wstring caption = Widen(title);
  // Zero-filled, so the dialog opens with no file name.
  std::wstring names(kOpenDialogBuffer, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window(owner);
  dialog.lpstrFilter = filters.c_str();
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = kOpenDialogBuffer;
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_READONLY | OFN_EXPLORER | OFN_LONGNAMES | (multiSelect ? OFN_ALLOWMULTISELECT : 0);

  OpenDialogPick pick;
  if (::GetOpenFileNameW(&dialog)) {
    pick.Paths = OpenDialogPaths(names);
  } else {
    // A cancel leaves CommDlgExtendedError at zero, so TooMany is false and Paths is empty.
    pick.TooMany = ::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
  }
  return pick;
}

std::string ShowFolderPicker(void* owner, const std::string& prompt, const std::string& startFolder) {
  ComScope com;
  const std::wstring title = Widen(prompt);
  const std::wstring start = Widen(startFolder);
  BROWSEINFOW info{};
  info.hwndOwner = Window(owner);
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallback;
  // start must outlive SHBrowseForFolderW, since only its pointer travels to BrowseCallback.
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
  if (chosen == nullptr) return {};
  wchar_t path[MAX_PATH] = {};
  const bool ok = ::SHGetPathFromIDListW(chosen, path);
  ::CoTaskMemFree(chosen);
  return ok ? Narrow(path) : std::string();
}

void OpenInExplorer(void* owner, const std::string& folder) {
  ::ShellExecuteW(Window(owner), L"open", WidePath(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tessaline
