// DXF text files: the group a reader hands to an object, the writer objects write their
// groups to, and the file-level read and write entry points.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "dk_geometry.h"
#include "dk_object.h"
#include "dk_text_codepage.h"
#include "dk_write_report.h"

namespace dk {

// The versions written ($ACADVER); older ones are read as well.
enum class DkDxfVersion { kAC1015, kAC1027 };

// One group read from a file. The value views the file's buffer: valid while it is read.
// Handles that were not hexadecimal numbers (ezdxf writes "None" for an owner it never
// knew), read as no handle: how many, and where the first stood.
struct DkDxfUnreadHandles {
  int count = 0;
  int firstLine = 0;
  int firstCode = 0;
};

struct DkDxfGroup {
  int code = 0;
  std::string_view value;  // the value line without its line end and surrounding blanks
  int line = 0;            // the line of the group code, from 1
  DkTextCodePage codePage = DkTextCodePage::ansi1252();  // of the file's strings
  DkDxfUnreadHandles* unreadHandles = nullptr;  // where set, a bad handle reads as 0 and is counted here

  QString text() const;  // in the file's code page, \U+XXXX escapes decoded
  double real() const;   // these three throw kDxfError naming line and code
  int64_t integer() const;
  DkHandle handle() const;  // or, with `unreadHandles`, gives 0 for a value not in hexadecimal
};

// Reads the group into `p` when it is the x, y or z of the point whose x has group `code`.
bool readPointGroup(const DkDxfGroup& g, int code, DkPoint3& p);

// Adds a group to a chain by its value type; the y and z of a point join the point before.
void appendGroup(DkResBufChain& chain, const DkDxfGroup& g);
// Writes a chain's groups by their value types.
class DkDxfOut;
void writeChain(DkDxfOut& out, const DkResBufChain& chain);

class DkDxfOut {
 public:
  explicit DkDxfOut(DkDxfVersion version) : version_(version) {}
  DkDxfVersion version() const { return version_; }
  bool isR2000() const { return version_ == DkDxfVersion::kAC1015; }

  void text(int code, const QString& value);
  void ascii(int code, std::string_view value);  // a value known to be 7-bit
  void real(int code, double value);
  void point(int code, const DkPoint3& p);       // code, code+10, code+20
  void point2d(int code, const DkPoint3& p);     // code, code+10
  void integer(int code, int64_t value);
  void handle(int code, DkHandle h);             // nothing for 0 unless `always`
  void handleAlways(int code, DkHandle h);
  QByteArray& bytes() { return buf_; }

 private:
  void codeLine(int code);
  DkDxfVersion version_;
  QByteArray buf_;  // the file so far
};

// What reading repaired in a damaged file (empty for a sound one).
struct DkDxfReadReport {
  QStringList repairs;
};

// Reads a DXF text file (R12 to R2018) into a new database. A file that cannot be read
// raises kFileError; a malformed one raises kDxfError with the line and group code, or is
// repaired with each repair listed in `report`.
std::unique_ptr<DkDatabase> readDxfFile(const QString& path, DkDxfReadReport* report = nullptr);
std::unique_ptr<DkDatabase> readDxf(const QByteArray& bytes, DkDxfReadReport* report = nullptr);

// A fault a test can inject into the next save: it writes `bytes` bytes and then fails,
// once. REQUIRES: armed from the thread that saves.
struct DkDxfSaveFaults {
  static void failAfter(qint64 bytes);
  static void clear();
};

// Writes `bytes` to a new file beside `path` and renames it over the old one, so that a
// failed save leaves the old file whole (every drawing save goes through here, and the
// faults above apply). Raises kFileError.
void saveDrawingBytes(const QString& path, const QByteArray& bytes);

// The DXF text of the database.
QByteArray writeDxf(const DkDatabase& db, DkDxfVersion version);
// Writes a new file beside `path` and renames it over the old one, so that a failed save
// leaves the old file whole. Raises kFileError. A DXF file holds every kind the database
// keeps: the report answered is whole.
DkWriteReport writeDxfFile(const DkDatabase& db, const QString& path, DkDxfVersion version);

}  // namespace dk
