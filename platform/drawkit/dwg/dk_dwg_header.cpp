#include "dk_dwg_header.h"

#include <vector>

namespace dk::dwg {

const std::vector<DwgHeaderVar>& dwgHeaderVars() {
  // Names with "$" are the DXF header variables; the others are the handles of the tables,
  // dictionaries and records a drawing always has.
  // Each variable with the versions that have it (by their AC number).
  static const std::vector<DwgHeaderVar> all = {
      {DwgVarType::kBLL, "$REQUIREDVERSIONS", 0, 0, 1027, 9999},
      {DwgVarType::kBD, "$UNKNOWN1", 412148564080.0, 0, 1012, 9999},
      {DwgVarType::kBD, "$UNKNOWN2", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$UNKNOWN3", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$UNKNOWN4", 1, 0, 1012, 9999},
      {DwgVarType::kTV, "$UNKNOWNTEXT1", 0, 0, 1012, 9999},
      {DwgVarType::kTV, "$UNKNOWNTEXT2", 0, 0, 1012, 9999},
      {DwgVarType::kTV, "$UNKNOWNTEXT3", 0, 0, 1012, 9999},
      {DwgVarType::kTV, "$UNKNOWNTEXT4", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG1", 24, 0, 1012, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG2", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$UNKNOWNSHORT", 0, 0, 1012, 1014},
      {DwgVarType::kH, "$CURRENTVIEWPORT", 0, 5, 1012, 1015},
      {DwgVarType::kB, "$DIMASO", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$DIMSHO", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$DIMSAV", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$PLINEGEN", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$ORTHOMODE", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$REGENMODE", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$FILLMODE", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$QTEXTMODE", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$PSLTSCALE", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$LIMCHECK", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$BLIPMODE", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$UNKNOWNBIT", 0, 0, 1018, 9999},
      {DwgVarType::kB, "$USRTIMER", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$SKPOLY", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$ANGDIR", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$SPLFRAME", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$ATTREQ", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$ATTDIA", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$MIRRTEXT", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$WORLDVIEW", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$WIREFRAME", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$TILEMODE", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$PLIMCHECK", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$VISRETAIN", 1, 0, 1012, 9999},
      {DwgVarType::kB, "$DELOBJ", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DISPSILH", 0, 0, 1012, 9999},
      {DwgVarType::kB, "$PELLIPSE", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$PROXYGRAPHICS", 1, 0, 1012, 9999},
      {DwgVarType::kBS, "$DRAGMODE", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$TREEDEPTH", 3020, 0, 1012, 9999},
      {DwgVarType::kBS, "$LUNITS", 2, 0, 1012, 9999},
      {DwgVarType::kBS, "$LUPREC", 4, 0, 1012, 9999},
      {DwgVarType::kBS, "$AUNITS", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$AUPREC", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$OSMODE", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$ATTMODE", 1, 0, 1012, 9999},
      {DwgVarType::kBS, "$COORDS", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$PDMODE", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$PICKSTYLE", 0, 0, 1012, 1014},
      {DwgVarType::kBL, "$UNKNOWNLONG3", 0, 0, 1018, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG4", 0, 0, 1018, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG5", 0, 0, 1018, 9999},
      {DwgVarType::kBS, "$USERI1", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$USERI2", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$USERI3", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$USERI4", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$USERI5", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$SPLINESEGS", 8, 0, 1012, 9999},
      {DwgVarType::kBS, "$SURFU", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SURFV", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SURFTYPE", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SURFTAB1", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SURFTAB2", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SPLINETYPE", 6, 0, 1012, 9999},
      {DwgVarType::kBS, "$SHADEDGE", 3, 0, 1012, 9999},
      {DwgVarType::kBS, "$SHADEDIF", 70, 0, 1012, 9999},
      {DwgVarType::kBS, "$UNITMODE", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$MAXACTVP", 64, 0, 1012, 9999},
      {DwgVarType::kBS, "$ISOLINES", 4, 0, 1012, 9999},
      {DwgVarType::kBS, "$CMLJUST", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$TEXTQLTY", 50, 0, 1012, 9999},
      {DwgVarType::kBD, "$LTSCALE", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$TEXTSIZE", 2.5, 0, 1012, 9999},
      {DwgVarType::kBD, "$TRACEWID", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$SKETCHINC", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$FILLETRAD", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$THICKNESS", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$ANGBASE", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$PDSIZE", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$PLINEWID", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$USERR1", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$USERR2", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$USERR3", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$USERR4", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$USERR5", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$CHAMFERA", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$CHAMFERB", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$CHAMFERC", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$CHAMFERD", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$FACETRES", 0.5, 0, 1012, 9999},
      {DwgVarType::kBD, "$CMLSCALE", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$CELTSCALE", 1, 0, 1012, 9999},
      {DwgVarType::kTV, "$MENU", 0, 0, 1012, 1018},
      {DwgVarType::kBL, "$TDCREATEDAY", 2451545, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDCREATEMS", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDUPDATEDAY", 2451545, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDUPDATEMS", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG6", 0, 0, 1018, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG7", 0, 0, 1018, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG8", 0, 0, 1018, 9999},
      {DwgVarType::kBL, "$TDINDWGDAY", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDINDWGMS", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDUSRTIMERDAY", 0, 0, 1012, 9999},
      {DwgVarType::kBL, "$TDUSRTIMERMS", 0, 0, 1012, 9999},
      {DwgVarType::kCMC, "$CECOLOR", 256, 0, 1012, 9999},
      {DwgVarType::kH, "$HANDSEED", 0, 0, 1012, 9999},
      {DwgVarType::kH, "$CLAYER", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$TEXTSTYLE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$CELTYPE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$CMATERIAL", 0, 5, 1021, 9999},
      {DwgVarType::kH, "$DIMSTYLE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$CMLSTYLE", 0, 5, 1012, 9999},
      {DwgVarType::kBD, "$PSVPSCALE", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PINSBASE", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$PEXTMIN", 1e20, 0, 1012, 9999},
      {DwgVarType::k3BD, "$PEXTMAX", -1e20, 0, 1012, 9999},
      {DwgVarType::k2RD, "$PLIMMIN", 0, 0, 1012, 9999},
      {DwgVarType::k2RD, "$PLIMMAX", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$PELEVATION", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$PUCSORG", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$PUCSXDIR", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$PUCSYDIR", 0, 0, 1012, 9999},
      {DwgVarType::kH, "$PUCSNAME", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$PUCSORTHOREF", 0, 5, 1015, 9999},
      {DwgVarType::kBS, "$PUCSORTHOVIEW", 0, 0, 1015, 9999},
      {DwgVarType::kH, "$PUCSBASE", 0, 5, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGTOP", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGBOTTOM", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGLEFT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGRIGHT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGFRONT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$PUCSORGBACK", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$INSBASE", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$EXTMIN", 1e20, 0, 1012, 9999},
      {DwgVarType::k3BD, "$EXTMAX", -1e20, 0, 1012, 9999},
      {DwgVarType::k2RD, "$LIMMIN", 0, 0, 1012, 9999},
      {DwgVarType::k2RD, "$LIMMAX", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$ELEVATION", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$UCSORG", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$UCSXDIR", 0, 0, 1012, 9999},
      {DwgVarType::k3BD, "$UCSYDIR", 0, 0, 1012, 9999},
      {DwgVarType::kH, "$UCSNAME", 0, 5, 1012, 9999},
      {DwgVarType::kH, "$UCSORTHOREF", 0, 5, 1015, 9999},
      {DwgVarType::kBS, "$UCSORTHOVIEW", 0, 0, 1015, 9999},
      {DwgVarType::kH, "$UCSBASE", 0, 5, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGTOP", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGBOTTOM", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGLEFT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGRIGHT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGFRONT", 0, 0, 1015, 9999},
      {DwgVarType::k3BD, "$UCSORGBACK", 0, 0, 1015, 9999},
      {DwgVarType::kTV, "$DIMPOST", 0, 0, 1015, 9999},
      {DwgVarType::kTV, "$DIMAPOST", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMTOL", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMLIM", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMTIH", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMTOH", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSE1", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSE2", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMALT", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMTOFL", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSAH", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMTIX", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSOXD", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMALTD", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMZIN", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSD1", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMSD2", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMTOLJ", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMJUST", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMFIT", 0, 0, 1012, 1014},
      {DwgVarType::kB, "$DIMUPT", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMTZIN", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMALTZ", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMALTTZ", 0, 0, 1012, 1014},
      {DwgVarType::kRC, "$DIMTAD", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMUNIT", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMAUNIT", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMDEC", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMTDEC", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMALTU", 0, 0, 1012, 1014},
      {DwgVarType::kBS, "$DIMALTTD", 0, 0, 1012, 1014},
      {DwgVarType::kH, "$DIMTXSTY", 0, 5, 1012, 1014},
      {DwgVarType::kBD, "$DIMSCALE", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMASZ", 0.18, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMEXO", 0.0625, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMDLI", 0.38, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMEXE", 0.18, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMRND", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMDLE", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMTP", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMTM", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMFXL", 1, 0, 1021, 9999},
      {DwgVarType::kBD, "$DIMJOGANG", 0.7853981633974483, 0, 1021, 9999},
      {DwgVarType::kBS, "$DIMTFILL", 0, 0, 1021, 9999},
      {DwgVarType::kCMC, "$DIMTFILLCLR", 0, 0, 1021, 9999},
      {DwgVarType::kB, "$DIMTOL", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMLIM", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMTIH", 1, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMTOH", 1, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSE1", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSE2", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMTAD", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMZIN", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMAZIN", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMARCSYM", 0, 0, 1021, 9999},
      {DwgVarType::kBD, "$DIMTXT", 0.18, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMCEN", 0.09, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMTSZ", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMALTF", 25.4, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMLFAC", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMTVP", 0, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMTFAC", 1, 0, 1012, 9999},
      {DwgVarType::kBD, "$DIMGAP", 0.09, 0, 1012, 9999},
      {DwgVarType::kTV, "$DIMPOST", 0, 0, 1012, 1014},
      {DwgVarType::kTV, "$DIMAPOST", 0, 0, 1012, 1014},
      {DwgVarType::kTV, "$DIMBLK", 0, 0, 1012, 1014},
      {DwgVarType::kTV, "$DIMBLK1", 0, 0, 1012, 1014},
      {DwgVarType::kTV, "$DIMBLK2", 0, 0, 1012, 1014},
      {DwgVarType::kBD, "$DIMALTRND", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMALT", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMALTD", 2, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMTOFL", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSAH", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMTIX", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSOXD", 0, 0, 1015, 9999},
      {DwgVarType::kCMC, "$DIMCLRD", 0, 0, 1012, 9999},
      {DwgVarType::kCMC, "$DIMCLRE", 0, 0, 1012, 9999},
      {DwgVarType::kCMC, "$DIMCLRT", 0, 0, 1012, 9999},
      {DwgVarType::kBS, "$DIMADEC", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMDEC", 4, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMTDEC", 4, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMALTU", 2, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMALTTD", 2, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMAUNIT", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMFRAC", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMLUNIT", 2, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMDSEP", 46, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMTMOVE", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMJUST", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSD1", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMSD2", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMTOLJ", 1, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMTZIN", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMALTZ", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMALTTZ", 0, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMUPT", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMATFIT", 3, 0, 1015, 9999},
      {DwgVarType::kB, "$DIMFXLON", 0, 0, 1021, 9999},
      {DwgVarType::kB, "$DIMTXTDIRECTION", 0, 0, 1024, 9999},
      {DwgVarType::kBD, "$DIMALTMZF", 100, 0, 1024, 9999},
      {DwgVarType::kTV, "$DIMALTMZS", 0, 0, 1024, 9999},
      {DwgVarType::kBD, "$DIMMZF", 100, 0, 1024, 9999},
      {DwgVarType::kTV, "$DIMMZS", 0, 0, 1024, 9999},
      {DwgVarType::kH, "$DIMTXSTY", 0, 5, 1015, 9999},
      {DwgVarType::kH, "$DIMLDRBLK", 0, 5, 1015, 9999},
      {DwgVarType::kH, "$DIMBLK", 0, 5, 1015, 9999},
      {DwgVarType::kH, "$DIMBLK1", 0, 5, 1015, 9999},
      {DwgVarType::kH, "$DIMBLK2", 0, 5, 1015, 9999},
      {DwgVarType::kH, "$DIMLTYPE", 0, 5, 1021, 9999},
      {DwgVarType::kH, "$DIMLTEX1", 0, 5, 1021, 9999},
      {DwgVarType::kH, "$DIMLTEX2", 0, 5, 1021, 9999},
      {DwgVarType::kBS, "$DIMLWD", 65534, 0, 1015, 9999},
      {DwgVarType::kBS, "$DIMLWE", 65534, 0, 1015, 9999},
      {DwgVarType::kH, "BLOCK_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "LAYER_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "STYLE_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "LTYPE_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "VIEW_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "UCS_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "VPORT_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "APPID_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "DIMSTYLE_CONTROL", 0, 3, 1012, 9999},
      {DwgVarType::kH, "VP_ENT_HDR_CONTROL", 0, 3, 1012, 1015},
      {DwgVarType::kH, "ACAD_GROUP", 0, 5, 1012, 9999},
      {DwgVarType::kH, "ACAD_MLINESTYLE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "NAMED_OBJECTS", 0, 5, 1012, 9999},
      {DwgVarType::kBS, "$TSTACKALIGN", 1, 0, 1015, 9999},
      {DwgVarType::kBS, "$TSTACKSIZE", 70, 0, 1015, 9999},
      {DwgVarType::kTV, "$HYPERLINKBASE", 0, 0, 1015, 9999},
      {DwgVarType::kTV, "$STYLESHEET", 0, 0, 1015, 9999},
      {DwgVarType::kH, "ACAD_LAYOUT", 0, 5, 1015, 9999},
      {DwgVarType::kH, "ACAD_PLOTSETTINGS", 0, 5, 1015, 9999},
      {DwgVarType::kH, "ACAD_PLOTSTYLENAME", 0, 5, 1015, 9999},
      {DwgVarType::kH, "ACAD_MATERIAL", 0, 5, 1018, 9999},
      {DwgVarType::kH, "ACAD_COLOR", 0, 5, 1018, 9999},
      {DwgVarType::kH, "ACAD_VISUALSTYLE", 0, 5, 1021, 9999},
      {DwgVarType::kH, "UNKNOWNHANDLE", 0, 5, 1027, 9999},
      {DwgVarType::kBL, "$FLAGS", 8863, 0, 1015, 9999},
      {DwgVarType::kBS, "$INSUNITS", 0, 0, 1015, 9999},
      {DwgVarType::kBS, "$CEPSNTYPE", 0, 0, 1015, 9999},
      {DwgVarType::kTV, "$FINGERPRINTGUID", 0, 0, 1015, 9999},
      {DwgVarType::kTV, "$VERSIONGUID", 0, 0, 1015, 9999},
      {DwgVarType::kRC, "$SORTENTS", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$INDEXCTL", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$HIDETEXT", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$XCLIPFRAME", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$DIMASSOC", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$HALOGAP", 0, 0, 1018, 9999},
      {DwgVarType::kBS, "$OBSCUREDCOLOR", 0, 0, 1018, 9999},
      {DwgVarType::kBS, "$INTERSECTIONCOLOR", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$OBSCUREDLTYPE", 0, 0, 1018, 9999},
      {DwgVarType::kRC, "$INTERSECTIONDISPLAY", 0, 0, 1018, 9999},
      {DwgVarType::kTV, "$PROJECTNAME", 0, 0, 1018, 9999},
      {DwgVarType::kH, "PAPER_SPACE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "MODEL_SPACE", 0, 5, 1012, 9999},
      {DwgVarType::kH, "BYLAYER", 0, 5, 1012, 9999},
      {DwgVarType::kH, "BYBLOCK", 0, 5, 1012, 9999},
      {DwgVarType::kH, "CONTINUOUS", 0, 5, 1012, 9999},
      {DwgVarType::kB, "$CAMERADISPLAY", 0, 0, 1021, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG9", 0, 0, 1021, 9999},
      {DwgVarType::kBL, "$UNKNOWNLONG10", 0, 0, 1021, 9999},
      {DwgVarType::kBD, "$UNKNOWNDOUBLE1", 0, 0, 1021, 9999},
      {DwgVarType::kBD, "$STEPSPERSEC", 2, 0, 1021, 9999},
      {DwgVarType::kBD, "$STEPSIZE", 6, 0, 1021, 9999},
      {DwgVarType::kBD, "$3DDWFPREC", 2, 0, 1021, 9999},
      {DwgVarType::kBD, "$LENSLENGTH", 50, 0, 1021, 9999},
      {DwgVarType::kBD, "$CAMERAHEIGHT", 0, 0, 1021, 9999},
      {DwgVarType::kRC, "$SOLIDHIST", 0, 0, 1021, 9999},
      {DwgVarType::kRC, "$SHOWHIST", 1, 0, 1021, 9999},
      {DwgVarType::kBD, "$PSOLWIDTH", 0.25, 0, 1021, 9999},
      {DwgVarType::kBD, "$PSOLHEIGHT", 4, 0, 1021, 9999},
      {DwgVarType::kBD, "$LOFTANG1", 1.5707963267948966, 0, 1021, 9999},
      {DwgVarType::kBD, "$LOFTANG2", 1.5707963267948966, 0, 1021, 9999},
      {DwgVarType::kBD, "$LOFTMAG1", 0, 0, 1021, 9999},
      {DwgVarType::kBD, "$LOFTMAG2", 0, 0, 1021, 9999},
      {DwgVarType::kBS, "$LOFTPARAM", 7, 0, 1021, 9999},
      {DwgVarType::kRC, "$LOFTNORMALS", 1, 0, 1021, 9999},
      {DwgVarType::kBD, "$LATITUDE", 37.795, 0, 1021, 9999},
      {DwgVarType::kBD, "$LONGITUDE", -122.394, 0, 1021, 9999},
      {DwgVarType::kBD, "$NORTHDIRECTION", 0, 0, 1021, 9999},
      {DwgVarType::kBL, "$TIMEZONE", -8000, 0, 1021, 9999},
      {DwgVarType::kRC, "$LIGHTGLYPHDISPLAY", 1, 0, 1021, 9999},
      {DwgVarType::kRC, "$TILEMODELIGHTSYNCH", 1, 0, 1021, 9999},
      {DwgVarType::kRC, "$DWFFRAME", 2, 0, 1021, 9999},
      {DwgVarType::kRC, "$DGNFRAME", 0, 0, 1021, 9999},
      {DwgVarType::kB, "$UNKNOWNBIT2", 0, 0, 1021, 9999},
      {DwgVarType::kCMC, "$INTERFERECOLOR", 1, 0, 1021, 9999},
      {DwgVarType::kH, "$INTERFEREOBJVS", 0, 5, 1021, 9999},
      {DwgVarType::kH, "$INTERFEREVPVS", 0, 5, 1021, 9999},
      {DwgVarType::kH, "$DRAGVS", 0, 5, 1021, 9999},
      {DwgVarType::kRC, "$CSHADOW", 0, 0, 1021, 9999},
      {DwgVarType::kBD, "$UNKNOWNDOUBLE2", 0, 0, 1021, 9999},
  };
  return all;
}

void writeDwgHeader(DwgBitWriter& w, int version, const std::function<uint64_t(const char*)>& handle,
                    const std::function<double(const char*, double)>& real,
                    const std::function<bool(const char*, DkPoint3&)>& point) {
  for (const DwgHeaderVar& v : dwgHeaderVars()) {
    if (version < v.from || version > v.to) continue;
    switch (v.type) {
      case DwgVarType::kB: w.B(real(v.name, v.def) != 0); break;
      case DwgVarType::kBS: w.BS(static_cast<uint16_t>(static_cast<int>(real(v.name, v.def)))); break;
      case DwgVarType::kBL: w.BL(static_cast<uint32_t>(static_cast<int64_t>(real(v.name, v.def)))); break;
      case DwgVarType::kBLL: w.BLL(static_cast<uint64_t>(real(v.name, v.def))); break;
      case DwgVarType::kBD: w.BD(real(v.name, v.def)); break;
      case DwgVarType::kRC: w.RC(static_cast<uint8_t>(real(v.name, v.def))); break;
      case DwgVarType::kTV: w.TV(QByteArray()); break;
      case DwgVarType::kH: w.H(static_cast<uint8_t>(v.handleCode), handle(v.name)); break;
      case DwgVarType::kCMC: w.CMC(DwgColor{static_cast<int>(real(v.name, v.def)), -1}, version >= 1018); break;
      case DwgVarType::k3BD: {
        const double d = real(v.name, v.def);
        DkPoint3 p{d, d, d};
        if (point) point(v.name, p);
        w.BD3(p);
        break;
      }
      case DwgVarType::k2RD: {
        DkPoint3 p{real(v.name, v.def), real(v.name, v.def), 0};
        if (point) point(v.name, p);
        w.RD2({p.x, p.y, 0});
        break;
      }
    }
  }
}

DwgHeaderValues readDwgR2000Header(DwgBitReader& r) { return readDwgHeader(r, 1015); }

DwgHeaderValues readDwgHeader(DwgBitReader& r, int version) {
  DwgHeaderValues out;
  const bool r2007 = version >= 1021;
  // R2007+: the data's size in bits, then the data with the texts' stream at its end; the
  // handles after it.
  DwgBitReader t = r, h = r;
  if (r2007) {
    const size_t end = r.RL();
    if (end > r.bitSize()) r.fail(QStringLiteral("dimensione in bit oltre la sezione (%1)").arg(end));
    dwgLocateStrings(r, t, end);
    h.setBitPos(end);
  }
  auto text = [&]() -> QByteArray { return r2007 ? QString::fromStdU16String(t.TU()).toUtf8() : r.TV(); };
  for (const DwgHeaderVar& v : dwgHeaderVars()) {
    if (version < v.from || version > v.to) continue;
    const QString name = QString::fromLatin1(v.name);
    // The plot style handle follows its type only when the type says "by handle".
    if (name == QLatin1String("$FINGERPRINTGUID") && out.numbers["$CEPSNTYPE"] == 3)
      out.handles[QStringLiteral("$CPSNID")] = (r2007 ? h : r).H().value;
    switch (v.type) {
      case DwgVarType::kB: out.numbers[name] = r.B(); break;
      case DwgVarType::kBS: out.numbers[name] = r.BS(); break;
      case DwgVarType::kBL: out.numbers[name] = static_cast<int32_t>(r.BL()); break;  // a time zone is negative
      case DwgVarType::kBLL: out.numbers[name] = static_cast<double>(r.BLL()); break;
      case DwgVarType::kBD: out.numbers[name] = r.BD(); break;
      case DwgVarType::kRC: out.numbers[name] = r.RC(); break;
      case DwgVarType::kTV: out.texts[name] = text(); break;
      case DwgVarType::kH:
        // The handle seed stays with the data.
        out.handles[name] = (r2007 && name != QLatin1String("$HANDSEED") ? h : r).H().value;
        break;
      case DwgVarType::kCMC: {
        if (!r2007) {
          out.numbers[name] = r.CMC(version >= 1018).index;
          break;
        }
        // The colour's names are in the texts' stream.
        DwgColor c;
        c.index = r.BS();
        const uint32_t rgb = r.BL();
        const uint8_t flags = r.RC();
        if (rgb >> 24 == 0xC3) c.index = static_cast<int>(rgb & 0xFF);
        else if (rgb >> 24 == 0xC1) c.index = 256;
        else if (rgb >> 24 == 0xC0) c.index = 0;
        if (flags & 1) text();
        if (flags & 2) text();
        out.numbers[name] = c.index;
        break;
      }
      case DwgVarType::k3BD: out.points[name] = r.BD3(); break;
      case DwgVarType::k2RD: out.points[name] = r.RD2(); break;
    }
  }
  out.endBit = r.bitPos();
  return out;
}

}  // namespace dk::dwg
