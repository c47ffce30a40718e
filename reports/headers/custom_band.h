// Band templates: the layout of one report band (page header, page footer or frontispiece)
// as positioned texts and pictures in millimetres, saved as a tagged-value stream:
//   "BandHeight" (float), "BandOrientation" (integer), "Snap" (integer), then per entity a
//   begin tag named with its class, its own tags, and an end tag of the same name.
// The screen controls that show the entities are not part of this model.
#pragma once

#include "common/text/text_alignment.h"
#include "tables/project/articles/company_table.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qn {

class TCustomBand;

enum class TOrientation : uint8_t { orPortrait, orLandscape };
// The horizontal anchor: Left from the left edge, from the right edge, or centred.
enum class TAnchorsLR : uint8_t { akLeft, akRight, akCenter, akNone };

// The font of a label, as stored: colour red, green, blue in the low three bytes (or a
// system-colour value); style 1 bold, 2 italic, 4 underline, 8 strike-out.
struct TBandFont {
  QString Name = QStringLiteral("Tahoma");
  int32_t Size = 8;
  int32_t Color = 0;
  int32_t Style = 0;
  bool operator==(const TBandFont&) const = default;
};

// A picture kept as the complete file of its own format, so that saving gives back the
// bytes that were loaded (a metafile is never converted).
struct TBandPicture {
  QByteArray Data;  // the picture file; empty for no picture
  QByteArray Format;  // "BMP", "PNG", "JPEG", "GIF", "ICO", "WMF" or "EMF"; empty for none

  bool Empty() const { return Data.isEmpty(); }
  // The format recognised from the content; empty when it is none of the above.
  static QByteArray FormatOf(const QByteArray& data);
  // 0 bytes empty the picture; data of no known format leave it as it was (false).
  bool LoadFromData(const QByteArray& data);
};

class TCBEntity {
 public:
  explicit TCBEntity(TCustomBand* owner) : Owner(owner) {}
  virtual ~TCBEntity();
  TCBEntity(const TCBEntity&) = delete;
  TCBEntity& operator=(const TCBEntity&) = delete;

  // The class name written in the stream.
  virtual QByteArray ClassName() const = 0;
  virtual void Save(QIODevice& stream) const;
  // Reads tags up to the entity's end tag; an old template without "AnchorsLR" takes the
  // anchor from the alignment.
  void Load(QIODevice& stream);

  bool Selected() const { return FSelected; }
  // Adds the entity to, or removes it from, the owner's selection.
  void SetSelected(bool value);

  TCustomBand* Owner;
  double Top = 0, Left = 0, Width = 0, Height = 0;  // millimetres
  TAlignment Alignment = TAlignment::taLeftJustify;
  uint8_t Anchors = 0;  // bit mask; non-empty: Top is measured from the band's bottom edge
  bool Valid = true;    // false when a loaded position was negative
  TAnchorsLR AnchorsLR = TAnchorsLR::akNone;

 protected:
  // One tag of the entity; what it does not know is skipped by type.
  virtual void LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type);

 private:
  friend class TCustomBand;
  bool FSelected = false;
};

class TCBLabel : public TCBEntity {
 public:
  explicit TCBLabel(TCustomBand* owner);
  static constexpr char kClassName[] = "TCBLabel";
  QByteArray ClassName() const override { return kClassName; }
  void Save(QIODevice& stream) const override;

  QString Text;
  TBandFont Font;
  bool AutoSize = true;

 protected:
  void LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type) override;
};

class TCBImage : public TCBEntity {
 public:
  using TCBEntity::TCBEntity;
  static constexpr char kClassName[] = "TCBImage";
  QByteArray ClassName() const override { return kClassName; }
  void Save(QIODevice& stream) const override;

  TBandPicture Picture;
  bool UseCurrentFirmImage = false;  // show the project's company logo instead
  bool ImageAdjust = true;           // the entity takes the picture's natural size

  // The picture of imageFile when that file exists, else a copy of defaultPicture when one
  // is given, else the built-in "NOLOGO" picture. False when the file exists but cannot be
  // read as a picture: the picture is then left as it was. The sizing that ImageAdjust asks
  // for is done by the panel that shows the entity (TEntityControl::LoadImage).
  bool LoadImage(const QString& imageFile, const TBandPicture* defaultPicture = nullptr);
  // The built-in picture shown for a company without a logo, as a PNG file.
  static const TBandPicture& NoLogo();

 protected:
  void LoadTag(QIODevice& stream, const QByteArray& tag, int32_t type) override;
};

// The module-wide registry of entity classes: TCBLabel and TCBImage are registered first.
using TCBEntityFactory = std::unique_ptr<TCBEntity> (*)(TCustomBand* owner);
struct TCBEntityClass {
  QByteArray Name;
  TCBEntityFactory Create;
};
void RegisterBandEntityClass(const QByteArray& name, TCBEntityFactory create);
// The first registered class of that name, case ignored; nil when there is none.
const TCBEntityClass* FindBandEntityClass(const QString& name);

class TCustomBand {
 public:
  TCustomBand();
  TCustomBand(const TCustomBand&) = delete;
  TCustomBand& operator=(const TCustomBand&) = delete;

  void SaveToStream(QIODevice& stream) const;
  // Replaces the entities with those of the stream. Raises EReadError on a broken stream;
  // the entities read whole before the break stay.
  void LoadFromStream(QIODevice* stream);
  // False for a missing or unreadable file or a broken stream.
  bool LoadFromFile(const QString& fileName);
  bool SaveToFile(const QString& fileName) const;

  TCBEntity* New(const TCBEntityClass& entityClass);
  template <class T>
  T* New() {
    return static_cast<T*>(New(*FindBandEntityClass(QString::fromLatin1(T::kClassName))));
  }
  void Delete(qsizetype index);
  void Remove(TCBEntity* entity);
  qsizetype Count() const { return qsizetype(FEntities.size()); }
  TCBEntity* Items(qsizetype index) const { return FEntities.at(size_t(index)).get(); }

  void Select(TCBEntity* entity, bool clearSelection);
  void SelectAll(bool select);
  qsizetype SelCount() const { return qsizetype(SelList.size()); }
  TCBEntity* GetSelectItems(qsizetype index) const { return SelList.at(size_t(index)); }

  double Height() const { return FHeight; }
  // Ignored for the same value or one not above 0.
  void SetHeight(double value);
  TOrientation Orientation() const { return FOrientation; }
  // Also sets the sheet size.
  void SetOrientation(TOrientation value);
  double SheetWidth() const { return FSheetWidth; }
  double SheetHeight() const { return FSheetHeight; }
  // The report's page length once the page bands are filled.
  void SetSheetHeight(double value) { FSheetHeight = value; }

  int32_t Snap = 0;  // grid step, millimetres
  QString ProjectFile;
  std::function<void(TCustomBand&)> OnSelChanged;
  int32_t Zoom = 100;  // percent
  RDatiDitta DatiDitta;

 private:
  friend class TCBEntity;
  void ClearEntities();
  void SelChanged();

  std::vector<std::unique_ptr<TCBEntity>> FEntities;  // owned, in stream order
  std::vector<TCBEntity*> SelList;                     // the selection in order of selection
  TOrientation FOrientation = TOrientation::orPortrait;
  double FHeight = 50;
  double FSheetWidth = 210, FSheetHeight = 297;
};

}  // namespace qn
