#pragma once
#include <string>

// The game's own texts for what went wrong, as the error box shows them and a screen
// reader speaks them: in Japanese, like the rest of the game, with the file's name and
// the system's reason kept. Every such text is here, so a change of wording is made once
// and the tests read the same table.
namespace platform::messages {

// The error box's title where the game has no main window yet to name it.
inline constexpr char kErrorBoxTitle[] = "エラー";

// The reasons the game gives itself, in place of the system's.
inline constexpr char kNotRegularFile[] = "普通のファイルではありません";
inline constexpr char kIsDirectory[] = "フォルダーです";
inline constexpr char kReplacedWhileOpening[] = "開いている間にファイルが置き換えられました";
inline constexpr char kHardLink[] = "ファイルに別の名前（ハードリンク）があります";
inline constexpr char kLockedByAnotherCopy[] = "ゲームの別のコピーがファイルをロックしたままでした";
inline constexpr char kReadOnly[] = "ファイルは読み取り専用です";
inline constexpr char kSymbolicLinkInPlace[] = "ファイルの場所にシンボリックリンクがあります";
inline constexpr char kRemoved[] = "ファイルが削除されました";
inline constexpr char kOthersLinkInPlace[] = "その場所に別のユーザーのリンクがあります";
inline constexpr char kShrankWhileReading[] = "読んでいる間にファイルが短くなりました";
inline constexpr char kOutOfMemory[] = "メモリが足りません";
inline constexpr char kFileNotOpen[] = "ファイルが開いていません";
inline constexpr char kLogLost[] =
    "ほかのプログラムがファイルを削除したか置き換えました。このゲームはもう記録されません";
inline constexpr char kNoConverter[] = "シフトJISの変換器がシステムにありません";
inline constexpr char kHomeNotSet[] = "ホームフォルダーが見つかりません: HOME が設定されていません";
inline constexpr char kNoAppDataFolder[] = "アプリケーションデータのフォルダーが見つかりません";

// Why a folder for the files is not the player's own.
inline constexpr char kOwnedByAnother[] = "別のユーザーのものです";
inline constexpr char kOthersMayWrite[] = "ほかのユーザーも書き込めます";
inline constexpr char kIsALink[] = "リンクです";
inline constexpr char kNotAFolder[] = "フォルダーではありません";
std::string AboveOwnedByAnother(const std::string& parent);
std::string AboveOthersMayWrite(const std::string& parent);

// The record file.
std::string CouldNotWrite(const std::string& path, const std::string& reason);
std::string CouldNotRead(const std::string& path, const std::string& reason);

// The game log: what was being done to it, as TTextFile's failures say.
enum class LogStep { kCreate, kAppend, kWrite, kClose };
std::string LogFailed(int code, const std::string& reason, LogStep step, const std::string& path);

// The folder of the files.
std::string FolderNotOwn(const std::string& folder, const std::string& reason);
std::string FolderNotOpened(const std::string& folder, const std::string& reason);
std::string FolderNotMade(const std::string& folder, const std::string& reason);
// What follows a refused folder's text: the game goes on all the same.
inline constexpr char kPlaysWithoutFiles[] = "。ゲームは戦績とログなしで続けます。";

// The converter to code page 932 could not be opened.
std::string NoConverterOpened(const std::string& reason);

// The browser's storage failed, for the browser's reason.
std::string BrowserStorageFailed(const std::string& reason);

// The system's reason for its error code (errno, or a Windows error code on Windows):
// the commonest in Japanese, whatever language the system speaks, and the rest in the
// system's own words.
std::string SystemReason(int code);

}  // namespace platform::messages
