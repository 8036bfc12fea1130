#pragma once
#include <functional>
#include <memory>
#include <string>

#include "files/outcomes.h"
#include "files/record_file.h"
#include "opponent/opponent.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/toolkit/cell_cursor.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/forms.h"

namespace ui {

using platform::TArray;
using platform::TButton;
using platform::TLabel;
using platform::TRadioGroup;

// The main window. It owns every piece of game state: both cards live in its cell
// labels (the number is the caption, marked is white text), the tallies and the PC's
// search state come from TOpponent, the rest are its own fields. Its operations are
// spread over the folders of their subsystems (flow/ for the game, ui/body for the
// window itself).
class TfrmBody : public platform::TForm, public opponent::TOpponent {
 public:
  TfrmBody();
  ~TfrmBody() override;

  // Controls, in the order the window creates them; later ones lie on top.
  TArray<std::unique_ptr<TLabel>, 1, 25> lblPos;
  TButton btnBack;
  TButton btnClear;
  TButton btnStart;
  TRadioGroup rdgMode;
  TArray<std::unique_ptr<TLabel>, 1, 25> lblPPos;
  TLabel lblHide;
  TButton btnEnd;
  TButton btnAuto;
  // The record's counters, one per outcome of files/outcomes.h and named there (lblWin,
  // lblLose, lblDraw).
  TArray<std::unique_ptr<TLabel>, 0, files::kOutcomeCount - 1> lblCounter;
  TLabel lblYourName;
  TLabel lblPCName;
  TLabel lblMode;
  TLabel lblB;
  TLabel lblI;
  TLabel lblN;
  TLabel lblG;
  TLabel lblO;
  // The keyboard's way onto the player's card: one tab stop with a cursor over its
  // cells; Space or Enter is a click on the cell under the cursor.
  platform::TCellCursor crsCard;

  // Fields of the window (the cards, tallies and search state are in TOpponent).
  int NextNumber = 0;
  bool Started = false;
  bool Finished = false;
  platform::TTextFile LogFile;
  // The record: the file in AppDir, or the run's own when the game keeps no files.
  files::TRecordFile Record{std::nullopt};
  std::string AppDir;
  std::string PlayerName;
  std::string PCCardCode;

  // --- the window (ui/body)
  void FormCreate();
  void rdgModeClick();
  void btnEndClick();
  // Every cell of both cards, and the cover, come here.
  void CellClick(int index);
  void lblPosClick(int n) { CellClick(n); }

  // --- keyboard and assistive technology (ui/body/keyboard.cpp, ui/body/spoken_texts.cpp)
  // Whenever the program waits for the user: the focus goes where the next keyboard
  // step is, and every control says what it shows.
  void FormIdle();
  void DescribeForAssistiveTech();
  // What the player hears of each step, in the game's words: a screen reader does not
  // speak a cell's new name, and a sighted player sees each of these happen.
  void AnnouncePlaced(int index);
  void AnnounceTakenBack(const std::string& number);
  void AnnounceCleared();
  void AnnounceFilled();
  void AnnounceEdge();
  void AnnounceYourCall(int index);
  void AnnounceCalledAlready(int index);
  void AnnounceLines(int before);
  void AnnouncePCCall(int index);
  void AnnounceResult();

  // --- card setup (flow/setup.cpp)
  void btnBackClick();
  void btnClearClick();
  void btnAutoClick();
  // Draws a random arrangement of 1 to 25 into the 25 empty cells of a card; `written`
  // hears of each number as it is written into its cell.
  void RandomFill(TArray<TLabel*, 1, 25>& cells,
                  const std::function<void(unsigned number)>& written = {});

  // --- start, quit and reset (flow/start.cpp)
  void btnStartClick();
  void AddCardLetter(unsigned number);

  // --- the game log (flow/log.cpp)
  void LogYourMove(int index);
  void LogPCMove(int index) override;

  // --- the game end (flow/finish.cpp)
  [[noreturn]] void FinishGame();

 protected:
  int SelectedMode() const override { return rdgMode.ItemIndex(); }

 private:
  void SetupCellClick(int index);
  void PlayCellClick(int index);
  void YourCall(int index);
  void PCReply();
  void StartGame();
  void CoverPCCard();
  void BeginLog();
  void DrawPCCard();
  void EnterPlay();
  void QuitGame();
  void ResetGame();
  // What quit and reset share: the setup state with both cards empty.
  void BackToSetup();
  void PCOpeningCall();
  void EmptyCards();
  void EmptyPCCard();
  void HideLetters();
  void ShowLetters();
  // Marks the first cell of `cells` whose caption is `number`, unless it is marked
  // already, and tallies it for `side`.
  void CarryOver(TArray<TLabel*, 1, 25>& cells, const std::string& number, const std::string& side);
  void CountAndShow();
  void EndTest();
  void PrepareFields();
  std::string AskName(const std::string& offered);
  void ShowStartingRecord();
  void ShowRecord(const files::TRecord& record);
  // The counter of outcome row `outcome`.
  void ShowCounter(int outcome, int count);
  // Counts the finished game in the record and shows the count written.
  void CountResult(int outcome);
  // Where FormIdle last put the focus, so it moves the focus only when the game moves
  // on, never while the player chooses a mode or walks the buttons.
  platform::TControl* next_step_ = nullptr;
};

extern TfrmBody* frmBody;

// The program entry up to the event loop: creates the main window, whose start-up asks
// the name. The caller runs Application().Run().
std::unique_ptr<TfrmBody> CreateMainWindow();

}  // namespace ui
