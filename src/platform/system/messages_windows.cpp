#include <windows.h>

#include <string>

#include "platform/system/messages.h"
#include "platform/system/wide_windows.h"

namespace platform::messages {
namespace {

struct Reason {
  DWORD code;
  const char* text;
};

// The codes a player meets with the game's files; the system tells the rest in its own
// words (in English on a system set to English).
constexpr Reason kReasons[] = {
    {ERROR_WRITE_PROTECT, "書き込みが禁止されています"},
    {ERROR_ACCESS_DENIED, "アクセスが拒否されました"},
    {ERROR_FILE_NOT_FOUND, "ファイルが見つかりません"},
    {ERROR_PATH_NOT_FOUND, "パスが見つかりません"},
    {ERROR_DISK_FULL, "ディスクに空きがありません"},
    {ERROR_HANDLE_DISK_FULL, "ディスクに空きがありません"},
    {ERROR_LOCK_VIOLATION, "ファイルの一部がロックされています"},
    {ERROR_SHARING_VIOLATION, "ほかのプロセスがファイルを使っています"},
    {ERROR_DIRECTORY, "フォルダー名が正しくありません"},
    {ERROR_TOO_MANY_LINKS, "リンクが多すぎます"},
    {ERROR_CANT_RESOLVE_FILENAME, "ファイル名を解決できません"},
    {ERROR_IO_DEVICE, "入出力エラーです"},
    {ERROR_FILENAME_EXCED_RANGE, "名前が長すぎます"},
    {ERROR_TOO_MANY_OPEN_FILES, "開いているファイルが多すぎます"},
    {ERROR_NOT_ENOUGH_MEMORY, "メモリが足りません"},
    {ERROR_OUTOFMEMORY, "メモリが足りません"},
};

}  // namespace

std::string SystemReason(int code) {
  const DWORD c = static_cast<DWORD>(code);
  for (const Reason& r : kReasons)
    if (r.code == c) return r.text;
  return wide::SystemMessage(c);
}

}  // namespace platform::messages
