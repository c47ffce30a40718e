// The two questions a marking run may raise when the host gives a window: a repeated mark
// (TFormMarkRepeated) and a symbol whose block has no family letters (TFormMarkNoSetup), and
// the module's list of blocks set up, so that a block is asked about once per process.
#pragma once

#include <QString>

#include <memory>
#include <set>

#include "common/forms/qn_dlg_form.h"
#include "connector/marks/mark_params.h"  // TCaseInsensitiveLess

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn {

class TQnEnt;
class TQnMarkDatabase;
class TQnMarkEntities;
class TQnSymbol;

// The module's list of blocks set up (names compared without regard to case).
bool IsBlockSetUp(const QString& blockName);
void AddSetUpBlock(const QString& blockName);
void FreeSetUpBlocks();

// Answer codes: bit 0 gives a new mark, bit 1 answers every further symbol the same way.
enum TMarkRepeatedCode { mrNo = 16, mrYes = 17, mrNoAll = 18, mrYesAll = 19, mrClosed = 2 };

class TFormMarkRepeated : public TQnDlgForm {
 public:
  explicit TFormMarkRepeated(QWidget* owner = nullptr);
  // The handler of the mark database's repeated-mark event.
  void OnRepeated(TQnMarkEntities* sender, TQnEnt* ent, bool& replace);
  int PrevResult() const { return FPrevResult; }

  QLabel* Image;
  QLabel* LabelMsg;
  QPushButton* ButtonSi;
  QPushButton* ButtonNo;
  QPushButton* ButtonSiTutti;
  QPushButton* ButtonNoTutti;

  // The close box (and any other cancel) reads as "No tutti"; Esc as "Sì".
  void reject() override { done(mrClosed); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int FPrevResult = 0;  // the code of the last answer
};

class TFormMarkNoSetup : public TQnDlgForm {
 public:
  explicit TFormMarkNoSetup(QWidget* owner = nullptr);
  // The handler of the parameters' no-setup event.
  void OnNoSetupSymbol(TQnMarkParams* sender, TQnSymbol* symbol, bool& alreadyPresent);
  // OK's check: false (message shown, its edit focused) when a family is missing.
  bool CheckCodes();

  QLabel* LabelTitle;
  QLineEdit* EditCEI346;
  QComboBox* ComboBoxCEI346;
  QLineEdit* Edit81346;
  QPushButton* Button81346;
  QLabel* StaticText81346;
  QLineEdit* EditIEC81346;
  QPushButton* ButtonIEC81346;
  QLabel* StaticTextIEC81346;
  QLineEdit* EditIEC750;
  QLineEdit* EditCEI446;
  QComboBox* ComboBoxIEC750;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  std::set<QString, TCaseInsensitiveLess> FSymbols;  // blocks already asked about
};

// The two questions hooked to a mark database for one regeneration: made and hooked on
// construction, unhooked and freed on destruction, whatever way the regeneration is left.
class TMarkQuestionsHook {
 public:
  explicit TMarkQuestionsHook(TQnMarkDatabase* database);
  ~TMarkQuestionsHook();
  TMarkQuestionsHook(const TMarkQuestionsHook&) = delete;
  TMarkQuestionsHook& operator=(const TMarkQuestionsHook&) = delete;

  // Takes the handlers off the database; the dialogs stay until destruction.
  void Unhook();
  TFormMarkRepeated* Repeated() const { return FRepeated; }
  TFormMarkNoSetup* NoSetup() const { return FNoSetup; }

 private:
  TQnMarkDatabase* FDatabase;
  TFormMarkRepeated* FRepeated;
  TFormMarkNoSetup* FNoSetup;
};

// For the mark export: the hook when a host window is given (and windows can be made),
// else nothing. Keep the result alive across the regeneration and its clean-up.
std::unique_ptr<TMarkQuestionsHook> HookMarkQuestions(void* hostWnd, TQnMarkDatabase* database);

}  // namespace qn
