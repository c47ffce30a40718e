#include "dk_fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <memory>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_tables.h"

namespace dk {

Q_LOGGING_CATEGORY(lcFonts, "qn.drawkit.fonts")

namespace {

const QString kFallback = QStringLiteral("DejaVu Sans");

bool familyInstalled(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString firstInstalled(std::initializer_list<const char*> families) {
  for (const char* f : families)
    if (familyInstalled(QString::fromLatin1(f))) return QString::fromLatin1(f);
  return {};
}

}  // namespace

DkFontTable& DkFontTable::instance() {
  static DkFontTable table;
  return table;
}

void DkFontTable::setDiagnosticsSink(std::function<void(const QString&)> sink) {
  QMutexLocker lock(&mutex_);
  sink_ = std::move(sink);
}

QString DkFontTable::familyFor(const QString& fontName) {
  const QString key = fontName.trimmed().toLower();
  // Stroke fonts need no font database.
  if (const DkStrokeFont* stroke = DkStrokeFonts::instance().fontFor(key)) {
    const QString family = QStringLiteral("lff:") + key;
    QMutexLocker lock(&mutex_);
    strokes_.insert(family, stroke);
    return family;
  }
  // Without a Gui application there is no font database: answer without remembering.
  if (!QGuiApplication::instance()) return kFallback;
  {
    QMutexLocker lock(&mutex_);
    auto it = families_.constFind(key);
    if (it != families_.constEnd()) return *it;
  }
  const QString family = resolve(fontName.trimmed());
  QMutexLocker lock(&mutex_);
  families_.insert(key, family);
  return family;
}

QString DkFontTable::resolve(const QString& fontName) {
  // A font file that exists (a path the host's search finds) is loaded as it is.
  QFileInfo file(fontName);
  if (!file.isAbsolute())
    if (const QString found = hostServices().findFile(fontName, nullptr, DkFindFileHint::kTrueTypeFontFile); !found.isEmpty())
      if (const QFileInfo foundFile(found); foundFile.suffix().compare(file.suffix(), Qt::CaseInsensitive) == 0)
        file = QFileInfo(foundFile.absoluteFilePath());
  const QString suffix = file.suffix().toLower();
  if ((suffix == QLatin1String("ttf") || suffix == QLatin1String("otf") || suffix == QLatin1String("ttc")) &&
      file.isAbsolute() && file.isFile()) {
    const int id = QFontDatabase::addApplicationFont(file.filePath());
    const QStringList fams = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!fams.isEmpty()) return fams.front();
  }
  const QString base = file.completeBaseName().toLower();
  QString family;
  // Stroke fonts: the plain sans ones, the serif ones and the fixed-pitch one.
  static const QSet<QString> sans = {QStringLiteral("txt"),    QStringLiteral("simplex"), QStringLiteral("romans"),
                                     QStringLiteral("isocp"),  QStringLiteral("isocp2"),  QStringLiteral("isocp3"),
                                     QStringLiteral("isoct"),  QStringLiteral("isoct2"),  QStringLiteral("isoct3"),
                                     QStringLiteral("iso"),    QStringLiteral("romand"),  QStringLiteral("simplex8"),
                                     QStringLiteral("gdt"),    QStringLiteral("syastro"), QStringLiteral("symath"),
                                     QStringLiteral("amgdt"),  QStringLiteral("isocpeur"), QStringLiteral("isocteur"),
                                     QStringLiteral("bigfont"), QStringLiteral("extfont"), QStringLiteral("swiss"),
                                     QStringLiteral("verdana"), QStringLiteral("tahoma"), QStringLiteral("segoeui"),
                                     QStringLiteral("dejavusans"), QStringLiteral("dejavu sans")};
  static const QSet<QString> serif = {QStringLiteral("romanc"),  QStringLiteral("romant"), QStringLiteral("complex"),
                                      QStringLiteral("italic"),  QStringLiteral("italicc"), QStringLiteral("italict"),
                                      QStringLiteral("scriptc"), QStringLiteral("scripts"), QStringLiteral("greekc"),
                                      QStringLiteral("dejavuserif"), QStringLiteral("dejavu serif")};
  static const QSet<QString> mono = {QStringLiteral("monotxt"), QStringLiteral("monos"), QStringLiteral("dejavusansmono"),
                                     QStringLiteral("dejavu sans mono"), QStringLiteral("lucon"), QStringLiteral("consola")};
  static const QSet<QString> arial = {QStringLiteral("arial"),  QStringLiteral("arialbd"), QStringLiteral("ariali"),
                                      QStringLiteral("arialbi"), QStringLiteral("arialn"), QStringLiteral("helvetica"),
                                      QStringLiteral("calibri"), QStringLiteral("liberationsans"), QStringLiteral("liberation sans")};
  static const QSet<QString> times = {QStringLiteral("times"), QStringLiteral("timesbd"), QStringLiteral("timesi"),
                                      QStringLiteral("timesbi"), QStringLiteral("times new roman"),
                                      QStringLiteral("liberationserif"), QStringLiteral("liberation serif")};
  static const QSet<QString> courier = {QStringLiteral("cour"), QStringLiteral("courbd"), QStringLiteral("couri"),
                                        QStringLiteral("courier"), QStringLiteral("courier new"),
                                        QStringLiteral("liberationmono"), QStringLiteral("liberation mono")};
  if (sans.contains(base)) family = firstInstalled({"DejaVu Sans"});
  else if (serif.contains(base)) family = firstInstalled({"DejaVu Serif", "DejaVu Sans"});
  else if (mono.contains(base)) family = firstInstalled({"DejaVu Sans Mono", "Liberation Mono"});
  else if (arial.contains(base)) family = firstInstalled({"Liberation Sans", "DejaVu Sans"});
  else if (times.contains(base)) family = firstInstalled({"Liberation Serif", "DejaVu Serif"});
  else if (courier.contains(base)) family = firstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
  else if (!base.isEmpty() && familyInstalled(base)) family = base;
  else if (!fontName.isEmpty() && familyInstalled(fontName)) family = fontName;
  if (family.isEmpty()) {
    std::function<void(const QString&)> sink;
    bool first = false;
    {
      QMutexLocker lock(&mutex_);
      first = !reported_.contains(fontName.toLower());
      reported_.insert(fontName.toLower());
      sink = sink_;
    }
    if (first) {
      const QString line = QStringLiteral("Carattere \"%1\" non trovato: si usa %2").arg(fontName, kFallback);
      if (sink) sink(line);
      else qCInfo(lcFonts).noquote() << line;
    }
    family = kFallback;
  }
  // Installed names are matched without case: answer the database's spelling.
  for (const QString& f : QFontDatabase::families())
    if (f.compare(family, Qt::CaseInsensitive) == 0) return f;
  return family;
}

const DkStrokeFont* DkFontTable::strokeFont(const QString& family) {
  if (!family.startsWith(QLatin1String("lff:"))) return nullptr;
  QMutexLocker lock(&mutex_);
  return strokes_.value(family);
}

QFont DkFontTable::referenceFont(const QString& family) {
  QFont f(family);
  f.setPixelSize(kReferencePixels);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
  return f;
}

double DkFontTable::capHeight(const QString& family) {
  if (strokeFont(family)) return DkStrokeFont::kCapHeight;
  {
    QMutexLocker lock(&mutex_);
    auto it = capHeights_.constFind(family);
    if (it != capHeights_.constEnd()) return *it;
  }
  if (!QGuiApplication::instance()) return kReferencePixels * 0.72;
  double h = kReferencePixels * 0.72;
  const QFontMetricsF fm(referenceFont(family));
  if (fm.capHeight() > 0) h = fm.capHeight();
  QMutexLocker lock(&mutex_);
  capHeights_.insert(family, h);
  return h;
}

double DkFontTable::advance(const QString& family, const QString& text) {
  if (const DkStrokeFont* stroke = strokeFont(family)) return stroke->advance(text);
  if (!QGuiApplication::instance()) return text.size() * kReferencePixels * 0.6;
  std::shared_ptr<QFontMetricsF> fm;
  {
    QMutexLocker lock(&mutex_);
    fm = metrics_.value(family);
  }
  if (!fm) {
    fm = std::make_shared<QFontMetricsF>(referenceFont(family));
    QMutexLocker lock(&mutex_);
    metrics_.insert(family, fm);
  }
  return fm->horizontalAdvance(text);
}

double DkFontTable::width(const QString& family, const QString& text) {
  if (const DkStrokeFont* stroke = strokeFont(family)) return stroke->width(text);
  return advance(family, text);
}

QString styleFamily(const DkDatabase& db, const QString& style) {
  return DkFontTable::instance().familyFor(styleFontName(db, style));
}

double DkFontTextMetrics::width(const QString& text, const QString& style, double height, double widthFactor) const {
  if (!QGuiApplication::instance() || styleStrokeFont(*db_, style)) return DkTextMetrics::width(text, style, height, widthFactor);
  DkFontTable& t = DkFontTable::instance();
  const QString family = styleFamily(*db_, style);
  return t.width(family, plainTextOf(text)) * height / t.capHeight(family) * widthFactor;
}

void useFontMetrics(DkDatabase& db) { db.setTextMetrics(std::make_shared<DkFontTextMetrics>(db)); }

}  // namespace dk
