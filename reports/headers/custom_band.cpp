// The band template model and its tagged-value stream.
#include "reports/headers/custom_band.h"
#include "common/messages/resource_text.h"

#include "reports/headers/tagged_stream.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace qn {

// ---- pictures ----

QByteArray TBandPicture::FormatOf(const QByteArray& d) {
  const auto at = [&d](qsizetype i) { return i < d.size() ? uint8_t(d[i]) : 0; };
  if (d.startsWith("\x89PNG\r\n\x1a\n")) return "PNG";
  if (d.startsWith("BM") && d.size() >= 14) return "BMP";
  if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return "JPEG";
  if (d.startsWith("GIF87a") || d.startsWith("GIF89a")) return "GIF";
  if (d.startsWith(QByteArray("\x00\x00\x01\x00", 4)) && d.size() >= 22) return "ICO";
  // A placeable metafile, or a bare one (memory or disk kind, header size 9 words).
  if (d.startsWith("\xD7\xCD\xC6\x9A") && d.size() >= 40) return "WMF";
  if ((at(0) == 1 || at(0) == 2) && at(1) == 0 && at(2) == 9 && at(3) == 0 && d.size() >= 18) return "WMF";
  // An enhanced metafile: record type 1 and the signature " EMF" at offset 40.
  if (at(0) == 1 && at(1) == 0 && at(2) == 0 && at(3) == 0 && d.mid(40, 4) == " EMF") return "EMF";
  return {};
}

bool TBandPicture::LoadFromData(const QByteArray& data) {
  if (data.isEmpty()) {
    *this = TBandPicture{};
    return true;
  }
  QByteArray format = FormatOf(data);
  if (format.isEmpty()) return false;
  Data = data;
  Format = format;
  return true;
}

const TBandPicture& TCBImage::NoLogo() {
  static const TBandPicture picture = [] {
    // A framed, crossed-out box: the place of a logo that is not there.
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
    painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TBandPicture result;
    result.LoadFromData(data);
    return result;
  }();
  return picture;
}

bool TCBImage::LoadImage(const QString& imageFile, const TBandPicture* defaultPicture) {
  if (!imageFile.isEmpty() && QFileInfo(imageFile).isFile()) {
    QFile file(imageFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    return !data.isEmpty() && Picture.LoadFromData(data);
  }
  Picture = defaultPicture ? *defaultPicture : NoLogo();
  return true;
}

// ---- entity classes ----

namespace {

std::vector<TCBEntityClass>& EntityClasses() {
  static std::vector<TCBEntityClass> classes{
      {TCBLabel::kClassName, [](TCustomBand* owner) -> std::unique_ptr<TCBEntity> { return std::make_unique<TCBLabel>(owner); }},
      {TCBImage::kClassName, [](TCustomBand* owner) -> std::unique_ptr<TCBEntity> { return std::make_unique<TCBImage>(owner); }},
  };
  return classes;
}

template <class E>
E LowByteEnum(int32_t value) {
  return E(uint8_t(value & 0xFF));
}

}  // namespace

void RegisterBandEntityClass(const QByteArray& name, TCBEntityFactory create) {
  EntityClasses().push_back({name, create});
}

const TCBEntityClass* FindBandEntityClass(const QString& name) {
  for (const TCBEntityClass& c : EntityClasses())
    if (QString::fromLatin1(c.Name).compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// ---- TCBEntity ----

TCBEntity::~TCBEntity() = default;

void TCBEntity::SetSelected(bool value) {
  if (value == FSelected) return;
  FSelected = value;
  if (!Owner) return;
  auto& list = Owner->SelList;
  if (value)
    list.push_back(this);
  else
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TCBEntity::Save(QIODevice& stream) const {
  WriteFloatValue(stream, "Left", Left);
  WriteFloatValue(stream, "Top", Top);
  WriteFloatValue(stream, "Width", Width);
  WriteFloatValue(stream, "Height", Height);
  WriteIntegerValue(stream, "Alignment", int32_t(Alignment));
  WriteIntegerValue(stream, "Anchors", Anchors);
  WriteIntegerValue(stream, "AnchorsLR", int32_t(AnchorsLR));
}

void TCBEntity::Load(QIODevice& stream) {
  QByteArray tag;
  int32_t type = 0;
  for (;;) {
    ReadTagHeader(stream, tag, type);
    if (type == ttEntityEnd) break;
    LoadTag(stream, tag, type);
  }
  if (AnchorsLR == TAnchorsLR::akNone) {
    switch (Alignment) {
      case TAlignment::taRightJustify: AnchorsLR = TAnchorsLR::akRight; break;
      case TAlignment::taCenter: AnchorsLR = TAnchorsLR::akCenter; break;
      default: AnchorsLR = TAnchorsLR::akLeft; break;
    }
  }
}

void TCBEntity::LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type) {
  const auto position = [&](double& field) {
    field = ReadFloatValue(stream);
    if (field < 0) {
      field = 0;
      Valid = false;
    }
  };
  if (type == ttFloat && tag == "Left") return position(Left);
  if (type == ttFloat && tag == "Top") return position(Top);
  if (type == ttFloat && tag == "Width") return void(Width = ReadFloatValue(stream));
  if (type == ttFloat && tag == "Height") return void(Height = ReadFloatValue(stream));
  if (type == ttInteger && tag == "Alignment") return void(Alignment = LowByteEnum<TAlignment>(ReadIntegerValue(stream)));
  if (type == ttInteger && tag == "Anchors") return void(Anchors = uint8_t(ReadIntegerValue(stream)));
  if (type == ttInteger && tag == "AnchorsLR") return void(AnchorsLR = LowByteEnum<TAnchorsLR>(ReadIntegerValue(stream)));
  SkipTaggedValue(stream, type);
}

// ---- TCBLabel ----

TCBLabel::TCBLabel(TCustomBand* owner) : TCBEntity(owner), Text(ResourceText("Nuova etichetta")) {}

void TCBLabel::Save(QIODevice& stream) const {
  TCBEntity::Save(stream);
  WriteStringValue(stream, "Text", Text);
  WriteStringValue(stream, "FontName", Font.Name);
  WriteIntegerValue(stream, "FontSize", Font.Size);
  WriteIntegerValue(stream, "FontColor", Font.Color);
  WriteIntegerValue(stream, "FontStyle", Font.Style);
  WriteIntegerValue(stream, "AutoSize", AutoSize ? 1 : 0);
}

void TCBLabel::LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type) {
  if (type == ttString && tag == "Text") {
    Text = ReadStringValue(stream);
    // Older templates wrote one-digit tags ("$1$"); the first one becomes "$01$".
    const qsizetype dollar = Text.indexOf(QLatin1Char('$'));
    if (dollar >= 0 && dollar + 2 < Text.size() && Text[dollar + 1] != QLatin1Char('$') &&
        Text[dollar + 2] == QLatin1Char('$'))
      Text.insert(dollar + 1, QLatin1Char('0'));
    return;
  }
  if (type == ttString && tag == "FontName") {
    const QString name = ReadStringValue(stream).trimmed();
    if (!name.isEmpty()) Font.Name = name;
    return;
  }
  if (type == ttInteger && tag == "FontSize") return void(Font.Size = ReadIntegerValue(stream));
  if (type == ttInteger && tag == "FontColor") return void(Font.Color = ReadIntegerValue(stream));
  if (type == ttInteger && tag == "FontStyle") return void(Font.Style = ReadIntegerValue(stream) & 0x0F);
  if (type == ttInteger && tag == "AutoSize") return void(AutoSize = ReadIntegerValue(stream) != 0);
  TCBEntity::LoadTag(stream, tag, type);
}

// ---- TCBImage ----

void TCBImage::Save(QIODevice& stream) const {
  TCBEntity::Save(stream);
  WriteIntegerValue(stream, "ImageAdjust", ImageAdjust ? 1 : 0);
  WriteIntegerValue(stream, "UseCurrentFirmImage", UseCurrentFirmImage ? 1 : 0);
  WriteBinaryValue(stream, "Image", Picture.Data);
}

void TCBImage::LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type) {
  if (type == ttInteger && tag == "ImageAdjust") return void(ImageAdjust = ReadIntegerValue(stream) != 0);
  if (type == ttInteger && tag == "UseCurrentFirmImage")
    return void(UseCurrentFirmImage = ReadIntegerValue(stream) != 0);
  if (type == ttBinary) {
    const QByteArray data = ReadStreamValue(stream);
    if (tag == "Image" || tag == "Bitmap" || tag == "Wmf" || tag == "Jpeg") Picture.LoadFromData(data);
    return;
  }
  TCBEntity::LoadTag(stream, tag, type);
}

// ---- TCustomBand ----

TCustomBand::TCustomBand() = default;

void TCustomBand::SaveToStream(QIODevice& stream) const {
  WriteFloatValue(stream, "BandHeight", FHeight);
  WriteIntegerValue(stream, "BandOrientation", int32_t(FOrientation));
  WriteIntegerValue(stream, "Snap", Snap);
  for (const auto& entity : FEntities) {
    WriteTagHeader(stream, entity->ClassName(), ttEntityBegin);
    entity->Save(stream);
    WriteTagHeader(stream, entity->ClassName(), ttEntityEnd);
  }
}

void TCustomBand::LoadFromStream(QIODevice* stream) {
  if (!stream) return;
  QByteArray tag;
  int32_t type = 0;
  // The three band values, each taken only when its header is the one expected; otherwise
  // the header is read again as the next item.
  const auto expect = [&](const char* name, int32_t wanted, auto take) {
    const qint64 start = stream->pos();
    ReadTagHeader(*stream, tag, type);
    if (tag == name && type == wanted)
      take();
    else
      stream->seek(start);
  };
  expect("BandHeight", ttFloat, [&] { FHeight = ReadFloatValue(*stream); });
  expect("BandOrientation", ttInteger, [&] { FOrientation = LowByteEnum<TOrientation>(ReadIntegerValue(*stream)); });
  expect("Snap", ttInteger, [&] { Snap = ReadIntegerValue(*stream); });
  SelChanged();
  ClearEntities();
  while (stream->pos() < stream->size()) {
    ReadTagHeader(*stream, tag, type);
    const TCBEntityClass* entityClass = type == ttEntityBegin ? FindBandEntityClass(QString::fromLatin1(tag)) : nullptr;
    if (!entityClass) {
      SkipTaggedValue(*stream, type);
      continue;
    }
    // The entity joins the band only when it was read whole and valid.
    std::unique_ptr<TCBEntity> entity = entityClass->Create(this);
    entity->Load(*stream);
    if (entity->Valid) FEntities.push_back(std::move(entity));
  }
}

bool TCustomBand::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  try {
    LoadFromStream(&file);
    return true;
  } catch (const EQnError&) {
    return false;
  }
}

bool TCustomBand::SaveToFile(const QString& fileName) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  try {
    SaveToStream(file);
  } catch (const EQnError&) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

TCBEntity* TCustomBand::New(const TCBEntityClass& entityClass) {
  FEntities.push_back(entityClass.Create(this));
  return FEntities.back().get();
}

void TCustomBand::Delete(qsizetype index) {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRange(QStringLiteral("List index out of bounds (%1)").arg(index));
  FEntities[size_t(index)]->SetSelected(false);
  FEntities.erase(FEntities.begin() + index);
}

void TCustomBand::Remove(TCBEntity* entity) {
  for (qsizetype i = 0; i < Count(); ++i)
    if (Items(i) == entity) return Delete(i);
}

void TCustomBand::Select(TCBEntity* entity, bool clearSelection) {
  if (clearSelection) SelectAll(false);
  if (entity) entity->SetSelected(true);
  SelChanged();
}

void TCustomBand::SelectAll(bool select) {
  SelList.clear();
  for (const auto& entity : FEntities) {
    entity->FSelected = select;
    if (select) SelList.push_back(entity.get());
  }
}

void TCustomBand::SetHeight(double value) {
  if (value == FHeight || !(value > 0)) return;
  FHeight = value;
}

void TCustomBand::SetOrientation(TOrientation value) {
  FOrientation = value;
  const bool portrait = value == TOrientation::orPortrait;
  FSheetWidth = portrait ? 210 : 297;
  FSheetHeight = portrait ? 297 : 210;
}

void TCustomBand::ClearEntities() {
  SelList.clear();
  FEntities.clear();
}

void TCustomBand::SelChanged() {
  if (OnSelChanged) OnSelChanged(*this);
}

}  // namespace qn
