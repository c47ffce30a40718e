#include "dwg_helpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>

namespace dktest {

using namespace dk;

namespace {

QString n(double v) {
  double r = std::round(v * 1e9) / 1e9;
  if (r == 0) r = 0;  // no "-0"
  return QString::number(r, 'g', 15);
}
QString p(const DkPoint3& q) { return n(q.x) + "," + n(q.y) + "," + n(q.z); }

QString describe(DkDatabase& db, const DkEntity& e) {
  QString s = QStringLiteral("%1 %2 layer=%3|").arg(e.dxfName(), QString::number(e.handle(), 16).toUpper(), e.layer());
  if (auto* l = dynamic_cast<const DkLine*>(&e)) s += " " + p(l->start) + " " + p(l->end);
  else if (auto* a = dynamic_cast<const DkArc*>(&e)) s += " " + p(a->center) + " r=" + n(a->radius) + " " + n(a->startAngle) + " " + n(a->endAngle);
  else if (auto* c = dynamic_cast<const DkCircle*>(&e)) s += " " + p(c->center) + " r=" + n(c->radius);
  else if (auto* el = dynamic_cast<const DkEllipse*>(&e)) s += " " + p(el->center) + " " + p(el->majorAxis) + " " + n(el->ratio) + " " + n(el->startParam) + " " + n(el->endParam);
  else if (auto* pl = dynamic_cast<const DkPolyline*>(&e)) {
    s += QStringLiteral(" closed=%1").arg(pl->closed);
    for (const auto& v : pl->vertices) s += " " + n(v.point.x) + "," + n(v.point.y) + "/" + n(v.bulge);
  } else if (auto* sp = dynamic_cast<const DkSpline*>(&e)) {
    s += QStringLiteral(" deg=%1").arg(sp->degree);
    // A spline by fit points keeps only them in a DWG; its control points are derived.
    if (sp->fitPoints.empty())
      for (const auto& q : sp->controlPoints) s += " " + p(q);
    for (const auto& q : sp->fitPoints) s += " f" + p(q);
  } else if (auto* at = dynamic_cast<const DkAttributeText*>(&e)) {
    s += " tag=" + at->tag + " text=" + at->text + " " + p(at->position);
  } else if (auto* t = dynamic_cast<const DkText*>(&e)) {
    s += " text=" + t->text + " " + p(t->position) + " h=" + n(t->height);
  } else if (auto* m = dynamic_cast<const DkMText*>(&e)) {
    s += " text=" + m->text + " " + p(m->location);
  } else if (auto* vp = dynamic_cast<const DkViewport*>(&e)) {
    s += " " + p(vp->center) + " " + n(vp->width) + "x" + n(vp->height);
  } else if (auto* im = dynamic_cast<const DkRasterImage*>(&e)) {
    s += " " + p(im->position) + " " + p(im->u) + " " + p(im->v) + " " + n(im->widthPixels) + "x" + n(im->heightPixels) +
         " def=" + QString::number(im->imageDef, 16).toUpper();
  } else if (auto* h = dynamic_cast<const DkHatch*>(&e)) {
    s += " pattern=" + h->pattern + QStringLiteral(" solid=%1 z=").arg(h->solid) + n(h->elevation);
    for (const auto& l : h->loops) {
      s += QStringLiteral(" [%1").arg(l.flags);
      for (const auto& v : l.polyline) s += " " + n(v.point.x) + "," + n(v.point.y) + "/" + n(v.bulge);
      for (const auto& [code, value] : l.edges) s += QStringLiteral(" %1=").arg(code) + (value.contains('.') ? n(value.toDouble()) : value);
      s += QStringLiteral(" src=%1]").arg(l.sources.size());
    }
  } else if (auto* r = dynamic_cast<const DkBlockReference*>(&e)) {
    QString block = r->blockName();
    if (block.startsWith(QLatin1Char('*'))) block.remove(QRegularExpression(QStringLiteral("\\d+$")));
    s += " block=" + block + " " + p(r->position) + " " + p(r->scale) + " rot=" + n(r->rotation);
    for (DkHandle ah : r->attributes())
      if (auto* a = dynamic_cast<const DkAttribute*>(db.peek(ah))) s += " [" + a->tag + "=" + a->text + "]";
  }
  return s;
}

}  // namespace

QStringList entitySummary(DkDatabase& db, const QStringList& skip) {
  QStringList out;
  auto* blocks = db.table(db.blockTableId().handle);
  for (DkHandle bh : blocks->records()) {
    auto* btr = dynamic_cast<const DkBlockTableRecord*>(db.peek(bh));
    if (!btr || btr->isErased()) continue;
    for (DkHandle eh : btr->entities()) {
      auto* e = dynamic_cast<const DkEntity*>(db.peek(eh));
      if (!e || e->isErased() || skip.contains(e->dxfName())) continue;
      // Anonymous blocks are numbered by each writer in its own way.
      QString name = btr->name();
      if (btr->isAnonymous() && !btr->isLayout()) name.remove(QRegularExpression(QStringLiteral("\\d+$")));
      out << name.toUpper() + ": " + describe(db, *e);
    }
  }
  return out;
}

QString summaryDifference(const QStringList& a, const QStringList& b, int max) {
  QString d;
  const QSet<QString> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  int k = 0;
  for (const QString& l : a)
    if (!sb.contains(l) && k++ < max) d += "- " + l + "\n";
  k = 0;
  for (const QString& l : b)
    if (!sa.contains(l) && k++ < max) d += "+ " + l + "\n";
  return d;
}

bool haveDwgOracles() {
  return QFile::exists(QStringLiteral(QN_DWG_ORACLES "/node_modules/@mlightcad/libredwg-web/package.json")) &&
         QFile::exists(QStringLiteral(QN_DWG_ORACLES "/node_modules/@mlightcad/libdxfrw-web/package.json"));
}

QByteArray runDwgOracle(const QString& script, const QString& file, QString* why) {
  QProcess p;
  p.setWorkingDirectory(QStringLiteral(QN_DWG_ORACLES));
  p.start(QStringLiteral("node"), {QStringLiteral(QN_DWG_ORACLES "/") + script, file});
  if (!p.waitForStarted(60000)) {
    *why = QStringLiteral("node non avviato");
    return {};
  }
  p.waitForFinished(300000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    *why = QStringLiteral("%1 exit %2: %3").arg(script).arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError().right(2000)));
    return {};
  }
  QByteArray out = p.readAllStandardOutput();
  // libdxfrw prints a line of its own before the DXF.
  const qsizetype dxf = out.indexOf("  0\nSECTION");
  if (script.startsWith(QLatin1String("libdxfrw")) && dxf > 0) out = out.mid(dxf);
  return out;
}

QStringList libredwgEntities(const QByteArray& json) {
  QStringList out;
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  auto add = [&](const QJsonArray& list) {
    for (const QJsonValue& v : list) {
      const QJsonObject e = v.toObject();
      QString type = e.value("type").toString();
      if (type == QLatin1String("ATTRIB")) continue;  // with their references
      // The kit reads 2D polylines as light ones; its 3D and mesh kinds are polylines.
      if (type == QLatin1String("POLYLINE2D")) type = QStringLiteral("LWPOLYLINE");
      else if (type.startsWith(QLatin1String("POLYLINE"))) type = QStringLiteral("POLYLINE");
      out << QStringLiteral("%1 %2 layer=%3").arg(type, e.value("handle").toString(), e.value("layer").toString());
    }
  };
  add(root.value("entities").toArray());
  for (const QJsonValue& b : root.value("tables").toObject().value("BLOCK_RECORD").toObject().value("entries").toArray()) {
    const QString name = b.toObject().value("name").toString();
    if (name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) != 0) add(b.toObject().value("entities").toArray());
  }
  return out;
}

namespace {

std::string countsText(const std::map<QString, int>& counts) {
  QStringList out;
  for (const auto& [kind, n] : counts) out << QStringLiteral("%1=%2").arg(kind).arg(n);
  return out.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

std::string libredwgKindCounts(const QByteArray& json) {
  static const std::map<int, const char*> kinds = {
      {1, "TEXT"},   {2, "ATTRIB"},    {3, "ATTDEF"},   {7, "INSERT"}, {10, "VERTEX"}, {11, "VERTEX"},  {12, "VERTEX"},
      {13, "VERTEX"}, {14, "VERTEX"},  {15, "POLYLINE"}, {16, "POLYLINE"}, {17, "ARC"}, {18, "CIRCLE"}, {19, "LINE"},
      {27, "POINT"}, {28, "3DFACE"},   {29, "POLYLINE"}, {30, "POLYLINE"}, {31, "SOLID"}, {32, "TRACE"}, {34, "VIEWPORT"},
      {35, "ELLIPSE"}, {36, "SPLINE"}, {40, "RAY"},     {41, "XLINE"}, {44, "MTEXT"}, {47, "MLINE"},   {77, "LWPOLYLINE"},
      {78, "HATCH"}, {20, "DIMENSION"}, {21, "DIMENSION"}, {22, "DIMENSION"}, {23, "DIMENSION"}, {24, "DIMENSION"},
      {25, "DIMENSION"}, {26, "DIMENSION"}, {45, "LEADER"}, {46, "TOLERANCE"}};
  std::map<QString, int> out;
  const QJsonObject counts = QJsonDocument::fromJson(json).object().value("typeCounts").toObject();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    auto kind = kinds.find(it.key().toInt());
    if (kind != kinds.end()) out[QString::fromLatin1(kind->second)] += it.value().toInt();
  }
  return countsText(out);
}

std::string entityKindCounts(DkDatabase& db) {
  std::map<QString, int> out;
  for (DkHandle h : db.handles()) {
    auto* e = dynamic_cast<const DkEntity*>(db.peek(h));
    if (!e || e->isErased() || e->dxfName() == QLatin1String("SEQEND") || e->dxfName() == QLatin1String("IMAGE") ||
        e->dxfName() == QLatin1String("WIPEOUT"))
      continue;
    ++out[e->dxfName()];
  }
  return countsText(out);
}

QStringList summaryHeads(const QStringList& summary) {
  QStringList out;
  for (const QString& l : summary) out << l.section(QStringLiteral(": "), 1).section(QLatin1Char('|'), 0, 0);
  return out;
}

}  // namespace dktest
