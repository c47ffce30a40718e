// The translator dialog ("Traduttore"): the phrases beside their translations, the two
// languages, and a job run by a worker thread that the user can stop; "Importa" accepts.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include "common/forms/qn_dlg_form.h"
#include "tables/project/language_codes.h"
#include "utilities/online/translator.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qn {

struct TPhrase {
  QString Source;
  QString Translation;
};

// The phrases handed to the dialog and, after "Importa", their translations.
class TTranslatorManager {
 public:
  void AddPhrase(const QString& ASource, const QString& ATranslation) { FPhrases.push_back({ASource, ATranslation}); }
  std::vector<TPhrase>& Phrases() { return FPhrases; }
  const TLanguageCode* FromLanguage = nullptr;  // not owned
  const TLanguageCode* ToLanguage = nullptr;
  // Shows the dialog modally over the phrases; true when closed with "Importa".
  bool ShowDialog();

 private:
  std::vector<TPhrase> FPhrases;
};

class TFormTranslator : public TQnDlgStdForm, private TTranslatorSink {
 public:
  explicit TFormTranslator(QWidget* owner = nullptr);
  ~TFormTranslator() override;

  // Binds the manager: a row per phrase, the manager's languages selected.
  void Init(TTranslatorManager& manager);
  // "Avvia", or while a job runs "Annulla" (a stop request).
  void StartOrStop();
  // "Importa": the trimmed translations into the manager, then OK.
  void Import();
  // "Reset": empties the translations after asking.
  void Reset();
  // A job or its worker is still running.
  bool Busy() const;

  QTableWidget* Grid() const { return grid_; }
  QComboBox* FromBox() const { return from_; }
  QComboBox* ToBox() const { return to_; }
  QPushButton* GoButton() const { return go_; }
  QPushButton* ImportButton() const { return ok_; }

  void done(int result) override;

 private:
  void FillLanguages(QComboBox* combo);
  void UpdateControls();
  void Phrase(int index, QString& source, QString& existing) override;
  void Translated(int index, const QString& translation) override;
  void Failed() override;
  void Ended() override;

  TLanguageCodes FLanguages;                // every language
  TTranslatorManager* FTranslatorMgr = nullptr;
  std::atomic<bool> FJobStarted{false};     // the job runs; cleared to stop it
  std::unique_ptr<TTranslatorThread> FTh;   // the job's worker, until it ended
  QTableWidget* grid_;
  QComboBox* from_;
  QComboBox* to_;
  QPushButton* go_;
  QString goText_;  // the start button's idle caption, with its accelerator
  QPushButton* reset_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QProgressBar* progress_;
};

}  // namespace qn
