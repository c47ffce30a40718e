// Gives every pop-up menu of a form the rich look (rich_menu_drawing.h): a form creates one
// TQnRichMenu with itself as owner. An item's hint is its action's status tip; a separator's
// hint is its text (a section title). The form's menu bar keeps the standard look; the menus
// under it are drawn.
#pragma once

#include <QObject>

class QProxyStyle;
class QWidget;

namespace qn::macrolib {

class TQnRichMenu : public QObject {
 public:
  explicit TQnRichMenu(QWidget* owner);

 private:
  QProxyStyle* FStyle;  // child of this object
};

}  // namespace qn::macrolib
