// DIN guides and cable ducts: the DGUIDE, DCANAL and SCAN bodies, the guide of a carpentry
// article, and the codes and texts every placed guide carries (CODICE, DESC, NOME,
// QUANTITA). The guide record is the one the symbol library's guide dialog edits.
#pragma once

#include "panel_records.h"
#include "platform/drawkit/dk_object.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <vector>

namespace engine {

struct TGuideRecord;

// The record as a run starts it: centred, 2 deep, 15 wide, colour 1, the text height of the
// settings and the drawing's layout scale.
void InitGuideData(TGuideData& record);
// Takes back what the dialog left: texts cut to 255 characters and terminated, sizes that
// are not finite and positive (elevation: not finite) set to the record's defaults.
void SanitizeGuideData(TGuideData& record);
// The record's texts.
QString GuideText(const uint16_t* text);
void SetGuideText(uint16_t* text, const QString& value);

// DGUIDE (kind 1) and DCANAL (kind 2): guides or ducts placed one after another until the
// user cancels.
void InsertGuideOrDuct(int kind);
// SCAN: the first selected guide or duct stretched, every selected one re-annotated.
void ScanGuidesAndDucts();
// One guide or duct of a carpentry article, placed without asking: sizes are length, width
// and depth in real units, `scaleFactor` the inverse of the drawing scale factor. True when
// placed; the reference's id in `placed` when given.
bool InsertGuideFromArticle(const dk::DkPoint3& basePoint, const dk::DkPoint3& sizes, double scaleFactor, double angle,
                            const QString& code, const QString& name, bool duct, dk::DkObjectId* placed = nullptr);
// CODICE from the record, UBIC1 and FUNZ1 made sure of, then the annotation.
void SetGuideCodes(const std::vector<dk::DkObjectId>& entities, const TGuideData& record);
// DESC (size text), NOME (the name, two units before the start) and QUANTITA (metres).
void AnnotateGuides(const std::vector<dk::DkObjectId>& entities, double textHeight, double layoutScale, const QString& name);

// Text height of DESC and NOME from the engine's settings: 2 when missing or not positive.
double GuideTextHeight();
// The block names of the guide commands (`forArticle`: those of carpentry articles).
QString GuideBlockName(bool duct, bool forArticle);

}  // namespace engine
