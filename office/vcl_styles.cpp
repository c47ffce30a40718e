#include "office/vcl_styles.h"

#include "common/forms/message_capture.h"
#include "common/forms/system_style.h"
#include "common/messages/app_message_box.h"
#include "common/settings/user_values.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace qn {

namespace {

struct StyleColours {
  const char* name;
  QColor window, base, text, button, highlight;
};

// Each carried style is Qt's Fusion drawing with a palette of its own.
const std::array<StyleColours, 5> kStyles{{
    {"CARBON", QColor(58, 58, 58), QColor(40, 40, 40), QColor(230, 230, 230), QColor(66, 66, 66), QColor(0, 122, 204)},
    {"GLOSSY", QColor(236, 240, 245), QColor(255, 255, 255), QColor(20, 20, 20), QColor(220, 228, 238),
     QColor(51, 153, 255)},
    {"LUNA", QColor(236, 233, 216), QColor(255, 255, 255), QColor(0, 0, 0), QColor(221, 231, 250), QColor(49, 106, 197)},
    {"WINDOWSBLACKPEARL", QColor(30, 30, 34), QColor(18, 18, 20), QColor(220, 220, 220), QColor(44, 44, 50),
     QColor(90, 90, 160)},
    {"WINDOWSMODERNDARK", QColor(43, 43, 43), QColor(32, 32, 32), QColor(240, 240, 240), QColor(55, 55, 55),
     QColor(0, 120, 215)},
}};

const StyleColours* FindStyle(const QString& name) {
  for (const StyleColours& style : kStyles)
    if (name.compare(QLatin1String(style.name), Qt::CaseInsensitive) == 0) return &style;
  return nullptr;
}

QPalette PaletteOf(const StyleColours& style) {
  QPalette palette;
  palette.setColor(QPalette::Window, style.window);
  palette.setColor(QPalette::WindowText, style.text);
  palette.setColor(QPalette::Base, style.base);
  palette.setColor(QPalette::AlternateBase, style.window);
  palette.setColor(QPalette::Text, style.text);
  palette.setColor(QPalette::Button, style.button);
  palette.setColor(QPalette::ButtonText, style.text);
  palette.setColor(QPalette::ToolTipBase, style.base);
  palette.setColor(QPalette::ToolTipText, style.text);
  palette.setColor(QPalette::Highlight, style.highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

struct StyleState {
  QString lastApplied;
  int applications = 0;
  // The system's own look, taken before the first named style replaces it.
  bool systemKnown = false;
  QString systemStyleName;
  QPalette systemPalette;
};

// Made on first use, so that it outlives the module's load-time object that uses it.
StyleState& State() {
  static StyleState state;
  return state;
}

void SetStyle(const QString& name) {
  StyleState& state = State();
  if (!state.systemKnown) {
    state.systemKnown = true;
    state.systemStyleName = QApplication::style()->name();
    state.systemPalette = QApplication::palette();
    RememberSystemStyle(state.systemStyleName, state.systemPalette);
  }
  if (name.isEmpty()) {
    if (QStyle* system = QStyleFactory::create(state.systemStyleName)) QApplication::setStyle(system);
    QApplication::setPalette(state.systemPalette);
    ++state.applications;
    return;
  }
  const StyleColours* style = FindStyle(name);
  if (!style) {
    // The current look stays, and the user is told why.
    AppMessageBox(QStringLiteral("Stile \"%1\" non disponibile").arg(name), win::MB_ICONERROR);
    return;
  }
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QApplication::setPalette(PaletteOf(*style));
  ++state.applications;
}

}  // namespace

bool IsKnownStyleName(const QString& name) { return FindStyle(name) != nullptr; }

bool IsDarkStyleName(const QString& name) {
  const StyleColours* style = FindStyle(name);
  return style && style->button.lightness() < 128;
}

void ApplyStyleSetting() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const QString name = RegReadUserStr(QStringLiteral("General"), QStringLiteral("StyleName"), QString());
  if (name == State().lastApplied) return;
  State().lastApplied = name;
  SetStyle(name);
}

int StyleApplicationCount() { return State().applications; }

void StartStyleUnit() {
  ApplyStyleSetting();
  SetOnStyleChanged(ApplyStyleSetting);
  StartMessageCapture();
}

void StopStyleUnit() {
  StopMessageCapture();
  SetOnStyleChanged(nullptr);
  State().lastApplied.clear();
}

}  // namespace qn
