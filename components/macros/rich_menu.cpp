/*
 * Lends the menus of a form a style that answers for menu items and the menu panel itself and
 * passes other elements on to the base style. Each request comes in as a style option; ItemOf
 * turns it into a TRichMenuItem, which goes to the shared measuring or drawing routine, so that
 * size and picture rest on the same data. The menus are looked up once, when TQnRichMenu is built,
 * so a menu added to the owner later is not reached.
 */
#include "components/macros/rich_menu.h"

#include "components/macros/rich_menu_drawing.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace qn::macrolib {

namespace {

class TRichMenuStyle : public QProxyStyle {
 public:
  TRichMenuStyle() : QProxyStyle() {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); type == CT_MenuItem && item)
      return MeasureRichMenuItem(ItemOf(*item, widget), item->font);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); element == CE_MenuItem && item) {
      DrawRichMenuItem(*painter, item->rect, ItemOf(*item, widget), (item->state & State_Selected) != 0, item->font,
                       item->icon);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
      painter->fillRect(option->rect, QColor(250, 250, 250));
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  // The item as the drawing wants it; the hint comes from the menu's action of that text.
  static TRichMenuItem ItemOf(const QStyleOptionMenuItem& option, const QWidget* widget) {
    TRichMenuItem item;
    item.Enabled = (option.state & State_Enabled) != 0;
    item.Checked = option.checked;
    // A menu with images, or with checkable items whose check needs the band's place.
    item.ImageBand = option.maxIconWidth > 0 || option.menuHasCheckableItems;
    if (option.menuItemType == QStyleOptionMenuItem::Separator) {
      item.Caption = QStringLiteral("-");
      item.Hint = option.text;
      return item;
    }
    // Qt hands over caption and shortcut as one text: "Open\tCtrl+O" gives "Open" and "Ctrl+O",
    // and a text without a tab has no shortcut.
    const qsizetype tab = option.text.indexOf(u'\t');
    item.Caption = tab < 0 ? option.text : option.text.left(tab);
    item.ShortCut = tab < 0 ? QString() : option.text.mid(tab + 1);
    // The option carries no status tip, so the action is found again by its text; of two actions
    // with the same text the first gives the hint.
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
      for (const QAction* action : menu->actions())
        if (action->text() == item.Caption) {
          item.Hint = action->statusTip();
          break;
        }
    return item;
  }
};

}  // namespace

TQnRichMenu::TQnRichMenu(QWidget* owner) : QObject(owner), FStyle(new TRichMenuStyle) {
  // QWidget::setStyle does not take ownership, so the parent link is what frees the style,
  // together with this object.
  FStyle->setParent(this);
  if (!owner) return;
  for (QMenu* menu : owner->findChildren<QMenu*>()) menu->setStyle(FStyle);
}

}  // namespace qn::macrolib
