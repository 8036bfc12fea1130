#include <errno.h>

#include <string>
#include <system_error>

#include "platform/system/messages.h"

namespace platform::messages {
namespace {

struct Reason {
  int code;
  const char* text;
};

// The codes a player meets with the game's files; the system tells the rest in its own
// words (in English under the C locale, which is where this table matters).
constexpr Reason kReasons[] = {
    {EROFS, "読み取り専用のファイルシステムです"},
    {EACCES, "アクセスが拒否されました"},
    {EPERM, "その操作は許されていません"},
    {ENOENT, "そのようなファイルやフォルダーはありません"},
    {ENOSPC, "ディスクに空きがありません"},
    {EDQUOT, "ディスクの割り当てを使い切りました"},
    {EWOULDBLOCK, "ロックされています"},
    {ENOTDIR, "フォルダーではありません"},
    {EISDIR, "フォルダーです"},
    {EMLINK, "リンクが多すぎます"},
    {ELOOP, "シンボリックリンクが多すぎます"},
    {EIO, "入出力エラーです"},
    {ENAMETOOLONG, "名前が長すぎます"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システムで開いているファイルが多すぎます"},
    {ENOMEM, "メモリが足りません"},
    {EFBIG, "ファイルが大きすぎます"},
};

}  // namespace

std::string SystemReason(int code) {
  for (const Reason& r : kReasons)
    if (r.code == code) return r.text;
  return std::system_category().message(code);
}

}  // namespace platform::messages
