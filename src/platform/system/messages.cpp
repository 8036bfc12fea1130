/*
 * Builds the game's Japanese error texts by joining the caller's path, folder or parent name with
 * fixed wording and a reason, which SystemReason or the header's own reason constants supply. Each
 * function here only concatenates, so any bytes that are not UTF-8 in its arguments reach the
 * caller unchanged.
 */
#include "platform/system/messages.h"

namespace platform::messages {

std::string AboveOwnedByAnother(const std::string& parent) {
  return "上の " + parent + " が別のユーザーのものです";
}
std::string AboveOthersMayWrite(const std::string& parent) {
  return "上の " + parent + " にほかのユーザーも書き込めます";
}

std::string CouldNotWrite(const std::string& path, const std::string& reason) {
  return path + " に書き込めませんでした: " + reason;
}
std::string CouldNotRead(const std::string& path, const std::string& reason) {
  return path + " を読めませんでした: " + reason;
}

std::string LogFailed(int code, const std::string& reason, LogStep step, const std::string& path) {
  // Starts empty, so a LogStep value outside the four cases puts the path straight before ": ".
  const char* done = "";
  switch (step) {
    case LogStep::kCreate:
      done = " を作れませんでした";
      break;
    case LogStep::kAppend:
      done = " に書き足せませんでした";
      break;
    case LogStep::kWrite:
      done = " に書き込めませんでした";
      break;
    case LogStep::kClose:
      done = " を閉じられませんでした";
      break;
  }
  // Example: code 2 with step kAppend gives the path, the append wording, ": ", the reason, then "
  // (入出力エラー 2)".
  return path + done + ": " + reason + " (入出力エラー " + std::to_string(code) + ")";
}

std::string FolderNotOwn(const std::string& folder, const std::string& reason) {
  return "ゲームのファイルのフォルダー " + folder + " はプレイヤーのものではありません: " + reason;
}
std::string FolderNotOpened(const std::string& folder, const std::string& reason) {
  return "ゲームのファイルのフォルダー " + folder + " を開けませんでした: " + reason;
}
std::string FolderNotMade(const std::string& folder, const std::string& reason) {
  return "ゲームのファイルのフォルダー " + folder + " を作れませんでした: " + reason;
}

std::string NoConverterOpened(const std::string& reason) {
  return "シフトJISの変換器を開けませんでした: " + reason;
}

std::string BrowserStorageFailed(const std::string& reason) {
  return "ブラウザーの保存領域が使えませんでした: " + reason;
}

}  // namespace platform::messages
