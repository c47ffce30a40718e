// The shape export's events and the export run they build a drawing in.
#include "engine/exchange/qx_export.h"

#include "engine/env/drawing_save.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/file_paths.h"
#include "engine/view/dwg_write.h"
#include "engine/view/export_guard.h"

#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

enum TQxEvent : int32_t {
  qxPing = 0,
  qxQuery = 1,
  qxLine = 2,
  qxPolyline = 3,
  qxEllipse = 4,
  qxText = 5,
  qxImage = 6,
  qxArc = 7,
  qxPolylineToo = 8,
  qxStart = 9,
  qxEnd = 10,
  qxBeginGroup = 11,
  qxEndGroup = 12,
  qxSave = 13,
  qxSpline = 14,
};

constexpr int kMaxImageNumber = 9999;
constexpr int kDwgVersion2000 = 23;
constexpr double kTextWidthFactor = 0.81;
constexpr double kImageMargin = 0.01;   // of the box, on each side of a drawing placed in it
constexpr double kImageShrink = 1.02;   // the box less both margins

QString HostText(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// One export run: from the start event to the end event.
struct TQxExportRun {
  TQxExportRun() = default;
  TQxExportRun(const TQxExportRun&) = delete;
  TQxExportRun& operator=(const TQxExportRun&) = delete;
  ~TQxExportRun() {
    if (!blockFolder.isEmpty()) QDir(blockFolder).removeRecursively();
  }

  std::unique_ptr<dk::DkDatabase> database;  // null when the start found no drawing
  QString outputPath;
  int blockCounter = 0;                        // names the next temporary block file
  std::vector<std::vector<dk::DkObjectId>> groups;  // the open groups, innermost last
  QString blockFolder;  // private folder of the temporary block files, made when first needed
};

std::unique_ptr<TQxExportRun> g_run;

// Files a created entity in the innermost open group.
void FileInGroup(TQxExportRun& run, const dk::DkObjectId& id) {
  if (!id.isNull() && !run.groups.empty()) run.groups.back().push_back(id);
}

// The common steps of a shape: colour, linetype, appended (result 1), filled, grouped. A
// filled shape is grouped as its hatch and the outline copy put over it, not the erased
// original.
void AddShape(TQxExportRun& run, TQxRecord& record, std::unique_ptr<dk::DkEntity> entity, bool withLinetype, bool fill) {
  dk::DkDatabase* db = run.database.get();
  SetWindowsColour(*entity, static_cast<uint32_t>(record.colour));
  if (withLinetype) SetEntityLinetype(*entity, record.dashed != 0, db);
  dk::DkObjectId id = AppendToModelSpace(std::move(entity), db);
  if (id.isNull()) return;
  record.result = 1;
  dk::DkObjectId hatch;
  if (fill && CreateSolidHatch(id, hatch, static_cast<uint32_t>(record.fillColour), db)) FileInGroup(run, hatch);
  FileInGroup(run, id);
}

// The record's points: count pairs of doubles; empty when fewer than two.
std::vector<dk::DkPoint3> RecordPoints(const TQxRecord& record) {
  std::vector<dk::DkPoint3> points;
  if (!record.values || record.count < 2) return points;
  points.reserve(static_cast<size_t>(record.count));
  for (int32_t i = 0; i < record.count; ++i) points.push_back({record.values[2 * i], record.values[2 * i + 1], 0});
  return points;
}

void AddLine(TQxExportRun& run, TQxRecord& record) {
  if (!record.values) return;
  auto line = std::make_unique<dk::DkLine>();
  line->start = {record.values[0], record.values[1], 0};
  line->end = {record.values[2], record.values[3], 0};
  AddShape(run, record, std::move(line), true, false);
}

void AddPolyline(TQxExportRun& run, TQxRecord& record) {
  const std::vector<dk::DkPoint3> points = RecordPoints(record);
  if (points.empty()) return;
  auto polyline = std::make_unique<dk::DkPolyline>();
  for (const dk::DkPoint3& p : points) polyline->vertices.push_back({p});
  polyline->closed = record.closed != 0;
  AddShape(run, record, std::move(polyline), true, record.closed != 0 && record.filled != 0);
}

// The ellipse of the radii along x and y, its major axis on the larger one.
std::unique_ptr<dk::DkEllipse> AxisEllipse(double cx, double cy, double rx, double ry) {
  auto ellipse = std::make_unique<dk::DkEllipse>();
  ellipse->center = {cx, cy, 0};
  if (rx >= ry) {
    ellipse->majorAxis = {rx, 0, 0};
    ellipse->ratio = ry / rx;
  } else {
    ellipse->majorAxis = {0, ry, 0};
    ellipse->ratio = rx / ry;
  }
  return ellipse;
}

void AddEllipse(TQxExportRun& run, TQxRecord& record) {
  if (!record.values) return;
  const double* v = record.values;
  if (!(v[2] > 0 && v[3] > 0)) return;
  AddShape(run, record, AxisEllipse(v[0], v[1], v[2], v[3]), true, record.filled != 0);
}

// The parameter of the point seen at `angle` from the major axis of an ellipse of the ratio.
double ParameterOfAngle(double angle, double ratio) { return std::atan2(std::sin(angle), ratio * std::cos(angle)); }

void AddArc(TQxExportRun& run, TQxRecord& record) {
  if (!record.values) return;
  const double* v = record.values;
  const double cx = v[0], cy = v[1], rx = v[2], ry = v[3], rotation = v[6];
  if (rx == 0 || ry == 0) return;  // the previous event's result stays
  record.result = 0;
  double start = v[4], end = v[5];
  // The angles count from the major axis: on y (a circle too) they turn back by a quarter.
  const double ax = std::fabs(rx), ay = std::fabs(ry);
  auto arc = std::make_unique<dk::DkEllipse>();
  arc->center = {cx, cy, 0};
  if (ax > ay) {
    arc->majorAxis = {ax, 0, 0};
    arc->ratio = ay / ax;
  } else {
    arc->majorAxis = {0, ay, 0};
    arc->ratio = ax / ay;
    start -= dk::kPi / 2;
    end -= dk::kPi / 2;
  }
  if (start == end) end += 2 * dk::kPi;
  arc->startParam = ParameterOfAngle(start, arc->ratio);
  arc->endParam = ParameterOfAngle(end, arc->ratio);
  // Counter-clockwise from start to end, a whole turn at most.
  while (arc->endParam <= arc->startParam) arc->endParam += 2 * dk::kPi;
  arc->transformBy(dk::DkMatrix::rotation(rotation, arc->center));
  AddShape(run, record, std::move(arc), true, false);
}

void AddSpline(TQxExportRun& run, TQxRecord& record) {
  const std::vector<dk::DkPoint3> points = RecordPoints(record);
  if (points.empty()) return;
  auto spline = std::make_unique<dk::DkSpline>();
  const int count = static_cast<int>(points.size());
  spline->degree = std::min(3, count - 1);
  spline->controlPoints = points;
  spline->knots = ClampedUniformKnots(count, spline->degree);
  spline->weights.assign(points.size(), 1.0);
  spline->flags = 8 | (record.closed != 0 ? 1 : 0);  // planar, closed when asked
  AddShape(run, record, std::move(spline), true, record.closed != 0 && record.filled != 0);
}

void AddText(TQxExportRun& run, TQxRecord& record) {
  const QString text = HostText(record.text);
  if (!record.values || (record.isAttribute == 0 && text.isEmpty())) return;
  std::unique_ptr<dk::DkText> made;
  if (record.isAttribute != 0) {
    auto definition = std::make_unique<dk::DkAttributeDefinition>();
    definition->tag = HostText(record.tag);
    definition->prompt = HostText(record.prompt);
    made = std::move(definition);
  } else {
    made = std::make_unique<dk::DkText>();
  }
  dk::DkDatabase* db = run.database.get();
  made->text = text;
  const dk::DkSymbolTable* styles = db->table(db->textStyleTableId().handle);
  if (styles && styles->has(QStringLiteral("SIMPLEX"))) made->style = QStringLiteral("SIMPLEX");
  made->height = record.values[2];
  made->widthFactor = kTextWidthFactor;
  // The kit's horizontal mode 0 left, 1 centre, 2 right; vertical 0 baseline, 2 middle, 3 top.
  static const int modes[][2] = {{0, 2}, {2, 2}, {1, 3}, {1, 0}, {1, 2}};
  if (record.alignment >= 0 && record.alignment <= 4) {
    made->hAlign = modes[record.alignment][0];
    made->vAlign = modes[record.alignment][1];
  }
  made->position = made->alignPoint = {record.values[0], record.values[1], 0};
  AddShape(run, record, std::move(made), false, false);
}

// The image's copy in the Refs folder beside the output: Image_<n> with the first free n;
// empty when the folder cannot be made, every number is taken or the copy fails.
QString CopyIntoRefs(const TQxExportRun& run, const QString& image, const QString& extension) {
  const QString folder = QFileInfo(run.outputPath).absolutePath() + QStringLiteral("/Refs");
  if (!QDir().mkpath(folder)) return QString();
  for (int n = 1; n <= kMaxImageNumber; ++n) {
    const QString target = QStringLiteral("%1/Image_%2%3").arg(folder, QString::number(n), extension);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
    return QFile::copy(image, target) ? target : QString();
  }
  return QString();  // never over an image placed before
}

// A drawing brought in as a block and fitted into the box, centred.
void PlaceDrawing(TQxExportRun& run, TQxRecord& record, const QString& file, double x, double y, double w, double h) {
  dk::DkDatabase* db = run.database.get();
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(file, block, db)) return;
  const dk::DkPoint3 corner{x + kImageMargin * w, y + kImageMargin * h, 0};
  if (!InsertBlockReference(block, corner, reference, db)) return;
  auto* placed = db->open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
  dk::DkPoint3 minimum, maximum;
  if (GetEntityExtents(placed, minimum, maximum) && maximum.x > minimum.x && maximum.y > minimum.y) {
    const double boxWidth = w / kImageShrink, boxHeight = h / kImageShrink;
    const double scale = std::min(boxHeight / (maximum.y - minimum.y), boxWidth / (maximum.x - minimum.x));
    placed->transformBy(dk::DkMatrix::scaling(scale, scale, corner));
    if (GetEntityExtents(placed, minimum, maximum)) {
      const double width = maximum.x - minimum.x, height = maximum.y - minimum.y;
      placed->transformBy(dk::DkMatrix::translation(corner.x + (boxWidth - width) / 2 - minimum.x,
                                                    corner.y + (boxHeight - height) / 2 - minimum.y));
    }
  }
  placed->close();
  record.result = 1;
}

// The image definition of the file name in the drawing's image dictionary, made when missing.
dk::DkObjectId ImageDefinition(dk::DkDatabase& db, const QString& target, const QSize& pixels) {
  auto* root = db.open<dk::DkDictionary>(db.namedObjectsDictionaryId(), dk::DkOpenMode::kForWrite);
  dk::DkObjectId images = root->getAt(QStringLiteral("ACAD_IMAGE_DICT"));
  if (images.isNull()) images = root->setAt(QStringLiteral("ACAD_IMAGE_DICT"), std::make_unique<dk::DkDictionary>());
  root->close();
  auto* dictionary = db.open<dk::DkDictionary>(images, dk::DkOpenMode::kForWrite);
  const QString name = GetFileName(target);
  dk::DkObjectId definition = dictionary->getAt(name);
  if (definition.isNull()) {
    auto made = std::make_unique<dk::DkRawObject>(QStringLiteral("IMAGEDEF"));
    made->groups = {{330, QString::number(images.handle, 16).toUpper()},
                    {100, QStringLiteral("AcDbRasterImageDef")},
                    {90, QStringLiteral("0")},
                    {1, target},
                    {10, QString::number(pixels.width())},
                    {20, QString::number(pixels.height())},
                    {11, QStringLiteral("1.0")},
                    {21, QStringLiteral("1.0")},
                    {280, QStringLiteral("1")},
                    {281, QStringLiteral("0")}};
    definition = dictionary->setAt(name, std::move(made));
  }
  dictionary->close();
  return definition;
}

void AddImage(TQxExportRun& run, TQxRecord& record) {
  const QString image = HostText(record.text);
  if (!record.values || image.isEmpty() || !QFileInfo(image).isFile()) return;
  const double x = record.values[0], y = record.values[1], w = record.values[2], h = record.values[3];
  const QString extension = GetFileExt(image);
  const bool metafile = extension.compare(QLatin1String(".WMF"), Qt::CaseInsensitive) == 0;
  const bool drawing = extension.compare(QLatin1String(".DWG"), Qt::CaseInsensitive) == 0;
  // A picture is read before it is copied: a file that is no image leaves nothing behind.
  const QSize pixels = metafile || drawing ? QSize() : QImageReader(image).size();
  if (!metafile && !drawing && (pixels.width() <= 0 || pixels.height() <= 0)) return;
  const QString target = CopyIntoRefs(run, image, extension);
  if (target.isEmpty() || !(w > 0 && h > 0) || metafile) return;
  if (drawing) {
    PlaceDrawing(run, record, target, x, y, w, h);
    return;
  }
  dk::DkDatabase& db = *run.database;
  const dk::DkObjectId definition = ImageDefinition(db, target, pixels);
  auto raster = std::make_unique<dk::DkRasterImage>();
  const double scale = std::min(h / pixels.height(), w / pixels.width());
  raster->position = {x, y, 0};
  // The u and v vectors of one pixel: the picture spans pixels times them.
  raster->u = {scale, 0, 0};
  raster->v = {0, scale, 0};
  raster->widthPixels = pixels.width();
  raster->heightPixels = pixels.height();
  raster->imageDef = definition.handle;
  raster->display = 1 | 2 | 4;  // shown, shown when not aligned with the screen, clipped
  AddShape(run, record, std::move(raster), false, false);
}

void Start(TQxRecord& record) {
  g_run = std::make_unique<TQxExportRun>();
  record.result = 0;
  const QString templatePath = HostText(record.text);
  if (templatePath.isEmpty()) return;
  if (!QFileInfo::exists(templatePath)) {
    g_run->database = dk::DkDatabase::create();
    g_run->database->setHeaderInt(QStringLiteral("$MEASUREMENT"), 70, 0);  // imperial
  } else {
    g_run->database = dk::hostServices().readFile(templatePath);
  }
  if (!g_run->database) return;
  g_run->outputPath = HostText(record.tag);
  if (!g_run->outputPath.isEmpty()) record.result = 1;
}

// A new file for a group's block in the run's private folder, never through a name that
// exists; empty when none can be made.
QString NewBlockFile(TQxExportRun& run) {
  if (run.blockFolder.isEmpty()) {
    const QString base = win::UserTempDir();
    if (base.isEmpty()) return QString();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/qxblocks-XXXXXX"));
    if (!::mkdtemp(pattern.data())) return QString();
    run.blockFolder = QFile::decodeName(pattern);
  }
  const QString path = QStringLiteral("%1/QxTempBlock%2.dwg").arg(run.blockFolder, QString::number(run.blockCounter++));
  return win::CreateNewFile(path) ? path : QString();
}

void EndGroup(TQxExportRun& run, TQxRecord& record) {
  record.result = 0;
  if (run.groups.empty()) return;
  const std::vector<dk::DkObjectId> members = std::move(run.groups.back());
  run.groups.pop_back();
  const QString file = NewBlockFile(run);
  if (file.isEmpty()) return;  // the members stay as they are
  dk::DkDatabase* db = run.database.get();
  const dk::DkPoint3 base{record.basePoint[0], record.basePoint[1], 0};
  dk::DkObjectId block, reference;
  bool inserted = false;
  try {
    if (ExportEntitiesToDwg(members, base, file, db) && GetLibraryBlock(file, block, db) &&
        InsertBlockReference(block, base, reference, db)) {
      auto* placed = db->open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
      SetWindowsColour(*placed, static_cast<uint32_t>(record.colour));
      placed->close();
      inserted = true;
    }
  } catch (...) {
    QFile::remove(file);
    throw;
  }
  QFile::remove(file);
  if (!inserted) return;
  record.result = 1;
  FileInGroup(run, reference);
}

void Save(TQxExportRun& run, TQxRecord& record) {
  record.result = 0;
  if (!run.database || run.outputPath.isEmpty()) return;
  ZoomDbExtents(run.database.get());
  WriteDwgFile(*run.database, run.outputPath, kDwgVersion2000);
  record.result = 1;
}

// Every event reads the record its call passes: a host passing one record throughout sees the
// same, and no host address is kept between calls. The open groups are the run's own.
void HandleEvent(TQxRecord& record) {
  const int32_t event = record.event;
  if (event < qxPing || event > qxSpline) {
    record.result = 0;
    return;
  }
  if (event == qxStart) {
    if (!g_run) Start(record);
    return;
  }
  if (!g_run) return;
  TQxExportRun& run = *g_run;
  switch (event) {
    case qxPing: record.result = 1; return;
    case qxQuery:
      record.basePoint[0] = 1.0;
      record.result = 2;
      return;
    case qxEnd: g_run.reset(); return;
    case qxArc:
      if (run.database) AddArc(run, record);
      return;
    default: break;
  }
  record.result = 0;
  if (!run.database) return;
  switch (event) {
    case qxLine: AddLine(run, record); break;
    case qxPolyline:
    case qxPolylineToo: AddPolyline(run, record); break;
    case qxEllipse: AddEllipse(run, record); break;
    case qxText: AddText(run, record); break;
    case qxImage: AddImage(run, record); break;
    case qxSpline: AddSpline(run, record); break;
    case qxBeginGroup:
      run.groups.emplace_back();
      record.result = 1;
      break;
    case qxEndGroup: EndGroup(run, record); break;
    case qxSave: Save(run, record); break;
    default: break;
  }
}

}  // namespace

std::vector<double> ClampedUniformKnots(int count, int degree) {
  std::vector<double> knots(static_cast<size_t>(degree + 1), 0.0);
  const int spans = count - degree;
  for (int i = 1; i < spans; ++i) knots.push_back(double(i) / spans);
  knots.insert(knots.end(), static_cast<size_t>(degree + 1), 1.0);
  return knots;
}

void QxCallback(TQxRecord* record) {
  if (!record) return;
  try {
    HandleEvent(*record);
  } catch (const std::exception& e) {
    LogExportError("QxCallback", QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace engine
