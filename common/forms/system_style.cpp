#include "common/forms/system_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace qn {

namespace {
// On the application object, so that every module of the process sees what the first
// style change kept.
constexpr char kStyleProperty[] = "qnSystemStyleName";
constexpr char kPaletteProperty[] = "qnSystemPalette";
}  // namespace

void RememberSystemStyle(const QString& styleName, const QPalette& palette) {
  if (!qApp || qApp->property(kStyleProperty).isValid()) return;
  qApp->setProperty(kStyleProperty, styleName);
  qApp->setProperty(kPaletteProperty, QVariant::fromValue(palette));
}

void UseSystemStyle(QWidget* window) {
  if (!qApp || !window) return;
  const QString name = qApp->property(kStyleProperty).toString();
  if (name.isEmpty()) return;
  QStyle* style = QStyleFactory::create(name);
  if (!style) return;
  style->setParent(window);
  window->setStyle(style);
  for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(style);
  // Every colour set, so that none is taken from the application's palette of the moment.
  QPalette palette = qApp->property(kPaletteProperty).value<QPalette>();
  palette.setResolveMask(~QPalette::ResolveMask(0));
  window->setPalette(palette);
}

}  // namespace qn
