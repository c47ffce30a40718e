// The pop-up menu of the suite's archives offered while a macro value is edited: the
// dictionary, materials, price list, cables, cable trays and guides, terminals and
// connectors, protections and, for wire values, the macro's wire sections and the conductor
// colours. What the user chooses goes to the owner as a code and a description.
#pragma once

#include "platform/win/window.h"
#include "qn_attr.h"

#include <QMenu>
#include <QStringList>

#include <functional>

namespace qn::partkit {

class TPopupMenuArchivi : public QMenu {
 public:
  using TSetCodeValue = std::function<void(const QString& code, const QString& description)>;
  using TGetValue = std::function<QString()>;

  // `sectionList` (may be nullptr) is read now, not kept: with it the menu ends with the
  // wire entries.
  TPopupMenuArchivi(QWidget* owner, TSetCodeValue setCodeValue, TGetValue getValue, TAttr* sectionList);

  // The display texts of the wire sections offered.
  const QStringList& SectionList() const { return FSectionList; }

 private:
  void AddArchive(const QString& caption, std::function<void()> action);
  template <typename TRecord>
  void ChooseByRecord(int (*show)(win::HWND, TRecord*));
  void Dizionario();
  void Materiali();
  void Listino();
  void Cavi();
  void Portacavi();
  void Morsetti();
  void Protezioni();
  void ColoreFili();

  TSetCodeValue FSetCodeValueFunc;
  TGetValue FGetValueProc;
  QStringList FSectionList;  // display texts of the sections given at creation
};

}  // namespace qn::partkit
