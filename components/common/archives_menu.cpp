// The archives pop-up menu.
#include "components/common/archives_menu.h"

#include "common/forms/accelerators.h"
#include "common/forms/owner_window.h"
#include "common/messages/resource_text.h"
#include "components/common/archive_launchers.h"
#include "components/common/general_routines.h"
#include "components/common/select_color_form.h"
#include "components/common/wire_texts.h"
#include "tables/project/dictionary_pick.h"

#include <cstring>
#include <memory>

namespace qn::partkit {

TPopupMenuArchivi::TPopupMenuArchivi(QWidget* owner, TSetCodeValue setCodeValue, TGetValue getValue,
                                     TAttr* sectionList)
    : QMenu(owner), FSetCodeValueFunc(std::move(setCodeValue)), FGetValueProc(std::move(getValue)) {
  AddArchive(ResourceText(QStringLiteral("Dizionario")), [this] { Dizionario(); });
  addSeparator();
  AddArchive(ResourceText(QStringLiteral("Materiali")), [this] { Materiali(); });
  AddArchive(ResourceText(QStringLiteral("Listino")), [this] { Listino(); });
  AddArchive(ResourceText(QStringLiteral("Cavi")), [this] { Cavi(); });
  AddArchive(ResourceText(QStringLiteral("Portacavi e guide")), [this] { Portacavi(); });
  AddArchive(ResourceText(QStringLiteral("Morsetti e connettori")), [this] { Morsetti(); });
  AddArchive(ResourceText(QStringLiteral("Protezioni")), [this] { Protezioni(); });
  if (!sectionList) return;
  for (const TWireSectionItem& section : FillWireSectionList(sectionList)) FSectionList << section.Text;
  addSeparator();
  QMenu* sections = addMenu(ResourceText(QStringLiteral("Sezione dei fili")));
  // Each entry gets a hot key of its own; a literal '&' of a text is shown, not taken for
  // one (such an entry goes without).
  QStringList captions;
  for (const QString& text : FSectionList) captions << QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
  captions = AssignAcceleratorTexts(captions);
  for (qsizetype i = 0; i < FSectionList.size(); ++i) {
    const QString text = FSectionList[i];
    connect(sections->addAction(captions[i]), &QAction::triggered, this,
            [this, text] { FSetCodeValueFunc(text, QString()); });
  }
  AddArchive(ResourceText(QStringLiteral("Colore dei fili")), [this] { ColoreFili(); });
}

void TPopupMenuArchivi::AddArchive(const QString& caption, std::function<void()> action) {
  connect(addAction(caption), &QAction::triggered, this, std::move(action));
}

// A zeroed record holding the cell's value as its code; on a choice its code and description.
template <typename TRecord>
void TPopupMenuArchivi::ChooseByRecord(int (*show)(win::HWND, TRecord*)) {
  auto record = std::make_unique<TRecord>();
  std::memset(record.get(), 0, sizeof *record);
  SetFieldText(record->Code, 128, FGetValueProc());
  if (show(HandleDll(), record.get()) == 1)
    FSetCodeValueFunc(FieldText(record->Code, 128), FieldText(record->Description, 128));
}

void TPopupMenuArchivi::Dizionario() {
  QString chosen;
  if (PickDictionaryText(HandleDll(), chosen, -1, QString(), nullptr)) FSetCodeValueFunc(chosen, QString());
}

void TPopupMenuArchivi::Materiali() { ChooseByRecord<TDb070Record>(ShowCatalogArchive); }

void TPopupMenuArchivi::Listino() {
  QString code = FGetValueProc();
  if (ShowPriceList(code, 5)) FSetCodeValueFunc(code, QString());
}

void TPopupMenuArchivi::Cavi() {
  auto record = std::make_unique<TDb230Record>();
  if (ShowCableArchive(record.get(), FGetValueProc(), -1, 0) == 1)
    FSetCodeValueFunc(FieldText(record->Code, 128), FieldText(record->Description, 128));
}

void TPopupMenuArchivi::Portacavi() { ChooseByRecord<TDb250Record>(ShowDuctArchive); }

void TPopupMenuArchivi::Morsetti() {
  char16_t code[256], description[256];
  SetFieldText(code, 256, FGetValueProc());
  SetFieldText(description, 256, QString());
  if (ShowTerminalArchive(code, description, -1) == 1)
    FSetCodeValueFunc(FieldText(code, 256), FieldText(description, 256));
}

void TPopupMenuArchivi::Protezioni() { ChooseByRecord<TDb008Record>(ShowProtectionArchive); }

void TPopupMenuArchivi::ColoreFili() {
  QString chosen;
  if (SelectWireColor(chosen)) FSetCodeValueFunc(chosen, QString());
}

}  // namespace qn::partkit
